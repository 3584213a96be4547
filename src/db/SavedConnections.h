#pragma once
// The saved server connections of pripojeni.ini: section "info" key "pocet" counts them, and the sections
// "0" to pocet - 1 hold them in list order. A connection's section number is its identity; deleting one moves
// the later ones down, so the sections stay dense. Passwords are kept only as stored texts
// (EncryptStoredPassword); in memory they are plain.
#include "platform/db/Connection.h"

#include <QString>
#include <QStringList>

class IniFile;
class QWidget;
class TDbConfig;

struct TSavedConnection {
    QString Name;     // nazev: the name shown in the list
    int Type = 0;     // typ: 1 PostgreSQL, any other value MySQL
    QString Server;   // server
    QString Database; // databaze
    QString Port;     // port, as typed ("0": the connection layer's default)
    QString User;     // jmeno
    QString Password; // heslo, plain (stored encrypted)
};

namespace SavedConnections {

// folder + "pripojeni.ini"; the folder ends in "/".
QString FileName(const QString& connectionsFolder);

int Count(const IniFile& ini);
void SetCount(IniFile& ini, int count);
// The names of the connections 0 to Count - 1; a missing name reads "nepojmenovany".
QStringList Names(const IniFile& ini);

// A connection as the editor shows it: a missing name or user is empty.
TSavedConnection ReadForEdit(const IniFile& ini, int index, const QString& passphrase);
// A connection as connecting uses it: a missing user is "root".
TSavedConnection ReadForConnect(const IniFile& ini, int index, const QString& passphrase);

// Writes the connection into section `index` (the count is not touched).
void Write(IniFile& ini, int index, const TSavedConnection& connection, const QString& passphrase);
// Writes the connection as a new last one and counts it; returns its section number.
int Append(IniFile& ini, const TSavedConnection& connection, const QString& passphrase);
// Removes connection `index` and moves the later ones down by one; the count drops by one.
void Remove(IniFile& ini, int index);

// "PostgreSQL" for type 1, else "MySQL".
QString ProviderOf(int type);
// The port text as a number; 0 (the default port) when it is not one.
int PortNumber(const QString& text);
// The parameters of a connection to the saved database.
ConnectionParams ToParams(const TSavedConnection& connection);

// Connects the window's connection to a saved connection and finds its picture folders: config gets
// Database and PictureBase (the info row's picturepath, empty when it cannot be read), and the three folders
// are made; what the catalogue's gate finished is told (OpenDatabase::TellGateNotice). False after the
// message "Nepodařilo se připojit k databázi ..." when connecting failed.
bool Connect(const TSavedConnection& connection, Connection& conn, TDbConfig& config, QWidget* parent);

} // namespace SavedConnections
