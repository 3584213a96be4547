#include "OtherListsFixture.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/ListFilters.h"
#include "db/Dbhlavni.h"
#include "lending/Historie.h"
#include "lending/LendingPart.h"
#include "media/Barcode.h"
#include "media/MediaPart.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/ui/GridSelection.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using TestDb::Value;

namespace {
QList<int> SelectedRows(const QTableView* grid) {
    QList<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows << i.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

#define SQLITE_WINDOW(tmp, w)                                                                                \
    TestEnv::TempDatabase tmp(QStringLiteral("SQLite"));                                                     \
    std::unique_ptr<TFdb> w;                                                                                 \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(OtherListsFixture::Make(tmp, QDate::currentDate(), &error), qPrintable(error));             \
        w = TestDb::OpenWindow(tmp, &error);                                                                 \
        QVERIFY2(w, qPrintable(error));                                                                      \
    }
} // namespace

class ContextCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Invert and clear on a filtered list, through the commands the menus and the keypad run.
    void selection() {
        SQLITE_WINDOW(tmp, w);
        w->Catalogue->PanelFilters[0]->TextChanged(0, "d"); // Prázdné, Jeden, Dva
        QCOMPARE(w->UQmedium->RecordCount(), 3);
        QTableView* grid = w->DBGmedium;
        grid->selectionModel()->clearSelection();
        for (int row : {0, 2})
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        w->findChild<QAction*>("PMMivse")->trigger();
        QCOMPARE(SelectedRows(grid), QList<int>({1}));
        InvertGridSelection(grid);
        QCOMPARE(SelectedRows(grid), QList<int>({0, 2}));
        w->findChild<QAction*>("PMMzvse")->trigger();
        QVERIFY(SelectedRows(grid).isEmpty());
        w->findChild<QAction*>("PMMvse")->trigger();
        QCOMPARE(SelectedRows(grid), QList<int>({0, 1, 2}));
        // Every list's menu carries its three items.
        for (const char* name :
             {"PMFivse", "PMKzvse", "PMMKvse", "PMMFivse", "PMZvse", "PMPPFzvse", "PMPPZivse"})
            QVERIFY2(!w->findChild<QAction*>(name)->text().isEmpty(), name);
        QCOMPARE(w->findChild<QAction*>("PMZvse")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    }

    // A barcode of other than 13 characters is refused with a message; 13 open the decoder.
    void decode() {
        SQLITE_WINDOW(tmp, w);
        QVERIFY(w->UQfilm->Locate("id", 1)); // its medium has 12 digits
        {
            DialogScript script;
            script.AutoOkMessages();
            w->Media->PMdekodovatckodClick();
            QCOMPARE(script.MessageTexts(), QStringList{QString::fromUtf8("Čárový kód nemá správný tvar")});
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].caption, QString::fromUtf8("Upozornění"));
        }
        QVERIFY(w->UQmedium->Locate("id", 3));
        QString decoded;
        {
            DialogScript script;
            script.ModalOf<TFbarcode>([&](TFbarcode& d) {
                decoded = d.Evstup->text();
                return int(QDialog::Accepted);
            });
            w->Media->PMMdekodujckodClick();
            QVERIFY(script.Unexpected.isEmpty());
        }
        QCOMPARE(decoded, QString("2000000000022"));
    }

    // Only web addresses open; anything else is shown and nothing runs.
    void webLink() {
        SQLITE_WINDOW(tmp, w);
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        auto reset = qScopeGuard([] { Launcher::SetHandler({}); });
        DialogScript script;
        script.AutoOkMessages();
        for (int id : {1, 2, 3, 4}) {
            QVERIFY(w->UQfilm->Locate("id", id));
            w->Catalogue->PMotevritodkazClick();
        }
        QCOMPARE(opened, QList<QUrl>{QUrl("https://example.org/film")});
        const QStringList shown = script.MessageTexts();
        QCOMPARE(shown.size(), 2); // the program path and the file URL; the empty link does nothing
        QVERIFY(shown[0].contains("/usr/bin/xterm"));
        QVERIFY(shown[1].contains("file:///etc/passwd"));
    }

    void goTo() {
        SQLITE_WINDOW(tmp, w);
        QVERIFY(w->UQfilm->Locate("id", 4));
        w->Media->PMprejitnamediumClick();
        QCOMPARE(w->PC->currentWidget(), w->TSmedia);
        QCOMPARE(w->UQmedium->Int("id"), 4);
        w->Media->PMprejitnakolekciClick();
        QCOMPARE(w->PC->currentWidget(), w->TSkolekce);
        QCOMPARE(w->UQkolekce->Int("id"), 2);
        QVERIFY(w->UQkolekcemedium->Locate("id", 4));
        w->Media->DBGkolekcemediumCellDblClick();
        QCOMPARE(w->PC->currentWidget(), w->TSmedia);
        QCOMPARE(w->UQmedium->Int("id"), 4);
    }

    // The history of the current medium; with no medium listed nothing opens.
    void loanHistory() {
        SQLITE_WINDOW(tmp, w);
        QVERIFY(w->UQmedium->Locate("id", 2));
        {
            DialogScript script;
            QString medium;
            script.ModalOf<TFfhistorie>([&](TFfhistorie& d) {
                medium = d.MediumId;
                return int(QDialog::Rejected);
            });
            w->Lending->PMMhistorieClick();
            QCOMPARE(medium, QString("2"));
        }
        w->Catalogue->PanelFilters[0]->YesNoTicked(3, true); // no film
        w->Catalogue->PanelFilters[0]->YesNoTicked(4, true); // and more than one: nothing listed
        QVERIFY(w->UQmedium->IsEmpty());
        DialogScript script;
        w->Lending->PMMhistorieClick();
        QVERIFY(script.Asked.isEmpty());
    }

    void moveFilm_data() { TestEnv::AddProviderRows(); }
    // Moving the only film off a medium offers to delete it; a lent medium is kept all the same.
    void moveFilm() {
        OTHER_LISTS_WINDOW(tmp, w);
        int chooserSaw = -1;
        int target = 3;
        w->Media->SetMediumChooser([&](QWidget*, DataSet& media) {
            chooserSaw = media.RecordCount();
            return media.Locate("id", target);
        });
        auto mediumCount = [&] { return Value(tmp, "select count(*) from medium"); };

        // The moved film goes after the target's last film, whatever its own position was.
        QVERIFY(w->UniDatabase->Exec("update film set poradi=5 where medium_id=3"));
        QVERIFY(w->UniDatabase->Exec("update film set poradi=1 where id=4"));

        // The medium list is filtered: the chooser sees all media, the filter comes back.
        w->Catalogue->PanelFilters[0]->YesNoTicked(1, true); // lent: media 2 and 3
        const QString filter = w->UQmedium->Filter();
        QVERIFY(w->UQfilm->Locate("id", 4));
        {
            DialogScript script;
            script.Cancel();
            w->Media->PMFprenesfilmnamediumClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text,
                     QString::fromUtf8("Původní médium již nemá žádny film, chcete jej smazat?"));
            QCOMPARE(script.Asked[0].caption, QString("Odstranit médium"));
        }
        QCOMPARE(chooserSaw, 4);
        QCOMPARE(Value(tmp, "select medium_id from film where id=4"), QString("3"));
        QCOMPARE(Value(tmp, "select poradi from film where id=4"), QString("6"));
        QCOMPARE(mediumCount(), QString("4"));

        // Its own medium again: nothing moves, the position stays.
        QVERIFY(w->UQfilm->Locate("id", 4));
        {
            DialogScript script;
            w->Media->PMFprenesfilmnamediumClick();
            QVERIFY(script.Asked.isEmpty());
        }
        QCOMPARE(Value(tmp, "select poradi from film where id=4"), QString("6"));
        QCOMPARE(w->UQmedium->Filter(), filter);
        QVERIFY(w->UQmedium->Filtered());

        // Back to medium 4 and again, this time deleting the emptied medium.
        target = 4;
        QVERIFY(w->UQfilm->Locate("id", 4));
        w->Media->PMFprenesfilmnamediumClick();
        QCOMPARE(Value(tmp, "select medium_id from film where id=4"), QString("4"));
        target = 3;
        QVERIFY(w->UQfilm->Locate("id", 4));
        {
            DialogScript script;
            script.Button(QMessageBox::Ok);
            w->Media->PMFprenesfilmnamediumClick();
            QVERIFY(script.Unexpected.isEmpty());
        }
        QCOMPARE(mediumCount(), QString("3"));
        QCOMPARE(Value(tmp, "select count(*) from medium where id=4"), QString("0"));

        // Medium 2 is lent: its last film moves, the medium stays.
        QVERIFY(w->UQfilm->Locate("id", 1));
        {
            DialogScript script;
            script.Button(QMessageBox::Ok).AutoOkMessages();
            w->Media->PMFprenesfilmnamediumClick();
            QCOMPARE(script.MessageTexts().size(), 2); // the question, then why the medium stays
            QCOMPARE(script.MessageTexts().last(),
                     QString::fromUtf8("Médium nelze smazat, je půjčené nebo rezervované."));
        }
        QCOMPARE(Value(tmp, "select medium_id from film where id=1"), QString("3"));
        QCOMPARE(Value(tmp, "select count(*) from medium where id=2"), QString("1"));

        // A film whose medium keeps other films asks nothing; a cancelled choice changes nothing.
        QVERIFY(w->UQfilm->Locate("id", 2));
        target = 1;
        {
            DialogScript script;
            w->Media->PMFprenesfilmnamediumClick();
            QVERIFY(script.Asked.isEmpty());
        }
        QCOMPARE(Value(tmp, "select medium_id from film where id=2"), QString("1"));
        w->Media->SetMediumChooser([](QWidget*, DataSet&) { return false; });
        QVERIFY(w->UQfilm->Locate("id", 3));
        w->Media->PMFprenesfilmnamediumClick();
        QCOMPARE(Value(tmp, "select medium_id from film where id=3"), QString("3"));
    }
};

TAVRINO_TEST(ContextCommandsTest)
#include "ContextCommandsTest.moc"
