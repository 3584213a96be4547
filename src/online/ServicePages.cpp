#include "online/ServicePages.h"

#include "online/ServiceRequests.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "settings/Appconfig.h"

#include <QUrl>

namespace ServicePages {

QString Address(const TMyAppConfig& config, const QString& kam, const QString& id, bool* answered) {
    return ServiceRequests::PageAddress(config.ServiceBaseUrl, ServiceRequests::AccountOf(config),
                                        ServiceRequests::MakeServiceHash(config, answered), kam, id);
}

bool HasAccount(const TMyAppConfig& config) {
    return !config.ServiceEmail.trimmed().isEmpty() && !config.ServicePassword.isEmpty();
}

bool AskForAccount(QWidget* parent) {
    return Ui::AskYesNo(
               parent,
               QString::fromUtf8("Tato funkce pracuje s vaším účtem na KVL, který zatím není zadán.\n\n"
                                 "Chcete nyní zadat e-mail a heslo účtu v nastavení programu?"),
               QString::fromUtf8("Účet na KVL")) == QMessageBox::Yes;
}

bool OpenInBrowser(const QString& address) {
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return false;
    return Launcher::OpenWebAddress(address);
}

QString SiteOf(const QString& serviceBaseUrl) {
    const QUrl url(serviceBaseUrl);
    if (!url.isValid() || url.host().isEmpty()) return QString();
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString HomeOf(const QString& serviceBaseUrl) {
    const QString site = SiteOf(serviceBaseUrl);
    return site.isEmpty() ? site : site + QLatin1Char('/');
}

} // namespace ServicePages
