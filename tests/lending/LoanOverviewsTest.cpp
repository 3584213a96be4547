#include "LendingFixture.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "lending/LendingPart.h"
#include "lending/LoanBook.h"
#include "lending/OverdueCheck.h"
#include "lending/Pujcit.h"
#include "lending/Vypdnu.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/TablesAside.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/GridCheck.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using TestDb::Count;

namespace {
const QDate kToday(2026, 12, 13);

// The lending fixture in a database window: media 1 (no film), 2 (film 1), 3 (films 2-4); contacts 1
// Novák, 2 Dvořák (unreliable), 3 Svoboda.
struct Window : LendingFixture::Window {
    TMyAppConfig config;
    using LendingFixture::Window::Window;
    bool Open(int pieces) {
        // Every contact reliable: the loans here ask nothing.
        if (!Make(pieces, {QStringLiteral("update zakaznik set ok=1")})) return false;
        w.Config = &config;
        // Everything the editors fill their lists from, too.
        if (!w.OpenAllTables(false)) {
            error = w.UQzakaznik->LastError() + w.UQmedium->LastError() + w.UQfilm->LastError();
            return false;
        }
        SortById({w.UQzakaznik, w.UQmedium, w.UQfilm});
        return true;
    }
    int Rows(const QString& sql) { return Count(*w.UniDatabase, sql); }
    int Pieces(int medium) { return Rows(QStringLiteral("select ks from medium where id=%1").arg(medium)); }
    // Lends or reserves through the window, then dates the item daysAgo days back.
    void Item(int medium, int contact, bool reserve, int daysAgo = 0) {
        const int result =
            reserve ? w.Lending->ReserveMedium(QString::number(medium), QString::number(contact), 10)
                    : w.Lending->LendMedium(QString::number(medium), QString::number(contact), 10);
        QCOMPARE(result, 0);
        if (daysAgo)
            QVERIFY(w.UniDatabase->Exec(
                QStringLiteral("update z_item set datum_pujcky='%1' where medium_id=%2 and zakaznik_id=%3")
                    .arg(kToday.addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd")))
                    .arg(medium)
                    .arg(contact)));
    }
    void ShowContactLoans(int contact) {
        w.PC->setCurrentWidget(w.TSpujcovna);
        w.PCpujcovna->setCurrentWidget(w.TSzakaznik);
        QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), contact));
    }
};

void SelectRowsWhere(QTableView* grid, DataSet* list, const QString& field, const QVariant& value) {
    const int f = list->FieldIndex(field);
    for (int r = 0; r < list->RecordCount(); ++r)
        if (list->RowValue(r, f).toString() == value.toString())
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
} // namespace

class LoanOverviewsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(9, 5, 7))); }
    void cleanup() { Clock::Reset(); }

    // The contact's list is filtered in its statement (the servers refuse the select list's alias in a
    // condition); the overviews filter their loaded rows. Both show one row per film of a medium.
    void filters_data() { TestEnv::AddProviderRows(); }
    void filters() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        o.Item(3, 1, false); // three films
        o.Item(2, 1, true);  // one film
        o.Item(2, 2, false);
        QSignalSpy status(&w, &TFdb::statusText);
        o.ShowContactLoans(1);
        QCOMPARE(status.last().first().toString(), QStringLiteral("Počet zobrazených kontaktů: <b>3</b>"));

        const std::tuple<QRadioButton*, int, int> contactCases[] = {{w.Lending->RBzakpujcpujcene, 3, 0},
                                                                    {w.Lending->RBzakpujcreserve, 1, 1},
                                                                    {w.Lending->RBzakpujcvse, 4, -1}};
        for (auto [button, rows, kind] : contactCases) {
            button->click();
            QVERIFY2(w.Lending->UQzakpujc->IsOpen(), qPrintable(w.Lending->UQzakpujc->LastError()));
            QCOMPARE(w.Lending->UQzakpujc->RecordCount(), rows);
            for (int r = 0; kind >= 0 && r < rows; ++r)
                QCOMPARE(
                    w.Lending->UQzakpujc->RowValue(r, w.Lending->UQzakpujc->FieldIndex("rezervace")).toInt(),
                    kind);
        }
        // The list follows the current contact, keeping the filter.
        w.Lending->RBzakpujcpujcene->click();
        QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 2));
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 1);
        QCOMPARE(w.Lending->UQzakpujc->Text("zakid"), QStringLiteral("2"));

        // Overviews: the radio choice is applied again whenever the page is shown.
        w.Lending->RBppf_rezervovane->click();
        w.PCpujcovna->setCurrentWidget(w.TSppf);
        QCOMPARE(w.UQppf->RecordCount(), 1);
        // The contact count does not stay in the status bar over the film overview.
        QCOMPARE(status.last().first().toString(), QString());
        w.Lending->RBppf_pujcene->click();
        QCOMPARE(w.UQppf->RecordCount(), 4);
        w.Lending->RBppf_vse->click();
        QCOMPARE(w.UQppf->RecordCount(), 5);
        w.Lending->RBppz_pujcene->click();
        w.PCpujcovna->setCurrentWidget(w.TSppz);
        QCOMPARE(w.UQppz->RecordCount(), 2);
        w.Lending->RBppz_rezervovane->click();
        QCOMPARE(w.UQppz->RecordCount(), 1);
        QCOMPARE(w.UQppz->Text("id"), QStringLiteral("2"));
    }

    // Returning and cancelling from the lists: each item once however many of its films are chosen, only
    // the kind the command is for, the items enabled by the current row's kind.
    void returnAndCancel_data() { TestEnv::AddProviderRows(); }
    void returnAndCancel() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        o.Item(3, 1, false);
        o.Item(2, 1, true);
        o.ShowContactLoans(1);
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 4);
        // The contact's loans sit under the contact list.
        auto* holder = w.findChild<QWidget*>(QStringLiteral("Pzakpujc"));
        auto* split = qobject_cast<QSplitter*>(holder->parentWidget());
        QVERIFY(split && split->indexOf(holder) == split->count() - 1 && split->count() > 1);

        QVERIFY(w.Lending->UQzakpujc->Locate(QStringLiteral("rezervace"), 1));
        QVERIFY(w.Lending->PMZAKPUJCzrusit->isEnabled());
        QVERIFY(!w.Lending->PMZAKPUJCvratit->isEnabled());
        QVERIFY(w.Lending->UQzakpujc->Locate(QStringLiteral("rezervace"), 0));
        QVERIFY(w.Lending->PMZAKPUJCvratit->isEnabled());
        QVERIFY(!w.Lending->PMZAKPUJCzrusit->isEnabled());

        // A loan row and the reservation row chosen, the reservation current, "Zrušit rezervaci": the loan
        // stays.
        w.DBGzakpujc->clearSelection();
        SelectRowsWhere(w.DBGzakpujc, w.Lending->UQzakpujc, "rezervace", 1);
        SelectRowsWhere(w.DBGzakpujc, w.Lending->UQzakpujc, "cislo", 2);
        QVERIFY(w.Lending->UQzakpujc->Locate(QStringLiteral("rezervace"), 1));
        QCOMPARE(w.DBGzakpujc->selectionModel()->selectedRows().size(), 2);
        w.Lending->PMZAKPUJCzrusit->trigger();
        QCOMPARE(o.Rows("select count(*) from z_item where reserve=1"), 0);
        QCOMPARE(o.Rows("select count(*) from z_item where reserve=0"), 1);
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 3);

        // All three films of the lent medium chosen through the list's menu, "Vrátit film": one return.
        QAction* all = w.findChild<QAction*>(QStringLiteral("PMZAKPUJCvse"), Qt::FindDirectChildrenOnly);
        QVERIFY(all && w.Lending->PMzakpujc->actions().contains(all));
        all->trigger();
        QCOMPARE(w.DBGzakpujc->selectionModel()->selectedRows().size(), 3);
        w.Lending->PMZAKPUJCvratit->trigger();
        QCOMPARE(o.Pieces(3), 2);
        QCOMPARE(o.Rows("select count(*) from z_historie"), 1);
        QCOMPARE(o.Rows("select count(*) from z_item"), 0);
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 0);
        QCOMPARE(w.UQzakaznik->Int("aktpujc"), 0);
        QVERIFY(!w.Lending->PMZAKPUJCvratit->isEnabled() && !w.Lending->PMZAKPUJCzrusit->isEnabled());

        // From the medium overview, the current row alone.
        o.Item(3, 2, false);
        w.PCpujcovna->setCurrentWidget(w.TSppz);
        QCOMPARE(w.UQppz->RecordCount(), 1);
        w.Lending->PMPPZvratit->trigger();
        QCOMPARE(o.Pieces(3), 2);
        QCOMPARE(w.UQppz->RecordCount(), 0);
    }

    // With 7 days, a loan lent 7 days ago is overdue, one lent 6 days ago is not, a reservation never is.
    // "Vrátit vše" returns each loan once, though it stands in a row per film; "Zpět" reopens the lists.
    // The loan histories come with the lending part: the medium's closes the medium list's small commands,
    // and Ctrl+H opens the film's and the medium's from their grids.
    void historyItems() {
        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make()};
        TFdb& w = *wWindow;
        const QList<QAction*> items = w.PMmedium->actions();
        QVERIFY(items.size() >= 3);
        QStringList last;
        for (QAction* a : items.mid(items.size() - 3))
            last << a->objectName();
        QCOMPARE(last, (QStringList{"PMMdekodujckod", "PMprejitnakolekci", "PMMhistorie"}));
        QCOMPARE(items.last()->text(), QStringLiteral("Historie půjčení média"));
        for (auto [grid, item] :
             {std::pair{w.DBGmedium, w.Lending->PMMhistorie}, std::pair{w.DBGfilm, w.Lending->PMFhistorie}}) {
            QVERIFY(grid->actions().contains(item));
            QCOMPARE(item->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
        }
    }

    void overdueWindow_data() { TestEnv::AddProviderRows(); }
    void overdueWindow() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        QTemporaryDir dir;
        o.config.GridsIniFile = dir.filePath(QStringLiteral("grids.ini"));
        o.config.OverdueDays = 7;
        o.Item(3, 1, false, 7);
        o.Item(2, 2, false, 6);
        o.Item(2, 3, true, 30);

        QSignalSpy found(&w, &TFdb::overdueLoansFound);
        w.Lending->ThreadTimerTimer();
        QVERIFY(found.wait(10000));
        w.Lending->TimerVypExe->stop();
        DialogScript script;
        bool listed = false;
        script.ModalOf<TFvypdnu>([&](TFvypdnu& d) {
            [&] {
                QCOMPARE(d.UQppf->RecordCount(), 3); // the films of medium 3
                for (int r = 0; r < 3; ++r)
                    QCOMPARE(d.UQppf->RowValue(r, d.UQppf->FieldIndex("id")).toInt(), 3);
                d.DBGppf->horizontalHeader()->resizeSection(2, 222);
                d.SBvratitvse->click();
                QCOMPARE(d.UQppf->RecordCount(), 0);
                d.SBvratitvse->click(); // an empty list: nothing
                listed = true;
            }();
            w.UQmedium->Close();
            d.SBzpet->click();
            return d.result();
        });
        w.Lending->TimerVypExeTimer();
        QVERIFY(listed);
        QCOMPARE(o.Pieces(3), 2);
        QCOMPARE(o.Pieces(2), 1);
        QCOMPARE(o.Rows("select count(*) from z_historie"), 1);
        QCOMPARE(o.Rows("select count(*) from z_item"), 2);
        QVERIFY(w.UQmedium->IsOpen()); // reopened by "Zpět" after a return
        QFile grids(o.config.GridsIniFile);
        QVERIFY(grids.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(grids.readAll());
        QVERIFY2(text.contains(QStringLiteral("[40_DBGppf_w]")), qPrintable(text));

        // Nothing overdue any more, and the check switched off: no window either way.
        found.clear();
        w.Lending->ThreadTimerTimer();
        QVERIFY(!found.wait(1500));
        o.config.WarnOverdueLoans = false;
        o.Item(3, 2, false, 40);
        w.Lending->ThreadTimerTimer();
        QVERIFY(!found.wait(1500));
    }

    // A window closed while its overdue check waits at the catalogue's gate behind another user's restore
    // (which holds the claim): the check stops at once, its wait ended on the server too, the window closes
    // without waiting for that restore, and nothing is reported.
    void closedWhileItsOverdueCheckWaitsAtTheGate() {
        Window o("MySQL");
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        o.config.OverdueDays = 7;
        o.Item(3, 1, false, 7);
        // Opened before the claim is taken: a connection opened after it would wait at the gate too.
        Connection restore, look;
        QVERIFY(restore.Open(o.db.Connection()));
        QVERIFY(look.Open(o.db.Connection()));
        bool claimed = false;
        QString error;
        QVERIFY2(TablesAside::TakeClaim(restore, 0, &claimed, &error) && claimed, qPrintable(error));
        // The restore ends by itself a while later, so that a close that waits for it comes back (and fails
        // here).
        bool restored = false;
        QTimer restoreEnds;
        restoreEnds.setSingleShot(true);
        QObject::connect(&restoreEnds, &QTimer::timeout, [&] {
            TablesAside::LetClaimGo(restore);
            restored = true;
        });
        restoreEnds.start(90000);
        QSignalSpy found(&w, &TFdb::overdueLoansFound);
        w.Lending->ThreadTimerTimer();
        const QString atTheGate = "select count(*) from information_schema.processlist where info like "
                                  "'select get_lock(%' and id <> connection_id()";
        // On a loaded machine the check's thread may take a while to reach the gate: the waits are for the
        // states, well inside the restore's end.
        QTRY_COMPARE_WITH_TIMEOUT(Count(look, atTheGate), 1, 30000);

        QVERIFY(w.close());
        QVERIFY(!restored);
        QVERIFY(w.Lending->ThreadVyp->AllFinished());
        QTRY_COMPARE_WITH_TIMEOUT(Count(look, atTheGate), 0, 30000);
        restoreEnds.stop();
        TablesAside::LetClaimGo(restore);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(found.count(), 0);
    }

    // A return the database refuses is said in the overdue window, once for "Vrátit vše" too, and the loans
    // stay listed.
    void overdueWindowFailedReturn_data() { TestEnv::AddProviderRows(); }
    void overdueWindowFailedReturn() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        o.config.OverdueDays = 7;
        o.Item(3, 1, false, 7);
        o.Item(2, 2, false, 9);
        TFvypdnu d(&o.w, o.w, &o.config);
        QVERIFY(d.LoadOverdueLoans());
        QCOMPARE(d.UQppf->RecordCount(), 4);
        QVERIFY(o.w.UniDatabase->Exec("alter table z_historie rename to z_historie_off"));
        DialogScript script;
        script.AutoOkMessages();
        d.SBvratitClick();
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(!script.MessageTexts().first().isEmpty());
        d.SBvratitvseClick();
        QCOMPARE(script.MessageTexts().size(), 2);
        QCOMPARE(d.UQppf->RecordCount(), 4);
        QCOMPARE(o.Pieces(3), 1);
        QCOMPARE(script.Unexpected.size(), 0);
        QVERIFY(o.w.UniDatabase->Exec("alter table z_historie_off rename to z_historie"));
    }

    // At its first showing, without saved widths, the overdue window's columns hold their captions and the
    // values of their rows; a width the user left in grids.ini still wins, and a fit is saved by no one.
    void overdueColumnsFit() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        QVERIFY(
            o.w.UniDatabase->Exec(QString::fromUtf8("update film set nazev='Ostře sledované vlaky', "
                                                    "original_nazev='Closely Watched Trains' where id=3")));
        o.Item(3, 1, false, 9);
        QTemporaryDir dir;
        o.config.GridsIniFile = dir.filePath(QStringLiteral("grids.ini"));
        QStringList cut;
        QList<int> widths;
        auto open = [&] {
            DialogScript script;
            script.ModalOf<TFvypdnu>([&](TFvypdnu& d) {
                cut = GridCheck::CutTexts(*d.DBGppf);
                widths.clear();
                for (int c = 0; c < 6; ++c)
                    widths << d.DBGppf->columnWidth(c);
                d.SBzpet->click();
                return d.result();
            });
            TFvypdnu d(&o.w, o.w, &o.config);
            d.Execute();
        };
        open();
        QCOMPARE(cut, QStringList());
        QVERIFY(!QFile::exists(o.config.GridsIniFile));
        const QList<int> fitted = widths;

        QFile grids(o.config.GridsIniFile);
        QVERIFY(grids.open(QIODevice::WriteOnly));
        grids.write("[40_DBGppf_w]\n2=55\n");
        grids.close();
        open();
        QCOMPARE(widths[2], 55);
        QCOMPARE(widths[3], fitted[3]);
    }

    // The medium editor's loan group lends and returns at once; its save moves ks only by the change of the
    // total, so a loan made elsewhere while it was open stays counted.
    void mediumEditorGroup_data() { TestEnv::AddProviderRows(); }
    void mediumEditorGroup() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(3), qPrintable(o.error));
        TFdb& w = o.w;
        QVERIFY(w.UQmedium->Locate(QStringLiteral("id"), 2));
        Connection other;
        QVERIFY(other.Open(o.db.Connection()));
        DialogScript script;
        script.AutoOkMessages();
        bool ran = false;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] {
                // Someone else lends a piece while the editor is open.
                LoanBook book(other);
                QCOMPARE(book.LendMedium("2", "3", 5, [] { return true; }), LoanBook::Lent);
                e.PC->setCurrentWidget(e.TSpujcovna);
                QVERIFY(e.SBpujcit->isEnabled());
                QVERIFY(!e.SBvratit->isEnabled()); // the editor still counts every piece in
                e.DBzakaznik->setCurrentIndex(e.DBzakaznik->findData(1));
                e.SBpujcit->click();
                QCOMPARE(o.Pieces(2), 1);
                QCOMPARE(e.AvailablePieces, 2);
                QVERIFY(e.LoanChanged);
                QCOMPARE(e.UQvypujcky->RecordCount(), 2);
                // Returning the reservation-free row of contact 1 from the list.
                QVERIFY(e.UQvypujcky->Locate(QStringLiteral("zakaznik_id"), 1));
                e.SBvratit->click();
                QCOMPARE(o.Pieces(2), 2);
                QCOMPARE(e.AvailablePieces, 3);
                e.SBpujcit->click();
                // One piece more for lending, then saved.
                e.SEdks->setValue(4);
                ran = true;
            }();
            e.SBsave->click();
            return e.result();
        });
        w.Media->AeditmediumExecute(w.Media->Aeditmedium);
        QVERIFY(ran);
        // 3 pieces, one lent elsewhere, one by the editor, one more in all: 2 available of 4.
        QCOMPARE(o.Rows("select count(*) from medium where id=2 and ks=2"), 1); // a number, not a text
        QCOMPARE(o.Rows("select dks from medium where id=2"), 4);
        QCOMPARE(o.Rows("select count(*) from z_historie"), 1);

        // A reservation chosen in the list is not returned; a new medium lends nothing before its save.
        // The fixture's code lists give the editor nothing to choose: the saved medium names none, which
        // the medium list's joins do not show. Put its codes back for the next round.
        QVERIFY(w.UniDatabase->Exec(
            "update medium set typ_id=1,menu_id=1,lokace_id=1,stav_id=1,medium_id=1 where id=2"));
        QVERIFY(w.OpenMediumQuery());
        o.Item(2, 2, true);
        QVERIFY(w.UQmedium->Locate(QStringLiteral("id"), 2));
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] {
                e.PC->setCurrentWidget(e.TSpujcovna);
                QVERIFY(e.UQvypujcky->Locate(QStringLiteral("reserve"), 1));
                e.SBvratit->click();
                QCOMPARE(o.Rows("select count(*) from z_item where reserve=1"), 1);
                QCOMPARE(o.Pieces(2), 2);
            }();
            return int(QDialog::Rejected);
        });
        w.Media->AeditmediumExecute(w.Media->Aeditmedium);
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            e.PC->setCurrentWidget(e.TSpujcovna);
            [&] { QVERIFY(!e.SBpujcit->isEnabled()); }();
            return int(QDialog::Rejected);
        });
        w.Media->AaddmediumExecute(w.Media->Aaddmedium);
    }

    // The film editor's group works on the film's medium alike.
    void filmEditorGroup_data() { TestEnv::AddProviderRows(); }
    void filmEditorGroup() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        QVERIFY(w.UQfilm->Locate(QStringLiteral("id"), 2)); // on medium 3
        Connection other;
        QVERIFY(other.Open(o.db.Connection()));
        DialogScript script;
        script.AutoOkMessages();
        bool ran = false;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& e) {
            e.show();
            [&] {
                LoanBook book(other);
                QCOMPARE(book.LendMedium("3", "3", 5, [] { return true; }), LoanBook::Lent);
                e.PCmain->setCurrentWidget(e.TSmedium);
                QVERIFY(e.SBpujcit->isEnabled());
                e.DBzakaznik->setCurrentIndex(e.DBzakaznik->findData(2));
                e.SBpujcit->click();
                QCOMPARE(o.Pieces(3), 0);
                QCOMPARE(e.MediumPiecesIn, 1);
                QVERIFY(e.SBvratit->isEnabled());
                QCOMPARE(e.UQvypujcky->RecordCount(), 2);
                ran = true;
            }();
            e.SBuloz->click();
            return e.result();
        });
        w.Film->SBpridatfilmClick(QStringLiteral("SBeditujfilm"));
        QVERIFY(ran);
        QCOMPARE(o.Pieces(3), 0);
        QCOMPARE(o.Rows("select count(*) from medium where id=3 and ks=0"), 1); // a number, not a text
        QCOMPARE(o.Rows("select count(*) from z_item where medium_id=3"), 2);
    }

    // After the lend dialog the contact's loans are read again; the dialog comes back where it was left,
    // with its tool bars as they were arranged.
    void lendDialogKeepsItsPlace() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        QTemporaryDir dir;
        o.config.DockIniFile = dir.filePath(QStringLiteral("dock.ini"));
        TAppIniStorage places;
        places.SetFileName(dir.filePath(QStringLiteral("size.ini")));
        w.Placements = &places;
        o.ShowContactLoans(1);
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 0);
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            d.show();
            d.resize(777, 555);
            w.UQmedium->Locate(QStringLiteral("id"), 3);
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(w.Lending->UQzakpujc->RecordCount(), 3); // the three films of the lent medium
        QVERIFY(places.HasPlacement(QStringLiteral("Fpujcit\\")));
        QFile dock(o.config.DockIniFile);
        QVERIFY(dock.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(dock.readAll());
        QVERIFY2(text.contains(QStringLiteral("[pujcitmedium]")) &&
                     text.contains(QStringLiteral("[pujcitfilm]")),
                 qPrintable(text));

        int width = 0;
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            width = d.width();
            return int(QDialog::Rejected);
        });
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(width, 777);
    }
};

TAVRINO_TEST(LoanOverviewsTest)
#include "LoanOverviewsTest.moc"
