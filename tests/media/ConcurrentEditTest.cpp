// Two users editing one medium or one collection on one catalogue, each on a connection of its own: the
// second save never silently throws away what the first one saved.
#include "MediumFixture.h"
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "media/Addkolekce.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using MediumFixture::Window;

namespace {

// When the other user writes, relative to the editor being opened and shown.
enum class When { BeforeOpening, WhileOpen };

struct Case {
    When when;
    QString theirs; // the other user's statement; %1 is the row's id
    bool asks;      // the save asks before it overwrites
    bool deleted;   // the row is gone: the save tells so and writes nothing
};

void AddCases() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("when");
    QTest::addColumn<QString>("theirs");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("deleted");
    const std::pair<const char*, Case> cases[] = {
        // The name another user saved while the editor was open: asked, No keeps it open, Yes overwrites.
        {"renamed", {When::WhileOpen, "update %2 set nazev='Áčko' where id=%1", true, false}},
        // Only what the editor does not write (the flags, a loan's mark): saved without a question.
        {"flags", {When::WhileOpen, "update %2 set vlajecky='10000000' where id=%1", false, false}},
        // A change saved before the editor opened is what the editor shows, even when the list still
        // holds the row as it was loaded.
        {"before", {When::BeforeOpening, "update %2 set nazev='Áčko' where id=%1", false, false}},
        {"deleted", {When::WhileOpen, "delete from %2 where id=%1", false, true}},
    };
    for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
        for (const auto& [name, c] : cases)
            QTest::addRow("%s-%s", provider, name)
                << QString(provider) << int(c.when) << c.theirs << c.asks << c.deleted;
}

// Runs the editor of the row; the other user writes, the editor renames the row to "Béčko" and saves, once
// more when the first save was not done. Checks what was asked and what is stored.
template <class Editor>
void Run(Window& win, Connection& other, const QString& table, int id, const std::function<void()>& open) {
    QFETCH(int, when);
    QFETCH(QString, theirs);
    QFETCH(bool, asks);
    QFETCH(bool, deleted);
    const QString statement = theirs.arg(id).arg(table);
    if (When(when) == When::BeforeOpening) QVERIFY2(other.Exec(statement), qPrintable(other.LastError()));
    DialogScript script;
    script.AutoOkMessages();
    QString shown, afterFirst;
    bool savedFirst = true, saved = false;
    script.ModalOf<Editor>([&](Editor& e) {
        e.show();
        shown = e.Enazev->text();
        if (When(when) == When::WhileOpen) other.Exec(statement);
        e.Enazev->setText(QStringLiteral("Béčko"));
        e.SBsave->click();
        savedFirst = e.Saved;
        afterFirst = win.Value(QStringLiteral("select nazev from %1 where id=%2").arg(table).arg(id));
        if (!e.Saved) e.SBsave->click();
        saved = e.Saved;
        if (!e.Saved) e.SBstorno->click();
        return e.result();
    });
    if (asks) script.Button(QMessageBox::No).Button(QMessageBox::Yes);
    open();
    QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
    QCOMPARE(script.PendingAnswers(), 0);
    const QString stored = win.Value(QStringLiteral("select nazev from %1 where id=%2").arg(table).arg(id));
    if (When(when) == When::BeforeOpening) QCOMPARE(shown, QStringLiteral("Áčko"));
    if (deleted) {
        QVERIFY(!saved);
        QCOMPARE(script.MessageTexts().size(), 2);
        QVERIFY2(script.MessageTexts()[0].contains("mezitím smazal jiný uživatel"),
                 qPrintable(script.MessageTexts()[0]));
        QCOMPARE(win.Value(QStringLiteral("select count(*) from %1 where id=%2").arg(table).arg(id)),
                 QStringLiteral("0"));
        return;
    }
    QVERIFY(saved);
    QCOMPARE(stored, QStringLiteral("Béčko"));
    if (!asks) {
        QVERIFY(savedFirst);
        QVERIFY2(script.MessageTexts().isEmpty(), qPrintable(script.MessageTexts().join('|')));
        if (theirs.contains("vlajecky"))
            QCOMPARE(win.Value(QStringLiteral("select vlajecky from %1 where id=%2").arg(table).arg(id)),
                     QStringLiteral("10000000"));
        return;
    }
    QVERIFY(!savedFirst);
    QCOMPARE(afterFirst, QStringLiteral("Áčko"));
    QCOMPARE(script.MessageTexts().size(), 2);
    QVERIFY2(script.MessageTexts()[0].contains("mezitím změnil jiný uživatel"),
             qPrintable(script.MessageTexts()[0]));
    QCOMPARE(script.Asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
}

} // namespace

class ConcurrentEditTest : public QObject {
    Q_OBJECT
private slots:
    void medium_data() { AddCases(); }
    void medium() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db));
        Connection other;
        QVERIFY2(other.Open(db.Connection()), qPrintable(other.LastError()));
        // Disk 4 carries no film and no open loan, so another user may delete it.
        QVERIFY(win.w->UQmedium->Locate(QStringLiteral("id"), 4));
        Run<TFaddmedium>(win, other, QStringLiteral("medium"), 4,
                         [&] { win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium); });
    }

    // The user renames disk 4 while another user changes its bar code and price. The question names those
    // fields; Yes writes the name and keeps the other user's values, and so does taking them in after No
    // (the name typed stays) and saving again without a question.
    void mediumKeepsOtherUsersFields_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("take");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s-yes", provider) << QString(provider) << false;
            QTest::addRow("%s-take", provider) << QString(provider) << true;
        }
    }
    void mediumKeepsOtherUsersFields() {
        QFETCH(QString, provider);
        QFETCH(bool, take);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db));
        Connection other;
        QVERIFY2(other.Open(db.Connection()), qPrintable(other.LastError()));
        QVERIFY(win.w->UQmedium->Locate(QStringLiteral("id"), 4));
        DialogScript script;
        script.AutoOkMessages();
        bool savedFirst = true, saved = false, offered = false;
        QString takenName, takenCode;
        double takenPrice = 0;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] {
                QVERIFY2(other.Exec("update medium set carovy_kod='8590001', nakupni_cena=99.5 where id=4"),
                         qPrintable(other.LastError()));
            }();
            e.Enazev->setText(QStringLiteral("Béčko"));
            e.SBsave->click();
            savedFirst = e.Saved;
            if (take && !e.Saved) {
                offered = !e.SBprevzit->isHidden();
                e.SBprevzit->click();
                takenName = e.Enazev->text();
                takenCode = e.Eckod->text();
                takenPrice = e.SEnc->value();
                e.SBsave->click();
            }
            saved = e.Saved;
            if (!e.Saved) e.SBstorno->click();
            return e.result();
        });
        script.Button(take ? QMessageBox::No : QMessageBox::Yes);
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        QCOMPARE(savedFirst, !take);
        QVERIFY(saved);
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString asked = script.MessageTexts()[0];
        QVERIFY2(asked.startsWith("Médium mezitím změnil jiný uživatel"), qPrintable(asked));
        QCOMPARE(asked.section('\n', 1, 1), QString("Změnil: Čárový kód, Nákupní cena."));
        if (take) {
            QVERIFY(offered);
            QCOMPARE(takenName, QString("Béčko"));
            QCOMPARE(takenCode, QString("8590001"));
            QCOMPARE(takenPrice, 99.5);
        }
        QCOMPARE(win.Value("select nazev from medium where id=4"), QString("Béčko"));
        QCOMPARE(win.Value("select carovy_kod from medium where id=4"), QString("8590001"));
        QCOMPARE(win.Value("select nakupni_cena from medium where id=4").toDouble(), 99.5);
    }

    // The film editor and the medium editor write the region text each in its own form ("2B", "2, B"). A
    // user of one of them saves a medium that a user of the other has open, changing only the medium's
    // name; the question of the other names the name and not the region, whose nine flags nobody touched.
    void regionTextOfTheOtherEditor_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("filmEditorOpen"); // else the medium editor is open
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s-film editor open", provider) << QString(provider) << true;
            QTest::addRow("%s-medium editor open", provider) << QString(provider) << false;
        }
    }
    void regionTextOfTheOtherEditor() {
        QFETCH(QString, provider);
        QFETCH(bool, filmEditorOpen);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        {
            // Disk 1 (carrying film 1) in regions 2 and B, as the open editor wrote them.
            MediumFixture::Db setup(db);
            QVERIFY(setup.conn.Exec(
                QStringLiteral("update medium set region2=1, regionb=1, region='%1' where id=1")
                    .arg(filmEditorOpen ? "2B" : "2, B")));
        }
        QTemporaryDir pictures;
        Window win, theirs;
        QVERIFY(win.Open(db, pictures.filePath("b")));
        QVERIFY(theirs.Open(db, pictures.filePath("a")));
        for (Window* each : {&win, &theirs}) {
            QVERIFY(each->w->UQfilm->Locate(QStringLiteral("id"), 1));
            QVERIFY(each->w->UQmedium->Locate(QStringLiteral("id"), 1));
        }

        DialogScript script;
        script.AutoOkMessages();
        // The other user renames the medium in the other editor and saves.
        auto otherSaves = [&] {
            if (filmEditorOpen)
                theirs.w->Media->AeditmediumExecute(theirs.w->Media->Aeditmedium);
            else
                theirs.w->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        };
        bool theirsSaved = false, saved = false;
        auto ours = [&](auto& editor, auto rename, auto save) {
            otherSaves();
            rename();
            save();
            saved = editor.Saved;
            return editor.result();
        };
        if (filmEditorOpen) {
            script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
                d.FormShow();
                return ours(
                    d, [&] { d.Enazev->setText(QStringLiteral("Béčko")); }, [&] { d.SBulozClick(); });
            });
            script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
                e.show();
                e.Enazev->setText(QStringLiteral("Áčkovo médium"));
                e.SBsave->click();
                theirsSaved = e.Saved;
                return e.result();
            });
        } else {
            script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
                e.show();
                return ours(
                    e, [&] { e.Eckod->setText(QStringLiteral("8590001")); }, [&] { e.SBsave->click(); });
            });
            script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
                d.FormShow();
                d.EMnazev->setText(QStringLiteral("Áčkovo médium"));
                d.SBulozClick();
                theirsSaved = d.Saved;
                return d.result();
            });
        }
        script.Button(QMessageBox::Yes);
        if (filmEditorOpen)
            win.w->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        else
            win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);

        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        QCOMPARE(script.PendingAnswers(), 0);
        QVERIFY(theirsSaved);
        QVERIFY(saved);
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString asked = script.MessageTexts()[0];
        QVERIFY2(asked.contains("mezitím změnil jiný uživatel"), qPrintable(asked));
        QCOMPARE(asked.section('\n', 1, 1), QString("Změnil: Název média."));
        QCOMPARE(win.Value("select nazev from medium where id=1"), QString("Áčkovo médium"));
        QCOMPARE(win.Value("select region2+regionb from medium where id=1"), QString("2"));
        QCOMPARE(win.Value("select region1+region3+region4+region5+region6+regiona+regionc from medium where "
                           "id=1"),
                 QString("0"));
    }

    void collection_data() { AddCases(); }
    void collection() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db, QString()));
        Connection other;
        QVERIFY2(other.Open(db.Connection()), qPrintable(other.LastError()));
        QVERIFY(win.w->UQkolekce->Locate(QStringLiteral("id"), 2));
        Run<TFaddkolekce>(win, other, QStringLiteral("kolekce"), 2,
                          [&] { win.w->Media->AeditkolekceExecute(win.w->Media->Aeditkolekce); });
    }
};

TAVRINO_TEST(ConcurrentEditTest)
#include "ConcurrentEditTest.moc"
