/*
 * Shows the styles of a folder in a list and renders the selected one into a preview file that the
 * embedded browser then loads. The constructor builds the widgets and ends with FormShow, which
 * fills the list, redirects the export folders in the shared settings and shows the first preview.
 * From then on each change of row runs LBstylClick. The outcome is left in Changed and
 * ChosenStyle, which ChooseDetailStyle reads after the modal loop; the destructor puts the HTML
 * export folder back.
 */
#include "reports/Vyberstyl.h"

#include "db/Dbhlavni.h"
#include "pictures/PicturesPart.h"
#include "pictures/TemplateEngine.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "reports/Edithtml.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// An empty folder stays empty: a slash added to it would turn a bare file name into a path from
// the root.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}
// Both the preview here and the style editor take their output path from this function, so they
// work on the same file.
QString PreviewFileOf(const TMyAppConfig& config) {
    return config.DetailTempFile;
}
} // namespace

TFvyberstyl::TFvyberstyl(QWidget* parent, TFdb& db, TMyAppConfig& cfg, const QString& styleFolder,
                         const QString& currentStyle)
    : QDialog(parent), StyleFolder(WithSlash(styleFolder)), DbWindow(db), config(cfg),
      currentStyle_(currentStyle) {
    setObjectName(QStringLiteral("Fvyberstyl"));
    setWindowTitle(QStringLiteral("Vyber styl"));
    auto* main = new QHBoxLayout(this);
    LBstyl = new QListWidget(this);
    LBstyl->setObjectName(QStringLiteral("LBstyl"));
    main->addWidget(LBstyl, 1);
    auto* right = new QVBoxLayout;
    WBnahled = EmbeddedBrowser::Create(this);
    right->addWidget(WBnahled, 1);
    Pautor = new QLabel(this);
    Pautor->setObjectName(QStringLiteral("Pautor"));
    Pautor->setTextFormat(Qt::PlainText); // a style's author line is its own text, never markup
    right->addWidget(Pautor);
    auto* buttons = new QHBoxLayout;
    SBstorno = new QPushButton(QStringLiteral("Zpět"), this);
    SBedit = new QPushButton(QStringLiteral("F4 &Editovat styl"), this);
    SBzmen = new QPushButton(QStringLiteral("F2 &Změnit styl"), this);
    for (QPushButton* b : {SBstorno, SBedit, SBzmen})
        buttons->addWidget(b);
    right->addLayout(buttons);
    main->addLayout(right, 3);
    auto* edit = new QAction(QStringLiteral("Editovat styl"), this);
    edit->setShortcut(Qt::Key_F4);
    auto* change = new QAction(QStringLiteral("Změnit styl"), this);
    change->setShortcut(Qt::Key_F2);
    addAction(edit);
    addAction(change);
    connect(edit, &QAction::triggered, this, [this] { SBeditClick(); });
    connect(change, &QAction::triggered, this, [this] { SBzmenClick(); });
    connect(SBedit, &QPushButton::clicked, this, [this] { SBeditClick(); });
    connect(SBzmen, &QPushButton::clicked, this, [this] { SBzmenClick(); });
    connect(SBstorno, &QPushButton::clicked, this, [this] {
        Changed = false;
        reject();
    });
    connect(LBstyl, &QListWidget::currentRowChanged, this, [this] { LBstylClick(); });
    // Must stay last: it fills LBstyl and, through LBstylClick, uses Pautor and WBnahled, so all
    // of them have to exist by now.
    FormShow();
}

TFvyberstyl::~TFvyberstyl() {
    config.HtmlExportFolder = savedOutputFolder_;
}

void TFvyberstyl::FormShow() {
    // The old folder has to be saved before the next line overwrites it, because the destructor
    // writes this copy back into the settings.
    savedOutputFolder_ = config.HtmlExportFolder;
    config.HtmlExportFolder = config.DetailFolder;
    config.PictureExportFolder = config.DetailFolder;
    Changed = false;
    // Signals are blocked while the list is filled, as the first row set would otherwise run
    // LBstylClick in addition to the explicit call at the end.
    const QSignalBlocker block(LBstyl);
    LBstyl->clear();
    StyleFiles.clear();
    for (const QString& name :
         QDir(StyleFolder).entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        if (name == QLatin1String("temp.html")) continue; // the preview's own output
        LBstyl->addItem(name.left(name.size() - 5));
        StyleFiles << StyleFolder + name;
    }
    // Nothing to choose: F2 would report a change without a style.
    SBzmen->setEnabled(!StyleFiles.isEmpty());
    if (StyleFiles.isEmpty()) return;
    // The comparison is on the full path, exactly as built above from StyleFolder and the file
    // name. A current style from elsewhere gives -1, and the first row is selected instead.
    const int current = int(StyleFiles.indexOf(currentStyle_));
    LBstyl->setCurrentRow(current >= 0 ? current : 0);
    LBstylClick();
}

void TFvyberstyl::LBstylClick() {
    const int row = LBstyl->currentRow();
    if (row < 0 || row >= StyleFiles.size()) return;
    const QString preview = PreviewFileOf(config);
    // The old preview goes first, so that a style that is not rendered cannot appear with the page
    // of the one selected before it.
    QFile::remove(preview);
    const QString style = StyleFolder + LBstyl->item(row)->text() + QStringLiteral(".html");
    Pautor->setText(MessageText(54) + QLatin1Char(' ') + ReadTemplateAuthor(style));
    if (DbWindow.Pictures) DbWindow.Pictures->RenderDetailTemplate(style, preview, false, false);
    WBnahled->Navigate(QUrl::fromLocalFile(preview));
}

QString TFvyberstyl::ReadTemplateAuthor(const QString& file) {
    const QString text = TemplateEngine::ReadTemplateFile(file);
    const QString upper = TemplateEngine::UpperAscii(text);
    // The search runs on the upper-case copy, so the tag is found in any letter case, but the
    // position is then applied to the original text. This relies on both having the same length.
    const int at = int(upper.indexOf(QLatin1String("<TAVR NAME=\"AUTORSTYLU\"")));
    if (at < 0) return QString();
    const int end = int(text.indexOf(QLatin1Char('>'), at));
    // The tag is passed without its "<" but with its ">": with at = 10 and end = 40, the 30
    // characters from 11 to 40 are taken. Without a ">" the rest of the text is taken.
    const QString tag = text.mid(at + 1, end < 0 ? -1 : end - at);
    return DbWindow.Pictures ? DbWindow.Pictures->EvaluateDetailTag(tag, true, false, false) : QString();
}

void TFvyberstyl::SBeditClick() {
    const int row = LBstyl->currentRow();
    const QString style =
        row >= 0 ? StyleFolder + LBstyl->item(row)->text() + QStringLiteral(".html") : QString();
    TFedithtml editor(this, config, style, PreviewFileOf(config), &DbWindow);
    Ui::RunModal(editor);
}

void TFvyberstyl::SBzmenClick() {
    const int row = LBstyl->currentRow();
    // The F2 action stays active when the button is disabled, so an empty list can still get here.
    if (row < 0) return;
    ChosenStyle = WithSlash(config.DetailFolder) + LBstyl->item(row)->text() + QStringLiteral(".html");
    Changed = true;
    accept();
}

namespace Reports {
std::optional<QString> ChooseDetailStyle(TFdb& db, const QString& folder, const QString& current) {
    if (!db.Config) return std::nullopt;
    TFvyberstyl picker(&db, db, *db.Config, folder, current);
    Ui::RunModal(picker);
    // Changed decides, not the dialog's result code; it is true only after SBzmenClick has also
    // set ChosenStyle.
    if (!picker.Changed) return std::nullopt;
    return picker.ChosenStyle;
}
} // namespace Reports
