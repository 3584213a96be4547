#include "db/SavedConnections.h"

#include "db/Dbhlavni.h"
#include "db/NewDatabase.h"
#include "db/OpenDatabase.h"
#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "platform/ui/Dialogs.h"

#include <QSqlRecord>
#include <algorithm>

namespace {
const QString Info = QStringLiteral("info");
const QString Pocet = QStringLiteral("pocet");

QString Section(int index) {
    return QString::number(index);
}

TSavedConnection Read(const IniFile& ini, int index, const QString& passphrase, const QString& defaultUser) {
    const QString s = Section(index);
    TSavedConnection c;
    c.Name = ini.ReadString(s, QStringLiteral("nazev"));
    c.Type = ini.ReadInteger(s, QStringLiteral("typ"), 0);
    c.Server = ini.ReadString(s, QStringLiteral("server"), QStringLiteral("localhost"));
    c.Database = ini.ReadString(s, QStringLiteral("databaze"), QStringLiteral("filmy"));
    c.Port = ini.ReadString(s, QStringLiteral("port"), QStringLiteral("0"));
    c.User = ini.ReadString(s, QStringLiteral("jmeno"), defaultUser);
    c.Password = DecryptStoredPassword(passphrase, ini.ReadString(s, QStringLiteral("heslo")));
    return c;
}
} // namespace

namespace SavedConnections {

QString FileName(const QString& connectionsFolder) {
    QString folder = connectionsFolder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("pripojeni.ini");
}

int Count(const IniFile& ini) {
    // pocet comes from a file anyone may edit: only sections that exist are counted, so a huge number does
    // not make every caller loop billions of times. A missing section in between still counts (it reads
    // "nepojmenovany"), so the later connections keep their numbers.
    const int stated = ini.ReadInteger(Info, Pocet, 0);
    if (stated <= 0) return 0;
    int count = 0;
    for (const QString& section : ini.ReadSections()) {
        bool ok = false;
        const int index = section.toInt(&ok);
        if (ok && index >= 0 && index < stated && section == Section(index))
            count = std::max(count, index + 1);
    }
    return count;
}

void SetCount(IniFile& ini, int count) {
    ini.WriteInteger(Info, Pocet, count);
}

QStringList Names(const IniFile& ini) {
    QStringList names;
    const int n = Count(ini);
    for (int k = 0; k < n; ++k)
        names << ini.ReadString(Section(k), QStringLiteral("nazev"), QStringLiteral("nepojmenovany"));
    return names;
}

TSavedConnection ReadForEdit(const IniFile& ini, int index, const QString& passphrase) {
    return Read(ini, index, passphrase, QString());
}

TSavedConnection ReadForConnect(const IniFile& ini, int index, const QString& passphrase) {
    return Read(ini, index, passphrase, QStringLiteral("root"));
}

void Write(IniFile& ini, int index, const TSavedConnection& c, const QString& passphrase) {
    const QString s = Section(index);
    ini.WriteString(s, QStringLiteral("nazev"), c.Name);
    ini.WriteInteger(s, QStringLiteral("typ"), c.Type);
    ini.WriteString(s, QStringLiteral("server"), c.Server);
    ini.WriteString(s, QStringLiteral("databaze"), c.Database);
    ini.WriteString(s, QStringLiteral("port"), c.Port);
    ini.WriteString(s, QStringLiteral("jmeno"), c.User);
    ini.WriteString(s, QStringLiteral("heslo"), EncryptStoredPassword(passphrase, c.Password));
}

int Append(IniFile& ini, const TSavedConnection& connection, const QString& passphrase) {
    const int n = Count(ini);
    Write(ini, n, connection, passphrase);
    SetCount(ini, n + 1);
    return n;
}

void Remove(IniFile& ini, int index) {
    const int n = Count(ini);
    if (index < 0 || index >= n) return;
    for (int k = index; k < n - 1; ++k) {
        // Section k takes over the keys of section k + 1 exactly as stored (the password stays encrypted).
        ini.EraseSection(Section(k));
        const QString next = Section(k + 1);
        for (const QString& key : ini.ReadSection(next))
            ini.WriteString(Section(k), key, ini.ReadString(next, key));
    }
    ini.EraseSection(Section(n - 1));
    SetCount(ini, n - 1);
}

QString ProviderOf(int type) {
    return type == 1 ? QStringLiteral("PostgreSQL") : QStringLiteral("MySQL");
}

int PortNumber(const QString& text) {
    bool ok = false;
    const int port = IniFile::ParseInteger(text, &ok);
    return ok ? port : 0;
}

ConnectionParams ToParams(const TSavedConnection& c) {
    ConnectionParams p;
    p.provider = ProviderOf(c.Type);
    p.server = c.Server;
    p.port = PortNumber(c.Port);
    p.user = c.User;
    p.password = c.Password;
    p.database = c.Database;
    return p;
}

bool Connect(const TSavedConnection& c, Connection& conn, TDbConfig& config, QWidget* parent) {
    config.Database = c.Database;
    conn.Close();
    ConnectionParams p = ToParams(c);
    p.database = config.Database;
    // A connection that failed, or was lost on the way (its wait given up, its server gone): nothing more is
    // asked of the server.
    auto failed = [&] {
        Ui::Message(parent,
                    QStringLiteral("Nepodařilo se připojit k databázi ") + config.Database +
                        QLatin1Char('\n') + conn.LastError(),
                    QStringLiteral("Chyba databáze"), Ui::Icon::Critical);
        return false;
    };
    if (!conn.Open(p)) {
        if (OpenDatabase::TellGivenUp(parent, conn, config.Database)) return false;
        return failed();
    }
    OpenDatabase::TellGateNotice(parent, conn);
    config.PictureBase.clear();
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select picturepath from info"), &ok);
    if (conn.IsLost()) return failed();
    if (ok && q.next()) {
        const int i = q.record().indexOf(QStringLiteral("picturepath"));
        // The folders are made on this computer wherever the server's row says: only an absolute path
        // that does not climb out of its folders is taken.
        if (i >= 0) config.PictureBase = OpenDatabase::ServerPictureBase(q.value(i).toString());
    }
    // Without a picture path there is no place of the database's own for the folders; none are made (they
    // would land in whatever folder the program runs in).
    if (!config.PictureBase.isEmpty()) NewDatabase::CreatePictureFolders(config.PictureBase);
    return true;
}

} // namespace SavedConnections
