// The medium picker and the films of a medium on the media page, driven through the database window.
#include "MediumFixture.h"
#include "catalogue/Vyberfilm.h"
#include "db/Dbhlavni.h"
#include "media/MediaPart.h"
#include "media/Vybermedium.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Window : MediumFixture::Window {
    QString Column(const QString& sql) {
        QStringList out;
        QSqlQuery q = w->UniDatabase->Select(sql);
        while (q.next())
            out << q.value(0).toString();
        return out.join(QLatin1Char(','));
    }
};

// Films 7 and 8 join film 1 on medium 1 (positions 1, 2, 5); medium 4 carries film 9 alone; medium 2, which
// is lent, carries film 10. Medium 3 is named with an apostrophe.
bool AddFilms(Connection& conn) {
    const std::tuple<int, int, int> films[] = {{7, 1, 2}, {8, 1, 5}, {9, 4, 1}, {10, 2, 1}};
    for (auto [id, medium, place] : films) {
        if (!MediumFixture::AddFilm(conn, id, medium, {{"cislo", id}, {"poradi", place}})) return false;
    }
    return conn.Exec("update medium set nazev='O''Neill box', pujceno=1, reserve=1 where id=3") &&
           conn.Exec("update medium set pujceno=1 where id=2");
}

void SelectRows(QTableView* grid, std::initializer_list<int> rows) {
    grid->clearSelection();
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 1),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Makes the medium whose name is given the picker's current row and confirms.
int ChooseByName(TFvybermedium& p, const QString& name) {
    if (!p.UniQ->Locate("nazev", name)) return QDialog::Rejected;
    p.SBsaveClick();
    return p.result();
}

#define OPEN_PAGE(win, provider)                                                                             \
    MAKE_MEDIUM_CATALOGUE(db, provider, QString());                                                          \
    Window win;                                                                                              \
    QVERIFY(win.Open(db));                                                                                   \
    QVERIFY2(AddFilms(*win.w->UniDatabase), qPrintable(win.w->UniDatabase->LastError()));                    \
    QVERIFY(win.w->OpenAllTables(false));                                                                    \
    TFdb& w = *win.w

} // namespace

class MediumFilmPageTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::Reset(); }

    // The quick search finds names (an apostrophe is a letter like any other) and, for a whole number
    // other than 0, the medium number; the filter panel joins its ticked parts; F9 clears the name and
    // barcode but keeps the other boxes.
    void pickerFilters() {
        MAKE_MEDIUM_CATALOGUE(db, "SQLite", QString());
        Window win;
        QVERIFY(win.Open(db));
        QVERIFY(AddFilms(*win.w->UniDatabase));
        QVERIFY(win.w->OpenAllTables(false));
        Clock::SetFixed(QDateTime(QDate(2020, 1, 13), QTime(12, 0)));
        TFvybermedium p(nullptr, *win.w, win.config);
        auto names = [&] {
            QStringList n;
            for (int row = 0; row < p.UniQ->RecordCount(); ++row)
                n << p.UniQ->RowText(row, p.UniQ->FieldIndex("nazev"));
            n.sort();
            return n.join(',');
        };
        const struct {
            const char* typed;
            const char* shown;
        } searches[] = {{"O'Neill", "O'Neill box"},
                        {"'", "O'Neill box"},
                        {"disk", "Disk 1,Disk 2,Disk 4"},
                        {"4", "Disk 4"},
                        {"0", ""},
                        {"", "Disk 1,Disk 2,Disk 4,O'Neill box"}};
        for (const auto& s : searches) {
            p.Ehledejmedium->setText(QString::fromUtf8(s.typed));
            QCOMPARE(names(), QString::fromUtf8(s.shown));
            QCOMPARE(p.SBhledejmedium->isEnabled(), *s.typed != 0);
        }

        // Lent and reserved together: only medium 3. The quick search then drops the condition, the boxes
        // stay ticked.
        p.CheckFMpujceno->click();
        QCOMPARE(names(), QStringLiteral("Disk 2,O'Neill box"));
        p.CheckFMreserve->click();
        QCOMPARE(names(), QStringLiteral("O'Neill box"));
        p.Ehledejmedium->setText("Disk");
        QCOMPARE(names(), QStringLiteral("Disk 1,Disk 2,Disk 4"));
        QVERIFY(p.CheckFMpujceno->isChecked());
        p.SBhledejmediumClick();
        p.CheckFMpujceno->click();
        p.CheckFMreserve->click();

        // "Novinky" with 10 days: entered on the 4th (9 days ago) is new, on the 3rd (10 days ago) is not.
        p.CheckFMnovinky->click();
        QCOMPARE(names(), QStringLiteral("Disk 4"));
        p.EFMnazev->setText("o'n");
        QVERIFY(p.CheckFMnazev->isChecked());
        QCOMPARE(names(), QString());
        p.SBMdefiltrClick();
        QVERIFY(!p.CheckFMnazev->isChecked());
        QVERIFY(p.EFMnazev->text().isEmpty());
        QVERIFY(p.CheckFMnovinky->isChecked());
        QVERIFY(!p.SBMdefiltr->isEnabled());
        QCOMPARE(p.UniQ->RecordCount(), 4);
    }

    // Confirming needs a selected row; media of the collection being filled are red, also on alternating
    // colours; the picker's own list never touches the window's.
    void pickerConfirmAndColours() {
        MAKE_MEDIUM_CATALOGUE(db, "SQLite", QString());
        Window win;
        QVERIFY(win.Open(db));
        win.config.MediumList.UseColours = true;
        TFvybermedium p(nullptr, *win.w, win.config);
        QVERIFY(p.UniQ != win.w->UQmedium);
        p.CollectionId = "1";
        p.DBGmedium->clearSelection();
        DialogScript script;
        p.SBsaveClick();
        QCOMPARE(script.MessageTexts(), QStringList{QStringLiteral("Označte prosím alespoň jedno médium.")});
        QVERIFY(!p.Chosen);
        SelectRows(p.DBGmedium, {0, 3});
        p.SBsaveClick();
        QVERIFY(p.Chosen);
        QCOMPARE(p.SelectedIds().size(), 2);

        const int collection = p.UniQ->FieldIndex("kolekce_id");
        for (int row = 0; row < p.UniQ->RecordCount(); ++row) {
            QColor text, background;
            p.DBGmedium->CellColoring(1, row, false, background);
            p.DBGmedium->CellFormatting(1, row, false, text);
            const bool red = p.UniQ->RowText(row, collection) == "1";
            QCOMPARE(text == QColor(Qt::red), red);
            QVERIFY(background.isValid());
        }
    }

    // A column moved in the picker comes back when the picker opens again, under the picker's own prefix;
    // the window's medium grid keeps its layout.
    void pickerLayout() {
        MAKE_MEDIUM_CATALOGUE(db, "SQLite", QString());
        Window win;
        QVERIFY(win.Open(db));
        QTemporaryDir dir;
        win.config.GridsIniFile = dir.filePath("grids.ini");
        const int windowFirst = win.w->DBGmedium->horizontalHeader()->logicalIndex(0);
        {
            TFvybermedium p(nullptr, *win.w, win.config);
            p.FormShow();
            QVERIFY(!p.LayoutChanged);
            p.DBGmedium->horizontalHeader()->moveSection(9, 1); // "Název" second
            QVERIFY(p.LayoutChanged);
            p.SBstornoClick();
        }
        QFile ini(win.config.GridsIniFile);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("vybermedium_"));
        TFvybermedium again(nullptr, *win.w, win.config);
        again.FormShow();
        QCOMPARE(again.DBGmedium->horizontalHeader()->logicalIndex(1), 9);
        QCOMPARE(win.w->DBGmedium->horizontalHeader()->logicalIndex(0), windowFirst);
    }

    // Moving films onto the current medium from the film picker: consecutive places after the last one;
    // the medium they all left is offered for deletion once, and goes through the medium delete.
    void moveOntoMedium_data() { TestEnv::AddProviderRows(); }
    void moveOntoMedium() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQmedium->Locate("id", 1));
        DialogScript script;
        script.ModalOf<TFvyberfilm>([](TFvyberfilm& p) {
            p.DBGfilm->clearSelection();
            for (int row = 0; row < p.UniQ->RecordCount(); ++row)
                if (p.UniQ->RowText(row, p.UniQ->FieldIndex("id")) == "9") SelectRows(p.DBGfilm, {row});
            p.SBsaveClick();
            return p.result();
        });
        script.Button(QMessageBox::Yes); // delete the emptied medium 4
        w.Media->ApridejfilmnamediumExecute();
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(win.Value("select poradi from film where id=9"), QStringLiteral("6"));
        QCOMPARE(win.Value("select count(*) from medium where id=4"), QStringLiteral("0"));
        QCOMPARE(w.UQmedium->Text("id"), QStringLiteral("1"));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 4);
    }

    // Moving the films of the current medium to another: the picker chooses one medium; a lent medium that
    // is left empty is not deleted even when the user says yes (its loans would be lost).
    void moveToOtherMedium_data() { TestEnv::AddProviderRows(); }
    void moveToOtherMedium() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQmedium->Locate("id", 2));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFvybermedium>([](TFvybermedium& p) {
            if (p.SBsave->text() != QStringLiteral("Přesunout") || p.CollectionId != "-1") return 0;
            return ChooseByName(p, "Disk 1");
        });
        script.Button(QMessageBox::Yes);
        w.Media->AodeberfilmzmediaExecute();
        QCOMPARE(win.Value("select medium_id from film where id=10"), QStringLiteral("1"));
        QCOMPARE(win.Value("select poradi from film where id=10"), QStringLiteral("6"));
        QCOMPARE(win.Value("select count(*) from medium where id=2"), QStringLiteral("1"));
        QCOMPARE(script.MessageTexts().last(),
                 QStringLiteral("Médium nelze smazat, je půjčené nebo rezervované."));
        QVERIFY(w.ReloadMediumFilmsOnScroll);
        QCOMPARE(w.UQmedium->Text("id"), QStringLiteral("2"));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 0);
        // The popup items follow the list: nothing to delete, renumber or move on an empty medium.
        QVERIFY(!w.Media->Smazfilmnamediu->isEnabled() && !w.Media->PrecislujMediumfilm->isEnabled());
        QVERIFY(w.UQmedium->Locate("id", 1));
        QVERIFY(w.Media->Smazfilmnamediu->isEnabled() && w.Media->Odeberfilmzmedia->isEnabled());
    }

    // Copying the selected films of the current medium to another medium: new rows at that medium's next
    // places; the lists end on the medium the films came from.
    void copyToOtherMedium_data() { TestEnv::AddProviderRows(); }
    void copyToOtherMedium() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQmedium->Locate("id", 1));
        SelectRows(w.DBGmediumfilm, {0, 2});
        const QString chosen = w.UQmediumfilm->RowText(0, w.UQmediumfilm->FieldIndex("id")) + "," +
                               w.UQmediumfilm->RowText(2, w.UQmediumfilm->FieldIndex("id"));
        DialogScript script;
        script.ModalOf<TFvybermedium>([](TFvybermedium& p) { return ChooseByName(p, "Disk 4"); });
        w.Media->TBMprekopirujfilmnajinemediumClick();
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(win.Column("select poradi from film where medium_id=4 order by poradi"),
                 QStringLiteral("1,2,3"));
        QCOMPARE(win.Column("select nazev from film where medium_id=4 and id>10 order by id"),
                 win.Column("select nazev from film where id in (" + chosen + ") order by poradi"));
        QCOMPARE(win.Value("select count(*) from film where medium_id=1"), QStringLiteral("3"));
        QCOMPARE(w.UQmedium->Text("id"), QStringLiteral("1"));
        QCOMPARE(w.UQmediumfilm->RecordCount(), 3);
        QVERIFY(w.ReloadMediumFilmsOnScroll);
    }

    // Deleting films on the media page asks first (75 for one film, 127 for several) and keeps the films
    // of a lent medium; the medium itself always stays.
    void deleteFilms_data() { TestEnv::AddProviderRows(); }
    void deleteFilms() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQmedium->Locate("id", 1));
        SelectRows(w.DBGmediumfilm, {0, 1});
        {
            DialogScript script;
            script.Button(QMessageBox::No);
            w.Media->SmazfilmnamediuClick();
            QVERIFY(script.MessageTexts().first().startsWith(MessageText(127)));
        }
        QCOMPARE(win.Value("select count(*) from film where medium_id=1"), QStringLiteral("3"));
        SelectRows(w.DBGmediumfilm, {0, 1});
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            w.Media->SmazfilmnamediuClick();
        }
        QCOMPARE(win.Value("select count(*) from film where medium_id=1"), QStringLiteral("1"));
        QCOMPARE(win.Value("select count(*) from medium where id=1"), QStringLiteral("1"));

        QVERIFY(w.UQmedium->Locate("id", 2)); // lent
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            w.Media->SmazfilmnamediuClick();
            QVERIFY(script.MessageTexts().first().startsWith(MessageText(75)));
            QCOMPARE(script.MessageTexts().last(),
                     QStringLiteral("Tento film je půjčen nebo rezervován. Nejde smazat"));
        }
        QCOMPARE(win.Value("select count(*) from film where id=10"), QStringLiteral("1"));
    }

    // Renumbering follows the order shown; up and down exchange places only while the list is in place
    // order (either way round), and a neighbour's place below 1 becomes 1.
    void renumberAndMove_data() { TestEnv::AddProviderRows(); }
    void renumberAndMove() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQmedium->Locate("id", 1));
        QVERIFY(w.UQmediumfilm->SetIndexFieldNames("nazev DESC;"));
        {
            DialogScript script;
            w.Media->SBMFdownClick();
            QCOMPARE(script.Asked.size(), 1);
            QVERIFY(script.Asked[0].text.startsWith("Abyste mohli posunout"));
        }
        w.Media->PrecislujMediumfilmClick(); // Kolja, Film 8, Film 7
        QCOMPARE(win.Column("select poradi from film where medium_id=1 order by id"),
                 QStringLiteral("1,3,2"));
        QVERIFY(win.w->UniDatabase->Exec("update film set poradi=0 where id in (7,8)"));
        QVERIFY(w.UQmediumfilm->SetIndexFieldNames("poradi ASC;"));
        w.UQmediumfilm->Refresh();
        QVERIFY(w.UQmediumfilm->Locate("id", 7));
        w.Media->SBMFdownClick(); // 7 (0) past its neighbour at 0: 7 takes 1, the other 0
        QCOMPARE(win.Value("select poradi from film where id=7"), QStringLiteral("1"));
        QCOMPARE(w.UQmediumfilm->Text("id"), QStringLiteral("7"));
        // Place order the other way round counts as place order too.
        QVERIFY(w.UQmediumfilm->SetIndexFieldNames("poradi DESC;"));
        QVERIFY(w.UQmediumfilm->Locate("id", 7));
        {
            DialogScript script;
            w.Media->SBMFupClick();
            QVERIFY(script.Asked.isEmpty());
        }
        QCOMPARE(w.UQmediumfilm->Text("id"), QStringLiteral("7"));
        // A double click shows the film in the film list.
        w.Media->DBGmediumfilmCellDblClick();
        QCOMPARE(w.PC->currentWidget(), w.TSfilmy);
        QCOMPARE(w.UQfilm->Text("id"), QStringLiteral("7"));
    }

    // A collection's barcode goes into its media with a message; an empty barcode does nothing.
    void collectionBarcode_data() { TestEnv::AddProviderRows(); }
    void collectionBarcode() {
        QFETCH(QString, provider);
        OPEN_PAGE(win, provider);
        QVERIFY(w.UQkolekce->Locate("id", 1));
        w.OpenCollectionMediaQuery();
        {
            DialogScript script;
            script.AutoOkMessages();
            w.Media->PrenestbarcodenamediumPMClick();
            QCOMPARE(script.MessageTexts(), QStringList{QStringLiteral("Čárový kód byl úspěšně přenesen.")});
        }
        QCOMPARE(win.Column("select carovy_kod from medium where kolekce_id=1 order by id"),
                 QStringLiteral("1234,1234,1234"));
        QVERIFY(w.UQkolekce->Locate("id", 2));
        w.OpenCollectionMediaQuery();
        DialogScript script;
        w.Media->PrenestbarcodenamediumPMClick();
        QVERIFY(script.Asked.isEmpty());
    }
};

TAVRINO_TEST(MediumFilmPageTest)
#include "MediumFilmPageTest.moc"
