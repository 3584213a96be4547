#include "LendingFixture.h"
#include "db/Dbhlavni.h"
#include "lending/Addzakaznik.h"
#include "lending/LendingPart.h"
#include "lending/Vyberzak.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using TestDb::Count;
using TestDb::Value;

namespace {
// The lending fixture (1 Novák, 2 Dvořák unreliable, 3 Svoboda) and three more contacts: 4 Čapek under "C"
// without e-mail, 5 Chalupa under "CH", 6 O'Brien with an apostrophe in his name and barcode. Novák has
// medium 2 lent, Dvořák has medium 3 reserved.
struct Window : LendingFixture::Window {
    using LendingFixture::Window::Window;
    bool Open(int pieces = 2) {
        if (!Make(pieces)) return false;
        const QStringList sql = {
            QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok,obec,carovy_kod) values "
                              "('Karel','Čapek','C',0,0,1,'Malé Svatoňovice','K-100')"),
            QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok,obec,carovy_kod,email) "
                              "values ('Josef','Chalupa','CH',0,0,1,'Praha','") +
                w.EscapeSqlText(QStringLiteral("ab\\12")) + QStringLiteral("','j@example.org')"),
            QString::fromUtf8("insert into zakaznik (jmeno,prijmeni,n,stat,cstat,ok,obec,carovy_kod,email) "
                              "values ('Sean','O''Brien','O',0,0,1,'Dublin','Z''1','sean@example.org')"),
            QStringLiteral("insert into z_item (zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,"
                           "datum_konce,cas_konce,pujcovne) values "
                           "('1','2','2026-12-01','10:00:00','0','2026-12-01','10:00:00','0')"),
            QStringLiteral("insert into z_item (zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,"
                           "datum_konce,cas_konce,pujcovne) values "
                           "('2','3','2026-12-01','10:00:00','1','2026-12-01','10:00:00','0')")};
        if (!TestDb::Exec(*w.UniDatabase, sql, &error) || !OpenLists()) return false;
        SortById({w.UQzakaznik});
        return true;
    }
    // The surnames the contact list shows now, in its order.
    QStringList Shown() const {
        QStringList names;
        const int f = w.UQzakaznik->FieldIndex(QStringLiteral("prijmeni"));
        for (int r = 0; r < w.UQzakaznik->RecordCount(); ++r)
            names << w.UQzakaznik->RowText(r, f);
        return names;
    }
    // The surnames of contacts 1 to 6 in the database, "" for one that is gone.
    QStringList Stored() {
        QStringList names;
        for (int id = 1; id <= 6; ++id) {
            const QString name =
                Value(*w.UniDatabase, QStringLiteral("select prijmeni from zakaznik where id=%1").arg(id));
            names << (name == QLatin1String("<none>") ? QString() : name);
        }
        return names;
    }
    void Select(QTableView* grid, std::initializer_list<int> rows) {
        grid->clearSelection();
        for (int r : rows)
            grid->selectionModel()->select(grid->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

QStringList Names(const char* list) {
    if (!*list) return {};
    return QString::fromUtf8(list).split(QLatin1Char(','));
}
} // namespace

class ContactPageTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(QDate(2026, 12, 13), QTime(9, 5, 7))); }
    void cleanup() { Clock::Reset(); }

    // The letter bar, the column filters and the search of the picker all act on the window's contact list,
    // compare without regard to letter case and take typed apostrophes and backslashes literally.
    void pickerFilters_data() { TestEnv::AddProviderRows(); }
    void pickerFilters() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TMyAppConfig config;
        TFvyberzak p(nullptr, o.w, config);
        DialogScript script;
        auto letter = [&](const char* caption) {
            for (QAction* a : p.LetterButtons)
                if (a->text() == QLatin1String(caption)) return a;
            return static_cast<QAction*>(nullptr);
        };
        QCOMPARE(p.LetterButtons.size(), 38);
        QVERIFY(p.TBPismenaZVse->isChecked());

        // "C" lists Čapek but not Chalupa under "CH"; "ch" stored in capitals is found by "CH".
        letter("C")->trigger();
        QCOMPARE(o.Shown(), Names("Čapek"));
        letter("CH")->trigger();
        QCOMPARE(o.Shown(), Names("Chalupa"));
        QVERIFY(letter("CH")->isChecked());
        // "C" still counts as pressed: clicking it again switches the filter off and puts "Vše" down.
        letter("C")->trigger();
        QCOMPARE(o.Shown().size(), 6);
        QVERIFY(p.TBPismenaZVse->isChecked());
        letter("CH")->trigger();
        QCOMPARE(o.Shown().size(), 6);

        // Surname filter: typing ticks the box, an apostrophe finds instead of breaking the filter.
        p.EFZprijmeni->setText(QStringLiteral("o'b"));
        QVERIFY(p.CheckFZprijmeni->isChecked());
        QVERIFY(p.SBZdefiltr->isEnabled());
        QCOMPARE(o.Shown(), Names("O'Brien"));
        p.EFZckod->setText(QStringLiteral("z'"));
        QVERIFY(p.CheckFZckod->isChecked());
        QCOMPARE(o.Shown(), Names("O'Brien"));
        p.EFZprijmeni->setText(QString());
        QVERIFY(!p.CheckFZprijmeni->isChecked());
        QCOMPARE(o.Shown(), Names("O'Brien"));
        // A backslash is an ordinary character of the barcode.
        p.EFZckod->setText(QStringLiteral("B\\1"));
        QCOMPARE(o.Shown(), Names("Chalupa"));
        // F9 clears the surname filter and the filter, leaves the barcode filter ticked with its text; the
        // next surname change applies it again.
        p.EFZprijmeni->setText(QString::fromUtf8("ch"));
        p.SBZdefiltr->trigger();
        QCOMPARE(o.Shown().size(), 6);
        QVERIFY(p.EFZprijmeni->text().isEmpty() && !p.CheckFZprijmeni->isChecked());
        QVERIFY(p.CheckFZckod->isChecked() && !p.SBZdefiltr->isEnabled());
        QCOMPARE(p.EFZckod->text(), QStringLiteral("B\\1"));
        p.EFZprijmeni->setText(QStringLiteral("x"));
        p.EFZprijmeni->setText(QString());
        QCOMPARE(o.Shown(), Names("Chalupa"));
        p.EFZckod->setText(QString());
        QCOMPARE(o.Shown().size(), 6);
        QVERIFY(!p.SBZdefiltr->isEnabled());

        // Search over nine columns: a town, a surname with Czech letters in another case, an apostrophe.
        p.Ehledejzakaznik->setText(QStringLiteral("PRAHA"));
        QCOMPARE(o.Shown(), Names("Chalupa"));
        QVERIFY(p.SBhledejzakaznik->isEnabled());
        p.Ehledejzakaznik->setText(QString::fromUtf8("ČAP"));
        QCOMPARE(o.Shown(), Names("Čapek"));
        p.Ehledejzakaznik->setText(QStringLiteral("n'"));
        QCOMPARE(o.Shown(), QStringList());
        p.Ehledejzakaznik->setText(QStringLiteral("o'"));
        QCOMPARE(o.Shown(), Names("O'Brien"));
        p.Ehledejzakaznik->setText(QStringLiteral("example"));
        QCOMPARE(o.Shown(), Names("Chalupa,O'Brien"));
        // The list keeps the search after the picker is gone; F10 resets it.
        p.SBhledejzakaznik->trigger();
        QCOMPARE(o.Shown().size(), 6);
        QVERIFY(p.Ehledejzakaznik->text().isEmpty() && !p.SBhledejzakaznik->isEnabled());

        // A descending sort by surname stays under a filter.
        p.DBGvzakSortColumn(6);
        p.DBGvzakSortColumn(6);
        QCOMPARE(o.w.UQzakaznik->IndexFieldNames(), QStringLiteral("prijmeni DESC;"));
        p.EFZprijmeni->setText(QStringLiteral("o"));
        QCOMPARE(o.Shown().join(","), QString::fromUtf8("Svoboda,O'Brien,Novák,Dvořák"));
        QVERIFY(script.Asked.isEmpty());
    }

    // Deleting: a contact with a loan or a reservation stays, and so does one whose loans cannot be counted;
    // among several selected contacts those are skipped and the others deleted. "No" changes nothing.
    void deleteContacts_data() { TestEnv::AddProviderRows(); }
    void deleteContacts() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TFdb& w = o.w;
        const QString refused = QString::fromUtf8("Kontakt nelze smazat, má vypůjčeno.");
        {
            // Novák (row 0) has a loan.
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(script.MessageTexts(),
                     QStringList() << MessageText(127) + QString::fromUtf8(" Jan Novák?") << refused);
            QCOMPARE(script.Asked.last().caption, QStringLiteral("Informace"));
            // The refusal stays above every window; the question does not need to.
            QVERIFY(script.Asked.last().onTop);
            QVERIFY(!script.Asked.first().onTop);
        }
        {
            // "No" to the question about Svoboda.
            DialogScript script;
            script.Button(QMessageBox::No);
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 3));
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(script.Asked.size(), 1);
        }
        QCOMPARE(o.Stored(), Names("Novák,Dvořák,Svoboda,Čapek,Chalupa,O'Brien"));
        {
            // Svoboda goes; the list stands on the next contact, Čapek.
            DialogScript script;
            script.Button(QMessageBox::Yes);
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 3));
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(w.UQzakaznik->Text(QStringLiteral("prijmeni")), QString::fromUtf8("Čapek"));
        }
        {
            // Rows 0 (Novák, a loan), 1 (Dvořák, a reservation) and 3 (Chalupa) of the picker: only
            // Chalupa goes, with nothing said about the other two.
            TMyAppConfig config;
            TFvyberzak p(nullptr, w, config);
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w.UQzakaznik->SetIndexFieldNames(QStringLiteral("id asc;"));
            o.Select(p.DBGvzak, {0, 1, 3});
            p.SBsmazzakaznik->trigger();
            QCOMPARE(script.MessageTexts(),
                     QStringList() << MessageText(127) +
                                          QString::fromUtf8(" více kontaktů zaráz? (3 zákazníků)"));
        }
        QCOMPARE(o.Stored(), Names("Novák,Dvořák,,Čapek,,O'Brien"));
        // The last row: deleted, and the list is back on its first row.
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 6));
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(w.UQzakaznik->RecNo(), 0);
        }
        QCOMPARE(o.Stored(), Names("Novák,Dvořák,,Čapek,,"));

        // Loans that cannot be counted refuse the delete, alone and among several (then said in a summary).
        QVERIFY(w.UniDatabase->Exec(QStringLiteral("alter table z_item rename to z_item_x")));
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 4));
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(script.MessageTexts().size(), 2);
            QCOMPARE(script.MessageTexts().last(), refused);
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            o.Select(w.DBGzakaznik, {0, 1});
            w.Lending->SBsmazzakaznikClick();
            QCOMPARE(script.MessageTexts().size(), 2);
            QVERIFY2(script.MessageTexts().last().contains(QStringLiteral("(celkem: 2)")),
                     qPrintable(script.MessageTexts().last()));
        }
        QCOMPARE(o.Stored(), Names("Novák,Dvořák,,Čapek,,"));
    }

    // Adding from the contact page starts from the settings' defaults and reopens the list; editing keeps
    // the list's current row. Commands that need a contact are off while the list is empty.
    void addAndEdit_data() { TestEnv::AddProviderRows(); }
    void addAndEdit() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TFdb& w = o.w;
        TMyAppConfig config;
        config.NewContactReliable = false;
        config.NewContactDiscount = 7;
        w.Config = &config;
        DialogScript script;
        bool startedRight = false;
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            startedRight = !d.EditMode && !d.CheckSpol->isChecked() && d.SEsleva->value() == 7 &&
                           !d.Lpe->isVisibleTo(&d);
            d.Ejmeno->setText(QStringLiteral("Ida"));
            d.Eprijmeni->setText(QString::fromUtf8("Chmelová"));
            d.SBsave->click();
            return d.result();
        });
        w.Lending->SBaddzakaznik->trigger();
        QVERIFY(startedRight);
        QCOMPARE(w.UQzakaznik->RecordCount(), 7);
        // The new contact is the current row of the list.
        QCOMPARE(w.UQzakaznik->Text(QStringLiteral("prijmeni")), QString::fromUtf8("Chmelová"));
        QCOMPARE(Value(*w.UniDatabase, QString::fromUtf8("select ok from zakaznik where prijmeni='Chmelová'"))
                     .toInt(),
                 0);

        QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 5));
        const int row = w.UQzakaznik->RecNo();
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            startedRight = d.EditMode && d.Eprijmeni->text() == QStringLiteral("Chalupa");
            d.Eobec->setText(QStringLiteral("Brno"));
            d.SBsave->click();
            return d.result();
        });
        w.Lending->PMZeditzakaznik->trigger();
        QVERIFY(startedRight);
        QCOMPARE(w.UQzakaznik->RecNo(), row);
        QCOMPARE(w.UQzakaznik->Text(QStringLiteral("obec")), QStringLiteral("Brno"));
        QVERIFY(script.Unexpected.isEmpty());

        QVERIFY(w.Lending->SBeditujzakaznik->isEnabled() && w.Lending->SBsmazzakaznik->isEnabled());
        w.UQzakaznik->SetFilter(QStringLiteral("prijmeni = 'nikdo'"));
        w.UQzakaznik->SetFiltered(true);
        QVERIFY(!w.Lending->SBeditujzakaznik->isEnabled() && !w.Lending->PMZsmazzakaznik->isEnabled());
        QVERIFY(w.Lending->SBaddzakaznik->isEnabled());
        w.Config = nullptr;
    }

    // The picker lends the medium to the current contact and says so; a medium without a piece is refused
    // with message 107; a declined reliability question closes it without a word.
    void lendFromPicker_data() { TestEnv::AddProviderRows(); }
    void lendFromPicker() {
        QFETCH(QString, provider);
        Window o(provider);
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(1), qPrintable(o.error));
        TFdb& w = o.w;
        TMyAppConfig config;
        Connection& c = *w.UniDatabase;
        const QString cislo = Value(c, QStringLiteral("select cislo from medium where id=1"));
        {
            DialogScript script;
            TFvyberzak p(nullptr, w, config);
            p.MediumId = QStringLiteral("1");
            p.Price = 25.5f;
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 4)); // Čapek, reliable
            p.SBsave->click();
            QVERIFY(p.Changed);
            QCOMPARE(p.result(), int(QDialog::Accepted));
            QCOMPARE(script.MessageTexts(), QStringList()
                                                << MessageText(65) + " " + cislo + " " + MessageText(66));
            QCOMPARE(script.Asked.first().caption, MessageText(20));
        }
        QCOMPARE(Count(c, QStringLiteral("select ks from medium where id=1")), 0);
        QCOMPARE(Value(c, QStringLiteral("select zakaznik_id from z_item where medium_id=1")),
                 QStringLiteral("4"));
        {
            // The only piece is out now.
            DialogScript script;
            TFvyberzak p(nullptr, w, config);
            p.MediumId = QStringLiteral("1");
            p.SBsave->click();
            QVERIFY(!p.Changed);
            QCOMPARE(script.MessageTexts(), QStringList() << MessageText(107));
        }
        {
            // Dvořák is unreliable; "No" lends nothing and says nothing more.
            DialogScript script;
            script.Button(QMessageBox::No);
            TFvyberzak p(nullptr, w, config);
            p.MediumId = QStringLiteral("3");
            QVERIFY(w.UQzakaznik->Locate(QStringLiteral("id"), 2));
            p.findChild<QAction*>(QStringLiteral("f21"))->trigger();
            QVERIFY(!p.Changed);
            QCOMPARE(script.MessageTexts(), QStringList() << MessageText(112));
        }
        QCOMPARE(Count(c, QStringLiteral("select count(*) from z_item where medium_id=3 and reserve=0")), 0);
    }

    // The picker's buttons and command bars show the pictures of the icon set, the bars at their own size.
    void pickerPictures() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        TMyAppConfig config;
        TFvyberzak p(nullptr, o.w, config);
        for (QPushButton* b : {p.SBsave, p.SBstorno})
            QVERIFY2(!b->icon().isNull(), qPrintable(b->objectName()));
        for (QAction* a :
             {p.SBaddzakaznik, p.SBeditujzakaznik, p.SBsmazzakaznik, p.SBhledejzakaznik, p.SBZdefiltr})
            QVERIFY2(!a->icon().isNull(), qPrintable(a->objectName()));
        // A disabled command shows the set's greyed picture, not none.
        QVERIFY(!p.SBZdefiltr->isEnabled());
        QVERIFY(!p.SBZdefiltr->icon().pixmap(24, QIcon::Disabled).isNull());
        for (QToolBar* bar : {p.ATBzakaznik, p.ATBfiltr}) {
            QCOMPARE(bar->iconSize(), QSize(24, 24));
            QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextBesideIcon);
        }
        // The letters stay letters.
        QVERIFY(p.LetterButtons.first()->icon().isNull());
    }

    // The contact editor and the contact picker open where and as large as the user left them.
    void editorAndPickerKeepPlacement() {
        Window o(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(o.db);
        QVERIFY2(o.Open(), qPrintable(o.error));
        QTemporaryDir dir;
        TAppIniStorage placements;
        placements.SetFileName(dir.path() + "/size.ini");
        o.w.Placements = &placements;
        TMyAppConfig config;
        const QSize editorSize(640, 470), pickerSize(900, 600);
        QSize editorAgain, pickerAgain;
        DialogScript script;
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            d.resize(editorSize);
            d.SBstornoClick();
            return d.result();
        });
        script.ModalOf<TFaddzakaznik>([&](TFaddzakaznik& d) {
            editorAgain = d.size();
            return int(QDialog::Rejected);
        });
        script.ModalOf<TFvyberzak>([&](TFvyberzak& d) {
            d.resize(pickerSize);
            d.reject();
            return d.result();
        });
        script.ModalOf<TFvyberzak>([&](TFvyberzak& d) {
            pickerAgain = d.size();
            return int(QDialog::Rejected);
        });
        for (int i = 0; i < 2; ++i) {
            TFaddzakaznik editor(nullptr, o.w);
            editor.Execute();
        }
        for (int i = 0; i < 2; ++i) {
            TFvyberzak picker(nullptr, o.w, config);
            picker.Execute();
        }
        QCOMPARE(editorAgain, editorSize);
        QCOMPARE(pickerAgain, pickerSize);
        QVERIFY(script.Unexpected.isEmpty());
    }
};

TAVRINO_TEST(ContactPageTest)
#include "ContactPageTest.moc"
