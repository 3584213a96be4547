/*
 * Plays the film service on top of FakeHttpServer by installing Answer as the handler for requests
 * that no route names. The setters store ready-made bytes, and Answer finds the ones that fit the
 * page and its parameters, then applies a failure if one is due. Setters run on the test's thread
 * and Answer on the server's, so both take this class's own mutex. Answers and failures are
 * counted by akce, with 0 for the upload page and negative numbers for pictures.
 */
#include "support/FakeKvlService.h"

#include "platform/TextEncoding.h"

#include <optional>

namespace {
const char BasePath[] = "/tavr/aplikace_v2011";
const char UploadPath[] = "/tavr/import_filmoteky7.php";

// Escapes stand for bytes, not characters, so the bytes are gathered first and decoded together:
// "a+%E8" becomes a, space and 0xE8, which is č in windows-1250. A percent sign without two
// characters after it is kept as it is.
QString FormDecode(const QByteArray& value) {
    QByteArray bytes;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < value.size()) {
            bytes += char(value.mid(i + 1, 2).toInt(nullptr, 16));
            i += 2;
        } else {
            bytes += c;
        }
    }
    return FromWindows1250(bytes);
}
} // namespace

FakeKvlService::FakeKvlService() {
    http_.SetHandler(
        [this](const FakeHttpServer::Request& r, FakeHttpServer::Response& out) { return Answer(r, out); });
}

QString FakeKvlService::BaseUrl() const {
    return http_.Url(QString::fromLatin1(BasePath));
}
QString FakeKvlService::SiteUrl() const {
    return http_.Url(QString());
}
QString FakeKvlService::UploadUrl() const {
    return http_.Url(QString::fromLatin1(UploadPath));
}

void FakeKvlService::SetToken(const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    token_ = answer;
}
void FakeKvlService::SetFilm(const QString& id, const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    films_[id] = answer;
}
void FakeKvlService::SetSearch(const QString& text, const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    searches_[text] = answer;
}
void FakeKvlService::SetList(int akce, const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    lists_[akce] = answer;
}
void FakeKvlService::SetPicture(int n, const QByteArray& jpeg) {
    std::lock_guard<std::mutex> lock(mutex_);
    pictures_[n] = jpeg;
}
void FakeKvlService::SetUploadAnswer(const QByteArray& answer) {
    std::lock_guard<std::mutex> lock(mutex_);
    uploadAnswer_ = answer;
}
// Resets the count, so afterAnswers starts from this call: Fail(2, Close, 3) lets three more film
// requests through and drops the fourth. Failure::None lifts an earlier failure.
void FakeKvlService::Fail(int akce, Failure failure, int afterAnswers) {
    std::lock_guard<std::mutex> lock(mutex_);
    failures_[akce] = failure;
    failAfter_[akce] = afterAnswers;
    served_[akce] = 0;
}

// Repeated names are kept. "x?a=1&b" gives a with "1" and b with an empty text; a target without a
// question mark gives an empty list.
QList<QPair<QString, QString>> FakeKvlService::Parameters(const QByteArray& target) {
    QList<QPair<QString, QString>> out;
    const qsizetype q = target.indexOf('?');
    if (q < 0) return out;
    for (const QByteArray& pair : target.mid(q + 1).split('&')) {
        const qsizetype eq = pair.indexOf('=');
        out.append(
            {FormDecode(eq < 0 ? pair : pair.left(eq)), eq < 0 ? QString() : FormDecode(pair.mid(eq + 1))});
    }
    return out;
}

bool FakeKvlService::Answer(const FakeHttpServer::Request& request, FakeHttpServer::Response& response) {
    std::lock_guard<std::mutex> lock(mutex_);
    QByteArray path = request.target;
    if (path.startsWith("http://")) path = path.mid(path.indexOf('/', 7)); // asked as a proxy
    const qsizetype q = path.indexOf('?');
    const QByteArray page = q < 0 ? path : path.left(q);
    const auto params = Parameters(path);
    const auto param = [&params](const char* name) {
        for (const auto& p : params)
            if (p.first == QLatin1String(name)) return p.second;
        return QString();
    };
    response.contentType = "text/html; charset=windows-1250";

    int akce = -1;
    // Stays unset when nothing fits, which ends as the server's 404. An empty answer that was set
    // still counts as an answer.
    std::optional<QByteArray> body;
    if (page == QByteArray(BasePath) + ".php") {
        akce = param("akce").toInt();
        switch (akce) {
        case 8:
            body = token_;
            break;
        case 2:
            // A film the service has no record of is answered with the word, as the search is.
            body = films_.value(param("id"), "NOFILM");
            break;
        case 12:
            body = searches_.value(param("hledat"), "NOFILM");
            break;
        case 13:
        case 20:
        case 21:
        case 22:
            // A list that was not set leads to 404, unlike an unknown film or search.
            if (lists_.contains(akce)) body = lists_.value(akce);
            break;
        default:
            break;
        }
    } else if (page == UploadPath && request.method == "POST") {
        akce = 0;
        body = uploadAnswer_;
    } else if (page.startsWith("/img/") && page.endsWith(".jpg")) {
        // The 9 is the length of "/img/" plus ".jpg": "/img/12.jpg" has 11 characters, so 2 are
        // read from position 5.
        const int n = page.mid(5, page.size() - 9).toInt();
        if (pictures_.contains(n)) body = pictures_.value(n);
        akce = -n;
        response.contentType = "image/jpeg";
    }
    if (!body) return false;

    // Counts just the requests that have an answer. With failAfter_ at 2, the counts 0 and 1 are
    // answered and 2 is the first to fail.
    const bool failing = served_[akce]++ >= failAfter_.value(akce, 0);
    switch (failing ? failures_.value(akce, Failure::None) : Failure::None) {
    case Failure::None:
        response.body = *body;
        break;
    case Failure::ServerError:
        response.status = 500;
        response.body = "error";
        break;
    case Failure::Close:
        response.closeWithoutAnswer = true;
        break;
    case Failure::Stall:
        // Thirty bytes at one a second keep the answer going for about half a minute.
        response.body = QByteArray(30, 'x');
        response.chunkSize = 1;
        response.chunkDelayMs = 1000;
        break;
    case Failure::Oversize:
        response.body = QByteArray(20 * 1024 * 1024 + 1, 'x');
        break;
    case Failure::ToFile:
        response.status = 302;
        response.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/hostname")));
        break;
    }
    return true;
}
