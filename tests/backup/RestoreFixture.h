#pragma once
// What the restore tests share: a dump written to a file and restored from it as the dialog restores one, and
// a catalogue whose window reaches its server through a relay the test can stall.
#include "backup/BackupArchive.h"
#include "backup/SqlDump.h"
#include "platform/UnnamedFile.h"
#include "platform/db/Connection.h"
#include "support/StallProxy.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The script written to the file as UTF-8.
inline bool WriteScript(const QString& path, const QString& script) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(script.toUtf8()) == script.toUtf8().size();
}

// The catalogue's dump written to the file, as the program dumps it.
inline bool WriteDump(Connection& conn, const QString& path) {
    QString script;
    return SqlDump::Script(conn, &script) && WriteScript(path, script);
}

// The dump's rows of one table alone written to the file: a dump that only fills that table. False when the
// catalogue was not dumped or the table has no rows.
inline bool WriteTableRows(Connection& conn, const QString& table, const QString& path) {
    QString script;
    if (!SqlDump::Script(conn, &script)) return false;
    QStringList rows;
    for (const QString& line : script.split("\r\n"))
        if (line.startsWith("INSERT INTO `" + table + "`")) rows << line;
    return !rows.isEmpty() && WriteScript(path, rows.join("\r\n") + "\r\n");
}

// A dump file restored as the dialog restores one: from a file of the program's own that the unpacking
// wrote.
inline Backup::TableRestore RestoreFile(Connection& conn, const QString& path,
                                        const Backup::Progress& progress) {
    QFile in(path);
    UnnamedFile dump;
    QString error;
    if (!in.open(QIODevice::ReadOnly) || !dump.Create(QFileInfo(path).absolutePath(), &error)) {
        Backup::TableRestore failed;
        failed.error = QStringLiteral("%1 %2").arg(in.errorString(), error);
        return failed;
    }
    const QByteArray bytes = in.readAll();
    if (!dump.Append(bytes.constData(), bytes.size())) {
        Backup::TableRestore failed;
        failed.error = QStringLiteral("not written");
        return failed;
    }
    return Backup::RestoreTables(conn, dump, progress);
}

// A MySQL catalogue's connection opened through a relay the test can stall, the catalogue dumped into a file,
// and a connection of the test's own beside it, straight to the server, that sees the sessions there.
struct RelayedRestore {
    explicit RelayedRestore(const TestEnv::TempDatabase& tmp)
        : tmp(tmp), proxy(tmp.Params().host, tmp.Params().port), file(dir.filePath("dump.sql")) {}

    // Opens conn through the relay, writes its dump and opens the test's own connection; the reason when any
    // of it fails, empty when all went.
    QString SetUp(Connection& conn) {
        if (proxy.Port() <= 0) return QStringLiteral("the relay did not start");
        if (!proxy.Open(conn, tmp.Connection())) return conn.LastError();
        if (!WriteDump(conn, file)) return QStringLiteral("no dump in ") + file + ": " + conn.LastError();
        if (!other.Open(tmp.Connection())) return other.LastError();
        sessionsBefore = Sessions();
        return QString();
    }

    // The other sessions of the catalogue's database on the server.
    QStringList Sessions() {
        return TestDb::Column(other,
                              "select id from information_schema.processlist where db = database() and "
                              "id <> connection_id() order by id");
    }

    const TestEnv::TempDatabase& tmp;
    StallProxy proxy;
    // Far above what the answer may take: the check's statement, which nothing else ends, waits this long.
    const ScopedWaitLimit waitLimit{30};
    QTemporaryDir dir;
    const QString file;
    Connection other;
    QStringList sessionsBefore;
};
