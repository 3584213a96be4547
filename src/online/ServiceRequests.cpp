#include "online/ServiceRequests.h"

#include "platform/TextEncoding.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/WaitWindow.h"
#include "settings/Appconfig.h"

#include <QCryptographicHash>
#include <QFile>
#include <atomic>

namespace ServiceRequests {

Account AccountOf(const TMyAppConfig& config) {
    return Account{config.ServiceEmail, config.ServicePassword, config.ServiceProtocolVersion};
}

QString EncodeValue(const QString& value) {
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (const char ch : ToWindows1250(value)) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~') {
            out += QLatin1Char(char(b));
        } else if (b == ' ') {
            out += QLatin1Char('+');
        } else {
            out += QLatin1Char('%');
            out += QLatin1Char(hex[b >> 4]);
            out += QLatin1Char(hex[b & 0xF]);
        }
    }
    return out;
}

QString Md5Of(const QString& text) {
    return QString::fromLatin1(
        QCryptographicHash::hash(ToWindows1250(text), QCryptographicHash::Md5).toHex());
}

QString TokenOfAnswer(const QString& answer) {
    const qsizetype dollar = answer.indexOf(QLatin1Char('$'));
    return dollar < 0 ? QString() : answer.left(dollar);
}

QString LoginHash(const Account& account, const QString& token) {
    const QString e = account.email.toLower();
    const QString& p = account.password;
    const QString a = Md5Of(p + QLatin1String(HashWordA1) + e + token + QLatin1String(HashWordA2));
    const QString b = Md5Of(QLatin1String(HashWordB1) + p + e + p + token + QLatin1String(HashWordB2));
    // Runs of 8 to 16 characters, taken in turn from the two digests.
    return a.mid(0, 8) + b.mid(0, 12) + a.mid(8, 16) + b.mid(12, 8) + a.mid(24, 8) + b.mid(20, 12);
}

QString HashEmail(const Account& account) {
    return Md5Of(account.email.toLower());
}

QString HashEmailPassword(const Account& account) {
    return Md5Of(account.password + account.email.toLower());
}

QString MachineIdOf(const QByteArray& machineIdFile) {
    const QByteArray digits = machineIdFile.trimmed().left(8);
    bool ok = digits.size() == 8;
    const quint32 value = ok ? digits.toUInt(&ok, 16) : 0;
    if (!ok) return QStringLiteral("0");
    return QString::number(qint32(value)).left(10);
}

QString GetMachineId(const QString& machineIdPath) {
    QFile file(machineIdPath);
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("0");
    return MachineIdOf(file.read(64));
}

namespace {
QString Signed(const QString& base, int akce, const Account& account, const QString& hash) {
    return base + QStringLiteral(".php?akce=") + QString::number(akce) + QStringLiteral("&email=") +
           EncodeValue(account.email.toLower()) + QStringLiteral("&hash=") + EncodeValue(hash) +
           QStringLiteral("&verze=") + EncodeValue(account.version);
}
} // namespace

QString TokenAddress(const QString& base) {
    return base + QStringLiteral(".php?akce=8");
}

QString FilmAddress(const QString& base, const Account& account, const QString& hash, const QString& id) {
    // The id goes before the hash here; the service reads the parameters of this request in this order.
    return base + QStringLiteral(".php?akce=2&email=") + EncodeValue(account.email.toLower()) +
           QStringLiteral("&id=") + EncodeValue(id) + QStringLiteral("&hash=") + EncodeValue(hash) +
           QStringLiteral("&verze=") + EncodeValue(account.version);
}

QString PageAddress(const QString& base, const Account& account, const QString& hash, const QString& kam,
                    const QString& id) {
    return Signed(base, ServicePage, account, hash) + QStringLiteral("&kam=") + EncodeValue(kam) +
           QStringLiteral("&id=") + EncodeValue(id);
}

QString SearchAddress(const QString& base, const Account& account, const QString& hash, const QString& text) {
    return Signed(base, Search, account, hash) + QStringLiteral("&hledat=") + EncodeValue(text) +
           QStringLiteral("&check=") + QLatin1String(SearchCheckWord);
}

QString ListAddress(const QString& base, int akce, const Account& account, const QString& hash,
                    const QString& machineId) {
    return Signed(base, akce, account, hash) + QStringLiteral("&check=") + EncodeValue(machineId);
}

namespace {
thread_local bool lastCancelled = false;
thread_local bool lastTimedOut = false;
} // namespace

bool Perform(HttpClient& client, const std::function<bool()>& request, const Progress& progress) {
    bool ok = false;
    if (!Ui::WaitsBeside()) {
        if (progress) client.Progress = client.UploadProgress = progress;
        ok = request();
    } else {
        // On the user-interface thread the request runs beside it: a service that accepts and never answers
        // holds the program up no longer than the user wants. The caller's progress still runs here.
        std::atomic<qint64> done{0}, total{0};
        const auto note = [&done, &total](qint64 d, qint64 t) {
            done = d;
            total = t;
            return true;
        };
        client.Progress = note;
        client.UploadProgress = note;
        Ui::Wait wait;
        wait.text = QString::fromUtf8("Čekám na odpověď serveru KVL…");
        wait.work = [&] { ok = request(); };
        wait.stop = [&client] { client.Cancel(); };
        if (progress) wait.tick = [&] { return progress(done, total); };
        Ui::WaitFor(nullptr, wait);
    }
    lastCancelled = !ok && client.LastError() == HttpClient::Error::Cancelled;
    lastTimedOut = !ok && client.LastError() == HttpClient::Error::Timeout;
    return ok;
}

bool FetchBytes(const TMyAppConfig& config, const QString& address, QByteArray* body,
                const Progress& progress) {
    // The client speaks http and https only, also after a redirect, so an address out of an answer cannot
    // reach a local file or another kind of service.
    HttpClient client;
    config.SetupHttpClient(client);
    client.TimeoutMs = config.ServiceRequestTimeoutMs;
    client.MaxBodyBytes = MaxAnswerBytes;
    // An address on the service carries the account; no redirect may hand it to another host.
    client.RedirectsWithinHost = HttpClient::SameHost(config.ServiceBaseUrl, address);
    return Perform(
        client, [&] { return client.Get(address, body); }, progress);
}

bool WasCancelled() {
    return lastCancelled;
}

bool TimedOut() {
    return lastTimedOut;
}

bool Fetch(const TMyAppConfig& config, const QString& address, QString* answer, const Progress& progress) {
    QByteArray bytes;
    const bool ok = FetchBytes(config, address, &bytes, progress);
    if (answer) *answer = ok ? FromWindows1250(bytes) : QString();
    return ok;
}

QString MakeServiceHash(const TMyAppConfig& config, bool* answered) {
    QString answer;
    const bool ok = Fetch(config, TokenAddress(config.ServiceBaseUrl), &answer);
    if (answered) *answered = ok;
    return LoginHash(AccountOf(config), TokenOfAnswer(answer));
}

bool IsVersionDown(const QString& answer) {
    return answer.contains(QLatin1String("versiondown"));
}

bool IsNoFilm(const QString& answer) {
    return answer.contains(QLatin1String("NOFILM"));
}

} // namespace ServiceRequests
