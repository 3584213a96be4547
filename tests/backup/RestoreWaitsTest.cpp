#include "RestoreFixture.h"
#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "db/Dbhlavni.h"
#include "platform/db/TablesAside.h"
#include "platform/ui/WaitWindow.h"
#include "support/FilmFixture.h"
#include "support/StallProxy.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <optional>

namespace {

// The rows of every catalogue table as the server sums them, and the tables a restore works with beside them.
QStringList MySqlState(Connection& conn) {
    QStringList out;
    for (const QString& table : SqlDump::BackupTables())
        out << table + ": " +
                   TestDb::Column(conn, QString("checksum table `%1` extended").arg(table)).join(' ');
    return out + TestDb::Column(conn, "select table_name from information_schema.tables where table_schema = "
                                      "database() and table_name like '\\_%' order by table_name");
}

// The text of the wait window shown now, empty when none shows.
QString ShownWaitText() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == QLatin1String(Ui::WaitWindowName))
            if (auto* label = w->findChild<QLabel*>(QStringLiteral("Ltext"))) return label->text();
    return QString();
}

// Presses «Zrušit» in the first wait window as soon as it shows, and in no other: a wait that follows (the
// clean-up's, on a busy machine) is waited out. Tells when it pressed (-1: never), since it was made, and
// what the window said.
class FirstPress {
public:
    FirstPress() : press_(std::in_place, 0) {
        clock_.start();
        watch_.setInterval(5);
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            if (!press_ || press_->Pressed() == 0) return;
            pressedAt_ = clock_.elapsed();
            text_ = press_->Texts().value(0);
            press_.reset();
        });
        watch_.start();
    }
    qint64 PressedAt() const { return pressedAt_; }
    qint64 Elapsed() const { return clock_.elapsed(); }
    const QString& Text() const { return text_; }

private:
    std::optional<WaitPress> press_;
    QElapsedTimer clock_;
    QTimer watch_;
    qint64 pressedAt_ = -1;
    QString text_;
};

} // namespace

class RestoreWaitsTest : public QObject {
    Q_OBJECT
private slots:
    // Every restore's tables are checked beside its run as the run is done with them, as a large one's are.
    void init() { Backup::SetCheckedBesideFrom(1); }
    void cleanup() { Backup::SetCheckedBesideFrom(0); }

    // The run is done while the check beside it waits for a server that says nothing: the restore's wait for
    // that check shows the window naming the server, and «Zrušit» there gives the restore up at once, the
    // catalogue as it was and the check's session ended on the server.
    void givingUpTheWaitForTheCheckBesideTheRun() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        RelayedRestore relayed(tmp);
        const QString setUp = relayed.SetUp(conn);
        QVERIFY2(setUp.isEmpty(), qPrintable(setUp));
        const QStringList before = MySqlState(relayed.other);

        // The network carries nothing more on the check's connection from its set-up on.
        relayed.proxy.LoseEveryRequest("lock_wait_timeout = 10", true);
        FirstPress press;
        const Backup::TableRestore restore = RestoreFile(conn, relayed.file, {});
        const qint64 answeredAt = press.Elapsed();
        relayed.proxy.Carry();
        QCOMPARE(relayed.proxy.Lost(), 1);
        QVERIFY2(press.Text().startsWith("Čekám na odpověď serveru " + relayed.proxy.Server()),
                 qPrintable(press.Text()));
        QVERIFY2(press.PressedAt() >= 0 && answeredAt - press.PressedAt() < 5000,
                 qPrintable(QStringLiteral("%1 %2").arg(press.PressedAt()).arg(answeredAt)));
        QCOMPARE(int(restore.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(restore.error.contains("při ověřování obnovených tabulek bylo zrušeno"),
                 qPrintable(restore.error));
        QVERIFY2(restore.putBackError.isEmpty(), qPrintable(restore.putBackError));
        QTRY_COMPARE_WITH_TIMEOUT(relayed.Sessions(), relayed.sessionsBefore, 20000);
        QCOMPARE(MySqlState(relayed.other), before);
    }

    // At the swap of a dump that only fills a table, another user's transaction open on that table keeps the
    // restore from holding it: the wait shows the window that names the server and the table, and «Zrušit»
    // there gives the restore up at once. The catalogue stays as it was, the session that waited for the
    // table is ended on the server, and the other user's transaction goes on and commits.
    void givingUpTheWaitForAFilledTable() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY2(WriteTableRows(conn, "c_zeme", file), qPrintable(conn.LastError()));
        QVERIFY(conn.Exec("delete from c_zeme"));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        const QStringList before = MySqlState(other);
        const QString waiting = "select count(*) from information_schema.processlist where info like 'LOCK "
                                "TABLES%'";

        bool began = false;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (began || title != "Ověřuji tabulky") return;
            began = true;
            QVERIFY(other.Begin());
            QVERIFY(other.Exec("insert into c_zeme (id, nazev) values (9001, 'Rozpracováno')"));
        };
        FirstPress press;
        const Backup::TableRestore restore = RestoreFile(conn, file, progress);
        const qint64 answeredAt = press.Elapsed();
        QVERIFY(began);
        const QString server = Connection::ServerName(tmp.Connection());
        QVERIFY2(press.Text().startsWith("Obnova čeká, až jiný uživatel dokončí rozpracovanou změnu "
                                         "tabulky c_zeme; čekám na odpověď serveru " +
                                         server),
                 qPrintable(press.Text()));
        QVERIFY2(press.PressedAt() >= 0 && answeredAt - press.PressedAt() < 5000,
                 qPrintable(QStringLiteral("%1 %2").arg(press.PressedAt()).arg(answeredAt)));
        QCOMPARE(int(restore.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(restore.error.contains("Čekání na tabulku c_zeme") && !restore.error.contains("LOCK"),
                 qPrintable(restore.error));
        QVERIFY2(restore.putBackError.isEmpty(), qPrintable(restore.putBackError));
        QTRY_COMPARE_WITH_TIMEOUT(TestDb::Count(other, waiting), 0, 20000);
        QVERIFY(other.Commit());
        QCOMPARE(TestDb::Column(other, "select nazev from c_zeme"), QStringList{"Rozpracováno"});
        QVERIFY(other.Exec("delete from c_zeme"));
        QCOMPARE(MySqlState(other), before);
    }

    // A save on PostgreSQL that waits for the tables another user's restore holds says so in its wait window,
    // as the open's gate does, and goes through once the restore has ended.
    void saveWaitingForAnotherUsersRestoreSaysWhy() {
        FILM_WINDOW(tmp, w, "PostgreSQL");
        Connection& conn = *w.db->UniDatabase;
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY2(WriteDump(conn, file), qPrintable(conn.LastError()));

        std::atomic<bool> checking = false;
        std::atomic<bool> go = false;
        Backup::TableRestore restore;
        std::unique_ptr<QThread> restorer(QThread::create([&] {
            Connection own;
            if (!own.Open(tmp.Connection())) {
                restore.error = own.LastError();
                checking = true;
                return;
            }
            Backup::Progress progress;
            progress.title = [&](const QString& title) {
                if (title != "Ověřuji tabulky") return;
                checking = true;
                while (!go)
                    QThread::msleep(5);
            };
            restore = RestoreFile(own, file, progress);
        }));
        restorer->start();
        // Whatever fails, the restore goes on and its thread ends before what it uses goes.
        struct Ended {
            std::atomic<bool>& go;
            QThread& thread;
            ~Ended() {
                go = true;
                thread.wait();
            }
        } ended{go, *restorer};
        QTRY_VERIFY_WITH_TIMEOUT(checking.load(), 60000);
        QVERIFY2(restore.error.isEmpty(), qPrintable(restore.error));

        const QString held = TablesAside::HeldUpWaitText(Connection::ServerName(tmp.Connection()));
        QStringList texts;
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QString text = ShownWaitText();
            if (!text.isEmpty() && (texts.isEmpty() || texts.last() != text)) texts << text;
            if (text == held) go = true;
        });
        watch.start();
        const bool saved = conn.Exec("update film set nazev = 'Uloženo při obnově' where id = 2");
        watch.stop();
        go = true;
        restorer->wait();
        QVERIFY2(saved, qPrintable(conn.LastError()));
        QVERIFY2(texts.contains(held), qPrintable(texts.join("\n---\n")));
        QVERIFY2(restore.outcome == Backup::TableRestore::Restored, qPrintable(restore.error));
        QCOMPARE(TestDb::Value(conn, "select nazev from film where id = 2"), QString("Uloženo při obnově"));
    }
};

TAVRINO_TEST(RestoreWaitsTest)
#include "RestoreWaitsTest.moc"
