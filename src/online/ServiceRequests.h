#pragma once
// Requests to the online film database service. Every request is one GET address: the service's base
// address, ".php?akce=", the request code and its parameters in the order the service expects. Requests that
// act for the user carry the account's e-mail (lower case), a login hash made anew with a fresh server token,
// and the protocol version.
//
// The full address of a signed request holds the login hash: it is handed to the HTTP client (or to the
// embedded browser for the service pages) and to nothing else: never to a log, a message or a setting.
#include <QByteArray>
#include <QString>
#include <functional>

class HttpClient;
class TMyAppConfig;

namespace ServiceRequests {

// ---- what the service and this program agree on (the test service uses the same values) ----
//
// Parameter values travel form-encoded: the value's windows-1250 bytes, ASCII letters, digits and "-", ".",
// "_", "~" as they are, a blank as "+", every other byte as "%" and two upper-case hexadecimal digits.
// Characters that windows-1250 cannot hold are sent as "?" (they cannot be in the service's data either).
//
// The search's check word: shows the service that the search comes from this program.
inline constexpr char SearchCheckWord[] = "tavrinodva";
// The fixed words of the two digests of the login hash.
inline constexpr char HashWordA1[] = "kobaltek"; // 8 letters
inline constexpr char HashWordA2[] = "ruzenec";  // 7 letters
inline constexpr char HashWordB1[] = "lis";      // 3 letters
inline constexpr char HashWordB2[] = "42zb";     // two digits, two letters
// The longest answer kept in memory (how long one request may take is TMyAppConfig::ServiceRequestTimeoutMs).
inline constexpr qint64 MaxAnswerBytes = 20 * 1024 * 1024;

// The request codes.
enum Akce {
    Film = 2,
    ServicePage = 3,
    Token = 8,
    Search = 12,
    Collection = 13,
    Reminders = 20,
    RemindersToday = 21,
    RemindersSoon = 22
};

// The account a signed request acts for.
struct Account {
    QString email;    // sent in lower case
    QString password; // never sent, only mixed into digests
    QString version;  // the protocol version ("513")
};
Account AccountOf(const TMyAppConfig& config);

// One parameter value, form-encoded as above.
QString EncodeValue(const QString& value);

// The MD5 digest of the text's windows-1250 bytes as 32 lower-case hexadecimal characters.
QString Md5Of(const QString& text);

// The server token out of the answer to akce 8: the text before the first "$"; empty without one.
QString TokenOfAnswer(const QString& answer);
// The 64-character login hash of an account for a server token.
QString LoginHash(const Account& account, const QString& token);
// MD5 of the lower-case e-mail; MD5 of the password followed by the lower-case e-mail.
QString HashEmail(const Account& account);
QString HashEmailPassword(const Account& account);

// The machine id sent as "check": a signed 32-bit decimal number, cut to 10 characters, from the first eight
// hexadecimal digits of the contents of a machine-id file; "0" when they cannot be read.
QString MachineIdOf(const QByteArray& machineIdFile);
QString GetMachineId(const QString& machineIdPath = QStringLiteral("/etc/machine-id"));

// ---- the addresses; base is the service's base address, hash a fresh login hash ----
QString TokenAddress(const QString& base);
QString FilmAddress(const QString& base, const Account& account, const QString& hash, const QString& id);
QString PageAddress(const QString& base, const Account& account, const QString& hash, const QString& kam,
                    const QString& id);
QString SearchAddress(const QString& base, const Account& account, const QString& hash, const QString& text);
// akce 13, 20, 21 or 22: the account's lists, checked with the machine id.
QString ListAddress(const QString& base, int akce, const Account& account, const QString& hash,
                    const QString& machineId);

// ---- sending ----

// Called while an answer arrives and while it is awaited (on the caller's thread); false stops the request.
// On the user-interface thread a request runs beside it, the windows keep painting and a wait of more than a
// moment shows a window with "Zrušit".
using Progress = std::function<bool(qint64 received, qint64 total)>;

// Runs a request of a client prepared by the caller (request calls one of its methods), as Progress says;
// progress gets the bytes received, or sent while a form goes out.
bool Perform(HttpClient& client, const std::function<bool()>& request, const Progress& progress = {});

// One GET of the address through a client prepared by the settings, the body kept as it came (pictures).
bool FetchBytes(const TMyAppConfig& config, const QString& address, QByteArray* body,
                const Progress& progress = {});
// The same, the answer read as windows-1250.
// False when the request failed (no connection, time-out, an HTTP error, an answer over the size limit).
bool Fetch(const TMyAppConfig& config, const QString& address, QString* answer,
           const Progress& progress = {});

// True when the last request of this thread was stopped before its end: by the user ("Zrušit") or by its
// progress callback. A stopped request is no failure of the service to report.
bool WasCancelled();
// True when the last request of this thread ran out of its time: the service did not answer in time.
bool TimedOut();

// A fresh login hash: one akce 8 request for the token (a failed one gives an empty token). answered, when
// given, tells whether the token request succeeded; the actions of the user end when it did not, rather than
// wait for a silent service a second time with the signed request.
QString MakeServiceHash(const TMyAppConfig& config, bool* answered = nullptr);

// The answer words the callers test, anywhere in an answer.
bool IsVersionDown(const QString& answer);
bool IsNoFilm(const QString& answer);

} // namespace ServiceRequests
