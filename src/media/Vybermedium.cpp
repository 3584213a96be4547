#include "media/Vybermedium.h"

#include "catalogue/CataloguePart.h"
#include "catalogue/SortOrders.h"
#include "catalogue/Vyberfiltr.h"
#include "db/Dbhlavni.h"
#include "db/GridLayouts.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/FilterExpression.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeypadShortcuts.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kPlacementPath = QStringLiteral("Fvybermedium\\");
const QString kLayoutPrefix = QStringLiteral("vybermedium_");

std::vector<GridColumn> PickerColumns() {
    auto c = [](const char* field, const char* caption, int type) {
        return GridColumn{QString::fromLatin1(field), QString::fromUtf8(caption), type};
    };
    return {c("id", "Id", 1),
            c("pocetfilmu", "Filmů", 1),
            c("datum", "Datum", 3),
            c("cislo", "Číslo média", 1),
            c("carovy_kod", "Čárový kód", 0),
            c("kdispozici", "K dispozici", 0),
            c("typ", "Typ", 0),
            c("lokace", "Umístění", 0),
            c("medium", "Médium", 0),
            c("nazev", "Název", 0),
            c("ksmedii", "KS medií", 1),
            c("nakupni_cena", "Nákupní cena", 4),
            c("pujcovne", "Půjčovné", 4),
            c("reserve", "Rezervováno", 1),
            c("datum_editace", "Datum editace", 3),
            c("velikost", "Velikost", 1),
            c("region", "Region", 0),
            c("copyprotected", "Copyprotected", 2),
            c("vlicislo", "Číslo typu", 0),
            c("stav", "Stav", 0),
            c("kolekce_id", "ID kolekce", 1)};
}

} // namespace

TFvybermedium::TFvybermedium(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : PickerDialog(parent), DbWindow(&db), config_(config) {
    setObjectName(QStringLiteral("Fvybermedium"));
    setWindowTitle(QStringLiteral("Vyberte médium"));
    setMinimumSize(846, 410);
    auto* layout = new QVBoxLayout(this);

    // The tool bar lives in a dock panel of a main window inside the dialog, whose arrangement dock.ini
    // keeps under "vybermedium".
    auto* host = new QMainWindow(this);
    host->setObjectName(QStringLiteral("DockHostmedium"));
    host->setWindowFlags(Qt::Widget);
    layout->addWidget(host, 1);
    dock_ = new TDockPanel(QStringLiteral("DPvybermedium"), host, QStringLiteral("vybermedium"));
    ATBmedium = new QToolBar(host);
    ATBmedium->setObjectName(QStringLiteral("ATBmedium"));
    auto action = [this](const char* name, const QString& caption) {
        QAction* a = ATBmedium->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    auto edit = [this](const char* name, const QString& hint) {
        auto* e = new QLineEdit(ATBmedium);
        e->setObjectName(QString::fromLatin1(name));
        e->setPlaceholderText(hint);
        ATBmedium->addWidget(e);
        return e;
    };
    auto check = [this](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption, ATBmedium);
        c->setObjectName(QString::fromLatin1(name));
        ATBmedium->addWidget(c);
        return c;
    };
    SBhledejmedium = action("SBhledejmedium", QStringLiteral("F8"));
    SBMdefiltr = action("SBMdefiltr", QStringLiteral("F9 Deaktivuj filtr"));
    SBFMvlastni = action("SBFMvlastni", QStringLiteral("Vlastní filtry"));
    SBhledejmedium->setEnabled(false);
    SBMdefiltr->setEnabled(false);
    Ehledejmedium = edit("Ehledejmedium", QStringLiteral("hledej..."));
    CheckFMpujceno = check("CheckFMpujceno", QStringLiteral("Půjčeno"));
    CheckFMreserve = check("CheckFMreserve", QStringLiteral("Rezervováno"));
    EFMnazev = edit("EFMnazev", QStringLiteral("název"));
    CheckFMnazev = check("CheckFMnazev", QString());
    EFMckod = edit("EFMckod", QStringLiteral("čárový kód"));
    CheckFMckod = check("CheckFMckod", QString());
    CheckFMnovinky = check("CheckFMnovinky", QStringLiteral("Novinky"));
    dock_->AddToolBar(ATBmedium);

    // The picker's own list on the window's connection, with the window's medium statement and order.
    own_ = std::make_unique<DataSet>();
    own_->SetConnection(db.UniDatabase.get());
    if (db.UQmedium) {
        db.OpenQuery(own_.get(), db.UQmedium->Sql());
        own_->SetIndexFieldNames(db.UQmedium->IndexFieldNames());
        own_->First();
    }
    UniQ = own_.get();

    DBGmedium = new DataGrid(host);
    DBGmedium->setObjectName(QStringLiteral("DBGmedium"));
    SetUpGrid(DBGmedium);
    DBGmedium->horizontalHeader()->setSectionsMovable(true);
    host->setCentralWidget(DBGmedium);
    BindGrid();
    DBGmedium->CellColoring = [this](int, int row, bool selected, QColor& background) {
        QColor text;
        CellColours(config_.MediumList, row, false, selected, &background, &text);
    };
    DBGmedium->CellFormatting = [this](int, int row, bool selected, QColor& text) {
        const int collection = UniQ->FieldIndex(QStringLiteral("kolekce_id"));
        const bool inCollection = collection >= 0 && UniQ->RowText(row, collection) == CollectionId;
        QColor background;
        CellColours(config_.MediumList, row, inCollection, selected, &background, &text);
    };
    auto layoutChanged = [this] {
        if (loadingLayout_ == 0) LayoutChanged = true;
    };
    connect(DBGmedium->horizontalHeader(), &QHeaderView::sectionMoved, this, layoutChanged);
    connect(DBGmedium->horizontalHeader(), &QHeaderView::sectionResized, this, layoutChanged);

    PMgrid = new QMenu(DBGmedium);
    PMgrid->setObjectName(QStringLiteral("PMgrid"));
    auto item = [this](const char* name, const QString& caption, QKeySequence key) {
        QAction* a = PMgrid->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WidgetShortcut);
            DBGmedium->addAction(a);
        }
        return a;
    };
    QAction* columns = item("Nastavenpehledu3", QStringLiteral("Nastavení přehledu"), {});
    PMgrid->addSeparator();
    KeypadShortcuts::Serve();
    QAction* all =
        item("PMPPZvse", QStringLiteral("Vybrat vše"), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    QAction* none = item("PMPPZzvse", QStringLiteral("Zrušit výběr všech"),
                         QKeySequence(Qt::KeypadModifier | Qt::Key_Minus));
    QAction* invert = item("PMPPZivse", QStringLiteral("Invertovat výběr"),
                           QKeySequence(Qt::KeypadModifier | Qt::Key_Asterisk));
    connect(columns, &QAction::triggered, this, &TFvybermedium::Nastavenpehledu3Click);
    connect(all, &QAction::triggered, DBGmedium, &QTableView::selectAll);
    connect(none, &QAction::triggered, this, [this] { ClearGridSelection(DBGmedium); });
    connect(invert, &QAction::triggered, this, [this] { InvertGridSelection(DBGmedium); });
    DBGmedium->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGmedium, &QWidget::customContextMenuRequested, PMgrid,
            [this](const QPoint& at) { PMgrid->popup(DBGmedium->viewport()->mapToGlobal(at)); });

    SBsave = AddButtons(layout, "SBsave", QStringLiteral("F2 Vyber médium"), Chosen);
    connect(AddKey("F21", Qt::Key_F2), &QAction::triggered, this, &TFvybermedium::SBsaveClick);
    connect(AddKey("F81", Qt::Key_F8), &QAction::triggered, this, [this] {
        if (SBhledejmedium->isEnabled()) SBhledejmediumClick();
    });
    connect(AddKey("F91", Qt::Key_F9), &QAction::triggered, this, [this] {
        if (SBMdefiltr->isEnabled()) SBMdefiltrClick();
    });

    connect(Ehledejmedium, &QLineEdit::textChanged, this, &TFvybermedium::EhledejmediumChange);
    connect(SBhledejmedium, &QAction::triggered, this, &TFvybermedium::SBhledejmediumClick);
    for (QCheckBox* box : {CheckFMnazev, CheckFMckod, CheckFMnovinky, CheckFMpujceno, CheckFMreserve})
        connect(box, &QCheckBox::clicked, this, &TFvybermedium::FilterMedia);
    connect(EFMnazev, &QLineEdit::textChanged, this, &TFvybermedium::EFMnazevChange);
    connect(EFMckod, &QLineEdit::textChanged, this, &TFvybermedium::EFMckodChange);
    connect(SBMdefiltr, &QAction::triggered, this, &TFvybermedium::SBMdefiltrClick);
    connect(SBFMvlastni, &QAction::triggered, this, &TFvybermedium::SBFMvlastniClick);
    connect(SBsave, &QPushButton::clicked, this, &TFvybermedium::SBsaveClick);
    connect(DBGmedium, &QAbstractItemView::doubleClicked, this, &TFvybermedium::SBsaveClick);

    resize(900, 480);
    if (db.Placements) db.Placements->RestorePlacement(kPlacementPath, this);
}

TFvybermedium::~TFvybermedium() {
    // The grid's model reads the list while it goes; let the widgets go first.
    delete DBGmedium;
    DBGmedium = nullptr;
}

void TFvybermedium::BindGrid() {
    QAbstractItemModel* old = DBGmedium->model();
    auto* model = new DataSetModel(UniQ, PickerColumns(), DBGmedium);
    DBGmedium->setModel(model);
    delete old;
    for (const char* hidden : {"id", "kolekce_id"})
        DBGmedium->setColumnHidden(model->ColumnOfField(QLatin1String(hidden)), true);
    const int reserve = model->ColumnOfField(QStringLiteral("reserve"));
    const int region = model->ColumnOfField(QStringLiteral("region"));
    if (reserve >= 0) DBGmedium->Column(reserve).textAfter = QStringLiteral(" x");
    if (region >= 0) DBGmedium->Column(region).alignment = Qt::AlignRight | Qt::AlignVCenter;
    FollowCurrentRow(DBGmedium, UniQ);
}

void TFvybermedium::UseList(DataSet* list) {
    if (!list) return;
    UniQ = list;
    BindGrid();
    UniQ->SetFilter(QString());
}

void TFvybermedium::SetSingleSelection() {
    single_ = true;
    DBGmedium->setSelectionMode(QAbstractItemView::SingleSelection);
}

int TFvybermedium::Execute() {
    dock_->IniFile = config_.DockIniFile;
    dock_->Persistent = !config_.DockIniFile.isEmpty();
    if (dock_->Persistent) dock_->LoadLayout();
    FormShow();
    return Ui::RunModal(*this);
}

void TFvybermedium::FormShow() {
    ++loadingLayout_;
    GridLayouts::Load(DBGmedium, kLayoutPrefix, config_);
    DbWindow->Catalogue->ApplyGridLook(DBGmedium);
    --loadingLayout_;
    LayoutChanged = false;
    Ehledejmedium->setFocus();
}

void TFvybermedium::done(int result) {
    // Closing is never refused; a layout the user changed is kept for the next time.
    if (LayoutChanged) GridLayouts::Save(DBGmedium, kLayoutPrefix, config_);
    LayoutChanged = false;
    if (dock_->Persistent) dock_->SaveLayout();
    if (DbWindow->Placements) DbWindow->Placements->StorePlacement(kPlacementPath, this);
    QDialog::done(result);
}

QString TFvybermedium::SearchExpression(const QString& text) {
    if (text.isEmpty()) return {};
    // Typed texts stand between apostrophes: an apostrophe in them is doubled, so it is searched for.
    const QString t = FilterExpression::EscapeText(text);
    QString e = QStringLiteral(" nazev like '%") + t + QStringLiteral("%' ");
    bool whole = false;
    const qint64 number = text.toLongLong(&whole);
    if (whole && number != 0) e += QStringLiteral("or cislo = '") + t + QStringLiteral("' ");
    return e;
}

QString TFvybermedium::PanelExpression(const Panel& panel, const QDate& today, int newDays) {
    QStringList parts;
    if (panel.name)
        parts << QStringLiteral(" nazev like '%") + FilterExpression::EscapeText(panel.nameText) +
                     QStringLiteral("%' ");
    if (panel.news)
        parts << QStringLiteral(" datum > '") + TFdb::DateToSql(today.addDays(-newDays)) +
                     QStringLiteral("' ");
    if (panel.barcode)
        parts << QStringLiteral(" carovy_kod like '%") + FilterExpression::EscapeText(panel.barcodeText) +
                     QStringLiteral("%' ");
    if (panel.lent) parts << QStringLiteral(" pujceno > '0' ");
    if (panel.reserved) parts << QStringLiteral(" reserve > '0' ");
    return parts.join(QStringLiteral(" and "));
}

void TFvybermedium::EhledejmediumChange(const QString& text) {
    // The quick search replaces what the panel or a saved filter set; the panel's boxes keep their ticks.
    if (text.isEmpty()) {
        UniQ->SetFiltered(false);
        SBhledejmedium->setEnabled(false);
        return;
    }
    ApplyFilter(UniQ, SearchExpression(text));
    SBhledejmedium->setEnabled(true);
}

void TFvybermedium::SBhledejmediumClick() {
    Ehledejmedium->clear();
    UniQ->SetFiltered(false);
    SBhledejmedium->setEnabled(false);
    Ehledejmedium->setFocus();
}

void TFvybermedium::FilterMedia() {
    Panel p;
    p.name = CheckFMnazev->isChecked();
    p.news = CheckFMnovinky->isChecked();
    p.barcode = CheckFMckod->isChecked();
    p.lent = CheckFMpujceno->isChecked();
    p.reserved = CheckFMreserve->isChecked();
    p.nameText = EFMnazev->text();
    p.barcodeText = EFMckod->text();
    const QString filter = PanelExpression(p, Clock::Today(), config_.NewDays);
    ApplyFilter(UniQ, filter);
    SBMdefiltr->setEnabled(!filter.isEmpty());
}

void TFvybermedium::EFMnazevChange(const QString& text) {
    CheckFMnazev->setChecked(!text.isEmpty());
    FilterMedia();
}

void TFvybermedium::EFMckodChange(const QString& text) {
    CheckFMckod->setChecked(!text.isEmpty());
    FilterMedia();
}

void TFvybermedium::SBMdefiltrClick() {
    // "Půjčeno", "Rezervováno" and "Novinky" keep their ticks; the emptied texts untick their own boxes.
    UniQ->SetFilter(QString());
    EFMckod->clear();
    EFMnazev->clear();
    UniQ->SetFiltered(false);
    CheckFMnazev->setChecked(false);
    CheckFMckod->setChecked(false);
    SBMdefiltr->setEnabled(false);
    SBFMvlastni->setToolTip(QString());
}

void TFvybermedium::SBFMvlastniClick() {
    QString name;
    if (!PickSavedFilter(this, *DbWindow, config_, 1, *UniQ, &name)) return;
    SBFMvlastni->setToolTip(name);
    SBMdefiltr->setEnabled(true);
}

QStringList TFvybermedium::SelectedIds() const {
    QStringList out;
    const int id = UniQ->FieldIndex(QStringLiteral("id"));
    for (int row : SelectedRows(DBGmedium))
        out << UniQ->RowText(row, id);
    return out;
}

QString TFvybermedium::CurrentId() const {
    return HasRows(UniQ) ? UniQ->Text(QStringLiteral("id")) : QString();
}

void TFvybermedium::SBsaveClick() {
    // With one medium to choose the current row is the choice; otherwise a selected row is needed.
    const bool any =
        single_ ? !CurrentId().isEmpty() : !DBGmedium->selectionModel()->selectedRows().isEmpty();
    if (!any) {
        Ui::Message(this, QStringLiteral("Označte prosím alespoň jedno médium."), QStringLiteral("Informace"),
                    Ui::Icon::Information);
        return;
    }
    Chosen = true;
    accept();
}

void TFvybermedium::SBstornoClick() {
    Chosen = false;
    reject();
}

void TFvybermedium::DBGmediumSortColumn(int column, bool ascending) {
    SortColumn(DBGmedium, column, ascending);
}

void TFvybermedium::Nastavenpehledu3Click() {
    DbWindow->Catalogue->ChooseGridColumns(DBGmedium, kLayoutPrefix);
    LayoutChanged = true;
}

namespace MediumPicker {

namespace {
void ForMove(TFvybermedium& picker) {
    picker.SBsave->setText(QStringLiteral("Přesunout"));
    picker.SetSingleSelection();
    picker.CollectionId = QStringLiteral("-1");
}
} // namespace

bool ChooseInList(QWidget* parent, TFdb& db, DataSet& media) {
    TFvybermedium picker(parent, db, db.Settings());
    picker.UseList(&media);
    ForMove(picker);
    picker.Execute();
    return picker.Chosen && !picker.CurrentId().isEmpty();
}

QString ChooseOne(QWidget* parent, TFdb& db) {
    TFvybermedium picker(parent, db, db.Settings());
    ForMove(picker);
    picker.Execute();
    return picker.Chosen ? picker.CurrentId() : QString();
}

QStringList ChooseForCollection(QWidget* parent, TFdb& db, const QString& collectionId) {
    if (!db.UQmedium || !db.UQmedium->IsOpen()) return {};
    TFvybermedium picker(parent, db, db.Settings());
    picker.UseList(db.UQmedium);
    picker.CollectionId = collectionId;
    picker.Execute();
    return picker.Chosen ? picker.SelectedIds() : QStringList();
}

} // namespace MediumPicker
