/*
 * Collects the program's folders, version and addresses at start-up. FromSystem reads the host's
 * values, letting environment variables replace some of them, and the TMMappinfo constructor turns
 * such a set into the public fields other code reads. Constructing it also touches the disk: the
 * data and documents folders are created if needed.
 */
#include "app/Appinfo.h"

#include "platform/Ini.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace {
// An empty folder stays empty, since adding a slash would turn it into the root folder.
QString WithSlash(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}
// A variable set to an empty value counts as unset.
QString EnvOr(const char* name, const QString& fallback) {
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? fallback : QString::fromUtf8(v);
}
} // namespace

AppEnvironment AppEnvironment::FromSystem() {
    AppEnvironment e;
    e.programFolder = WithSlash(QCoreApplication::applicationDirPath());
    e.commonDataFolder =
        EnvOr("TAVRINO_DATA_DIR", QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    e.documentsFolder =
        EnvOr("TAVRINO_DOCUMENTS_DIR", QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    e.tempFolder = WithSlash(QDir::tempPath());
    // The maker's servers are a deployment setting; nothing is contacted unless one is configured.
    e.updateServer = EnvOr("TAVRINO_UPDATE_SERVER", QStringLiteral("http://localhost"));
    e.passphraseWord = EnvOr("TAVRINO_PASSPHRASE_WORD", QString());
    return e;
}

TMMappinfo::TMMappinfo(const QString& productName, const QString& majorVersion, const QString& minorVersion,
                       const AppEnvironment& env) {
    // Repeated here because a caller may pass its own environment; a folder already ending in a
    // slash is unchanged.
    ProgramFolder = WithSlash(env.programFolder);
    CommonDataFolder = env.commonDataFolder;
    DocumentsFolder = env.documentsFolder;
    // mkpath also succeeds for an existing folder. After a failure the field is empty, which tells
    // readers that there is no usable folder.
    if (!CommonDataFolder.isEmpty() && !QDir().mkpath(CommonDataFolder)) CommonDataFolder.clear();
    if (!DocumentsFolder.isEmpty() && !QDir().mkpath(DocumentsFolder)) DocumentsFolder.clear();
    TempFolder = WithSlash(env.tempFolder);

    ProductName = productName;
    MajorVersion = majorVersion;
    MinorVersion = minorVersion;
    BuildText = QStringLiteral("7.0");
    Beta = false;

    // Needs ProgramFolder with its final slash, and ProductName already set, as the suffix is
    // appended to it: "Tavrino 2011" becomes "Tavrino 2011 Portable".
    IniFile portableIni(ProgramFolder + QStringLiteral("portable.ini"));
    Portable = portableIni.ReadBool(QStringLiteral("app"), QStringLiteral("portable"), false);
    if (Portable) ProductName += QStringLiteral(" Portable");

    // The paths bring their own leading slash, so updateServer must not end in one.
    UpdateInfoUrl = env.updateServer + QStringLiteral("/tavr2011/tavr7.inf");
    HelpInfoUrl = env.updateServer + QStringLiteral("/tavr2011/help.inf");
    ReportInfoUrl = env.updateServer + QStringLiteral("/tavr2011/report.inf");
    BetaInfoUrl = env.updateServer + QStringLiteral("/tavr2011/tavr7b.inf");
    SupportEmail = QStringLiteral("podpora@localhost");
    WebSite = QStringLiteral("localhost");
    ProductPageUrl = env.updateServer + QStringLiteral("/tavr/");
}

QString TMMappinfo::VersionText() const {
    QString v = MajorVersion + QLatin1Char('.') + MinorVersion;
    if (Beta) v += QStringLiteral(" beta ") + BuildText;
    return v;
}

QString TMMappinfo::FullVersionText() const {
    return MajorVersion + QLatin1Char('.') + MinorVersion +
           (Beta ? QStringLiteral(" beta ") : QStringLiteral(".")) + BuildText;
}
