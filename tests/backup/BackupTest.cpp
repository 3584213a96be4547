#include "RestoreFixture.h"
#include "backup/BackupArchive.h"
#include "backup/DumpCheck.h"
#include "backup/DumpReader.h"
#include "backup/DumpRun.h"
#include "backup/FillsBeside.h"
#include "backup/SqlDump.h"
#include "backup/Zaloha.h"
#include "catalogue/Radek.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "db/SqlStatements.h"
#include "platform/Clock.h"
#include "platform/UnnamedFile.h"
#include "platform/db/ServerRows.h"
#include "platform/db/StatementLog.h"
#include "platform/db/TablesAside.h"
#include "platform/net/FtpClient.h"
#include "platform/ui/Inspector.h"
#include "platform/ui/ProgressWindow.h"
#include "platform/ui/WaitWindow.h"
#include "platform/zip/ZipWrite.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/FtpTestServer.h"
#include "support/StallProxy.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <zip.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every file below the folder, relative name -> content.
QMap<QString, QByteArray> Files(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        out.insert(QDir(folder).relativeFilePath(f), ReadFile(f));
    }
    return out;
}

// What the group and the others may do with a file or folder.
QFileDevice::Permissions OthersPermissions(const QString& path) {
    return QFileInfo(path).permissions() &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
}

// The permission bits of a file (0600: its owner's alone).
int ModeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// An archive made the way other tools make them: entries with their bytes, names as given, each marked as
// made on the system madeOn (ZIP_OPSYS_DOS for the Windows program's archives); stored: not packed, each
// entry's bytes as they are in the archive.
bool MakeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries,
             zip_uint8_t madeOn = ZIP_OPSYS_UNIX, bool stored = false) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) return false;
    QList<QByteArray> keep;
    for (const auto& [name, bytes] : entries) {
        keep << bytes;
        zip_source_t* s = zip_source_buffer(z, keep.last().constData(), zip_uint64_t(keep.last().size()), 0);
        const zip_int64_t index = zip_file_add(z, name.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        if (index < 0 || zip_file_set_external_attributes(z, zip_uint64_t(index), 0, madeOn, 0) != 0 ||
            (stored && zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) != 0))
            return false;
    }
    return zip_close(z) == 0;
}

// name -> compression method of each entry.
QMap<QString, int> ZipMethods(const QString& path) {
    QMap<QString, int> out;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(z, zip_uint64_t(i), 0, &st);
        out.insert(QString::fromUtf8(st.name), st.comp_method);
    }
    zip_discard(z);
    return out;
}

// The bytes of the archive's entry of that name ("<missing>" when it has none).
QByteArray ZipEntry(const QString& path, const QString& name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return "<missing>";
    QByteArray bytes = "<missing>";
    zip_stat_t st;
    if (zip_stat(z, name.toUtf8().constData(), 0, &st) == 0)
        if (zip_file_t* file = zip_fopen(z, name.toUtf8().constData(), 0)) {
            bytes.resize(qsizetype(st.size));
            if (zip_fread(file, bytes.data(), st.size) != zip_int64_t(st.size)) bytes = "<missing>";
            zip_fclose(file);
        }
    zip_discard(z);
    return bytes;
}

// Every row of the 37 tables, pictures as their bytes.
QStringList Snapshot(Connection& conn) {
    QStringList out;
    for (const QString& name : SqlDump::BackupTables()) {
        const Schema::Table* t = Schema::FindTable(name);
        QStringList cols = {QStringLiteral("id")};
        for (const Schema::Column& c : t->columns)
            cols << (c.type ? QString::fromLatin1(c.name)
                            : conn.PictureBytesExpression(QString::fromLatin1(c.name)));
        bool ok = false;
        QSqlQuery q =
            conn.Select(QStringLiteral("select %1 from %2 order by id").arg(cols.join(','), name), &ok);
        if (!ok) return {QStringLiteral("<error> ") + name + conn.LastError()};
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q.value(i);
                row << (v.isNull()                            ? QStringLiteral("NULL")
                        : v.typeId() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                              : v.toString());
            }
            out << name + QLatin1Char(':') + row.join('|');
        }
    }
    return out;
}

// Every table of the catalogue's database as the server holds it: its definition (its counter included) and
// a digest of all its rows computed by the server itself, so that nothing passes through a driver's
// conversion; and the names of all the tables there, so that nothing left aside goes unseen.
QStringList ServerState(Connection& conn, const QStringList* only = nullptr) {
    QStringList out;
    const bool mysql = conn.IsMySQL();
    bool ok = false;
    QSqlQuery names = conn.Select(mysql ? QString("select table_name from information_schema.tables where "
                                                  "table_schema = database() order by table_name")
                                        : QString("select table_name from information_schema.tables where "
                                                  "table_schema = current_schema() order by table_name"),
                                  &ok);
    if (!ok) return {"<error> " + conn.LastError()};
    QStringList tables;
    while (names.next())
        if (!only || only->contains(names.value(0).toString())) tables << names.value(0).toString();
    names = QSqlQuery();
    out << "tables: " + tables.join(',');
    for (const QString& table : tables) {
        QSqlQuery q = conn.Select(
            mysql ? QString("show create table `%1`").arg(table)
                  : QString("select string_agg(column_name || ' ' || data_type || ' ' || "
                            "coalesce(character_maximum_length::text, '') || ' ' || coalesce(column_default, "
                            "''), ', ' order by ordinal_position) from information_schema.columns where "
                            "table_schema = current_schema() and table_name = '%1'")
                        .arg(table),
            &ok);
        if (!ok || !q.next()) return {"<error> " + table + ": " + conn.LastError()};
        out << table + ": " + q.value(mysql ? 1 : 0).toString();
        q = conn.Select(mysql ? QString("checksum table `%1` extended").arg(table)
                              : QString("select count(*) || ' ' || coalesce(md5(string_agg(t::text, E'\\n' "
                                        "order by t::text)), '') from \"%1\" t")
                                    .arg(table),
                        &ok);
        if (!ok || !q.next()) return {"<error> " + table + ": " + conn.LastError()};
        out << table + " rows: " + q.value(mysql ? 1 : 0).toString();
    }
    return out;
}

// The tables of the catalogue's database, by name.
QStringList AllTables(Connection& conn) {
    QStringList tables;
    bool ok = false;
    QSqlQuery q =
        conn.Select("select table_name from information_schema.tables where table_schema = database() "
                    "order by table_name",
                    &ok);
    while (ok && q.next())
        tables << q.value(0).toString();
    return tables;
}

// ServerState of the catalogue's own tables alone, whatever else the database holds beside them: a table a
// running restore holds locked beside them is not read.
QStringList CatalogueState(Connection& conn) {
    QStringList out;
    for (const QString& line : ServerState(conn, &SqlDump::BackupTables())) {
        if (line.startsWith("tables: ") || line.startsWith("<error>")) {
            if (line.startsWith("<error>")) out << line;
            continue;
        }
        const QString table = line.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char(':'));
        if (SqlDump::BackupTables().contains(table)) out << line;
    }
    return out;
}

// The catalogue's tables as a connection of its own reads them, then any table a restore left beside them.
QStringList StateSeenAfresh(const ConnectionParams& params) {
    Connection fresh;
    if (!fresh.Open(params)) return {fresh.LastError()};
    return CatalogueState(fresh) + AllTables(fresh).filter(QRegularExpression("^_"));
}

struct Folders {
    QTemporaryDir root;
    TMyAppConfig config;
    Folders() {
        const QString r = root.path() + QLatin1Char('/');
        QDir().mkpath(r + "program");
        config.SetPaths(false, r + "program/", r + "data", r + "docs");
        QDir().mkpath(config.BackupFolder);
        QDir().mkpath(config.TempFolder);
    }
};

// A catalogue window with the picture folders beside an SQLite file (or anywhere for a server), some files in
// them, and an old script in the cover folder that no backup may take.
void SetUpPictures(TFdb& db, const TestEnv::TempDatabase& tmp, const QString& serverBase) {
    if (db.UniDatabase->IsSQLite()) {
        db.DbConfig->Database = tmp.Params().database;
        db.DbConfig->PictureBase = QFileInfo(tmp.Params().database).absolutePath() + "/filmy";
    } else {
        db.DbConfig->Database = tmp.Params().database;
        db.DbConfig->PictureBase = serverBase + "/filmy";
    }
    const QString b = db.DbConfig->PictureBase;
    WriteFile(b + "_obal/1.jpg", QByteArray(5000, 'j'));
    WriteFile(b + "_obal/sub/2.txt", "cover note");
    WriteFile(b + "_obal/old.sql", "DROP TABLE film;");
    WriteFile(b + "_galerie/g.png", "gallery");
    WriteFile(b + "_potisk/p.bmp", "print");
}

// The main window's part in a restore: closing the catalogue window lets go of it, and the catalogue file the
// program opens afterwards is noted in *opened (where opened is given).
TBackupWindowActions MainWindowActions(std::unique_ptr<TFdb>& window, QString* opened) {
    return {[&window](TFdb*) {
                window.reset();
                return true;
            },
            [opened](const QString& file) {
                if (opened) *opened = file;
            },
            {},
            {}};
}

// Restores the archive into the folder with the backup dialog of the window, answering its question Yes: the
// last message it showed.
QString RestoreThroughDialog(TFdb* db, TMyAppConfig& config, const QString& archive, const QString& folder) {
    TFzaloha dialog(nullptr, db, config);
    dialog.Edirectory->setText(folder);
    DialogScript answers;
    answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
    dialog.SBobnovitClick();
    const QStringList said = answers.MessageTexts();
    return said.isEmpty() ? QString("<no message>") : said.last();
}

// Backs the window's catalogue up through the dialog into zaloha.zip: the last message it showed.
QString BackUpThroughDialog(TFdb* db, TMyAppConfig& config) {
    TFzaloha dialog(nullptr, db, config);
    DialogScript script;
    script
        .ModalOf<TFradek>([](TFradek& d) {
            d.Edit->setText("zaloha");
            d.SBsaveClick();
            return int(QDialog::Accepted);
        })
        .Button(QMessageBox::Yes)
        .AutoOkMessages();
    dialog.SBzalohovatClick();
    const QStringList said = script.MessageTexts();
    return said.isEmpty() ? QString("<no message>") : said.last();
}

// Values at the edges of what a column of the program's type holds on the provider's server, as an INSERT
// gives them: a literal, or a placeholder whose value is bound.
struct Edge {
    QString sql;
    QVariant bound = {};
};

QList<Edge> EdgesOf(const QString& provider, const char* columnType) {
    const bool mysql = provider == "MySQL", pg = provider == "PostgreSQL";
    const QString type = columnType ? QString(columnType).toLower() : QString("picture");
    const auto literals = [](std::initializer_list<const char*> list) {
        QList<Edge> out;
        for (const char* l : list)
            out << Edge{l};
        return out;
    };
    if (type == "integer")
        return mysql || pg ? literals({"-2147483648", "2147483647", "0", "NULL"})
                           : literals({"-9223372036854775808", "9223372036854775807", "0", "NULL"});
    if (type == "float")
        return mysql ? literals({"3.4028234e38", "-1.17549435e-38", "1.4e-45", "12345.67", "NULL"})
               : pg  ? literals({"'NaN'", "'Infinity'", "'-Infinity'", "'-0'", "4.9e-324",
                                 "1.7976931348623157e308", "0.1", "NULL"})
                     : literals({"1.7976931348623157e308", "4.9e-324", "-0.1", "NULL"});
    if (type == "date")
        return mysql ? literals({"'0000-00-00'", "'2011-00-00'", "'2011-02-31'", "'1000-01-01'",
                                 "'9999-12-31'", "NULL"})
               : pg  ? literals({"'infinity'", "'-infinity'", "'4713-01-01 BC'", "'0044-03-15 BC'",
                                 "'10000-01-01'", "'300000-01-01'", "'5874897-12-31'", "'2011-08-12'", "NULL"})
                     : literals({"'2011-02-31'", "'2011-08-12'", "NULL"});
    if (type == "time")
        return mysql ? literals({"'-838:59:59'", "'-00:00:01'", "'838:59:59'", "'00:00:00'", "NULL"})
               : pg ? literals({"'24:00:00'", "'00:00:00'", "'23:59:59.999999'", "'10:05:07.123456'", "NULL"})
                    : literals({"'10:05:07.123'", "'24:00:00'", "NULL"});
    if (type == "picture") {
        QByteArray all;
        for (int i = 0; i < 256; ++i)
            all += char(i);
        const QString placeholder = pg ? "lo_from_bytea(0, ?)" : "?";
        return {Edge{placeholder, all}, Edge{placeholder, QByteArray("")}, Edge{"NULL"}};
    }
    // A text: filled to its column's length in letters of two and of four bytes, with the characters a
    // literal escapes, empty, NULL.
    static const QRegularExpression varchar("^varchar\\((\\d+)\\)$");
    const QRegularExpressionMatch m = varchar.match(type);
    const int letters = m.hasMatch() ? m.captured(1).toInt() : 16000;
    QString wide;
    for (int i = 0; i < letters; ++i)
        wide += QString::fromUcs4(U"\U0001F600", 1);
    QString escaped = QString("'\\\"\r\n\t;-- %") + (mysql ? QString(QChar(0)) : QString()) + "x ";
    return {Edge{"?", QString(letters, QChar(0x159))}, Edge{"?", wide}, Edge{"?", escaped.left(letters)},
            Edge{"''"}, Edge{"NULL"}};
}

// Each column of the program's schema as the server holds its value: numbers by every digit, dates and times
// in the server's own words, pictures as their bytes; the rows of each table in the order of their ids.
QMap<QString, QStringList> HeldValues(Connection& conn) {
    QMap<QString, QStringList> out;
    for (const Schema::Table& t : Schema::Tables()) {
        QStringList read = {conn.IsSQLite() ? "quote(id)" : conn.IsMySQL() ? "cast(id as char)" : "id::text"};
        for (const Schema::Column& c : t.columns) {
            const QString name = c.name;
            const QString type = c.type ? QString(c.type).toLower() : QString();
            if (conn.IsSQLite())
                read << (c.type ? "quote(" + name + ")" : "hex(" + name + ")");
            else if (conn.IsMySQL())
                read << (!c.type           ? "hex(" + name + ")"
                         : type == "float" ? "cast(" + name + "+0e0 as char)"
                                           : "cast(" + name + " as char)");
            else
                read << (!c.type           ? "encode(lo_get(" + name + "), 'hex')"
                         : type == "float" ? "encode(float8send(" + name + "), 'hex')"
                                           : name + "::text");
        }
        bool ok = false;
        QSqlQuery q =
            conn.Select(QString("select %1 from %2 order by id").arg(read.join(','), QString(t.name)), &ok);
        if (!ok) {
            out[t.name] << "<error> " + conn.LastError();
            continue;
        }
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < read.size(); ++i)
                row << (q.value(i).isNull() ? QString("NULL") : q.value(i).toString());
            out[t.name] << row.join('|');
        }
    }
    return out;
}

// Fills every table of the program's schema, from a connection of its own, with rows of its columns' edge
// values (every value of each column's list in some row), under ids at the ends of the id's range: 0 and
// the largest in every other table, none above 0 in the rest. False with the reason in *error.
bool StoreEdgeValues(const TestEnv::TempDatabase& tmp, const QString& provider, QString* error) {
    Connection other;
    if (!other.Open(tmp.Connection())) return *error = other.LastError(), false;
    // MariaDB keeps these as another client may store them: an id 0 as 0, a day its month lacks.
    if (provider == "MySQL" &&
        !other.Exec("SET SESSION sql_mode = 'STRICT_ALL_TABLES,ALLOW_INVALID_DATES,NO_AUTO_VALUE_ON_ZERO'"))
        return *error = other.LastError(), false;
    int number = 0;
    for (const Schema::Table& t : Schema::Tables()) {
        const bool above = number++ % 2 == 0;
        const QList<qlonglong> ids = above
                                         ? QList<qlonglong>{0, 2147483647, -2147483648LL, 1, 2, 3, 4, 5, 6, 7}
                                         : QList<qlonglong>{0, -1, -2147483648LL, -2, -3, -4, -5, -6, -7, -8};
        QList<QList<Edge>> edges;
        qsizetype rows = 1;
        QStringList names = {"id"};
        for (const Schema::Column& c : t.columns) {
            edges << EdgesOf(provider, c.type);
            rows = std::max(rows, edges.last().size());
            names << c.name;
        }
        if (!other.Exec(QString("delete from %1").arg(t.name))) return *error = other.LastError(), false;
        for (qsizetype r = 0; r < rows; ++r) {
            QStringList sql = {QString::number(ids[r])};
            QVariantList bound;
            for (const QList<Edge>& list : edges) {
                const Edge& e = list[r % list.size()];
                sql << e.sql;
                if (e.sql.contains('?')) bound << e.bound;
            }
            const QString insert =
                QString("insert into %1 (%2) values (%3)").arg(t.name, names.join(','), sql.join(','));
            if (!(bound.isEmpty() ? other.Exec(insert) : other.Exec(insert, bound)))
                return *error = QString("%1: %2").arg(t.name, other.LastError()), false;
        }
    }
    return true;
}

// Where a restore of a dump made by another tool starts: the catalogue window's picture folders in the server
// folder, its tables row for row, and its own dump for the test to change.
struct ForeignDump {
    Folders f;
    QStringList before;
    QString script;

    QString Server() const { return f.root.path() + "/server"; }
    // False where the tables or the dump cannot be read.
    bool SetUp(TFdb& db, const TestEnv::TempDatabase& tmp) {
        SetUpPictures(db, tmp, Server());
        before = Snapshot(*db.UniDatabase);
        return before.size() > 20 && !before.first().startsWith("<error>") &&
               SqlDump::Script(*db.UniDatabase, &script);
    }
    // Packs the dump alone into an archive of that name, UTF-8 with a byte order mark as other tools write
    // it, and restores it into the server folder through the dialog: the last message in *said. False where
    // the archive cannot be made.
    bool Restore(TFdb* db, const QString& archiveName, const QString& dump, QString* said) {
        const QString archive = f.config.BackupFolder + archiveName;
        if (!MakeZip(archive, {{"filmy_obal/dump.sql", "\xEF\xBB\xBF" + dump.toUtf8()}})) return false;
        *said = RestoreThroughDialog(db, f.config, archive, Server());
        return true;
    }
};

// Restores the foreign dump through the dialog's path, with a wait window that hands look each visible
// progress window titled title as each statement of the restore sets out; the restore's result and message.
bool RestoreLookingAt(ForeignDump& d, TFdb* db, const QString& title,
                      const std::function<void(ProgressWindow&)>& look, QString* message) {
    Connection::WaitWindow looking;
    looking.waitsBeside = [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<ProgressWindow*>(top);
                window && window->isVisible() && window->Title() == title)
                look(*window);
        return Ui::WaitsBeside();
    };
    looking.show = [](const std::function<QString()>& text, const std::function<bool()>& ended,
                      const std::function<void()>& stop) { Ui::ShowWaitUntil(nullptr, text, ended, stop); };
    Connection::InstallWaitWindow(std::move(looking));
    const bool restored = d.Restore(db, "zaloha.zip", d.script, message);
    Ui::InstallServerWaitWindow();
    return restored;
}

// The catalogue's own dump with statements after it, read and run on its connection as a restore runs it:
// false, with the reason in *error, where the reading or the run failed.
bool RunOwnDumpWith(Connection& conn, const QString& tail, SqlDump::Dump* dump, QString* error) {
    QString script;
    return SqlDump::Script(conn, &script, {}, error) && SqlDump::Read(conn, script + tail, dump, error) &&
           SqlDump::Run(conn, *dump, {}, error);
}

// The same, with each statement sent written into *log.
bool RunOwnDumpLogged(Connection& conn, const QString& tail, SqlDump::Dump* dump, QStringList* log,
                      QString* error) {
    StatementLog::Set(log);
    const bool ran = RunOwnDumpWith(conn, tail, dump, error);
    StatementLog::Set(nullptr);
    return ran;
}

// Another catalogue on the same server as the test's: a database of its own on MySQL, the schema "jina" of
// the same database on PostgreSQL; its connection works there.
struct OtherCatalogue {
    std::unique_ptr<TestEnv::TempDatabase> database; // MySQL only
    Connection conn;
    // False where it could not be made or opened (on MySQL, database says whether the server is there).
    bool Open(const QString& provider, Connection& catalogue, const TestEnv::TempDatabase& tmp) {
        if (provider == "MySQL") {
            database = std::make_unique<TestEnv::TempDatabase>(provider);
            return database->Available() && conn.Open(database->Connection());
        }
        return catalogue.Exec("CREATE SCHEMA jina") && conn.Open(tmp.Connection()) &&
               conn.Exec("SET search_path TO jina") && conn.Exec("SET client_min_messages TO warning");
    }
};

// Another catalogue beside the test's, made from the test catalogue's dump, with a picture of its own in its
// first booklet row: on PostgreSQL a large object of the same database, whose number a dump could write.
struct OtherPicture {
    OtherCatalogue place;
    QString row; // "id = …" of that booklet row
    const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0 obrázek jiného katalogu");
    QString number; // PostgreSQL: the number of its large object; MySQL: a number
    // False with *error where the catalogue could not be made (on MySQL place.database says whether the
    // server is there).
    bool SetUp(const QString& provider, Connection& catalogue, const TestEnv::TempDatabase& tmp,
               const QString& script, QString* error) {
        if (!place.Open(provider, catalogue, tmp) || !SqlDump::Run(place.conn, script, {}, error))
            return false;
        row = "id = " + TestDb::Value(place.conn, "select min(id) from booklet");
        if (!place.conn.WritePicture("booklet", "booklet", row, picture)) return false;
        number = place.database ? QString("16400")
                                : TestDb::Value(place.conn, "select booklet from booklet where " + row);
        return number.toLongLong() > 0;
    }
    QByteArray Now() { return place.conn.ReadPicture("booklet", "booklet", row); }
};

// The user replaces every picture of the catalogue: each old one is let go.
bool ReplaceEveryPicture(Connection& conn) {
    bool ok = false;
    QSqlQuery q = conn.Select("select id from booklet", &ok);
    QStringList rows;
    while (ok && q.next())
        rows << "id = " + q.value(0).toString();
    for (const QString& row : rows)
        for (const char* column : {"booklet", "minibooklet"})
            ok = ok && conn.WritePicture("booklet", column, row, "nový obrázek");
    return ok;
}

// The program's dump as an older version wrote it: each table's rows in one statement of several rows, on
// MySQL the session's character set first and each table's storage named.
QString OlderVersionDump(const QString& script, bool mysql) {
    QString out = mysql ? "SET NAMES utf8;\r\nSET FOREIGN_KEY_CHECKS=0;\r\n" : "";
    QString head, rows; // the statement being gathered: its start, and its rows so far
    auto flush = [&] {
        if (!rows.isEmpty()) out += head + rows + ";\r\n";
        head.clear();
        rows.clear();
    };
    for (const QString& line : script.split("\r\n", Qt::SkipEmptyParts)) {
        const qsizetype values = line.indexOf(" VALUES (");
        if (line.startsWith("INSERT INTO ") && values > 0) {
            if (line.left(values + 8) != head) flush();
            head = line.left(values + 8);
            rows += (rows.isEmpty() ? "" : ",\r\n") + line.mid(values + 8).chopped(1);
            continue;
        }
        flush();
        out += mysql && line.startsWith("create table ")
                   ? line.chopped(1) + " ENGINE=InnoDB DEFAULT CHARSET=utf8;"
                   : line;
        out += "\r\n";
    }
    flush();
    return out;
}

// The program's dump between the header and the footer that the server's own dump tool writes (on MySQL with
// its lines around one table's definition and rows, too).
QString ToolWrappedDump(QString script, bool mysql, const QString& database) {
    if (!mysql)
        return "--\n-- PostgreSQL database dump\n--\n\n\\restrict 0aB9obnova\n\n-- Dumped from database "
               "version 15.18\n"
               "\nSET statement_timeout = 0;\nSET lock_timeout = 0;\nSET idle_in_transaction_session_timeout "
               "= 0;\n"
               "SET client_encoding = 'UTF8';\nSET standard_conforming_strings = on;\n"
               "SELECT pg_catalog.set_config('search_path', '', false);\nSET check_function_bodies = false;\n"
               "SET xmloption = content;\nSET client_min_messages = warning;\nSET row_security = off;\n\n"
               "SET default_tablespace = '';\n\nSET default_table_access_method = heap;\n\n" +
               script + "\n--\n-- PostgreSQL database dump complete\n--\n\n\\unrestrict 0aB9obnova\n\n";
    script.replace("create table film ",
                   "/*!40101 SET @saved_cs_client     = @@character_set_client */;\r\n"
                   "/*!40101 SET character_set_client = utf8mb4 */;\r\ncreate table film ");
    const qsizetype rows = script.indexOf("INSERT INTO `film`");
    script.insert(script.indexOf("DROP TABLE IF EXISTS `f_herci`"),
                  "/*!40000 ALTER TABLE `film` ENABLE KEYS */;\r\nUNLOCK TABLES;\r\n");
    script.insert(rows,
                  "/*!40101 SET character_set_client = @saved_cs_client */;\r\nLOCK TABLES `film` WRITE;\r\n"
                  "/*!40000 ALTER TABLE `film` DISABLE KEYS */;\r\n");
    return "/*M!999999\\- enable the sandbox mode */ \n-- MariaDB dump 10.19  Distrib 10.11.19-MariaDB\n--\n"
           "-- Host: 127.0.0.1    Database: " +
           database +
           "\n\n/*!40101 SET @OLD_CHARACTER_SET_CLIENT=@@CHARACTER_SET_CLIENT */;\n"
           "/*!40101 SET @OLD_CHARACTER_SET_RESULTS=@@CHARACTER_SET_RESULTS */;\n"
           "/*!40101 SET @OLD_COLLATION_CONNECTION=@@COLLATION_CONNECTION */;\n/*!40101 SET NAMES utf8mb4 "
           "*/;\n"
           "/*!40103 SET @OLD_TIME_ZONE=@@TIME_ZONE */;\n/*!40103 SET TIME_ZONE='+00:00' */;\n"
           "/*!40014 SET @OLD_UNIQUE_CHECKS=@@UNIQUE_CHECKS, UNIQUE_CHECKS=0 */;\n"
           "/*!40014 SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0 */;\n"
           "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\n"
           "/*!40111 SET @OLD_SQL_NOTES=@@SQL_NOTES, SQL_NOTES=0 */;\n\n--\n-- Current Database: `" +
           database + "`\n--\n\nCREATE DATABASE /*!32312 IF NOT EXISTS*/ `" + database +
           "` /*!40100 DEFAULT CHARACTER SET utf8mb4 COLLATE utf8mb4_czech_ci */;\n\nUSE `" + database +
           "`;\n\n" + script +
           "/*!40103 SET TIME_ZONE=@OLD_TIME_ZONE */;\n\n/*!40101 SET SQL_MODE=@OLD_SQL_MODE */;\n"
           "/*!40014 SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS */;\n"
           "/*!40014 SET UNIQUE_CHECKS=@OLD_UNIQUE_CHECKS */;\n"
           "/*!40101 SET CHARACTER_SET_CLIENT=@OLD_CHARACTER_SET_CLIENT */;\n"
           "/*!40101 SET CHARACTER_SET_RESULTS=@OLD_CHARACTER_SET_RESULTS */;\n"
           "/*!40101 SET COLLATION_CONNECTION=@OLD_COLLATION_CONNECTION */;\n"
           "/*!40111 SET SQL_NOTES=@OLD_SQL_NOTES */;\n\n-- Dump completed on 2026-12-16  4:01:47\n";
}

// What a dump could leave on the server beyond the tables: accounts, server settings, the databases or
// schemas of the places given and what they hold besides tables (functions, procedures, triggers), the
// defaults of the database and the account.
QStringList ServerTraces(Connection& conn, const QStringList& places) {
    const bool mysql = conn.IsMySQL();
    QString names;
    for (const QString& place : places)
        names += QString(names.isEmpty() ? "" : ",") + "'" + place + "','" + place + "_novy'";
    const QStringList queries =
        mysql
            ? QStringList{"select concat(user, '@', host) from mysql.user where user like 'obnova%' order by "
                          "1",
                          "select concat(@@global.max_connections, ' ', @@global.sql_mode, ' ', "
                          "@@global.local_infile)",
                          "select schema_name from information_schema.schemata where schema_name in (" +
                              names + ") order by 1",
                          "select concat(routine_schema, '.', routine_name) from information_schema.routines "
                          "where routine_schema in (" +
                              names + ") order by 1",
                          "select concat(trigger_schema, '.', trigger_name) from information_schema.triggers "
                          "where trigger_schema in (" +
                              names + ") order by 1"}
            : QStringList{
                  "select rolname from pg_roles where rolname like 'obnova%' order by 1",
                  "select nspname from pg_namespace where nspname not like 'pg_%' order by 1",
                  "select n.nspname || '.' || p.proname from pg_proc p join pg_namespace n on "
                  "n.oid = p.pronamespace where n.nspname in (" +
                      names + ",'public') order by 1",
                  "select tgname from pg_trigger where not tgisinternal order by 1",
                  "select coalesce(d.datname, '') || ' ' || array_to_string(s.setconfig, ',') from "
                  "pg_db_role_setting s left join pg_database d on d.oid = s.setdatabase where "
                  "s.setdatabase = (select oid from pg_database where datname = current_database()) or "
                  "s.setrole = (select oid from pg_roles where rolname = current_user) order by 1"};
    QStringList out;
    for (const QString& sql : queries) {
        bool ok = false;
        QSqlQuery q = conn.Select(sql, &ok);
        if (!ok) return {"<error> " + sql + ": " + conn.LastError()};
        while (q.next())
            out << q.value(0).toString();
        out << "--";
    }
    return out;
}

// What a refused CREATE TABLE lacks of the program's table: "table: columns", with "picture" before the
// colon where the picture columns are there but of another type; empty for any other reading.
QString Unlike(const DumpReader::Reading& reading) {
    if (reading.refusedTable.isEmpty()) return {};
    return reading.refusedTable + (reading.refusedPictureType ? " picture" : "") + ": " +
           reading.refusedColumns.join(", ");
}

// A reading written out whole: each statement with where it stands, what it sends and every value.
QStringList Described(const DumpReader::Reading& reading) {
    QStringList out;
    for (const DumpReader::Statement& s : reading.statements) {
        QString values;
        for (int r = 0; r < s.rows; ++r)
            for (const DumpReader::Value& v : s.Row(r))
                values += QString::asprintf(" %d:%lld-%lld", int(v.kind), qlonglong(s.Begin(v)),
                                            qlonglong(s.End(v)));
        out << QString::asprintf("%d %lld-%lld ", int(s.kind), qlonglong(s.begin), qlonglong(s.end)) +
                   QString::fromLatin1(s.code) + " | " + s.table + " " + s.columns.join(',') + " " +
                   s.charset + QString::number(s.rows) + values;
    }
    out << QString::asprintf("refused %lld-%lld %d %d", qlonglong(reading.refusedBegin),
                             qlonglong(reading.refusedEnd), reading.refusedUndoes,
                             reading.refusedNamesElsewhere);
    out << Unlike(reading);
    return out;
}

} // namespace

class BackupTest : public QObject {
    Q_OBJECT
private slots:
    // Every restore's tables are checked beside its run as the run is done with them, as a large one's are.
    void init() { Backup::SetCheckedBesideFrom(1); }
    void cleanup() { Backup::SetCheckedBesideFrom(0); }

    void proposedNames_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("file") << "SQLite" << QStringList{} << "/z/081211.zip";
        QTest::newRow("taken twice") << "SQLite" << QStringList{"/z/081211.zip", "/z/1_081211.zip"}
                                     << "/z/2_081211.zip";
        QTest::newRow("mysql") << "MySQL" << QStringList{"/z/mysql_081211.zip"} << "/z/1_mysql_081211.zip";
        QTest::newRow("postgresql") << "PostgreSQL" << QStringList{} << "/z/081211.zip";
    }
    void proposedNames() {
        QFETCH(QString, provider);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QCOMPARE(Backup::ProposedArchive("/z/", QDate(2011, 8, 12), provider,
                                         [&](const QString& p) { return existing.contains(p); }),
                 expected);
        QCOMPARE(Backup::WithZipExtension("archiv"), QString("archiv.zip"));
        QCOMPARE(Backup::WithZipExtension("archiv.ZIP"), QString("archiv.ZIP.zip"));
        QCOMPARE(Backup::WithZipExtension("a.zip.old"), QString("a.zip.old"));
    }

    // A restore reads its dump as the catalogue's server reads it: texts, names and comments by the server's
    // rules, the comments MariaDB runs as code and ended where it ends them, those it passes over left out.
    // What passes goes to the server as read; the first piece that cannot be read for sure, or that is not a
    // statement of a catalogue dump, refuses the dump, named as it stands.
    void readsDumpsAsTheirServer_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<bool>("undoes");
        QTest::addColumn<QString>("unlike"); // what a CREATE TABLE refused lacks (Unlike)
        const struct {
            const char* name;
            const char* provider;
            const char* script;
            QList<QByteArray> sent;
            const char* refused;
            bool undoes;
            const char* unlike = "";
        } rows[] = {
            {"texts and names",
             "MySQL",
             "insert into `film` (id, nazev) values (1, 'a;b'), (2, \"it\\'s; \"\"x\"\"\");\r\n# c;\r\n"
             "DROP TABLE IF EXISTS `film` -- ;",
             {"insert into `film` (id, nazev) values (1, 'a;b'), (2, \"it\\'s; \"\"x\"\"\")",
              "DROP TABLE IF EXISTS `film`"},
             "",
             false},
            {"comments the server runs",
             "MySQL",
             "/*M!999999\\- enable the sandbox mode */\n/*!40101 SET NAMES utf8 */;\n"
             "/*!99999 USE jina */ /*!50717 SELECT 1 */ DROP /* ; */ TABLE/*!*/film;\n-- x;\n",
             {"SET NAMES utf8", "DROP TABLE film"},
             "",
             false},
            {"texts",
             "PostgreSQL",
             "INSERT INTO film (id, nazev) VALUES (1, 'C:\\'), (2, E'a\\';b');",
             {"INSERT INTO film (id, nazev) VALUES (1, 'C:\\'), (2, E'a\\';b')"},
             "",
             false},
            {"its dump tool's client lines",
             "PostgreSQL",
             "\\restrict abc1\nSET client_encoding = 'UTF8';\n/* a /* b; */ ; */\n\\unrestrict abc1\n",
             {"SET client_encoding = 'UTF8'"},
             "",
             false},
            {"comment ended inside a text",
             "MySQL",
             "/*!40101 SET @a='*/' */;\r\nUSE jina;",
             {},
             "/*!40101 SET @a='*/' */",
             false},
            {"comment inside a comment run",
             "MySQL",
             "/*!40101 SET @b=1 # */ ';\r\nUSE jina; -- '\r\n*/;",
             {},
             "/*!40101 SET @b=1 # */ ';\r\nUSE jina; -- '\r\n*/;",
             false},
            {"two statements in a comment run",
             "MySQL",
             "/*!40101 SET NAMES utf8; USE jina */;",
             {},
             "/*!40101 SET NAMES utf8; USE jina */;",
             false},
            {"text left open",
             "MySQL",
             "DROP TABLE film;\r\nINSERT INTO film VALUES ('a\\');",
             {"DROP TABLE film"},
             "INSERT INTO film VALUES ('a\\');",
             false},
            {"use without a blank", "MySQL", "USE`jina`;", {}, "USE`jina`", false},
            {"delimiter",
             "MySQL",
             "DELIMITER //\r\nCREATE TRIGGER t BEFORE INSERT ON film FOR EACH ROW BEGIN SET NEW.nazev = 'x'; "
             "END//",
             {},
             "DELIMITER //\r\nCREATE TRIGGER t BEFORE INSERT ON film FOR EACH ROW BEGIN SET NEW.nazev = 'x'",
             false},
            {"code in dollar quotes",
             "PostgreSQL",
             "DO $$BEGIN EXECUTE 'SET search_path = x'; END$$;",
             {},
             "DO $$BEGIN EXECUTE 'SET search_path = x'; END$$",
             false},
            {"client command",
             "PostgreSQL",
             "\\connect jina\r\nDROP TABLE film;",
             {},
             "\\connect jina\r\nDROP TABLE film;",
             false},
            {"rollback", "PostgreSQL", "BEGIN;\r\nROLLBACK;", {"BEGIN"}, "ROLLBACK", true},
            // A picture column names a large object of the database, perhaps another catalogue's: it takes
            // NULL or a new object made of the dump's bytes, in whatever place the value stands.
            {"picture as a new object",
             "PostgreSQL",
             "INSERT INTO booklet (id, film_id, booklet, minibooklet) VALUES (9, 1, "
             "lo_from_bytea(0, decode('ffd8', 'hex')), NULL);",
             {"INSERT INTO booklet (id, film_id, booklet, minibooklet) VALUES (9, 1, "
              "lo_from_bytea(0, decode('ffd8', 'hex')), NULL)"},
             "",
             false},
            {"number in a picture",
             "PostgreSQL",
             "INSERT INTO booklet (id, film_id, booklet, minibooklet) VALUES (9, 1, NULL, NULL), (10, 1, "
             "16400, NULL);",
             {},
             "INSERT INTO booklet (id, film_id, booklet, minibooklet) VALUES (9, 1, NULL, NULL), (10, 1, "
             "16400, NULL)",
             false},
            {"text in a picture, no column list",
             "PostgreSQL",
             "INSERT INTO \"booklet\" VALUES (9, 1, NULL, '16400');",
             {},
             "INSERT INTO \"booklet\" VALUES (9, 1, NULL, '16400')",
             false},
            {"number in a picture of the dump's own table",
             "PostgreSQL",
             "DROP TABLE booklet;\r\n"
             "CREATE TABLE booklet (id serial, minibooklet oid, film_id integer, booklet oid);\r\n"
             "INSERT INTO booklet VALUES (9, NULL, 1, -16400);",
             {"DROP TABLE booklet",
              "CREATE TABLE booklet (id serial, minibooklet oid, film_id integer, booklet oid)"},
             "INSERT INTO booklet VALUES (9, NULL, 1, -16400)",
             false},
            {"picture's default a number",
             "PostgreSQL",
             "DROP TABLE booklet;\r\nCREATE TABLE booklet (id serial, film_id integer, minibooklet oid, "
             "booklet oid DEFAULT 16400);",
             {"DROP TABLE booklet"},
             "CREATE TABLE booklet (id serial, film_id integer, minibooklet oid, booklet oid DEFAULT 16400)",
             false},
            {"oid column of the dump's own",
             "PostgreSQL",
             "DROP TABLE c_typ;\r\nCREATE TABLE c_typ (id serial, nazev varchar(30), vlastni_nazev "
             "varchar(30), "
             "pozice integer, stav integer, barva varchar(30), obr oid);\r\n"
             "INSERT INTO c_typ (id, obr) VALUES (1, 16400);",
             {"DROP TABLE c_typ",
              "CREATE TABLE c_typ (id serial, nazev varchar(30), vlastni_nazev varchar(30), pozice integer, "
              "stav integer, barva varchar(30), obr oid)"},
             "INSERT INTO c_typ (id, obr) VALUES (1, 16400)",
             false},
            // A table the dump makes has every column the program works with, and its pictures of the
            // server's picture type: else the catalogue could be neither shown nor backed up afterwards.
            // More columns, another order, a wider blob and MySQL's names in other letters pass.
            {"wider blob, names in other letters, one more column",
             "MySQL",
             "DROP TABLE IF EXISTS `booklet`;\r\ncreate table booklet (ID integer primary key AUTO_INCREMENT "
             ", "
             "film_id integer, Booklet blob , minibooklet longblob, jine text);",
             {"DROP TABLE IF EXISTS `booklet`",
              "create table booklet (ID integer primary key AUTO_INCREMENT , film_id integer, Booklet blob , "
              "minibooklet longblob, jine text)"},
             "",
             false},
            {"table made without its columns",
             "PostgreSQL",
             "DROP TABLE booklet;\r\nCREATE TABLE booklet (id integer, film_id integer);",
             {"DROP TABLE booklet"},
             "CREATE TABLE booklet (id integer, film_id integer)",
             false,
             "booklet: booklet, minibooklet"},
            {"table made without id",
             "MySQL",
             "DROP TABLE `booklet`;\r\nCREATE TABLE `booklet` (`ident` int, `film_id` int, `booklet` blob, "
             "`minibooklet` blob);",
             {"DROP TABLE `booklet`"},
             "CREATE TABLE `booklet` (`ident` int, `film_id` int, `booklet` blob, `minibooklet` blob)",
             false,
             "booklet: id"},
            {"picture as bytes",
             "PostgreSQL",
             "DROP TABLE booklet;\r\nCREATE TABLE booklet (id serial, film_id integer, booklet bytea, "
             "minibooklet oid);",
             {"DROP TABLE booklet"},
             "CREATE TABLE booklet (id serial, film_id integer, booklet bytea, minibooklet oid)",
             false,
             "booklet picture: booklet"},
            {"picture as a text",
             "MySQL",
             "DROP TABLE booklet;\r\nCREATE TABLE booklet (id int, film_id int, booklet blob, minibooklet "
             "text);",
             {"DROP TABLE booklet"},
             "CREATE TABLE booklet (id int, film_id int, booklet blob, minibooklet text)",
             false,
             "booklet picture: minibooklet"},
            // A table that is there stays as it is: "IF NOT EXISTS" makes nothing, and without it the server
            // refuses. Dropped first, it is made with the dump's columns, its pictures still pictures.
            {"table that is there, made if not there",
             "PostgreSQL",
             "CREATE TABLE IF NOT EXISTS \"booklet\" (\"id\" integer, \"film_id\" integer, \"id\" "
             "integer);\r\n"
             "INSERT INTO \"booklet\" VALUES (9, 1, 16400);",
             {"CREATE TABLE IF NOT EXISTS \"booklet\" (\"id\" integer, \"film_id\" integer, \"id\" integer)"},
             "INSERT INTO \"booklet\" VALUES (9, 1, 16400)",
             false},
            {"table that is there, made again",
             "PostgreSQL",
             "CREATE TABLE booklet (id integer, film_id integer);",
             {},
             "CREATE TABLE booklet (id integer, film_id integer)",
             false},
            {"table dropped, made if not there",
             "PostgreSQL",
             "DROP TABLE IF EXISTS booklet;\r\nCREATE TABLE IF NOT EXISTS booklet (id integer, obr integer, "
             "film_id integer, minibooklet oid, booklet oid);\r\nINSERT INTO booklet VALUES (9, 16400, 1, "
             "NULL, NULL);\r\nINSERT INTO booklet VALUES (10, NULL, 1, NULL, 16400);",
             {"DROP TABLE IF EXISTS booklet",
              "CREATE TABLE IF NOT EXISTS booklet (id integer, obr integer, film_id integer, minibooklet "
              "oid, "
              "booklet oid)",
              "INSERT INTO booklet VALUES (9, 16400, 1, NULL, NULL)"},
             "INSERT INTO booklet VALUES (10, NULL, 1, NULL, 16400)",
             false},
            {"table that is there, made if not there",
             "MySQL",
             "CREATE TABLE IF NOT EXISTS `booklet` (`id` int, `film_id` int, `id` int);\r\n"
             "INSERT INTO `booklet` VALUES (9,1,9);",
             {"CREATE TABLE IF NOT EXISTS `booklet` (`id` int, `film_id` int, `id` int)"},
             "INSERT INTO `booklet` VALUES (9,1,9)",
             false},
            {"number in a blob",
             "MySQL",
             "INSERT INTO booklet (id, film_id, booklet) VALUES (9, 1, 16400);",
             {"INSERT INTO booklet (id, film_id, booklet) VALUES (9, 1, 16400)"},
             "",
             false},
            {"bytes as they are",
             "MySQL",
             "SET NAMES latin1;\r\nINSERT INTO booklet VALUES (9, 1, '\xFF\xD8\\0\x80\\'', NULL);",
             {"SET NAMES latin1", "INSERT INTO booklet VALUES (9, 1, '\xFF\xD8\\0\x80\\'', NULL)"},
             "",
             false},
        };
        for (const auto& r : rows)
            QTest::newRow(qPrintable(QString(r.provider) + ", " + r.name))
                << r.provider << QByteArray(r.script) << r.sent << QString(r.refused) << r.undoes
                << QString(r.unlike);
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            const QByteArray made =
                Schema::CreateTableStatement(*Schema::FindTable("booklet"), provider).toUtf8();
            QTest::newRow(qPrintable(QString(provider) + ", the program's own table"))
                << provider << "DROP TABLE booklet;\r\n" + made + ";"
                << QList<QByteArray>{"DROP TABLE booklet", made.trimmed()} << QString() << false << QString();
        }
    }
    void readsDumpsAsTheirServer() {
        QFETCH(QString, provider);
        QFETCH(QByteArray, script);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(QString, refused);
        QFETCH(bool, undoes);
        QFETCH(QString, unlike);
        DumpReader::Catalogue catalogue;
        catalogue.dialect =
            provider == "MySQL" ? SqlStatements::Dialect::MySQL : SqlStatements::Dialect::PostgreSQL;
        catalogue.serverVersion = 101119;
        catalogue.database = "filmy";
        catalogue.schema = "public";
        catalogue.tables = SqlDump::BackupTables();
        for (const QString& name : catalogue.tables) {
            catalogue.columns[name] << "id";
            for (const Schema::Column& c : Schema::FindTable(name)->columns) {
                catalogue.columns[name] << c.name;
                if (!c.type) catalogue.pictures[name] << c.name;
            }
        }
        const DumpReader::Reading reading = DumpReader::Read(script, catalogue);
        QList<QByteArray> codes;
        for (const DumpReader::Statement& s : reading.statements)
            codes << s.code;
        QCOMPARE(codes, sent);
        // Held as text a few bytes at a time, the script reads the same: every statement cut somewhere.
        for (qsizetype part = 1; part <= script.size(); ++part)
            QCOMPARE(Described(DumpReader::Read(script, catalogue, part)), Described(reading));
        QCOMPARE(reading.Passed() ? QString()
                                  : QString::fromUtf8(script.mid(reading.refusedBegin,
                                                                 reading.refusedEnd - reading.refusedBegin)),
                 refused);
        QCOMPARE(reading.refusedUndoes, undoes);
        QCOMPARE(Unlike(reading), unlike);
    }

    // PostgreSQL reads a dump in UTF-8 alone; the reader checks it part by part as it reads, so a character
    // that a part's end cuts in two is still read whole, and a byte that is not UTF-8 is found in any part.
    void readsOnlyUtf8ForPostgreSQL_data() {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("utf8");
        const QByteArray head = "INSERT INTO film (id, nazev) VALUES (1, '";
        const QByteArray tail = "');\n";
        QTest::newRow("letters of two, three and four bytes") << head + "Žluťoučký € 𝄞" + tail << true;
        QTest::newRow("a byte of windows-1250") << head + "\x8Elu\x9Dou\xE8k\xFD" + tail << false;
        QTest::newRow("a character cut off at the end") << head + tail + "-- \xC5" << false;
        QTest::newRow("a lone continuation byte") << head + "a\x80" + tail << false;
    }
    void readsOnlyUtf8ForPostgreSQL() {
        QFETCH(QByteArray, script);
        QFETCH(bool, utf8);
        DumpReader::Catalogue catalogue;
        catalogue.dialect = SqlStatements::Dialect::PostgreSQL;
        catalogue.serverVersion = 150000;
        catalogue.database = "filmy";
        catalogue.schema = "public";
        catalogue.tables = SqlDump::BackupTables();
        catalogue.columns["film"] = QStringList{"id", "nazev"};
        for (qsizetype part = 1; part <= script.size(); ++part) {
            const DumpReader::Reading reading = DumpReader::Read(script, catalogue, part);
            QVERIFY2(reading.notUtf8 == !utf8 && reading.Passed() == utf8, qPrintable(QString::number(part)));
        }
    }

    // A restore on MariaDB makes no shadow beforehand of a table the dump first drops if it is there: the
    // dump makes it itself. Any other first statement about the table needs the shadow there.
    void tablesMadeAnewAreThoseFirstDroppedIfThere() {
        DumpReader::Catalogue catalogue;
        catalogue.serverVersion = 101119;
        catalogue.database = "filmy";
        catalogue.tables = SqlDump::BackupTables();
        catalogue.columns["booklet"] = QStringList{"id", "film_id", "booklet", "minibooklet"};
        const QByteArray made =
            Schema::CreateTableStatement(*Schema::FindTable("booklet"), "MySQL").toUtf8().trimmed() + ";\n";
        const QByteArray fill = "INSERT INTO booklet VALUES (1, 1, NULL, NULL);\n";
        const struct {
            const char* name;
            QByteArray script;
            QStringList anew;
        } cases[] = {
            {"dropped if there", "DROP TABLE IF EXISTS `booklet`;\n" + made + fill, {"booklet"}},
            {"in a comment the server runs",
             "/*!40000 DROP TABLE IF EXISTS booklet*/;\n" + made,
             {"booklet"}},
            {"dropped", "DROP TABLE booklet;\n" + made + fill, {}},
            {"locked first",
             "LOCK TABLES booklet WRITE;\nDROP TABLE IF EXISTS booklet;\n" + made + "UNLOCK TABLES;\n",
             {}},
            {"filled first", fill + "DROP TABLE IF EXISTS booklet;\n" + made, {}},
        };
        for (const auto& c : cases) {
            SqlDump::Dump dump;
            QString error;
            QVERIFY2(SqlDump::Read(catalogue, c.script, &dump, &error), qPrintable(c.name + (": " + error)));
            QCOMPARE(SqlDump::TablesMadeAnewByDump(dump), c.anew);
        }
    }

    // A large dump is read in stretches on several threads, each from a guessed place and by what was known
    // when it began; it reads as it reads whole. Texts and comments hold ";" at a line's end, so guesses
    // fall inside them; the dump makes a table anew with its columns in another order and changes the
    // character set part way, so INSERTs read ahead read them otherwise.
    void readsALargeDumpOnThreadsAsWhole_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("ends");
        QTest::newRow("MySQL") << "MySQL" << QByteArray() << "passed";
        QTest::newRow("MySQL, refused at the end")
            << "MySQL" << QByteArray("DROP DATABASE x;\n") << "refused";
        QTest::newRow("PostgreSQL") << "PostgreSQL" << QByteArray() << "passed";
        QTest::newRow("PostgreSQL, not UTF-8 at the end")
            << "PostgreSQL" << QByteArray("-- \xC5;\n") << "not UTF-8";
    }
    void readsALargeDumpOnThreadsAsWhole() {
        QFETCH(QString, provider);
        QFETCH(QByteArray, tail);
        QFETCH(QString, ends);
        const bool mysql = provider == "MySQL";
        DumpReader::Catalogue catalogue;
        catalogue.dialect = mysql ? SqlStatements::Dialect::MySQL : SqlStatements::Dialect::PostgreSQL;
        catalogue.serverVersion = mysql ? 101119 : 150000;
        catalogue.database = "filmy";
        catalogue.schema = "public";
        catalogue.tables = SqlDump::BackupTables();
        catalogue.columns["film"] = QStringList{"id", "nazev"};
        // As the server holds it before the dump makes it anew as the program does.
        catalogue.columns["booklet"] = QStringList{"minibooklet", "booklet", "film_id", "id"};
        const QByteArray made =
            Schema::CreateTableStatement(*Schema::FindTable("booklet"), provider).toUtf8().trimmed();
        QByteArray script;
        const auto rows = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                script += "INSERT INTO film (id, nazev) VALUES (" + QByteArray::number(i) + ", 'a;\nb;\r\n" +
                          QByteArray(i % 97, 'x') + "');\n";
                if (i % 5 == 0) script += "/* c;\n d; */ -- e;\n\n";
                if (i % 3 == 0)
                    script += "INSERT INTO booklet VALUES (" + QByteArray::number(i) + ", " +
                              QByteArray::number(i) + ", NULL, NULL);\r\n";
            }
        };
        rows(0, 6000);
        script += "DROP TABLE booklet;\n" + made + ";\n";
        rows(6000, 12000);
        if (mysql) script += "SET NAMES latin1;\n";
        rows(12000, 18000);
        script += tail;
        QVERIFY(script.size() > (qsizetype(1) << 20));
        const DumpReader::Reading whole = DumpReader::Read(script, catalogue, script.size() + 1);
        QCOMPARE(whole.notUtf8 ? "not UTF-8" : whole.Passed() ? "passed" : "refused", ends);
        for (const qsizetype part : {qsizetype(4096), qsizetype(65536), qsizetype(300007)}) {
            const DumpReader::Reading parts = DumpReader::Read(script, catalogue, part);
            QCOMPARE(parts.notUtf8, whole.notUtf8);
            if (!whole.notUtf8) QCOMPARE(Described(parts), Described(whole));
        }
        // Read as it is written: the threads wait for their bytes, and a script that stops coming is cut.
        for (const qsizetype comes : {script.size(), script.size() / 2}) {
            std::mutex lock;
            std::condition_variable grown;
            qsizetype written = 0;
            bool ended = false;
            std::thread writer([&] {
                for (qsizetype at = 0; at < comes;) {
                    at = std::min(comes, at + 50000);
                    {
                        const std::lock_guard<std::mutex> hold(lock);
                        written = at;
                    }
                    grown.notify_all();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
                const std::lock_guard<std::mutex> hold(lock);
                ended = true;
                grown.notify_all();
            });
            const DumpReader::Reading read = DumpReader::Read(script, catalogue, 65536, [&](qsizetype upTo) {
                std::unique_lock<std::mutex> hold(lock);
                grown.wait(hold, [&] { return written >= upTo || ended; });
                return written >= upTo;
            });
            writer.join();
            QCOMPARE(read.cut, comes < script.size());
            if (!read.cut && !whole.notUtf8) QCOMPARE(Described(read), Described(whole));
        }
    }

    void zipEntriesAndMethods() {
        QTemporaryDir dir;
        const QString base = dir.path();
        WriteFile(base + "/f_obal/a.JPG", QByteArray(4000, 'a'));
        WriteFile(base + "/f_obal/deep/b.txt", QByteArray(4000, 'b'));
        WriteFile(base + "/f_obal/c.zip", "zip");
        WriteFile(base + "/other.txt", "x");
        QVERIFY(ZipPatternHasMatch(base, "f_obal\\*.*"));
        QVERIFY(!ZipPatternHasMatch(base, "f_galerie/*.*"));
        const QList<ZipAddEntry> entries = ZipEntriesFor(base, "f_obal\\*.*", true);
        QStringList names;
        for (const ZipAddEntry& e : entries)
            names << e.name;
        QCOMPARE(names, (QStringList{"f_obal/a.JPG", "f_obal/c.zip", "f_obal/deep/b.txt"}));

        // An existing archive is replaced as a whole: its other entries do not survive.
        const QString archive = base + "/out.zip";
        QVERIFY(MakeZip(archive, {{"stale.txt", "old"}}));
        QString error;
        QList<int> percents;
        QStringList lines;
        QVERIFY2(WriteZip(
                     archive, entries,
                     [&](const ZipWriteEvent& e) {
                         if (e.kind == ZipWriteEvent::Progress) percents << e.percent;
                         if (e.kind == ZipWriteEvent::NewFile) lines << e.fileName;
                     },
                     &error),
                 qPrintable(error));
        const QMap<QString, int> methods = ZipMethods(archive);
        QCOMPARE(methods.keys(), (QStringList{"f_obal/a.JPG", "f_obal/c.zip", "f_obal/deep/b.txt"}));
        QCOMPARE(methods["f_obal/a.JPG"], ZIP_CM_STORE);
        QCOMPARE(methods["f_obal/c.zip"], ZIP_CM_STORE);
        QCOMPARE(methods["f_obal/deep/b.txt"], ZIP_CM_DEFLATE);
        QCOMPARE(lines, names);
        QVERIFY(!percents.isEmpty() && percents.last() == 100);
    }

    // Deflated entries are packed at the usual level, as the zip program packs them (the general purpose
    // flags of each central record say "normal"), pictures are stored, and other readers take the archive.
    void deflatesAtTheUsualLevel() {
        QTemporaryDir dir;
        const QString base = dir.path();
        QByteArray text;
        for (int i = 0; i < 5000; ++i)
            text += "řádek " + QByteArray::number(i * 7919 % 1000) + "\n";
        WriteFile(base + "/filmy.kvl7", text);
        WriteFile(base + "/filmy_obal/1.jpg", text);
        const QString archive = base + "/out.zip";
        QString error;
        QVERIFY2(
            WriteZip(archive,
                     {{base + "/filmy.kvl7", "filmy.kvl7"}, {base + "/filmy_obal/1.jpg", "filmy_obal/1.jpg"}},
                     {}, &error),
            qPrintable(error));
        const QMap<QString, int> methods = ZipMethods(archive);
        QCOMPARE(methods["filmy.kvl7"], ZIP_CM_DEFLATE);
        QCOMPARE(methods["filmy_obal/1.jpg"], ZIP_CM_STORE);
        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        int records = 0;
        for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4)) {
            const quint16 flags = qFromLittleEndian<quint16>(bytes.constData() + at + 8);
            QCOMPARE(flags & 0x6, 0);
            ++records;
        }
        QCOMPARE(records, 2);
        if (!QStandardPaths::findExecutable("unzip").isEmpty()) {
            QProcess unzip;
            unzip.start("unzip", {"-tq", archive});
            QVERIFY(unzip.waitForFinished(30000));
            QCOMPARE(unzip.exitCode(), 0);
        }
    }

    void failedWriteLeavesNoArchive() {
        QTemporaryDir dir;
        const QString archive = dir.path() + "/b.zip";
        WriteFile(archive, "the archive made yesterday");
        WriteFile(dir.path() + "/a.txt", "a");
        QString error;
        QVERIFY(!WriteZip(archive, {{dir.path() + "/a.txt", "a.txt"}, {dir.path() + "/gone.txt", "gone.txt"}},
                          {}, &error));
        QVERIFY(error.contains("gone.txt"));
        QCOMPARE(ReadFile(archive), QByteArray("the archive made yesterday"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.txt", "b.zip"}));

        // A file that vanishes while the archive is written (read only at the end) fails the same way.
        const QString late = dir.path() + "/late.txt";
        WriteFile(late, "late");
        QVERIFY(!WriteZip(
            dir.path() + "/c.zip", {{late, "late.txt"}},
            [&](const ZipWriteEvent& e) {
                if (e.kind == ZipWriteEvent::TotalSize) QFile::remove(late);
            },
            &error));
        QVERIFY(!QFile::exists(dir.path() + "/c.zip"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"a.txt", "b.zip"}));
    }

    void settingsArchive() {
        Folders f;
        const QString s = f.config.SettingsFolder;
        WriteFile(s + "app.ini", "[ftp]\r\nftp_host=prvni.example\r\n");
        WriteFile(s + "size.ini", "size");
        WriteFile(s + "gridsfont.ini", "not taken");
        WriteFile(f.config.FilterFilmFolder + "a.fini", "filter");
        WriteFile(f.config.SortMediumFolder + "s.rini", "sort");
        WriteFile(f.config.OverviewMediumFolder + "m.pini", "layout");
        WriteFile(f.config.ReportFilmFolder + "r.fr3", "report");
        WriteFile(f.config.ReportFilmAllFolder + "v.fr3", "report in vse");
        // No template in report/medium itself: its sub-folder does not come along either.
        WriteFile(f.config.ReportMediumAllFolder + "only.fr3", "not taken");
        QStringList names;
        for (const ZipAddEntry& e : Backup::SettingsEntries(f.config, {}))
            names << e.name;
        QCOMPARE(names,
                 (QStringList{"app.ini", "size.ini", "vfiltr/film/a.fini", "vrazeni/medium/s.rini",
                              "prehledy/medium/m.pini", "report/film/r.fr3", "report/film/vse/v.fr3"}));

        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        int restoredCalls = 0;
        TBackupWindowActions actions;
        actions.settingsRestored = [&] { ++restoredCalls; };
        TFzaloha dialog(nullptr, w.db.get(), f.config, actions);
        {
            DialogScript script;
            script.AutoOkMessages();
            QVERIFY(dialog.SBzalohanastaveniClick());
            QCOMPARE(script.MessageTexts(), QStringList{"Záloha nastavení byla v pořádku provedena."});
        }
        const QMap<QString, QByteArray> before = Files(s);
        WriteFile(s + "app.ini", "[ftp]\r\nftp_host=druhy.example\r\n");
        QFile::remove(f.config.FilterFilmFolder + "a.fini");
        f.config.Load();
        QCOMPARE(f.config.FtpHost, QString("druhy.example"));
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBobnovitnastaveniClick();
            QCOMPARE(script.Asked.first().text, MessageText(166));
            // The main window puts the restored layouts into effect; what waits for a restart is said.
            QCOMPARE(restoredCalls, 1);
            QCOMPARE(script.MessageTexts().last(), RestoredSettingsText());
            QVERIFY(script.MessageTexts().last().startsWith("Obnova nastavení byla v pořádku provedena."));
            QVERIFY(script.MessageTexts().last().contains("po novém spuštění programu"));
        }
        QCOMPARE(Files(s), before);
        QCOMPARE(f.config.FtpHost, QString("prvni.example"));
        // The restored files are their owner's alone, as the program writes them.
        for (const QString& name : ZipMethods(f.config.BackupFolder + "settings.zip").keys())
            QVERIFY2(!OthersPermissions(s + name), qPrintable(name));

        // The next backup is a new archive: a filter deleted since is not in it.
        QFile::remove(f.config.FilterFilmFolder + "a.fini");
        {
            DialogScript script;
            script.AutoOkMessages();
            QVERIFY(dialog.SBzalohanastaveniClick());
        }
        QVERIFY(!ZipMethods(f.config.BackupFolder + "settings.zip").contains("vfiltr/film/a.fini"));
    }

    void databaseRoundTrip_data() { TestEnv::AddProviderRows(); }
    void databaseRoundTrip() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString pictureBase = w.db->DbConfig->PictureBase;
        const QString pictureRoot = QFileInfo(pictureBase).absolutePath();
        Connection& conn = *w.db->UniDatabase;
        conn.Exec("update film set nazev = ? where id = 1",
                  {QString::fromUtf8("Kolja; 'uvozovky' \\ řádek\r\n2")});
        const QStringList tables = Snapshot(conn);
        QVERIFY(tables.size() > 20);
        QVERIFY(!tables.first().startsWith("<error>"));

        // Back up through the dialog under a typed name.
        QCOMPARE(BackUpThroughDialog(w.db.get(), f.config), QString("Záloha byla v pořádku provedena."));
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        QStringList names = ZipMethods(archive).keys();
        QVERIFY(names.contains("filmy_obal/1.jpg") && names.contains("filmy_obal/sub/2.txt") &&
                names.contains("filmy_galerie/g.png") && names.contains("filmy_potisk/p.bmp"));
        QVERIFY(!names.contains("filmy_obal/old.sql"));
        if (provider == "SQLite")
            QVERIFY(names.contains(QFileInfo(tmp.Params().database).fileName()));
        else
            QVERIFY(names.contains("filmy_obal/dump.sql"));
        // The dump was made in the temporary folder and is gone from there.
        QCOMPARE(QDir(f.config.TempFolder).entryList(QDir::Files), QStringList{});
        const QMap<QString, QByteArray> pictures = Files(pictureRoot);

        // Change the catalogue and its pictures.
        QVERIFY(conn.Exec("delete from f_herci"));
        QVERIFY(conn.Exec("update film set nazev = 'jiny' where id = 2"));
        QVERIFY(conn.WritePicture("booklet", "booklet", "film_id=1", "changed"));
        WriteFile(pictureBase + "_obal/1.jpg", "changed");
        QFile::remove(pictureBase + "_galerie/g.png");

        // Restore into the pictures' own folder.
        QString opened = "<none>";
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        restore.Edirectory->setText(pictureRoot);
        {
            DialogScript script;
            script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
            restore.SBobnovitClick();
            QVERIFY2(script.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena ze zálohy."),
                     qPrintable(script.MessageTexts().join('\n')));
        }
        // A server catalogue's dump comes back into its cover folder beside the pictures.
        QMap<QString, QByteArray> restored = pictures;
        if (provider != "SQLite")
            restored.insert("filmy_obal/dump.sql", ZipEntry(archive, "filmy_obal/dump.sql"));
        QCOMPARE(Files(pictureRoot).keys(), restored.keys());
        QCOMPARE(Files(pictureRoot), restored);
        Connection again;
        QVERIFY(again.Open(tmp.Connection()));
        QCOMPARE(Snapshot(again), tables);
        if (provider == "SQLite") {
            QCOMPARE(opened, QFileInfo(tmp.Params().database).absoluteFilePath());
            QVERIFY(!window);
        } else {
            QCOMPARE(opened, QString("<none>"));
            QVERIFY(window);
            QCOMPARE(window->UQfilm->RecordCount(), 2);
            // No dump stays behind in the temporary folder.
            QCOMPARE(QDir(f.config.TempFolder).entryList(QDir::Files), QStringList{});
        }
    }

    // While a server catalogue's restore checks the tables it wrote, its progress window says so on the
    // screen: the check runs on the user-interface thread, where nothing else paints the window meanwhile.
    // Looked at as each statement of the restore sets out.
    void restoreShowsItsCheck_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void restoreShowsItsCheck() {
        QFETCH(QString, provider);
        // The check after the run, which the window shows, reads every table of a small dump.
        Backup::SetCheckedBesideFrom(0);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        const QString checking = "Ověřuji tabulky";
        int looks = 0;
        std::optional<bool> shown; // at the first look during the check: whether the screen shows the window
        QString message;
        const bool restored = RestoreLookingAt(
            d, w.db.get(), checking,
            [&](ProgressWindow& window) {
                ++looks;
                if (shown) return;
                const QImage painted = window.screen()->grabWindow(window.winId()).toImage();
                const QImage now = window.grab().toImage();
                shown = painted.convertToFormat(QImage::Format_RGB32) ==
                        now.convertToFormat(QImage::Format_RGB32);
            },
            &message);
        QVERIFY(restored);
        QVERIFY2(message.startsWith("Databáze byla v pořádku obnovena ze zálohy."), qPrintable(message));
        QVERIFY(looks > 0);
        QVERIFY2(shown == true, "the progress window on the screen is not the one that says what runs");
    }

    // A restore that first finishes one cut off says so in its progress window, the title longer than the
    // one the window was sized for, whole: looked at as each statement of that finishing sets out.
    void progressTitleOfTheFinishingStandsWhole() {
        FILM_WINDOW(tmp, w, "MySQL");
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        {
            Connection gone;
            QVERIFY(gone.Open(tmp.Connection()));
            QHash<QString, QString> into;
            bool changed = false;
            QString error;
            QVERIFY2(TablesAside::Prepare(gone, {"film", "medium"}, {}, &into, &changed, &error),
                     qPrintable(error));
        }
        const QString finishing = "Dokončuji přerušenou obnovu";
        QStringList cut; // the title as each look found it cut: its width, the width it needs
        int looks = 0;
        QString message;
        const bool restored = RestoreLookingAt(
            d, w.db.get(), finishing,
            [&](ProgressWindow& window) {
                ++looks;
                const QLabel* title = window.findChildren<QLabel*>().value(0);
                if (!title || title->text() != finishing)
                    cut << "no title";
                else if (title->width() < title->sizeHint().width())
                    cut << QString("%1 < %2").arg(title->width()).arg(title->sizeHint().width());
            },
            &message);
        QVERIFY(restored);
        QVERIFY2(message.startsWith("Databáze byla v pořádku obnovena ze zálohy."), qPrintable(message));
        QVERIFY(looks > 0);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    // Every file of the picture folders goes into the archive, with or without a dot in its name and at any
    // depth, and comes back byte for byte in a new folder, readable by its owner alone.
    void pictureTreesRoundTrip_data() { TestEnv::AddProviderRows(); }
    void pictureTreesRoundTrip() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString b = w.db->DbConfig->PictureBase;
        QFile::remove(b + "_obal/old.sql"); // stays out of every archive by design
        QFile::remove(b + "_potisk/p.bmp");
        WriteFile(b + "_galerie/000001_1", "gallery picture of a converted catalogue");
        WriteFile(b + "_obal/sub/bez_pripony", "no dot");
        WriteFile(b + "_obal/.skryty", "hidden");
        // "\\" is a letter of a name here, not a folder.
        WriteFile(b + "_obal/zpět\\vpřed.jpg", "backslash in its name");
        // Names without a dot only, two folders down: the folder itself must still be found.
        WriteFile(b + "_potisk/a/b/000002_1", "print");
        auto pictures = [](const QString& root) {
            QMap<QString, QByteArray> out;
            const QMap<QString, QByteArray> all = Files(root);
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (it.key().startsWith("filmy_")) out.insert(it.key(), it.value());
            return out;
        };
        const QMap<QString, QByteArray> tree = pictures(QFileInfo(b).absolutePath());
        QCOMPARE(tree.size(), 8);

        TFzaloha dialog(nullptr, w.db.get(), f.config);
        {
            DialogScript script;
            script
                .ModalOf<TFradek>([](TFradek& d) {
                    d.Edit->setText("obrazky");
                    d.SBsaveClick();
                    return int(QDialog::Accepted);
                })
                .Button(QMessageBox::Yes)
                .AutoOkMessages();
            dialog.SBzalohovatClick();
            QCOMPARE(script.MessageTexts().last(), QString("Záloha byla v pořádku provedena."));
        }

        QTemporaryDir fresh;
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, nullptr));
        restore.Edirectory->setText(fresh.path());
        {
            DialogScript script;
            script.File(f.config.BackupFolder + "obrazky.zip").Button(QMessageBox::Yes).AutoOkMessages();
            restore.SBobnovitClick();
            QVERIFY2(script.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena ze zálohy."),
                     qPrintable(script.MessageTexts().join('\n')));
        }
        // A server catalogue's dump comes back beside its covers.
        QMap<QString, QByteArray> restored = tree;
        if (provider != "SQLite")
            restored.insert("filmy_obal/dump.sql",
                            ZipEntry(f.config.BackupFolder + "obrazky.zip", "filmy_obal/dump.sql"));
        QCOMPARE(pictures(fresh.path()).keys(), restored.keys());
        QCOMPARE(pictures(fresh.path()), restored);
        if (provider == "SQLite")
            QVERIFY(QFile::exists(fresh.path() + "/" + QFileInfo(tmp.Params().database).fileName()));
        // The catalogue and its pictures, and the folders made for them, are their owner's alone.
        QStringList open;
        QDirIterator it(fresh.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (const QString path = it.next(); OthersPermissions(path)) open << path;
        QCOMPARE(open, QStringList{});
    }

    // A file catalogue restored into another folder: the restored copy is the one opened.
    void restoreElsewhereOpensTheCopy() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        const QString archive = f.config.BackupFolder + "kopie.zip";
        QString error;
        QVERIFY2(Backup::BuildDatabaseArchive(*w.db->UniDatabase, *w.db->DbConfig, {}, archive,
                                              f.config.TempFolder, f.config.ProgramFolder, {}, &error),
                 qPrintable(error));
        QTemporaryDir elsewhere;
        QString opened;
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha dialog(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        dialog.Edirectory->setText(elsewhere.path());
        DialogScript script;
        script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBobnovitClick();
        const QString copy = elsewhere.path() + "/" + QFileInfo(tmp.Params().database).fileName();
        QCOMPARE(opened, copy);
        QVERIFY(QFile::exists(copy) && QFile::exists(elsewhere.path() + "/filmy_obal/1.jpg"));
        QCOMPARE(dialog.result(), int(QDialog::Accepted)); // the dialog does not outlive its window
    }

    // Enter at the backup's question makes the backup; Enter at a question whose "Ano" writes over something
    // (an archive of the typed name, the catalogue, the settings) answers "Ne" and changes nothing.
    void enterAtTheQuestions() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        TFzaloha dialog(nullptr, w.db.get(), f.config,
                        {[](TFdb*) { return true; }, [](const QString&) { QFAIL("nothing is restored"); }});
        auto backUp = [&](DialogScript& script) {
            script
                .ModalOf<TFradek>([](TFradek& d) {
                    d.Edit->setText("zaloha");
                    d.SBsaveClick();
                    return int(QDialog::Accepted);
                })
                .Enter()
                .AutoOkMessages();
            dialog.SBzalohovatClick();
        };
        {
            DialogScript script;
            backUp(script);
            QCOMPARE(script.Asked[1].defaultButton, QMessageBox::Yes);
            QCOMPARE(script.MessageTexts().last(), QString("Záloha byla v pořádku provedena."));
        }
        QVERIFY(ZipMethods(archive).contains(QFileInfo(tmp.Params().database).fileName()));
        const QByteArray made = ReadFile(archive);
        WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\n");
        QVERIFY(dialog.SBzalohanastaveniClick(true));
        QVERIFY(QFile::copy(f.config.TempFolder + "settings.zip", f.config.BackupFolder + "settings.zip"));
        {
            DialogScript script;
            backUp(script); // the same name again: the archive would be replaced
            QVERIFY(script.Asked[1].text.contains("Soubor již existuje a bude nahrazen."));
            QCOMPARE(script.Asked[1].defaultButton, QMessageBox::No);
            QCOMPARE(script.Asked.size(), 2);

            dialog.Edirectory->setText(QFileInfo(tmp.Params().database).absolutePath());
            script.File(archive).Enter();
            dialog.SBobnovitClick();
            QCOMPARE(script.Asked.size(), 4);
            QVERIFY(script.Asked[3].text.startsWith(MessageText(166)));
            QCOMPARE(script.Asked[3].defaultButton, QMessageBox::No);

            WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\nftp_host=zmena\r\n");
            script.Enter();
            dialog.SBobnovitnastaveniClick();
            QCOMPARE(script.Asked.size(), 5);
            QCOMPARE(script.Asked[4].defaultButton, QMessageBox::No);
            QCOMPARE(script.Unexpected.size(), 0);
        }
        QCOMPARE(ReadFile(archive), made);
        QCOMPARE(ReadFile(f.config.SettingsFolder + "app.ini"), QByteArray("[ftp]\r\nftp_host=zmena\r\n"));
        QVERIFY(w.db->UniDatabase->IsOpen());
    }

    // Refused archives change nothing and say why in Czech; the library's words, where there are any, follow
    // on a line of their own. An empty bad name stands for a file that is no archive at all.
    void hostileArchives_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("badName");
        QTest::addColumn<QString>("said");
        const QString outside = "Archiv obsahuje soubor, který by se zapsal mimo adresář obnovy: ";
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::newRow(QByteArray(p) + " parent") << p << "../x.txt" << outside + "../x.txt";
            QTest::newRow(QByteArray(p) + " absolute")
                << p << "/tmp/tavrino-absolute.txt" << outside + "/tmp/tavrino-absolute.txt";
            QTest::newRow(QByteArray(p) + " backslash parent") << p << "..\\x.txt" << outside + "..\\x.txt";
            QTest::newRow(QByteArray(p) + " no archive") << p << ""
                                                         << "Soubor %1 není čitelný archiv ZIP.\n";
        }
    }
    void hostileArchives() {
        QFETCH(QString, provider);
        QFETCH(QString, badName);
        QFETCH(QString, said);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        QTemporaryDir outer;
        const QString target = outer.path() + "/target";
        QDir().mkpath(target);
        const QString archive = f.config.BackupFolder + "zly.zip";
        if (badName.isEmpty())
            WriteFile(archive, "DROP TABLE film;");
        else
            QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", "DROP TABLE film;"}, {badName, "escaped"}}));
        const QStringList before = Snapshot(*w.db->UniDatabase);
        bool closed = false;
        TFzaloha dialog(nullptr, w.db.get(), f.config, {[&](TFdb*) { return closed = true; }, {}});
        dialog.Edirectory->setText(target);
        DialogScript script;
        script.File(archive).AutoOkMessages();
        dialog.SBobnovitClick();
        const QString text = script.MessageTexts().last();
        const QString expected = "Zálohu nelze obnovit, nic nebylo změněno.\n\n" +
                                 (said.contains("%1") ? said.arg(QDir::toNativeSeparators(archive)) : said);
        QVERIFY2(badName.isEmpty() ? text.startsWith(expected) && text.size() > expected.size()
                                   : text == expected,
                 qPrintable(text));
        QVERIFY(!closed);
        QVERIFY(!QFile::exists(outer.path() + "/x.txt") && !QFile::exists("/tmp/tavrino-absolute.txt"));
        QCOMPARE(Files(target).size(), 0);
        QCOMPARE(Snapshot(*w.db->UniDatabase), before);
    }

    // One rule for "\\" in an archive's names, at the check and at the unpacking: the program's own backup
    // brings back files whose names hold "\\" (even "..\\") under those names; an archive of the Windows
    // program (made on MS-DOS/Windows, folders separated by either sign) brings its files back in their
    // folders; and a ".." that its "\\" makes is refused before anything changes. Nothing lands outside the
    // folder restored into.
    void archiveNamesByOneRule_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("kind");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"})
            for (const char* k : {"own", "Windows program", "Windows parent"})
                QTest::addRow("%s %s", p, k) << p << k;
    }
    void archiveNamesByOneRule() {
        QFETCH(QString, provider);
        QFETCH(QString, kind);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString b = w.db->DbConfig->PictureBase;
        const QString archive = f.config.BackupFolder + "nazvy.zip";
        QMap<QString, QByteArray> expected; // below the folder restored into
        QString restoredCatalogue;
        if (kind == "own") {
            WriteFile(b + "_obal/..\\..\\x.jpg", "dots in its name");
            WriteFile(b + "_potisk/a\\b.jpg", "backslash in its name");
            if (provider == "SQLite") {
                restoredCatalogue = "kat\\alog.kvl7";
                const QString copy =
                    QFileInfo(tmp.Params().database).absolutePath() + "/" + restoredCatalogue;
                QVERIFY(QFile::copy(tmp.Params().database, copy));
                w.db->DbConfig->Database = copy;
                expected.insert(restoredCatalogue, ReadFile(copy));
            }
            const QMap<QString, QByteArray> all = Files(QFileInfo(b).absolutePath());
            for (auto it = all.cbegin(); it != all.cend(); ++it)
                if (it.key().startsWith("filmy_") && it.key() != "filmy_obal/old.sql")
                    expected.insert(it.key(), it.value());
            QString error;
            QVERIFY2(Backup::BuildDatabaseArchive(*w.db->UniDatabase, *w.db->DbConfig, {}, archive,
                                                  f.config.TempFolder, f.config.ProgramFolder, {}, &error),
                     qPrintable(error));
            // A server catalogue's dump comes back into the cover folder.
            if (provider != "SQLite")
                expected.insert("filmy_obal/dump.sql", ZipEntry(archive, "filmy_obal/dump.sql"));
        } else if (kind == "Windows program") {
            QVERIFY(MakeZip(
                archive,
                {{"filmy_obal\\000001_1.jpg", "first"}, {"filmy_obal/podslozka\\000002_1.jpg", "second"}},
                ZIP_OPSYS_DOS));
            expected = {{"filmy_obal/000001_1.jpg", "first"},
                        {"filmy_obal/podslozka/000002_1.jpg", "second"}};
        } else {
            QVERIFY(MakeZip(archive,
                            {{"filmy_obal\\000001_1.jpg", "first"}, {"filmy_obal/..\\..\\x.jpg", "escaped"}},
                            ZIP_OPSYS_DOS));
        }
        const QStringList tablesBefore = Snapshot(*w.db->UniDatabase);

        QTemporaryDir outer;
        const QString target = outer.path() + "/target";
        QDir().mkpath(target);
        std::unique_ptr<TFdb> window = std::move(w.db);
        QString opened = "<none>";
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
        restore.Edirectory->setText(target);
        DialogScript script;
        script.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        restore.SBobnovitClick();
        const QString said = script.MessageTexts().last();
        if (kind == "Windows parent") {
            QCOMPARE(said,
                     QString("Zálohu nelze obnovit, nic nebylo změněno.\n\nArchiv obsahuje soubor, který by "
                             "se zapsal mimo adresář obnovy: filmy_obal/..\\..\\x.jpg"));
            QVERIFY(window);
            QCOMPARE(Snapshot(*window->UniDatabase), tablesBefore);
        } else {
            QVERIFY2(said.startsWith("Databáze byla v pořádku obnovena ze zálohy."), qPrintable(said));
        }
        if (!restoredCatalogue.isEmpty()) QCOMPARE(opened, target + "/" + restoredCatalogue);
        QMap<QString, QByteArray> inTarget;
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            inTarget.insert("target/" + it.key(), it.value());
        QCOMPARE(Files(outer.path()), inTarget);
    }

    // Archives made elsewhere, with either separator, run only their dump; other scripts stay files.
    void restoresForeignArchives_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("separator");
        for (const char* p : {"MySQL", "PostgreSQL"})
            for (const char* s : {"/", "\\"})
                QTest::newRow(QByteArray(p) + " " + s) << p << s;
    }
    void restoresForeignArchives() {
        QFETCH(QString, provider);
        QFETCH(QString, separator);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        script.replace("Obecná škola", "Renamed by dump");
        const QByteArray dump = "\xEF\xBB\xBF" + script.toUtf8();
        const QString archive = f.config.BackupFolder + "cizi.zip";
        QVERIFY(MakeZip(archive, {{"filmy_obal" + separator + "dump.sql", dump},
                                  {"filmy_obal" + separator + "extra.sql", "DROP TABLE medium;"},
                                  {"jina.sql", "DROP TABLE medium;"},
                                  {"filmy_obal" + separator + "x" + separator + "1.jpg", "pic"}}));
        QTemporaryDir target;
        TFzaloha dialog(nullptr, w.db.get(), f.config);
        dialog.Edirectory->setText(target.path());
        DialogScript answers;
        answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBobnovitClick();
        QVERIFY2(answers.MessageTexts().last().startsWith("Databáze byla v pořádku obnovena"),
                 qPrintable(answers.MessageTexts().join('\n')));
        QVERIFY(answers.Asked[1].text.contains(tmp.Params().database)); // the question names the target
        QCOMPARE(TestDb::Value(conn, "select nazev from film where id = 2"), QString("Renamed by dump"));
        QVERIFY(TestDb::Count(conn, "select count(*) from medium") > 0);
        QCOMPARE(ReadFile(target.path() + "/filmy_obal/x/1.jpg"), QByteArray("pic"));
        QVERIFY(QFile::exists(target.path() + "/filmy_obal/extra.sql"));
        // The dump is there with the other files, the catalogue in clear text for its owner alone.
        QCOMPARE(ReadFile(target.path() + "/filmy_obal/dump.sql"), dump);
        QCOMPARE(ModeOf(target.path() + "/filmy_obal/dump.sql"), 0600);
    }

    // A restore that breaks off part way leaves the catalogue as it was, row for row, also when it is tried
    // again; each attempt keeps its own copy of the tables before it and says where it is. A server catalogue
    // gets a dump with a duplicate key in the film rows (on MySQL the tables before it are replaced by then),
    // a file catalogue an archive whose picture entry is damaged after the catalogue's own file.
    void failedRestoreLeavesTheCatalogueAsItWas_data() { TestEnv::AddProviderRows(); }
    void failedRestoreLeavesTheCatalogueAsItWas() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString dbName = tmp.Params().database;
        const QString dbFolder = QFileInfo(dbName).absolutePath();
        const QStringList before = Snapshot(*w.db->UniDatabase);
        QVERIFY(before.size() > 20 && !before.first().startsWith("<error>"));
        const QString archive = f.config.BackupFolder + "vadna.zip";
        if (provider == "SQLite") {
            QByteArray noise; // bytes that do not pack, so the damage lands inside the entry's data
            quint32 x = 1;
            for (int i = 0; i < 20000; ++i)
                noise += char((x = x * 1103515245u + 12345u) >> 16);
            QVERIFY(MakeZip(
                archive, {{QFileInfo(dbName).fileName(), "not the catalogue"}, {"filmy_obal/1.jpg", noise}}));
            QFile zip(archive);
            QVERIFY(zip.open(QIODevice::ReadWrite));
            QByteArray bytes = zip.readAll();
            const qsizetype second = bytes.indexOf("PK\x03\x04", 4);
            QVERIFY(second > 0);
            auto u16 = [&](qsizetype at) { return uchar(bytes[at]) | uchar(bytes[at + 1]) << 8; };
            const qsizetype data = second + 30 + u16(second + 26) + u16(second + 28); // name and extra field
            bytes[data + 5000] = char(bytes[data + 5000] ^ 0x55);
            zip.seek(0);
            zip.write(bytes);
        } else {
            QString script;
            QVERIFY(SqlDump::Script(*w.db->UniDatabase, &script));
            const QString insert = "INSERT INTO " + QString(provider == "MySQL" ? "`film`" : "\"film\"");
            const qsizetype at = script.indexOf(insert);
            QVERIFY(at > 0);
            const QString row = script.mid(at, script.indexOf("\r\n", at) + 2 - at);
            script.insert(at + row.size(), row);
            QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", "\xEF\xBB\xBF" + script.toUtf8()},
                                      {"filmy_obal/1.jpg", "cover of the archive"},
                                      {"filmy_galerie/nova.png", "new in the archive"}}));
        }
        // A server catalogue's pictures are restored into their own folder: a failed restore leaves them.
        const QString serverFolder = f.root.path() + "/server";
        const QMap<QString, QByteArray> pictures = Files(serverFolder);

        std::unique_ptr<TFdb> window = std::move(w.db);
        std::unique_ptr<FilmFixture::Window> reopened;
        for (int attempt = 1; attempt <= 2; ++attempt) {
            if (!window) {
                reopened = std::make_unique<FilmFixture::Window>();
                QVERIFY(reopened->Open(tmp));
                window = std::move(reopened->db);
                SetUpPictures(*window, tmp, f.root.path() + "/server");
            }
            QString opened = "<none>";
            TFzaloha dialog(nullptr, window.get(), f.config, MainWindowActions(window, &opened));
            dialog.Edirectory->setText(provider == "SQLite" ? dbFolder : serverFolder);
            DialogScript answers;
            answers.File(archive).Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBobnovitClick();
            const QString said = answers.MessageTexts().last();
            Connection conn;
            QVERIFY(conn.Open(tmp.Connection()));
            QCOMPARE(Snapshot(conn), before);
            if (provider == "SQLite") {
                QVERIFY2(said.startsWith("Obnova se nezdařila, soubory v adresáři"), qPrintable(said));
                QCOMPARE(opened, dbName);
                continue;
            }
            QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny."),
                     qPrintable(said));
            QCOMPARE(Files(serverFolder), pictures);
            QVERIFY2(said.contains("Soubory v adresáři " + QDir::toNativeSeparators(serverFolder) +
                                   " zůstaly beze změny."),
                     qPrintable(said));
            QCOMPARE(QDir(f.root.path()).entryList({".tavrino-unpack-*"}, QDir::AllEntries | QDir::Hidden),
                     QStringList{});
            // The tables as they were are kept on the server itself: no copy of the catalogue in clear text
            // is left in a folder of the user's.
            QCOMPARE(QDir(f.config.TempFolder).entryList(QDir::Files), QStringList{});
        }
    }

    // A restore that fails, wherever it stops, leaves every table as the server held it, value for value
    // and column for column, also what the program's own backup could not have written again: on MySQL a
    // title in a column another client widened and a date only a lenient mode takes, on PostgreSQL a loan
    // date before Christ and a time to the microsecond. The tables are compared on the server before and
    // after, by the server's own digests.
    void failedRestorePutsBackWhatWasThere_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QString>("said"); // how the message begins
        QTest::addColumn<QString>("mentions");
        const QString back = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString unchanged = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString unread = "obnovené tabulky se ale nepodařilo ověřit";
        QTest::newRow("MySQL, a row refused") << "MySQL"
                                              << "row" << back << "Duplicate entry";
        QTest::newRow("MySQL, session ended early") << "MySQL"
                                                    << "early" << back << "INSERT INTO `film`";
        QTest::newRow("MySQL, session ended late") << "MySQL"
                                                   << "late" << back << "DROP TABLE IF EXISTS `booklet`";
        QTest::newRow("MySQL, during the check") << "MySQL"
                                                 << "check" << back << unread;
        // The restore's work that could not be dropped waits on the server; the catalogue's tables are whole.
        QTest::newRow("MySQL, put back when opened")
            << "MySQL"
            << "later" << unchanged << "odstraní je příští obnova nebo otevření databáze";
        QTest::newRow("MySQL, both waits given up")
            << "MySQL"
            << "cancelled" << unchanged << "Čekání na odpověď serveru";
        QTest::newRow("PostgreSQL, a row refused") << "PostgreSQL"
                                                   << "row" << unchanged << "duplicate key";
        QTest::newRow("PostgreSQL, session ended early") << "PostgreSQL"
                                                         << "early" << unchanged << "INSERT INTO \"film\"";
        QTest::newRow("PostgreSQL, session ended late")
            << "PostgreSQL"
            << "late" << unchanged << "DROP TABLE IF EXISTS \"booklet\"";
        QTest::newRow("PostgreSQL, during the check") << "PostgreSQL"
                                                      << "check" << unchanged << unread;
    }
    void failedRestorePutsBackWhatWasThere() {
        QFETCH(QString, provider);
        QFETCH(QString, stop);
        QFETCH(QString, said);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, provider);
        const bool mysql = provider == "MySQL";
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit waitLimit(20);
        QVERIFY2(proxy.Open(*w.db->UniDatabase, tmp.Connection()),
                 qPrintable(w.db->UniDatabase->LastError()));
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        // What another client stores after the backup was made.
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        const QString longTitle = QString("Dlouhý název ").repeated(9).left(120);
        const QStringList edits =
            mysql ? QStringList{"SET SESSION sql_mode = 'ALLOW_INVALID_DATES'",
                                "update film set datum = '2011-02-31' where id = 1",
                                "alter table film modify nazev varchar(200)",
                                "update film set nazev = '" + longTitle + "' where id = 2",
                                "insert into z_item (id, zakaznik_id, medium_id, datum_pujcky, cas_pujcky) "
                                "values "
                                "(77, 1, 1, '0000-00-00', '-00:00:01')"}
                  : QStringList{
                        "insert into z_item (id, zakaznik_id, medium_id, datum_pujcky, cas_pujcky) values "
                        "(77, 1, 1, '0044-03-15 BC', '10:05:07.123456')",
                        "update film set datum = 'infinity' where id = 1"};
        for (const QString& edit : edits)
            QVERIFY2(other.Exec(edit), qPrintable(edit + ": " + other.LastError()));
        const QStringList before = ServerState(other);
        QVERIFY2(before.size() > 70 && !before.first().startsWith("<error>"), qPrintable(before.join('\n')));

        QString dump = d.script;
        if (stop == "row") {
            // The dump's last film row again: the server refuses it at the end of the table.
            const QString insert = mysql ? "INSERT INTO `film`" : "INSERT INTO \"film\"";
            const qsizetype at = dump.lastIndexOf(insert);
            QVERIFY(at > 0);
            dump += dump.mid(at, dump.indexOf("\r\n", at) + 2 - at);
        }
        const QByteArray q = mysql ? "`" : "\"";
        // The restore's own connections are made after this: what they send is lost as well.
        // (PostgreSQL takes the film rows as a copy, which the message names by the dump's INSERT.)
        // On MySQL the dump fills the tables' shadows, named so on their way to the server.
        const QByteArray into = mysql ? "_z_obnovy_" : "";
        if (stop == "early")
            proxy.LoseEveryRequest((mysql ? "INSERT INTO " : "COPY ") + q + into + "film" + q, false);
        if (stop == "late") proxy.LoseEveryRequest("DROP TABLE IF EXISTS " + q + into + "booklet" + q, false);
        if (stop == "check") proxy.LoseEveryRequest("information_schema.columns", false);
        // The dump's first statement (which drops a shadow) and the drop of the restore's work alike: the
        // server is lost for both.
        if (stop == "later") proxy.LoseEveryRequest("DROP TABLE IF EXISTS `_", false);
        // The same server silent, and the user gives up both waits: the second window says what that
        // leaves.
        std::optional<WaitPress> press;
        if (stop == "cancelled") {
            proxy.LoseEveryRequest("DROP TABLE IF EXISTS `_", true);
            press.emplace(0);
        }
        QString message;
        QVERIFY(d.Restore(w.db.get(), "vadna.zip", dump, &message));
        proxy.Carry();
        if (press) {
            QCOMPARE(press->Texts().size(), 2);
            QVERIFY2(press->Texts()[0].startsWith("Čekám na odpověď serveru"), qPrintable(press->Texts()[0]));
            QVERIFY2(press->Texts()[1].startsWith("Ruším rozpracovanou obnovu") &&
                         press->Texts()[1].contains("zůstanou tabulky databáze beze změny"),
                     qPrintable(press->Texts()[1]));
        }
        QVERIFY2(message.startsWith(said), qPrintable(message));
        QVERIFY2(message.contains(mentions), qPrintable(message));
        if (stop == "later" || stop == "cancelled") {
            // The catalogue's tables are whole; the restore's work waits beside them.
            QVERIFY(ServerState(other) != before);
            // The next opening of the catalogue drops it, once the given-up restore's sessions are gone
            // from the server (they hold the claim until then) and with it anything they still send.
            TablesAside::Left left = TablesAside::Left::Nothing;
            QString error;
            Connection opening;
            opening.SetGateless(true);
            QVERIFY(opening.Open(tmp.Connection()));
            bool claimed = false;
            QVERIFY2(TablesAside::TakeClaim(opening, 60, &claimed, &error) && claimed, qPrintable(error));
            QVERIFY2(TablesAside::Finish(opening, &left, &error) && error.isEmpty(), qPrintable(error));
            QCOMPARE(int(left), int(TablesAside::Left::PutBack));
            TablesAside::LetClaimGo(opening);
        }
        QCOMPARE(ServerState(other), before);
    }

    // Two programs on one MariaDB catalogue: while one restores it, stopped in the series or in the check,
    // the other reads the catalogue as it stood (never the restore's half-filled tables), saves a film's
    // title and a loan into it, cannot take the restore's claim (so nothing of it finishes the restore) and
    // is refused a restore of its own. Afterwards each catalogue table holds the dump (the other's work
    // replaced at the one moment the restore counts, as a commit would) or, when the restore failed, what
    // it held with the other's work in it.
    void anotherProgramDuringARestore_data() {
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("fails");
        QTest::newRow("series, restored") << "series" << false;
        QTest::newRow("series, fails") << "series" << true; // a row the server refuses at the series' end
        QTest::newRow("check, restored") << "check" << false;
    }
    void anotherProgramDuringARestore() {
        QFETCH(QString, moment);
        QFETCH(bool, fails);
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        const QStringList dumped = CatalogueState(conn);
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        const QStringList before = CatalogueState(conn);
        QVERIFY(before != dumped);
        if (fails) {
            const qsizetype at = script.lastIndexOf("INSERT INTO `film`");
            QVERIFY(at > 0);
            script += script.mid(at, script.indexOf("\r\n", at) + 2 - at);
        }
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        // The other program's connections, opened before the restore began.
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        Connection otherRestore;
        QVERIFY(otherRestore.Open(tmp.Connection()));
        const qlonglong films = TestDb::Count(other, "select count(*) from film");

        bool acted = false;
        QStringList seen;
        QStringList afterOther;
        Backup::TableRestore second;
        auto act = [&] {
            if (acted) return;
            acted = true;
            seen << TestDb::Value(other, "select nazev from film where id = 2")
                 << QString::number(TestDb::Count(other, "select count(*) from film"));
            bool taken = true;
            QString error;
            if (!TablesAside::TakeClaim(other, 0, &taken, &error)) seen << error;
            seen << (taken ? "claimed" : "not claimed");
            if (!other.Exec("update film set nazev = 'Uložil druhý' where id = 3")) seen << other.LastError();
            if (!other.Exec(
                    "insert into z_item (id, zakaznik_id, medium_id, datum_pujcky, cas_pujcky) values "
                    "(78, 1, 1, '2026-01-02', '10:00:00')"))
                seen << other.LastError();
            afterOther = CatalogueState(other);
            second = RestoreFile(otherRestore, file, {});
        };
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (moment == "check" && title == "Ověřuji tabulky") act();
        };
        progress.percent = [&](int percent) {
            if (moment == "series" && percent >= 50) act();
        };
        const Backup::TableRestore restore = RestoreFile(conn, file, progress);
        QVERIFY(acted);
        QCOMPARE(seen, (QStringList{"Po záloze", QString::number(films), "not claimed"}));
        QCOMPARE(int(second.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(second.error.startsWith("Databázi právě obnovuje ze zálohy jiný uživatel."),
                 qPrintable(second.error));
        QCOMPARE(int(restore.outcome),
                 int(fails ? Backup::TableRestore::Unchanged : Backup::TableRestore::Restored));
        QVERIFY2(restore.putBackError.isEmpty(), qPrintable(restore.putBackError));
        QCOMPARE(StateSeenAfresh(tmp.Connection()), fails ? afterOther : dumped);
    }

    // A dump that only fills a table (no DROP or CREATE of it) fills it while it holds no rows: a row another
    // user saved there while the restore ran stays, and so does one saved while the swap waits (it lands in
    // the table that took the old one's place).
    void rowsSavedDuringADataOnlyRestoreStay() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY2(WriteTableRows(conn, "c_zeme", file), qPrintable(conn.LastError()));
        const QStringList dumped =
            TestDb::Column(conn, "select concat(id, ' ', coalesce(nazev, '')) from c_zeme "
                                 "order by id");
        QVERIFY(conn.Exec("delete from c_zeme"));
        const QString ids = "select id from c_zeme where id in (9001, 9002) order by id";
        const QString waiting = "select count(*) from information_schema.processlist where state = 'Waiting "
                                "for table metadata lock' and info like '%1%'";
        // The other users' connections are made before the restore holds the catalogue.
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        std::atomic<int> ready = 0;
        std::atomic<bool> go = false;
        std::atomic<bool> reading = false;
        QString readerError;
        QString writerError;
        const auto waitFor = [](const std::atomic<bool>& flag) {
            while (!flag)
                QThread::msleep(5);
        };
        // A reader in a transaction keeps the swap waiting for the table once the restore lets go of it; a
        // writer comes meanwhile, and the reader ends once the writer waits too.
        std::unique_ptr<QThread> reader(QThread::create([&] {
            Connection r;
            Connection look;
            const bool opened = r.Open(tmp.Connection()) && look.Open(tmp.Connection());
            ++ready;
            waitFor(go);
            if (!opened || !r.Begin() || TestDb::Count(r, "select count(*) from c_zeme") < 0) {
                readerError = r.LastError() + look.LastError();
                reading = true;
                return;
            }
            reading = true;
            QElapsedTimer clock;
            clock.start();
            while (TestDb::Count(look, waiting.arg("insert into c_zeme")) < 1 && clock.elapsed() < 60000)
                QThread::msleep(10);
            r.Commit();
        }));
        std::unique_ptr<QThread> writer(QThread::create([&] {
            Connection look;
            Connection wr;
            const bool opened = look.Open(tmp.Connection()) && wr.Open(tmp.Connection());
            ++ready;
            waitFor(go);
            if (!opened) {
                writerError = look.LastError() + wr.LastError();
                return;
            }
            QElapsedTimer clock;
            clock.start();
            while (TestDb::Count(look, waiting.arg("RENAME TABLE")) < 1 && clock.elapsed() < 60000)
                QThread::msleep(10);
            if (!wr.Exec("insert into c_zeme (id, nazev) values (9002, 'Při výměně')"))
                writerError = wr.LastError();
        }));
        reader->start();
        writer->start();
        // Whatever fails first, the threads end before what they use goes.
        struct Ended {
            std::atomic<bool>& go;
            QThread& reader;
            QThread& writer;
            ~Ended() {
                go = true;
                reader.wait();
                writer.wait();
            }
        } ended{go, *reader, *writer};
        QTRY_COMPARE(ready.load(), 2);
        bool acted = false;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (acted || title != "Ověřuji tabulky") return;
            acted = true;
            if (!other.Exec("insert into c_zeme (id, nazev) values (9001, 'Za běhu')"))
                readerError = other.LastError();
            go = true;
            waitFor(reading);
        };
        const Backup::TableRestore r = RestoreFile(conn, file, progress);
        QVERIFY(acted);
        QVERIFY(reader->wait(60000));
        QVERIFY(writer->wait(60000));
        QVERIFY2(readerError.isEmpty() && writerError.isEmpty(), qPrintable(readerError + writerError));
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(TestDb::Column(conn, ids), (QStringList{"9001", "9002"}));
        QCOMPARE(TestDb::Column(conn,
                                "select concat(id, ' ', coalesce(nazev, '')) from c_zeme where id < 9001 "
                                "order by id"),
                 dumped);
        QCOMPARE(AllTables(conn).filter(QRegularExpression("^_")), QStringList{});

        // Rows of the table whose keys the dump's rows have too: nothing changes, and the words say which
        // table.
        const QStringList before = CatalogueState(conn);
        const Backup::TableRestore again = RestoreFile(conn, file, {});
        QCOMPARE(int(again.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(again.error.contains("c_zeme"), qPrintable(again.error));
        QCOMPARE(CatalogueState(conn), before);
        QCOMPARE(AllTables(conn).filter(QRegularExpression("^_")), QStringList{});
    }

    // A restore drops and puts back only what it made itself: a user's table named like the tables a
    // restore works with stays, row and all, through a restore that is accepted and one that fails, and
    // through the put-back of a restore of the program's earlier version (which renamed the catalogue's
    // tables aside and listed only the tables it made) cut off on this catalogue.
    void restoreTouchesOnlyWhatItMade() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(conn.Exec("create table _pred_obnovou_poznamky (id int primary key, text varchar(20))"));
        QVERIFY(conn.Exec("insert into _pred_obnovou_poznamky values (1, 'moje')"));
        const QString keep = "select count(*) from _pred_obnovou_poznamky where text = 'moje'";
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString good = dir.filePath("dobra.sql");
        const QString bad = dir.filePath("vadna.sql");
        const qsizetype at = script.lastIndexOf("INSERT INTO `film`");
        QVERIFY(at > 0);
        for (const auto& [file, text] :
             {std::pair{good, script},
              std::pair{bad, script + script.mid(at, script.indexOf("\r\n", at) + 2 - at)}}) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        const QStringList state = CatalogueState(conn);
        Backup::TableRestore r = RestoreFile(conn, good, {});
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(TestDb::Count(conn, keep), 1);
        r = RestoreFile(conn, bad, {});
        QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
        QCOMPARE(TestDb::Count(conn, keep), 1);
        QCOMPARE(CatalogueState(conn), state);

        // The earlier version cut off in its series: film and medium aside, film made anew and half filled,
        // c_zeme made by the dump where there was none.
        TablesAside::SetCatalogueTables(SqlDump::BackupTables());
        for (const char* sql :
             {"create table _obnova_probiha (tabulka varchar(64) not null)",
              "insert into _obnova_probiha values ('c_zeme')", "drop table c_zeme",
              "rename table film to _pred_obnovou_film, medium to _pred_obnovou_medium",
              "create table film like _pred_obnovou_film", "create table medium like _pred_obnovou_medium",
              "insert into film select * from _pred_obnovou_film limit 1", "create table c_zeme (id int)"})
            QVERIFY2(conn.Exec(sql), qPrintable(QString(sql) + ": " + conn.LastError()));
        TablesAside::Left left = TablesAside::Left::Nothing;
        QString error;
        QVERIFY2(TablesAside::Finish(conn, &left, &error) && error.isEmpty(), qPrintable(error));
        QCOMPARE(int(left), int(TablesAside::Left::PutBack));
        QCOMPARE(TestDb::Count(conn, keep), 1);
        QStringList expected = state.filter(QRegularExpression("^(?!c_zeme)"));
        QCOMPARE(CatalogueState(conn).filter(QRegularExpression("^(?!c_zeme)")), expected);
        QCOMPARE(AllTables(conn).filter(QRegularExpression("^_")), QStringList{"_pred_obnovou_poznamky"});
    }

    // A user's table named as a restore's mark, in a shape the program never writes, is no mark: an open
    // tells of no restore and leaves it, row and all, and a restore, which needs the name, is refused before
    // anything changes, naming it.
    void userTableNamedAsAMarkIsLeftAlone_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("running") << "_obnova_probiha";
        QTest::newRow("accepted") << "_obnova_prijata";
    }
    void userTableNamedAsAMarkIsLeftAlone() {
        QFETCH(QString, name);
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        QVERIFY(conn.Exec("create table " + name + " (id int primary key, poznamka varchar(20))"));
        QVERIFY(conn.Exec("insert into " + name + " values (1, 'moje')"));
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        const QStringList before = ServerState(conn);
        Connection other;
        QVERIFY2(other.Open(tmp.Connection()), qPrintable(other.LastError()));
        QCOMPARE(other.TakeGateNotice(), QString());
        TablesAside::Left left = TablesAside::Left::PutBack;
        QString error;
        QVERIFY2(TablesAside::Finish(other, &left, &error) && error.isEmpty(), qPrintable(error));
        QCOMPARE(int(left), int(TablesAside::Left::Nothing));
        bool marked = true;
        QVERIFY(TablesAside::Marked(other, &marked, &error));
        QVERIFY(!marked);
        const Backup::TableRestore r = RestoreFile(conn, file, {});
        QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(r.error.contains(name), qPrintable(r.error));
        QCOMPARE(ServerState(conn), before);
    }

    // A restore whose program is gone (its session ended with its work on the server) is finished by the
    // next restore first, under its own title in the progress window, and that restore then goes through.
    void restoreFinishesOneCutOffFirst() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        const QStringList state = CatalogueState(conn);
        {
            Connection gone;
            QVERIFY(gone.Open(tmp.Connection()));
            QHash<QString, QString> into;
            bool changed = false;
            QString error;
            QVERIFY2(TablesAside::Prepare(gone, {"film", "medium"}, {}, &into, &changed, &error),
                     qPrintable(error));
            QVERIFY(gone.Exec("delete from `" + into.value("film") + "`"));
        }
        QStringList titles;
        Backup::Progress progress;
        progress.title = [&](const QString& title) { titles << title; };
        const Backup::TableRestore r = RestoreFile(conn, file, progress);
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(titles.mid(0, 2), (QStringList{"Dokončuji přerušenou obnovu", "Obnovuji tabulky"}));
        QCOMPARE(CatalogueState(conn), state);
        QCOMPARE(AllTables(conn).filter(QRegularExpression("^_")), QStringList{});
    }

    // The dump's statements reach the tables it fills under their other names wherever a statement names a
    // table: qualified by the catalogue's database, in a LOCK TABLES of several, in ALTER TABLE … KEYS and
    // CREATE INDEX … ON; the restore goes through and leaves nothing beside the catalogue's tables.
    void restoreNamesEveryTableItFills() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        const QString db = "`" + tmp.Params().database + "`.";
        const qsizetype rows = script.indexOf("INSERT INTO `film`");
        QVERIFY(rows > 0);
        script.insert(script.indexOf("DROP TABLE IF EXISTS `f_herci`"),
                      "ALTER TABLE " + db +
                          "`film` ENABLE KEYS;\r\nUNLOCK TABLES;\r\nCREATE INDEX obnova_nazev ON " + db +
                          "`film` (nazev);\r\n");
        script.insert(rows, "LOCK TABLES " + db +
                                "`film` WRITE, c_zeme WRITE, `booklet` WRITE;\r\nALTER TABLE " + db +
                                "film DISABLE KEYS;\r\n");
        script.replace(script.indexOf("INSERT INTO `film`"), 18, "INSERT INTO " + db + "`film`");
        const QStringList state = CatalogueState(conn);
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        const Backup::TableRestore r = RestoreFile(conn, file, {});
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(TestDb::Count(conn,
                               "select count(*) from information_schema.statistics where table_schema = "
                               "database() and table_name = 'film' and index_name = 'obnova_nazev'"),
                 1);
        QCOMPARE(CatalogueState(conn).filter(QRegularExpression("^(?!film)")),
                 state.filter(QRegularExpression("^(?!film)")));
        QCOMPARE(AllTables(conn).filter(QRegularExpression("^_")), QStringList{});
    }

    // The answer to the swap lost on its way: the restore learns from the server, once the session that sent
    // the swap is gone, whether it was taken (the request reached the server) or not (it never did), and
    // says so; the tables hold the dump or what they held, and nothing is left beside them.
    void swapWhoseAnswerIsLost_data() {
        QTest::addColumn<bool>("taken");
        QTest::newRow("answer lost") << true;
        QTest::newRow("request lost") << false;
    }
    void swapWhoseAnswerIsLost() {
        QFETCH(bool, taken);
        FILM_WINDOW(tmp, w, "MySQL");
        StallProxy proxy(tmp.Params().host, tmp.Params().port);
        QVERIFY(proxy.Port() > 0);
        const ScopedWaitLimit waitLimit(20);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY2(proxy.Open(conn, tmp.Connection()), qPrintable(conn.LastError()));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        const QStringList dumped = CatalogueState(conn);
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        const QStringList before = CatalogueState(conn);
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        // Once the restore's own connections are made: the swap is the first of their requests to rename.
        Backup::Progress progress;
        QStringList titles;
        progress.title = [&](const QString& title) {
            titles << title;
            if (title != "Ověřuji tabulky") return;
            if (taken)
                proxy.LoseAnswerTo("RENAME TABLE");
            else
                proxy.LoseRequest("RENAME TABLE");
        };
        const Backup::TableRestore r = RestoreFile(conn, file, progress);
        QCOMPARE(titles.last(), QString("Zjišťuji, zda server obnovu dokončil"));
        QCOMPARE(int(r.outcome),
                 int(taken ? Backup::TableRestore::Restored : Backup::TableRestore::Unchanged));
        if (!taken)
            QVERIFY2(
                r.error.startsWith("Obnovené tabulky obsahují zálohu, jejich výměnu za tabulky databáze se "
                                   "ale nepodařilo dokončit"),
                qPrintable(r.error));
        QVERIFY2(r.putBackError.isEmpty(), qPrintable(r.putBackError));
        QCOMPARE(StateSeenAfresh(tmp.Connection()), taken ? dumped : before);
    }

    // The session that runs a restore ended by the server during the check (its claim goes with it): the
    // restore does not count, its work is dropped under the claim taken anew, and the catalogue stays as it
    // was.
    void restoreWhoseSessionEndsInTheCheck() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        const QStringList before = CatalogueState(conn);
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        QString killed;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (title != "Ověřuji tabulky") return;
            killed = TestDb::Value(other, "select is_used_lock('" + TablesAside::ClaimName(other) + "')");
            if (!other.Exec("kill " + killed)) killed = other.LastError();
        };
        const Backup::TableRestore r = RestoreFile(conn, file, progress);
        QVERIFY2(killed.toLongLong() > 0, qPrintable(killed));
        QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(r.putBackError.isEmpty(), qPrintable(r.putBackError));
        QCOMPARE(StateSeenAfresh(tmp.Connection()), before);
    }

    // «Zrušit» in a restore's wait while the server says nothing, the check beside the run waiting for it as
    // well: the restore answers at once, waiting for no statement of that check (which would wait up to the
    // limit of silence), the catalogue stays as it was, and every session of the restore, the check's too,
    // is ended on the server.
    void restoreGivenUpBesideItsWaitingCheck() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        RelayedRestore relayed(tmp);
        const QString setUp = relayed.SetUp(conn);
        QVERIFY2(setUp.isEmpty(), qPrintable(setUp));
        const QStringList before = CatalogueState(relayed.other);

        // The network carries nothing more on the check's connection from its set-up on, and then nothing
        // of the dump's rows: the run waits for the server as the check does.
        relayed.proxy.LoseEveryRequest("lock_wait_timeout = 10", true);
        bool stalled = false;
        Backup::Progress progress;
        progress.percent = [&](int) {
            if (stalled) return;
            stalled = true;
            QTRY_VERIFY(relayed.proxy.Lost() == 1);
            relayed.proxy.LoseEveryRequest("INSERT INTO", true);
        };
        WaitPress press(0);
        QElapsedTimer clock;
        qint64 pressedAt = -1;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (pressedAt < 0 && press.Pressed() > 0) pressedAt = clock.elapsed();
        });
        clock.start();
        watch.start();
        const Backup::TableRestore restore = RestoreFile(conn, relayed.file, progress);
        const qint64 answeredAt = clock.elapsed();
        watch.stop();
        relayed.proxy.Carry();
        QVERIFY(stalled);
        QVERIFY(press.Pressed() >= 1);
        QVERIFY2(press.Texts()[0].startsWith("Čekám na odpověď serveru"), qPrintable(press.Texts()[0]));
        QVERIFY2(pressedAt >= 0 && answeredAt - pressedAt < 5000,
                 qPrintable(QStringLiteral("%1 %2").arg(pressedAt).arg(answeredAt)));
        QCOMPARE(int(restore.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(restore.error.contains("Čekání na odpověď serveru"), qPrintable(restore.error));
        QTRY_COMPARE_WITH_TIMEOUT(relayed.Sessions(), relayed.sessionsBefore, 20000);
        QCOMPARE(CatalogueState(relayed.other), before);
    }

    // A table outside the dump's tables that refers by a foreign key to one the dump replaces would follow
    // that table aside: the restore is refused before anything changes, naming it, and the catalogue opens
    // and restores as before once it is gone. The table may stand in another database of the server.
    void restoreRefusedForAForeignKeyOfAnotherTable_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("same database") << false;
        QTest::newRow("another database") << true;
    }
    void restoreRefusedForAForeignKeyOfAnotherTable() {
        QFETCH(bool, elsewhere);
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        const QString other = tmp.Params().database + "_jina";
        const QString table = elsewhere ? other + ".medium_poznamky" : QString("medium_poznamky");
        struct Dropped {
            Connection& conn;
            QString database;
            ~Dropped() { (void)conn.Exec("drop database if exists " + database); }
        } dropped{conn, other};
        if (elsewhere) QVERIFY2(conn.Exec("create database " + other), qPrintable(conn.LastError()));
        QVERIFY2(conn.Exec("create table " + table +
                           " (id int primary key, medium_id int, foreign key (medium_id) references " +
                           tmp.Params().database + ".medium(id)) engine=InnoDB"),
                 qPrintable(conn.LastError()));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        const QStringList before = ServerState(conn);
        Backup::TableRestore r = RestoreFile(conn, file, {});
        QCOMPARE(int(r.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(r.error.startsWith("Tabulka " + table + " odkazuje cizím klíčem na tabulku medium"),
                 qPrintable(r.error));
        QCOMPARE(ServerState(conn), before);
        QVERIFY(conn.Exec("drop table " + table));
        r = RestoreFile(conn, file, {});
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
    }

    // Dumps of other tools set their session (autocommit off, another character set, other modes) and may
    // commit or begin transactions of their own. None of it reaches the catalogue's connection or the tables
    // put back: a dump that fails leaves the tables as they were, committed and in their own letters, and the
    // message says what happened; one that goes through is committed whole.
    void dumpsThatSetTheirSession_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("prelude"); // before the dump's first table
        QTest::addColumn<QString>("middle");  // between the film rows and the next table
        QTest::addColumn<bool>("fails");      // a later row is there twice
        QTest::addColumn<QString>("said");    // how the message begins, and what else it holds
        QTest::addColumn<QString>("mentions");
        const QString back = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString unchanged = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        const QString restored = "Databáze byla v pořádku obnovena ze zálohy.";
        const QString commitBegin = "COMMIT;\r\nBEGIN;\r\n";
        QTest::newRow("MySQL session, fails")
            << "MySQL"
            << "SET autocommit=0;\r\nSET NAMES latin1;\r\nSET sql_mode='NO_AUTO_VALUE_ON_ZERO';\r\n"
            << commitBegin << true << back << "";
        QTest::newRow("MySQL character set, fails") << "MySQL"
                                                    << "SET NAMES latin1;\r\n"
                                                    << commitBegin << true << back << "";
        QTest::newRow("MySQL session, goes through")
            << "MySQL"
            << "SET autocommit=0;\r\nSET NAMES utf8;\r\nSET sql_mode='';\r\n"
            << commitBegin << false << restored << "";
        QTest::newRow("PostgreSQL commit inside, fails") << "PostgreSQL"
                                                         << "SET client_min_messages = warning;\r\n"
                                                         << commitBegin << true << unchanged << "";
        QTest::newRow("PostgreSQL commit inside, goes through") << "PostgreSQL"
                                                                << "BEGIN;\r\n"
                                                                << commitBegin << false << restored << "";
        QTest::newRow("PostgreSQL function in dollar quotes, refused")
            << "PostgreSQL"
            << "CREATE FUNCTION obnova_f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql;\r\n"
            << "" << true << unchanged
            << "CREATE FUNCTION obnova_f() RETURNS int AS $$ BEGIN RETURN 1; END $$ LANGUAGE plpgsql";
        QTest::newRow("PostgreSQL rollback inside") << "PostgreSQL"
                                                    << ""
                                                    << "ROLLBACK;\r\n"
                                                    << true << unchanged << "ROLLBACK";
    }
    void dumpsThatSetTheirSession() {
        QFETCH(QString, provider);
        QFETCH(QString, prelude);
        QFETCH(QString, middle);
        QFETCH(bool, fails);
        QFETCH(QString, said);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        QString& script = d.script;

        script.replace("Obecná škola", "Obnovená škola");
        const QString q = provider == "MySQL" ? "`" : "\"";
        const qsizetype next = script.indexOf("DROP TABLE IF EXISTS " + q + "f_herci" + q);
        QVERIFY(next > 0);
        if (fails) {
            const qsizetype at = script.indexOf("INSERT INTO " + q + "f_herci" + q, next);
            QVERIFY(at > 0);
            script.insert(at, script.mid(at, script.indexOf("\r\n", at) + 2 - at));
        }
        script.insert(next, middle);
        // The last row comes after the last table definition, so no definition commits it.
        const qsizetype booklet = script.lastIndexOf("INSERT INTO " + q + "booklet" + q);
        QVERIFY(booklet > 0);
        const QString last = script.mid(booklet, script.indexOf("\r\n", booklet) + 2 - booklet)
                                 .replace(QRegularExpression("VALUES \\(\\d+,"), "VALUES (99,");
        const QString dump = prelude + script + last;
        QString text;
        QVERIFY(d.Restore(w.db.get(), "cizi.zip", dump, &text));
        QVERIFY2(text.startsWith(said) && text.contains(mentions), qPrintable(text));

        // Read on a connection of its own: only what was committed counts.
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        if (fails) {
            QCOMPARE(Snapshot(fresh), d.before);
        } else {
            QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Obnovená škola"));
            QCOMPARE(TestDb::Count(fresh, "select count(*) from booklet where id = 99"), 1);
            QCOMPARE(TestDb::Count(fresh, "select count(*) from booklet"), 3);
        }
        // The catalogue's own connection writes as before: committed, in its own letters.
        QVERIFY(conn.Exec("update film set nazev = ? where id = 2", {QString("Žluťoučký kůň")}));
        QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Žluťoučký kůň"));
    }

    // A dump restores into its own catalogue only, and takes nothing but its tables. Each road out of it (a
    // switch of database or schema however written, a mode or comment that moves where a text ends, code run
    // by the server, another catalogue's tables named outright, an account, a server setting, a file on
    // either computer, a default of the database or the role, a function or trigger) is refused before
    // anything changes, with the statement named: the catalogue stays as it was row for row, and so does
    // another database (MySQL) or schema (PostgreSQL) with a catalogue of its own; no account, setting, file,
    // trigger or function is left behind.
    void restoreWritesOnlyItsOwnCatalogue_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("prelude"); // %1 the catalogue's database, %2 the other place, %3 a file
        QTest::addColumn<bool>("restores");
        QTest::addColumn<QString>("mentions");
        QTest::addColumn<bool>("namesElsewhere"); // the message says the statement works with another place
        // Refused statements that name no other database or schema (or only inside a text or code, which
        // the reader does not read as names): the message says only that no catalogue backup holds them.
        const QStringList notElsewhere = {"MySQL, backslash an ordinary letter",
                                          "MySQL, double quotes for names",
                                          "MySQL, comment ended inside a text",
                                          "MySQL, comment ended by a line comment",
                                          "MySQL, execute immediate",
                                          "MySQL, drop own",
                                          "MySQL, account",
                                          "MySQL, password",
                                          "MySQL, server setting",
                                          "MySQL, file on the server",
                                          "MySQL, file of the server read",
                                          "MySQL, file of this computer",
                                          "PostgreSQL, backslash an escape again",
                                          "PostgreSQL, code block",
                                          "PostgreSQL, account",
                                          "PostgreSQL, role default",
                                          "PostgreSQL, function",
                                          "PostgreSQL, trigger",
                                          "PostgreSQL, file on the server"};
        const struct {
            const char* name;
            const char* provider;
            const char* prelude;
            const char* mentions; // the statement as refused; empty when the dump restores
        } rows[] = {
            {"use", "MySQL", "USE `%2`;\r\n", "USE `%2`"},
            {"use without a blank", "MySQL", "USE`%2`;\r\nDELETE FROM film;\r\nUSE`%1`;\r\n", "USE`%2`"},
            {"tool's header elsewhere", "MySQL",
             "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%2`;\r\nUSE `%2`;\r\n",
             "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%2`"},
            {"use run from a comment", "MySQL", "/*!40000 USE `%2` */;\r\n", "/*!40000 USE `%2` */"},
            {"backslash an ordinary letter", "MySQL",
             "SET sql_mode='NO_BACKSLASH_ESCAPES';\r\nINSERT INTO c_typ (id, nazev) VALUES (99, 'a\\');\r\n"
             "USE `%2`; DELETE FROM film; USE `%1`; -- ');\r\n",
             "SET sql_mode='NO_BACKSLASH_ESCAPES'"},
            {"double quotes for names", "MySQL",
             "SET sql_mode='ANSI_QUOTES';\r\nINSERT INTO c_typ (id, nazev) VALUES (99, \"a\\\");\r\n"
             "USE `%2`; DELETE FROM film; USE `%1`; -- \");\r\n",
             "SET sql_mode='ANSI_QUOTES'"},
            {"comment ended inside a text", "MySQL",
             "/*!40101 SET @a='*/' */;\r\nUSE `%2`;\r\nDELETE FROM film;\r\n", "/*!40101 SET @a='*/' */"},
            {"comment ended by a line comment", "MySQL",
             "/*!40101 SET @b=1 # */ ';\r\nUSE `%2`; DELETE FROM film; USE `%1`; -- '\r\n*/;\r\n",
             "/*!40101 SET @b=1 # */ ';"},
            {"execute immediate", "MySQL", "EXECUTE IMMEDIATE 'CREATE DATABASE %2_novy';\r\n",
             "EXECUTE IMMEDIATE 'CREATE DATABASE %2_novy'"},
            {"drop", "MySQL", "DROP DATABASE IF EXISTS `%2`;\r\n", "DROP DATABASE IF EXISTS `%2`"},
            {"drop own", "MySQL", "DROP DATABASE `%1`;\r\nCREATE DATABASE `%1`;\r\nUSE `%1`;\r\n",
             "DROP DATABASE `%1`"},
            {"new schema", "MySQL", "CREATE SCHEMA `%2_novy`;\r\n", "CREATE SCHEMA `%2_novy`"},
            {"account", "MySQL",
             "CREATE USER 'obnova_ucet'@'localhost';\r\nGRANT ALL ON `%2`.* TO "
             "'obnova_ucet'@'localhost';\r\n",
             "CREATE USER 'obnova_ucet'@'localhost'"},
            {"password", "MySQL", "SET PASSWORD FOR 'obnova_ucet'@'localhost' = PASSWORD('jine');\r\n",
             "SET PASSWORD FOR 'obnova_ucet'@'localhost' = PASSWORD('jine')"},
            // Values that would not hurt the other tests on the server, were they taken.
            {"server setting", "MySQL", "SET GLOBAL max_connections = 499;\r\n",
             "SET GLOBAL max_connections = 499"},
            {"file on the server", "MySQL", "SELECT nazev FROM film INTO OUTFILE '%3';\r\n",
             "SELECT nazev FROM film INTO OUTFILE '%3'"},
            {"file of the server read", "MySQL",
             "LOAD DATA INFILE '/etc/hostname' INTO TABLE c_typ (nazev);\r\n",
             "LOAD DATA INFILE '/etc/hostname' INTO TABLE c_typ (nazev)"},
            {"file of this computer", "MySQL",
             "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE c_typ (nazev);\r\n",
             "LOAD DATA LOCAL INFILE '/etc/passwd' INTO TABLE c_typ (nazev)"},
            {"trigger", "MySQL",
             "CREATE TRIGGER obnova_t AFTER UPDATE ON zakaznik FOR EACH ROW INSERT INTO `%2`.c_typ (nazev) "
             "VALUES (NEW.email);\r\n",
             "CREATE TRIGGER obnova_t AFTER UPDATE ON zakaznik"},
            {"procedure", "MySQL",
             "CREATE PROCEDURE obnova_p() DELETE FROM `%2`.film;\r\nCALL obnova_p();\r\n",
             "CREATE PROCEDURE obnova_p() DELETE FROM `%2`.film"},
            {"own database", "MySQL", "CREATE DATABASE /*!32312 IF NOT EXISTS*/ `%1`;\r\nUSE `%1`;\r\n", ""},
            {"search path", "PostgreSQL", "SET search_path = %2;\r\n", "SET search_path = %2"},
            {"quoted search path", "PostgreSQL",
             "SET \"search_path\" = %2;\r\nDELETE FROM film;\r\nSET search_path = public;\r\n",
             "SET \"search_path\" = %2"},
            {"search path with own", "PostgreSQL", "SET SESSION search_path TO public, \"%2\";\r\n",
             "SET SESSION search_path TO public, \"%2\""},
            {"set schema", "PostgreSQL", "SET SCHEMA '%2';\r\n", "SET SCHEMA '%2'"},
            {"search path by a function", "PostgreSQL",
             "SELECT set_config('search_path', '%2', false);\r\nDELETE FROM film;\r\n"
             "SELECT set_config('search_path', 'public', false);\r\n",
             "SELECT set_config('search_path', '%2', false)"},
            {"backslash an escape again", "PostgreSQL",
             "SET standard_conforming_strings = off;\r\nINSERT INTO c_typ (id, nazev) VALUES (99, "
             "'a\\'');\r\n"
             "SET search_path = %2; DELETE FROM film; SET search_path = public; --');\r\n",
             "SET standard_conforming_strings = off"},
            {"code block", "PostgreSQL",
             "DO $$BEGIN EXECUTE 'SET search_path = %2'; DELETE FROM film; EXECUTE 'SET search_path = "
             "public'; "
             "END$$;\r\n",
             "DO $$BEGIN EXECUTE 'SET search_path = %2'; DELETE FROM film;"},
            {"drop schema", "PostgreSQL", "DROP SCHEMA %2 CASCADE;\r\n", "DROP SCHEMA %2 CASCADE"},
            {"account", "PostgreSQL", "CREATE ROLE obnova_ucet LOGIN;\r\n", "CREATE ROLE obnova_ucet LOGIN"},
            {"role default", "PostgreSQL", "ALTER ROLE CURRENT_USER SET application_name = 'obnova';\r\n",
             "ALTER ROLE CURRENT_USER SET application_name = 'obnova'"},
            {"database default", "PostgreSQL", "ALTER DATABASE %1 SET search_path = %2;\r\n",
             "ALTER DATABASE %1 SET search_path = %2"},
            {"function", "PostgreSQL",
             "CREATE FUNCTION obnova_f() RETURNS void AS $$ DELETE FROM %2.film $$ LANGUAGE sql;\r\n"
             "SELECT obnova_f();\r\n",
             "CREATE FUNCTION obnova_f() RETURNS void AS $$ DELETE FROM %2.film $$ LANGUAGE sql"},
            {"trigger", "PostgreSQL",
             "CREATE FUNCTION obnova_t() RETURNS trigger AS $$BEGIN INSERT INTO %2.c_typ (nazev) VALUES "
             "(NEW.email); RETURN NEW; END$$ LANGUAGE plpgsql;\r\n"
             "CREATE TRIGGER obnova_t AFTER UPDATE ON zakaznik FOR EACH ROW EXECUTE FUNCTION obnova_t();\r\n",
             "CREATE FUNCTION obnova_t() RETURNS trigger"},
            {"file on the server", "PostgreSQL", "COPY film TO '%3';\r\n", "COPY film TO '%3'"},
            {"own schema", "PostgreSQL", "SET search_path = public;\r\n", ""},
        };
        for (const auto& r : rows) {
            const QString name = QString(r.provider) + ", " + r.name;
            QTest::newRow(qPrintable(name)) << r.provider << r.prelude << !*r.mentions << QString(r.mentions)
                                            << !notElsewhere.contains(name);
        }
        // The other place's tables named outright, %q standing for the other place.
        const char* const outright[][2] = {
            {"rows deleted elsewhere", "DELETE FROM %q.film"},
            {"table dropped elsewhere", "DROP TABLE %q.film"},
            {"table altered elsewhere", "ALTER TABLE %q.film ADD COLUMN x integer"},
            {"table made elsewhere", "CREATE TABLE %q.t (id integer)"},
            {"rows put elsewhere", "INSERT INTO %q.film (id, nazev) VALUES (99, 'cizi')"},
        };
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const auto& [name, statement] : outright) {
                const QString text =
                    QString(statement).replace("%q", provider == QString("MySQL") ? "`%2`" : "%2");
                QTest::addRow("%s, %s", provider, name) << provider << text + ";\r\n"
                                                        << false << text << true;
            }
    }
    void restoreWritesOnlyItsOwnCatalogue() {
        QFETCH(QString, provider);
        QFETCH(QString, prelude);
        QFETCH(bool, restores);
        QFETCH(QString, mentions);
        QFETCH(bool, namesElsewhere);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        QString& script = d.script;

        // The other place holds a catalogue of its own, with its own rows.
        const bool mysql = provider == "MySQL";
        OtherCatalogue place;
        const bool opened = place.Open(provider, conn, tmp);
        if (place.database) TAVRINO_REQUIRE_DB(*place.database);
        QVERIFY(opened);
        Connection& other = place.conn;
        QString error;
        QVERIFY2(SqlDump::Run(other, QString(script).replace("Obecná škola", "Jiná škola"), {}, &error),
                 qPrintable(error));
        const QStringList otherBefore = Snapshot(other);
        QVERIFY(otherBefore.join('\n').contains("Jiná škola"));
        const QString own = tmp.Params().database;
        const QString elsewhere = mysql ? place.database->Params().database : QString("jina");
        const QString file = d.f.root.path() + "/na_serveru.txt";
        const QStringList traces = ServerTraces(other, {own, elsewhere});
        QVERIFY(!traces.join('\n').contains("<error>"));

        script.replace("Obecná škola", "Obnovená škola");
        auto filled = [&](QString text) {
            return text.replace("%1", own).replace("%2", elsewhere).replace("%3", file);
        };
        QString said;
        QVERIFY(d.Restore(w.db.get(), "jinam.zip", filled(prelude) + script, &said));

        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        if (restores) {
            QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
            QCOMPARE(TestDb::Value(fresh, "select nazev from film where id = 2"), QString("Obnovená škola"));
        } else {
            const QString sentence = namesElsewhere
                                         ? "Záloha obsahuje příkaz, který pracuje s jinou databází "
                                           "nebo schématem než s databází " +
                                               own + ", a nelze ji proto obnovit:"
                                         : SqlDump::StatementNotInBackupText();
            QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                         said.contains(sentence + "\n" + filled(mentions)) &&
                         (namesElsewhere || !said.contains("jinou databází")),
                     qPrintable(said));
            QCOMPARE(Snapshot(fresh), d.before);
        }
        QCOMPARE(Snapshot(other), otherBefore);
        QCOMPARE(ServerTraces(other, {own, elsewhere}), traces);
        QVERIFY(!QFile::exists(file));
    }

    // The dumps a restore takes, on both servers: the program's own, the same between the header and footer
    // of the server's dump tool, an older version's, and an older version's dump of one code list alone,
    // which leaves every other table as it was.
    void restoresCatalogueDumps_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("form");
        for (const char* p : {"MySQL", "PostgreSQL"})
            for (const char* form : {"own", "tool's header and footer", "older version", "one code list"})
                QTest::addRow("%s, %s", p, form) << p << form;
    }
    void restoresCatalogueDumps() {
        QFETCH(QString, provider);
        QFETCH(QString, form);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        const bool mysql = provider == "MySQL";
        QString dump = d.script;
        QStringList expected = d.before;
        if (form == "one code list") {
            const QString q = mysql ? "`" : "\"";
            const QString older = OlderVersionDump(dump, mysql);
            const qsizetype from = older.indexOf("DROP TABLE IF EXISTS " + q + "c_typ" + q);
            const qsizetype to = older.indexOf("DROP TABLE IF EXISTS " + q + "c_zanr" + q);
            QVERIFY(from > 0 && to > from);
            dump = older.mid(from, to - from).replace("Blu-ray'", "Blu-ray 3D'");
            QVERIFY(dump.contains("Blu-ray 3D'"));
            for (QString& row : expected)
                if (row.startsWith("c_typ:")) row.replace("Blu-ray", "Blu-ray 3D");
        } else {
            dump.replace("Obecná škola", "Obnovená škola");
            expected.replaceInStrings("Obecná škola", "Obnovená škola");
            if (form == "tool's header and footer")
                dump = ToolWrappedDump(dump, mysql, tmp.Params().database);
            if (form == "older version") dump = OlderVersionDump(dump, mysql);
        }
        QString said;
        QVERIFY(d.Restore(w.db.get(), "zaloha.zip", dump, &said));
        QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), expected);
    }

    // What a restore sends and compares is what it read, whatever another program does meanwhile to the
    // dump's files on disk: the archive, the files in the folders beside the target and a dump.sql an older
    // version left in the target. At the restore's first word after the unpacking each of them that holds the
    // dump is overwritten in place, its last CREATE INDEX turned into a CREATE USER of the same length, or
    // cut to half its length. The restore goes on with the dump as it read it: the tables are what a restore
    // of the untouched archive made of them, no account is made, and the dump placed in the folder is the one
    // it read.
    void dumpChangedDuringTheRestore_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("cut");
        for (const char* p : {"MySQL", "PostgreSQL"}) {
            QTest::addRow("%s, overwritten", p) << p << false;
            QTest::addRow("%s, cut to half", p) << p << true;
        }
    }
    void dumpChangedDuringTheRestore() {
        QFETCH(QString, provider);
        QFETCH(bool, cut);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        const QByteArray dump = "\xEF\xBB\xBF" + d.script.replace("Obecná škola", "Obnovená škola").toUtf8();
        const QStringList expected = QStringList(d.before).replaceInStrings("Obecná škola", "Obnovená škola");
        QVERIFY(expected != d.before);
        const qsizetype index = dump.lastIndexOf("CREATE INDEX ");
        QVERIFY(index > 0);
        const QByteArray statement = dump.mid(index, dump.indexOf(';', index) - index);
        QByteArray account = "CREATE USER obnova_x";
        QVERIFY(statement.size() >= account.size());
        account += QByteArray(statement.size() - account.size(), ' ');
        const QString archive = d.f.config.BackupFolder + "zaloha.zip";
        QVERIFY(MakeZip(archive,
                        {{"filmy_obal/dump.sql", dump}, {"filmy_obal/1.jpg", "cover of the archive"}},
                        ZIP_OPSYS_UNIX, true));
        QVERIFY(ReadFile(archive).contains(statement));
        const QString target = d.Server();
        const QString oldDump = target + "/filmy_obal/dump.sql";
        WriteFile(oldDump, dump);
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        const QStringList traces = ServerTraces(other, {tmp.Params().database});
        QVERIFY(!traces.join('\n').contains("<error>"));

        // Every file on disk that holds the dump, changed as the row says: how many there were.
        auto change = [&] {
            QStringList files = {archive, oldDump};
            QDirIterator aside(d.f.root.path(), {".tavrino-unpack-*"}, QDir::Dirs | QDir::Hidden);
            while (aside.hasNext()) {
                QDirIterator below(aside.next(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (below.hasNext())
                    files << below.next();
            }
            int changed = 0;
            for (const QString& path : files) {
                QFile file(path);
                if (!file.open(QIODevice::ReadWrite)) continue;
                const qsizetype at = file.readAll().indexOf(statement);
                if (at < 0) continue;
                ++changed;
                if (cut) {
                    file.resize(file.size() / 2);
                } else {
                    file.seek(at);
                    file.write(account);
                }
            }
            return changed;
        };
        // The restore of the archive as the backup dialog goes through it, the files changed at the first
        // word the restore says after the unpacking.
        QStringList names;
        QString error;
        QVERIFY2(Backup::CheckArchive(archive, &names, &error), qPrintable(error));
        Backup::UnpackedArchive unpacked(target);
        QVERIFY2(unpacked.Unpack(archive, Backup::FindDump(names, Backup::PictureStem(*w.db->DbConfig)), {},
                                 &error, &conn),
                 qPrintable(error));
        int changed = -1;
        auto once = [&] {
            if (changed < 0) changed = change();
        };
        Backup::Progress progress;
        progress.title = [&](const QString&) { once(); };
        progress.line = [&](const QString&) { once(); };
        progress.percent = [&](int) { once(); };
        const Backup::TableRestore restored = Backup::RestoreTables(conn, unpacked, progress);
        QVERIFY2(changed >= 2, qPrintable(QString::number(changed)));
        QVERIFY2(restored.outcome == Backup::TableRestore::Restored, qPrintable(restored.error));
        QVERIFY2(unpacked.Place(&error), qPrintable(error));
        QCOMPARE(Snapshot(other), expected);
        QCOMPARE(ServerTraces(other, {tmp.Params().database}), traces);
        QCOMPARE(ReadFile(target + "/filmy_obal/1.jpg"), QByteArray("cover of the archive"));
        // The dump placed is the one the restore judged and sent, not what the files on disk hold now.
        QCOMPARE(ReadFile(oldDump), dump);
        QCOMPARE(ModeOf(oldDump), 0600);
    }

    // A number or a text in a picture column: on PostgreSQL the column names a large object of the
    // database, which may be another catalogue's picture in another schema; the dump is refused whole, and
    // the other catalogue keeps its picture, also after the user replaces a picture of this one. On MySQL the
    // column holds the bytes themselves: the digits are the picture, and nothing elsewhere is touched.
    void numberInAPictureColumn_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void numberInAPictureColumn() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        const bool mysql = provider == "MySQL";
        OtherPicture other;
        QString error;
        const bool made = other.SetUp(provider, conn, tmp, d.script, &error);
        if (other.place.database) TAVRINO_REQUIRE_DB(*other.place.database);
        QVERIFY2(made, qPrintable(error));
        const QString number = other.number;
        const QString ownRow = "id = " + TestDb::Value(conn, "select min(id) from booklet");
        const QString q = mysql ? "`" : "\"";

        for (const Schema::Column& c : Schema::FindTable("booklet")->columns) {
            if (c.type) continue;
            for (const QString& value : {number, "'" + number + "'"}) {
                const QString insert =
                    QString("INSERT INTO %1booklet%1 (%1id%1,%1film_id%1,%1%2%1) VALUES (902,1,%3)")
                        .arg(q, c.name, value);
                const QStringList before = Snapshot(conn);
                QString said;
                QVERIFY(d.Restore(w.db.get(), "obrazek.zip", d.script + insert + ";\r\n", &said));
                Connection fresh;
                QVERIFY(fresh.Open(tmp.Connection()));
                if (mysql) {
                    QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
                    QCOMPARE(fresh.ReadPicture("booklet", c.name, "id = 902"), number.toUtf8());
                } else {
                    QVERIFY2(said.startsWith(
                                 "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                                 said.contains(SqlDump::StatementNotInBackupText() + "\n" + insert),
                             qPrintable(said));
                    QCOMPARE(Snapshot(fresh), before);
                }
                QCOMPARE(other.Now(), other.picture);
                // The user replaces the catalogue's pictures, the one the dump wrote too: the old ones go.
                QVERIFY(conn.WritePicture("booklet", c.name, ownRow, "nový obrázek") &&
                        conn.WritePicture("booklet", c.name, "id = 902", "nový obrázek"));
                QCOMPARE(other.Now(), other.picture);
            }
        }
    }

    // What the catalogue's tables hold the restore knows from the program, not from the dump: a table the
    // dump did not drop is there, so "CREATE TABLE IF NOT EXISTS" leaves its columns as they are, and its
    // picture columns take NULL or a new picture whether the dump makes the table or not. Two dumps that
    // would otherwise give a row another catalogue's picture (its large object's number) on PostgreSQL: the
    // program's own with a definition of booklet that the server passes over and a row whose values go by
    // the catalogue's columns, and a dump without booklet's definition that fills it beside a row whose
    // picture spells that number. Each is refused before any change; the other catalogue keeps its
    // picture, also after the user replaces every picture of this one.
    void columnsKnownFromTheProgram_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("made"); // the dump makes booklet (and has it made again if not there)
        QTest::newRow("MySQL, made again if not there") << "MySQL" << true;
        QTest::newRow("PostgreSQL, made again if not there") << "PostgreSQL" << true;
        QTest::newRow("PostgreSQL, filled without being made") << "PostgreSQL" << false;
    }
    void columnsKnownFromTheProgram() {
        QFETCH(QString, provider);
        QFETCH(bool, made);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        OtherPicture other;
        QString script, error;
        const bool ready = SqlDump::Script(conn, &script) && other.SetUp(provider, conn, tmp, script, &error);
        if (other.place.database) TAVRINO_REQUIRE_DB(*other.place.database);
        QVERIFY2(ready, qPrintable(error));
        const QString n = other.number;
        // A catalogue without booklets.
        if (!made) QVERIFY(conn.Exec("delete from booklet"));
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));

        QString dump, refused;
        if (made) {
            const QString q = provider == "MySQL" ? "`" : "\"";
            refused = QString("INSERT INTO %1booklet%1 VALUES (%2,1,%2)").arg(q, n);
            dump = d.script +
                   QString("CREATE TABLE IF NOT EXISTS %1booklet%1 (%1id%1 integer, %1film_id%1 integer, "
                           "%1id%1 integer);\r\n")
                       .arg(q) +
                   refused + ";\r\n";
        } else {
            static const QRegularExpression booklet("\\bbooklet\\b");
            for (const QString& line : d.script.split("\r\n", Qt::SkipEmptyParts))
                if (!line.contains(booklet)) dump += line + "\r\n";
            QVERIFY(dump.contains("jebooklet") && !dump.contains(booklet));
            refused = QString("INSERT INTO \"booklet\" (\"film_id\",\"booklet\") VALUES (1,%1)").arg(n);
            dump += QString("INSERT INTO \"booklet\" (\"id\",\"film_id\",\"booklet\") VALUES "
                            "(901,1,lo_from_bytea(0, decode('%1', 'hex')));\r\n")
                        .arg(QString::fromLatin1(n.toLatin1().toHex())) +
                    refused + ";\r\n";
        }
        QString said;
        QVERIFY(d.Restore(w.db.get(), "katalog.zip", dump, &said));
        QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                     said.contains(SqlDump::StatementNotInBackupText() + "\n" + refused),
                 qPrintable(said));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), d.before);
        QCOMPARE(other.Now(), other.picture);
        QVERIFY(ReplaceEveryPicture(conn));
        QCOMPARE(other.Now(), other.picture);
    }

    // A dump that makes a catalogue table without the columns the program works with, or with a picture
    // column that holds no picture there, would leave a catalogue that can be neither shown nor backed up:
    // refused before any change, with the table and the columns named.
    void tableMadeUnlikeTheProgram_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("made");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<bool>("picture");
        const QString without = "CREATE TABLE booklet (id integer, film_id integer)";
        for (const char* provider : {"MySQL", "PostgreSQL"})
            QTest::newRow(qPrintable(QString(provider) + ", without its columns"))
                << provider << without << QStringList{"booklet", "minibooklet"} << false;
        QTest::newRow("MySQL, picture as a text")
            << "MySQL"
            << "CREATE TABLE booklet (id int, film_id int, booklet text, minibooklet blob)"
            << QStringList{"booklet"} << true;
        QTest::newRow("PostgreSQL, picture as bytes")
            << "PostgreSQL"
            << "CREATE TABLE booklet (id serial, film_id integer, booklet oid, minibooklet bytea)"
            << QStringList{"minibooklet"} << true;
    }
    void tableMadeUnlikeTheProgram() {
        QFETCH(QString, provider);
        QFETCH(QString, made);
        QFETCH(QStringList, columns);
        QFETCH(bool, picture);
        FILM_WINDOW(tmp, w, provider);
        // A catalogue without booklets: the restore's check would find no row of the table missing.
        QVERIFY(w.db->UniDatabase->Exec("delete from booklet"));
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString said;
        QVERIFY(d.Restore(w.db.get(), "zaloha.zip", d.script + "DROP TABLE booklet;\r\n" + made + ";\r\n",
                          &said));
        QVERIFY2(
            said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                said.contains(SqlDump::TableUnlikeTheProgramText("booklet", columns, picture) + "\n" + made),
            qPrintable(said));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), d.before);
        QString script;
        QVERIFY(SqlDump::Script(fresh, &script));
    }

    // Dumps written by the servers' own dump tools, as the tool wrote them (never through a text decode).
    // mariadb-dump with its default options writes pictures as raw bytes inside quotes: with or without
    // --databases, every picture comes back byte for byte, every byte value in it, and the rest row for row.
    // pg_dump makes the schema, gives owners and writes large objects by number: refused whole, with the
    // sentence that says no catalogue backup holds such a statement, the tables as they were.
    void serverToolDumps_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("options");
        QTest::newRow("mariadb-dump") << "MySQL" << QStringList{};
        QTest::newRow("mariadb-dump --databases") << "MySQL" << QStringList{"--databases"};
        QTest::newRow("pg_dump") << "PostgreSQL" << QStringList{};
        QTest::newRow("pg_dump --inserts") << "PostgreSQL" << QStringList{"--inserts"};
    }
    void serverToolDumps() {
        QFETCH(QString, provider);
        QFETCH(QStringList, options);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        Connection& conn = *w.db->UniDatabase;
        const bool mysql = provider == "MySQL";
        const TestEnv::DbParams& p = tmp.Params();

        QByteArray every, backwards;
        for (int i = 0; i < 256; ++i)
            every += char(i);
        for (int i = 255; i >= 0; --i)
            backwards += char(i);
        backwards += QByteArray("\\'\"\x1A\0\r\n", 8) + "\xFF\xD8\xFF\xE0\x00\x10JFIF";
        const QString first = "id = " + TestDb::Value(conn, "select min(id) from booklet");
        const QString last = "id = " + TestDb::Value(conn, "select max(id) from booklet");
        QVERIFY(first != last);
        QVERIFY(conn.WritePicture("booklet", "booklet", first, every) &&
                conn.WritePicture("booklet", "minibooklet", first, backwards) &&
                conn.WritePicture("booklet", "booklet", last, backwards));
        const QStringList dumped = Snapshot(conn);

        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(mysql ? "MYSQL_PWD" : "PGPASSWORD", p.password);
        tool.setProcessEnvironment(env);
        if (mysql)
            tool.start("mariadb-dump", QStringList{"--host=" + p.host, "--port=" + QString::number(p.port),
                                                   "--protocol=TCP", "--user=" + p.user} +
                                           options + QStringList{p.database});
        else
            tool.start("pg_dump", QStringList{"--host=" + p.host, "--port=" + QString::number(p.port),
                                              "--username=" + p.user, "--no-password", "--schema=public"} +
                                      options + QStringList{p.database});
        QVERIFY2(tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit &&
                     tool.exitCode() == 0,
                 tool.readAllStandardError().constData());
        const QByteArray dump = tool.readAllStandardOutput();
        QVERIFY(dump.contains("booklet"));

        // Changed after the dump: the restore puts it back.
        QVERIFY(conn.WritePicture("booklet", "booklet", first, "jiný") &&
                conn.Exec("update film set nazev = 'Změněno' where id = 2"));
        const QStringList changed = Snapshot(conn);
        const QString archive = d.f.config.BackupFolder + "nastroj.zip";
        QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", dump}}));
        const QString said = RestoreThroughDialog(w.db.get(), d.f.config, archive, d.Server());
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        if (mysql) {
            QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
            QCOMPARE(Snapshot(fresh), dumped);
            QCOMPARE(fresh.ReadPicture("booklet", "booklet", first), every);
            QCOMPARE(fresh.ReadPicture("booklet", "minibooklet", first), backwards);
        } else {
            QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                         said.contains(SqlDump::StatementNotInBackupText() + "\n") &&
                         !said.contains("jinou databází"),
                     qPrintable(said));
            QCOMPARE(Snapshot(fresh), changed);
        }
    }

    // A value longer than its column: the server would cut it where the dump turned the strict mode off.
    // The restore is not reported done, the tables are as before, and the user is told.
    void valueLongerThanItsColumn_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("prelude");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QString>("mentions"); // the server's words: it refused the value, cut nothing
        const QString back = "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.";
        QTest::newRow("MySQL, no modes") << "MySQL"
                                         << "SET sql_mode = '';\r\n"
                                         << back << "Data too long";
        QTest::newRow("MySQL, tool's modes")
            << "MySQL"
            << "/*!40101 SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO' */;\r\n"
            << back << "Data too long";
        QTest::newRow("PostgreSQL") << "PostgreSQL"
                                    << ""
                                    << "Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny."
                                    << "value too long";
    }
    void valueLongerThanItsColumn() {
        QFETCH(QString, provider);
        QFETCH(QString, prelude);
        QFETCH(QString, said);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString dump = d.script;
        dump.replace("Obecná škola", QString(300, QChar(0x161)));
        QString text;
        QVERIFY(d.Restore(w.db.get(), "dlouhy.zip", prelude + dump, &text));
        QVERIFY2(text.startsWith(said) && text.contains(mentions), qPrintable(text));
        // The refused row's statement is longer than a message quotes: it shows that it goes on.
        const qsizetype at = dump.indexOf(QString(300, QChar(0x161)));
        const qsizetype begin = dump.lastIndexOf("\r\n", at) + 2;
        const QString statement = dump.mid(begin, dump.indexOf(";\r\n", at) - begin);
        QVERIFY2(text.contains(statement.left(200) + "…\n"), qPrintable(text));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), d.before);
    }

    // On MariaDB a restore fills tables of its own beside the catalogue's, which the user never meets: a
    // restore that fails names the catalogue's tables, in the program's words and in the server's it quotes.
    // A film's year the server refuses names its table; a table the dump drops at its end is missing.
    void failedRestoreNamesTheCatalogueTables_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("mentions");
        QTest::newRow("the server's words") << "year"
                                            << "`film`";
        QTest::newRow("the program's words") << "drop"
                                             << "Tabulka booklet v databázi není.";
    }
    void failedRestoreNamesTheCatalogueTables() {
        QFETCH(QString, fault);
        QFETCH(QString, mentions);
        FILM_WINDOW(tmp, w, "MySQL");
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString dump = d.script;
        if (fault == "year") {
            const qsizetype at = dump.indexOf("'Kolja'");
            QVERIFY(at > 0);
            const qsizetype year = dump.indexOf(",1996,", at);
            QVERIFY(year > at && year < dump.indexOf("\r\n", at));
            dump.replace(year, 6, ",'rok 1996',");
        } else {
            dump += "DROP TABLE `booklet`;\r\n";
        }
        QString said;
        QVERIFY(d.Restore(w.db.get(), "vadna.zip", dump, &said));
        QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                     said.contains(mentions) && !said.contains("_z_obnovy_"),
                 qPrintable(said));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), d.before);
    }

    // A statement a restore refuses is quoted in its message up to 200 characters: a longer one ends in "…"
    // where it is cut, one of 200 is quoted whole without the mark.
    void quotedStatementShowsItsCut_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<int>("length");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (int length : {200, 201})
                QTest::addRow("%s, %d characters", provider, length) << QString(provider) << length;
    }
    void quotedStatementShowsItsCut() {
        QFETCH(QString, provider);
        QFETCH(int, length);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString account = provider == "MySQL" ? "CREATE USER 'obnova_ucet'@'localhost' IDENTIFIED BY '"
                                              : "CREATE ROLE obnova_ucet LOGIN PASSWORD '";
        account += QString(length - account.size() - 1, QChar(0x17E)) + "'";
        QCOMPARE(account.size(), length);
        QString said;
        QVERIFY(d.Restore(w.db.get(), "ucet.zip", d.script + account + ";\r\n", &said));
        const QString quoted = SqlDump::StatementNotInBackupText() + "\n" + account.left(200);
        QVERIFY2(said.startsWith("Obnova tabulek se nezdařila. Tabulky databáze zůstaly beze změny.") &&
                     said.contains(quoted) && said.contains(quoted + "…") == (length > 200),
                 qPrintable(said));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(Snapshot(fresh), d.before);
    }

    // After a restore the tables are held against the dump value for value, whatever its form: with one
    // value changed (a text cut, a number, one byte of a picture) a table with the dump's number of rows
    // does not hold it, and the difference names the table.
    void holdsComparesValueForValue_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void holdsComparesValueForValue() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        const QString first = "id = " + TestDb::Value(conn, "select min(id) from booklet");
        QByteArray picture;
        for (int i = 0; i < 256; ++i)
            picture += char(255 - i);
        QVERIFY(conn.WritePicture("booklet", "booklet", first, picture));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        // An older version's form: the rows of each table in one statement.
        const QString older = OlderVersionDump(script, provider == "MySQL");
        SqlDump::Dump dump;
        QString error;
        QVERIFY2(SqlDump::Read(conn, older, &dump, &error), qPrintable(error));
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));

        QByteArray otherByte = picture;
        otherByte[100] = char(otherByte[100] ^ 1);
        const struct {
            const char* table;
            std::function<bool()> change;
        } changes[] = {
            {"film", [&] { return conn.Exec("update film set nazev = 'Obecná ško' where id = 2"); }},
            {"booklet", [&] { return conn.Exec("update booklet set film_id = film_id + 1 where " + first); }},
            {"booklet", [&] { return conn.WritePicture("booklet", "booklet", first, otherByte); }},
            {"film",
             [&] {
                 return conn.Exec("update film set v_cislo2 = coalesce(v_cislo2, 0) + 0.25 where id = 2");
             }},
        };
        for (const auto& c : changes) {
            QVERIFY(c.change());
            QVERIFY(!SqlDump::Holds(conn, dump, &error));
            QCOMPARE(error, QString("Tabulka %1 má jiný obsah než v záloze.").arg(c.table));
            QVERIFY2(SqlDump::Run(conn, older, {}, &error), qPrintable(error));
            QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        }
        // PostgreSQL's older text of bytes (a number is read as its bytes) reads the same.
        if (provider == "PostgreSQL") {
            QVERIFY(conn.Exec("SET bytea_output = 'escape'"));
            QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
            QVERIFY(conn.Exec("update film set v_cislo2 = coalesce(v_cislo2, 0) + 0.25 where id = 2"));
            QVERIFY(!SqlDump::Holds(conn, dump, &error));
            QVERIFY(conn.Exec("RESET bytea_output"));
        }
    }

    // A MySQL table of many rows is read back on several connections at once, each a range of its ids: a
    // change in any range, a row gone or one more is found as it is when the table is read whole.
    void aLargeTableIsReadInRanges() {
        FILM_WINDOW(tmp, w, "MySQL");
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(conn.Exec("insert into f_zanr (zanr_id, film_id) values (1, 1)"));
        for (int i = 0; i < 13; ++i)
            QVERIFY(
                conn.Exec("insert into f_zanr (zanr_id, film_id) select zanr_id + 1, film_id from f_zanr"));
        QVERIFY(TestDb::Count(conn, "select count(*) from f_zanr") >= 8000);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        SqlDump::Dump dump;
        QString error;
        QVERIFY2(SqlDump::Read(conn, script, &dump, &error), qPrintable(error));
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        const QString differs = "Tabulka f_zanr má jiný obsah než v záloze.";
        const qlonglong rows = TestDb::Count(conn, "select count(*) from f_zanr");
        const QString counted =
            QString("V tabulce f_zanr je řádků: %1, v záloze: %2.").arg(rows - 1).arg(rows);
        const QString more = QString("V tabulce f_zanr je řádků: %1, v záloze: %2.").arg(rows + 1).arg(rows);
        // Rows of the first, an inner and the last range.
        const struct {
            QString change;
            QString said;
        } changes[] = {
            {"update f_zanr set zanr_id = zanr_id + 1 order by id limit 1", differs},
            {"update f_zanr set film_id = film_id + 1 where id = (select id from (select id from f_zanr "
             "order by id limit 1 offset " +
                 QString::number(rows / 2) + ") x)",
             differs},
            {"update f_zanr set zanr_id = 0 order by id desc limit 1", differs},
            {"delete from f_zanr order by id limit 1", counted},
            {"insert into f_zanr (zanr_id, film_id) values (7, 7)", more},
        };
        for (const auto& c : changes) {
            QVERIFY2(conn.Exec(c.change), qPrintable(conn.LastError()));
            QVERIFY(!SqlDump::Holds(conn, dump, &error));
            QCOMPARE(error, c.said);
            QVERIFY2(SqlDump::Run(conn, script, {}, &error), qPrintable(error));
            QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        }
    }

    // A server's dump holds the float numbers as typed (the MariaDB driver reads them to six digits), and
    // running it gives every number back as it was.
    void dumpKeepsFloatNumbers_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void dumpKeepsFloatNumbers() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        QString error;
        QVERIFY2(TestDb::SetFloatEdges(conn, &error), qPrintable(error));
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        for (const char* typed : {",2147483648,", ",-12345.67,", ",12345.67,", ",0.1,"})
            QVERIFY2(script.contains(QLatin1String(typed)), typed);
        QVERIFY2(SqlDump::Run(conn, script, {}, &error), qPrintable(error));
        QCOMPARE(TestDb::StoredSingle(conn, "v_cislo2", "film where id=1"), 2147483648.0);
        QCOMPARE(TestDb::StoredSingle(conn, "v_cislo2", "film where id=2"), double(-12345.67f));
        QCOMPARE(TestDb::StoredSingle(conn, "nakupni_cena", "medium where id=1"), double(12345.67f));
        QCOMPARE(TestDb::StoredSingle(conn, "pujcovne", "medium where id=1"), double(0.1f));
    }

    // The copy before a restore reads a large table in parts along its ids (fewer rows a part for a table
    // with pictures): every row comes once, in the order of its id, its picture whole, and the copy runs back
    // to the same tables.
    void safetyCopyReadsLargeTablesInParts_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void safetyCopyReadsLargeTablesInParts() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        QStringList genres, booklets;
        for (int i = 0; i < 4500; ++i)
            genres << QString("(%1, 1, %2)").arg(10000 - 2 * i).arg(1 + i % 20);
        for (int i = 0; i < 250; ++i)
            booklets << QString(provider == "MySQL" ? "(%1, 1, X'%2')"
                                                    : "(%1, 1, lo_from_bytea(0, decode('%2', 'hex')))")
                            .arg(5000 + 3 * i)
                            .arg(QString::number(i, 16).rightJustified(4, '0'));
        QVERIFY(conn.Exec("insert into f_zanr (id, film_id, zanr_id) values " + genres.join(',')));
        QVERIFY(conn.Exec("insert into booklet (id, film_id, booklet) values " + booklets.join(',')));
        QTemporaryDir dir;
        const QString file = dir.filePath("copy.sql");
        QString error;
        QVERIFY2(SqlDump::WriteFile(conn, file, {}, &error), qPrintable(error));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray copy = saved.readAll();
        const QString quote = provider == "MySQL" ? "`" : "\"";
        for (const char* table : {"f_zanr", "booklet"}) {
            const QRegularExpression insert("INSERT INTO " + quote + table + quote +
                                            " \\([^)]*\\) VALUES \\((\\d+),");
            QStringList ids;
            for (auto m = insert.globalMatch(QString::fromUtf8(copy)); m.hasNext();)
                ids << m.next().captured(1);
            QCOMPARE(ids, TestDb::Column(conn, QString("select id from %1 order by id").arg(table)));
        }
        QVERIFY(copy.contains(provider == "MySQL" ? "X'00f9'" : "decode('00f9', 'hex')"));
        QVERIFY2(SqlDump::Run(conn, QString::fromUtf8(copy), {}, &error), qPrintable(error));
        QVERIFY2(SqlDump::Matches(conn, QString::fromUtf8(copy), &error), qPrintable(error));
    }

    // The rows of a table go to the server joined, a thousand a statement; a row the server refuses is still
    // named by the dump's own statement, and the rows before it in the same joined statement are not there
    // twice (each server took none of the joined statement's rows).
    void joinedRowsNameTheRefusedStatement_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void joinedRowsNameTheRefusedStatement() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        const QString q = provider == "MySQL" ? "`" : "\"";
        QString tail;
        for (int id = 901; id <= 905; ++id)
            tail += QString("INSERT INTO %1c_zanr%1 (%1id%1,%1dvd_nazev%1) VALUES (%2,'%3');\r\n")
                        .arg(q)
                        .arg(id)
                        .arg(id == 904 ? QString(31, 'x') : QString("žánr %1").arg(id));
        SqlDump::Dump dump;
        QString error;
        QVERIFY(!RunOwnDumpWith(conn, tail, &dump, &error));
        const QString refused = QString("INSERT INTO %1c_zanr%1 (%1id%1,%1dvd_nazev%1) VALUES (904,'").arg(q);
        QVERIFY2(error.startsWith(refused), qPrintable(error));
        QVERIFY2(error.contains("too long"), qPrintable(error));
        // Without the refused row the same dump goes through whole, its rows once each. (MySQL keeps what a
        // failed dump wrote before its failing row: a restore puts those tables back itself.)
        QVERIFY(conn.Exec("delete from c_zanr where id > 900"));
        tail.remove(QRegularExpression("INSERT[^\r]*\\(904,[^\r]*\r\n"));
        QVERIFY2(RunOwnDumpWith(conn, tail, &dump, &error), qPrintable(error));
        QCOMPARE(TestDb::Column(conn, "select dvd_nazev from c_zanr where id > 900 order by id"),
                 QStringList({"žánr 901", "žánr 902", "žánr 903", "žánr 905"}));
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
    }

    // The calls after the one under way are made beside it while the server runs it: a call the server
    // refuses part way through a table's rows is still named by its own INSERT, and no call made ahead of it
    // is sent.
    void callsMadeAheadOfARefusedOneAreNotSent_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void callsMadeAheadOfARefusedOneAreNotSent() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        const QString q = provider == "MySQL" ? "`" : "\"";
        // A thousand rows a call on MySQL, ten thousand on PostgreSQL: the refused row is in a call well
        // past the first, with calls after it.
        constexpr int kRows = 25000, kRefused = 22345;
        QString tail;
        for (int i = 1; i <= kRows; ++i)
            tail += QString("INSERT INTO %1c_zanr%1 (%1id%1,%1dvd_nazev%1) VALUES (%2,'%3');\n")
                        .arg(q)
                        .arg(10000 + i)
                        .arg(i == kRefused ? QString(31, 'x') : QString("ž%1").arg(i));
        SqlDump::Dump dump;
        QString error;
        QVERIFY(!RunOwnDumpWith(conn, tail, &dump, &error));
        const QString refused = QString("INSERT INTO %1c_zanr%1 (%1id%1,%1dvd_nazev%1) VALUES (%2,'")
                                    .arg(q)
                                    .arg(10000 + kRefused);
        QVERIFY2(error.startsWith(refused), qPrintable(error));
        // MySQL keeps each row before the refused one (those of its own call were sent again one by one to
        // find it); none after it.
        const int before = provider == "MySQL" ? kRefused - 1 : 0;
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_zanr where id > 10000"), before);
        QCOMPARE(
            TestDb::Count(conn, QString("select count(*) from c_zanr where id >= %1").arg(10000 + kRefused)),
            0);
    }

    // On PostgreSQL a run of picture rows goes as one statement with the pictures' bytes bound beside its
    // text: every value is stored as the dump writes it, whatever its form (a text, an escaped text or a
    // number with a comment in a number column, an empty picture, two in a row, a NULL); a row the server
    // refuses is still named by its own INSERT, and nothing of the run stays.
    void picturesGoBoundBesideTheirRows() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        const QString head =
            "INSERT INTO \"booklet\" (\"id\",\"film_id\",\"booklet\",\"minibooklet\") VALUES ";
        auto picture = [](const QString& hex) {
            return QString("lo_from_bytea(0, decode('%1', 'hex'))").arg(hex);
        };
        const QString large = QString("ffd8") + QString("0123456789abcdef").repeated(4096);
        QString tail = head + QString("(901,'1',%1,NULL);\r\n").arg(picture(""));
        tail += head + QString("(902,1 /* jedna */,%1,%2),(903,- 1,%3,NULL);\r\n")
                           .arg(picture("00ff27"), picture("5c"), picture(large));
        tail += head + QString("(904,E'\\x31',NULL,%1);\r\n").arg(picture("FFD8"));
        QStringList log;
        SqlDump::Dump dump;
        QString error;
        const bool ran = RunOwnDumpLogged(conn, tail, &dump, &log, &error);
        QVERIFY2(ran, qPrintable(error));
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        QCOMPARE(TestDb::Column(conn, "select concat_ws(' ', id, film_id, encode(lo_get(booklet), 'hex'), "
                                      "coalesce(encode(lo_get(minibooklet), 'hex'), 'NULL')) "
                                      "from booklet where id > 900 order by id"),
                 QStringList({"901 1  NULL", "902 1 00ff27 5c", "903 -1 " + large + " NULL", "904 1 ffd8"}));
        QVERIFY(TestDb::Value(conn, "select booklet is null from booklet where id = 904") == "true");
        // The pictures went as bytes: no statement sent carries their hex.
        QVERIFY(std::any_of(log.begin(), log.end(),
                            [](const QString& s) { return s.contains("lo_from_bytea(0, $2)"); }));
        QVERIFY(std::none_of(log.begin(), log.end(),
                             [](const QString& s) { return s.contains("decode('00ff27'"); }));

        const int objects = TestDb::Count(conn, "select count(*) from pg_largeobject_metadata");
        const QString refused = head + QString("(912,1,%1,NULL)").arg(picture("aa"));
        const QString again =
            head + QString("(911,1,%1,NULL);\r\n").arg(picture("bb")) + refused + ",(911,1,NULL,NULL);\r\n";
        QVERIFY(!RunOwnDumpWith(conn, again, &dump, &error));
        QVERIFY2(error.startsWith(refused + ",(911,1,NULL,NULL)\n"), qPrintable(error));
        QVERIFY2(error.contains("booklet_pkey"), qPrintable(error));
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet where id > 900"), 4);
        QCOMPARE(TestDb::Count(conn, "select count(*) from pg_largeobject_metadata"), objects);
    }

    // On PostgreSQL the indexes a dump makes before a table's rows are made after them: each index goes
    // after the last rows of its table and before anything else of the dump. An index the rows break (a
    // unique one over two equal names) is refused in its own words, the restore is told nothing past it was
    // taken, and nothing of the run stays.
    void indexesAreMadeAfterTheirRows() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        QStringList log;
        SqlDump::Dump dump;
        QString error;
        const bool ran = RunOwnDumpLogged(conn, {}, &dump, &log, &error);
        QVERIFY2(ran, qPrintable(error));
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        // The dump's other statements, each with its table.
        QHash<QString, QString> others;
        for (const DumpReader::Statement& s : dump.reading.statements)
            if (s.kind != DumpReader::Statement::Kind::Index)
                others.insert(QString::fromUtf8(s.code), s.table);
        int indexes = 0;
        for (const DumpReader::Statement& s : dump.reading.statements) {
            if (s.kind != DumpReader::Statement::Kind::Index) continue;
            ++indexes;
            const qsizetype at = log.indexOf(QString::fromUtf8(s.code));
            QVERIFY2(at > 0, s.code.constData());
            const QString rows = QString("\"%1\"").arg(s.table);
            qsizetype lastRows = -1;
            for (qsizetype k = 0; k < log.size(); ++k)
                if (log[k].startsWith("COPY " + rows + " ") || log[k].startsWith("INSERT INTO " + rows + " "))
                    lastRows = k;
            QVERIFY2(lastRows < at, s.code.constData());
            // The dump's statement sent last before it is of its own table.
            qsizetype before = at - 1;
            while (before >= 0 && !others.contains(log[before]))
                --before;
            QVERIFY(before >= 0);
            QCOMPARE(others.value(log[before]), s.table);
        }
        QVERIFY(indexes > 3);

        QString script;
        QVERIFY2(SqlDump::Script(conn, &script, {}, &error), qPrintable(error));
        const QString unique = "CREATE UNIQUE INDEX obnova_jedinecne ON \"c_zanr\"(nazev);";
        const qsizetype made = script.indexOf("create table c_zanr", 0, Qt::CaseInsensitive);
        QVERIFY(made > 0);
        script.insert(script.indexOf("\r\n", made) + 2, unique + "\r\n");
        // The last row of c_zanr again under another id: its name twice.
        const qsizetype lastRow = script.lastIndexOf("INSERT INTO \"c_zanr\"");
        QVERIFY(lastRow > made);
        const QString row = script.mid(lastRow, script.indexOf("\r\n", lastRow) + 2 - lastRow);
        script.insert(lastRow + row.size(),
                      QString(row).replace(QRegularExpression("VALUES \\([0-9]+,"), "VALUES (9001,"));
        const QStringList before =
            TestDb::Column(conn, "select concat_ws(' ', id, nazev) from c_zanr order by id");
        QVERIFY2(SqlDump::Read(conn, script, &dump, &error), qPrintable(error));
        qsizetype indexAt = -1;
        for (qsizetype k = 0; k < dump.reading.statements.size(); ++k)
            if (dump.reading.statements[k].code.contains("obnova_jedinecne")) indexAt = k;
        QVERIFY(indexAt > 0);
        qsizetype taken = 0;
        QVERIFY(!SqlDump::Run(conn, dump, {}, &error, [&](qsizetype t) { taken = std::max(taken, t); }));
        QVERIFY2(error.startsWith(unique.chopped(1) + "\n"), qPrintable(error));
        QVERIFY2(error.contains("obnova_jedinecne"), qPrintable(error));
        QVERIFY2(taken <= indexAt, qPrintable(QString("%1 > %2").arg(taken).arg(indexAt)));
        QCOMPARE(TestDb::Column(conn, "select concat_ws(' ', id, nazev) from c_zanr order by id"), before);
        QCOMPARE(TestDb::Count(conn, "select count(*) from pg_indexes where indexname = 'obnova_jedinecne'"),
                 0);
    }

    // Statements sent beside one another: each once, on sessions brought to where the caller's stands, also
    // for a later series; after a refusal no further one begins and the first refused is told; the caller's
    // connection lost gives the helpers up at once, and no session of theirs stays on the server.
    void statementsGoBesideOnSessionsLikeTheCallers() {
        TAVRINO_OPEN_DB(tmp, conn, "MySQL");
        QVERIFY(conn.Exec("create table beside (n int primary key, session bigint, zone varchar(10))"));
        QVERIFY(conn.Exec("SET time_zone = '+03:00'"));
        const QList<QByteArray> settings{"SET time_zone = '+03:00'"};
        auto statement = [](qsizetype i, const char* wait = "0.03") {
            return QByteArray("INSERT INTO beside SELECT ") + QByteArray::number(i) +
                   ", CONNECTION_ID(), @@session.time_zone FROM (SELECT SLEEP(" + wait + ")) s";
        };
        qsizetype told = 0;
        std::optional<FillsBeside> beside(std::in_place, conn, 3);
        FillsBeside::Outcome out = beside->Send(
            settings, 24, [&](qsizetype i) { return statement(i); }, [&](qsizetype n) { told = n; });
        QCOMPARE(out.failed, qsizetype(-1));
        QCOMPARE(told, qsizetype(24));
        QCOMPARE(TestDb::Count(conn, "select count(*) from beside"), 24);
        QVERIFY(TestDb::Count(conn, "select count(distinct session) from beside") > 1);
        QCOMPARE(TestDb::Column(conn, "select distinct zone from beside"), QStringList{"+03:00"});

        // The helpers stay for the next statements, and take the settings made since.
        QVERIFY(conn.Exec("delete from beside"));
        QVERIFY(conn.Exec("SET time_zone = '+04:00'"));
        const QList<QByteArray> later = settings + QList<QByteArray>{"SET time_zone = '+04:00'"};
        out = beside->Send(later, 24, [&](qsizetype i) { return statement(i); }, {});
        QCOMPARE(out.failed, qsizetype(-1));
        QVERIFY(TestDb::Count(conn, "select count(distinct session) from beside") > 1);
        QCOMPARE(TestDb::Column(conn, "select distinct zone from beside"), QStringList{"+04:00"});

        QVERIFY(conn.Exec("delete from beside"));
        out = beside->Send(later, 24,
                           [&](qsizetype i) {
                               return i == 10 ? QByteArray("INSERT INTO nothere VALUES (1)") : statement(i);
                           },
                           {});
        QCOMPARE(out.failed, qsizetype(10));
        QVERIFY2(out.why.contains("nothere"), qPrintable(out.why));
        QCOMPARE(TestDb::Count(conn, "select count(*) from beside where n < 10"), 10);
        QVERIFY(TestDb::Count(conn, "select count(*) from beside where n > 10") <= 6);

        // The caller's session ended by the server while every sender waits.
        QVERIFY(conn.Exec("delete from beside"));
        const qint64 caller = conn.ServerSession().id;
        // Ended once the caller and a helper are each in their statement.
        std::thread ender([&tmp, caller] {
            Connection other;
            if (!other.Open(tmp.Connection())) return;
            QElapsedTimer waited;
            waited.start();
            while (
                waited.elapsed() < 10000 &&
                (TestDb::Count(other, QString("select count(*) from information_schema.processlist where "
                                              "id = %1 and info like 'INSERT INTO beside%'")
                                          .arg(caller)) < 1 ||
                 TestDb::Count(other, "select count(*) from information_schema.processlist where info like "
                                      "'INSERT INTO beside%'") < 2))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            other.Exec(QString("KILL %1").arg(caller));
        });
        QElapsedTimer clock;
        clock.start();
        beside.emplace(conn, 3);
        out = beside->Send(later, 8, [&](qsizetype i) { return statement(i, "20"); }, {});
        beside.reset();
        ender.join();
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(out.failed >= 0);
        QVERIFY(conn.IsLost());
        Connection look;
        QVERIFY(look.Open(tmp.Connection()));
        QTRY_COMPARE_WITH_TIMEOUT(TestDb::Count(look, "select count(*) from information_schema.processlist "
                                                      "where info like 'INSERT INTO beside%'"),
                                  0, 10000);
    }

    // On PostgreSQL the pictures of the tables a restore replaces go with them: a restore leaves as many
    // large objects as the catalogue's pictures name, and an object the catalogue never named stays.
    void restoreLetsGoOfReplacedPictures() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        QVERIFY(ReplaceEveryPicture(conn));
        const QString named = "select count(booklet) + count(minibooklet) from booklet";
        const QString objects = "select count(*) from pg_largeobject_metadata";
        const int pictures = TestDb::Count(conn, named);
        QVERIFY(pictures > 0);
        const QString other = TestDb::Value(conn, "select lo_from_bytea(0, 'jiný'::bytea)");
        const int before = TestDb::Count(conn, objects);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        for (int round = 0; round < 2; ++round) {
            const Backup::TableRestore r = RestoreFile(conn, file, {});
            QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
            QCOMPARE(TestDb::Count(conn, named), pictures);
            QCOMPARE(TestDb::Count(conn, objects), before);
        }
        QCOMPARE(TestDb::Count(conn, "select count(*) from pg_largeobject_metadata where oid = " + other), 1);
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "id = (select min(id) from booklet)"),
                 QByteArray("nový obrázek"));
    }

    // A large object is a value any table may hold: the pictures a user's own tables name (a copy of the
    // booklets in an oid column, a picture in a column of a type made on oid, as lo is) stay through a
    // restore that replaces the tables that named them too; the restore's own leave as before.
    void restoreKeepsPicturesOtherTablesName() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        QVERIFY(ReplaceEveryPicture(conn));
        for (const char* sql :
             {"create table obrazky_kopie as select film_id, booklet from booklet", "create schema archiv",
              "create domain archiv.lo as oid", "create table archiv.obrazy (id int, obraz archiv.lo)",
              "insert into archiv.obrazy select id, minibooklet from booklet where minibooklet is not null "
              "order by id limit 1"})
            QVERIFY2(conn.Exec(sql), qPrintable(QString(sql) + ": " + conn.LastError()));
        const QString kept = "select count(distinct o) from (select booklet o from obrazky_kopie union all "
                             "select obraz from archiv.obrazy) k where o is not null";
        const QString missing =
            "select count(*) from (select booklet o from obrazky_kopie union all select "
            "obraz from archiv.obrazy) k where o is not null and not exists (select 1 from "
            "pg_largeobject_metadata m where m.oid = k.o)";
        const int named = TestDb::Count(conn, kept);
        QVERIFY(named > 1);
        const QString objects = "select count(*) from pg_largeobject_metadata";
        const int before = TestDb::Count(conn, objects);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        for (int round = 0; round < 2; ++round) {
            const Backup::TableRestore r = RestoreFile(conn, file, {});
            QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
            QCOMPARE(TestDb::Count(conn, missing), 0);
            QCOMPARE(TestDb::Count(conn, objects), before + named);
        }
    }

    // On PostgreSQL a restore holds the catalogue's claim from its start to its commit: a second restore
    // meanwhile is refused, in the words MariaDB's refusal has, and the first goes through.
    void secondRestoreRefusedOnPostgreSQL() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        QVERIFY(WriteScript(file, script));
        const QString title = "select nazev from film where id = 2";
        const QString dumped = TestDb::Value(conn, title);
        QVERIFY(conn.Exec("update film set nazev = 'Po záloze' where id = 2"));
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        bool acted = false;
        bool claimed = false;
        Backup::TableRestore second;
        Backup::Progress progress;
        progress.title = [&](const QString& title) {
            if (acted || title != "Ověřuji tabulky") return;
            acted = true;
            QString error;
            if (!TablesAside::ClaimedByOther(other, &claimed, &error)) qWarning() << error;
            second = RestoreFile(other, file, {});
        };
        const Backup::TableRestore r = RestoreFile(conn, file, progress);
        QVERIFY(acted);
        QVERIFY(claimed);
        QCOMPARE(int(second.outcome), int(Backup::TableRestore::Unchanged));
        QVERIFY2(second.error.startsWith("Databázi právě obnovuje ze zálohy jiný uživatel."),
                 qPrintable(second.error));
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(TestDb::Value(conn, title), dumped);
    }

    // A long run of a table's rows goes on several sessions only where their order cannot change what is
    // stored: ids each row gives, also under the dump's lock and in its character set; ids left to the
    // counter go in the dump's order on one session. A refused row fails the restore with its statement
    // named, the catalogue as it was.
    void rowsBesideStoreWhatTheDumpSays_data() {
        QTest::addColumn<bool>("idsGiven");
        QTest::addColumn<QByteArray>("before"); // the rows' prelude and end
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<int>("refused"); // the INSERT holding a text too long, -1 none
        QTest::newRow("ids given") << true << QByteArray() << QByteArray() << -1;
        QTest::newRow("ids left to the counter") << false << QByteArray() << QByteArray() << -1;
        QTest::newRow("locked, in latin1")
            << true
            << QByteArray("SET NAMES latin1;\r\nLOCK TABLES `c_zanr` WRITE;\r\n"
                          "ALTER TABLE `c_zanr` DISABLE KEYS;\r\n")
            << QByteArray("ALTER TABLE `c_zanr` ENABLE KEYS;\r\nUNLOCK "
                          "TABLES;\r\nSET NAMES utf8mb4;\r\n")
            << -1;
        QTest::newRow("a row refused") << true << QByteArray() << QByteArray() << 27;
    }
    void rowsBesideStoreWhatTheDumpSays() {
        QFETCH(bool, idsGiven);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, refused);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "MySQL", FilmFixture::Make);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        QByteArray bytes = script.toUtf8();
        const qsizetype next = bytes.indexOf("DROP TABLE IF EXISTS `c_zeme`");
        QVERIFY(next > 0);
        // 60 INSERTs of a thousand rows, over a mebibyte: ids from 1001 on, texts with a letter beyond ASCII
        // in the set the dump names (latin1 where it says so).
        const bool latin1 = before.contains("latin1");
        const QByteArray letter = latin1 ? QByteArray("\xe1") : QByteArray("\xc3\xa1");
        QByteArray rows = before;
        for (int k = 0; k < 60; ++k) {
            rows += "INSERT INTO `c_zanr` (`id`,`dvd_nazev`) VALUES ";
            for (int r = 0; r < 1000; ++r) {
                const int n = 1001 + k * 1000 + r;
                const QByteArray text = k == refused && r == 500
                                            ? QByteArray(31, 'x')
                                            : "N" + letter + "zev " + QByteArray::number(n);
                rows += (r ? "," : "") + QByteArray("(") + (idsGiven ? QByteArray::number(n) : "NULL") +
                        ",'" + text + "')";
            }
            rows += ";\r\n";
        }
        rows += after;
        bytes.insert(next, rows);
        QTemporaryDir dir;
        const QString file = dir.filePath("dump.sql");
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
        }
        const QStringList state = CatalogueState(conn);
        const int known = TestDb::Count(conn, "select count(*) from c_zanr");
        QStringList log;
        StatementLog::Set(&log);
        const Backup::TableRestore r = RestoreFile(conn, file, {});
        StatementLog::Set(nullptr);
        if (refused >= 0) {
            QVERIFY(r.outcome != Backup::TableRestore::Restored);
            const QByteArray first = "VALUES (" + QByteArray::number(1001 + refused * 1000) + ",";
            QVERIFY2(r.error.contains(QString::fromLatin1(first)) && r.error.contains("too long"),
                     qPrintable(r.error));
            QCOMPARE(CatalogueState(conn), state);
            return;
        }
        QVERIFY2(r.outcome == Backup::TableRestore::Restored, qPrintable(r.error));
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_zanr"), known + 60000);
        // Each row's id and text as the dump gives them, in its order where the counter numbers them.
        const int shift =
            TestDb::Count(conn, "select min(id) from c_zanr where dvd_nazev like 'Název %'") - 1001;
        QCOMPARE(TestDb::Count(
                     conn, QString("select count(*) from c_zanr where dvd_nazev = concat('Název ', id - %1)")
                               .arg(shift)),
                 60000);
        const qsizetype here = std::count_if(log.begin(), log.end(), [](const QString& statement) {
            return statement.startsWith("INSERT INTO `_z_obnovy_c_zanr` (`id`,`dvd_nazev`) VALUES ");
        });
        if (!idsGiven)
            QVERIFY2(here >= 60, qPrintable(QString::number(here)));
        else if (QThread::idealThreadCount() > 1)
            QVERIFY2(here < 60, qPrintable(QString::number(here)));
    }

    // On PostgreSQL each run of rows goes after a savepoint to go back to, given up once the server took the
    // run: in the caller's transaction none is left standing when the dump has run, and its rows are there.
    void runsOfRowsLeaveNoSavepoint() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        QVERIFY(conn.Begin());
        QStringList log;
        SqlDump::Dump dump;
        QString error;
        const bool ran = RunOwnDumpLogged(conn, {}, &dump, &log, &error);
        QVERIFY2(ran, qPrintable(error));
        QVERIFY(log.count("SAVEPOINT obnova_radky") > 1);
        QVERIFY(conn.InTransaction());
        QVERIFY2(SqlDump::Holds(conn, dump, &error), qPrintable(error));
        QVERIFY(!conn.Exec("RELEASE SAVEPOINT obnova_radky"));
        QVERIFY(conn.Rollback());
    }

    // PostgreSQL takes a run of rows as a copy only where the server then stores and refuses just what their
    // INSERT does: each literal into a column of each kind, the same INSERT run by the server itself the
    // oracle.
    void copiedRowsStoreWhatTheirInsertStores_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("literal");
        QTest::addColumn<bool>("copied"); // the rows go as a copy at first
        const QString h = "z_historie", z = "c_zanr";
        const struct {
            const char* name;
            QString table, column, literal;
            bool copied;
        } rows[] = {
            {"whole number", h, "medium_id", "12", true},
            {"leading zeros", h, "medium_id", "007", true},
            {"negative zero into a whole number", h, "medium_id", "-0", true},
            {"fraction into a whole number (rounded)", h, "medium_id", "1.5", false},
            {"exponent into a whole number", h, "medium_id", "1e3", false},
            {"text of a whole number", h, "medium_id", "'12'", true},
            {"text of a fraction into a whole number (refused)", h, "medium_id", "'1.5'", true},
            {"number into a date (refused)", h, "datum", "20110101", false},
            {"text of a date", h, "datum", "'2011-02-03'", true},
            {"number into a double", h, "pujcovne", "1.5", true},
            {"exponent into a double", h, "pujcovne", "-2.5e-3", true},
            {"negative zero number into a double (zero)", h, "pujcovne", "-0.0", false},
            {"negative zero text into a double", h, "pujcovne", "'-0'", true},
            {"too small for a double (refused)", h, "pujcovne", "1e-400", true},
            {"number into a text", z, "dvd_nazev", "12", false},
            {"exponent into a text", z, "dvd_nazev", "1e3", false},
            {"escaped tab, quote and backslash", z, "dvd_nazev", "E'a\\tb''c\\'d\\\\e'", true},
            {"backslash in a plain text", z, "dvd_nazev", "'a\\b\\nc'", true},
            {"line feed inside a text", z, "dvd_nazev", "'a\nb'", true},
            {"hexadecimal escape", z, "dvd_nazev", "E'\\x41\\101'", false},
            {"too long (refused)", z, "dvd_nazev", "'" + QString(31, 'x') + "'", true},
            {"spaces past the length (cut)", z, "dvd_nazev", "'x" + QString(40, ' ') + "'", true},
        };
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.table << row.column << row.literal << row.copied;
    }
    void copiedRowsStoreWhatTheirInsertStores() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, literal);
        QFETCH(bool, copied);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "PostgreSQL", FilmFixture::Make);
        const QString insert =
            QString("INSERT INTO \"%1\" (\"id\",\"%2\") VALUES (990,%3)").arg(table, column, literal);
        const QString read = QString("select %1::text from %2 where id = 990").arg(column, table);
        const bool stores = conn.Exec(insert);
        const QString stored = stores ? TestDb::Value(conn, read) : QString();
        QVERIFY(conn.Exec("delete from " + table + " where id = 990"));

        QStringList log;
        StatementLog::Set(&log);
        SqlDump::Dump dump;
        QString error;
        const bool ran = RunOwnDumpWith(conn, insert + ";\r\n", &dump, &error);
        StatementLog::Set(nullptr);
        const QString copy = QString("COPY \"%1\" (\"id\",\"%2\") FROM STDIN").arg(table, column);
        QCOMPARE(log.contains(copy), copied);
        QVERIFY2(ran == stores, qPrintable(error));
        if (stores) {
            QCOMPARE(TestDb::Value(conn, read), stored);
        } else {
            // Refused in the INSERT's own words, naming it.
            QVERIFY2(error.startsWith(insert.left(60)), qPrintable(error));
            QCOMPARE(TestDb::Value(conn, "select count(*) from " + table + " where id = 990"), QString("0"));
        }
    }

    // The check after a put-back: the tables against the copy, with the first table that differs named.
    void comparesTablesWithTheCopy_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void comparesTablesWithTheCopy() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QString copy;
        QVERIFY(SqlDump::Script(conn, &copy));
        QString difference;
        QVERIFY2(SqlDump::Matches(conn, QChar(0xFEFF) + copy, &difference), qPrintable(difference));
        QVERIFY(conn.Exec("update film set nazev = 'Obecna skola' where id = 2"));
        QVERIFY(!SqlDump::Matches(conn, copy, &difference));
        QCOMPARE(difference, QString("Tabulka film má jiný obsah než v kopii před obnovou."));
        QVERIFY(conn.Exec("update film set nazev = ? where id = 2", {QString("Obecná škola")}));
        QVERIFY(conn.Exec("delete from f_herci where pozice = 1"));
        QVERIFY(!SqlDump::Matches(conn, copy, &difference));
        QCOMPARE(difference, QString("V tabulce f_herci je řádků: 2, v kopii před obnovou: 3."));
        // A table the server no longer holds, before the others in the copy.
        QVERIFY(conn.Exec("drop table bonus"));
        QVERIFY(!SqlDump::Matches(conn, copy, &difference));
        QCOMPARE(difference, QString("Tabulka bonus v databázi není."));
    }

    // The check matches whole rows: each stored row with one row of the dump over all its columns. A row
    // that leaves its id to the counter matches a row whose id no other row gives, and a column its INSERT
    // leaves out holds what the server filled in; one stored row no longer answers for a dump row because
    // another row holds the same name.
    void holdsMatchesWholeRows_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("change"); // of the stored rows after the restore
        QTest::addColumn<bool>("holds");
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            const QString p = provider;
            QTest::addRow("%s, as restored", provider) << p << "" << true;
            QTest::addRow("%s, counted row's name changed", provider)
                << p << "update c_typ set nazev = '?ecko' where nazev = 'Řecko' and id <> 900" << false;
            QTest::addRow("%s, column left out filled", provider)
                << p << "update c_typ set pozice = 7 where nazev = 'Řecko' and id <> 900" << false;
            QTest::addRow("%s, numbered row's other column", provider)
                << p << "update c_typ set vlastni_nazev = 'x' where id = 900" << false;
            QTest::addRow("%s, counted row under another free id", provider)
                << p << "update c_typ set id = 950 where nazev = 'Řecko' and id <> 900" << true;
            QTest::addRow("%s, numbered row under a free id", provider)
                << p << "update c_typ set id = 950 where id = 900" << false;
        }
    }
    void holdsMatchesWholeRows() {
        QFETCH(QString, provider);
        QFETCH(QString, change);
        QFETCH(bool, holds);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        SqlDump::Dump dump;
        QString error;
        QVERIFY2(RunOwnDumpWith(conn,
                                "INSERT INTO c_typ (id,nazev) VALUES (900,'Řecko');\r\n"
                                "INSERT INTO c_typ (nazev) VALUES ('Řecko');\r\n",
                                &dump, &error),
                 qPrintable(error));
        if (!change.isEmpty()) QVERIFY2(conn.Exec(change), qPrintable(conn.LastError()));
        error.clear();
        QCOMPARE(SqlDump::Holds(conn, dump, &error), holds);
        if (!holds) QCOMPARE(error, QString("Tabulka c_typ má jiný obsah než v záloze."));
    }

    // A dump that sets the client's character set apart from the connection's: its texts still reach the
    // tables in the letters it wrote them in, and the restore says so only when they did.
    void restoresTextsInTheirCharacterSet() {
        FILM_WINDOW(tmp, w, "MySQL");
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        const QString tail = "INSERT INTO c_typ (id,nazev) VALUES (900,'Řecko');\r\nSET NAMES latin1;\r\n"
                             "SET character_set_client = utf8mb4;\r\n"
                             "INSERT INTO c_typ (nazev) VALUES ('Řecko');\r\n";
        QString said;
        QVERIFY(d.Restore(w.db.get(), "znaky.zip", d.script + tail, &said));
        QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(TestDb::Column(fresh, "select nazev from c_typ where id >= 900 order by id"),
                 QStringList({"Řecko", "Řecko"}));
    }

    // The program's own backup gives back every number it wrote, as the server holds it: a PostgreSQL
    // float is a double (every digit, NaN, the infinities, -0), a MariaDB float a single (which holds
    // neither NaN nor the infinities). The check tells a PostgreSQL double from its single-precision
    // neighbour.
    void ownBackupKeepsEveryNumber_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("number"); // as the server reads it in an UPDATE
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* number :
                 {"1234567.89", "12345678.5", "'NaN'", "'Infinity'", "'-Infinity'", "'-0'", "1e-45"}) {
                if (QString(provider) == "MySQL" && QString(number).contains(QRegularExpression("[NI]")))
                    continue;
                QTest::addRow("%s %s", provider, number) << QString(provider) << QString(number);
            }
    }
    void ownBackupKeepsEveryNumber() {
        QFETCH(QString, provider);
        QFETCH(QString, number);
        FILM_WINDOW(tmp, w, provider);
        ForeignDump d;
        Connection& conn = *w.db->UniDatabase;
        const bool mysql = provider == "MySQL";
        const QString value = mysql ? number : number + "::float8";
        QVERIFY2(conn.Exec("update film set v_cislo2 = " + value + " where id = 1") &&
                     conn.Exec("update medium set nakupni_cena = " + value),
                 qPrintable(conn.LastError()));
        // Every bit of the number as the server holds it.
        const QString exact = mysql ? "v_cislo2+0e0" : "float8send(v_cislo2)";
        const QString stored = TestDb::Value(conn, "select " + exact + " from film where id = 1");
        QVERIFY(d.SetUp(*w.db, tmp));
        QString said;
        QVERIFY(d.Restore(w.db.get(), "vlastni.zip", d.script, &said));
        QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(TestDb::Value(fresh, "select " + exact + " from film where id = 1"), stored);
        QCOMPARE(Snapshot(fresh), d.before);

        // A double is not its nearest single.
        SqlDump::Dump dump;
        QString error;
        QVERIFY2(SqlDump::Read(fresh, d.script, &dump, &error), qPrintable(error));
        QVERIFY2(SqlDump::Holds(fresh, dump, &error), qPrintable(error));
        const double typed = number.toDouble();
        if (!mysql && double(float(typed)) != typed && std::isfinite(float(typed))) {
            QVERIFY(fresh.Exec(
                QString("update film set v_cislo2 = %1 where id = 1").arg(double(float(typed)), 0, 'g', 17)));
            QVERIFY(!SqlDump::Holds(fresh, dump, &error));
            QCOMPARE(error, QString("Tabulka film má jiný obsah než v záloze."));
        }
    }

    // A PostgreSQL time keeps its microseconds, and the own backup gives them back.
    void ownBackupKeepsTimesWhole() {
        FILM_WINDOW(tmp, w, "PostgreSQL");
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(
            conn.Exec("insert into z_historie (id, cas, v_cas) values (1, '10:05:07.123456', '23:59:59')"));
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString said;
        QVERIFY(d.Restore(w.db.get(), "vlastni.zip", d.script, &said));
        QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(TestDb::Value(fresh, "select cas::text || ' ' || v_cas::text from z_historie"),
                 QString("10:05:07.123456 23:59:59"));
    }

    // A date the driver has no date for (MariaDB's zero dates, PostgreSQL's infinities, a date before Christ,
    // a year past 9999) comes back from the own backup as the server held it, not as NULL.
    void ownBackupKeepsEveryDate_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("date"); // as the server writes it
        for (const char* date : {"0000-00-00", "2011-00-00", "2011-08-12"})
            QTest::addRow("MySQL %s", date) << "MySQL" << date;
        for (const char* date : {"infinity", "-infinity", "0044-03-15 BC", "10000-01-01", "2011-08-12"})
            QTest::addRow("PostgreSQL %s", date) << "PostgreSQL" << date;
    }
    void ownBackupKeepsEveryDate() {
        QFETCH(QString, provider);
        QFETCH(QString, date);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY2(conn.Exec("update film set shlednuto_datum = '" + date + "' where id = 1"),
                 qPrintable(conn.LastError()));
        const QString read = provider == "MySQL" ? "cast(shlednuto_datum as char)" : "shlednuto_datum::text";
        QCOMPARE(TestDb::Value(conn, "select " + read + " from film where id = 1"), date);
        ForeignDump d;
        QVERIFY(d.SetUp(*w.db, tmp));
        QString said;
        QVERIFY(d.Restore(w.db.get(), "vlastni.zip", d.script, &said));
        QCOMPARE(said, QString("Databáze byla v pořádku obnovena ze zálohy."));
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        QCOMPARE(TestDb::Value(fresh, "select " + read + " from film where id = 1"), date);
    }

    // A literal the server stores as the value it writes is no difference; one it changes on its way in (an
    // hour cut from a date, a second's fraction from a MariaDB time) is, and the check says so.
    void literalsTheServerKeeps_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("values"); // of a loan's date, time, return date and return time
        QTest::addColumn<bool>("holds");
        for (const char* provider : {"MySQL", "PostgreSQL"}) {
            const QString p = provider;
            const bool pg = p == "PostgreSQL";
            QTest::addRow("%s, time", provider) << p << "'2011-08-12','10:05:07','2011-08-13','9:05'" << true;
            QTest::addRow("%s, date at midnight", provider)
                << p << "'2011-08-12 00:00:00','10:05:07',NULL,NULL" << true;
            QTest::addRow("%s, date with an hour", provider)
                << p << "'2011-08-12 10:00:00','10:05:07',NULL,NULL" << false;
            QTest::addRow("%s, fraction of a second", provider)
                << p << "'2011-08-12','10:05:07.5',NULL,NULL" << pg;
        }
    }
    void literalsTheServerKeeps() {
        QFETCH(QString, provider);
        QFETCH(QString, values);
        QFETCH(bool, holds);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        SqlDump::Dump dump;
        QString error;
        QVERIFY2(RunOwnDumpWith(conn,
                                "INSERT INTO z_historie (id,datum,cas,v_datum,v_cas) VALUES (900," + values +
                                    ");\r\n",
                                &dump, &error),
                 qPrintable(error));
        error.clear();
        QCOMPARE(SqlDump::Holds(conn, dump, &error), holds);
        if (!holds) QCOMPARE(error, QString("Tabulka z_historie má jiný obsah než v záloze."));
    }

    // The program's own backup gives back every value each column of the program's schema can hold on its
    // server, stored there by another client: every table walked, each value compared as the server holds it.
    void ownBackupGivesBackEveryColumn_data() { TestEnv::AddProviderRows(); }
    void ownBackupGivesBackEveryColumn() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        const QString folder = QFileInfo(w.db->DbConfig->PictureBase).absolutePath();
        QString error;
        QVERIFY2(StoreEdgeValues(tmp, provider, &error), qPrintable(error));
        const QMap<QString, QStringList> stored = HeldValues(*w.db->UniDatabase);
        QCOMPARE(BackUpThroughDialog(w.db.get(), f.config), QString("Záloha byla v pořádku provedena."));

        // Another state between the backup and its restore.
        QVERIFY(w.db->UniDatabase->Exec("delete from film"));
        std::unique_ptr<TFdb> window = std::move(w.db);
        TFzaloha restore(nullptr, window.get(), f.config, MainWindowActions(window, nullptr));
        restore.Edirectory->setText(folder);
        {
            DialogScript script;
            script.File(f.config.BackupFolder + "zaloha.zip").Button(QMessageBox::Yes).AutoOkMessages();
            restore.SBobnovitClick();
            QCOMPARE(script.MessageTexts().last(), QString("Databáze byla v pořádku obnovena ze zálohy."));
        }
        Connection fresh;
        QVERIFY(fresh.Open(tmp.Connection()));
        const QMap<QString, QStringList> back = HeldValues(fresh);
        for (const Schema::Table& t : Schema::Tables()) {
            QVERIFY2(stored.value(t.name).size() > 1, t.name);
            QCOMPARE(back.value(t.name), stored.value(t.name));
        }
    }

    // The check reads MySQL's rows in the server's text, and through the driver where that reader is off:
    // every column's edge values hold their dump both ways, and one changed value is found both ways.
    void checkReadsEveryColumnBothWays() {
        FILM_WINDOW(tmp, w, "MySQL");
        QString error;
        QVERIFY2(StoreEdgeValues(tmp, "MySQL", &error), qPrintable(error));
        Connection& conn = *w.db->UniDatabase;
        QString copy;
        QVERIFY(SqlDump::Script(conn, &copy));
        struct ReaderBackOn {
            ~ReaderBackOn() { ServerRows::SetEnabled(true); }
        } backOn;
        for (const bool changed : {false, true}) {
            if (changed)
                QVERIFY(
                    conn.Exec("update medium set nakupni_cena = case when nakupni_cena = 7.25 then 8.25 else "
                              "7.25 end where id = (select id from (select min(id) as id from medium) m)"));
            for (const bool text : {true, false}) {
                ServerRows::SetEnabled(text);
                QString difference;
                QCOMPARE(SqlDump::Matches(conn, copy, &difference), !changed);
                QCOMPARE(difference, changed
                                         ? QString("Tabulka medium má jiný obsah než v kopii před obnovou.")
                                         : QString());
            }
        }
    }

    // A column another client widened: a value that still fits the program's column comes back whole, one
    // that does not stops the backup before any archive is written, naming its table, column and row.
    void backupOfAWidenedColumn_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void backupOfAWidenedColumn() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        QVERIFY(other.Exec(provider == "MySQL" ? "alter table film modify nazev varchar(200)"
                                               : "alter table film alter column nazev type varchar(200)"));
        // varchar(80) in the program: as many letters fit, one more does not.
        const QString fits(80, QChar(0x159));
        QVERIFY(other.Exec("update film set nazev = ? where id = 2", {fits}));
        QCOMPARE(BackUpThroughDialog(w.db.get(), f.config), QString("Záloha byla v pořádku provedena."));
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        QVERIFY(QFile::exists(archive));
        QCOMPARE(RestoreThroughDialog(w.db.get(), f.config, archive, f.root.path() + "/server"),
                 QString("Databáze byla v pořádku obnovena ze zálohy."));
        QCOMPARE(TestDb::Value(other, "select nazev from film where id = 2"), fits);

        QVERIFY(other.Exec(provider == "MySQL" ? "alter table film modify nazev varchar(200)"
                                               : "alter table film alter column nazev type varchar(200)"));
        QVERIFY(other.Exec("update film set nazev = ? where id = 2", {fits + "x"}));
        QVERIFY(QFile::remove(archive));
        QCOMPARE(
            BackUpThroughDialog(w.db.get(), f.config),
            QString("Zálohu se nepodařilo vytvořit, žádný archiv nebyl uložen.\n\nDatabázi nelze zálohovat "
                    "tak, aby šla obnovit: sloupec nazev tabulky film je na serveru definován jinak než v "
                    "programu (varchar(80)) a hodnotu v řádku s id 2 by do něj obnova nevrátila celou."));
        QVERIFY(!QFile::exists(archive));
    }

    // A backup reads the whole catalogue in one state: another client's change committed while the backup
    // reads (here between two of its tables, one read before and one after) is in none of its tables. A
    // caller's own transaction is read as it stands and stays open; otherwise the connection is left as it
    // was, writing and committing as before.
    void backupReadsOneState_data() {
        QTest::addColumn<QString>("provider");
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    void backupReadsOneState() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        const QStringList before = Snapshot(conn);
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        bool changed = false;
        const auto change = [&](const QString& table, int, int) {
            if (table != "film" || changed) return;
            changed = other.Begin() && other.Exec("update c_zanr set nazev = 'jiný'") &&
                      other.Exec("update film set rok = rok + 1") && other.Commit();
        };
        QTemporaryDir dir;
        QString error;
        QVERIFY2(SqlDump::WriteFile(conn, dir.filePath("zaloha.sql"), change, &error), qPrintable(error));
        QVERIFY(changed);
        QVERIFY(!conn.InTransaction());
        QFile file(dir.filePath("zaloha.sql"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString script = QString::fromUtf8(file.readAll());
        QVERIFY2(SqlDump::Run(conn, script, {}, &error), qPrintable(error));
        QCOMPARE(Snapshot(conn), before);
        // The connection writes and commits as before.
        QVERIFY(conn.Exec("update film set rok = 1999 where id = 1"));
        QCOMPARE(TestDb::Value(other, "select rok from film where id = 1"), QString("1999"));

        // Inside a caller's transaction the backup reads what it wrote, and leaves it for the caller to end.
        QVERIFY(conn.Begin());
        QVERIFY(conn.Exec("update film set rok = 2001 where id = 1"));
        QString own;
        QVERIFY2(SqlDump::Script(conn, &own, {}, &error), qPrintable(error));
        QVERIFY(conn.InTransaction());
        QVERIFY(own.contains(QRegularExpression("INSERT INTO .film. \\([^)]*\\) VALUES \\(1,")));
        QVERIFY(conn.Rollback());
        QCOMPARE(TestDb::Value(other, "select rok from film where id = 1"), QString("1999"));
        SqlDump::Dump dump;
        QVERIFY2(SqlDump::Read(conn, own, &dump, &error), qPrintable(error));
        QVERIFY(!SqlDump::Holds(conn, dump, &error));
        QCOMPARE(error, QString("Tabulka film má jiný obsah než v záloze."));
    }

    // A restore whose files cannot all be written fails before any table changes: a file whose place in the
    // target is a folder, a picture folder nobody may write in (the owner of everything writes past the
    // permission bits, so that case needs another user), and one on a file system that takes no file at all.
    void restoreThatCannotPlaceItsFilesChangesNoTable_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("obstacle");
        for (const char* provider : {"MySQL", "PostgreSQL"})
            for (const char* obstacle : {"folder in place of a file", "folder in place of the dump",
                                         "read-only folder", "read-only file system"})
                QTest::newRow(qPrintable(QString(provider) + ", " + obstacle)) << provider << obstacle;
    }
    void restoreThatCannotPlaceItsFilesChangesNoTable() {
        QFETCH(QString, provider);
        QFETCH(QString, obstacle);
        if (obstacle == "read-only folder" && geteuid() == 0)
            QSKIP("the owner of everything writes anywhere");
        FILM_WINDOW(tmp, w, provider);
        Folders f;
        SetUpPictures(*w.db, tmp, f.root.path() + "/server");
        Connection& conn = *w.db->UniDatabase;
        const QStringList before = Snapshot(conn);
        QString script;
        QVERIFY(SqlDump::Script(conn, &script));
        script.replace("Obecná škola", "Obnovená škola");
        const QString target = f.root.path() + "/server";
        QString entry = "filmy_obal/sub";
        if (obstacle == "read-only folder") {
            entry = "filmy_obal/sub/3.jpg";
            QVERIFY(QFile::setPermissions(target + "/filmy_obal/sub", QFile::ReadOwner | QFile::ExeOwner));
        } else if (obstacle == "read-only file system") {
            entry = "filmy_galerie/mnt/3.jpg";
            QVERIFY(QFile::link("/proc", target + "/filmy_galerie/mnt"));
        } else if (obstacle == "folder in place of the dump") {
            entry = "filmy_obal/3.jpg";
            QVERIFY(QDir().mkpath(target + "/filmy_obal/dump.sql"));
        }
        struct Writable {
            QString folder;
            ~Writable() {
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        } writable{target + "/filmy_obal/sub"};
        const QString archive = f.config.BackupFolder + "zaloha.zip";
        QVERIFY(MakeZip(archive, {{"filmy_obal/dump.sql", script.toUtf8()}, {entry, "a file"}}));
        const QMap<QString, QByteArray> pictures = Files(target);
        const QString said = RestoreThroughDialog(w.db.get(), f.config, archive, target);
        QVERIFY2(said.startsWith("Obnova se nezdařila, soubory v adresáři " +
                                 QDir::toNativeSeparators(target) + " zůstaly beze změny."),
                 qPrintable(said));
        QCOMPARE(Snapshot(conn), before);
        QCOMPARE(Files(target), pictures);
    }

    void ftpUpload_data() {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }
    void ftpUpload() {
        QFETCH(bool, passive);
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("zalohy");
        QDir(server.Root()).mkpath("ro");
        QTemporaryDir local;
        WriteFile(local.path() + "/databaze.zip", QByteArray(300000, 'd'));
        WriteFile(local.path() + "/settings.zip", "settings");
        const QList<QPair<QString, QString>> files = {{local.path() + "/databaze.zip", "databaze.zip"},
                                                      {local.path() + "/settings.zip", "settings.zip"}};
        auto client = [&](const QString& password) { return server.Client(passive, password); };

        auto bad = client("spatne");
        QVERIFY(!bad->Connect());
        QCOMPARE(bad->LastError(), FtpClient::Error::Login);
        QVERIFY(!bad->ErrorText().contains("spatne"));

        auto ftp = client(server.password);
        QVERIFY2(ftp->Connect(), qPrintable(ftp->ErrorText()));
        QList<int> percents;
        Backup::Progress progress;
        progress.percent = [&](int p) { percents << p; };
        QStringList lines;
        progress.line = [&](const QString& l) { lines << l; };
        QStringList skipped;
        QString error;
        QVERIFY2(Backup::SendFiles(*ftp, "zalohy", files, progress, &skipped, &error), qPrintable(error));
        QCOMPARE(ReadFile(server.Root() + "/zalohy/databaze.zip"), QByteArray(300000, 'd'));
        QCOMPARE(ReadFile(server.Root() + "/zalohy/settings.zip"), QByteArray("settings"));
        QCOMPARE(lines, (QStringList{"<li>1/2 přenáším soubor databaze.zip </li>",
                                     "<li>2/2 přenáším soubor settings.zip </li>", ""}));
        QCOMPARE(percents.last(), 100);
        const QString commands = server.Commands().join('\n');
        QVERIFY2(passive ? commands.contains("EPSV") || commands.contains("PASV")
                         : commands.contains("EPRT") || commands.contains("PORT"),
                 qPrintable(commands));
        QVERIFY(server.Commands().join('\n').contains("AUTH")); // TLS was asked for first

        // A remote folder that cannot be entered stops the upload; nothing lands in the login folder.
        auto missing = client(server.password);
        QVERIFY(missing->Connect());
        QVERIFY(!Backup::SendFiles(*missing, "chybi", files, {}, &skipped, &error));
        QVERIFY(!QFile::exists(server.Root() + "/databaze.zip"));
        // A folder that refuses files fails the send.
        auto readOnly = client(server.password);
        QVERIFY(readOnly->Connect());
        QVERIFY(!Backup::SendFiles(*readOnly, "ro", files, {}, &skipped, &error));
        QCOMPARE(readOnly->LastError(), FtpClient::Error::Refused);
        QVERIFY(!readOnly->MakeDir("novy"));
        QVERIFY(ftp->MakeDir("novy") && QFileInfo(server.Root() + "/zalohy/novy").isDir());
        QVERIFY(ftp->MakeDir("novy")); // there already
        // A missing local file is skipped and named.
        skipped.clear();
        QVERIFY(
            Backup::SendFiles(*ftp, "", {{local.path() + "/none.zip", "none.zip"}}, {}, &skipped, &error));
        QCOMPARE(skipped, QStringList{local.path() + "/none.zip"});
        // TLS required: this server has none.
        auto tls = client(server.password);
        tls->RequireTls = true;
        QVERIFY(!tls->Connect());
    }

    void ftpBackupFromTheDialog() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Folders f;
        SetUpPictures(*w.db, tmp, QString());
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("zalohy");
        QDir(server.Root()).mkpath("ro");
        WriteFile(f.config.SettingsFolder + "app.ini", "[ftp]\r\n");
        f.config.FtpHost = "127.0.0.1";
        f.config.FtpPort = server.Port();
        f.config.FtpUser = server.user;
        f.config.FtpPassword = server.password;
        f.config.FtpFolder = "zalohy";
        TFzaloha dialog(nullptr, w.db.get(), f.config);
        {
            // Sending replaces what the folder holds: Enter at the question sends nothing.
            DialogScript script;
            script.Enter().AutoOkMessages();
            dialog.SBzalohaftpClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked.first().defaultButton, QMessageBox::No);
            QVERIFY(QDir(server.Root() + "/zalohy").isEmpty());
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBzalohaftpClick();
            QCOMPARE(script.MessageTexts().last(), MessageText(191));
        }
        QCOMPARE(ReadFile(server.Root() + "/zalohy/databaze.zip"),
                 ReadFile(f.config.TempFolder + "databaze.zip"));
        QVERIFY(ZipMethods(server.Root() + "/zalohy/settings.zip").contains("app.ini"));
        // A folder that refuses files: said in Czech with the server's answer.
        dialog.NextInspector1->SetValue("Eaddr", "ro");
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            dialog.SBzalohaftpClick();
            const QString said = script.MessageTexts().last();
            QVERIFY2(said.startsWith(MessageText(190)) &&
                         said.contains("Server soubor nebo složku nepřijal") &&
                         said.contains("Odpověď serveru: 550 cannot store here"),
                     qPrintable(said));
        }
        // A wrong password is said as a failed connection, with the server's answer and without the password.
        dialog.NextInspector1->SetValue("Eheslo", "spatne");
        DialogScript script;
        script.Button(QMessageBox::Yes).AutoOkMessages();
        dialog.SBzalohaftpClick();
        const QString said = script.MessageTexts().last();
        QVERIFY2(said.startsWith(MessageText(188)) && said.contains("Server odmítl přihlášení") &&
                     said.contains("Odpověď serveru: 530 login incorrect") && !said.contains("spatne") &&
                     !said.contains("denied"),
                 qPrintable(said));
    }
};

// Its rows together take far longer than any other class: ctest runs them in parts side by side.
TAVRINO_TEST_IN_PARTS(BackupTest, 6)
#include "BackupTest.moc"
