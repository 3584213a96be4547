/*
 * Gathers video files and folders into a list and hands it over for import into the catalogue.
 * Rows holds the data and the grid only displays it: the buttons change Rows and rebuild the grid,
 * while a tick made in the grid is copied back into Rows. The import starts from one film and one
 * medium record filled with defaults, and the dialog accepts only when it succeeds. Long steps run
 * in the GUI thread and process events so that the progress window keeps painting.
 */
#include "film/Importfile.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/KeypadShortcuts.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using ListSql::CodeList;

namespace {

const QString kPlacementPath = QStringLiteral("Fimportfile\\");

QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Push buttons in a dialog are auto-default otherwise, and Enter pressed in the folder field
    // would click one of them.
    b->setAutoDefault(false);
    return b;
}

QTableWidgetItem* Cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

TFimportfile::TFimportfile(QWidget* parent, TFdb& db, const TMyAppConfig& config)
    : QDialog(parent), DbWindow(db), Config(config) {
    setObjectName(QStringLiteral("TFimportfile"));
    setWindowTitle(QStringLiteral("Import"));
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    Edirectory = new QLineEdit(this);
    Edirectory->setObjectName(QStringLiteral("Edirectory"));
    SBdirectory = new QToolButton(this);
    SBdirectory->setObjectName(QStringLiteral("SBdirectory"));
    SBdirectory->setText(QStringLiteral("..."));
    folderRow->addWidget(new QLabel(QStringLiteral("Adresář:"), this));
    folderRow->addWidget(Edirectory, 1);
    folderRow->addWidget(SBdirectory);
    layout->addLayout(folderRow);

    auto* tools = new QHBoxLayout;
    SBfolder = Button(this, "SBfolder", QStringLiteral("F5 Načti názvy adresářů"));
    SBfile = Button(this, "SBfile", QStringLiteral("F6 Načti názvy souborů"));
    SBvse = Button(this, "SBvse", QStringLiteral("+ Označit vše"));
    SBzvse = Button(this, "SBzvse", QStringLiteral("- Odoznačit vše"));
    SBsmazoznacene = Button(this, "SBsmazoznacene", QStringLiteral("F7 Smazat jen označené"));
    SBsmazvse = Button(this, "SBsmazvse", QStringLiteral("F8 Smazat vše"));
    for (QPushButton* b : {SBfolder, SBfile, SBvse, SBzvse, SBsmazoznacene, SBsmazvse})
        tools->addWidget(b);
    tools->addStretch();
    layout->addLayout(tools);

    Grid = new QTableWidget(0, ColumnCount, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    // Labels are assigned by position from column 0, so a column moved among the Col constants
    // needs its label moved here too.
    Grid->setHorizontalHeaderLabels(
        {QString(), QString(), QStringLiteral("Název"), QStringLiteral("Adresář"), QStringLiteral("Soubor"),
         QStringLiteral("Velikost"), QStringLiteral("Datum a čas"), QStringLiteral("Rozlišení"),
         QStringLiteral("Délka"), QStringLiteral("Framerate"), QStringLiteral("Formát videa"), QString(),
         QStringLiteral("Formát audia"), QString()});
    Grid->verticalHeader()->hide();
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(Grid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBimport = Button(this, "SBimport", QStringLiteral("F2 Importovat "));
    SBstorno = Button(this, "SBstorno", QStringLiteral("Zpět"));
    buttons->addWidget(SBimport);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    PB = new ProgressWindow(this);
    PB->setObjectName(QStringLiteral("PB"));
    PB->setWindowFlags(Qt::Tool);
    PB->hide();

    connect(SBdirectory, &QToolButton::clicked, this, [this] {
        const QString folder = Ui::ChooseFolder(this, windowTitle(), Edirectory->text());
        if (!folder.isEmpty()) Edirectory->setText(DataAccess::AddTrailingBackslash(folder));
    });
    connect(SBfolder, &QPushButton::clicked, this, &TFimportfile::SBfolderClick);
    connect(SBfile, &QPushButton::clicked, this, &TFimportfile::SBfileClick);
    connect(SBvse, &QPushButton::clicked, this, &TFimportfile::SBvseClick);
    connect(SBzvse, &QPushButton::clicked, this, &TFimportfile::SBzvseClick);
    connect(SBsmazoznacene, &QPushButton::clicked, this, &TFimportfile::SBsmazoznaceneClick);
    connect(SBsmazvse, &QPushButton::clicked, this, &TFimportfile::SBsmazvseClick);
    connect(SBimport, &QPushButton::clicked, this, &TFimportfile::SBimportClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        // Lets through only tick changes made outside a rebuild. Grid row n is taken to be
        // Rows[n], so sorting the grid alone would put the tick on the wrong entry.
        if (filling_ || item->column() != ColCheck || item->row() >= Rows.size()) return;
        Rows[item->row()].checked = item->checkState() == Qt::Checked;
    });

    // The keys, without modifiers; "+" and "-" of the numeric keypad tick and untick every row.
    const std::pair<QKeySequence, QPushButton*> keys[] = {
        {QKeySequence(Qt::Key_F2), SBimport},
        {QKeySequence(Qt::Key_F5), SBfolder},
        {QKeySequence(Qt::Key_F6), SBfile},
        {QKeySequence(Qt::Key_F7), SBsmazoznacene},
        {QKeySequence(Qt::Key_F8), SBsmazvse},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Plus), SBvse},
        {QKeySequence(Qt::KeypadModifier | Qt::Key_Minus), SBzvse}};
    KeypadShortcuts::Serve();
    for (const auto& [key, button] : keys) {
        auto* a = new QAction(this);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        QPushButton* target = button;
        connect(a, &QAction::triggered, this, [target] {
            if (target->isEnabled()) target->click();
        });
        addAction(a);
    }
    // Comes after resize, so that a stored placement wins over the default 1000 by 560.
    if (DbWindow.Placements) DbWindow.Placements->RestorePlacement(kPlacementPath, this);
}

// Accepting, rejecting and closing by the title bar all end up here, so the placement is stored on
// each way out, before the base call hides the dialog.
void TFimportfile::done(int result) {
    if (DbWindow.Placements) DbWindow.Placements->StorePlacement(kPlacementPath, this);
    QDialog::done(result);
}

TFimportfile::~TFimportfile() = default;

void TFimportfile::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Qt sends a show event again after the dialog was hidden; the flag keeps a later one from
    // putting the configured folder over what the user entered.
    if (!shown_) FormShow();
}

void TFimportfile::FormShow() {
    shown_ = true;
    Edirectory->setText(Config.LastImportFileFolder);
}

// Turns a count into a whole percentage, rounded down: 3 of 8 gives 300 / 8 = 37. A maximum of
// zero gives 0 instead of a division by zero.
void TFimportfile::SetProgress(int value, int maximum) {
    PB->SetProgress(maximum > 0 ? value * 100 / maximum : 0);
}

// Appends one grid row. ShowRows calls it in the order of Rows, which keeps the grid row and the
// Rows index equal.
void TFimportfile::AddGridRow(const VideoImport::Row& row) {
    const int r = Grid->rowCount();
    Grid->insertRow(r);
    auto* check = new QTableWidgetItem;
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    check->setCheckState(row.checked ? Qt::Checked : Qt::Unchecked);
    Grid->setItem(r, ColCheck, check);
    Grid->setItem(r, ColImage, Cell(QString()));
    Grid->setItem(r, ColText, Cell(row.title));
    Grid->setItem(r, ColCesta, Cell(row.folder));
    Grid->setItem(r, ColSoubor, Cell(row.file));
    Grid->setItem(r, ColSize, Cell(QString::number(row.sizeBytes / 1024) + QStringLiteral(" kb")));
    Grid->setItem(r, ColDate, Cell(row.modified.toString(QStringLiteral("d.M.yyyy H:mm:ss"))));
    Grid->setItem(r, ColR, Cell(row.resolution));
    Grid->setItem(r, ColCas, Cell(QString::number(row.minutes) + QStringLiteral(" min")));
    Grid->setItem(r, ColFramerate, Cell(row.frameRate));
    Grid->setItem(r, ColFormatV, Cell(row.videoCodec));
    Grid->setItem(r, ColVideo, Cell(QString::number(row.videoKbps) + QStringLiteral(" kbps")));
    Grid->setItem(r, ColFormatA, Cell(row.audioCodec));
    Grid->setItem(r, ColAudio, Cell(QString::number(row.audioKbps) + QStringLiteral("kbps")));
}

// Rebuilds the whole grid after a change of Rows. filling_ has to stay true until the last cell is
// in, because setItem raises itemChanged just as a user's tick does.
void TFimportfile::ShowRows() {
    filling_ = true;
    Grid->setRowCount(0);
    for (const VideoImport::Row& row : Rows)
        AddGridRow(row);
    filling_ = false;
    Grid->resizeColumnsToContents();
}

void TFimportfile::SBfileClick() {
    PB->SetTitle(QStringLiteral("Načítám soubory"));
    PB->ClearLines();
    PB->SetProgress(0);
    PB->show();
    // The callback gets no total, so the bar shows activity rather than a share: index 0 sets it
    // to 100, index 1 to 0, index 2 to 100 again.
    const auto progress = [this](const QString& name, int index) {
        PB->ClearLines();
        PB->AddLine(MessageText(174) + QLatin1Char(' ') + name);
        PB->SetProgress(index % 2 == 0 ? 100 : 0);
        QApplication::processEvents();
    };
    // The new rows are added to those already listed, so several folders can be read one after
    // another; reading the same folder twice lists its files twice.
    Rows += VideoImport::ReadFileRows(Edirectory->text(), Launcher::VideoFilePatterns(), progress,
                                      AnalyserFactory);
    ShowRows();
    PB->hide();
    SBimport->setEnabled(!Rows.isEmpty());
}

void TFimportfile::SBfolderClick() {
    PB->SetTitle(QStringLiteral("Načítám adresáře"));
    PB->ClearLines();
    PB->show();
    Rows += VideoImport::ListSubfolders(Edirectory->text(), Clock::Today());
    ShowRows();
    PB->hide();
    SBimport->setEnabled(!Rows.isEmpty());
}

// Changes Rows directly and lets ShowRows redraw the boxes, since ticks set while filling_ is true
// do not get back into Rows.
void TFimportfile::SBvseClick() {
    for (VideoImport::Row& row : Rows)
        row.checked = true;
    ShowRows();
}

void TFimportfile::SBzvseClick() {
    for (VideoImport::Row& row : Rows)
        row.checked = false;
    ShowRows();
}

// Goes by the checked flags in Rows, which the itemChanged handler keeps in step with the boxes.
// Entries leave the list only; the files on disk are not touched.
void TFimportfile::SBsmazoznaceneClick() {
    Rows.removeIf([](const VideoImport::Row& row) { return row.checked; });
    ShowRows();
}

void TFimportfile::SBsmazvseClick() {
    Rows.clear();
    ShowRows();
    SBimport->setEnabled(false);
}

// Today is read once, so film and medium get the same date even around midnight. A DbError thrown
// here is left to SBimportClick.
void TFimportfile::NewRecordDefaults(::Import::TImportFilm& film, ::Import::TImportMedium& medium) const {
    const QDate today = Clock::Today();
    ::Import::SetFilmRecordDefaults(*DbWindow.UniDatabase, Config, today, film);
    ::Import::SetMediumRecordDefaults(*DbWindow.UniDatabase, Config, today, medium);
}

// Works in two steps that share result: the defaults first, then the rows, and the second runs
// only if the first left result ok. A failure in either one ends in the same message with the
// dialog still open.
void TFimportfile::SBimportClick() {
    PB->SetTitle(QStringLiteral("Importuji ..."));
    PB->ClearLines();
    PB->SetProgress(0);
    PB->show();
    int done = 0;
    const int total = int(Rows.size());
    ::Import::TImportFilm film;
    ::Import::TImportMedium medium;
    VideoImport::Result result;
    // On a DbError the ticked rows are counted as failed and the first of them is named: with A
    // unticked and B and C ticked, failed becomes 2 and failedRow is B, because the title is taken
    // only while the count is still 0.
    try {
        NewRecordDefaults(film, medium);
    } catch (const DataAccess::DbError& e) {
        // The new records' code-list rows could not be found or added: nothing is written, as after a failed
        // row, and the database says why.
        for (const VideoImport::Row& row : std::as_const(Rows))
            if (row.checked && result.failed++ == 0) result.failedRow = row.title;
        result.error = QString::fromStdString(e.what());
    }
    if (result.ok())
        result = VideoImport::Import(*DbWindow.UniDatabase, film, medium, Rows, [&](const QString& title) {
            PB->ClearLines();
            PB->AddLine(title.toHtmlEscaped());
            SetProgress(++done, total);
            QApplication::processEvents();
        });
    // In the message below, title and error are filled in by one arg call, so a title that itself
    // contains "%3" is not mistaken for the place of the error text.
    if (!result.ok()) {
        PB->hide();
        // Nothing of the import stays: the rows remain in the grid for another try.
        Ui::Message(
            this,
            QStringLiteral("Import se nezdařil, do katalogu nebylo nic zapsáno (neimportováno řádků: %1).\n"
                           "Chyba u „%2“: %3")
                .arg(result.failed)
                .arg(result.failedRow, result.error),
            windowTitle(), Ui::Icon::Critical);
        return;
    }
    // Reached only after a successful import; the tables are opened again before accept ends the
    // dialog.
    DbWindow.OpenAllTables(false);
    PB->hide();
    accept();
}
