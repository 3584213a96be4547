// The main window's side of the online service: the service's pages opened with the user signed in, and
// the status bar's online indicator.
#include "app/Hlavni.h"

#include "app/Web.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "online/OnlineCommands.h"
#include "settings/Appconfig.h"

#include <QLabel>

namespace {
const char SignedInNotice[] = "Přihlášen na KVL";
} // namespace

void TFTAVR::ConnectOnlineService(TFdb& db) {
    // The main window's settings sign the window's pages of the service, and its film editors' searches
    // report to the main window's indicator.
    if (db.Catalogue) {
        db.Catalogue->SetServiceLogin([](const QString& page, const QString& id) -> std::optional<QString> {
            if (!FTAVR || !FTAVR->AppConfig) return QString();
            bool answered = false;
            const QString address =
                OnlineCommands::ServicePageAddress(*FTAVR->AppConfig, page, id, &answered);
            if (!answered) return std::nullopt;
            return address;
        });
        db.Catalogue->SetServiceSilence([](QWidget* parent) {
            if (OnlineCommands::ServiceRequestCancelled()) return;
            if (FTAVR && FTAVR->AppConfig) OnlineCommands::ShowConnectionError(parent, *FTAVR->AppConfig);
        });
    }
    if (db.Film) {
        connect(db.Film, &FilmPart::onlineSignedIn, this, [this] {
            NoteCall();
            ShowOnlineSignedIn();
        });
        db.Film->SetServiceAccountCheck([this](QWidget* parent) { return RequireServiceAccount(parent); });
    }
}

void TFTAVR::ShowOnlineSignedIn() {
    QLabel* panel = StatusPanel(OnlinePanel);
    if (panel->property("ImageIndex").toInt() == 2) return;
    panel->setProperty("ImageIndex", 2);
    panel->setText(QString::fromUtf8(SignedInNotice));
}

bool TFTAVR::RequireServiceAccount(QWidget* parent) {
    if (!AppConfig) return false;
    if (OnlineCommands::HasServiceAccount(*AppConfig)) return true;
    if (!OnlineCommands::AskForServiceAccount(parent)) return false;
    EditServiceAccount(parent);
    return OnlineCommands::HasServiceAccount(*AppConfig);
}

QString TFTAVR::OpenServicePage(const QString& kam, const QString& id, bool open) {
    if (!AppConfig) return QString();
    if (!open) return OnlineCommands::ServicePageAddress(*AppConfig, kam, id);
    // A page opened for the user is signed with the user's account; a service that does not answer would
    // give a blank page, so the user is told what failed instead.
    if (!RequireServiceAccount(this)) return QString();
    bool answered = false;
    const QString address = OnlineCommands::ServicePageAddress(*AppConfig, kam, id, &answered);
    if (!answered) {
        if (!OnlineCommands::ServiceRequestCancelled()) OnlineCommands::ShowConnectionError(this, *AppConfig);
        return QString();
    }
    if (AppConfig->ExternalBrowser) {
        OnlineCommands::OpenInBrowser(address);
        return address;
    }
    // The program's own browser, in a tab of its own; it too opens only http and https pages.
    const QString scheme = QUrl(address).scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return address;
    auto* web = new TFweb();
    web->setWindowTitle(QStringLiteral("Korvalis"));
    web->Navigate(address);
    AddChildWindow(web, [this](QWidget* w, CloseAction& a) { ChildWindowClose(w, a); });
    ++OpenWindowCount;
    UpdateMainActions(false, false);
    return address;
}
