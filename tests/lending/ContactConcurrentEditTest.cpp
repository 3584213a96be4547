// Two users editing one contact on one catalogue, each on a connection of its own: the second save never
// silently throws away what the first one saved.
#include "LendingFixture.h"
#include "db/Dbhlavni.h"
#include "lending/Addzakaznik.h"
#include "lending/ContactActions.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {
enum class When { BeforeOpening, WhileOpen };
} // namespace

class ContactConcurrentEditTest : public QObject {
    Q_OBJECT
private slots:
    // The other user's statement, written before the editor opens or while it is open; the editor then
    // changes the surname and saves, once more when the first save was not done.
    void secondSaveAsks_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("when");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("deleted");
        const struct {
            const char* name;
            When when;
            const char* theirs;
            bool asks, deleted;
        } cases[] = {
            {"changed", When::WhileOpen, "update zakaznik set telefon='111' where id=1", true, false},
            // A loan counted meanwhile is not the editor's to write.
            {"counters", When::WhileOpen, "update zakaznik set stat=5, cstat=7 where id=1", false, false},
            {"before", When::BeforeOpening, "update zakaznik set telefon='111' where id=1", false, false},
            {"deleted", When::WhileOpen, "delete from zakaznik where id=1", false, true},
        };
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
            for (const auto& c : cases)
                QTest::addRow("%s-%s", provider, c.name)
                    << QString(provider) << int(c.when) << QString(c.theirs) << c.asks << c.deleted;
    }
    void secondSaveAsks() {
        QFETCH(QString, provider);
        QFETCH(int, when);
        QFETCH(QString, theirs);
        QFETCH(bool, asks);
        QFETCH(bool, deleted);
        LendingFixture::Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Make(1) && o.w.OpenContactQuery(), qPrintable(o.error));
        Connection other;
        QVERIFY2(other.Open(o.db.Connection()), qPrintable(other.LastError()));
        QVERIFY(o.w.UQzakaznik->Locate(QStringLiteral("id"), 1));
        auto value = [&](const char* sql) { return TestDb::Value(*o.w.UniDatabase, QString::fromUtf8(sql)); };
        if (When(when) == When::BeforeOpening) QVERIFY2(other.Exec(theirs), qPrintable(other.LastError()));

        DialogScript script;
        script.AutoOkMessages();
        QString shownPhone, afterFirst;
        bool savedFirst = true, saved = false;
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            shownPhone = d.Etelefon->text();
            if (When(when) == When::WhileOpen) other.Exec(theirs);
            d.Eprijmeni->setText(QStringLiteral("Béčko"));
            d.SBsave->click();
            savedFirst = d.Saved;
            afterFirst = value("select telefon from zakaznik where id=1");
            if (!d.Saved) d.SBsave->click();
            saved = d.Saved;
            if (!d.Saved) d.SBstorno->click();
            return d.result();
        });
        if (asks) script.Button(QMessageBox::No).Button(QMessageBox::Yes);
        ContactActions::EditContact(nullptr, o.w, nullptr, true);
        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        if (When(when) == When::BeforeOpening) QCOMPARE(shownPhone, QStringLiteral("111"));
        if (deleted) {
            QVERIFY(!saved);
            QCOMPARE(script.MessageTexts().size(), 2);
            QVERIFY2(script.MessageTexts()[0].startsWith("Kontakt mezitím smazal jiný uživatel"),
                     qPrintable(script.MessageTexts()[0]));
            QCOMPARE(value("select count(*) from zakaznik where id=1"), QStringLiteral("0"));
            return;
        }
        QVERIFY(saved);
        QCOMPARE(value("select prijmeni from zakaznik where id=1"), QStringLiteral("Béčko"));
        if (!asks) {
            QVERIFY(savedFirst);
            QVERIFY2(script.MessageTexts().isEmpty(), qPrintable(script.MessageTexts().join('|')));
            if (theirs.contains("stat=5"))
                QCOMPARE(value("select cstat from zakaznik where id=1").toInt(), 7);
            return;
        }
        // "No" wrote nothing; "Yes" wrote the editor's contact, the other user's phone number included.
        QVERIFY(!savedFirst);
        QCOMPARE(afterFirst, QStringLiteral("111"));
        QVERIFY2(script.MessageTexts()[0].startsWith("Kontakt mezitím změnil jiný uživatel"),
                 qPrintable(script.MessageTexts()[0]));
        QCOMPARE(script.Asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(value("select telefon from zakaznik where id=1"), QString());
    }
};

TAVRINO_TEST(ContactConcurrentEditTest)
#include "ContactConcurrentEditTest.moc"
