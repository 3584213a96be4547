#pragma once
// Opening a catalogue into a database window: what the open commands choose, the picture folders of a
// database, and the window protocol up to the loaded lists that every way of getting a database window
// (opening, creating, connecting to a saved server) runs. Showing the window is the main window's part.
#include <QString>
#include <functional>

class Connection;
class ProgressWindow;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace OpenDatabase {

// The database a window is opened on.
struct Target {
    QString provider = QStringLiteral("SQLite"); // "SQLite", "MySQL" or "PostgreSQL"
    QString database;                            // the file path, or the database name on the server
    QString server;
    int port = 0;
    QString user;
    QString password;
    // The caption of its window: the path of a file, "database@server" on a server.
    QString Caption() const;
};

// The open dialog's filter: catalogue files only.
QString OpenDialogFilter();
// The open dialog starting in the settings' folder; the chosen file (with the default extension ".kvl7"
// when the name has none), or empty when cancelled. A chosen file makes its folder the dialog's next start.
QString ChooseFile(QWidget* parent, TMyAppConfig& config);

// What an open command asks for; the sender is told apart by its object name ("Aspeed1" ... "Aspeed7",
// "Anastavspeed1" ..., "Aukazka", "Aotevrilastdb", "TimerOpenDb"; anything else is the open command). A
// dropped file waiting (droppedPending) wins over the sender and is taken (the flag is cleared). False when
// there is nothing to open: the dialog was cancelled, or the slot's, demo or last database file is missing
// (a missing last database is told to the user).
bool ChooseDatabase(QWidget* dialogParent, TMyAppConfig& config, const QString& senderName,
                    bool& droppedPending, const QString& droppedPath, Target* target);

// The picture base of a file database: its folder and its file name without the last five characters
// (".kvl7").
QString FilePictureBase(const QString& path);
// The picture base a server database names in `info`, or empty when it is no absolute path or climbs out
// of a folder with "..": the folders are made there on the user's disk, whatever the server says.
QString ServerPictureBase(const QString& stored);
// Makes the cover, disc-print and gallery folders of a picture base where missing, each on its own; one that
// cannot be made is skipped. Nothing for an empty base.
void MakePictureFolders(const QString& base);

// True when the two paths name the same file, however spelled (a symlinked folder, "//", ".."); a file that
// does not exist is compared by its cleaned absolute path.
bool SameFile(const QString& a, const QString& b);

// The window protocol up to the loaded lists: a new database window (made by the caller with its parts,
// the settings and the progress window) on the target, connected, its picture folders made once its format is
// accepted, its format tested (and upgraded), its lists loaded, with the progress window showing the way. A
// failure shows its message (on messageParent), deletes the window and gives nullptr; the caller shows a
// window it gets. progressTitle is the progress window's first line ("Otevírám databázi" for a file,
// "Připojuji se k databázi" for a server).
TFdb* OpenDbWindow(QWidget* messageParent, TFdb* window, const Target& target, const QString& progressTitle);

// Tells the user, once, what the catalogue's gate finished as the connection opened (a restore another
// program left cut off, put back): every way of opening a catalogue into a window calls it once its
// connection is open. The progress window, when given, goes first.
void TellGateNotice(QWidget* messageParent, Connection& conn, ProgressWindow* progress = nullptr);

// Tells the user of an open whose wait the user gave up ("Zrušit"), naming the database: the user's choice,
// no fault, told as information under the open's own caption. False, and nothing told, when the connection's
// last open failed otherwise.
bool TellGivenUp(QWidget* messageParent, const Connection& conn, const QString& database);

// The format test of the protocol on a connected window: true when it may open (an older format upgraded);
// otherwise the window's progress window is hidden and the user told why ("špatná verze databáze", the
// upgrade step that failed, or the connection lost on the way: its wait given up, its server gone).
bool CheckVersion(QWidget* messageParent, TFdb& window);

// The end of the protocol on a connected window whose format was accepted: its lists loaded, the saved
// order given. A list that could not be read fails the opening as OpenDbWindow fails (the window deleted,
// nullptr); a connection lost on the way ends it at once, saying why, and no window opens on lists that were
// never read.
TFdb* OpenLists(QWidget* messageParent, TFdb* window);

} // namespace OpenDatabase
