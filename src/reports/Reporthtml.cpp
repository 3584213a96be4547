/*
 * Runs the dialog that exports the film list as HTML pages from a chosen template, with a preview
 * beside the list. FormShow fills the controls from config and loads the templates; choosing one
 * stores it in TemplateFile and config and renders the current film to a temporary page for the
 * browser. SBexportClick writes the real pages through HtmlExport::WritePages and ends with either
 * the completion message or the FTP dialog. Meanwhile running_ and the disabled controls keep the
 * dialog from closing or starting a second export.
 */
#include "reports/Reporthtml.h"

#include "db/Dbhlavni.h"
#include "pictures/PicturesPart.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/ProgressWindow.h"
#include "reports/Edithtml.h"
#include "reports/Ftphtml.h"
#include "reports/HtmlExport.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QSpinBox* Spin(const QString& name, int max, QWidget* parent) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(0, max);
    return s;
}
// Lets callers append a file name directly: "out" becomes "out/" and "out/" stays. An empty folder
// stays empty, since a slash alone would mean the root of the file system.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
} // namespace

TFReporthtml::TFReporthtml(QWidget* parent, TFdb& db, TMyAppConfig& cfg)
    : QDialog(parent), DbWindow(db), config(cfg) {
    setObjectName(QStringLiteral("FReporthtml"));
    setWindowTitle(QStringLiteral("Export do HTML"));
    auto* main = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Výběr šablon"), this));
    LBstyl1 = new QListWidget(this);
    LBstyl1->setObjectName(QStringLiteral("LBstyl1"));
    left->addWidget(LBstyl1);
    main->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    WBnahled = EmbeddedBrowser::Create(this);
    WBnahled->setObjectName(QStringLiteral("WBnahled"));
    right->addWidget(WBnahled, 1);

    auto* sizes = new QGroupBox(QStringLiteral("Rozměry obalů"), this);
    auto* sl = new QFormLayout(sizes);
    SEow = Spin(QStringLiteral("SEow"), 10000, sizes);
    SEoh = Spin(QStringLiteral("SEoh"), 10000, sizes);
    SEbw = Spin(QStringLiteral("SEbw"), 10000, sizes);
    SEbh = Spin(QStringLiteral("SEbh"), 10000, sizes);
    // Starting sizes only; FormShow replaces them with the values from config.
    SEow->setValue(265);
    SEoh->setValue(210);
    SEbw->setValue(155);
    SEbh->setValue(212);
    sl->addRow(QStringLiteral("Celý obal - šířka v pix."), SEow);
    sl->addRow(QStringLiteral("Celý obal - výška v pix."), SEoh);
    sl->addRow(QStringLiteral("Booklet - šířka v pix."), SEbw);
    sl->addRow(QStringLiteral("Booklet - výška v pix."), SEbh);
    Checkvelikost = new QCheckBox(QStringLiteral("Nechat původní velikosti"), sizes);
    Checkvelikost->setObjectName(QStringLiteral("Checkvelikost"));
    sl->addRow(Checkvelikost);
    right->addWidget(sizes);

    auto* settings = new QGroupBox(QStringLiteral("Nastavení exportu"), this);
    auto* el = new QFormLayout(settings);
    SEpzaz = Spin(QStringLiteral("SEpzaz"), 50000, settings);
    // Spin begins its range at 0, but a page has to hold at least one record.
    SEpzaz->setMinimum(1);
    el->addRow(QStringLiteral("Záznamů na jednu stránku"), SEpzaz);
    auto* folderRow = new QHBoxLayout;
    Edirectory = new QLineEdit(settings);
    Edirectory->setObjectName(QStringLiteral("Edirectory"));
    auto* browse = new QPushButton(QStringLiteral("..."), settings);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString chosen = Ui::ChooseFolder(this, QStringLiteral("Cesta pro export"), Edirectory->text());
        if (!chosen.isEmpty()) Edirectory->setText(chosen);
    });
    folderRow->addWidget(Edirectory);
    folderRow->addWidget(browse);
    el->addRow(QStringLiteral("Cesta pro export"), folderRow);
    CheckOpen = new QCheckBox(QStringLiteral("Po exportu otevřít v prohlížeči"), settings);
    CheckOpen->setObjectName(QStringLiteral("CheckOpen"));
    el->addRow(CheckOpen);
    right->addWidget(settings);

    auto* buttons = new QHBoxLayout;
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBedit = new QPushButton(QStringLiteral("F4 Editovat šablonu"), this);
    SBexport = new QPushButton(QStringLiteral("F2  Exportovat"), this);
    SBexportftp = new QPushButton(QStringLiteral("Odeslat na FTP"), this);
    SBedit->setShortcut(Qt::Key_F4);
    SBexport->setShortcut(Qt::Key_F2);
    for (QPushButton* b : {SBstorno, SBedit, SBexport, SBexportftp})
        buttons->addWidget(b);
    right->addLayout(buttons);
    main->addLayout(right, 2);

    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(SBedit, &QPushButton::clicked, this, [this] { SBeditClick(); });
    connect(SBexport, &QPushButton::clicked, this, [this] { SBexportClick(false); });
    connect(SBexportftp, &QPushButton::clicked, this, [this] { SBexportftpClick(); });
    // Follows the current row and not the mouse, so walking the list with the keyboard refreshes
    // the preview too.
    connect(LBstyl1, &QListWidget::currentRowChanged, this, [this] { LBstyl1ItemClick(); });
}

void TFReporthtml::FormShow() {
    // Must come before the export folder is set below: loading the list ends in LBstyl1ItemClick,
    // which points config.HtmlExportFolder at the temporary folder for the preview.
    LoadHtmlTemplateList();
    CheckOpen->setChecked(config.HtmlExportAutoOpen);
    // The box means keeping the original sizes while the setting means resizing, so the value is
    // inverted here and again in StoreSettings.
    Checkvelikost->setChecked(!config.HtmlExportResize);
    SEbw->setValue(config.HtmlExportBookletWidth);
    SEbh->setValue(config.HtmlExportBookletHeight);
    SEow->setValue(config.HtmlExportCoverWidth);
    SEoh->setValue(config.HtmlExportCoverHeight);
    SEpzaz->setValue(config.HtmlExportPageSize);
    config.HtmlExportFolder = WithSlash(config.HtmlExportPath);
    Edirectory->setText(config.HtmlExportPath);
}

void TFReporthtml::LoadHtmlTemplateList() {
    TemplateNames.clear();
    // Holds back currentRowChanged until the method ends. Otherwise clearing and selecting would
    // call LBstyl1ItemClick on their own, and the preview would be rendered once more besides the
    // explicit call at the end.
    const QSignalBlocker block(LBstyl1);
    LBstyl1->clear();
    const QStringList files =
        QDir(TemplateFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        TemplateNames << name;
        // Cuts the five characters of ".html" for display, so cover.html is listed as cover.
        // TemplateNames keeps the full name under the same index as the row.
        LBstyl1->addItem(name.left(name.size() - 5));
    }
    if (TemplateNames.isEmpty()) {
        SBexport->setEnabled(false);
        SBexportftp->setEnabled(false);
        SBedit->setEnabled(false);
        return;
    }
    // The remembered template may no longer be in the folder; indexOf then gives -1 and the first
    // one is chosen.
    const int chosen = int(TemplateNames.indexOf(config.HtmlExportStyle));
    LBstyl1->setCurrentRow(chosen >= 0 ? chosen : 0);
    LBstyl1ItemClick();
}

void TFReporthtml::LBstyl1ItemClick() {
    const int row = LBstyl1->currentRow();
    // The row is -1 when the list has no current item, and it indexes TemplateNames directly.
    if (row < 0 || row >= TemplateNames.size()) return;
    TemplateFile = WithSlash(TemplateFolder) + TemplateNames[row];
    config.HtmlExportStyle = TemplateNames[row];
    // The preview's pictures and copied files go to the temporary folder.
    config.HtmlExportFolder = WithSlash(config.TempFolder);
    config.PictureExportFolder = WithSlash(config.TempFolder);
    // TemplateFile is already set at this point, so without pictures or a film query only the
    // preview is left out.
    if (!DbWindow.Pictures || !DbWindow.UQfilm) return;
    // With no current record the id is empty.
    const QString id =
        DbWindow.UQfilm->RecNo() >= 0 ? DbWindow.UQfilm->Text(QStringLiteral("id")) : QString();
    DbWindow.Pictures->LoadFilmOutput(id);
    // Rendering has to precede Navigate, which opens the same temporary file.
    DbWindow.Pictures->RenderDetailTemplate(TemplateFile, config.TempHtmlFile, false, false);
    WBnahled->Navigate(QUrl::fromLocalFile(config.TempHtmlFile));
}

void TFReporthtml::SBeditClick() {
    TFedithtml editor(this, config, TemplateFile, config.TempHtmlFile, &DbWindow);
    Ui::RunModal(editor);
}

// Leaves out the number of records per page, which SBexportClick stores only after a successful
// export.
void TFReporthtml::StoreSettings() {
    config.HtmlExportAutoOpen = CheckOpen->isChecked();
    config.HtmlExportResize = !Checkvelikost->isChecked();
    config.HtmlExportBookletWidth = SEbw->value();
    config.HtmlExportBookletHeight = SEbh->value();
    config.HtmlExportCoverWidth = SEow->value();
    config.HtmlExportCoverHeight = SEoh->value();
}

// Covers the controls a user could reach during an export. A new control has to be added to the
// list, or it would stay usable while the pages are being written.
void TFReporthtml::SetControlsEnabled(bool on) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{LBstyl1, SEow, SEoh, SEbw, SEbh, Checkvelikost, SEpzaz, Edirectory,
                                         CheckOpen, SBstorno, SBedit, SBexport, SBexportftp})
        w->setEnabled(on);
}

void TFReporthtml::SBexportClick(bool toFtp) {
    // Refuses a second start during an export, and a start before any template has been chosen.
    if (running_ || TemplateFile.isEmpty()) return;
    StoreSettings();
    const QString folder = WithSlash(Edirectory->text());
    if (Edirectory->text().isEmpty() || !QFileInfo(folder).isDir()) {
        Ui::Message(
            this,
            QStringLiteral("Zvolili jste neexistující adresář pro export\n\nAdresář pro export si můžete "
                           "nastavit  v nastavení exportu"),
            QStringLiteral("Export do HTML"), Ui::Icon::Critical);
        return;
    }
    // Set before the progress window appears, so that closeEvent and reject already refuse to
    // close the dialog while WritePages runs.
    running_ = true;
    SetControlsEnabled(false);
    ProgressWindow progressWindow(this);
    progressWindow.SetTitle(QStringLiteral("Exportuji ..."));
    progressWindow.AddLine(QString());
    progressWindow.show();
    HtmlExport::Result result;
    QString error;
    const bool ok = HtmlExport::WritePages(
        DbWindow, config, TemplateFile, folder, SEpzaz->value(),
        [&](int n, int total) {
            progressWindow.SetTitle(
                QStringLiteral("%1 %2 %3 %4").arg(MessageText(23)).arg(n).arg(MessageText(24)).arg(total));
            // Percent of pages done: 30 of 120 gives 25, and a total of 0 counts as 100 instead of
            // dividing by zero. The product is taken in 64 bits because n * 100 would overflow an
            // int above 21474836.
            progressWindow.SetProgress(total > 0 ? int(qint64(n) * 100 / total) : 100);
        },
        &result, &error);
    progressWindow.hide();
    // The lock is lifted before the result is examined; after the failure return below, the dialog
    // would otherwise stay disabled and could not be closed.
    running_ = false;
    SetControlsEnabled(true);
    if (!ok) {
        Ui::Message(this, MessageText(26) + QStringLiteral("\n\n") + error, QStringLiteral("Export do HTML"),
                    Ui::Icon::Critical);
        return;
    }
    LastUploadList = result.uploadList;
    QString done = QStringLiteral("Export byl úspěšně dokončen");
    if (!result.problems.isEmpty())
        done += QStringLiteral("\n\nVynecháno:\n") + result.problems.join(QLatin1Char('\n'));
    // A local export reports completion and may open the result; folder already ends with a slash,
    // so the file name is simply appended. An upload skips this and opens the FTP dialog instead.
    if (!toFtp) {
        ExportDone::SetOpenWhenDone(CheckOpen->isChecked());
        ExportDone::Show(this, QStringLiteral("Export do HTML"), done, folder + QStringLiteral("index.html"));
    }
    StoreSettings();
    config.HtmlExportPageSize = SEpzaz->value();
    if (toFtp) {
        TFftphtml upload(this, config);
        upload.FillFromUploadList(result.uploadList, folder);
        Ui::RunModal(upload);
    }
    accept();
}

void TFReporthtml::closeEvent(QCloseEvent* event) {
    // The export walks the window's film list; the dialog stays until it is done.
    if (running_) {
        event->ignore();
        return;
    }
    DbWindow.ExportRunning = false;
    QDialog::closeEvent(event);
}

// The Esc key and the back button arrive here without a close event, so the guard and the reset of
// ExportRunning are needed here as well as in closeEvent.
void TFReporthtml::reject() {
    if (running_) return;
    DbWindow.ExportRunning = false;
    QDialog::reject();
}
