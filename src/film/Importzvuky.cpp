/*
 * Finds the main title of a disc folder through the opener's analyser, puts its data into editable
 * fields and hands the result back as one record. The constructor builds the widgets and connects
 * them, but leaves the folder and the mode-dependent parts to FormShow, which runs at the first
 * show, so BlurayMode has to be set before then. SBnacistClick does the reading and sets Analysed
 * once the fields are filled. Reading then joins the field texts, as the user left them, with the
 * tracks still held by the analyser, so the analyser's records must live until Reading has been
 * called.
 */
#include "film/Importzvuky.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "platform/mediainfo/FolderListing.h"
#include "platform/mediainfo/MMMediaInfo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The parent owns the widget. The object name repeats the member name, so the widget can be found
// with findChild.
template <typename W> W* Named(QWidget* parent, const char* name) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Cuts at the last dot and appends the extension: 00001.m2ts with .clpi gives 00001.clpi. A name
// without a dot just gets the extension added, and an empty name yields the bare extension, so
// callers must test the name itself.
QString WithExtension(const QString& name, const char* extension) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? name : name.left(dot)) + QLatin1String(extension);
}

} // namespace

TFimportzvuky::TFimportzvuky(QWidget* parent, TFdb& db, TMyAppConfig* config)
    : QDialog(parent), DbWindow(db), Config(config) {
    setObjectName(QStringLiteral("TFimportzvuky"));
    setWindowTitle(QStringLiteral("Import titulků a zvuků"));
    auto* layout = new QVBoxLayout(this);
    Label1 = Named<QLabel>(this, "Label1");
    layout->addWidget(Label1);
    auto* folderRow = new QHBoxLayout;
    Edirectory = Named<QLineEdit>(this, "Edirectory");
    SBdirectory = Named<QToolButton>(this, "SBdirectory");
    SBdirectory->setText(QStringLiteral("..."));
    SBnacist = Named<QPushButton>(this, "SBnacist");
    SBnacist->setText(QStringLiteral("F8 Načíst informace"));
    // Push buttons in a QDialog are auto-default, so without this the focused button would take
    // Enter away from SBsave.
    SBnacist->setAutoDefault(false);
    folderRow->addWidget(Edirectory, 1);
    folderRow->addWidget(SBdirectory);
    folderRow->addWidget(SBnacist);
    layout->addLayout(folderRow);

    auto* form = new QFormLayout;
    // Paired by index with the captions below; the two lists and the loop's limit of 5 have to
    // change together.
    const std::pair<QLineEdit**, const char*> edits[] = {{&Ecodec, "Ecodec"},
                                                         {&Eformat, "Eformat"},
                                                         {&Enorma, "Enorma"},
                                                         {&Erozliseni, "Erozliseni"},
                                                         {&Eframerate, "Eframerate"}};
    const char* captions[] = {"Kodek", "Formát", "Norma", "Rozlišení", "Framerate"};
    for (int i = 0; i < 5; ++i) {
        *edits[i].first = Named<QLineEdit>(this, edits[i].second);
        auto* label = new QLabel(QString::fromUtf8(captions[i]), this);
        // Index 2 is the Enorma row. Its label is kept because FormShow hides it together with the
        // field.
        if (i == 2) {
            Lnorma = label;
            Lnorma->setObjectName(QStringLiteral("Lnorma"));
        }
        form->addRow(label, *edits[i].first);
    }
    Memo1 = Named<QPlainTextEdit>(this, "Memo1");
    Memo2 = Named<QPlainTextEdit>(this, "Memo2");
    for (QPlainTextEdit* memo : {Memo1, Memo2}) {
        // Reading takes the tracks from the analyser and not from these memos, so text typed here
        // would never reach the opener.
        memo->setReadOnly(true);
        memo->setMaximumHeight(90);
    }
    form->addRow(QStringLiteral("Zvuky"), Memo1);
    form->addRow(QStringLiteral("Titulky"), Memo2);
    Evelikost = Named<QLineEdit>(this, "Evelikost");
    Label4 = Named<QLabel>(this, "Label4");
    Label4->setText(QStringLiteral("MB"));
    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(Evelikost, 1);
    sizeRow->addWidget(Label4);
    form->addRow(QStringLiteral("Velikost"), sizeRow);
    Edelka = Named<QLineEdit>(this, "Edelka");
    auto* lengthRow = new QHBoxLayout;
    lengthRow->addWidget(Edelka, 1);
    lengthRow->addWidget(new QLabel(QStringLiteral("Min"), this));
    form->addRow(QStringLiteral("Délka"), lengthRow);
    CheckMenu = Named<QCheckBox>(this, "CheckMenu");
    CheckMenu->setText(QStringLiteral("Menu"));
    form->addRow(CheckMenu);
    layout->addLayout(form);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SBsave = Named<QPushButton>(this, "SBsave");
    SBsave->setText(QStringLiteral("F2 Uložit"));
    SBsave->setDefault(true);
    SBstorno = Named<QPushButton>(this, "SBstorno");
    SBstorno->setText(QStringLiteral("Storno"));
    SBstorno->setAutoDefault(false);
    buttons->addWidget(SBsave);
    buttons->addWidget(SBstorno);
    layout->addLayout(buttons);

    PBe = new ProgressWindow(this);
    PBe->setObjectName(QStringLiteral("PBe"));
    // As a tool window it floats as a window of its own instead of being drawn inside the dialog's
    // area.
    PBe->setWindowFlags(Qt::Tool);
    PBe->hide();

    // The keys live in a menu that never pops up.
    auto* keys = new QMenu(this);
    keys->setObjectName(QStringLiteral("PMhlavni"));
    const std::pair<const char*, Qt::Key> items[] = {{"f2", Qt::Key_F2}, {"f8", Qt::Key_F8}};
    for (auto [name, key] : items) {
        QAction* a = keys->addAction(QString::fromLatin1(name));
        a->setObjectName(QString::fromLatin1(name) + QStringLiteral("1"));
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WindowShortcut);
        QPushButton* target = key == Qt::Key_F2 ? SBsave : SBnacist;
        // The key goes through the button, so F2 and F8 run the same slots as a mouse click and do
        // nothing while the button is disabled.
        connect(a, &QAction::triggered, this, [target] {
            if (target->isEnabled()) target->click();
        });
        // The menu is never shown, so the dialog itself must hold the action for its shortcut to
        // work.
        addAction(a);
    }

    connect(Edirectory, &QLineEdit::textChanged, this, &TFimportzvuky::EdirectoryChange);
    // An empty answer leaves the old folder in place. A chosen one goes through setText, whose
    // textChanged signal lets EdirectoryChange remember it.
    connect(SBdirectory, &QToolButton::clicked, this, [this] {
        const QString folder = Ui::ChooseFolder(this, Label1->text(), Edirectory->text());
        if (!folder.isEmpty()) Edirectory->setText(DataAccess::AddTrailingBackslash(folder));
    });
    connect(SBnacist, &QPushButton::clicked, this, &TFimportzvuky::SBnacistClick);
    connect(SBsave, &QPushButton::clicked, this, &TFimportzvuky::SBsaveClick);
    connect(SBstorno, &QPushButton::clicked, this, &QDialog::reject);
}

TFimportzvuky::~TFimportzvuky() = default;

void TFimportzvuky::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Later show events must not run FormShow again, as it would reload the folder and captions.
    if (!shown_) FormShow();
}

void TFimportzvuky::FormShow() {
    shown_ = true;
    // Loading the remembered folder is not a user's change; without the blocker setText would call
    // EdirectoryChange and write the value straight back to the settings.
    const QSignalBlocker block(Edirectory);
    if (BlurayMode) {
        Label1->setText(QStringLiteral("Adresář s Blu-Ray obsahem (např. E:\\BDMV\\)"));
        Edirectory->setText(Config ? Config->LastBlurayFolder : QString());
    } else {
        Label1->setText(QStringLiteral("Adresář s DVD obsahem (např. E:\\VIDEO_TS\\)"));
        Edirectory->setText(Config ? Config->LastDvdFolder : QString());
    }
    // These parts are only hidden for a Blu-ray. SBnacistClick still fills Enorma and CheckMenu,
    // and Reading still passes them on.
    Enorma->setVisible(!BlurayMode);
    Lnorma->setVisible(!BlurayMode);
    CheckMenu->setVisible(!BlurayMode);
    Label4->setVisible(!BlurayMode);
}

// Runs at each change of the text, so the folder is kept in the settings object even when the
// dialog is cancelled. Each mode has its own folder.
void TFimportzvuky::EdirectoryChange() {
    if (!Config) return;
    (BlurayMode ? Config->LastBlurayFolder : Config->LastDvdFolder) = Edirectory->text();
}

// The analysis runs in the same thread and holds up the event loop, so processEvents is needed
// here for the window to appear before the work starts.
void TFimportzvuky::ShowProgress(const QString& caption, const QString& text) {
    PBe->SetTitle(caption);
    PBe->ClearLines();
    PBe->AddLine(text);
    PBe->SetProgress(0);
    PBe->show();
    QApplication::processEvents();
}

// A text of fewer than two characters moves the bar and keeps the line already shown;
// SBnacistClick ends with an empty text and 100 in this way.
void TFimportzvuky::StepProgress(const QString& text, int position) {
    PBe->SetProgress(position);
    if (text.size() > 1) {
        PBe->ClearLines();
        PBe->AddLine(text);
    }
}

void TFimportzvuky::CloseProgress() {
    PBe->hide();
}

// Size and length are cleared here because SBnacistClick empties the codec, picture and track
// fields at its start but not these two. The progress window goes first, so it does not stay up
// behind the message.
void TFimportzvuky::NoTitle() {
    CloseProgress();
    Evelikost->clear();
    Edelka->clear();
    Analysed = false;
    Ui::Message(this, QStringLiteral("Nenalezen žádný titul s obrazem."), windowTitle(),
                Ui::Icon::Information);
}

// Works in the order main title, its records, length, fields. Each way out for a missing title
// goes through NoTitle, which also closes the progress window. Without an analyser nothing is
// touched.
void TFimportzvuky::SBnacistClick() {
    if (!Analyser) return;
    for (QLineEdit* e : {Ecodec, Eformat, Enorma, Erozliseni, Eframerate})
        e->clear();
    Memo1->clear();
    Memo2->clear();
    // Stays false until the last field is filled, so after a failed reading Reading returns no
    // tracks.
    Analysed = false;
    // Each analysis starts from empty records, so nothing of an earlier disc is taken for this one.
    Analyser->FreeRecords();
    Analyser->CreateRecords();
    // File and folder names are joined straight onto this text below, so it has to end with a
    // separator.
    const QString folder = DataAccess::AddTrailingBackslash(Edirectory->text());
    ShowProgress(QStringLiteral("Čekejte prosím"), BlurayMode
                                                       ? QStringLiteral("Analyzuji informace z Blu-ray")
                                                       : QStringLiteral("Analyzuji informace z DVD"));
    int minutes = 0;
    if (BlurayMode) {
        if (Config) Config->LastBlurayFolder = Edirectory->text();
        StepProgress(QStringLiteral("Načítám informace z Blu-ray"), 30);
        // One base name serves three folders: 00001.m2ts leads to playlist/00001.mpls,
        // stream/00001.m2ts and clipinf/00001.clpi. The clip gives the title's data, the other two
        // fill gaps in it.
        const QString name = Analyser->FindBlurayMainStream(folder);
        const QString playlist = folder + QStringLiteral("playlist/") + WithExtension(name, ".mpls");
        const QString stream = folder + QStringLiteral("stream/") + WithExtension(name, ".m2ts");
        const QString clip =
            FindPathIgnoringCase(folder + QStringLiteral("clipinf/") + WithExtension(name, ".clpi"));
        StepProgress(QStringLiteral("Načítám informace z Blu-ray"), 30);
        // StepProgress does not process events itself, so the new state is painted here, before
        // the long read.
        QApplication::processEvents();
        // The name is tested as well, since an empty one would still build a path ending in the
        // bare extension.
        if (name.isEmpty() || clip.isEmpty() || !QFileInfo(clip).isFile()) return NoTitle();
        Analyser->ReadDiscTitle(clip, false);
        // A clip that reports 1 minute or more is believed; with 0 the length comes from the
        // playlist, cut to whole minutes.
        minutes = Analyser->general.DurationMinutes >= 1
                      ? Analyser->general.DurationMinutes
                      : int(Analyser->ReadDurationMinutes(FindPathIgnoringCase(playlist)));
        // The clip may not name the codec; the stream file does (the minutes read with it are not used).
        if (Analyser->general.VideoCodec.isEmpty())
            Analyser->ReadDurationMinutes(FindPathIgnoringCase(stream));
    } else {
        if (Config) Config->LastDvdFolder = Edirectory->text();
        const QString title = FindPathIgnoringCase(folder + Analyser->FindDvdMainTitle(folder));
        StepProgress(QStringLiteral("Načítám informace z DVD"), 30);
        QApplication::processEvents();
        // When no main title was found, the joined path is just the folder, which isFile turns
        // down.
        if (title.isEmpty() || !QFileInfo(title).isFile()) return NoTitle();
        Analyser->ReadDiscTitle(title, true);
        minutes = Analyser->general.DurationMinutes;
    }
    // A file that was read but has no picture counts as no title too. The fields are still empty
    // at this point.
    if (Analyser->general.VideoCount <= 0) return NoTitle();
    StepProgress(QString(), 100);

    const TGeneral& g = Analyser->general;
    QStringList audio, subtitles;
    // The counts in general set how many track entries are read, here and again in Reading.
    for (int i = 0; i < g.AudioCount; ++i)
        audio << Analyser->discAudios[i].CzechLabel;
    for (int i = 0; i < g.TextCount; ++i)
        subtitles << Analyser->titles[i].CzechName;
    Memo1->setPlainText(TechnicalData::AudioLines(audio).join(QLatin1Char('\n')));
    Memo2->setPlainText(TechnicalData::SubtitleLines(subtitles).join(QLatin1Char('\n')));
    Ecodec->setText(g.VideoCodec);
    Eformat->setText(TechnicalData::AspectText(g.AspectRatio));
    Enorma->setText(g.Standard);
    // Width 720 and height 576 give 720x576.
    Erozliseni->setText(QString::number(g.Width) + QLatin1Char('x') + QString::number(g.Height));
    Eframerate->setText(g.FrameRate);
    // For a Blu-ray the stream folder alone is measured, for a DVD the folder entered.
    const double size = TechnicalData::FolderSizeMB(BlurayMode ? folder + QStringLiteral("stream/") : folder);
    Evelikost->setText(TechnicalData::SizeText(size, QLocale()));
    Edelka->setText(QString::number(minutes));
    CheckMenu->setChecked(g.MenuCount > 0);
    Analysed = true;
    SBsave->setEnabled(true);
    for (QPlainTextEdit* memo : {Memo1, Memo2}) {
        // Puts the cursor at the start, so a long list of tracks shows its first lines.
        QTextCursor c = memo->textCursor();
        c.setPosition(0);
        memo->setTextCursor(c);
    }
    CloseProgress();
}

// The opener tells a save from Storno by this flag. No analysis is required: fields typed by hand
// can be saved, and Reading then reports analysed as false.
void TFimportzvuky::SBsaveClick() {
    Saved = true;
    accept();
}

// Texts come from the fields, so the user's corrections count, while languages and channels come
// from the analyser's records. After a failed or missing analysis both track lists stay empty,
// though the typed fields are still passed on.
TechnicalData::DiscReading TFimportzvuky::Reading() const {
    TechnicalData::DiscReading r;
    r.analysed = Analysed;
    r.codec = Ecodec->text();
    r.format = Eformat->text();
    r.norm = Enorma->text();
    r.resolution = Erozliseni->text();
    r.frameRate = Eframerate->text();
    r.size = Evelikost->text();
    r.length = Edelka->text();
    r.menu = CheckMenu->isChecked();
    if (Analysed && Analyser) {
        for (int i = 0; i < Analyser->general.AudioCount; ++i)
            r.audio.append({Analyser->discAudios[i].Language, Analyser->discAudios[i].Channel});
        for (int i = 0; i < Analyser->general.TextCount; ++i)
            r.subtitles << Analyser->titles[i].Language;
    }
    return r;
}
