#include "LendingFixture.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "lending/LendingPart.h"
#include "lending/Pujcit.h"
#include "lending/Rychle.h"
#include "lending/Vratit.h"
#include "lending/Vyberzak.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using TestDb::Count;
using TestDb::Value;

namespace {
const QDate kToday(2026, 12, 13);

// The lending fixture: media 1 (no film), 2 (film 1 "Pelíšky"), 3 (films 2-4), numbered as their ids;
// contacts 1 Novák (reliable), 2 Dvořák (unreliable), 3 Svoboda.
struct Window : LendingFixture::Window {
    TMyAppConfig config;
    using LendingFixture::Window::Window;
    bool Open(int pieces) {
        if (!Make(pieces)) return false;
        w.Config = &config;
        return Reopen();
    }
    bool Reopen() {
        if (!OpenLists()) return false;
        SortById({w.UQzakaznik, w.UQmedium, w.UQfilm});
        return true;
    }
    bool Exec(const QString& sql) { return w.UniDatabase->Exec(sql); }
    int Pieces(int medium) {
        return Count(*w.UniDatabase, QStringLiteral("select ks from medium where id=%1").arg(medium));
    }
    int Rows(const QString& sql) { return TestDb::Count(*w.UniDatabase, sql); }
    void Contact(int id) { QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), id)); }
};

// Selects the rows of a grid whose field holds one of the values.
// The captions of the grid's shown columns that are narrower than the caption in the header's font.
QStringList NarrowColumns(const QTableView* grid) {
    QStringList narrow;
    const QFontMetrics fm(grid->horizontalHeader()->font());
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c)) continue;
        const QString caption = grid->model()->headerData(c, Qt::Horizontal).toString();
        if (grid->columnWidth(c) < fm.horizontalAdvance(caption) + 8)
            narrow << grid->objectName() + ": " + caption;
    }
    return narrow;
}

void SelectWhere(QTableView* grid, DataSet* list, const QString& field, QList<int> values) {
    grid->clearSelection();
    const int f = list->FieldIndex(field);
    for (int r = 0; r < list->RecordCount(); ++r)
        if (values.contains(list->RowValue(r, f).toInt()))
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}
} // namespace

class LendingDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(9, 5, 7))); }
    void cleanup() { Clock::Reset(); }

    // Several media and several films lent to a contact, then returned by film and by medium: each loan is
    // returned once whatever the number of its rows, the counts are of what succeeded, the lists end
    // unfiltered.
    void lendAndReturnSeveral_data() { TestEnv::AddProviderRows(); }
    void lendAndReturnSeveral() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(2), qPrintable(o.error));
        TFdb& w = o.w;
        o.Contact(1);
        DialogScript script;
        script.AutoOkMessages();
        // Every column of the dialogs' grids is wide enough for its caption.
        QStringList narrow;
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            narrow << NarrowColumns(d.DBGmedium) << NarrowColumns(d.DBGfilm);
            SelectWhere(d.DBGmedium, w.UQmedium, QStringLiteral("id"), {1, 2, 3});
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Média úspěšně zapůjčena (celkem:3)"));
        QCOMPARE(o.Pieces(1), 1);
        QCOMPARE(o.Pieces(2), 1);
        QCOMPARE(o.Pieces(3), 1);

        // Films 2 and 3 are on one medium: it is lent once. The dialog's filter does not outlive it.
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            d.PC->setCurrentWidget(d.TSfilm);
            d.EFFnazev->setText(QStringLiteral("e"));
            SelectWhere(d.DBGfilm, w.UQfilm, QStringLiteral("id"), {1, 2, 3});
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Filmy úspěšně zapůjčeny (celkem:2)"));
        QCOMPARE(o.Pieces(2), 0);
        QCOMPARE(o.Pieces(3), 0);
        QVERIFY(!w.UQfilm->Filtered() && !w.UQmedium->Filtered());
        QCOMPARE(w.UQzakaznik->Int(QStringLiteral("aktpujc")), 5);

        // By film: medium 3's two loans give six rows, medium 2's two loans two rows; four loans come back.
        script.ModalOf<TFvratit>([&](TFvratit& d) {
            narrow << NarrowColumns(d.DBGM) << NarrowColumns(d.DBGF);
            d.PC->setCurrentWidget(d.TSfilm);
            if (d.UQpujcene->RecordCount() != 8) return int(QDialog::Rejected);
            d.DBGF->selectAll();
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZvratit->trigger();
        QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Filmy úspěšně vráceny (celkem:4)"));
        QCOMPARE(o.Pieces(2), 2);
        QCOMPARE(o.Pieces(3), 2);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_historie")), 4);
        QCOMPARE(narrow.join(" | "), QString());

        // By medium: the one loan left, the current row.
        script.ModalOf<TFvratit>([&](TFvratit& d) {
            if (d.UQpujceneM->RecordCount() != 1 || !d.SBsave->isEnabled()) return int(QDialog::Rejected);
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZvratit->trigger();
        QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Médium úspěšně vráceno"));
        QCOMPARE(o.Pieces(1), 2);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_item")), 0);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_historie")), 5);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // An unreliable contact is asked once per medium; the count tells the loans made and names the others.
    // A single medium without a piece is refused with message 107. A reservation chosen for return stays.
    void refusalsAndReservations_data() { TestEnv::AddProviderRows(); }
    void refusalsAndReservations() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        o.Contact(2);
        DialogScript script;
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            SelectWhere(d.DBGmedium, w.UQmedium, QStringLiteral("id"), {1, 2, 3});
            d.SBsave->click();
            return d.result();
        });
        script.Button(QMessageBox::Yes).Button(QMessageBox::No).Button(QMessageBox::Yes).AutoOkMessages();
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(script.MessageTexts(), QStringList()
                                            << MessageText(112) << MessageText(112) << MessageText(112)
                                            << QString::fromUtf8("Média úspěšně zapůjčena (celkem:2)\n"
                                                                 "Nezapůjčeno: 2"));
        QCOMPARE(o.Pieces(2), 1);

        // Medium 1 has no piece left: message 107, nothing asked.
        script.Asked.clear();
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            d.Ehledejmedium->setText(QString::fromUtf8("Prázd"));
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZpujcit->trigger();
        QCOMPARE(script.MessageTexts(), QStringList() << MessageText(107));
        QVERIFY(!w.UQmedium->Filtered());

        // Reserving needs no piece; the reservation is not returned through the return dialog.
        script.Asked.clear();
        script.ModalOf<TFpujcit>([&](TFpujcit& d) {
            if (d.SBsave->text() != QStringLiteral("Rezervovat")) return int(QDialog::Rejected);
            w.UQmedium->Locate(QStringLiteral("id"), 1);
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZreserve->trigger();
        QCOMPARE(script.MessageTexts(), QStringList() << QString::fromUtf8("Médium úspěšně rezervováno"));
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_item where reserve=1 and medium_id=1")), 1);
        script.Asked.clear();
        script.ModalOf<TFvratit>([&](TFvratit& d) {
            d.UQpujceneM->Locate(QStringLiteral("reserve"), 1);
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBZvratit->trigger();
        QVERIFY(script.MessageTexts().isEmpty());
        QCOMPARE(o.Pieces(1), 0);
        const QString zid = Value(*w.UniDatabase, QStringLiteral("select id from z_item where reserve=1"));
        QCOMPARE(w.Lending->CancelReservation(zid, QStringLiteral("1"), QStringLiteral("2"), kToday,
                                              QTime(10, 0), 0),
                 0);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_item where reserve=1")), 0);
    }

    // A film name is shown in the quick dialogs' status line as written, not read as markup.
    void quickDialogStatusIsText_data() { TestEnv::AddProviderRows(); }
    void quickDialogStatusIsText() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        QVERIFY(o.Exec(QStringLiteral("update film set nazev='<i>Alien</i> & <img src=x>' where cislo=2")));
        QVERIFY(o.Reopen());
        o.Contact(1);
        TFrychle d(nullptr, o.w);
        d.ContactId = QStringLiteral("1");
        d.FormShow();
        d.Ecislo->setText(QStringLiteral("2"));
        emit d.Ecislo->returnPressed();
        QVERIFY(d.StatusSuccess());
        QVERIFY2(d.Pstatus->text().contains("&lt;i&gt;Alien&lt;/i&gt; &amp; &lt;img src=x&gt;"),
                 qPrintable(d.Pstatus->text()));
        QVERIFY(!d.Pstatus->text().contains("<i>"));
    }

    // The quick dialogs: a barcode in other letter case, a film number exact (leading zeros are another
    // number), no piece, an unreliable contact, returns by barcode and number, a reservation refused.
    void quickDialogs_data() { TestEnv::AddProviderRows(); }
    void quickDialogs() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        QVERIFY(o.Exec(QStringLiteral("update medium set carovy_kod='AbC-2' where id=2")));
        QVERIFY(o.Exec(QStringLiteral("update medium set carovy_kod='x-3' where id=3")));
        QVERIFY(o.Reopen());
        o.Contact(1);
        DialogScript script;
        auto status = [](TFrychleBase& d) { return std::make_pair(d.StatusText(), d.StatusSuccess()); };
        auto enter = [](QLineEdit* e, const QString& text) {
            e->setText(text);
            emit e->returnPressed();
        };
        {
            TFrychle d(nullptr, w);
            d.ContactId = QStringLiteral("1");
            d.FormShow();
            w.UQmedium->First();
            enter(d.Ecarkod, QStringLiteral("abc-2"));
            QCOMPARE(status(d), std::make_pair(MessageText(65) + " 2 " + MessageText(66), true));
            QVERIFY(d.Changed && d.Ecarkod->text().isEmpty() && d.Timer1->isActive());
            enter(d.Ecarkod, QStringLiteral("ABC-2"));
            QCOMPARE(status(d), std::make_pair(MessageText(107), false));
            enter(d.Ecarkod, QStringLiteral("abc"));
            QCOMPARE(status(d), std::make_pair(MessageText(106), false));
            enter(d.Ecislo, QStringLiteral("02"));
            QCOMPARE(status(d), std::make_pair(MessageText(108), false));
            enter(d.Ecislo, QStringLiteral("2"));
            QCOMPARE(status(d), std::make_pair(MessageText(28) + " Alien " + MessageText(66), true));
            d.Timer1Timer();
            QCOMPARE(d.StatusText(), QString());
            // An empty close field does nothing; a refusal in it closes the dialog.
            d.Ecislo1->clear();
            emit d.Ecislo1->returnPressed();
            QCOMPARE(d.result(), 0);
        }
        QCOMPARE(o.Pieces(2), 0);
        QCOMPARE(o.Pieces(3), 0);
        QVERIFY(script.Asked.isEmpty());
        {
            // Dvořák: reserving by film number asks; "No" writes nothing and shows nothing. By barcode it
            // does not ask, and a medium without a piece is refused.
            TFrychlereserve d(nullptr, w);
            d.ContactId = QStringLiteral("2");
            d.FormShow();
            QVERIFY(o.Exec(QStringLiteral("update medium set ks=1 where id=2")));
            w.UQmedium->Refresh();
            script.Button(QMessageBox::No);
            enter(d.Ecislo, QStringLiteral("1"));
            QCOMPARE(script.MessageTexts(), QStringList() << MessageText(112));
            QCOMPARE(status(d), std::make_pair(QString(), false));
            QVERIFY(!d.Changed);
            enter(d.Ecarkod, QStringLiteral("X-3"));
            QCOMPARE(status(d), std::make_pair(MessageText(107), false));
            enter(d.Ecarkod, QStringLiteral("abc-2"));
            QCOMPARE(status(d), std::make_pair(MessageText(65) + " 2 " + MessageText(67), true));
            QCOMPARE(script.MessageTexts().size(), 1);
        }
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_item where zakaznik_id=2 and reserve=1")), 1);
        {
            // Returns for Novák: medium 2 by barcode in capitals, medium 3 by film number; a second try
            // finds nothing; a reservation is refused.
            QVERIFY(o.Exec(
                QStringLiteral("insert into z_item (zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,"
                               "datum_konce,cas_konce,pujcovne) values "
                               "('1','1','2026-12-01','9:00:00','1','2026-12-01','9:00:00','0')")));
            QVERIFY(
                o.Exec(QStringLiteral("insert into film (medium_id,cislo,nazev,stat,cstat,edice_id,norma_id,"
                                      "format_id,typ_id,status_id) values (1,9,'Devět',0,0,1,1,1,1,1)")));
            TFrychlevrat d(nullptr, w);
            d.ContactId = QStringLiteral("1");
            d.FormShow();
            enter(d.Ecarkod, QStringLiteral("ABC-2"));
            QCOMPARE(status(d), std::make_pair(MessageText(109), true));
            enter(d.Ecarkod, QStringLiteral("ABC-2"));
            QCOMPARE(status(d), std::make_pair(MessageText(106), false));
            enter(d.Ecislo, QStringLiteral("9"));
            QCOMPARE(status(d), std::make_pair(MessageText(52), false));
            enter(d.Ecislo1, QStringLiteral("3"));
            QCOMPARE(status(d), std::make_pair(MessageText(109), true));
            QCOMPARE(d.result(), int(QDialog::Rejected));
            QVERIFY(d.Changed);
        }
        QCOMPARE(o.Pieces(2), 2);
        QCOMPARE(o.Pieces(3), 1);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_historie")), 2);
        QCOMPARE(o.Rows(QStringLiteral("select count(*) from z_item where reserve=1")), 2);
    }

    // "Novinky" with novinky 10 shows the media entered after the day ten days before today; the filter
    // group joins its conditions, and an apostrophe in the quick search finds instead of breaking it.
    void lendDialogFilters_data() { TestEnv::AddProviderRows(); }
    void lendDialogFilters() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        o.config.NewDays = 10;
        const int ages[] = {9, 10, 11};
        for (int m = 1; m <= 3; ++m)
            QVERIFY(o.Exec(QStringLiteral("update medium set datum='%1' where id=%2")
                               .arg(TFdb::DateToSql(kToday.addDays(-ages[m - 1])))
                               .arg(m)));
        QVERIFY(o.Exec(
            QString::fromUtf8("update medium set nazev='Rock''n''roll', pujceno=1, reserve=1 where id=2")));
        QVERIFY(o.Exec(QString::fromUtf8("update film set nazev='Pelíšky', d_nazev='pelisky' where id=1")));
        QVERIFY(o.Reopen());
        TFpujcit d(nullptr, w, o.config);
        d.FormShow();
        auto shown = [&] {
            QList<int> ids;
            for (int r = 0; r < w.UQmedium->RecordCount(); ++r)
                ids << w.UQmedium->RowValue(r, w.UQmedium->FieldIndex(QStringLiteral("id"))).toInt();
            return ids;
        };
        d.CheckFMnovinky->click();
        QCOMPARE(shown(), QList<int>{1});
        QVERIFY(d.SBMdefiltr->isEnabled());
        d.CheckFMnovinky->click();
        d.CheckFMpujceno->click();
        d.CheckFMreserve->click();
        QCOMPARE(shown(), QList<int>{2});
        d.EFMnazev->setText(QStringLiteral("k'n"));
        QVERIFY(d.CheckFMnazev->isChecked());
        QCOMPARE(shown(), QList<int>{2});
        d.SBMdefiltr->trigger();
        QCOMPARE(shown().size(), 3);
        QVERIFY(d.CheckFMpujceno->isChecked() && !d.CheckFMnazev->isChecked());
        d.Ehledejmedium->setText(QStringLiteral("'N'"));
        QCOMPARE(shown(), QList<int>{2});
        d.Ehledejmedium->setText(QStringLiteral("3"));
        QCOMPARE(shown(), QList<int>{3});
        d.PC->setCurrentWidget(d.TSfilm);
        d.Ehledejfilm->setText(QStringLiteral("pelisky"));
        QCOMPARE(w.UQfilm->RecordCount(), 1);
        d.Ehledejfilm->setText(QStringLiteral("zzz"));
        QVERIFY(!d.SBsave->isEnabled());
        d.SBsave->click();
        QVERIFY(!d.Accepted);
    }

    // The film list's "Půjčit film" lends the film's medium through the picker; without contacts it says so.
    void lendFilmThroughPicker_data() { TestEnv::AddProviderRows(); }
    void lendFilmThroughPicker() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        QVERIFY(w.UQfilm->Locate(QStringLiteral("id"), 3));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFvyberzak>([&](TFvyberzak& p) {
            if (p.MediumId != QStringLiteral("3") || qAbs(p.Price - 12.5f) > 0.001f)
                return int(QDialog::Rejected);
            w.UQzakaznik->Locate(QStringLiteral("id"), 1);
            p.SBsave->click();
            return p.result();
        });
        w.Lending->Pjitfilm1->trigger();
        QCOMPARE(script.MessageTexts(), QStringList() << MessageText(65) + " 3 " + MessageText(66));
        QCOMPARE(o.Pieces(3), 0);
        QCOMPARE(w.UQfilm->Int(QStringLiteral("id")), 3);
        QCOMPARE(w.UQmedium->Int(QStringLiteral("ks")), 0);
        // Nothing left to lend: 107 before any picker.
        script.Asked.clear();
        w.Lending->Pjitfilm1->trigger();
        QCOMPARE(script.MessageTexts(), QStringList() << MessageText(107));
        QVERIFY(o.Exec(QStringLiteral("delete from zakaznik")));
        QVERIFY(w.OpenContactQuery());
        script.Asked.clear();
        w.Lending->Pjitfilm1->trigger();
        QCOMPARE(script.MessageTexts(), QStringList() << MessageText(146));
        QVERIFY(!w.Lending->SBZpujcit->isEnabled() && !w.Lending->SBZvrychle->isEnabled());
    }

    // The saved filters of the lend dialog: a medium filter narrows the medium page and names itself on its
    // button until "F9 Deaktivuj filtr"; the window remembers it; a film filter the list cannot evaluate
    // leaves the films whole with no name.
    void savedFilters_data() { TestEnv::AddProviderRows(); }
    void savedFilters() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        w.DbConfig = std::make_unique<TDbConfig>();
        QTemporaryDir folders;
        o.config.FilterMediumFolder = folders.filePath(QStringLiteral("medium"));
        o.config.FilterFilmFolder = folders.filePath(QStringLiteral("film"));
        auto save = [](const QString& file, const QString& condition) {
            SavedFilters::File f;
            f.condition = condition;
            f.rows.push_back({});
            return SavedFilters::Save(file, f);
        };
        QVERIFY(save(o.config.FilterMediumFolder + QStringLiteral("/velka cisla.fini"),
                     QStringLiteral(" ( ( cislo > 2))")));
        QVERIFY(save(o.config.FilterFilmFolder + QStringLiteral("/vadny.fini"),
                     QStringLiteral(" ( ( rok like %1%))")));
        TFpujcit d(nullptr, w, o.config);
        d.FormShow();
        DialogScript script;
        auto apply = [](TFvyberfiltr& p) -> int {
            p.SBaplikujClick();
            return p.result();
        };
        script.ModalOf<TFvyberfiltr>(apply);
        d.SBFMvlastni->trigger();
        QCOMPARE(w.UQmedium->RecordCount(), 1);
        QCOMPARE(w.UQmedium->Int(QStringLiteral("id")), qint64(3));
        QCOMPARE(d.SBFMvlastni->toolTip(), QStringLiteral("velka cisla"));
        QVERIFY(d.SBMdefiltr->isEnabled());
        QCOMPARE(w.DbConfig->LastFilterName[1], QStringLiteral("velka cisla"));
        d.SBMdefiltr->trigger();
        QCOMPARE(w.UQmedium->RecordCount(), 3);
        QVERIFY(d.SBFMvlastni->toolTip() !=
                QStringLiteral("velka cisla")); // an action's empty hint shows its text

        script.ModalOf<TFvyberfiltr>(apply);
        d.SBFFvlastni->trigger();
        QVERIFY(!w.UQfilm->Filtered());
        QCOMPARE(w.UQfilm->RecordCount(), 4);
        QVERIFY(d.SBFFvlastni->toolTip() != QStringLiteral("vadny"));
        QVERIFY(d.SBFdefiltr->isEnabled());
        QVERIFY(script.Unexpected.isEmpty());
    }
};

TAVRINO_TEST(LendingDialogsTest)
#include "LendingDialogsTest.moc"
