/*
 * Reads the small texts that announce new versions, keeps the installed version numbers in an INI
 * file and decides whether an archive on offer is newer. ParseInfoFile and InstalledVersion supply
 * the two sides that NewerArchive compares, and RecordInstalledVersion stores the number a later
 * InstalledVersion call reads back. Nothing is downloaded here, and a failure shows only in the
 * returned value: a version of -1, an empty string or false.
 */
#include "app/Update.h"

#include "platform/Ini.h"

#include <QRegularExpression>
#include <QUrl>

namespace Update {

InfoFile ParseInfoFile(const QByteArray& text) {
    InfoFile info;
    const QString s = QString::fromUtf8(text);
    const qsizetype semicolon = s.indexOf(QLatin1Char(';'));
    if (semicolon < 0) return info;
    bool ok = false;
    // toInt refuses a dotted version or a number too large for int, and the version then stays -1.
    const int version = s.left(semicolon).trimmed().toInt(&ok);
    if (!ok) return info;
    info.version = version;
    // In "12;a.zip$" the semicolon is at 2 and the dollar at 8, so mid(3, 5) gives "a.zip".
    const qsizetype dollar = s.indexOf(QLatin1Char('$'), semicolon + 1);
    if (dollar >= 0) info.url = s.mid(semicolon + 1, dollar - semicolon - 1).trimmed();
    return info;
}

ProgramInfo ParseProgramInfo(const QByteArray& text) {
    ProgramInfo info;
    const QString s = QString::fromUtf8(text);
    const qsizetype semicolon = s.indexOf(QLatin1Char(';'));
    if (semicolon < 0) return info;
    const QString version = s.left(semicolon).trimmed();
    static const QRegularExpression dotted(QStringLiteral("^\\d+(\\.\\d+)*$"));
    if (!dotted.match(version).hasMatch()) return info;
    info.version = version;
    const qsizetype dollar = s.indexOf(QLatin1Char('$'), semicolon + 1);
    if (dollar >= 0) info.url = s.mid(semicolon + 1, dollar - semicolon - 1).trimmed();
    return info;
}

// The shorter version is filled up with zeros, so "7.0" equals "7.0.0" and is older than "7.0.1".
int CompareVersions(const QString& a, const QString& b) {
    static const QRegularExpression separator(QStringLiteral("\\D+"));
    const QStringList x = a.split(separator, Qt::SkipEmptyParts);
    const QStringList y = b.split(separator, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i) {
        const qlonglong u = i < x.size() ? x[i].toLongLong() : 0;
        const qlonglong v = i < y.size() ? y[i].toLongLong() : 0;
        if (u != v) return u < v ? -1 : 1;
    }
    return 0;
}

static QString IniPath(const QString& reportFolder) {
    QString folder = reportFolder;
    // An empty folder gets no slash, else the path would start at the root of the file system.
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("update.ini");
}

int InstalledVersion(const QString& reportFolder, int kind) {
    IniFile ini(IniPath(reportFolder));
    // An archive with no recorded version counts as 0, so a positive version on offer is newer.
    return ini.ReadInteger(QStringLiteral("update") + QString::number(kind), QStringLiteral("version"), 0);
}

bool RecordInstalledVersion(const QString& reportFolder, int kind, int version) {
    IniFile ini(IniPath(reportFolder));
    ini.WriteInteger(QStringLiteral("update") + QString::number(kind), QStringLiteral("version"), version);
    return ini.UpdateFile();
}

QString NewerArchive(const InfoFile& info, int installedVersion) {
    if (info.version == -1) return QString();
    return installedVersion < info.version ? info.url : QString();
}

QString ArchiveFileName(int kind) {
    return kind == Help ? QStringLiteral("tavr7_help.zip") : QStringLiteral("tavr7_report.zip");
}

QString TargetFolder(const QString& reportFolder, int kind) {
    QString folder = reportFolder;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return kind == Help ? folder + QStringLiteral("help/") : folder;
}

bool IsDownloadAddress(const QString& url) {
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace Update
