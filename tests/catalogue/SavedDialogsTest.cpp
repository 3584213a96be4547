// The database window's header sorting, the sort-order and filter pickers with their editors, the own-filter
// buttons and the film picker, driven through the dialog seam.
#include "FilterFixture.h"
#include "app/DbWindowAssembly.h"
#include "catalogue/CataloguePart.h"
#include "catalogue/Filtry.h"
#include "catalogue/Ngradit.h"
#include "catalogue/Ngvyber.h"
#include "catalogue/Radek.h"
#include "catalogue/SavedFilters.h"
#include "catalogue/SavedLists.h"
#include "catalogue/Vyberfilm.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "platform/Ini.h"
#include "platform/db/DataSetModel.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {
using namespace FilterFixture;

// A database window on the filter catalogue, with its settings folders in a temporary folder.
struct Window {
    explicit Window(const QString& provider) : cat(provider) {}
    Catalogue cat;
    TMyAppConfig config;
    QTemporaryDir settings;
    std::unique_ptr<TFdb> db;
    bool Open(QString* error) {
        if (!cat.Make(QDate(2026, 12, 13), error)) return false;
        const QString s = settings.path() + QLatin1Char('/');
        config.FilterFilmFolder = s + QStringLiteral("vfiltr/film/");
        config.FilterMediumFolder = s + QStringLiteral("vfiltr/medium/");
        config.FilterCollectionFolder = s + QStringLiteral("vfiltr/kolekce/");
        config.FilterContactFolder = s + QStringLiteral("vfiltr/zakaznik/");
        config.SortFilmFolder = s + QStringLiteral("vrazeni/film/");
        config.SortMediumFolder = s + QStringLiteral("vrazeni/medium/");
        config.SortCollectionFolder = s + QStringLiteral("vrazeni/kolekce/");
        config.SortContactFolder = s + QStringLiteral("vrazeni/zakaznik/");
        db.reset(DbWindowAssembly::Make());
        db->Config = &config;
        db->DbConfig = std::make_unique<TDbConfig>();
        if (!db->UniDatabase->Open(cat.db.Connection()) || !db->OpenAllTables(false)) {
            *error = db->UniDatabase->LastError();
            return false;
        }
        // Every list loaded, as when each page has been shown.
        return db->UQmedium->Use() && db->UQkolekce->Use() && db->UQzakaznik->Use();
    }
    void SaveFilter(int kind, const QString& name, const QString& condition) {
        SavedFilters::File f;
        f.condition = condition;
        f.description = QStringLiteral("popis ") + name;
        f.rows.push_back({});
        QVERIFY(
            SavedFilters::Save(SavedLists::FilterFolder(config, kind) + name + QStringLiteral(".fini"), f));
    }
};

#define OPEN_WINDOW(w, provider)                                                                             \
    Window w(provider);                                                                                      \
    TAVRINO_REQUIRE_DB(w.cat.db);                                                                            \
    {                                                                                                        \
        QString openError;                                                                                   \
        QVERIFY2(w.Open(&openError), qPrintable(openError));                                                 \
    }

// Answers the name dialog with a text.
std::function<int(QDialog&)> Name(const QString& text) {
    return [text](QDialog& d) {
        auto* r = dynamic_cast<TFradek*>(&d);
        if (!r) return int(QDialog::Rejected);
        r->Edit->setText(text);
        r->SBsaveClick();
        return r->result();
    };
}

void ClickHeader(QTableView* grid, int column) {
    emit grid->horizontalHeader()->sectionClicked(column);
}
} // namespace

class SavedDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Header clicks sort the list by that one column, ascending and then descending, and go to the first
    // row; before the window has opened, and on the media's booklet picture, they do nothing. The collection
    // list sorts the same way.
    void headerClick_data() { TestEnv::AddProviderRows(); }
    void headerClick() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        auto* model = qobject_cast<DataSetModel*>(db.DBGfilm->model());
        const int rok = model->ColumnOfField(QStringLiteral("rok"));
        QVERIFY(rok >= 0);
        const QString start = db.UQfilm->IndexFieldNames();

        db.Initialized = false;
        ClickHeader(db.DBGfilm, rok);
        QCOMPARE(db.UQfilm->IndexFieldNames(), start);
        db.Initialized = true;

        db.UQfilm->Last();
        ClickHeader(db.DBGfilm, rok);
        QCOMPARE(db.UQfilm->IndexFieldNames(), QStringLiteral("rok ASC;"));
        QCOMPARE(db.UQfilm->RecNo(), 0);
        QCOMPARE(db.DBGfilm->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
        ClickHeader(db.DBGfilm, rok);
        QCOMPARE(db.UQfilm->IndexFieldNames(), QStringLiteral("rok DESC;"));
        QCOMPARE(db.UQfilm->Int(QStringLiteral("id")), qint64(Abel));
        QCOMPARE(db.DBGfilm->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);

        auto* media = qobject_cast<DataSetModel*>(db.DBGmedium->model());
        const int booklet = media->ColumnOfField(QStringLiteral("bookletobr"));
        if (booklet >= 0) {
            const QString before = db.UQmedium->IndexFieldNames();
            ClickHeader(db.DBGmedium, booklet);
            QCOMPARE(db.UQmedium->IndexFieldNames(), before);
        }
        ClickHeader(db.DBGmedium, media->ColumnOfField(QStringLiteral("cislo")));
        QCOMPARE(db.UQmedium->IndexFieldNames(), QStringLiteral("cislo ASC;"));

        auto* collections = qobject_cast<DataSetModel*>(db.DBGkolekce->model());
        const int name = collections->ColumnOfField(QStringLiteral("nazev"));
        QVERIFY(name >= 0);
        ClickHeader(db.DBGkolekce, name);
        QCOMPARE(db.UQkolekce->IndexFieldNames(), QStringLiteral("nazev ASC;"));
        ClickHeader(db.DBGkolekce, name);
        QCOMPARE(db.UQkolekce->IndexFieldNames(), QStringLiteral("nazev DESC;"));
    }

    // A sort order made in the editor is listed, applied through the window's button, and a saved text the
    // list refuses leaves the order it had.
    void sortOrders_data() { TestEnv::AddProviderRows(); }
    void sortOrders() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        DialogScript script;
        script.AutoOkMessages();

        // Add: rows "Rok" descending; ticking Další adds a row, clearing it removes the row below.
        script.ModalOf<TFngvyber>([&](TFngvyber& picker) -> int {
            [&] {
                QCOMPARE(picker.LBstyl->count(), 0);
                QVERIFY(!picker.SBaplikuj->isEnabled());
                script.ModalOf<TFngradit>([&](TFngradit& editor) -> int {
                    [&] {
                        QCOMPARE(editor.RowCount(), 1);
                        editor.NextBox(0)->setChecked(true);
                        QCOMPARE(editor.RowCount(), 2);
                        editor.NextBox(0)->setChecked(false);
                        QCOMPARE(editor.RowCount(), 1);
                    }();
                    editor.ItemBox(0)->setCurrentIndex(6);
                    editor.DirectionBox(0)->setCurrentIndex(1);
                    editor.Minfo->setText(QStringLiteral("od nejnovějších"));
                    script.Modal(Name(QStringLiteral("Rok: nové?")));
                    return editor.SBappClick() ? int(QDialog::Accepted) : int(QDialog::Rejected);
                });
                picker.SBpridatClick();
                QCOMPARE(picker.LBstyl->count(), 1);
                QCOMPARE(picker.CurrentName, QStringLiteral("Rok_ nové_"));
                QCOMPARE(picker.OrderText, QStringLiteral("rok desc"));
                QCOMPARE(picker.Minfo->toPlainText(), QStringLiteral("od nejnovějších"));
                picker.SBaplikujClick();
            }();
            return picker.result();
        });
        db.Catalogue->SBFVRaditClick(0);
        QCOMPARE(db.UQfilm->IndexFieldNames(), QStringLiteral("rok desc"));
        QCOMPARE(db.UQfilm->RowValue(0, db.UQfilm->FieldIndex(QStringLiteral("id"))).toInt(), int(Abel));

        // A file edited by hand to name a field the list lacks.
        IniFile bad(SavedLists::SortFolder(w.config, 0) + QStringLiteral("Rok_ nové_.rini"));
        bad.WriteString(QStringLiteral("sql"), QStringLiteral("filtr"), QStringLiteral("nic asc"));
        QVERIFY(bad.UpdateFile());
        script.ModalOf<TFngvyber>([&](TFngvyber& picker) -> int {
            [&] { picker.SBaplikujClick(); }();
            return picker.result();
        });
        db.Catalogue->SBFVRaditClick(0);
        QCOMPARE(db.UQfilm->IndexFieldNames(), QStringLiteral("rok desc"));
        QVERIFY(script.Unexpected.isEmpty());
    }

    // The filter editor: a new filter starts with one row; Další adds and removes rows; a number column
    // refuses a text; "Kontrola filtru" filters the window's list, or reports "Chyba filtru" and leaves it
    // whole; saving writes the file under the typed name, and a cancelled name writes nothing.
    void filterEditor_data() { TestEnv::AddProviderRows(); }
    void filterEditor() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        DialogScript script;
        TFfiltry editor(nullptr, db, w.config, 0, QString());
        editor.FormShow();
        QCOMPARE(editor.RowCount(), 1);
        QCOMPARE(editor.ItemBox(0)->currentIndex(), 0);
        QCOMPARE(editor.OperatorBox(0)->currentText(), QStringLiteral("obsahuje"));
        QCOMPARE(editor.JoinBox(0)->currentText(), QStringLiteral("A"));
        editor.NextBox(0)->setChecked(true);
        QCOMPARE(editor.RowCount(), 2);
        QCOMPARE(editor.OperatorBox(1)->currentIndex(), 0);
        editor.NextBox(1)->setChecked(false); // the last row: nothing below to remove
        QCOMPARE(editor.RowCount(), 2);

        // The genre column offers the genre names.
        editor.ItemBox(0)->setCurrentIndex(10);
        QVERIFY(editor.ValueBox(0)->findText(QStringLiteral("drama")) >= 0);
        editor.ItemBox(0)->setCurrentIndex(0);
        QCOMPARE(editor.ValueBox(0)->count(), 0);

        editor.ValueBox(0)->setEditText(QStringLiteral("alien"));
        editor.ItemBox(1)->setCurrentIndex(6);
        editor.OperatorBox(1)->setCurrentIndex(4);
        editor.ValueBox(1)->setEditText(QStringLiteral("1980 or 1=1"));
        script.Button(QMessageBox::Ok);
        QVERIFY(!editor.SBaplikujClick());
        QVERIFY(script.MessageTexts().last().contains(QStringLiteral("číslo")));
        QVERIFY(!db.UQfilm->Filtered());

        editor.ValueBox(1)->setEditText(QStringLiteral("1980"));
        QVERIFY(editor.SBaplikujClick());
        QCOMPARE(Ids(*db.UQfilm), QList<int>({Aliens}));

        editor.OperatorBox(0)->setCurrentIndex(5);
        editor.ItemBox(0)->setCurrentIndex(6); // rok like %...% cannot be evaluated
        editor.ValueBox(0)->setEditText(QStringLiteral("19"));
        script.Button(QMessageBox::Ok);
        QVERIFY(!editor.SBaplikujClick());
        QCOMPARE(script.MessageTexts().last(), MessageText(130));
        QVERIFY(!db.UQfilm->Filtered());
        editor.ItemBox(0)->setCurrentIndex(0);

        script.Cancel();
        QVERIFY(!editor.SBappClick());
        QCOMPARE(SavedLists::Names(SavedLists::FilterFolder(w.config, 0), QStringLiteral(".fini")),
                 QStringList());
        script.Modal(Name(QStringLiteral("Staré/nové")));
        QVERIFY(editor.SBappClick());
        const SavedFilters::File f =
            SavedFilters::Load(SavedLists::FilterFolder(w.config, 0) + QStringLiteral("Staré_nové.fini"));
        QCOMPARE(f.condition.trimmed(), QStringLiteral("( ( nazev like '%19%') and  ( rok > 1980))"));
        QCOMPARE(int(f.rows.size()), 2);
        QCOMPARE(f.rows[1].value, QStringLiteral("1980"));
        QVERIFY(f.rows[0].next);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // The picker lists the filters of its own list kind, reselects the one last chosen in this window,
    // renames (not onto a taken name) and deletes; the own-filter button applies the choice and shows its
    // name, and a condition the list cannot evaluate leaves the list whole with no name.
    void filterPicker_data() { TestEnv::AddProviderRows(); }
    void filterPicker() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        w.SaveFilter(0, QStringLiteral("aliens"), QStringLiteral(" ( ( nazev like '%alien%'))"));
        w.SaveFilter(0, QStringLiteral("rozbity"), QStringLiteral(" ( ( rok like %19%))"));
        w.SaveFilter(0, QStringLiteral("stare"), QStringLiteral(" ( ( rok < 1970))"));
        w.SaveFilter(1, QStringLiteral("jen media"), QStringLiteral(" ( ( nazev like '%o''brien%'))"));
        DialogScript script;
        auto* own = db.findChild<QToolButton*>(QStringLiteral("SBFFvlastni"));
        auto* off = db.findChild<QToolButton*>(QStringLiteral("SBFdefiltr"));
        QVERIFY(own && off && own->isEnabled());

        script.ModalOf<TFvyberfiltr>([&](TFvyberfiltr& p) -> int {
            [&] {
                QCOMPARE(p.LBstyl->count(), 3);
                QCOMPARE(p.CurrentName, QStringLiteral("aliens"));
                p.LBstyl->setCurrentRow(2);
                QCOMPARE(p.Condition, QStringLiteral("( ( rok < 1970))"));
                QCOMPARE(p.Minfo->toPlainText(), QStringLiteral("popis stare"));
                p.SBaplikujClick();
            }();
            return p.result();
        });
        own->click();
        QCOMPARE(Ids(*db.UQfilm), QList<int>({Cesta, Bond}));
        QCOMPARE(own->toolTip(), QStringLiteral("stare"));
        QVERIFY(off->isEnabled());
        QCOMPARE(db.DbConfig->LastFilterName[0], QStringLiteral("stare"));

        // Reopened in this window it stands on "stare"; a failing filter leaves the list whole, no name.
        script.ModalOf<TFvyberfiltr>([&](TFvyberfiltr& p) -> int {
            [&] {
                QCOMPARE(p.CurrentName, QStringLiteral("stare"));
                p.LBstyl->setCurrentRow(1);
                p.SBaplikujClick();
            }();
            return p.result();
        });
        own->click();
        QVERIFY(!db.UQfilm->Filtered());
        QCOMPARE(db.UQfilm->RecordCount(), 11);
        QCOMPARE(own->toolTip(), QString());
        QVERIFY(off->isEnabled());

        // Rename onto a taken name changes nothing; to a free name it moves the file; delete asks first.
        script.ModalOf<TFvyberfiltr>([&](TFvyberfiltr& p) -> int {
            [&] {
                QCOMPARE(p.CurrentName, QStringLiteral("rozbity"));
                script.Modal(Name(QStringLiteral("stare")));
                p.PrejmenovatClick();
                QCOMPARE(p.LBstyl->count(), 3);
                script.Modal(Name(QStringLiteral("nový")));
                p.PrejmenovatClick();
                QCOMPARE(p.CurrentName, QStringLiteral("aliens")); // the first item after a rename
                QVERIFY(QFile::exists(p.Folder + QStringLiteral("nový.fini")));
                p.LBstyl->setCurrentRow(1);
                script.Button(QMessageBox::No);
                p.SBsmazatClick();
                QCOMPARE(p.LBstyl->count(), 3);
                script.Button(QMessageBox::Yes);
                p.SBsmazatClick();
                QCOMPARE(p.LBstyl->count(), 2);
                p.SBstorno->click();
            }();
            return p.result();
        });
        own->click();
        QVERIFY(script.Unexpected.isEmpty());

        // The media list has its own folder; an empty folder hands over an empty condition.
        TFvyberfiltr media(nullptr, db, w.config, 1);
        media.FormShow();
        QCOMPARE(media.LBstyl->count(), 1);
        db.DbConfig->LastFilterName[3] = QStringLiteral("smazany");
        TFvyberfiltr contacts(nullptr, db, w.config, 3);
        contacts.FormShow();
        QCOMPARE(contacts.LBstyl->count(), 0);
        QVERIFY(!contacts.SBaplikuj->isEnabled() && !contacts.SBeditovat->isEnabled());
        contacts.SBaplikujClick(); // Enter in the empty list
        QVERIFY(contacts.Applied);
        QCOMPARE(contacts.Condition, QString());
        QCOMPARE(contacts.CurrentName, QString());
        db.Catalogue->SBFMvlastniClick(); // no script answer: cancelled
        QVERIFY(!db.UQmedium->Filtered());
        script.ModalOf<TFvyberfiltr>([](TFvyberfiltr& p) -> int {
            p.SBaplikujClick();
            return p.result();
        });
        db.Catalogue->SBFMvlastniClick();
        QCOMPARE(Ids(*db.UQmedium), QList<int>({1}));
        auto* mediaOwn = db.findChild<QToolButton*>(QStringLiteral("SBFMvlastni"));
        auto* mediaOff = db.findChild<QToolButton*>(QStringLiteral("SBMdefiltr"));
        QVERIFY(mediaOwn && mediaOff);
        QCOMPARE(mediaOwn->toolTip(), QStringLiteral("jen media"));
        QVERIFY(mediaOff->isEnabled());
        mediaOff->click();
        QCOMPARE(mediaOwn->toolTip(), QString());
        QVERIFY(!db.UQmedium->Filtered());

        // Another window starts at the first filter.
        db.DbConfig->LastFilterName = {};
        TFvyberfiltr fresh(nullptr, db, w.config, 0);
        fresh.FormShow();
        QCOMPARE(fresh.CurrentName, QStringLiteral("aliens"));
    }

    // The film picker: its own copy of the window's film list and order, a quick search, a name filter,
    // "F9 Deaktivuj filtr", a saved filter; choosing returns every selected row's film and medium.
    void filmPicker_data() { TestEnv::AddProviderRows(); }
    void filmPicker() {
        QFETCH(QString, provider);
        OPEN_WINDOW(w, provider);
        TFdb& db = *w.db;
        db.UQfilm->SetIndexFieldNames(QStringLiteral("cislo ASC;"));
        db.UQfilm->SetFilter(QStringLiteral("rok > 2000"));
        db.UQfilm->SetFiltered(true);
        DialogScript script;
        TFvyberfilm picker(nullptr, db, w.config);
        picker.MediumId = QStringLiteral("1");
        picker.FormShow();
        DataSet& list = *picker.UniQ;
        QCOMPARE(list.RecordCount(), 11);
        QCOMPARE(list.IndexFieldNames(), QStringLiteral("cislo ASC;"));
        QCOMPARE(list.Int(QStringLiteral("id")), qint64(Chobotnice));

        // "Označte prosím alespoň jeden film." while nothing is selected.
        script.Button(QMessageBox::Ok);
        picker.SBsaveClick();
        QVERIFY(!picker.Selected);
        QCOMPARE(script.MessageTexts().last(), QStringLiteral("Označte prosím alespoň jeden film."));

        picker.Ehledejfilm->setText(QStringLiteral("TOM'S"));
        QCOMPARE(Ids(list), QList<int>({TomS}));
        QVERIFY(picker.SBhledejfilm->isEnabled());
        picker.Ehledejfilm->setText(QStringLiteral("rimsky")); // the folded name
        QCOMPARE(Ids(list), QList<int>({Rimsky}));
        picker.SBhledejfilmClick();
        QCOMPARE(list.RecordCount(), 11);
        QVERIFY(!picker.SBhledejfilm->isEnabled());

        picker.EFFnazev->setText(QStringLiteral("alien"));
        QVERIFY(picker.CheckFFnazev->isChecked());
        QCOMPARE(Ids(list), QList<int>({Alien, Aliens}));
        QVERIFY(picker.SBFdefiltr->isEnabled());
        picker.EFFnazev->clear();
        QVERIFY(!picker.CheckFFnazev->isChecked());
        QCOMPARE(list.RecordCount(), 11);

        // A saved filter replaces the search; F9 ends it with its name.
        w.SaveFilter(0, QStringLiteral("stare"), QStringLiteral(" ( ( rok < 1970))"));
        picker.Ehledejfilm->setText(QStringLiteral("alien"));
        script.ModalOf<TFvyberfiltr>([&](TFvyberfiltr& p) -> int {
            [&] { p.SBaplikujClick(); }();
            return p.result();
        });
        picker.SBFFvlastniClick();
        QCOMPARE(Ids(list), QList<int>({Cesta, Bond}));
        QCOMPARE(picker.SBFFvlastni->toolTip(), QStringLiteral("stare"));
        QVERIFY(!db.UQfilm->Filter().contains(QStringLiteral("1970"))); // the window's list is not touched
        picker.SBFdefiltrClick();
        QCOMPARE(picker.SBFFvlastni->toolTip(), QString());
        QCOMPARE(list.RecordCount(), 11);

        // Header sort of its own; then choose two rows: both come back, not only the current one.
        auto* model = qobject_cast<DataSetModel*>(picker.DBGfilm->model());
        ClickHeader(picker.DBGfilm, model->ColumnOfField(QStringLiteral("nazev")));
        QCOMPARE(list.IndexFieldNames(), QStringLiteral("nazev ASC;"));
        QCOMPARE(db.UQfilm->IndexFieldNames(), QStringLiteral("cislo ASC;"));
        QItemSelectionModel* sel = picker.DBGfilm->selectionModel();
        sel->clearSelection();
        const int idField = list.FieldIndex(QStringLiteral("id"));
        for (int r = 0; r < list.RecordCount(); ++r) {
            const int id = list.RowValue(r, idField).toInt();
            if (id == Alien || id == Rimsky)
                sel->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        picker.SBsaveClick();
        QVERIFY(picker.Selected);
        QList<QPair<QString, QString>> chosen;
        for (const auto& c : picker.SelectedFilms())
            chosen << qMakePair(c.filmId, c.mediumId);
        std::sort(chosen.begin(), chosen.end());
        QCOMPARE(chosen, (QList<QPair<QString, QString>>{{"1", "1"}, {"7", "3"}}));
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Colours: alternating rows only with the setting (row 0 takes the "a" colours), red for films on the
    // caller's medium also without it; selected cells keep the selection's colours.
    void filmPickerColours() {
        TListLook look;
        look.Background = QStringLiteral("clYellow");
        look.TextColour = QStringLiteral("clBlue");
        look.AltBackground = QStringLiteral("clLime");
        look.AltTextColour = QStringLiteral("clGreen");
        QColor bg, text;
        TFvyberfilm::CellColours(look, 0, true, false, &bg, &text);
        QVERIFY(!bg.isValid());
        QCOMPARE(text, QColor(255, 0, 0));
        look.UseColours = true;
        bg = text = QColor();
        TFvyberfilm::CellColours(look, 0, false, false, &bg, &text);
        QCOMPARE(bg, QColor(0, 255, 0));
        QCOMPARE(text, QColor(0, 128, 0));
        TFvyberfilm::CellColours(look, 1, false, false, &bg, &text);
        QCOMPARE(bg, QColor(255, 255, 0));
        QCOMPARE(text, QColor(0, 0, 255));
        bg = text = QColor();
        TFvyberfilm::CellColours(look, 1, true, true, &bg, &text);
        QVERIFY(!bg.isValid() && !text.isValid());
    }
};

TAVRINO_TEST(SavedDialogsTest)
#include "SavedDialogsTest.moc"
