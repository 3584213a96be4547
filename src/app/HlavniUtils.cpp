// Helpers of the main window that keep no state: file names from texts, folder tests, CDATA wrapping, the
// backup file stem and the preparation of HTTP clients.
#include "app/Hlavni.h"
#include "online/OnlineCommands.h"
#include "platform/DateText.h"
#include "platform/FileNames.h"
#include "platform/net/HttpClient.h"
#include "settings/Appconfig.h"

#include <QFileInfo>

QString TFTAVR::SafeFileName(const QString& text) {
    return FileNames::SafeFileName(text);
}

// False also for a path that names a plain file.
bool TFTAVR::FolderExists(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

QString TFTAVR::AddTrailingBackslash(const QString& path) {
    return FileNames::AddTrailingBackslash(path);
}

QString TFTAVR::WrapCData(const QString& text) {
    return OnlineCommands::WrapCData(text);
}

// Builds month, day and the last two digits of the year: 5 March 2011 becomes "030511". A text
// that is no date, or a year of fewer than four digits, gives the fixed stem "zal07". The result
// is the caller's own buffer, so the reference lives only as long as that buffer.
QString& TFTAVR::MakeBackupName(const QString& dateText, QString& buffer) {
    const QDate date = DateText::Parse(dateText);
    const QString year = date.isValid() ? QString::number(date.year()) : QString();
    if (!date.isValid() || year.size() < 4) {
        buffer = QStringLiteral("zal07");
        return buffer;
    }
    buffer = QStringLiteral("%1%2")
                 .arg(date.month(), 2, 10, QLatin1Char('0'))
                 .arg(date.day(), 2, 10, QLatin1Char('0')) +
             year.mid(2, 2);
    return buffer;
}

// Without a configuration the client keeps its own settings and the request can still be made.
void TFTAVR::SetupHttpClient(HttpClient& client) const {
    if (AppConfig) SetupHttpClient(*AppConfig, client);
}

void TFTAVR::SetupHttpClient(const TMyAppConfig& config, HttpClient& client) {
    config.SetupHttpClient(client);
}
