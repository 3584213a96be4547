#include "LendingFixture.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "db/LostCommit.h"
#include "lending/Addzakaznik.h"
#include "lending/ContactRecord.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/LostCommitCases.h"
#include "support/StallProxy.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using TestDb::Value;

namespace {
const QDate kToday(2026, 12, 13);

struct Window : LendingFixture::Window {
    using LendingFixture::Window::Window;
    bool Open() {
        if (!Make(1)) return false;
        if (!w.OpenContactQuery()) {
            error = w.UQzakaznik->LastError();
            return false;
        }
        return true;
    }
    QString Column(const QString& column, const QString& where) {
        return Value(*w.UniDatabase, QStringLiteral("select %1 from zakaznik where %2").arg(column, where));
    }
};
} // namespace

class ContactEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(10, 0))); }
    void cleanup() { Clock::Reset(); }

    // A new contact and an edit of it, with texts that stress the escaping: Czech letters, an apostrophe, a
    // leading backslash, blanks around the texts, a long note. Each text comes back exactly as typed, less
    // its blanks; the index letter follows the surname.
    void insertAndUpdate_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("letter");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s Czech", p) << p << QString::fromUtf8("  Čapek ") << QString::fromUtf8("c");
            QTest::addRow("%s apostrophe", p) << p << QStringLiteral("O'Brien") << QStringLiteral("o");
            QTest::addRow("%s leading apostrophe", p) << p << QStringLiteral("'t Hooft") << QString();
            QTest::addRow("%s leading backslash", p) << p << QStringLiteral("\\abc") << QStringLiteral("\\");
            QTest::addRow("%s ch", p) << p << QStringLiteral("Chalupa") << QStringLiteral("ch");
        }
    }
    void insertAndUpdate() {
        QFETCH(QString, provider);
        QFETCH(QString, surname);
        QFETCH(QString, letter);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TMyAppConfig config;
        config.NewContactReliable = false;
        config.NewContactNews = true;
        config.NewContactDiscount = 15;
        const QString note = QString::fromUtf8("Poznámka s ' a \\ ") + QString(300, QChar(u'ž'));

        DialogScript script;
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            // A new contact shows no last-edit date and starts from the settings' defaults.
            if (d.Lpe->isVisibleTo(&d) || d.CheckSpol->isChecked() || !d.CheckNovinky->isChecked() ||
                d.SEsleva->value() != 15)
                return int(QDialog::Rejected);
            d.Eprijmeni->setText(surname);
            d.Ejmeno->setText(QString::fromUtf8("Žofie"));
            d.Eckod->setText(QStringLiteral("\\\\server\\x"));
            d.Eulice->setText(QString::fromUtf8("Na Příkopě 1"));
            d.Eemail->setText(QStringLiteral("zofie@example.org"));
            d.Eheslo->setText(QStringLiteral("a'b\\c"));
            d.Minfo->setPlainText(note);
            d.SBsave->click();
            return d.result();
        });
        TFaddzakaznik add(nullptr, o.w);
        add.SetNewContactDefaults(config);
        QCOMPARE(add.Execute(), int(QDialog::Accepted));
        QVERIFY(add.Saved);
        QVERIFY2(script.Unexpected.isEmpty() && script.MessageTexts().isEmpty(),
                 qPrintable(script.MessageTexts().join('\n')));

        const QString where = QStringLiteral("jmeno='%1'").arg(QString::fromUtf8("Žofie"));
        QCOMPARE(o.Column("prijmeni", where), surname.trimmed());
        QCOMPARE(o.Column("n", where), letter);
        QCOMPARE(o.Column("carovy_kod", where), QStringLiteral("\\\\server\\x"));
        QCOMPARE(o.Column("ulice", where), QString::fromUtf8("Na Příkopě 1"));
        QCOMPARE(o.Column("heslo", where), QStringLiteral("a'b\\c"));
        QCOMPARE(o.Column("info", where), note.trimmed());
        QCOMPARE(o.Column("info_txt", where), note.left(251));
        QCOMPARE(o.Column("ok", where).toInt(), 0);
        QCOMPARE(o.Column("novinky", where).toInt(), 1);
        QCOMPARE(o.Column("sleva", where).toInt(), 15);
        QCOMPARE(o.Column("stat", where).toInt(), 0);
        QCOMPARE(o.Column("cstat", where).toInt(), 0);
        QCOMPARE(o.Column("datum", where).left(10), QStringLiteral("2026-12-13"));

        // The edit fills the controls from the list's row and rewrites it; the date of entry and the counters
        // stay, the date of the edit moves.
        const QString id = o.Column("id", where);
        QVERIFY(o.w.ExecSql("update zakaznik set stat=4, cstat=9, datum='2020-01-02', ok=1 where id=" + id));
        QVERIFY(o.w.OpenContactQuery());
        QVERIFY(o.w.UQzakaznik->Locate(QStringLiteral("id"), id.toLongLong()));
        Clock::SetFixed(QDateTime(kToday.addDays(3), QTime(8, 0)));
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            if (d.Eprijmeni->text() != surname.trimmed() || d.Eheslo->text() != QStringLiteral("a'b\\c") ||
                d.Minfo->toPlainText() != note.trimmed() || !d.CheckSpol->isChecked() ||
                d.SEsleva->value() != 15 || !d.Lpe->isVisibleTo(&d))
                return int(QDialog::Rejected);
            d.Etelefon->setText(QStringLiteral("+420 123"));
            d.CheckSpol->setChecked(false);
            d.SBsave->click();
            return d.result();
        });
        TFaddzakaznik edit(nullptr, o.w);
        edit.EditMode = true;
        QCOMPARE(edit.Execute(), int(QDialog::Accepted));
        QVERIFY(edit.Saved);
        QCOMPARE(o.Column("telefon", "id=" + id), QStringLiteral("+420 123"));
        QCOMPARE(o.Column("prijmeni", "id=" + id), surname.trimmed());
        QCOMPARE(o.Column("heslo", "id=" + id), QStringLiteral("a'b\\c"));
        QCOMPARE(o.Column("ok", "id=" + id).toInt(), 0);
        QCOMPARE(o.Column("stat", "id=" + id).toInt(), 4);
        QCOMPARE(o.Column("cstat", "id=" + id).toInt(), 9);
        QCOMPARE(o.Column("datum", "id=" + id).left(10), QStringLiteral("2020-01-02"));
        QCOMPARE(o.Column("datum_editace", "id=" + id).left(10), QStringLiteral("2026-12-16"));
    }

    // A text longer than its column is refused with a message naming the field, before anything is
    // written; the dialog stays open. So is an empty surname, by its validator mark.
    void refusedBeforeTheWrite_data() { TestEnv::AddProviderRows(); }
    void refusedBeforeTheWrite() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        const int before = TestDb::Count(*o.w.UniDatabase, QStringLiteral("select count(*) from zakaznik"));
        DialogScript script;
        script.AutoOkMessages();
        TFaddzakaznik d(nullptr, o.w);
        d.FormShow();
        d.SBsaveClick();
        QVERIFY(d.RFV1->isVisibleTo(&d));
        QCOMPARE(d.RFV1->toolTip(), QString::fromUtf8("Musíte mít vypněné příjmení"));
        QVERIFY(!d.Saved);

        d.Eprijmeni->setText(QString::fromUtf8("Příliš dlouhé příjmen")); // 21 characters into 20
        d.Epsc->setText(QStringLiteral("110 00"));                        // exactly 6
        d.SBsaveClick();
        QVERIFY(!d.RFV1->isVisibleTo(&d));
        QVERIFY(!d.Saved);
        QCOMPARE(script.MessageTexts(),
                 QStringList{QString::fromUtf8("Text v poli „Příjmení“ je delší než 20 znaků.")});
        QCOMPARE(TestDb::Count(*o.w.UniDatabase, QStringLiteral("select count(*) from zakaznik")), before);

        // Twenty characters with blanks around them fit.
        d.Eprijmeni->setText(QString::fromUtf8("  Příliš dlouhé příjme  "));
        d.SBsaveClick();
        QVERIFY(d.Saved);
        QCOMPARE(TestDb::Count(*o.w.UniDatabase, QStringLiteral("select count(*) from zakaznik")),
                 before + 1);
    }

    // A save whose commit lost its answer on the way back may have been written: the user reads that nobody
    // can tell, not that the contact was not saved. The next save finds out, once the server let the lost
    // session go, from the row it made and the fields the user changed, and goes on from there: a new
    // contact is updated, not added twice, and an edited one's own change is no other user's. Only when
    // another user changed those fields since, or wrote a contact of the id the save made, does it stay
    // unknown, and nothing is saved.
    // Another copy's save since changed the town and wrote the edit date as this one did.
    void commitAnswerLost_data() {
        LostCommitCases::AddRows("contact");
        for (const char* p : {"MySQL", "PostgreSQL"})
            QTest::addRow("%s edited contact, stored, another user since", p)
                << QString::fromLatin1(p) << true << true << QStringLiteral("phone")
                << LostCommit::Found::Unknown;
    }
    void commitAnswerLost() {
        QFETCH(QString, provider);
        QFETCH(bool, existing);
        QFETCH(bool, stored);
        QFETCH(QString, others);
        QFETCH(LostCommit::Found, found);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        StallProxy proxy(o.db.Params().host, o.db.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection& conn = *o.w.UniDatabase;
        QVERIFY2(proxy.Open(conn, o.db.Connection()), qPrintable(conn.LastError()));
        const QString id = o.Column("min(id)", "1=1");
        Connection other;
        QVERIFY(other.Open(o.db.Connection()));
        QVERIFY(other.Exec("update zakaznik set datum_editace='2020-01-02' where id=" + id));
        QVERIFY(o.w.UQzakaznik->Locate(QStringLiteral("id"), id.toLongLong()));
        const QString contacts = Value(o.db, "select count(*) from zakaznik");
        DialogScript script;
        script.AutoOkMessages();
        TFaddzakaznik d(nullptr, o.w);
        d.EditMode = existing;
        d.FormShow();
        d.Eprijmeni->setText(QString::fromUtf8("Ztracená"));
        d.Etelefon->setText(QStringLiteral("+420 777"));
        if (stored)
            proxy.LoseAnswerTo("COMMIT");
        else
            proxy.LoseRequest("COMMIT");
        d.SBsaveClick();
        const QStringList texts = script.MessageTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(QString::fromUtf8("Spojení se serverem")),
                 qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(QString::fromUtf8("Nelze poznat, zda server změnu stihl uložit.")),
                 qPrintable(texts.first()));
        QVERIFY(!d.Saved);
        // Each waits until the lost session let the row go. The id the lost insert took is the next one.
        QString taken;
        if (others == "phone") QVERIFY(other.Exec("update zakaznik set telefon='+420 999' where id=" + id));
        if (others == "id") {
            taken = QString::number(Value(o.db, "select max(id) from zakaznik").toLongLong() + 1);
            QVERIFY(other.Exec("insert into zakaznik (id, prijmeni) values (" + taken +
                               QString::fromUtf8(", 'Cizí')")));
        }
        if (others == "save") {
            QVERIFY(other.Exec("update zakaznik set obec='Brno', datum_editace='2026-12-13' where id=" + id));
            script.Button(QMessageBox::Yes); // save over the other user's change
        }
        QTest::qWait(50); // the user's next click
        d.Etelefon->setText(QStringLiteral("+420 778"));
        d.SBsaveClick();
        const QStringList after = script.MessageTexts().mid(1);
        QCOMPARE(after.value(0), LostCommit::Text(found));
        QCOMPARE(after.size(), others == "save" ? 2 : 1); // and the question whether to save over it
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(d.Saved, found != LostCommit::Found::Unknown);
        if (others == "phone") {
            QCOMPARE(Value(o.db, "select telefon from zakaznik where id=" + id), QStringLiteral("+420 999"));
            return;
        }
        QCOMPARE(Value(o.db, "select count(*) from zakaznik").toInt(), contacts.toInt() + (existing ? 0 : 1));
        if (others == "id") {
            QCOMPARE(Value(o.db, "select prijmeni from zakaznik where id=" + taken),
                     QString::fromUtf8("Cizí"));
            return;
        }
        const QString saved = existing ? id : QString::number(d.ContactId);
        QCOMPARE(Value(o.db, "select telefon from zakaznik where id=" + saved), QStringLiteral("+420 778"));
        QCOMPARE(Value(o.db, "select prijmeni from zakaznik where id=" + saved),
                 QString::fromUtf8("Ztracená"));
    }

    // A statement the database refuses is reported, and the dialog stays open with Saved false.
    void failedStatementIsReported() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        QVERIFY(o.w.ExecSql(QStringLiteral("alter table zakaznik rename to zakaznik_off")));
        DialogScript script;
        script.AutoOkMessages();
        TFaddzakaznik d(nullptr, o.w);
        d.FormShow();
        d.Eprijmeni->setText(QStringLiteral("Novotný"));
        d.SBsaveClick();
        QVERIFY(!d.Saved);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts()[0].startsWith(QString::fromUtf8("Kontakt se nepodařilo uložit.")));
    }

    // The statements in the column order other programs reading the table expect.
    void statementTexts() {
        ContactRecord c;
        c.jmeno = QStringLiteral("Jan");
        c.prijmeni = QString::fromUtf8("Novák");
        c.carovyKod = QStringLiteral("K1");
        c.info = QStringLiteral("x");
        c.ok = true;
        c.sleva = 5;
        QCOMPARE(ContactRecords::InsertStatement(QStringLiteral("SQLite"), c, kToday),
                 QString::fromUtf8(
                     "INSERT INTO zakaznik ( jmeno , prijmeni ,n, carovy_kod ,  ulice , obec , psc, "
                     "telefon , email, web, icq , stat , cstat , info,info_txt, datum,datum_editace,ok,"
                     "novinky, sleva,nick, heslo  ) VALUES ( 'Jan','Novák','n','K1','','','','','','',"
                     "'','0','0','x','x','2026-12-13','2026-12-13','1','0','5','','')"));
        QCOMPARE(ContactRecords::UpdateStatement(QStringLiteral("SQLite"), c, 7, kToday),
                 QString::fromUtf8(
                     "UPDATE zakaznik SET carovy_kod='K1' , jmeno='Jan' , prijmeni='Novák' , n='n' , "
                     "ulice='' , obec='' , psc='' , telefon='' , email='' , icq='' , info='x' , "
                     "info_txt='x' , datum_editace='2026-12-13' , ok='1' , novinky='0' , sleva='5' , "
                     "nick='' , heslo='' , web='' WHERE id=7"));
        // The index letter is escaped like every text: a backslash on MySQL is doubled.
        c.prijmeni = QStringLiteral("\\x");
        QVERIFY(ContactRecords::InsertStatement(QStringLiteral("MySQL"), c, kToday)
                    .contains(QStringLiteral("'\\\\x','\\\\',")));
    }

    // Generated passwords: eight characters of the codes 48 to 89 (digits, seven signs, "A" to "Y"), never
    // the same twice in practice; the eye button shows and hides them.
    void passwords() {
        QSet<QString> seen;
        QSet<QChar> used;
        for (int i = 0; i < 200; ++i) {
            const QString p = ContactRecords::GeneratePassword();
            QCOMPARE(p.size(), 8);
            for (QChar ch : p) {
                QVERIFY2(ch.unicode() >= 48 && ch.unicode() <= 89, qPrintable(p));
                used.insert(ch);
            }
            seen.insert(p);
        }
        QCOMPARE(seen.size(), 200);
        QVERIFY(used.size() > 35); // the whole range is drawn from

        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make()};

        TFdb& w = *wWindow;
        TFaddzakaznik d(nullptr, w);
        auto* f8 = d.findChild<QAction*>(QStringLiteral("F81"));
        QVERIFY(f8 && f8->shortcut() == QKeySequence(Qt::Key_F8));
        f8->trigger();
        QCOMPARE(d.Eheslo->text().size(), 8);
        QCOMPARE(d.Eheslo->echoMode(), QLineEdit::Password);
        d.SBodkryj->click();
        QCOMPARE(d.Eheslo->echoMode(), QLineEdit::Normal);
        d.SBodkryj->click();
        QCOMPARE(d.Eheslo->echoMode(), QLineEdit::Password);
    }
};

TAVRINO_TEST(ContactEditorTest)
#include "ContactEditorTest.moc"
