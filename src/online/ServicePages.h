#pragma once
// The service's own pages (the user's profile, a film's page, the TV programme ...) opened with the user
// signed in: a page request (akce 3) with the account, a fresh login hash, the page code and an id. The
// address carries the login hash: it goes to a browser only, never to a log, a message or a setting.
#include <QString>

class QWidget;
class TMyAppConfig;

namespace ServicePages {

// The page codes of the commands that open the service's pages.
enum Page {
    Home = 0,
    Catalogue = 1,
    Film = 2,
    FilmComments = 3,
    AddComment = 4,
    Profile = 5,
    Best = 6,
    Ratings = 7,
    Messages = 8,
    Collection = 9,
    AccountSettings = 10,
    ProgramPages = 11,
    Trailer = 12,
    Comments = 13,
    WantToSee = 14,
    Deals = 15,
    ShowCollection = 19,
    SpySettings = 20,
    TvNow = 21,
    TvFrom16 = 22,
    TvFrom20 = 23
};

// The signed-in address of a page (one token request for the hash). answered, when given, tells whether the
// service answered that request: a page of a service that does not answer would open blank.
QString Address(const TMyAppConfig& config, const QString& kam, const QString& id, bool* answered = nullptr);

// The account the requests act for is entered: an e-mail and a password.
bool HasAccount(const TMyAppConfig& config);
// Tells the user that the command needs the account on KVL, which is not entered yet, and asks whether to
// enter it now; true when the user wants to.
bool AskForAccount(QWidget* parent);

// Hands an address to the desktop's browser when it is an http or https address; false otherwise or when
// the desktop could not take it.
bool OpenInBrowser(const QString& address);

// The service's public site (scheme, host and port of the request address, without a trailing "/"); the
// film and comments pages and the program's pages hang below it.
QString SiteOf(const QString& serviceBaseUrl);
// The same with a trailing "/": the service's home page.
QString HomeOf(const QString& serviceBaseUrl);

} // namespace ServicePages
