#include "db/NewDatabase.h"

#include "db/DataAccess.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/InfoRow.h"
#include "db/Novadb.h"
#include "db/SavedConnections.h"
#include "platform/Clock.h"
#include "platform/FileNames.h"
#include "platform/Ini.h"
#include "platform/TextTrim.h"
#include "platform/db/Connection.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TaskDialog.h"
#include "settings/Appconfig.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSqlRecord>
#include <QTemporaryFile>
#include <cstdio>

namespace NewDatabase {

const std::array<CodeListTable, 15>& TakeOverTables() {
    static const std::array<CodeListTable, 15> tables{{{"c_typ", true},
                                                       {"c_status", true},
                                                       {"c_edice", false},
                                                       {"c_distributor", false},
                                                       {"c_menu", false},
                                                       {"c_norma", false},
                                                       {"c_format", false},
                                                       {"c_medium", false},
                                                       {"c_lokace", true},
                                                       {"c_soutez", false},
                                                       {"c_kategorie", false},
                                                       {"c_zanr", true},
                                                       {"c_kanal", false},
                                                       {"c_stav", true},
                                                       {"c_bonus", false}}};
    return tables;
}

QString FileNameWithExtension(const QString& text) {
    return text.contains(QLatin1String(".kvl7")) ? text : text + QStringLiteral(".kvl7");
}

QString FilePictureBase(const QString& folder, const QString& fileName) {
    const int at = fileName.indexOf(QLatin1String(".kvl7"));
    return folder + (at >= 0 ? fileName.left(at) : fileName);
}

QStringList CreatePictureFolders(const QString& base) {
    QStringList made;
    for (const char* suffix : {"_obal", "_potisk", "_galerie"}) {
        const QString folder = base + QLatin1String(suffix);
        if (!QFileInfo(folder).exists() && QDir().mkdir(folder)) made << folder;
    }
    return made;
}

void RemoveEmptyFolders(const QStringList& folders) {
    for (const QString& folder : folders)
        QDir().rmdir(folder); // refuses a folder that is not empty
}

bool IsSystemDatabaseName(const QString& name) {
    // The servers' own schemas and databases: "replacing" one drops what the server needs to run.
    static const QStringList system = {QStringLiteral("mysql"),
                                       QStringLiteral("sys"),
                                       QStringLiteral("performance_schema"),
                                       QStringLiteral("information_schema"),
                                       QStringLiteral("postgres"),
                                       QStringLiteral("template0"),
                                       QStringLiteral("template1")};
    return system.contains(name, Qt::CaseInsensitive);
}

bool IsAcceptableServerDatabaseName(const QString& name) {
    if (name.isEmpty() || name.size() > 64 || IsSystemDatabaseName(name)) return false;
    bool digitsOnly = true;
    for (QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('$')) return false;
        if (!c.isDigit()) digitsOnly = false;
    }
    return !digitsOnly;
}

namespace {
// The longest file name the file systems keep, in bytes.
constexpr int kLongestFileName = 255;
// The new file is built under "." + its name + "-XXXXXX" before it takes its own name.
constexpr int kTemporaryNameExtra = 8;

QString FileNameProblem(const QString& typed) {
    if (typed.trimmed().isEmpty()) return QStringLiteral("Zadejte název databáze.");
    const QString start =
        QStringLiteral("Název databáze \"") + typed + QStringLiteral("\" nelze použít jako ");
    if (typed.contains(QLatin1Char('/')))
        return start + QStringLiteral("jméno souboru: nesmí obsahovat znak \"/\".");
    if (typed.contains(QChar(0))) return start + QStringLiteral("jméno souboru: obsahuje neplatný znak.");
    if (QFile::encodeName(FileNameWithExtension(typed)).size() + kTemporaryNameExtra > kLongestFileName)
        return start + QStringLiteral("jméno souboru: je příliš dlouhý.");
    return QString();
}

QString ServerNameProblem(const QString& database) {
    // The name becomes a folder on the server and stands in several statements: refuse what could change
    // them or what the server would store under another name.
    const QString start =
        QStringLiteral("Název databáze \"") + database + QStringLiteral("\" nelze použít. ");
    if (IsSystemDatabaseName(database))
        return start + QStringLiteral("Je to databáze, kterou potřebuje sám server.");
    if (!IsAcceptableServerDatabaseName(database))
        return start + QStringLiteral("Použijte jen písmena, číslice a znaky _ a $.");
    return QString();
}

// Why the new file cannot be made in its folder, when the folder says it.
QString FolderProblem(const QString& folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) return QStringLiteral("Adresář ") + folder + QStringLiteral(" neexistuje.");
    if (!info.isWritable())
        return QStringLiteral("Do adresáře ") + folder + QStringLiteral(" nelze zapisovat.");
    return QString();
}
} // namespace

QString NameProblem(const TFnovadb& d) {
    return d.FileDatabase() ? FileNameProblem(d.Efilename->text())
                            : ServerNameProblem(d.EmyslqlDatabase->text());
}

QString QuotedServerName(const QString& name) {
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

namespace {
bool IsSQLite(const Connection& conn) {
    return conn.IsSQLite();
}

// pozice and stav: a number as it is; anything else as NULL on a server (strict mode refuses a text in an
// integer column) and as an escaped text on SQLite, which keeps what it is given.
QString NumberLiteral(const Connection& target, const QVariant& value) {
    if (value.isNull()) return QStringLiteral("NULL");
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok) return QString::number(n);
    if (IsSQLite(target))
        return QLatin1Char('\'') + DataAccess::EscapeSqlText(target, text) + QLatin1Char('\'');
    return QStringLiteral("NULL");
}

QVariant ValueOf(const QSqlQuery& q, const QSqlRecord& rec, const char* column) {
    const int i = rec.indexOf(QLatin1String(column));
    return i >= 0 ? q.value(i) : QVariant();
}

QMessageBox::StandardButton AskOverwrite(QWidget* parent, const QString& database) {
    Ui::TTaskDialog TDnd(parent);
    TDnd.setObjectName(QStringLiteral("TDnd"));
    TDnd.SetTitle(QStringLiteral("Vytvoření nové databáze - dotaz"));
    TDnd.SetMainIcon(Ui::Icon::Question);
    TDnd.SetContent(QStringLiteral("Opravdu chcete přepsat databázi ") + database + QLatin1Char('?'));
    TDnd.SetExpandedText(QStringLiteral("Pokud zvolíte ano, bude databáze nevratně smazána"),
                         QStringLiteral("více informací"));
    TDnd.SetFooter(QStringLiteral("Přepsání souboru s databází"), Ui::Icon::Warning);
    TDnd.SetButtons(QMessageBox::Yes | QMessageBox::No);
    return TDnd.Execute();
}

bool QueryHasRows(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    return ok && q.next();
}
} // namespace

bool TakeOverCodeLists(Connection& source, Connection& target) {
    bool all = true;
    for (const CodeListTable& t : TakeOverTables()) {
        const QString table = QLatin1String(t.name);
        bool ok = false;
        QSqlQuery q = source.Select(QStringLiteral("select * from ") + table, &ok);
        all &= DataAccess::ExecSql(target, QStringLiteral("delete from ") + table);
        if (!ok) {
            all = false;
            continue;
        }
        const QSqlRecord rec = q.record();
        while (q.next()) {
            // A row is copied as it is: a missing text stays NULL. A server refuses a text longer than its
            // column (an SQLite source may hold one), so there it is cut to fit, as the default rows are.
            auto text = [&](const char* column) {
                const QVariant v = ValueOf(q, rec, column);
                if (v.isNull()) return QStringLiteral("NULL");
                QString value = TextTrim::Trimmed(v.toString());
                const int width = InfoRow::TextWidth(table, QLatin1String(column));
                if (!target.IsSQLite() && width > 0) value = DataAccess::LeftWhole(value, width);
                return QLatin1Char('\'') + DataAccess::EscapeSqlText(target, value) + QLatin1Char('\'');
            };
            QString sql = QStringLiteral("insert into ") + table +
                          (t.colour ? QStringLiteral(" (nazev, vlastni_nazev, pozice,stav,barva) values (")
                                    : QStringLiteral(" (nazev, vlastni_nazev, pozice,stav) values (")) +
                          text("nazev") + QLatin1Char(',') + text("vlastni_nazev") + QLatin1Char(',') +
                          NumberLiteral(target, ValueOf(q, rec, "pozice")) + QLatin1Char(',') +
                          NumberLiteral(target, ValueOf(q, rec, "stav"));
            if (t.colour) sql += QLatin1Char(',') + text("barva");
            sql += QLatin1Char(')');
            all &= DataAccess::ExecSql(target, sql);
        }
    }
    return all;
}

bool Create(TFnovadb& d, Connection& conn, TDbConfig& config, Connection* source, const Environment& env,
            Failure* failure) {
    if (failure) *failure = Failure::None;
    d.Edirectory->setText(DataAccess::AddTrailingBackslash(d.Edirectory->text()));
    d.Edpicture->setText(DataAccess::AddTrailingBackslash(d.Edpicture->text()));
    conn.Close();

    const bool file = d.FileDatabase();
    QString tempFile; // the new file is built under this name and renamed when complete
    bool progressShown = false;
    config.MadePictureFolders.clear();
    auto abandon = [&](const QString& text, const QString& caption, Failure why = Failure::Other) {
        if (failure) *failure = why;
        if (progressShown && env.hideProgress) env.hideProgress();
        conn.Close();
        if (!tempFile.isEmpty()) {
            QFile::remove(tempFile);
            QFile::remove(tempFile + QStringLiteral("-journal"));
        }
        // The picture folders made for a catalogue that is not there would only stand in the way of the
        // next file dialog; those that were there before, or that hold anything, stay.
        RemoveEmptyFolders(config.MadePictureFolders);
        config.MadePictureFolders.clear();
        if (!text.isEmpty()) Ui::Message(env.parent, text, caption, Ui::Icon::Critical);
        return false;
    };
    auto showProgress = [&] {
        progressShown = true;
        if (env.showProgress) env.showProgress(QStringLiteral("Nová databáze"));
    };

    if (const QString problem = NameProblem(d); !problem.isEmpty())
        return abandon(problem, QStringLiteral("Chyba databáze"), Failure::Connection);

    if (file) {
        const QString folder = d.Edirectory->text();
        const QString name = FileNameWithExtension(d.Efilename->text());
        d.Efilename->setText(name);
        config.Database = folder + name;
        if (QFileInfo::exists(config.Database)) {
            if (AskOverwrite(env.parent, config.Database) != QMessageBox::Yes)
                return abandon(QString(), QString());
            // The old file is replaced only when the new one is complete; refuse now what would stop that.
            if ((env.fileIsOpen && env.fileIsOpen(config.Database)) || !QFileInfo(folder).isWritable())
                return abandon(QStringLiteral("Nepovedla se smazat databáze ") + config.Database +
                                   QStringLiteral(", pravděpodobně ji máte otevřenou."),
                               QStringLiteral("pozor"));
        }
        if (env.config) env.config->DocumentsFolder = folder;
        config.PictureBase = FilePictureBase(folder, name);
        config.Name = name.left(name.indexOf(QLatin1String(".kvl7")));
        config.MadePictureFolders = CreatePictureFolders(config.PictureBase);

        QTemporaryFile temp(folder + QStringLiteral(".") + name + QStringLiteral("-XXXXXX"));
        temp.setAutoRemove(false);
        ConnectionParams p;
        p.provider = QStringLiteral("SQLite");
        if (temp.open()) {
            tempFile = temp.fileName();
            temp.close();
            p.database = tempFile;
        }
        if (tempFile.isEmpty() || !conn.Open(p, true)) {
            const QString why = FolderProblem(folder);
            return abandon(QStringLiteral("Nepodařilo se vytvořit databázi ") + config.Database +
                               (why.isEmpty() ? QString() : QLatin1Char('\n') + why),
                           QStringLiteral("Chyba databáze"), Failure::Connection);
        }
        showProgress();
    } else {
        const QString database = d.EmyslqlDatabase->text();
        config.Database = database;
        ConnectionParams p;
        p.provider = QStringLiteral("MySQL");
        p.server = d.EmyslqlServer->text();
        p.port = SavedConnections::PortNumber(d.EmyslqlPort->text());
        p.user = d.EmyslqlJmeno->text();
        p.password = d.EmyslqlHeslo->text();
        if (!conn.Open(p))
            return abandon(QStringLiteral("Nepodařilo se připojit na server ") + p.user + QLatin1Char('@') +
                               p.server + QLatin1Char('\n') + conn.LastError(),
                           QStringLiteral("Chyba připojení"), Failure::Connection);
        const QString quoted = QuotedServerName(database);
        if (DataAccess::ExecSql(conn, QStringLiteral("USE ") + quoted + QLatin1Char(';')) &&
            QueryHasRows(conn, QStringLiteral("SHOW TABLES;")) &&
            AskOverwrite(env.parent, database) != QMessageBox::Yes)
            return abandon(QString(), QString());

        if (env.config) {
            IniFile ini(SavedConnections::FileName(env.config->ConnectionsFolder));
            TSavedConnection saved;
            saved.Name = database + QLatin1Char('@') + p.server;
            saved.Type = d.CBtyp->currentIndex();
            saved.Server = p.server;
            saved.Database = database;
            saved.Port = QString::number(p.port);
            saved.User = p.user;
            saved.Password = p.password;
            SavedConnections::Append(ini, saved, env.config->Passphrase);
            ini.UpdatePrivateFile();
        }
        showProgress();
        DataAccess::ExecSql(conn, QStringLiteral("DROP DATABASE IF EXISTS ") + quoted + QLatin1Char(';'));
        DataAccess::ExecSql(conn,
                            QStringLiteral("CREATE DATABASE ") + quoted +
                                QStringLiteral(" DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_czech_ci;"));
        DataAccess::ExecSql(conn, QStringLiteral("USE ") + quoted + QLatin1Char(';'));
        // The connection is opened again on the database, so that it (and every worker connection made from
        // its parameters) works in it from the start.
        p.database = database;
        conn.Open(p);
        config.PictureBase =
            d.Edpicture->text() + FileNames::SafeFileName(database + QLatin1Char('@') + p.server);
        config.MadePictureFolders = CreatePictureFolders(config.PictureBase);
    }

    QString error;
    switch (Schema::CreateSchemaWithCodeLists(conn, env.tableText, env.fillText, env.progress, &error)) {
    case Schema::CreationFailure::Schema:
        return abandon(QStringLiteral("Nepodařilo se vytvořit tabulky ") + config.Database,
                       QStringLiteral("Chyba databáze"));
    case Schema::CreationFailure::CodeLists:
        return abandon(QStringLiteral("Nepodařilo se naplnit tabulky výchozími hodnotami ") + config.Database,
                       QStringLiteral("Chyba databáze"));
    case Schema::CreationFailure::None:
        break;
    }

    // A row the new database refused would be missing from its list without a word.
    if (source && !TakeOverCodeLists(*source, conn))
        return abandon(QStringLiteral("Nepodařilo se převzít číselníky do databáze ") + config.Database,
                       QStringLiteral("Chyba databáze"));

    QHash<QString, QString> owner;
    const QList<QLineEdit*> edits{d.Ejmeno, d.Eprijmeni, d.Eulice, d.Eobec,    d.Epsc,
                                  d.Eemail, d.Eicq,      d.Ewww,   d.Mpoznamka};
    for (int i = 0; i < edits.size(); ++i)
        owner.insert(InfoRow::OwnerColumns().at(i), edits.at(i)->text());
    InfoRow::Versions versions;
    versions.dbMajor = QString::number(env.config ? env.config->DbMajorVersion : 11);
    versions.dbMinor = QString::number(env.config ? env.config->DbMinorVersion : 10);
    versions.appMajor = env.appMajor;
    versions.appMinor = env.appMinor;
    const QDate today = env.today.isValid() ? env.today : Clock::Today();
    if (!DataAccess::ExecSql(
            conn, InfoRow::InsertStatement(conn.ProviderName(), today, versions, owner, config.PictureBase)))
        return abandon(QStringLiteral("Nepodařilo se zapsat informace o databázi ") + config.Database,
                       QStringLiteral("Chyba databáze"));

    if (file) {
        // Complete: the new file takes the place of the old one in one step.
        ConnectionParams p = conn.Params();
        conn.Close();
        if (std::rename(QFile::encodeName(tempFile).constData(),
                        QFile::encodeName(config.Database).constData()) != 0)
            return abandon(QStringLiteral("Nepovedla se smazat databáze."), QStringLiteral("pozor"));
        tempFile.clear();
        // A journal the old file left behind would be rolled into the new one.
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(config.Database + QLatin1String(suffix));
        p.database = config.Database;
        if (!conn.Open(p))
            return abandon(QStringLiteral("Nepodařilo se vytvořit databázi ") + config.Database,
                           QStringLiteral("Chyba databáze"));
    }
    return true;
}

bool Discard(const ConnectionParams& params, const QString& connectionsFolder, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (params.database.isEmpty()) return fail(QStringLiteral("databáze nemá jméno"));
    if (params.provider == QLatin1String("SQLite")) {
        QFile file(params.database);
        if (file.exists() && !file.remove()) return fail(file.errorString());
        for (const char* suffix : {"-journal", "-wal", "-shm"})
            QFile::remove(params.database + QLatin1String(suffix));
        return true;
    }
    if (params.provider != QLatin1String("MySQL"))
        return fail(QStringLiteral("databázi na tomto serveru program nezakládá, ani ji nemaže"));
    // Only a name the creation accepted is dropped; it stands quoted in the statement.
    if (!IsAcceptableServerDatabaseName(params.database)) return fail(QStringLiteral("nepřípustné jméno"));
    Connection conn;
    ConnectionParams server = params;
    server.database.clear();
    if (!conn.Open(server)) return fail(conn.LastError());
    if (!DataAccess::ExecSql(conn,
                             QStringLiteral("DROP DATABASE IF EXISTS ") + QuotedServerName(params.database)))
        return fail(conn.LastError());
    conn.Close();
    if (!connectionsFolder.isEmpty()) {
        // The connection saved for it last leads nowhere now.
        IniFile ini(SavedConnections::FileName(connectionsFolder));
        for (int i = SavedConnections::Count(ini) - 1; i >= 0; --i) {
            const TSavedConnection saved = SavedConnections::ReadForEdit(ini, i, QString());
            if (saved.Database == params.database && saved.Server == params.server && saved.Type != 1) {
                SavedConnections::Remove(ini, i);
                ini.UpdatePrivateFile();
                break;
            }
        }
    }
    return true;
}

} // namespace NewDatabase
