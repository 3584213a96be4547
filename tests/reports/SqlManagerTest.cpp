#include "reports/SqlManager.h"
#include "XlsReadBack.h"
#include "db/Dbhlavni.h"
#include "platform/TextEncoding.h"
#include "reports/ReportsPart.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace XlsReadBack;

class SqlManagerTest : public QObject {
    Q_OBJECT
private slots:
    void splitting() {
        const struct {
            const char* text;
            QStringList statements;
            bool separated;
        } cases[] = {
            {"", {}, false},
            {" select 1 ", {"select 1"}, false},
            {"select 1;", {"select 1"}, true},
            {";;", {}, true},
            {"update a set x=1; update b set y=2;\nupdate c set z=3",
             {"update a set x=1", "update b set y=2", "update c set z=3"},
             true},
            {"insert into t values ('a;b'); select 2", {"insert into t values ('a;b')", "select 2"}, true},
            {"select 'it''s;', \"a;b\", `c;d`; select 2",
             {"select 'it''s;', \"a;b\", `c;d`", "select 2"},
             true},
            {"select 'a\\';b'; select 2", {"select 'a\\';b'", "select 2"}, true},
            {"-- note; here\nselect 1; /* x; y */ select 2",
             {"-- note; here\nselect 1", "/* x; y */ select 2"},
             true},
            {"select 1; select 2; select 3; select 4; select 5; select 6; select 7;",
             {"select 1", "select 2", "select 3", "select 4", "select 5", "select 6", "select 7"},
             true},
            {"select 'open; quote", {"select 'open; quote"}, false},
        };
        for (const auto& c : cases) {
            const SqlManager::Split s = SqlManager::SplitStatements(QString::fromUtf8(c.text));
            QCOMPARE(s.statements, c.statements);
            QCOMPARE(s.separated, c.separated);
        }
        QCOMPARE(SqlManager::Report(3, {}), QString::fromUtf8("Bylo provedeno 3 dotazů."));
        QVERIFY(SqlManager::Report(3, {"x\nchyba"})
                    .startsWith(QString::fromUtf8("Bylo provedeno 3 dotazů. 1 neproběhl v pořádku:")));
    }

    void favourites() {
        QTemporaryDir dir;
        auto write = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("b.sql", ToWindows1250(QString::fromUtf8("select 'čaj'\r\nfrom film")));
        write("A.sql", QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("select 'ж'").toUtf8());
        write("c.txt", "x");
        QCOMPARE(SqlManager::FavouriteNames(dir.path()), (QStringList{"A", "b"}));
        QString text;
        QVERIFY(SqlManager::ReadFavourite(dir.filePath("b.sql"), text));
        QCOMPARE(text, QString::fromUtf8("select 'čaj'\nfrom film"));
        QVERIFY(SqlManager::ReadFavourite(dir.filePath("A.sql"), text));
        QCOMPARE(text, QString::fromUtf8("select 'ж'"));
        QVERIFY(!SqlManager::ReadFavourite(dir.filePath("none.sql"), text));
        for (const char* t : {"select 'čaj'\nfrom film", "select 'ж'"}) {
            QVERIFY(SqlManager::WriteFavourite(dir.filePath("w.sql"), QString::fromUtf8(t)));
            QVERIFY(SqlManager::ReadFavourite(dir.filePath("w.sql"), text));
            QCOMPARE(text, QString::fromUtf8(t));
        }
    }

    // F9 and F10 on a window's connection; every statement runs, the trailing one too, and the report
    // names the failure; the result exports with its field names.
    void runsStatements_data() { TestEnv::AddProviderRows(); }
    void runsStatements() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        SqlManagerPage* page = w.db->Reports->SqlManager;
        QVERIFY(page);
        const int index = w.db->PC->indexOf(w.db->PC->findChild<QWidget*>(QStringLiteral("TSsql")));
        QVERIFY(index >= 0 && !w.db->PC->isTabVisible(index));
        QStringList status;
        connect(w.db.get(), &TFdb::statusText, this, [&](const QString& t) { status << t; });

        page->Msql->setPlainText("select nazev, original_nazev, cislo from film order by cislo");
        page->SBprovedsql1Click();
        QCOMPARE(page->DBGsql->rowCount(), 2);
        QCOMPARE(page->DBGsql->item(0, 0)->text(), QString("Kolja"));
        QCOMPARE(status.last(), QString("Počet zobrazených zaznamů <b>2</b>"));
        QVERIFY(page->SBsqlexport->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("sql.xls");
        {
            DialogScript script;
            script.File(path).AutoOkMessages();
            page->SBsqlexportClick();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(25)});
        }
        const Book book = ReadBook(path);
        QCOMPARE(book.sheets[0][0][2], QString("Export"));
        QCOMPARE(book.sheets[0][2], (QStringList{"nazev", "original_nazev", "cislo"}));
        QCOMPARE(book.sheets[0][4][0], QString::fromUtf8("Obecná škola"));
        QCOMPARE(book.sheets[0][4][1], QString(" ")); // no original name
        const QJsonArray bold = BoldCells(path, QJsonArray{QJsonArray{0, 2, 0}, QJsonArray{0, 3, 0}});
        if (!bold.isEmpty()) QCOMPARE(bold, (QJsonArray{true, false}));

        page->Msql->setPlainText("update film set info='a;b' where id=1;\nupdate nothing set x=1;\n"
                                 "update film set nazev='Kolja II' where id=1");
        {
            DialogScript script;
            script.AutoOkMessages();
            page->SBexecsqlClick();
            QCOMPARE(script.MessageTexts().size(), 1);
            QVERIFY2(script.MessageTexts()[0].startsWith(QString::fromUtf8(
                         "Bylo provedeno 3 dotazů. 1 neproběhl v pořádku:\n\nupdate nothing")),
                     qPrintable(script.MessageTexts()[0]));
        }
        Connection& c = *w.db->UniDatabase;
        QCOMPARE(TestDb::Value(c, "select info from film where id=1") + "|" +
                     TestDb::Value(c, "select nazev from film where id=1"),
                 QString("a;b|Kolja II"));

        // One statement that fails, and an empty memo: "Chyba v SQL dotazu".
        for (const char* text : {"select * from nothing", ""}) {
            page->Msql->setPlainText(QString::fromUtf8(text));
            DialogScript script;
            script.AutoOkMessages();
            page->SBprovedsql1Click();
            page->SBexecsqlClick();
            QCOMPARE(script.MessageTexts().size(), 2);
            QVERIFY(script.MessageTexts()[0].startsWith(MessageText(21)));
            QVERIFY(script.MessageTexts()[1].startsWith(MessageText(21)));
        }
    }
};

TAVRINO_TEST(SqlManagerTest)
#include "SqlManagerTest.moc"
