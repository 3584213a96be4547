/*
 * Runs the database window against a temporary catalogue and checks that its open lists stay in
 * step with the tables. Rows are added through the window, through scripted editors or by direct
 * SQL, and the tests then compare the record counts of the open datasets with what the database
 * holds. The last test drives the dialog that moves one film field into another and reads the
 * result both from the tables and from the reloaded film list. Questions to the user are answered
 * by scripts prepared before the click.
 */
#include "app/DbWindowAssembly.h"
#include "app/Hlavni.h"
#include "db/Dbhlavni.h"
#include "db/Presun.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "support/CatalogueFixture.h"
#include "support/DialogScript.h"
#include "support/FakeCodeLists.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using TestDb::Value;

namespace {
// Holds the folders, the main window and the database window together. Members are destroyed in
// reverse order, so db goes before main, whose AppConfig and SplashNovadb it was made with, and
// the temporary folders go last. Keep this declaration order.
struct Window {
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> main;
    std::unique_ptr<TFdb> db;
    bool Open(const TestEnv::TempDatabase& tmp) {
        main = std::make_unique<TFTAVR>(folders.Environment());
        db.reset(DbWindowAssembly::Make(main->AppConfig, main->SplashNovadb));
        // The tables are opened only if the connection succeeded; either failure returns false and
        // stops the test in OPEN_WINDOW.
        return db->UniDatabase->Open(tmp.Connection()) && db->OpenAllTables(false);
    }
};

// A macro rather than a function because QVERIFY returns from the function it stands in, which
// must be the test itself. It leaves tmp and w in the caller's scope, so it can be used once per
// scope. Since tmp is declared first, the window is destroyed before the temporary database it is
// connected to.
#define OPEN_WINDOW(w, provider)                                                                             \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(CatalogueFixture::Make(tmp, QDate(2026, 12, 13), &error), qPrintable(error));               \
    }                                                                                                        \
    Window w;                                                                                                \
    QVERIFY(w.Open(tmp))
} // namespace

class CodeListWindowTest : public QObject {
    Q_OBJECT
private slots:
    void addedRowRefreshesItsList_data() { TestEnv::AddProviderRows(); }
    // Adds a genre through FindOrAddCodeListItem and checks that the open list shows it without
    // the test reopening anything. The body runs once for each provider row.
    void addedRowRefreshesItsList() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        DataSet* genres = w.db->CodeListQuery(ListSql::CodeList::Zanr);
        // Taken before the insert, since both the new count and the new row's pozice are expected
        // to be this value plus one: the row goes to the end of the list.
        const int before = genres->RecordCount();
        const QString id =
            w.db->FindOrAddCodeListItem(genres, "c_zanr", QString::fromUtf8("Žánr navíc"), true, false);
        QCOMPARE(genres->RecordCount(), before + 1);
        QCOMPARE(Value(*w.db->UniDatabase, "select pozice from c_zanr where id=" + id),
                 QString::number(before + 1));
        // The same name in capitals must find the existing row and return its id, accented letters
        // included (Ž matches ž), so the count stays at before + 1.
        QCOMPARE(w.db->FindOrAddCodeListItem(genres, "c_zanr", QString::fromUtf8("ŽÁNR NAVÍC"), true, false),
                 id);
        QCOMPARE(genres->RecordCount(), before + 1);
    }

    // Replaces the code list editor with a fake and checks that its answer decides whether lists
    // are reloaded. A false answer leaves the open dataset as it was; a true one makes it read the
    // table again.
    void editorsReopenTheirLists() {
        OPEN_WINDOW(w, "SQLite");
        QStringList asked;
        bool change = false;
        FakeCodeLists editing;
        // The lambda captures by reference, so setting change later alters the answer of the
        // editor already installed, and asked collects the table names in call order.
        editing.edit = [&](const QString& table, bool, bool) {
            asked << table;
            return change;
        };
        w.db->CodeListEditor = &editing;
        DataSet* genres = w.db->CodeListQuery(ListSql::CodeList::Zanr);
        QVERIFY(!w.db->EditCodeList("c_zanr", false, true));
        // A row added behind the list's back shows only once the editor reports a change.
        const int before = genres->RecordCount();
        QVERIFY(w.db->UniDatabase->Exec(
            "insert into c_zanr (nazev,vlastni_nazev,pozice,stav) values ('X','X',99,1)"));
        QVERIFY(!w.db->EditCodeList("c_zanr", false, true));
        QCOMPARE(genres->RecordCount(), before);
        change = true;
        QVERIFY(w.db->EditCodeList("c_zanr", false, true));
        QCOMPARE(genres->RecordCount(), before + 1);
        // c_typ reloads every list: a film added meanwhile appears.
        QVERIFY(w.db->UniDatabase->Exec(
            "insert into film (id,medium_id,nazev,typ_id,edice_id,norma_id,format_id,status_id) values "
            "(50,1,'Novy',2,1,1,1,1)"));
        QVERIFY(w.db->UniDatabase->Exec("insert into booklet (film_id) values (50)"));
        // Counted after the insert but before the reload, so film 50 is not yet included and the
        // reload must give films + 1.
        const int films = w.db->UQfilm->RecordCount();
        QVERIFY(w.db->EditCodeList("c_typ", false, true));
        QCOMPARE(w.db->UQfilm->RecordCount(), films + 1);
        // Three genre calls and one type call: the editor is asked even when it then reports no
        // change.
        QCOMPARE(asked, QStringList({"c_zanr", "c_zanr", "c_zanr", "c_typ"}));

        bool countryShown = false;
        // Countries have a callback of their own that returns nothing, yet EditCountryCodeList is
        // still expected to return true.
        editing.editCountries = [&] { countryShown = true; };
        QVERIFY(w.db->EditCountryCodeList());
        QVERIFY(countryShown);
    }

    void moveDialogWorksOnFilteredFilms_data() { TestEnv::AddProviderRows(); }
    // Moves the title into the web address for the filtered films, first refusing the question and
    // then accepting it. Films outside the filter must keep their data.
    void moveDialogWorksOnFilteredFilms() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        // Only films 1 and 2 pass the filter.
        QVERIFY(w.db->UQfilm->SetFilter("rok < 1993"));
        QVERIFY(w.db->UQfilm->SetFiltered(true));
        QCOMPARE(w.db->UQfilm->RecordCount(), 2);

        TFpresun dialog(nullptr, w.db.get());
        // Called by hand because the dialog is never shown on screen; the captions checked below
        // are there only after it has run.
        dialog.FormShow();
        QCOMPARE(dialog.LBin->count(), FilmFieldMove::FieldCount);
        // The captions of the film list's columns, not the field names the grid may show.
        QCOMPARE(dialog.LBin->item(0)->text(), QString::fromUtf8("Název"));
        QCOMPARE(dialog.LBout->item(1)->text(), QString::fromUtf8("Originální název"));
        QCOMPARE(dialog.LBin->item(3)->text(), QString::fromUtf8("Krátká poznámka"));
        QCOMPARE(dialog.LBin->item(10)->text(), QString::fromUtf8("Umístění"));
        QCOMPARE(dialog.LBin->item(5)->text(), QString::fromUtf8("Vlastní text 1"));
        QVERIFY(!dialog.SBpresun->isEnabled()); // a field onto itself is not offered
        // Only the target is chosen here. The source stays on the row it had after FormShow, which
        // is the title, as the url value checked later shows.
        dialog.LBout->setCurrentRow(4);         // Web
        QVERIFY(dialog.SBpresun->isEnabled());

        {
            DialogScript script;
            // The answer is queued before the click, because the question appears while the click
            // handler is running. The inner block ends this script before the next one is created.
            script.Button(QMessageBox::No);
            dialog.SBkopirujClick(dialog.SBkopiruj); // "No" changes nothing
            QCOMPARE(Value(*w.db->UniDatabase, "select url from film where id=1"), QString(""));
        }
        DialogScript script;
        // Two answers in the order they are needed: Yes to the question, then Ok to the message
        // that the move is done.
        script.Button(QMessageBox::Yes).Button(QMessageBox::Ok);
        dialog.SBpresunClick();
        QCOMPARE(script.MessageTexts(), QStringList({"Opravdu chcete pokračovat?",
                                                     QString::fromUtf8("Data byla v pořádku přesunuta")}));
        Connection& c = *w.db->UniDatabase;
        // Film 1 now has its former title in url. Film 2 shows the other half of a move, where the
        // source field is left empty.
        QCOMPARE(Value(c, "select url from film where id=1"), QString::fromUtf8("Obecná škola"));
        QCOMPARE(Value(c, "select nazev from film where id=2"), QString(""));
        QCOMPARE(Value(c, "select n from film where id=2"), QString(""));
        QCOMPARE(Value(c, "select nazev from film where id=3"),
                 QString::fromUtf8("Pelíšky")); // outside the filter
        // The lists were reloaded: the film list shows the moved names.
        QVERIFY(w.db->UQfilm->Locate("id", 1));
        QCOMPARE(w.db->UQfilm->Text("url"), QString::fromUtf8("Obecná škola"));
    }
};

TAVRINO_TEST(CodeListWindowTest)
#include "CodeListWindowTest.moc"
