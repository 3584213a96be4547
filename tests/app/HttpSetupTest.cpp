/*
 * Checks which fields SetupHttpClient fills in an HttpClient from the settings, then that real
 * requests take the route those fields describe. Two local fake servers tell the routes apart: the
 * same address answers "origin" when asked directly and "via proxy" when it passes through the
 * proxy. The first test walks a table of settings, while the second prepares one client twice, so
 * that a 407 refusal is followed by a request that succeeds with the login.
 */
#include "app/Hlavni.h"
#include "platform/net/HttpClient.h"
#include "settings/Appconfig.h"
#include "support/FakeHttpServer.h"
#include "support/TestRegistry.h"

#include <QTest>

// The HTTP client as the program prepares it from the settings: timeouts and the proxy.
class HttpSetupTest : public QObject {
    Q_OBJECT
private slots:
    void setupHttpClient_data() {
        QTest::addColumn<bool>("useProxy");
        QTest::addColumn<QString>("port"); // "server": the fake proxy's port
        QTest::addColumn<bool>("usePass");
        QTest::addColumn<int>("expectedPort"); // -1: the fake proxy's port
        // The 3128 of this row is not compared, since the port is checked only when the proxy is
        // on. The login is switched on here to show that it stays off without a proxy.
        QTest::newRow("no proxy") << false << "server" << true << 3128;
        QTest::newRow("proxy without login") << true << "server" << false << -1;
        QTest::newRow("proxy with login") << true << "server" << true << -1;
        // A port that gives no number falls back to 3128, for text as for an empty string.
        QTest::newRow("port not a number") << true << "abc" << false << 3128;
        QTest::newRow("empty port") << true << "" << false << 3128;
    }
    void setupHttpClient() {
        QFETCH(bool, useProxy);
        QFETCH(QString, port);
        QFETCH(bool, usePass);
        QFETCH(int, expectedPort);
        FakeHttpServer proxy;  // answers absolute targets as a forward proxy would
        FakeHttpServer origin; // the real server, reached only without the proxy
        FakeHttpServer::Response r;
        r.body = "origin";
        origin.Route("/info.inf", r);
        r.body = "via proxy";
        // A proxy is asked for the whole address, so the route is the full URL here and only the
        // path on the origin.
        proxy.Route(origin.Url("/info.inf").toUtf8(), r);

        TMyAppConfig config;
        config.UseProxy = useProxy;
        config.ProxyHost = "127.0.0.1";
        config.ProxyPort = port == "server" ? QString::number(proxy.Port()) : port;
        config.UseProxyPass = usePass;
        config.ProxyUser = "filmy";
        // The colon and the accented letter are deliberate: the login must keep everything after
        // the first colon and be encoded as UTF-8.
        config.ProxyPassword = QString::fromUtf8("tajné:heslo");

        HttpClient client;
        client.UseProxy = true; // left over from an earlier preparation
        client.ProxyBasicAuth = true;
        TFTAVR::SetupHttpClient(config, client);
        QCOMPARE(client.ConnectTimeoutMs, 5000);
        QCOMPARE(client.UseProxy, useProxy);
        QCOMPARE(client.ProxyBasicAuth, useProxy && usePass);
        if (!useProxy) QVERIFY(client.ProxyPassword.isEmpty());
        if (useProxy) QCOMPARE(client.ProxyPort, expectedPort < 0 ? int(proxy.Port()) : expectedPort);
        if (expectedPort >= 0 && useProxy) return; // no proxy listens on 3128 here

        QByteArray body;
        QVERIFY2(client.Get(origin.Url("/info.inf"), &body), qPrintable(client.ErrorText()));
        QCOMPARE(body, useProxy ? QByteArray("via proxy") : QByteArray("origin"));
        if (!useProxy) {
            QVERIFY(proxy.Requests().isEmpty());
            return;
        }
        // The list cannot be empty here, because the body "via proxy" has already come from this
        // server.
        const FakeHttpServer::Request seen = proxy.Requests().last();
        const QByteArray login = "Basic " + QString::fromUtf8("filmy:tajné:heslo").toUtf8().toBase64();
        QCOMPARE(seen.Header("Proxy-Authorization"), usePass ? login : QByteArray());
    }

    void proxyRefusesWithoutLogin() {
        FakeHttpServer proxy;
        proxy.RequireProxyAuthorization("Basic " + QByteArray("filmy:heslo").toBase64());
        FakeHttpServer::Response ok;
        ok.body = "ok";
        // The .invalid domain never resolves, so an answer can come only through the proxy.
        proxy.Route("http://example.invalid/x", ok);
        TMyAppConfig config;
        config.UseProxy = true;
        config.ProxyHost = "127.0.0.1";
        config.ProxyPort = QString::number(proxy.Port());
        config.ProxyUser = "filmy";
        config.ProxyPassword = "heslo";
        HttpClient client;
        TFTAVR::SetupHttpClient(config, client);
        // User and password are filled in but UseProxyPass is still off, so they must not be sent.
        QVERIFY(!client.Get("http://example.invalid/x", nullptr));
        QCOMPARE(client.StatusCode(), 407);
        QVERIFY(!client.ErrorText().contains("heslo"));
        config.UseProxyPass = true;
        TFTAVR::SetupHttpClient(config, client);
        QByteArray body;
        QVERIFY(client.Get("http://example.invalid/x", &body));
        QCOMPARE(body, QByteArray("ok"));
    }
};

TAVRINO_TEST(HttpSetupTest)
#include "HttpSetupTest.moc"
