/*
 * Lets the user map the columns of an .xls sheet to field names and writes the remaining rows into
 * the open database. LoadSheet puts a mapping row above the sheet's own rows, XLSgridClick fills
 * its cells from the combo box and SmazatRadek1Click takes rows out; all three work on the one
 * Sheet that the preview model reads by reference, so each has to tell the model afterwards.
 * SBimportClick hands that same Sheet to the contact or film import, shows the result and closes
 * the dialog.
 */
#include "import/Importxls.h"

#include "db/Dbhlavni.h"
#include "import/XlsImport.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// The placement and the dock layout stay under the names they have always been stored under.
const QString kPlacementPath = QStringLiteral("Fimportcsv\\");
constexpr int MappingFontSize = 8;

// "A" .. "Z", "AA" ..: the column names of a spreadsheet.
QString ColumnName(int column) {
    QString name;
    // This numbering has no digit for zero, hence the minus one before both the remainder and the
    // division. Column 27 starts with c = 28: 27 % 26 = 1 gives "B", then 27 / 26 = 1 puts "A" in
    // front of it, so "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}
} // namespace

// The sheet as the preview shows it: the mapping row in a smaller font, everything read-only.
class XlsSheetModel : public QAbstractTableModel {
public:
    // Keeps a reference, not a copy: the sheet must stay at its address while the model is in use.
    // The dialog replaces the contents of Sheet, not the object.
    explicit XlsSheetModel(const XlsSheet& sheet, QObject* parent)
        : QAbstractTableModel(parent), sheet_(sheet) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : sheet_.RowCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : sheet_.ColumnCount();
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        // The view counts from 0 and the sheet from 1: index (0, 2) shows Cell(1, 3).
        if (role == Qt::DisplayRole) return sheet_.Cell(index.row() + 1, index.column() + 1);
        if (role == Qt::FontRole && index.row() == 0) {
            QFont font;
            font.setPointSizeF(MappingFontSize * zoom / 100.0);
            font.setBold(true);
            return font;
        }
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return orientation == Qt::Horizontal ? ColumnName(section) : QString::number(section + 1);
    }
    // For changes that move rows or replace the sheet. A reset makes the view drop its current
    // cell and selection, so a caller that needs them has to set them again.
    void Reset() {
        beginResetModel();
        endResetModel();
    }
    // Takes the sheet's row and column, counted from 1. Announcing the single cell keeps the
    // view's selection, which Reset would not.
    void CellChanged(int row, int column) {
        const QModelIndex at = index(row - 1, column - 1);
        emit dataChanged(at, at);
    }
    int zoom = 100;

private:
    const XlsSheet& sheet_;
};

using ImportCommands::XlsImportKind;

QString TFimportxls::LastXlsImportFolder;

// Builds the widgets first, connects them next, then restores the stored layout and placement, and
// fills the field list last. The slider gets its 100 before it is connected, since TBChange works
// on the grid and the model, which do not exist yet at that point.
TFimportxls::TFimportxls(QWidget* parent, TFdb& db, const TMyAppConfig& config, XlsImportKind importMode)
    : QDialog(parent), ImportMode(importMode), Database(db), Config(config) {
    setObjectName(QStringLiteral("Fimportcsv"));
    setWindowTitle(QStringLiteral("Import z xls"));
    setMinimumSize(779, 555);
    auto* layout = new QVBoxLayout(this);

    auto* tip = new QLabel(
        QStringLiteral("<b><font color=\"red\">Tip</font></b>: Názvy polí vložíte do prvního řádku náhledu "
                       "tak, že vyberete název pole v seznamu a kliknete na buňku sloupce v prvním řádku. "
                       "Řádky, které nechcete importovat (např. záhlaví), odstraníte položkou místní nabídky "
                       "„Smazat řádek v aktuálně označeném sloupci“ (Del)."),
        this);
    tip->setObjectName(QStringLiteral("Ltip"));
    tip->setWordWrap(true);
    layout->addWidget(tip);

    // The tool bar lives in a dock panel of a main window inside the dialog, whose arrangement dock.ini
    // keeps under "importcsv".
    auto* host = new QMainWindow(this);
    host->setObjectName(QStringLiteral("DockHostimportcsv"));
    host->setWindowFlags(Qt::Widget);
    layout->addWidget(host, 1);
    dock_ = new TDockPanel(QStringLiteral("DPimportcsv"), host, QStringLiteral("importcsv"));
    auto* bar = new QToolBar(host);
    bar->setObjectName(QStringLiteral("ATBimport"));
    SBloadcsv = bar->addAction(QStringLiteral("Nahrát xls soubor pro import"));
    SBloadcsv->setObjectName(QStringLiteral("SBloadcsv"));
    bar->addSeparator();
    bar->addWidget(new QLabel(QStringLiteral("Názvy polí, které máte k dispozici: "), bar));
    CB = new QComboBox(bar);
    CB->setObjectName(QStringLiteral("CB"));
    CB->setEditable(true);
    CB->setMinimumContentsLength(24);
    bar->addWidget(CB);
    bar->addSeparator();
    TB = new QSlider(Qt::Horizontal, bar);
    TB->setObjectName(QStringLiteral("TB"));
    TB->setRange(50, 200);
    TB->setSingleStep(10);
    TB->setPageStep(10);
    TB->setTickInterval(10);
    TB->setValue(100);
    TB->setFixedWidth(150);
    TB->setEnabled(false);
    bar->addWidget(TB);
    Ltb = new QLabel(QStringLiteral("100 %"), bar);
    Ltb->setObjectName(QStringLiteral("Ltb"));
    bar->addWidget(Ltb);
    dock_->AddToolBar(bar);

    auto* stack = new QStackedWidget(host);
    RE = new QTextEdit(stack);
    RE->setObjectName(QStringLiteral("RE"));
    RE->setReadOnly(true);
    RE->setPlainText(QStringLiteral("Nahrajte xls soubor, jehož řádky chcete importovat."));
    XLSgrid = new QTableView(stack);
    XLSgrid->setObjectName(QStringLiteral("XLSgrid"));
    XLSgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    XLSgrid->setSelectionMode(QAbstractItemView::SingleSelection);
    XLSgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    model_ = new XlsSheetModel(Sheet, this);
    XLSgrid->setModel(model_);
    // pointSize() is -1 for a font whose size is set in pixels, so 9 points are used then.
    // TBChange scales from this size and from the column width below.
    baseFontSize_ = XLSgrid->font().pointSize() > 0 ? XLSgrid->font().pointSize() : 9;
    baseColumnWidth_ = XLSgrid->horizontalHeader()->defaultSectionSize();
    stack->addWidget(RE);
    stack->addWidget(XLSgrid);
    host->setCentralWidget(stack);

    PMxls = new QMenu(this);
    PMxls->setObjectName(QStringLiteral("PMxls"));
    SmazatRadek1 = PMxls->addAction(QStringLiteral("Smazat řádek v aktuálně označeném sloupci"));
    SmazatRadek1->setObjectName(QStringLiteral("SmazatRadek1"));
    SmazatRadek1->setShortcut(QKeySequence(Qt::Key_Delete));
    // With the action added to the grid, Del deletes a row while the grid has the focus and still
    // deletes text while the user edits the combo box.
    SmazatRadek1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    XLSgrid->addAction(SmazatRadek1);

    SBimport = new QPushButton(QStringLiteral("Importovat"), this);
    SBimport->setObjectName(QStringLiteral("SBimport"));
    SBimport->setEnabled(false);
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBstorno->setObjectName(QStringLiteral("SBstorno"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SBimport);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    PB = new ProgressWindow(this);
    PB->hide();

    connect(SBloadcsv, &QAction::triggered, this, &TFimportxls::SBloadcsvClick);
    connect(XLSgrid, &QTableView::clicked, this, &TFimportxls::XLSgridClick);
    connect(XLSgrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PMxls->popup(XLSgrid->viewport()->mapToGlobal(at)); });
    connect(SmazatRadek1, &QAction::triggered, this, &TFimportxls::SmazatRadek1Click);
    connect(TB, &QSlider::valueChanged, this, &TFimportxls::TBChange);
    connect(SBimport, &QPushButton::clicked, this, &TFimportxls::SBimportClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);

    dock_->IniFile = Config.DockIniFile;
    dock_->Persistent = !Config.DockIniFile.isEmpty();
    if (dock_->Persistent) dock_->LoadLayout();
    if (Database.Placements) Database.Placements->RestorePlacement(kPlacementPath, this);
    FormShow();
}

TFimportxls::~TFimportxls() = default;

// Both accept() and reject() end here, so layout and placement are stored after an import as well
// as after a cancel. They are taken before QDialog::done hides the window.
void TFimportxls::done(int result) {
    if (dock_->Persistent) dock_->SaveLayout();
    if (Database.Placements) Database.Placements->StorePlacement(kPlacementPath, this);
    QDialog::done(result);
}

void TFimportxls::FormShow() {
    if (ImportMode == XlsImportKind::Contacts) {
        FieldItems = XlsImport::ContactFieldItems();
        setWindowTitle(MessageText(94));
    } else {
        FieldItems = XlsImport::FilmFieldItems(Config);
        setWindowTitle(MessageText(93));
    }
    CB->clear();
    CB->addItems(FieldItems);
    CB->setCurrentIndex(0);
}

void TFimportxls::SBloadcsvClick() {
    // The first time in a run the documents folder, never the folder the program was started from.
    const QString start = LastXlsImportFolder.isEmpty() ? Config.DocumentsFolder : LastXlsImportFolder;
    const QString path =
        Ui::OpenFile(this, QStringLiteral("Otevřít"), start, QStringLiteral("Excel (*.xls)"));
    if (path.isEmpty()) return;
    LastXlsImportFolder = QFileInfo(path).absolutePath();
    LoadSheet(path);
}

bool TFimportxls::LoadSheet(const QString& path) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    XlsSheet loaded;
    QString error;
    // Read into a local sheet first: when the file is refused, the sheet shown before stays with
    // its mapping and can still be imported.
    const bool ok = loaded.Load(path, &error);
    if (ok) {
        Sheet = std::move(loaded);
        XlsImport::InsertMappingRow(Sheet, FieldItems);
        model_->Reset();
        qobject_cast<QStackedWidget*>(XLSgrid->parentWidget())->setCurrentWidget(XLSgrid);
        SBimport->setEnabled(true);
        TB->setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
    if (!ok) Ui::Message(this, error, windowTitle(), Ui::Icon::Warning);
    return ok;
}

void TFimportxls::XLSgridClick() {
    const QModelIndex current = XLSgrid->currentIndex();
    // A click below the mapping row only selects a cell. The combo box is editable, so the text
    // set here need not be one of FieldItems.
    if (!current.isValid() || current.row() != 0) return;
    Sheet.SetCell(1, current.column() + 1, CB->currentText());
    model_->CellChanged(1, current.column() + 1);
}

void TFimportxls::SmazatRadek1Click() {
    const QModelIndex current = XLSgrid->currentIndex();
    if (!current.isValid()) return;
    Sheet.RemoveRow(current.row() + 1);
    model_->Reset();
    // The reset has cleared the current cell; setting it again lets Del be pressed repeatedly. The
    // row that moved up is taken, or else the new last one: removing index 4 of five rows leaves
    // four, and min(4, 3) = 3. With no row left nothing is selected.
    const int row = std::min(current.row(), Sheet.RowCount() - 1);
    if (row >= 0) XLSgrid->setCurrentIndex(model_->index(row, current.column()));
}

void TFimportxls::TBChange(int position) {
    Ltb->setText(QString::number(position) + QStringLiteral(" %"));
    // Sizes are worked out from the base values and not from the current ones, so moving the
    // slider back and forth adds no rounding. At 150, 9 points become 13.5 and a column of 100
    // becomes 150.
    QFont font = XLSgrid->font();
    font.setPointSizeF(baseFontSize_ * position / 100.0);
    XLSgrid->setFont(font);
    XLSgrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    // The whole preview zooms, the columns with the text: zoomed out, more of the sheet's columns show.
    XLSgrid->horizontalHeader()->setDefaultSectionSize(
        std::max(XLSgrid->horizontalHeader()->minimumSectionSize(), baseColumnWidth_ * position / 100));
    model_->zoom = position;
    model_->Reset();
}

void TFimportxls::SBimportClick() {
    if (Sheet.RowCount() < 1 || !Database.UniDatabase) return;
    // One run at a time: the buttons stay off while the rows are written.
    SBimport->setEnabled(false);
    SBstorno->setEnabled(false);
    PB->SetTitle(QStringLiteral("Importuji ..."));
    PB->ClearLines();
    PB->AddLine(QString());
    PB->SetProgress(0);
    PB->show();
    const int total = Sheet.RowCount();
    int done = 0;
    auto progress = [&](int, const QString& name) {
        if (ImportMode != XlsImportKind::Contacts) {
            PB->ClearLines();
            PB->AddLine(name.toHtmlEscaped());
        }
        // Counts the calls and ignores the row number it is given. With 200 rows the 50th call
        // shows 50 * 100 / 200 = 25 %; the total includes the mapping row.
        PB->SetProgress(total > 0 ? ++done * 100 / total : 0);
        // Events run every 50 calls so that the window repaints; user input is held back, because
        // a click or key handled here would reach the dialog in the middle of the import.
        if (done % 50 == 0) QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    const QDate today = Clock::Today();
    const XlsImport::Result result =
        ImportMode == XlsImportKind::Contacts
            ? XlsImport::ImportContacts(*Database.UniDatabase, Sheet, today, progress)
            : XlsImport::ImportFilms(*Database.UniDatabase, Config, Sheet, today, progress);
    PB->hide();
    Database.OpenAllTables(false);
    Ui::Message(this, XlsImport::ResultText(result), windowTitle(),
                result.failed > 0 ? Ui::Icon::Warning : Ui::Icon::Information);
    accept();
}
