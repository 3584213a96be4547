/*
 * Checks how requests to the film service are built, signed, sent and read back. The first tests
 * compare pure functions with fixed strings: addresses, digests, the token cut from an answer, the
 * machine number. The later ones start a FakeKvlService, point a TMyAppConfig at it, and let
 * MakeServiceHash fetch the token before a signed address is built and passed to Fetch. That order
 * matters because the hash is part of the address. Failure cases look at the output argument as
 * well as the returned bool.
 */
#include "online/ServiceRequests.h"
#include "platform/net/HttpClient.h"
#include "settings/Appconfig.h"
#include "support/FakeKvlService.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

using namespace ServiceRequests;

// QTest stores data columns as QVariant, so the enum must be a known metatype before
// failures_data() can declare a column of it and failures() can fetch it.
Q_DECLARE_METATYPE(FakeKvlService::Failure)

namespace {
// An e-mail that would change the request if it were sent as it is: "&" starts a parameter, "+" reads as a
// blank, "#" cuts the rest off; the Czech letters travel as windows-1250 bytes.
const QString TrickyEmail = QStringLiteral("Jan.Novák+kino&co#1@Příklad.cz");
// The sent form is lower-cased first, then escaped byte by byte: "á" is the single byte E1, "ř" F8
// and "í" ED, where UTF-8 would give two bytes each. "+" becomes %2B, "&" %26 and "#" %23, while
// "@" stays as it is.
const QString TrickyEmailSent = QStringLiteral("jan.nov%E1k%2Bkino%26co%231%40p%F8%EDklad.cz");
} // namespace

// QTest runs the private slots as tests; a slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. Tests that need a service create their own,
// so recorded requests and set failures do not leak from one to another.
class ServiceRequestsTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("expected");
        const QString b = QStringLiteral("https://kvl.example/tavr/aplikace");
        // The password is set but appears in none of the expected addresses; only the hash stands
        // for it.
        const Account a{TrickyEmail, QStringLiteral("heslo"), QStringLiteral("513")};
        const QString h = QStringLiteral("0123abcd");
        // The film address cannot use this common part, because there the id stands between the
        // e-mail and the hash. The comparison is textual, so a changed parameter order fails too.
        const QString signedPart =
            QStringLiteral("&email=") + TrickyEmailSent + QStringLiteral("&hash=0123abcd&verze=513");
        QTest::newRow("8 token") << TokenAddress(b) << b + QStringLiteral(".php?akce=8");
        QTest::newRow("2 film") << FilmAddress(b, a, h, QStringLiteral("4711"))
                                << b + QStringLiteral(".php?akce=2&email=") + TrickyEmailSent +
                                       QStringLiteral("&id=4711&hash=0123abcd&verze=513");
        QTest::newRow("3 page") << PageAddress(b, a, h, QStringLiteral("21"), QStringLiteral("-1"))
                                << b + QStringLiteral(".php?akce=3") + signedPart +
                                       QStringLiteral("&kam=21&id=-1");
        // Two blanks become two plus signs, so they are not merged, and a literal "%" becomes %25.
        // The check value of a search is a fixed word, while the lists take theirs from the
        // caller.
        QTest::newRow("12 search, blanks and specials")
            << SearchAddress(b, a, h, QStringLiteral("Pelíšky  a&b=c#d%"))
            << b + QStringLiteral(".php?akce=12") + signedPart +
                   QStringLiteral("&hledat=Pel%ED%9Aky++a%26b%3Dc%23d%25&check=tavrinodva");
        // The four lists differ only in the akce number. The check value has the longest form a
        // machine number takes, a minus and nine digits, and the minus is sent unescaped.
        for (const int akce : {13, 20, 21, 22})
            QTest::addRow("%d list", akce) << ListAddress(b, akce, a, h, QStringLiteral("-123456789"))
                                           << b + QStringLiteral(".php?akce=") + QString::number(akce) +
                                                  signedPart + QStringLiteral("&check=-123456789");
        // An empty e-mail keeps its parameter name with nothing after the equals sign; the
        // parameter is not dropped.
        QTest::newRow("empty account still sent")
            << ListAddress(b, 13, Account{QString(), QString(), QStringLiteral("513")}, h,
                           QStringLiteral("0"))
            << b + QStringLiteral(".php?akce=13&email=&hash=0123abcd&verze=513&check=0");
    }
    void addresses() {
        QFETCH(QString, address);
        QFETCH(QString, expected);
        QCOMPARE(address, expected);
    }

    // The digests are taken over windows-1250 bytes; the values were computed outside the program.
    void digests() {
        // Accented letters in both the e-mail and the password make the digests depend on the
        // encoding: hashing UTF-8 bytes instead would change the values.
        const Account a{QStringLiteral("Jan.Novák@Příklad.cz"), QStringLiteral("Heslo čtyři"),
                        QStringLiteral("513")};
        QCOMPARE(LoginHash(a, QStringLiteral("tok123")),
                 QStringLiteral("da6607cf09cda8a984567e676b65a23b05da916e69830438bc84c1f7a2ab6783"));
        // An empty token, and below even an empty account, still yields a full digest, not an
        // empty string. MakeServiceHash relies on this when no token comes.
        QCOMPARE(LoginHash(a, QString()),
                 QStringLiteral("d0afc0dd6d39a2ed3c7a5e7e71c7703c3cb4e5bc5824e9020fdadcb82d27694d"));
        QCOMPARE(LoginHash(Account{}, QString()),
                 QStringLiteral("4538823e4a379d8dd74e2b1ae2c43dcd235e31f80448a6995bfabba75af9395e"));
        QCOMPARE(HashEmail(a), QStringLiteral("f9bee0f5e2c3e51089ad0c83b2c432dd"));
        QCOMPARE(HashEmailPassword(a), QStringLiteral("16b2bd113081aea87277fef3cc3adf04"));
    }

    void token_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("token");
        QTest::newRow("up to the first $") << "tok123$rest$more"
                                           << "tok123";
        // Without the closing "$" the answer counts as no token at all, so an error text from the
        // service is not taken for one.
        QTest::newRow("no $") << "tok123"
                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void token() {
        QFETCH(QString, answer);
        QFETCH(QString, token);
        QCOMPARE(TokenOfAnswer(answer), token);
    }

    void machineId_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("id");
        // The first eight hexadecimal digits form the number: 00001e61 is 7777. The digits after
        // them and the line end do not change it.
        QTest::newRow("four digits") << QByteArray("00001e61ffffffffffffffffffffffff\n") << "7777";
        // The eight digits are read as a signed 32-bit number: 9a3c5e7f is -1707319681. The text
        // is then cut to ten characters, which drops the final 1 and leaves -170731968.
        QTest::newRow("high bit: minus and nine digits")
            << QByteArray("9a3c5e7f0123456789abcdef01234567") << "-170731968";
        QTest::newRow("largest negative") << QByteArray("80000000000000000000000000000000") << "-214748364";
        QTest::newRow("not hexadecimal") << QByteArray("zz000000000000000000000000000000") << "0";
        // 1234 would be a valid hexadecimal number, yet fewer than eight digits give "0", just
        // like unreadable text.
        QTest::newRow("too short") << QByteArray("1234") << "0";
        QTest::newRow("empty") << QByteArray() << "0";
    }
    void machineId() {
        QFETCH(QByteArray, file);
        QFETCH(QString, id);
        QCOMPARE(MachineIdOf(file), id);
    }

    void machineIdFile() {
        QTemporaryDir dir;
        // A missing file gives the same "0" as unusable content, so a caller cannot tell the two
        // apart.
        QCOMPARE(GetMachineId(dir.filePath(QStringLiteral("missing"))), QStringLiteral("0"));
        QFile f(dir.filePath(QStringLiteral("machine-id")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("0000abcd00000000000000000000000\n");
        // Closing writes out the buffered bytes; GetMachineId opens the file by name and could
        // otherwise find it empty.
        f.close();
        QCOMPARE(GetMachineId(f.fileName()), QStringLiteral("43981"));
    }

    // A signed request against the test service: a token request first, then the film request whose hash
    // is the one of that token, and the answer read as windows-1250.
    void signedRequestToTheService() {
        FakeKvlService service;
        service.SetToken("zeton9$x");
        // ED and 9A are "í" and "š" in windows-1250. They are not valid UTF-8 here, so the
        // comparison with "Pelíšky" fails if the answer is decoded in another way.
        service.SetFilm(QStringLiteral("4711"), QByteArray("%#%jmeno_filmu#Pel\xed\x9aky$$"));
        TMyAppConfig config;
        config.ServiceBaseUrl = service.BaseUrl();
        config.ServiceEmail = TrickyEmail;
        config.ServicePassword = QStringLiteral("heslo");

        // This call itself sends the token request. The service answers "zeton9$x", of which only
        // "zeton9" goes into the hash.
        const QString hash = MakeServiceHash(config);
        QCOMPARE(hash, LoginHash(AccountOf(config), QStringLiteral("zeton9")));
        QString answer;
        bool progressed = false;
        // The assignment doubles as the return value, so the callback answers true each time it is
        // called.
        const auto progress = [&progressed](qint64, qint64) { return progressed = true; };
        QVERIFY(Fetch(config,
                      FilmAddress(config.ServiceBaseUrl, AccountOf(config), hash, QStringLiteral("4711")),
                      &answer, progress));
        QVERIFY(progressed);
        QCOMPARE(answer, QStringLiteral("%#%jmeno_filmu#Pelíšky$$"));

        const auto requests = service.Requests();
        // Exactly two requests: one made by MakeServiceHash and one by Fetch, so signing costs a
        // single token request. The check also guards the indexing below.
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].target, QByteArray("/tavr/aplikace_v2011.php?akce=8"));
        // The parameters are compared decoded and in order. The e-mail must come back whole, only
        // lower-cased, and the version 513 comes from AccountOf, as the test sets none.
        const QList<QPair<QString, QString>> expected{{"akce", "2"},
                                                      {"email", TrickyEmail.toLower()},
                                                      {"id", "4711"},
                                                      {"hash", hash},
                                                      {"verze", "513"}};
        QCOMPARE(FakeKvlService::Parameters(requests[1].target), expected);
    }

    // Pictures come as bytes; a picture address that is not http or https is refused, as is a redirect to
    // one.
    void pictures() {
        FakeKvlService service;
        // Three marker bytes and the seven letters of "picture" make the length of 10. The bytes
        // must arrive unchanged, with no text decoding.
        service.SetPicture(3, QByteArray("\xFF\xD8\xFFpicture", 10));
        service.SetPicture(4, "other");
        // The minus sign marks a picture number rather than an akce: it is /img/4.jpg that fails
        // below.
        service.Fail(-4, FakeKvlService::Failure::ToFile);
        TMyAppConfig config;
        QByteArray bytes;
        QVERIFY(FetchBytes(config, service.SiteUrl() + QStringLiteral("/img/3.jpg"), &bytes));
        QCOMPARE(bytes, QByteArray("\xFF\xD8\xFFpicture", 10));
        // The buffer still holds picture 3 here, so the next check shows that a refused fetch
        // empties it.
        QVERIFY(!FetchBytes(config, service.SiteUrl() + QStringLiteral("/img/4.jpg"), &bytes));
        QVERIFY(bytes.isEmpty());
        QVERIFY(!FetchBytes(config, QStringLiteral("file:///etc/hostname"), &bytes));
        QVERIFY(bytes.isEmpty());
    }

    // A signed request carries the account: a redirect keeps it on the service's host (another path there
    // is followed), and one to another host is not requested.
    void signedRequestStaysOnTheServiceHost_data() {
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("within the service") << false;
        QTest::newRow("another host") << true;
    }
    void signedRequestStaysOnTheServiceHost() {
        QFETCH(bool, elsewhere);
        FakeKvlService service, other;
        service.SetFilm(QStringLiteral("7"), "%#%jmeno_filmu#Obsluha$$");
        // The other service could answer the same film with a different name, so a wrongly
        // followed redirect would show in the answer as well as in its request list.
        other.SetFilm(QStringLiteral("7"), "%#%jmeno_filmu#Cizí$$");
        TMyAppConfig config;
        config.ServiceBaseUrl = service.BaseUrl();
        config.ServiceEmail = QStringLiteral("karel@kvl.cz");
        config.ServicePassword = QStringLiteral("heslo");
        const QString hash = MakeServiceHash(config);
        const QString address = FilmAddress(config.ServiceBaseUrl, AccountOf(config), hash, "7");
        // The extra parameter gives the redirecting address a route of its own; without it the
        // redirect within the service would point back at itself.
        const QString moved = address + QStringLiteral("&presun=1");
        // Only the base is exchanged. What follows it, from ".php" on, keeps the e-mail and the
        // hash, so following the redirect would hand them to the other host.
        const QString target =
            (elsewhere ? other.BaseUrl() : service.BaseUrl()) + address.mid(config.ServiceBaseUrl.size());
        FakeHttpServer::Response redirect;
        redirect.status = 302;
        redirect.headers = {{"Location", target.toUtf8()}};
        service.Http().Route(moved.mid(service.SiteUrl().size()).toUtf8(), redirect);
        QString answer = QStringLiteral("stale");
        QCOMPARE(Fetch(config, moved, &answer), !elsewhere);
        QCOMPARE(answer, elsewhere ? QString() : QStringLiteral("%#%jmeno_filmu#Obsluha$$"));
        // An empty request list proves that the redirect was stopped before anything was sent, not
        // merely that its answer was thrown away.
        QVERIFY(other.Requests().isEmpty());
    }

    // A failed token request is not reported: the hash is made with an empty token.
    void failedTokenGivesTheEmptyTokensHash() {
        FakeKvlService service;
        // 8 is the akce number of the token request.
        service.Fail(8, FakeKvlService::Failure::ServerError);
        TMyAppConfig config;
        config.ServiceBaseUrl = service.BaseUrl();
        config.ServiceEmail = QStringLiteral("a@b.cz");
        QCOMPARE(MakeServiceHash(config), LoginHash(AccountOf(config), QString()));
    }

    void failures_data() {
        QTest::addColumn<FakeKvlService::Failure>("failure");
        QTest::newRow("500") << FakeKvlService::Failure::ServerError;
        QTest::newRow("closed connection") << FakeKvlService::Failure::Close;
        QTest::newRow("over 20 MB") << FakeKvlService::Failure::Oversize;
        QTest::newRow("redirect to a local file") << FakeKvlService::Failure::ToFile;
    }
    void failures() {
        QFETCH(FakeKvlService::Failure, failure);
        FakeKvlService service;
        // The list is a good one, so only the failure set on the next line can make Fetch return
        // false.
        service.SetList(13, "<filmoteka/>");
        service.Fail(13, failure);
        TMyAppConfig config;
        config.ServiceBaseUrl = service.BaseUrl();
        // The old text must be gone after a failure, or a caller that ignores the result would
        // read a stale answer.
        QString answer = QStringLiteral("stale");
        QVERIFY(!Fetch(config, ListAddress(config.ServiceBaseUrl, 13, AccountOf(config), QString(), "0"),
                       &answer));
        QVERIFY(answer.isEmpty());
    }

    // Through the settings' proxy with basic authentication; the proxy sees the absolute address.
    void throughTheProxy_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ok");
        QTest::newRow("right login") << "tajné" << true;
        QTest::newRow("wrong login") << "jiné" << false;
    }
    void throughTheProxy() {
        QFETCH(QString, password);
        QFETCH(bool, ok);
        // The fake service plays the proxy here. The host kvl.invalid can never resolve, so an
        // answer can only have come through the proxy.
        FakeKvlService proxy;
        proxy.Http().RequireProxyAuthorization("Basic " + QByteArray("karel:tajné").toBase64());
        TMyAppConfig config;
        config.UseProxy = true;
        config.ProxyHost = QStringLiteral("127.0.0.1");
        config.ProxyPort = QString::number(proxy.Http().Port());
        config.UseProxyPass = true;
        config.ProxyUser = QStringLiteral("karel");
        config.ProxyPassword = password;
        QString answer;
        QCOMPARE(
            Fetch(config, TokenAddress(QStringLiteral("http://kvl.invalid/tavr/aplikace_v2011")), &answer),
            ok);
        QCOMPARE(answer, ok ? QStringLiteral("tok123$") : QString());
        // The address is checked in both rows, since a request with the wrong login is recorded
        // too. value(0) gives an empty record instead of crashing when nothing arrived.
        QCOMPARE(proxy.Requests().value(0).target,
                 QByteArray("http://kvl.invalid/tavr/aplikace_v2011.php?akce=8"));
    }

    // A stalled answer ends with the overall time-out, not when the service gives up.
    void stalledAnswerTimesOut() {
        FakeKvlService service;
        service.SetList(21, "x");
        service.Fail(21, FakeKvlService::Failure::Stall);
        TMyAppConfig config;
        HttpClient client;
        config.SetupHttpClient(client);
        QCOMPARE(client.ConnectTimeoutMs, 5000);
        // Set after SetupHttpClient, which fills in the client from the settings and could
        // overwrite an earlier value.
        client.TimeoutMs = 1500;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!client.Get(ListAddress(service.BaseUrl(), 21, AccountOf(config), QString(), "0"), nullptr));
        QCOMPARE(client.LastError(), HttpClient::Error::Timeout);
        // The limit is 1500 ms; the bound of 5000 leaves room for a slow machine.
        QVERIFY(timer.elapsed() < 5000);
    }

    // The version word is found in the middle of a text but must be written without a blank; the
    // film word must be in capitals.
    void answerWords() {
        QVERIFY(IsVersionDown(QStringLiteral("xx versiondown yy")));
        QVERIFY(!IsVersionDown(QStringLiteral("version down")));
        QVERIFY(IsNoFilm(QStringLiteral("NOFILM")));
        QVERIFY(!IsNoFilm(QStringLiteral("nofilm")));
    }
};

// The .moc include below must stay after the class: Q_OBJECT is used in a .cpp file, and the
// generated code needs the full class definition.
TAVRINO_TEST(ServiceRequestsTest)
#include "ServiceRequestsTest.moc"
