/*
 * Lets the user pick a report template from a folder and hands it, with a word naming the action,
 * to ReportCommands::RunAction, which does the printing, preview, design or export. The opener
 * sets Report and TemplateFolder after construction, so the list is read when the window is first
 * shown and not in the constructor. LoadReportList fills the list box and TemplateFiles in step,
 * the selection turns into TemplatePath, and the action buttons work on that path. Closing writes
 * the tick, the tool bar layout and the window placement back.
 */
#include "reports/Report.h"

#include "db/Dbhlavni.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/DockPanel.h"
#include "platform/ui/PlacementStorage.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/ReportCommands.h"
#include "reports/ReportTemplate.h"
#include "settings/Appconfig.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Used for both restoring and storing the placement; the two must agree or the window forgets its
// position.
const QString kPlacementPath = QStringLiteral("FReport\\");
}

// Builds the controls, then the shortcuts, then the signal connections, and restores the saved
// layout last. The order matters: the shortcuts capture button pointers by value, so the buttons
// have to exist first. Both db and config are kept as references and must outlive the window.
TFReport::TFReport(QWidget* parent, TFdb& db, TMyAppConfig& config)
    : QDialog(parent), DbWindow(db), config_(config) {
    setObjectName(QStringLiteral("FReport"));
    setWindowTitle(QStringLiteral("Tisk, náhled a export reportů"));
    setMinimumSize(773, 560);
    auto* layout = new QVBoxLayout(this);

    auto* host = new QMainWindow(this);
    host->setObjectName(QStringLiteral("DockHostreport"));
    // A QMainWindow is a top-level window by default; this flag turns it into an ordinary child
    // that sits in the dialog's layout as a dock area.
    host->setWindowFlags(Qt::Widget);
    dock_ = new TDockPanel(QStringLiteral("DPreport"), host, QStringLiteral("report"));
    ATBtisk = new QToolBar(QStringLiteral("Export"), host);
    ATBtisk->setObjectName(QStringLiteral("ATBtisk"));
    // Makes a text-only button and appends it to the tool bar, so the order of the calls is the
    // order on screen.
    auto tool = [this](const char* name, const QString& caption) {
        auto* b = new QToolButton(ATBtisk);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        ATBtisk->addWidget(b);
        return b;
    };
    SBexportpdf = tool("SBexportpdf", QStringLiteral("F5 Export do PDF"));
    SBexporthtml = tool("SBexporthtml", QStringLiteral("F6 HTML"));
    SBemail = tool("SBemail", QStringLiteral("F7 Odešli emailem"));
    SBexportjpg = tool("SBexportjpg", QStringLiteral("Exportovat jako obrázky do JPG"));
    SBexportgif = tool("SBexportgif", QStringLiteral("GIF"));
    SBexportbmp = tool("SBexportbmp", QStringLiteral("BMP"));
    dock_->AddToolBar(ATBtisk);
    layout->addWidget(host, 0);

    auto* body = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Výběr reportů"), this);
    title->setObjectName(QStringLiteral("LBstyl1Header"));
    RBvse = new QCheckBox(QStringLiteral("Vše"), this);
    RBvse->setObjectName(QStringLiteral("RBvse"));
    header->addWidget(title, 1);
    header->addWidget(RBvse);
    left->addLayout(header);
    LBstyl1 = new QListWidget(this);
    LBstyl1->setObjectName(QStringLiteral("LBstyl1"));
    LBstyl1->setIconSize(QSize(16, 16));
    left->addWidget(LBstyl1, 2);
    auto* footer = new QLabel(QStringLiteral("Popis reportu"), this);
    footer->setObjectName(QStringLiteral("LBstyl1Footer"));
    left->addWidget(footer);
    Minfo = new QPlainTextEdit(this);
    Minfo->setObjectName(QStringLiteral("Minfo"));
    Minfo->setReadOnly(true);
    left->addWidget(Minfo, 1);
    Lautor = new QLabel(this);
    Lautor->setObjectName(QStringLiteral("Lautor"));
    left->addWidget(Lautor);
    body->addLayout(left, 1);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setMinimumWidth(300);
    body->addWidget(Image1, 1);
    layout->addLayout(body, 1);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are auto-default, so without this Enter in the template list
        // could press one of them, such as the print button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    SBstorno = button("SBstorno", QStringLiteral("Zpět"));
    buttons->addStretch(1);
    SBedit = button("SBedit", QStringLiteral("F4 Editovat šablonu"));
    SBtisk = button("SBtisk", QStringLiteral(" F2  Tisknout"));
    SBnahled = button("SBnahled", QStringLiteral(" F3  Náhled tisku"));
    layout->addLayout(buttons);

    // The shortcuts live on a menu that never opens; each item presses the button of its action.
    PMhlavni = new QMenu(this);
    PMhlavni->setObjectName(QStringLiteral("PMhlavni"));
    // Ties a key to a button through an action. The action goes through click(), which a disabled
    // button ignores, so a key can do no more than the mouse. A null target would close the
    // window; the calls below all pass a button.
    auto shortcut = [this](const char* name, const QString& caption, Qt::Key key, QAbstractButton* target) {
        QAction* a = PMhlavni->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        // The menu is never shown, and a shortcut needs a visible widget that owns the action;
        // adding it to the dialog as well makes the key work.
        addAction(a);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                target->click();
            else
                close();
        });
    };
    shortcut("Tisknout1", QStringLiteral("Tisknout"), Qt::Key_F2, SBtisk);
    shortcut("Nhledtisku1", QStringLiteral("Náhled tisku"), Qt::Key_F3, SBnahled);
    shortcut("Editovatablonu1", QStringLiteral("Editovat šablonu"), Qt::Key_F4, SBedit);
    shortcut("PDF1", QStringLiteral("PDF"), Qt::Key_F5, SBexportpdf);
    shortcut("HTML1", QStringLiteral("HTML"), Qt::Key_F6, SBexporthtml);
    shortcut("Odeliemailem1", QStringLiteral("Odešli emailem"), Qt::Key_F7, SBemail);
    shortcut("Zavrit1", QStringLiteral("Zavrit"), Qt::Key_Escape, SBstorno);

    SplashReport = new ProgressWindow(this);
    SplashReport->setObjectName(QStringLiteral("SplashReport"));
    SplashReport->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    SplashReport->SetTitle(QStringLiteral("Načítám reporty"));
    SplashReport->hide();

    RBvse->setChecked(config.ShowAllReports);
    // Listens to clicked, which setChecked does not emit. Restoring or setting the tick from code
    // therefore does not read the templates; only the user's click does.
    connect(RBvse, &QCheckBox::clicked, this, &TFReport::LoadReportList);
    // Follows the current row and not the mouse, so moving through the list with the arrow keys
    // also updates the details.
    connect(LBstyl1, &QListWidget::currentRowChanged, this, [this] { LBstyl1ItemClick(); });
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBtisk, &QPushButton::clicked, this, &TFReport::SBtiskClick);
    connect(SBnahled, &QPushButton::clicked, this, &TFReport::SBnahledClick);
    connect(SBedit, &QPushButton::clicked, this, &TFReport::SBeditClick);
    connect(SBexportpdf, &QToolButton::clicked, this, &TFReport::SBexportpdfClick);
    connect(SBexporthtml, &QToolButton::clicked, this, &TFReport::SBexporthtmlClick);
    connect(SBemail, &QToolButton::clicked, this, &TFReport::SBemailClick);
    connect(SBexportjpg, &QToolButton::clicked, this, &TFReport::SBexportjpgClick);
    connect(SBexportgif, &QToolButton::clicked, this, &TFReport::SBexportgifClick);
    connect(SBexportbmp, &QToolButton::clicked, this, &TFReport::SBexportbmpClick);

    dock_->IniFile = config.DockIniFile;
    // An empty DockIniFile means the tool bar layout is neither loaded here nor saved in done.
    // LoadLayout comes after the tool bar was added, so that there is something to arrange.
    dock_->Persistent = !config.DockIniFile.isEmpty();
    if (dock_->Persistent) dock_->LoadLayout();
    if (db.Placements) db.Placements->RestorePlacement(kPlacementPath, this);
}

TFReport::~TFReport() = default;

// Report and TemplateFolder have to be set before this call, because showing the window reads the
// folder.
int TFReport::Execute() {
    return Ui::RunModal(*this);
}

void TFReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A show event can come more than once; the flag keeps later ones from reading all the
    // templates again and losing the selection.
    if (!listed_) {
        listed_ = true;
        LoadReportList();
    }
}

// Reads every template of the folder to learn its report name, so the time grows with the number
// of files; the splash window lists the captions meanwhile. Runs on the first show and on each
// click of "Vše".
void TFReport::LoadReportList() {
    listed_ = true;
    SplashReport->ClearLines();
    SplashReport->AddLine(QStringLiteral("<li>Načítám informace o reportech</li>"));
    TemplateFiles.clear();
    SplashReport->show();
    // Clearing the list changes its current row, which would call LBstyl1ItemClick while
    // TemplateFiles is empty or half filled.
    LBstyl1->blockSignals(true);
    LBstyl1->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    // Gives bare file names in order, ignoring case. They are joined to TemplateFolder without a
    // separator, hence the folder's closing slash.
    const QStringList files =
        QDir(TemplateFolder).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const bool all = RBvse->isChecked();
    QStringList broken;
    for (const QString& file : files) {
        ReportModel::Template t;
        QString error;
        if (!ReportModel::Load(TemplateFolder + file, &t, &error)) {
            // Collected and shown at the end in one message, whether or not "Vše" is ticked, since
            // the name that would decide it cannot be read.
            broken << file + QStringLiteral(": ") + error;
            continue;
        }
        // Tested on the stored name, before ShownName makes the caption. "@Filmy" is always
        // listed, "Filmy" only with "Vše" ticked.
        const bool standard = t.Name.startsWith(QLatin1Char('@'));
        if (!all && !standard) continue;
        const QString caption = ReportModel::ShownName(t.Name);
        // Row i of the list box must stand for TemplateFiles[i], so both are appended together and
        // a skipped file enters neither.
        TemplateFiles << file;
        LBstyl1->addItem(new QListWidgetItem(icon, caption));
        // The line is HTML, so the caption is escaped; an ampersand in a report name would
        // otherwise be read as markup.
        SplashReport->AddLine(QStringLiteral("<li>") + caption.toHtmlEscaped() + QStringLiteral("</li>"));
    }
    LBstyl1->blockSignals(false);
    if (LBstyl1->count() > 0) LBstyl1->setCurrentRow(0);
    LBstyl1ItemClick();
    const bool any = LBstyl1->count() > 0;
    // With these buttons disabled, F2, F3 and F4 do nothing either, as their actions only click
    // the buttons.
    SBedit->setEnabled(any);
    SBtisk->setEnabled(any);
    SBnahled->setEnabled(any);
    SplashReport->hide();
    // A template that cannot be read is named, and the others are still listed.
    if (!broken.isEmpty())
        Ui::Message(this, QStringLiteral("Některé šablony nelze načíst:\n") + broken.join(QLatin1Char('\n')),
                    QStringLiteral("Upozornění"), Ui::Icon::Warning);
}

void TFReport::LBstyl1ItemClick() {
    const int row = LBstyl1->currentRow();
    // The current row is -1 when nothing is selected.
    if (row < 0 || row >= TemplateFiles.size()) return;
    // Set before the file is read, so a command on a template that has become unreadable still
    // reaches RunAction, which shows the error. Here the picture is just hidden.
    TemplatePath = TemplateFolder + TemplateFiles[row];
    ReportModel::Template t;
    Minfo->clear();
    if (!ReportModel::Load(TemplatePath, &t, nullptr)) {
        Image1->hide();
        return;
    }
    // Fits the picture into 300 x 300 and keeps its proportions, enlarging small ones too: 600 x
    // 400 becomes 300 x 200, and 100 x 50 becomes 300 x 150.
    Image1->setPixmap(t.Picture.isNull() ? QPixmap()
                                         : QPixmap::fromImage(t.Picture.scaled(300, 300, Qt::KeepAspectRatio,
                                                                               Qt::SmoothTransformation)));
    // Also brings the label back after a template without a picture had hidden it.
    Image1->setVisible(!t.Picture.isNull());
    for (const QString& line : t.Description)
        Minfo->appendPlainText(line);
    Lautor->setText(ReportModel::AuthorLine(t));
}

// Static, so it outlives the window, which ShowReportWindow builds anew at each opening.
// ExportPrepared sets it after a successful export.
QString TFReport::LastExportFolder;

// The action word must be one that RunAction compares with. RunAction also deals with an empty
// path and reports its own errors, so the result is not needed here.
void TFReport::SBtiskClick() {
    ReportCommands::RunAction(this, DbWindow, config_, Report, TemplatePath, QStringLiteral("print"));
}
void TFReport::SBnahledClick() {
    ReportCommands::RunAction(this, DbWindow, config_, Report, TemplatePath, QStringLiteral("preview"));
}
void TFReport::SBeditClick() {
    ReportCommands::RunAction(this, DbWindow, config_, Report, TemplatePath, QStringLiteral("design"));
}
// Shared by the tool bar's export buttons. Apart from "email", which RunAction handles itself,
// kind also selects the file type in TargetOf.
void TFReport::Export(const QString& kind) {
    // With no template listed there is nothing to export.
    if (TemplatePath.isEmpty()) return;
    ReportCommands::RunAction(this, DbWindow, config_, Report, TemplatePath, kind);
}
void TFReport::SBexportpdfClick() {
    Export(QStringLiteral("pdf"));
}
void TFReport::SBexporthtmlClick() {
    Export(QStringLiteral("html"));
}
void TFReport::SBemailClick() {
    Export(QStringLiteral("email"));
}
void TFReport::SBexportjpgClick() {
    Export(QStringLiteral("jpg"));
}
void TFReport::SBexportgifClick() {
    Export(QStringLiteral("gif"));
}
void TFReport::SBexportbmpClick() {
    Export(QStringLiteral("bmp"));
}

// Accept, reject and the window's close button all end here, so the state is stored whichever way
// the window goes.
void TFReport::done(int result) {
    // Closing is never refused; the tick of "Vše" goes back to the settings, which the program stores with
    // the others.
    TemplateFiles.clear();
    config_.ShowAllReports = RBvse->isChecked();
    if (dock_->Persistent) dock_->SaveLayout();
    if (DbWindow.Placements) DbWindow.Placements->StorePlacement(kPlacementPath, this);
    // Comes last because it hides the window; the layout and placement above are taken while it is
    // still open.
    QDialog::done(result);
}
