/*
 * Runs HttpClient against FakeHttpServer instances inside the test and checks the result, the
 * error code, the HTTP status and the bytes delivered. Slots set up canned answers with Route,
 * make a request to the server's Url and, where it matters, look at what the server recorded. They
 * cover decoding of text, failures, the size limit, downloads to a file, cancelling, form posts,
 * redirects and the timeout. The limits and switches are public fields of the client and have to
 * be set before the request they should affect.
 */
#include "platform/net/HttpClient.h"
#include "platform/TextEncoding.h"
#include "support/FakeHttpServer.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

// Needed so that the enum can be a column type in QTest tables and be read back with QFETCH.
Q_DECLARE_METATYPE(HttpClient::Error)

class HttpClientTest : public QObject {
    Q_OBJECT
private slots:
    void get_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        const QString czech = QString::fromUtf8("Příliš žluťoučký kůň");
        QTest::newRow("utf-8") << QByteArray("text/html; charset=UTF-8") << czech.toUtf8() << czech;
        // The charset stands in quotes here, and they must not be taken as part of its name.
        QTest::newRow("windows-1250")
            << QByteArray("text/xml; charset=\"windows-1250\"") << ToWindows1250(czech) << czech;
        // Without a charset the bytes themselves have to decide: these are not valid UTF-8 and are
        // read as windows-1250, while the next row has the same text as UTF-8 and must stay UTF-8.
        QTest::newRow("no charset, windows-1250 bytes")
            << QByteArray("text/plain") << ToWindows1250(czech) << czech;
        QTest::newRow("no charset, utf-8 bytes") << QByteArray("text/plain") << czech.toUtf8() << czech;
        QTest::newRow("empty body") << QByteArray("text/plain") << QByteArray() << QString();
    }
    void get() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        FakeHttpServer server;
        FakeHttpServer::Response r;
        r.contentType = contentType;
        r.body = body;
        server.Route("/a.txt", r);
        HttpClient client;
        QString got;
        QVERIFY2(client.GetText(server.Url("/a.txt"), &got), qPrintable(client.ErrorText()));
        QCOMPARE(got, text);
        QCOMPARE(client.StatusCode(), 200);
        QCOMPARE(client.LastError(), HttpClient::Error::None);
        QByteArray bytes;
        // Get hands over the body as sent, without the text decoding that GetText does.
        QVERIFY(client.Get(server.Url("/a.txt"), &bytes));
        QCOMPARE(bytes, body);
        QCOMPARE(server.Requests().first().method, QByteArray("GET"));
    }

    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpClient::Error>("error");
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << "/missing" << HttpClient::Error::Http << 404;
        QTest::newRow("server error") << "/broken" << HttpClient::Error::Http << 500;
        QTest::newRow("redirect followed") << "/moved" << HttpClient::Error::None << 200;
        // The redirect itself is the last answer received, so the status stays 302 while the error
        // tells that it was not followed.
        QTest::newRow("redirect to a local file refused") << "/tofile" << HttpClient::Error::Other << 302;
        // "closed" is a marker, not a path: failures() turns it into an address on port 1. No HTTP
        // answer arrives, so the status is 0.
        QTest::newRow("closed port") << "closed" << HttpClient::Error::Connect << 0;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(HttpClient::Error, error);
        QFETCH(int, status);
        FakeHttpServer server;
        FakeHttpServer::Response r;
        r.status = 500;
        server.Route("/broken", r);
        // Cleared so that the status 500 does not carry over. The next two routes share one object
        // on purpose: "/tofile" keeps the status 302 and changes just the Location.
        r = {};
        r.status = 302;
        r.headers = {{"Location", "/target"}};
        server.Route("/moved", r);
        r.headers = {{"Location", "file:///etc/hostname"}};
        server.Route("/tofile", r);
        r = {};
        r.body = "here";
        server.Route("/target", r);
        HttpClient client;
        const QString url = path == "closed" ? QString("http://127.0.0.1:1/") : server.Url(path);
        // The buffer starts with old content to show that a failed request empties it, so a caller
        // cannot mistake an earlier answer or an error page for the result.
        QByteArray body = "old";
        QCOMPARE(client.Get(url, &body), error == HttpClient::Error::None);
        QCOMPARE(client.LastError(), error);
        QCOMPARE(client.StatusCode(), status);
        QCOMPARE(body, error == HttpClient::Error::None ? QByteArray("here") : QByteArray());
        if (error != HttpClient::Error::None) QVERIFY(!client.ErrorText().isEmpty());
    }

    // An answer kept in memory is limited after decoding: a small compressed body that inflates to 64 MB
    // fails instead of filling the memory.
    void inflatedAnswerIsCapped() {
        FakeHttpServer server;
        FakeHttpServer::Response r;
        r.contentType = "text/plain";
        // In HTTP "deflate" means the zlib format, which is what qCompress writes after its
        // four-byte length.
        r.headers = {{"Content-Encoding", "deflate"}};
        r.body =
            qCompress(QByteArray(64 * 1024 * 1024, 'A'), 9).mid(4); // the zlib stream without Qt's length
        // The body as sent has to be small, or the failure below would not prove that the limit
        // counts decoded bytes.
        QVERIFY(r.body.size() < 1024 * 1024);
        server.Route("/bomb", r);
        HttpClient client;
        QByteArray body = "old";
        QVERIFY(!client.Get(server.Url("/bomb"), &body));
        QCOMPARE(client.LastError(), HttpClient::Error::TooLarge);
        QVERIFY(body.isEmpty());
        QString text;
        QVERIFY(!client.GetText(server.Url("/bomb"), &text));
        QCOMPARE(client.LastError(), HttpClient::Error::TooLarge);
        // Within the limit the same answer arrives decoded.
        client.MaxBodyBytes = 64 * 1024 * 1024;
        // The limit equals the decoded size exactly, 67108864 bytes, so a body that just reaches
        // it is still accepted.
        QVERIFY2(client.Get(server.Url("/bomb"), &body), qPrintable(client.ErrorText()));
        QCOMPARE(body.size(), 64 * 1024 * 1024);
    }

    void getToFile() {
        FakeHttpServer server;
        FakeHttpServer::Response r;
        r.body = QByteArray(100000, 'x');
        server.Route("/big.zip", r);
        QTemporaryDir dir;
        const QString file = dir.filePath("big.zip");
        HttpClient client;
        QVERIFY(client.GetToFile(server.Url("/big.zip"), file));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), r.body);
        // Closed so that the next open reads the file anew by its name, also when a download has
        // replaced it.
        f.close();

        // A failed download leaves the earlier file as it was and writes no error page into it.
        QVERIFY(!client.GetToFile(server.Url("/gone.zip"), file));
        QCOMPARE(client.StatusCode(), 404);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), r.body);
        f.close();
        // The missing folders are not created for the caller. The error is File, which sets a
        // local failure apart from one of the server or the connection.
        QVERIFY(!client.GetToFile(server.Url("/big.zip"), dir.filePath("no/such/folder/x")));
        QCOMPARE(client.LastError(), HttpClient::Error::File);
    }

    void progressAndCancel() {
        FakeHttpServer server;
        FakeHttpServer::Response slow;
        slow.body = QByteArray(200 * 1024, 'y');
        // 204800 bytes in pieces of 4096 make 50 pieces, and 50 waits of 20 ms make 1000 ms. The
        // times below depend on this sum.
        slow.chunkSize = 4096;
        slow.chunkDelayMs = 20; // about a second in all
        server.Route("/slow", slow);
        QTemporaryDir dir;
        const QString file = dir.filePath("slow.bin");

        // Cancel from another thread, as the user interface does with a download running in a worker.
        HttpClient client;
        // Atomic, so the test may read the values whichever thread the callback ran in.
        std::atomic<int> calls{0};
        std::atomic<qint64> lastReceived{0}, lastTotal{0};
        client.Progress = [&](qint64 received, qint64 total) {
            ++calls;
            lastReceived = received;
            lastTotal = total;
            return true;
        };
        std::thread canceller([&] {
            // Late enough for some pieces to have arrived, so that the progress callback has run,
            // and far from the end of the transfer at about 1000 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            client.Cancel();
        });
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!client.GetToFile(server.Url("/slow"), file));
        canceller.join();
        QCOMPARE(client.LastError(), HttpClient::Error::Cancelled);
        // Less than the whole transfer takes, so the request was broken off and did not run to its
        // end first.
        QVERIFY(timer.elapsed() < 900);
        QVERIFY(calls > 0);
        QCOMPARE(lastTotal.load(), qint64(slow.body.size()));
        QVERIFY(lastReceived < slow.body.size());
        // A cancelled download leaves no partial file under the target name.
        QVERIFY(!QFile::exists(file));

        // The flag holds until it is reset, so a request that starts late stops at once.
        QVERIFY(!client.Get(server.Url("/slow"), nullptr));
        QCOMPARE(client.LastError(), HttpClient::Error::Cancelled);
        // Without the reset the next request would stop at once as well, and the callback below
        // would not be what ended it.
        client.ResetCancel();

        // The progress callback can stop the transfer too.
        client.Progress = [](qint64 received, qint64) { return received < 20000; };
        QVERIFY(!client.Get(server.Url("/slow"), nullptr));
        QCOMPARE(client.LastError(), HttpClient::Error::Cancelled);
    }

    void postForm() {
        FakeHttpServer server;
        FakeHttpServer::Response r;
        r.body = "OK";
        server.Route("/up", r);
        HttpClient client;
        // A part is given as name, content, file name and content type. The first has no file name
        // or type, so it must go out as a plain field without a filename or a Content-Type line.
        const QList<HttpClient::FormPart> parts{{"hash", "0123abcd", QString(), QByteArray()},
                                                {"soubor", "<filmoteka/>", "filmdata.xml", "text/xml"}};
        QByteArray answer;
        QVERIFY2(client.PostForm(server.Url("/up"), parts, &answer), qPrintable(client.ErrorText()));
        QCOMPARE(answer, QByteArray("OK"));
        const FakeHttpServer::Request got = server.Requests().value(0);
        QCOMPARE(got.method, QByteArray("POST"));
        QVERIFY(got.Header("Content-Type").startsWith("multipart/form-data; boundary="));
        // 30 is the length of "multipart/form-data; boundary=", checked in the line above, so the
        // rest of the header is the boundary itself.
        const QByteArray boundary = got.Header("Content-Type").mid(30);
        // The blank line directly after the name shows that no further header was written, and the
        // delimiter after the value shows that nothing was added to it.
        QVERIFY(got.body.contains("Content-Disposition: form-data; name=\"hash\"\r\n\r\n0123abcd\r\n--" +
                                  boundary));
        // The two dashes after the boundary close the form. Without them a server would wait for
        // another part or reject the body.
        QVERIFY(
            got.body.contains("Content-Disposition: form-data; name=\"soubor\"; filename=\"filmdata.xml\"\r\n"
                              "Content-Type: text/xml\r\n\r\n<filmoteka/>\r\n--" +
                              boundary + "--"));
    }

    // With RedirectsWithinHost a redirect is followed only on the host and port asked for; one elsewhere
    // is not requested at all. Without it the client follows any http or https redirect.
    void redirectsWithinHost_data() {
        QTest::addColumn<QString>("location"); // "<other>" stands for the second server's address
        QTest::addColumn<bool>("withinHost");
        QTest::addColumn<HttpClient::Error>("error");
        QTest::newRow("same host, relative") << "/target" << true << HttpClient::Error::None;
        QTest::newRow("same host, absolute") << "<self>/target" << true << HttpClient::Error::None;
        // Two steps, "/start" to "/again" to "/target", so the rule has to hold for a chain and
        // not just for the first redirect.
        QTest::newRow("same host twice") << "/again" << true << HttpClient::Error::None;
        QTest::newRow("another port") << "<other>/target" << true << HttpClient::Error::Redirect;
        // The same port under another host name. Names are compared as written and not by the
        // address they lead to, so this counts as another host.
        QTest::newRow("another host name") << "<localhost>/target" << true << HttpClient::Error::Redirect;
        QTest::newRow("ftp") << "<ftp>/target" << true << HttpClient::Error::Redirect;
        // The same target gives the error Other in failures(), where the client is not told to
        // stay within the host.
        QTest::newRow("local file") << "file:///etc/hostname" << true << HttpClient::Error::Redirect;
        QTest::newRow("another port, not asked to stay")
            << "<other>/target" << false << HttpClient::Error::None;
    }
    void redirectsWithinHost() {
        QFETCH(QString, location);
        QFETCH(bool, withinHost);
        QFETCH(HttpClient::Error, error);
        // Both servers run at once and so listen on different ports, which makes the second one
        // "elsewhere" for the rule.
        FakeHttpServer server, other;
        const QString port = QString::number(server.Port());
        // The ports are known only once the servers run, so the table holds placeholders and the
        // real addresses are put in here.
        location.replace("<self>", server.Url(QString()))
            .replace("<other>", other.Url(QString()))
            .replace("<localhost>", "http://localhost:" + port)
            .replace("<ftp>", "ftp://127.0.0.1:" + port);
        FakeHttpServer::Response r;
        r.status = 302;
        r.body = "moved";
        r.headers = {{"Location", location.toUtf8()}};
        server.Route("/start", r);
        // The status 302 and the body "moved" stay from the route above; just the Location
        // changes.
        r.headers = {{"Location", "/target"}};
        server.Route("/again", r);
        FakeHttpServer::Response target;
        target.body = "here";
        server.Route("/target", target);
        other.Route("/target", target);
        HttpClient client;
        client.RedirectsWithinHost = withinHost;
        QByteArray body = "old";
        QCOMPARE(client.Get(server.Url("/start"), &body), error == HttpClient::Error::None);
        QCOMPARE(client.LastError(), error);
        // The text "moved" of a refused redirect must not reach the caller, so the body is empty
        // on failure.
        QCOMPARE(body, error == HttpClient::Error::None ? QByteArray("here") : QByteArray());
        if (withinHost) QVERIFY(other.Requests().isEmpty());
        if (error == HttpClient::Error::Redirect) {
            QCOMPARE(client.StatusCode(), 302);
            // One request means that the redirect was not tried. The count matters for the
            // "<localhost>" row, whose target would reach this same server and leave the other one
            // untouched.
            QCOMPARE(server.Requests().size(), 1);
        }
    }

    void sameHost_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("same");
        QTest::newRow("path") << "http://kvl.cz/a.php?x=1"
                              << "http://KVL.cz/b" << true;
        // A port written out equals the one implied by the scheme, 443 for https.
        QTest::newRow("default port written") << "https://kvl.cz/a"
                                              << "https://kvl.cz:443/b" << true;
        // Going from http to https is allowed although the implied port changes from 80 to 443.
        // The next row shows that the way back, which would give up encryption, is not.
        QTest::newRow("to https") << "http://kvl.cz/a"
                                  << "https://kvl.cz/a" << true;
        QTest::newRow("to http") << "https://kvl.cz/a"
                                 << "http://kvl.cz/a" << false;
        QTest::newRow("other port") << "http://kvl.cz/a"
                                    << "http://kvl.cz:8080/a" << false;
        QTest::newRow("subdomain") << "http://kvl.cz/a"
                                   << "http://www.kvl.cz/a" << false;
        // The host asked for is just the beginning of this longer name, so comparing the start of
        // the text would be wrong.
        QTest::newRow("lookalike") << "http://kvl.cz/a"
                                   << "http://kvl.cz.example.org/a" << false;
        // What stands before the @ is a user name; the host is the part after it.
        QTest::newRow("user part") << "http://kvl.cz/a"
                                   << "http://kvl.cz@example.org/a" << false;
        QTest::newRow("ftp") << "http://kvl.cz/a"
                             << "ftp://kvl.cz/a" << false;
        // A relative address has no host to compare, so a caller has to resolve it against the
        // first address before asking.
        QTest::newRow("relative") << "http://kvl.cz/a"
                                  << "/b" << false;
    }
    void sameHost() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, same);
        QCOMPARE(HttpClient::SameHost(from, to), same);
    }

    void timeout() {
        FakeHttpServer server;
        FakeHttpServer::Response r;
        // The answer starts after 1500 ms and the client waits 300 ms. Ending before 1400 ms shows
        // that the client gave up by itself and did not wait for the server.
        r.delayMs = 1500;
        server.Route("/late", r);
        HttpClient client;
        client.TimeoutMs = 300;
        QElapsedTimer timer;
        timer.start();
        QVERIFY(!client.Get(server.Url("/late"), nullptr));
        QCOMPARE(client.LastError(), HttpClient::Error::Timeout);
        QVERIFY(timer.elapsed() < 1400);
    }
};

TAVRINO_TEST(HttpClientTest)
#include "HttpClientTest.moc"
