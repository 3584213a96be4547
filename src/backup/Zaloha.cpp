/*
 * Builds the dialog that backs up and restores a catalogue database and the program's settings,
 * and sends both archives by FTP. Each button's handler checks folders and the open database, asks
 * the user, then hands the work to the Backup functions and reports the outcome in a message box.
 * All operations share one progress window, PB, which they reach through the callbacks of
 * WindowProgress and hide before a message appears. A restore takes one of two paths: a file
 * database is closed, written over and opened again, while a server database stays open and has
 * its tables replaced before the files are put in place. The dialog works on the database window
 * it was given, so the handlers test that pointer before using it.
 */
#include "backup/Zaloha.h"

#include "backup/BackupArchive.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "platform/db/Connection.h"
#include "platform/net/FtpClient.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/WaitWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Ends a folder with a slash so that a file name can be appended: "D:/zal" gives "D:/zal/", and
// "D:/zal/" stays as it is. An empty folder stays empty, since a lone "/" would name the root and
// pass FolderExists.
QString WithSlash(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// An empty path counts as no folder, so a folder that was not set ends in the callers' refusal, as
// does a path that names a file.
bool FolderExists(const QString& folder) {
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}

// The object name is the widget's identifier for lookups and style rules; the caption is what the
// user sees. The parent owns the button.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Boxes start checked, so a backup takes in every part unless the user leaves one out.
QCheckBox* Check(const QString& name, const QString& caption, QWidget* parent) {
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(name);
    c->setChecked(true);
    return c;
}

// A folder field with its picker.
QLineEdit* FolderField(const QString& name, const QString& label, QVBoxLayout* into, QWidget* parent) {
    // The label, the edit and the button are children of parent, and addLayout hands the row to
    // the outer layout, so nothing here needs deleting.
    into->addWidget(new QLabel(label, parent));
    auto* row = new QHBoxLayout;
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    auto* pick = new QPushButton(QStringLiteral("..."), parent);
    // With parent as the connection's context, the lambda is dropped when parent goes and cannot
    // reach a deleted edit. The label is captured by value because the reference argument does not
    // outlive this call.
    QObject::connect(pick, &QPushButton::clicked, parent, [edit, parent, label] {
        const QString chosen = Ui::ChooseFolder(parent, label, edit->text());
        // An empty answer means no folder was chosen, and the field keeps its text.
        if (!chosen.isEmpty()) edit->setText(chosen);
    });
    row->addWidget(edit);
    row->addWidget(pick);
    into->addLayout(row);
    return edit;
}

// A restore whose archive could not be unpacked has changed nothing.
QString UnpackFailedText(const QString& target, const QString& error) {
    // Both values go through one arg call, which fills the places in a single pass: a path that
    // itself contains "%2" is not filled with the error text.
    return QStringLiteral("Obnova se nezdařila, soubory v adresáři %1 zůstaly beze změny.\n\n%2")
        .arg(QDir::toNativeSeparators(target), error);
}

// What a failed restore of a server catalogue's tables left (files: that the folder's files stay as they
// were), and the server's words last.
QString TableRestoreText(const Backup::TableRestore& r, const QString& files) {
    // The text is put together in order: the state of the tables, the state of the files, the
    // server's error, then the putBackError under a heading that depends on the outcome. The
    // caller comes here with outcomes other than Restored; whatever the cases don't name gets the
    // words for unchanged tables.
    QString text;
    switch (r.outcome) {
    case Backup::TableRestore::PutBack:
        text = QStringLiteral(
            "Obnova tabulek se nezdařila. Tabulky databáze byly vráceny do stavu před obnovou.");
        break;
    case Backup::TableRestore::Aside:
        text = QStringLiteral(
            "Obnova tabulek se nezdařila a tabulky databáze se nyní nepodařilo vrátit do stavu před obnovou. "
            "Tabulky před obnovou jsou uložené na serveru a do databáze se vrátí při jejím příštím "
            "otevření.");
        break;
    case Backup::TableRestore::Unknown:
        text = QStringLiteral(
            "Server nepotvrdil dokončení obnovy tabulek a tabulky databáze se potom nepodařilo přečíst: "
            "obsahují buď celou zálohu, nebo stav před obnovou. Ověřte je po novém otevření databáze.");
        break;
    default:
        text = QStringLiteral("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.");
    }
    text += QLatin1Char(' ') + files;
    if (!r.error.isEmpty()) text += QStringLiteral("\n\n") + r.error;
    // The putBackError means something different for each outcome: leftover work tables when the
    // catalogue is unchanged, a failed return of the old tables for Aside, a failed reading for
    // Unknown. With Unchanged it may be empty, and then the paragraph is left out; the other two
    // print their heading regardless.
    if (r.outcome == Backup::TableRestore::Unchanged && !r.putBackError.isEmpty())
        text +=
            QStringLiteral("\n\nRozpracované tabulky obnovy zůstaly na serveru, odstraní je příští obnova "
                           "nebo otevření databáze:\n") +
            r.putBackError;
    if (r.outcome == Backup::TableRestore::Aside)
        text += QStringLiteral("\n\nVrácení tabulek se nezdařilo:\n") + r.putBackError;
    if (r.outcome == Backup::TableRestore::Unknown)
        text += QStringLiteral("\n\nTabulky se nepodařilo přečíst:\n") + r.putBackError;
    return text;
}

} // namespace

TFdb* TFzaloha::DbWindow() const {
    return dbWindow_;
}

// Builds the four pages in tab order, then the progress window, the connections and last the field
// values. FormShow writes into widgets of several pages, so it has to come after all of them
// exist.
TFzaloha::TFzaloha(QWidget* parent, TFdb* db, TMyAppConfig& cfg, TBackupWindowActions actions)
    : QDialog(parent), dbWindow_(db), config(cfg), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("Fzaloha"));
    setWindowTitle(QStringLiteral("Záloha a obnova"));
    auto* main = new QVBoxLayout(this);
    AdvOfficePager1 = new QTabWidget(this);
    AdvOfficePager1->setObjectName(QStringLiteral("AdvOfficePager1"));
    // All four page captions stand in full: the dialog grows to them instead of scrolling the tabs.
    AdvOfficePager1->setUsesScrollButtons(false);
    AdvOfficePager1->tabBar()->setElideMode(Qt::ElideNone);
    main->addWidget(AdvOfficePager1);
    // The page is made without a parent because addTab takes it over.
    auto page = [&](const QString& name, const QString& caption) {
        auto* w = new QWidget;
        w->setObjectName(name);
        AdvOfficePager1->addTab(w, caption);
        return w;
    };
    // Adds the closing button to a page. The stretch before it takes the spare height and keeps
    // the button at the bottom, so this has to be the last thing added to a page's layout.
    auto back = [this](const QString& name, QVBoxLayout* into, QWidget* parent) {
        auto* b = Button(name, QStringLiteral("Zpět"), parent);
        connect(b, &QPushButton::clicked, this, &QDialog::reject);
        into->addStretch();
        into->addWidget(b, 0, Qt::AlignRight);
    };

    TSzaloha = page(QStringLiteral("TSzaloha"), QStringLiteral("Záloha a obnova databáze"));
    {
        auto* l = new QVBoxLayout(TSzaloha);
        auto* g = new QGroupBox(QStringLiteral("Záloha databáze"), TSzaloha);
        auto* gl = new QVBoxLayout(g);
        CheckDb = Check(QStringLiteral("CheckDb"), QStringLiteral("Aktuálně otevřená databáze"), g);
        CheckObaly = Check(QStringLiteral("CheckObaly"), QStringLiteral("Obaly"), g);
        CheckPotisky = Check(QStringLiteral("CheckPotisky"), QStringLiteral("Potisky"), g);
        CheckGalerie = Check(QStringLiteral("CheckGalerie"), QStringLiteral("Galerie"), g);
        SBzalohovat = Button(QStringLiteral("SBzalohovat"), QStringLiteral("Zálohovat"), g);
        // The casts give the braced list a single element type; without them the mix of QCheckBox
        // and QPushButton pointers would not deduce and the loop would not compile.
        for (QWidget* w : {static_cast<QWidget*>(CheckDb), static_cast<QWidget*>(CheckObaly),
                           static_cast<QWidget*>(CheckPotisky), static_cast<QWidget*>(CheckGalerie),
                           static_cast<QWidget*>(SBzalohovat)})
            gl->addWidget(w);
        l->addWidget(g);
        auto* r = new QGroupBox(QStringLiteral("Obnova databáze"), TSzaloha);
        auto* rl = new QVBoxLayout(r);
        Edirectory = FolderField(QStringLiteral("Edirectory"),
                                 QStringLiteral("Adresář pro obnovenou databázi"), rl, r);
        SBobnovit = Button(QStringLiteral("SBobnovit"), QStringLiteral("Obnovit ze zálohy"), r);
        rl->addWidget(SBobnovit);
        l->addWidget(r);
        back(QStringLiteral("SBzpet"), l, TSzaloha);
    }

    TSobnova =
        page(QStringLiteral("TSobnova"), QStringLiteral("Záloha a obnova nastavení a součástí programu"));
    {
        auto* l = new QVBoxLayout(TSobnova);
        auto* g = new QGroupBox(QStringLiteral("Záloha nastavení a součástí programu"), TSobnova);
        auto* gl = new QVBoxLayout(g);
        CheckN = Check(QStringLiteral("CheckN"), QStringLiteral("Nastavení programu"), g);
        CheckF = Check(QStringLiteral("CheckF"), QStringLiteral("Vlastni filtry"), g);
        CheckD = Check(QStringLiteral("CheckD"), QStringLiteral("Vzhledy detailních přehledů"), g);
        CheckR = Check(QStringLiteral("CheckR"), QStringLiteral("Tiskové reporty"), g);
        CheckVR = Check(QStringLiteral("CheckVR"), QStringLiteral("Vlastni řazení"), g);
        SBzalohanastaveni = Button(QStringLiteral("SBzalohanastaveni"), QStringLiteral("Zálohovat"), g);
        for (QWidget* w : {static_cast<QWidget*>(CheckN), static_cast<QWidget*>(CheckF),
                           static_cast<QWidget*>(CheckD), static_cast<QWidget*>(CheckR),
                           static_cast<QWidget*>(CheckVR), static_cast<QWidget*>(SBzalohanastaveni)})
            gl->addWidget(w);
        l->addWidget(g);
        auto* r = new QGroupBox(QStringLiteral("Obnova nastavení a součástí programu"), TSobnova);
        auto* rl = new QVBoxLayout(r);
        SBobnovitnastaveni =
            Button(QStringLiteral("SBobnovitnastaveni"), QStringLiteral("Obnovit ze zálohy"), r);
        rl->addWidget(SBobnovitnastaveni);
        l->addWidget(r);
        back(QStringLiteral("SBzpet1"), l, TSobnova);
    }

    TSftp = page(QStringLiteral("TSftp"), QStringLiteral("Záloha na FTP"));
    {
        auto* l = new QVBoxLayout(TSftp);
        // The item names are keys: FormShow writes the values under them and SBzalohaftpClick
        // reads them back, so a renamed item has to be changed in all three places.
        NextInspector1 = new TInspector(QStringLiteral("NextInspector1"), TSftp);
        NextInspector1->AddGroup(QStringLiteral("Nastavení FTP"));
        NextInspector1->AddItem(QStringLiteral("Ehost"), TInspector::Kind::Text, QStringLiteral("Host"));
        NextInspector1->AddItem(QStringLiteral("SEport"), TInspector::Kind::Spin, QStringLiteral("Port"));
        NextInspector1->AddItem(QStringLiteral("Ejmeno"), TInspector::Kind::Text, QStringLiteral("Jméno"));
        NextInspector1->AddItem(QStringLiteral("Eheslo"), TInspector::Kind::Password,
                                QStringLiteral("Heslo"));
        NextInspector1->AddItem(QStringLiteral("Eaddr"), TInspector::Kind::Text,
                                QStringLiteral("Vzdálený adresář"));
        NextInspector1->AddItem(QStringLiteral("CheckPass"), TInspector::Kind::Check,
                                QStringLiteral("Použít pasivni režim přenosu"));
        NextInspector1->AddItem(QStringLiteral("CheckTls"), TInspector::Kind::Check,
                                QStringLiteral("Vyžadovat šifrované spojení (TLS)"));
        l->addWidget(NextInspector1);
        SBzalohaftp = Button(QStringLiteral("SBzalohaftp"),
                             QStringLiteral("Zálohovat databázi a nastavení na FTP"), TSftp);
        l->addWidget(SBzalohaftp);
        back(QStringLiteral("SBzpet2"), l, TSftp);
    }

    TSnastaveni = page(QStringLiteral("TSnastaveni"), QStringLiteral("Nastavení zálohování"));
    {
        auto* l = new QVBoxLayout(TSnastaveni);
        auto* g = new QGroupBox(QStringLiteral("Nastavení"), TSnastaveni);
        auto* gl = new QVBoxLayout(g);
        EZdirectory =
            FolderField(QStringLiteral("EZdirectory"), QStringLiteral("Adresář pro ukládání záloh"), gl, g);
        SBsave = Button(QStringLiteral("SBsave"), QStringLiteral("Uložit nastavení"), g);
        gl->addWidget(SBsave);
        l->addWidget(g);
        back(QStringLiteral("SBzpet3"), l, TSnastaveni);
    }
    AdvOfficePager1->setCurrentIndex(0);

    // Above its dialog only: a wait for the server or a message of the same operation opens above it, and
    // none covers another's buttons.
    PB = new ProgressWindow(this);
    // Qt::Tool makes this child a window of its own that stays above its parent, while the dialog
    // still owns it. Changing the flags of a widget hides it, so they are set once here, before
    // the first show.
    PB->setWindowFlags(Qt::Tool);
    PB->hide();

    // The lambdas drop the checked flag that clicked carries. Connected directly,
    // SBzalohanastaveniClick would take that flag as its forFtp argument.
    connect(SBzalohovat, &QPushButton::clicked, this, [this] { SBzalohovatClick(); });
    connect(SBobnovit, &QPushButton::clicked, this, [this] { SBobnovitClick(); });
    connect(SBzalohanastaveni, &QPushButton::clicked, this, [this] { SBzalohanastaveniClick(); });
    connect(SBobnovitnastaveni, &QPushButton::clicked, this, [this] { SBobnovitnastaveniClick(); });
    connect(SBzalohaftp, &QPushButton::clicked, this, [this] { SBzalohaftpClick(); });
    connect(SBsave, &QPushButton::clicked, this, [this] { SBsaveClick(); });
    FormShow();
}

TFzaloha::~TFzaloha() = default;

// Each show fills the fields from config again, so text typed earlier and not taken into config is
// replaced.
void TFzaloha::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Copies config into the fields, one way. The restore folder starts at the documents folder, not
// at the folder of the open database. FTP values typed afterwards count for the next transfer,
// because SBzalohaftpClick reads the inspector and not config.
void TFzaloha::FormShow() {
    EZdirectory->setText(config.BackupFolder);
    Edirectory->setText(config.DocumentsFolder);
    NextInspector1->SetValue(QStringLiteral("Ehost"), config.FtpHost);
    NextInspector1->SetValue(QStringLiteral("Ejmeno"), config.FtpUser);
    NextInspector1->SetValue(QStringLiteral("Eheslo"), config.FtpPassword);
    NextInspector1->SetValue(QStringLiteral("SEport"), config.FtpPort);
    NextInspector1->SetValue(QStringLiteral("CheckPass"), config.FtpPassive);
    NextInspector1->SetValue(QStringLiteral("CheckTls"), config.FtpTls);
    NextInspector1->SetValue(QStringLiteral("Eaddr"), config.FtpFolder);
}

// Leaves PB alone, unlike Warn, so a caller that used the progress window hides it first.
void TFzaloha::Report(const QString& text) {
    Ui::Message(this, text, MessageText(194), Ui::Icon::Information);
}

// An icon of 0 shows a warning, used where a precondition is not met; another value shows the
// critical icon, used where an operation failed. The progress window is hidden first so that it
// does not stand over the message.
void TFzaloha::Warn(const QString& text, int icon) {
    PB->hide();
    Ui::Message(this, text, MessageText(1), icon == 0 ? Ui::Icon::Warning : Ui::Icon::Critical);
}

// The enter argument picks the default button, the one the Enter key presses. Questions before
// something is replaced pass Enter::No, so that a stray key press changes nothing.
bool TFzaloha::AskQuestion(const QString& text, Enter enter) {
    return Ui::Message(this, text, MessageText(1), Ui::Icon::Warning, QMessageBox::Yes | QMessageBox::No,
                       enter == Enter::Yes ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

// Centres PB over the dialog when it is about to appear. With a dialog centre at (300, 200) and a
// PB of 200 by 100, its corner goes to (200, 150) in the dialog, mapped to the screen. A window
// already visible is not moved, so later calls leave it where the user dragged it.
void TFzaloha::ShowProgress() {
    // Over the dialog, as every progress window stands over the window it works for.
    if (!PB->isVisible()) {
        PB->adjustSize();
        PB->move(mapToGlobal(rect().center()) - QPoint(PB->width() / 2, PB->height() / 2));
    }
    PB->show();
}

// Wraps PB in the callbacks the Backup functions report through. Setting a title also shows the
// window, and a new line replaces the one before it. The callbacks touch widgets and hold this, so
// they must run on the GUI thread and not outlive the dialog; SBzalohaftpClick adds its own
// wrapping for that reason.
Backup::Progress TFzaloha::WindowProgress() {
    Backup::Progress progress;
    progress.title = [this](const QString& t) {
        PB->SetTitle(t);
        ShowProgress();
    };
    progress.line = [this](const QString& l) {
        PB->ClearLines();
        PB->AddLine(l);
    };
    progress.percent = [this](int p) {
        PB->BeginUpdate();
        PB->SetProgress(p);
        PB->EndUpdate();
    };
    return progress;
}

// Makes the database archive at path for both the local backup and the FTP one, with the parts
// ticked on the first page in either case. When it returns false the user has already seen the
// reason, so callers just stop.
bool TFzaloha::BuildDatabaseArchive(const QString& path) {
    TFdb* db = dbWindow_;
    if (!db || !db->UniDatabase || !db->DbConfig) {
        Warn(QStringLiteral("Databáze k zálohování není otevřena."), 0);
        return false;
    }
    Backup::DatabaseParts parts;
    parts.database = CheckDb->isChecked();
    parts.covers = CheckObaly->isChecked();
    parts.prints = CheckPotisky->isChecked();
    parts.gallery = CheckGalerie->isChecked();
    const Backup::Progress progress = WindowProgress();
    QString error;
    const bool ok = Backup::BuildDatabaseArchive(*db->UniDatabase, *db->DbConfig, parts, path,
                                                 config.TempFolder, config.ProgramFolder, progress, &error);
    // Hidden on success too, because the caller's next step is a message or a further operation.
    PB->hide();
    if (!ok)
        Warn(QStringLiteral("Zálohu se nepodařilo vytvořit, žádný archiv nebyl uložen.\n\n%1").arg(error), 1);
    return ok;
}

void TFzaloha::SBzalohovatClick() {
    const QString folder = WithSlash(config.BackupFolder);
    if (!FolderExists(folder)) {
        Warn(MessageText(115) + QStringLiteral(": \n") + folder, 0);
        return;
    }
    if (!dbWindow_ || !dbWindow_->UniDatabase) return;
    // The file check is passed in as a function, so the proposal can take account of names already
    // used in the folder.
    QString path =
        Backup::ProposedArchive(folder, QDate::currentDate(), dbWindow_->UniDatabase->ProviderName(),
                                [](const QString& p) { return QFileInfo::exists(p); });
    {
        // The block ends the name dialog's life before the question below is asked.
        TFradek name(this);
        name.setWindowTitle(MessageText(111));
        name.Label->setText(MessageText(39));
        name.Edit->setText(QFileInfo(path).fileName());
        Ui::RunModal(name);
        if (!name.Accepted) return;
        // The folder comes from the proposal and the name from the user, with the zip extension
        // seen to by WithZipExtension.
        path = WithSlash(QFileInfo(path).absolutePath()) + Backup::WithZipExtension(name.Edit->text());
    }
    QString question = MessageText(162) + QLatin1Char(' ') + path;
    // An archive of that name is replaced as a whole, not added to.
    const bool replaces = QFileInfo::exists(path);
    if (replaces) question += QStringLiteral("\n\nSoubor již existuje a bude nahrazen.");
    if (!AskQuestion(question, replaces ? Enter::No : Enter::Yes)) return;
    if (!BuildDatabaseArchive(path)) return;
    Report(QStringLiteral("Záloha byla v pořádku provedena."));
}

// Checks everything that can be checked before the question, because after it a file database gets
// closed. The server branch ends in RestoreServerCatalogue; the rest of the method is for a
// database file.
void TFzaloha::SBobnovitClick() {
    const QString archive = Ui::OpenFile(this, QStringLiteral("Obnovit ze zálohy"),
                                         WithSlash(config.BackupFolder), QStringLiteral("Zip (*.zip)"));
    if (archive.isEmpty()) return;
    // The folder of the chosen archive becomes the backup folder at once, even if the restore is
    // then declined or fails.
    config.BackupFolder = WithSlash(QFileInfo(archive).absolutePath());
    const QString target = Edirectory->text();
    // The target folder is needed for a server database as well: its tables go to the server, but
    // the other files of the archive are written here.
    if (!FolderExists(target)) {
        Warn(MessageText(115) + QStringLiteral(": \n") + target, 0);
        return;
    }
    TFdb* db = dbWindow_;
    if (!db || !db->UniDatabase || !db->DbConfig) return;
    QStringList names;
    QString error;
    // Reads the archive's entry names, which later decide what is restored, and refuses a bad
    // archive while the database is still open and untouched.
    if (!Backup::CheckArchive(archive, &names, &error)) {
        Warn(QStringLiteral("Zálohu nelze obnovit, nic nebylo změněno.\n\n%1").arg(error), 1);
        return;
    }
    const bool server = !db->UniDatabase->IsSQLite();
    // Copied out of the window's configuration, because that window is closed further down and the
    // name is still needed to open a database again.
    const QString dbName = db->DbConfig->Database;
    QString question = MessageText(166) + QLatin1Char(' ') + QDir::toNativeSeparators(archive);
    question +=
        server ? QStringLiteral("\n\nTabulky databáze %1 budou nahrazeny tabulkami ze zálohy.").arg(dbName)
               : QStringLiteral("\n\nSoubory zálohy budou zapsány do adresáře %1, databáze %2 bude zavřena.")
                     .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(dbName));
    if (!AskQuestion(question, Enter::No)) return;

    const QString dbFileName = QFileInfo(dbName).fileName();
    if (!server) {
        // The file must be closed before it is written over.
        const bool closed = actions_.closeDatabaseWindow && actions_.closeDatabaseWindow(db);
        // Two conditions have to hold: the callback reported success, and dbWindow_ has become
        // null. If the window is still there, its database may still hold the file, so nothing is
        // written. A callback that was not set counts as a failed close. From here on db must not
        // be used in the file branch.
        if (!closed || dbWindow_) {
            Warn(QStringLiteral("Databázi se nepodařilo zavřít, záloha nebyla obnovena."), 1);
            return;
        }
    }
    const Backup::Progress progress = WindowProgress();
    progress.title(QStringLiteral("Obnovuji databázi"));
    if (server) {
        RestoreServerCatalogue(archive, names, target, progress);
        return;
    }
    const bool unpacked = Backup::Unpack(archive, target, progress, &error);
    PB->hide();
    if (!unpacked) {
        Warn(UnpackFailedText(target, error), 1);
        // The database was closed for the restore, so the original is opened again; the dialog
        // then closes, as its window no longer exists.
        if (actions_.openDatabase) actions_.openDatabase(dbName);
        accept();
        return;
    }

    // The restored copy is the one opened, wherever it was written.
    const bool hasFile = names.contains(dbFileName);
    const QString restoredFile = QDir(target).absoluteFilePath(dbFileName);
    if (actions_.openDatabase) actions_.openDatabase(hasFile ? restoredFile : dbName);
    QString text = QStringLiteral("Databáze byla v pořádku obnovena ze zálohy.");
    if (!hasFile)
        text += QStringLiteral("\n\nZáloha neobsahovala soubor databáze, otevřena zůstala databáze %1.")
                    .arg(QDir::toNativeSeparators(dbName));
    Report(text);
    // The window the dialog was made for is gone.
    accept();
}

// Restores in three steps: unpack aside, replace the tables, place the files. Each step runs only
// if the one before it succeeded, so the files in the target stay as they were until the tables
// are done. The database window stays open throughout.
void TFzaloha::RestoreServerCatalogue(const QString& archive, const QStringList& names, const QString& target,
                                      const Backup::Progress& progress) {
    TFdb* db = dbWindow_;
    // The files of the archive wait aside until the tables are restored: a restore that fails leaves the
    // picture folders as they were.
    const QString dump = Backup::FindDump(names, Backup::PictureStem(*db->DbConfig));
    Backup::UnpackedArchive unpacked(target);
    QString error;
    const bool ok = unpacked.Unpack(archive, dump, progress, &error, db->UniDatabase.get());
    PB->hide();
    const QString filesUnchanged =
        QStringLiteral("Soubory v adresáři %1 zůstaly beze změny.").arg(QDir::toNativeSeparators(target));
    if (!ok) {
        Warn(UnpackFailedText(target, error), 1);
        return;
    }
    if (!dump.isEmpty()) {
        const Backup::TableRestore restore = Backup::RestoreTables(*db->UniDatabase, unpacked, progress);
        PB->hide();
        // Every outcome but Restored ends here, before Place. The tables are opened again even so,
        // because the attempt may have touched them.
        if (restore.outcome != Backup::TableRestore::Restored) {
            Warn(TableRestoreText(restore, filesUnchanged), 1);
            db->OpenAllTables(false);
            return;
        }
    }
    const bool placed = unpacked.Place(&error);
    // Done before the outcome of Place is looked at: the tables are opened again whether or not
    // the files could be written.
    db->OpenAllTables(false);
    if (!placed) {
        Warn(QStringLiteral("Tabulky databáze byly obnoveny ze zálohy, soubory ze zálohy se ale nepodařilo "
                            "zapsat do adresáře %1. %2\n\n%3")
                 .arg(QDir::toNativeSeparators(target), filesUnchanged, error),
             1);
        return;
    }
    Report(QStringLiteral("Databáze byla v pořádku obnovena ze zálohy."));
}

// Serves both the button and the FTP backup. With forFtp the archive goes to the temporary folder
// and success is not reported, as the transfer still follows; failures are shown in both cases.
// The result tells SBzalohaftpClick whether to go on.
bool TFzaloha::SBzalohanastaveniClick(bool forFtp) {
    // The name is fixed: SBobnovitnastaveniClick looks for the same name in the backup folder and
    // SBzalohaftpClick in the temporary one.
    const QString archive =
        WithSlash(forFtp ? config.TempFolder : config.BackupFolder) + QStringLiteral("settings.zip");
    Backup::SettingsParts parts;
    parts.settings = CheckN->isChecked();
    parts.filters = CheckF->isChecked();
    parts.sorts = CheckVR->isChecked();
    parts.layouts = CheckD->isChecked();
    parts.reports = CheckR->isChecked();
    // The archive holds the settings in use, not those of the last close of the program: a restore brings
    // back what was in use when the backup was made.
    if (parts.settings && actions_.saveSettingsInUse && !actions_.saveSettingsInUse()) {
        Warn(QStringLiteral("Nastavení programu se nepodařilo uložit do adresáře %1, záloha nastavení nebyla "
                            "vytvořena.")
                 .arg(QDir::toNativeSeparators(config.SettingsFolder)),
             1);
        return false;
    }
    const Backup::Progress progress = WindowProgress();
    QString error;
    const bool ok = Backup::BuildSettingsArchive(config, parts, archive, progress, &error);
    PB->hide();
    if (!ok) {
        Warn(QStringLiteral("Zálohu nastavení se nepodařilo vytvořit, žádný archiv nebyl uložen.\n\n%1")
                 .arg(error),
             1);
        return false;
    }
    if (!forFtp) Report(QStringLiteral("Záloha nastavení byla v pořádku provedena."));
    return true;
}

QString RestoredSettingsText() {
    // The saved filters, sort orders and report templates are read where they are used, app.ini was read
    // again, and the main window takes the colours, tool bars and window positions at once; what the open
    // windows applied when they were made (their column and detail layouts among others) waits for a
    // restart.
    return QStringLiteral(
        "Obnova nastavení byla v pořádku provedena.\n\nUložené filtry, řazení, šablony reportů, barevné "
        "schéma, rozmístění lišt a pozice oken platí hned. Některá další nastavení (například rozložení "
        "sloupců a přehledy detailní otevřených databází) se projeví až po novém spuštění programu.");
}

// Works from the fixed archive name in the backup folder, so the user picks no file. A missing
// archive is a plain notice, since it may just mean that no backup was made yet.
void TFzaloha::SBobnovitnastaveniClick() {
    const QString folder = WithSlash(config.BackupFolder);
    if (!FolderExists(folder)) {
        Warn(MessageText(115) + QStringLiteral(": \n") + folder, 0);
        return;
    }
    const QString archive = folder + QStringLiteral("settings.zip");
    if (!QFileInfo::exists(archive)) {
        Report(QStringLiteral(
            "Soubor se zálohou nastavení nebyl nalezen, ověřte zda již byla záloha provedena a "
            "nastavení adresáře pro zálohu."));
        return;
    }
    if (!AskQuestion(MessageText(166), Enter::No)) return;
    const Backup::Progress progress = WindowProgress();
    progress.title(QStringLiteral("Obnovuji nastavení a další"));
    // PB is shared between operations, so the line and percentage left by an earlier one are
    // cleared.
    progress.line(QString());
    progress.percent(0);
    QString error;
    const bool ok = Backup::Unpack(archive, config.SettingsFolder, progress, &error);
    // Read again only after a successful unpacking; after a failure the settings in memory stay in
    // use.
    if (ok) config.Load();
    PB->hide();
    if (!ok) {
        Warn(QStringLiteral("Obnova nastavení se nezdařila, nastavení zůstalo beze změny.\n\n%1").arg(error),
             1);
        return;
    }
    // Called after config.Load so that whoever listens finds the restored values in config.
    if (actions_.settingsRestored) actions_.settingsRestored();
    Report(RestoredSettingsText());
}

// Builds both archives in the temporary folder, connects, then sends them. Nothing is contacted
// until both archives exist, and a builder that fails has already told the user why. The user can
// cancel during the connection and during the transfer.
void TFzaloha::SBzalohaftpClick() {
    // Sending replaces the archives in the remote folder: Enter keeps them.
    if (!AskQuestion(QStringLiteral("Opravdu chcete vytvořit aktuální zálohu a poslat na FTP?"), Enter::No))
        return;
    const QString temp = WithSlash(config.TempFolder);
    const QString databaseArchive = temp + QStringLiteral("databaze.zip");
    const QString settingsArchive = temp + QStringLiteral("settings.zip");
    if (!BuildDatabaseArchive(databaseArchive)) return;
    if (!SBzalohanastaveniClick(true)) return;

    PB->SetTitle(QStringLiteral("Přenos na FTP..."));
    PB->ClearLines();
    PB->AddLine(QString());
    PB->SetProgress(0);
    ShowProgress();
    // The work and cancel lambdas hold ftp by reference, so it has to live in this method across
    // both waits.
    FtpClient ftp;
    ftp.Host = NextInspector1->Value(QStringLiteral("Ehost")).toString();
    ftp.User = NextInspector1->Value(QStringLiteral("Ejmeno")).toString();
    ftp.Password = NextInspector1->Value(QStringLiteral("Eheslo")).toString();
    ftp.Port = NextInspector1->Value(QStringLiteral("SEport")).toInt();
    ftp.Passive = NextInspector1->Value(QStringLiteral("CheckPass")).toBool();
    ftp.RequireTls = NextInspector1->Value(QStringLiteral("CheckTls")).toBool();
    // The transfer runs beside the window, which keeps painting; a server that stops answering can be left
    // with "Zrušit".
    const QString waitText = QString::fromUtf8("Čekám na FTP server…");
    const auto cancel = [&ftp] { ftp.Cancel(); };
    if (!Ui::WaitForResult(
            this, waitText, [&ftp] { return ftp.Connect(); }, cancel)) {
        PB->hide();
        // A cancelled connection ends silently, since the user asked for it; other errors show the
        // server's text.
        if (ftp.LastError() != FtpClient::Error::Cancelled)
            Ui::Message(this, MessageText(188) + QStringLiteral("\n\n") + ftp.ErrorText(), MessageText(1),
                        Ui::Icon::Critical);
        return;
    }
    const Backup::Progress window = WindowProgress();
    // SendFiles runs beside the GUI thread, where widgets must not be touched, so each report is
    // posted to the dialog. The posted lambda copies the callbacks and the value because it runs
    // after the reporting call may have returned.
    Backup::Progress progress;
    progress.line = [this, window](const QString& l) { Ui::Post(this, [window, l] { window.line(l); }); };
    progress.percent = [this, window](int p) { Ui::Post(this, [window, p] { window.percent(p); }); };
    QStringList skipped;
    QString error;
    // Read before the work starts, as the inspector is a widget and the work runs outside the GUI
    // thread.
    const QString folder = NextInspector1->Value(QStringLiteral("Eaddr")).toString();
    const bool sent = Ui::WaitForResult(
        this, waitText,
        [&] {
            return Backup::SendFiles(ftp, folder,
                                     {{databaseArchive, QStringLiteral("databaze.zip")},
                                      {settingsArchive, QStringLiteral("settings.zip")}},
                                     progress, &skipped, &error);
        },
        cancel);
    PB->hide();
    // PB is already hidden, and a cancelled transfer needs no message.
    if (!sent && ftp.LastError() == FtpClient::Error::Cancelled) return;
    if (!sent) {
        Ui::Message(this, MessageText(190) + QStringLiteral("\n\n") + error, MessageText(194),
                    Ui::Icon::Information);
        return;
    }
    ftp.Disconnect();
    // Sending can succeed while some files were not found. They are listed in place of the success
    // message, so that an incomplete backup is not taken for a whole one.
    if (!skipped.isEmpty()) {
        Ui::Message(this,
                    MessageText(190) + QStringLiteral("\n\nNenalezené soubory nebyly odeslány:\n") +
                        skipped.join(QLatin1Char('\n')),
                    MessageText(194), Ui::Icon::Information);
        return;
    }
    Report(MessageText(191));
}

// Takes the typed folder into config with its closing slash. A folder that does not exist leaves
// the former one in use.
void TFzaloha::SBsaveClick() {
    const QString folder = EZdirectory->text();
    if (!FolderExists(folder)) return;
    config.BackupFolder = WithSlash(folder);
}
