#pragma once
// Creating a new catalogue database: an SQLite file (.kvl7, with three picture folders beside it) or a
// database on a MySQL server (picture folders in a local folder), with its schema, the default code lists or
// fifteen lists taken over from another open database, and the info row. The main window's command runs the
// dialog, makes the window and shows it; everything between lives here, on the window's connection.
#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QDate>
#include <QString>
#include <array>
#include <functional>

class Connection;
class TDbConfig;
class TFnovadb;
class TMyAppConfig;
class QWidget;

namespace NewDatabase {

struct CodeListTable {
    const char* name;
    bool colour; // rows carry barva
};
// The fifteen code lists that can be taken over, in the order they are copied. c_zeme and c_barcode are
// never taken over.
const std::array<CodeListTable, 15>& TakeOverTables();

// The file name with ".kvl7" appended when the text does not contain it anywhere.
QString FileNameWithExtension(const QString& text);
// folder (ending in "/") + the file name up to its first ".kvl7".
QString FilePictureBase(const QString& folder, const QString& fileName);
// Creates base + "_obal", "_potisk" and "_galerie", one level each; one that exists or fails is passed over.
// The folders it made.
QStringList CreatePictureFolders(const QString& base);
// Removes those of the folders that are empty; a folder that holds anything stays.
void RemoveEmptyFolders(const QStringList& folders);

// A database name goes into the server's statements as a quoted identifier; it is accepted only when it
// is a name the server keeps as a folder without change: letters, digits, "_" and "$", at most 64
// characters, not digits only, not a system database.
bool IsAcceptableServerDatabaseName(const QString& name);
// The servers' own databases (mysql, sys, performance_schema, information_schema; postgres, template0,
// template1), in any letter case: never created over.
bool IsSystemDatabaseName(const QString& name);
QString QuotedServerName(const QString& name); // `name`

// Why the name typed on the dialog's active page cannot name the new database, in a sentence for the user;
// empty when it can. A file name may hold neither "/" nor a zero character and must fit the file system
// (with ".kvl7" and the few characters of the file it is first built under); a server database name is
// checked as IsAcceptableServerDatabaseName says.
QString NameProblem(const TFnovadb& dialog);

// Replaces the rows of the fifteen lists on target by the rows of source, in the order source returns them,
// with the target's own new ids. Texts are escaped for the target; pozice and stav are written as numbers
// (a value that is no number as NULL on a server, as an escaped text on SQLite). True when every statement
// succeeded; it goes on after a failure either way.
bool TakeOverCodeLists(Connection& source, Connection& target);

struct Environment {
    TMyAppConfig* config =
        nullptr; // DocumentsFolder (changed), ConnectionsFolder, Passphrase, database format
    QString appMajor = QStringLiteral("7"), appMinor = QStringLiteral("0");
    QDate today;
    QString tableText = QStringLiteral("Vytvářím tabulku");
    QString fillText = QStringLiteral("Vyplňuji tabulky přednastavenými hodnotami");
    QWidget* parent = nullptr; // of the messages
    // True when an open database window shows this file: it must not be replaced under that window.
    std::function<bool(const QString& file)> fileIsOpen;
    // The progress window: shown with a first line, stepped, hidden.
    std::function<void(const QString& title)> showProgress;
    Schema::SplashProgress progress;
    std::function<void()> hideProgress;
};

// Why a creation was abandoned. Connection: the database could not be reached with what the dialog holds
// (the file cannot be made in its folder, the server does not connect, the server refuses the name), which
// the user puts right in the dialog; Other: anything else, including a No to the overwrite question.
enum class Failure { None, Connection, Other };

// Steps 4 to 11 of creating a database from the confirmed dialog: the window's connection conn is connected
// to the new database, which holds the schema, the code lists and the info row; config gets Database,
// PictureBase and the picture folders it made (MadePictureFolders). codeListSource, when given, is the
// connection whose code lists are taken over. False when the creation was abandoned (*failure says why): the
// user has seen why (or answered No), conn is closed, an existing file of the same name is unchanged, and
// the picture folders it made are gone again as long as they were empty.
bool Create(TFnovadb& dialog, Connection& conn, TDbConfig& config, Connection* codeListSource,
            const Environment& env, Failure* failure = nullptr);

// Removes a catalogue that Create has just made, when what was to fill it failed half-way: the SQLite file
// (with a journal it left), or the database on a MySQL server (and the saved connection Create added for
// it, when connectionsFolder names the folder of the saved connections). No connection may be open on it.
// Its picture folders are not touched here (RemoveEmptyFolders takes those made for it once they are empty).
// False (with *error) when it could not be removed, and always for a PostgreSQL database, which the program
// does not create.
bool Discard(const ConnectionParams& params, const QString& connectionsFolder, QString* error);

} // namespace NewDatabase
