/*
 * Tests the sending of mail at three depths: address checking and message composing on their own,
 * the mail object's bookkeeping, and whole deliveries over a socket. The socket tests share one
 * path: SetServer, optional transport settings, Connect, then sender, text and recipients, Send
 * and Disconnect. What the user would see is recorded by a DialogScript and compared as "caption:
 * text". What travelled is read from the test server as JSON, which the small helpers at the top
 * take apart. Settings must be in place before Connect, and SetMessage comes before AddAttachment
 * because it drops attachments already added.
 */
#include "lending/MMemail.h"
#include "platform/Clock.h"
#include "platform/TextEncoding.h"
#include "platform/net/MailMessage.h"
#include "support/DeadPorts.h"
#include "support/DialogScript.h"
#include "support/SmtpTestServer.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Reads one text field of one MIME part from the server's JSON. A missing list, an index past its
// end or an unknown key gives empty bytes rather than a crash, so a wrong key shows up as a failed
// comparison with an empty value.
QByteArray Part(const QJsonObject& mail, int index, const char* key) {
    return mail.value(QStringLiteral("parts"))
        .toArray()
        .at(index)
        .toObject()
        .value(QLatin1String(key))
        .toString()
        .toUtf8();
}
// The payload travels in base64 because JSON strings cannot carry arbitrary bytes. The result is
// the part's content as bytes, still in the part's own charset.
QByteArray PartBytes(const QJsonObject& mail, int index) {
    return QByteArray::fromBase64(Part(mail, index, "payload_b64"));
}
// Gives 0 when the mail has no "parts" list.
int PartCount(const QJsonObject& mail) {
    return int(mail.value(QStringLiteral("parts")).toArray().size());
}
// Keeps the server's order and any duplicates, so a comparison with a list checks the number of
// addresses as well as their text.
QStringList Recipients(const QJsonObject& mail) {
    QStringList out;
    for (const QJsonValue& v : mail.value(QStringLiteral("rcpt_tos")).toArray())
        out << v.toString();
    return out;
}

// The messages shown, each as "caption: text".
QStringList Shown(const DialogScript& script) {
    // Requests of other kinds are skipped, so an empty result means that no message was shown, not
    // that nothing was asked.
    QStringList out;
    for (const Ui::Request& r : script.Asked)
        if (r.kind == Ui::Request::Message) out << r.caption + QStringLiteral(": ") + r.text;
    return out;
}

// Both captions already end in the ": " that Shown puts between caption and text, so an expected
// entry is simply caption + text.
const QString ConnectCaption = QString::fromUtf8("Chyba připojení na SMTP server: ");
const QString SendCaption = QString::fromUtf8("Chyba při odesílání emailu: ");
} // namespace

// Qt Test runs the private slots as tests. A slot named like another plus _data fills the table
// for it, and the test then runs once for each row, fetching the columns by name.
class MailTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test and each data row, also after a failed one, so no clock
    // state passes from one to the next.
    void cleanup() { Clock::Reset(); }

    // Only one plain address is taken: nothing that could name more recipients or end an SMTP command.
    void plainAddresses_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("plain");
        QTest::newRow("plain") << "jan@example.org" << true;
        // Blanks at the ends are accepted, while the "inner blank" row below is refused.
        QTest::newRow("blanks around") << "  jan@example.org " << true;
        // The check is about characters that could do harm, not about a deliverable address: an @
        // with nothing on either side still passes.
        QTest::newRow("only @") << "@" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("no @") << "jan.example.org" << false;
        // Sent as it stands, this text would close the first RCPT command and start a second one
        // for eva.
        QTest::newRow("CR LF command") << "jan@example.org\r\nRCPT TO:<eva@example.org>" << false;
        QTest::newRow("LF") << "jan@example.org\nBcc: eva@example.org" << false;
        QTest::newRow("comma") << "jan@example.org,eva@example.org" << false;
        QTest::newRow("semicolon") << "jan@example.org;eva@example.org" << false;
        QTest::newRow("angle brackets") << "Jan <jan@example.org>" << false;
        QTest::newRow("inner blank") << "jan novak@example.org" << false;
        QTest::newRow("tab") << "jan@example.org\tx" << false;
    }
    void plainAddresses() {
        QFETCH(QString, address);
        QFETCH(bool, plain);
        QCOMPARE(Mail::IsPlainAddress(address), plain);
    }

    // A subject or a name with line breaks stays inside its own header; the header block keeps its lines.
    void headerTextCannotAddHeaders() {
        MailMessage m;
        m.From = {QStringLiteral("Jan\r\nBcc: eva@example.org"), QStringLiteral("jan@example.org")};
        m.To = {{QStringLiteral("x@example.org"), QStringLiteral("x@example.org")}};
        m.Subject = QStringLiteral("Filmy\r\nBcc: eva@example.org");
        m.Body = QStringLiteral("text");
        QByteArray out;
        // A fixed UTC time makes the Date header predictable: 13 December 2026 is a Sunday, and
        // UTC gives +0000.
        QVERIFY(Mail::Compose(m, QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC), "B", &out, nullptr));
        const QByteArray head = out.left(out.indexOf("\r\n\r\n"));
        // Only "Bcc" at the start of a line would be a header of its own. The same letters inside
        // the From or Subject value are allowed.
        QVERIFY2(!head.contains("\nBcc"), head.constData());
        QVERIFY(head.startsWith("Date: Sun, 13 Dec 2026 09:00:00 +0000\r\n"));
        // Splitting at LF leaves the CR on the lines, so the limit of 78 counts it too: the Date
        // line is 37 characters long and counts as 38.
        for (const QByteArray& line : head.split('\n'))
            QVERIFY2(line.size() <= 78, line.constData());
    }

    // At most ten attachments; setting the text again drops them.
    void attachmentLimitAndReset() {
        TMMemail mail;
        mail.SetMessage(QStringLiteral("a"), QStringLiteral("b"));
        // Eleven paths, f0 to f9 and then f10. The last one is dropped without replacing an
        // earlier one, so the count stays at 10 and the last entry is f9. The test creates none of
        // these files, so adding works on the path alone.
        for (int i = 0; i < 11; ++i)
            mail.AddAttachment(QStringLiteral("/tmp/f%1.pdf").arg(i), QStringLiteral("application/pdf"));
        QCOMPARE(mail.AttachmentCount(), 10);
        QCOMPARE(mail.Message().Attachments.last().Path, QStringLiteral("/tmp/f9.pdf"));
        mail.SetMessage(QStringLiteral("c"), QStringLiteral("d"));
        QCOMPARE(mail.AttachmentCount(), 0);
        QCOMPARE(mail.Message().Subject, QStringLiteral("c"));
    }

    // Two mails over one plain connection, read back by the server's own MIME parser: windows-1250 text in
    // quoted-printable, encoded subject and names, the attachment in base64 under its bare file name.
    void mimeAsTheServerReadsIt() {
        TAVRINO_REQUIRE_SMTP();
        SmtpTestServer server;
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QTemporaryDir dir;
        const QString path = dir.filePath(QString::fromUtf8("Seznam filmů.pdf"));
        QByteArray data;
        // 1000 bytes run through all 256 values three times and then 0 to 231, so NUL, CR, LF and
        // bytes above 127 all have to survive the base64 trip.
        for (int i = 0; i < 1000; ++i)
            data += char(i % 256);
        {
            // The inner block closes the file and so flushes it before Send reads it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(data);
        }
        // Long and full of accented letters, so it has to be encoded and folded over several
        // header lines, and must come back as one unbroken string.
        const QString subject =
            QString::fromUtf8("Aktuální seznam mých filmů – žluťoučký kůň úpěl ďábelské ódy "
                              "a ještě delší předmět, který se musí zalomit");
        // The body collects the awkward cases: a line with a lone dot, which would end the SMTP
        // data if sent bare, a blank at a line end, an equals sign, which is the escape character
        // of quoted-printable, and no line break at the end.
        const QString body = QString::fromUtf8("Dobrý den,\nposílám seznam.\n.\nŘádek s mezerou na konci \n"
                                               "konec = rovná se");
        DialogScript script;
        TMMemail mail;
        // False with an empty name and password means no login.
        mail.SetServer(QStringLiteral("127.0.0.1"), quint16(server.Port()), false, QString(), QString());
        QVERIFY(mail.Connect());
        mail.SetSender(QString::fromUtf8("Půjčovna Žižkov"), QStringLiteral("pujcovna@example.org"));
        mail.SetMessage(subject, body);
        mail.ClearRecipients();
        mail.AddRecipient(QStringLiteral("jan@example.org"), QStringLiteral("jan@example.org"));
        mail.AddAttachment(path, QStringLiteral("application/pdf"));
        QVERIFY(mail.Send());
        // The same object is used again: SetMessage drops the PDF and ClearRecipients the first
        // address. The checks on the second mail, eva alone and a single part, fail if either is
        // left over.
        mail.SetMessage(subject, body);
        mail.ClearRecipients();
        mail.AddRecipient(QStringLiteral("eva@example.org"), QStringLiteral("eva@example.org"));
        QVERIFY(mail.Send());
        mail.Disconnect();
        QCOMPARE(Shown(script), QStringList());

        const QList<QJsonObject> mails = server.Mails();
        // QCOMPARE leaves the test when it fails, so the indexing of mails below is reached only
        // with two entries present.
        QCOMPARE(mails.size(), 2);
        QCOMPARE(server.Connections(), 1);
        const QJsonObject& m = mails[0];
        QCOMPARE(m.value("defects").toArray().size(), 0);
        QCOMPARE(m.value("mail_from").toString(), QStringLiteral("pujcovna@example.org"));
        QCOMPARE(Recipients(m), QStringList{"jan@example.org"});
        QCOMPARE(m.value("subject").toString(), subject);
        QCOMPARE(m.value("from").toString(), QString::fromUtf8("Půjčovna Žižkov <pujcovna@example.org>"));
        QCOMPARE(m.value("content_type").toString(), QStringLiteral("multipart/mixed"));
        QCOMPARE(PartCount(m), 2);
        QCOMPARE(Part(m, 0, "content_type"), QByteArray("text/plain"));
        QCOMPARE(Part(m, 0, "charset"), QByteArray("windows-1250"));
        QCOMPARE(Part(m, 0, "cte"), QByteArray("quoted-printable"));
        // The bytes are decoded from windows-1250 before comparing. Line feeds arrive as CR LF and
        // the text gains a closing one: "konec = rovná se" ends in CR LF although the body had
        // none. The lone dot must come back as a single dot.
        QCOMPARE(FromWindows1250(PartBytes(m, 0)), QString(body).replace("\n", "\r\n") + "\r\n");
        QCOMPARE(Part(m, 1, "content_type"), QByteArray("application/pdf"));
        QCOMPARE(Part(m, 1, "cte"), QByteArray("base64"));
        QCOMPARE(Part(m, 1, "disposition"), QByteArray("attachment"));
        // The name arrives without the temporary directory, with its accented letter intact.
        QCOMPARE(QString::fromUtf8(Part(m, 1, "filename")), QString::fromUtf8("Seznam filmů.pdf"));
        QCOMPARE(PartBytes(m, 1), data);
        QCOMPARE(Recipients(mails[1]), QStringList{"eva@example.org"});
        QCOMPARE(PartCount(mails[1]), 1);
    }

    // Failures of connecting: a refused port, a host that is not found, a server that never greets.
    void connectFailures_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("kind"); // 0 refused, 1 silent listener, 2 unknown host
        QTest::addColumn<QString>("text");
        QTest::newRow("refused") << "127.0.0.1" << 0
                                 << QString::fromUtf8(
                                        "Nepodařilo se připojit na SMTP server pro odeslání emailů.");
        QTest::newRow("time-out") << "127.0.0.1" << 1
                                  << QString::fromUtf8(
                                         "Nesprávně vyplněný SMTP port nebo vypršel čas pro spojení.");
        // The .invalid top-level domain is reserved and never resolves, so the failure comes from
        // the name lookup.
        QTest::newRow("unknown host")
            << "nenalezeno.invalid" << 2
            << QString::fromUtf8("Nesprávně vyplněný SMTP host či port nebo vypršel čas pro spojení.");
    }
    void connectFailures() {
        QFETCH(QString, host);
        QFETCH(int, kind);
        QFETCH(QString, text);
        QTcpServer listener; // listens, so the kernel accepts, but never answers
        QVERIFY(listener.listen(QHostAddress::LocalHost));
        // The port has to be read before the listener is closed, since a closed QTcpServer reports
        // port 0.
        quint16 port = listener.serverPort();
        if (kind == 0) listener.close(); // nothing listens there any more
        // The number does not matter here, because the lookup fails before any port is tried.
        if (kind == 2) port = 25;
        DialogScript script;
        TMMemail mail;
        mail.SetServer(host, port, false, QString(), QString());
        // Keeps the silent listener row short. It must be set before Connect, which does the
        // waiting.
        mail.Transport().ConnectTimeoutMs = 800;
        QVERIFY(!mail.Connect());
        QCOMPARE(Shown(script), QStringList{ConnectCaption + text});
        QVERIFY(!mail.Transport().IsConnected());
        // Sending without a connection reports and sends nothing.
        mail.SetMessage(QStringLiteral("a"), QStringLiteral("b"));
        mail.AddRecipient(QStringLiteral("jan@example.org"), QStringLiteral("jan@example.org"));
        QVERIFY(!mail.Send());
        // The connection failure was the first message, so the one from Send is the last.
        QCOMPARE(script.MessageTexts().last(), QString::fromUtf8("Nepodařilo se odeslat email."));
    }

    // A server that accepts and never greets: the connection waits beside the window (its timers keep
    // firing), and "Zrušit" ends the wait with no message.
    void silentServerCanBeCancelled() {
        DeadPort silent(DeadPort::Silent);
        DialogScript script;
        // Has to exist before Connect: that call does not return until the wait is over, so
        // nothing after it could press the button.
        WaitPress press(500);
        TMMemail mail;
        mail.SetServer(QStringLiteral("127.0.0.1"), quint16(silent.Port()), false, QString(), QString());
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!mail.Connect());
        // ConnectTimeoutMs is left alone in this test, so an early return comes from the press and
        // not from a shortened limit.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed()))); // not the 20 s limit
        QCOMPARE(press.Pressed(), 1);
        QVERIFY2(press.Ticks() > 20, qPrintable(QString::number(press.Ticks())));
        // Stricter than Shown: no request of any kind may have been made, not just no message.
        QVERIFY(script.Asked.isEmpty());
        QVERIFY(!mail.Transport().IsConnected());
    }

    // A server that wants a login answers 530 to a mail without one; the refused mail does not end the
    // connection for the next one, and an address the server refuses gives the general text.
    void loginRequiredButNotGiven() {
        TAVRINO_REQUIRE_SMTP();
        SmtpTestServer::Options o;
        o.authRequired = true;
        o.user = QStringLiteral("film");
        o.password = QStringLiteral("heslo");
        SmtpTestServer server(o);
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        DialogScript script;
        TMMemail mail;
        mail.SetServer(QStringLiteral("127.0.0.1"), quint16(server.Port()), false, QString(), QString());
        QVERIFY(mail.Connect());
        mail.SetSender(QString(), QStringLiteral("pujcovna@example.org"));
        mail.SetMessage(QStringLiteral("a"), QStringLiteral("b"));
        mail.AddRecipient(QStringLiteral("jan@example.org"), QStringLiteral("jan@example.org"));
        QVERIFY(!mail.Send());
        // Repeated on purpose. Without a connection Send reports "Nepodařilo se odeslat email.",
        // as connectFailures checks, so getting the login text a second time shows that the second
        // mail still reached the server.
        QVERIFY(!mail.Send());
        mail.Disconnect();
        QCOMPARE(Shown(script),
                 QStringList({SendCaption + QString::fromUtf8("SMTP vyžaduje ověření jména a hesla."),
                              SendCaption + QString::fromUtf8("SMTP vyžaduje ověření jména a hesla.")}));
        QCOMPARE(server.Mails().size(), 0);
    }

    // TLS: implicit TLS with a certificate of a trusted authority for 127.0.0.1 works and logs in; a
    // certificate for another name or of an unknown authority is refused before anything is sent; a wrong
    // password gives 535's text. Without TLS a login goes only over STARTTLS; a server without it gets no
    // password at all.
    void tlsAndLogin_data() {
        QTest::addColumn<QString>("mode"); // implicit, starttls, plain
        QTest::addColumn<QString>("cert"); // good, wrong
        QTest::addColumn<bool>("trustAuthority");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: the mail arrives
        // Shared by the rows whose certificate fails the check, over implicit TLS and over
        // STARTTLS alike. The text has two lines but is one message.
        const QString refused =
            ConnectCaption + QString::fromUtf8("Nepodařilo se připojit na SMTP server pro odeslání emailů.\n"
                                               "Zabezpečené spojení se nepodařilo navázat nebo certifikát "
                                               "serveru neprošel ověřením.");
        QTest::newRow("implicit, good") << "implicit"
                                        << "good" << true << "heslo" << QString();
        QTest::newRow("implicit, other name") << "implicit"
                                              << "wrong" << true << "heslo" << refused;
        QTest::newRow("implicit, unknown authority") << "implicit"
                                                     << "good" << false << "heslo" << refused;
        QTest::newRow("implicit, wrong password")
            << "implicit"
            << "good" << true << "spatne"
            << ConnectCaption + QString::fromUtf8("Nesprávné jméno a heslo pro ověření SMTP.");
        QTest::newRow("starttls, good") << "starttls"
                                        << "good" << true << "heslo" << QString();
        QTest::newRow("starttls, other name") << "starttls"
                                              << "wrong" << true << "heslo" << refused;
        // With an empty cert the server gets neither certificate nor key, and the mode turns on
        // neither kind of TLS.
        QTest::newRow("plain, no starttls")
            << "plain"
            << "" << true << "heslo"
            << ConnectCaption +
                   QString::fromUtf8("SMTP server nenabízí šifrované spojení (STARTTLS), jméno a "
                                     "heslo by se posílaly nezašifrované. Zapněte SSL zabezpečení "
                                     "nebo použijte jiný server; nic nebylo odesláno.");
    }
    void tlsAndLogin() {
        QFETCH(QString, mode);
        QFETCH(QString, cert);
        QFETCH(bool, trustAuthority);
        QFETCH(QString, password);
        QFETCH(QString, message);
        TAVRINO_REQUIRE_SMTP();
        TestCertificates certs;
        QString why;
        if (!certs.Make(&why)) {
            // Without certificates the row is only skipped on a developer's machine, but it fails
            // under CI, so the TLS checks cannot drop out there unnoticed.
            if (TestEnv::UnderCi()) QFAIL(qPrintable(why));
            QSKIP(qPrintable(why));
        }
        SmtpTestServer::Options o;
        // The mode becomes two flags: "implicit" sets only the first, "starttls" only the second,
        // and "plain" leaves both off.
        o.implicitTls = mode == QLatin1String("implicit");
        o.starttls = mode == QLatin1String("starttls");
        if (!cert.isEmpty()) {
            // Certificate and key are chosen by the same test, because a key works only with its
            // own certificate.
            o.cert = cert == QLatin1String("good") ? certs.GoodCert() : certs.WrongNameCert();
            o.key = cert == QLatin1String("good") ? certs.GoodKey() : certs.WrongNameKey();
        }
        o.authRequired = true;
        o.user = QStringLiteral("film");
        // The server's password is fixed, while the client uses the row's, so "spatne" is the one
        // that does not match.
        o.password = QStringLiteral("heslo");
        SmtpTestServer server(o);
        QVERIFY2(server.Start(&why), qPrintable(why));

        DialogScript script;
        TMMemail mail;
        mail.SetServer(QStringLiteral("127.0.0.1"), quint16(server.Port()), true, QStringLiteral("film"),
                       password);
        // Called only for implicit TLS. In the starttls rows the connection starts unencrypted and
        // is upgraded during Connect.
        if (o.implicitTls) mail.UseTls();
        // Without the test's authority the system's store is asked, which does not know it.
        if (trustAuthority) mail.Transport().CaFile = certs.CaFile();
        mail.Transport().ConnectTimeoutMs = 10000;
        const bool connected = mail.Connect();
        // Login is part of Connect, so a wrong password already fails here and is reported under
        // the connection caption, not the sending one.
        QCOMPARE(connected, message.isEmpty());
        if (connected) {
            mail.SetSender(QString(), QStringLiteral("pujcovna@example.org"));
            mail.SetMessage(QStringLiteral("TLS"), QStringLiteral("tajné"));
            mail.AddRecipient(QStringLiteral("jan@example.org"), QStringLiteral("jan@example.org"));
            QVERIFY(mail.Send());
        }
        // Also runs after a failed Connect, and must not add a message: the next check allows
        // exactly the row's one, or none.
        mail.Disconnect();
        QCOMPARE(Shown(script), message.isEmpty() ? QStringList() : QStringList{message});
        const QList<QJsonObject> mails = server.Mails();
        QCOMPARE(mails.size(), message.isEmpty() ? 1 : 0);
        if (!mails.isEmpty()) {
            // Shows that the mail was accepted under the login and not merely delivered.
            QCOMPARE(mails[0].value("login").toString(), QStringLiteral("film"));
            QCOMPARE(mails[0].value("subject").toString(), QStringLiteral("TLS"));
        }
        // Neither a refused certificate nor a server without STARTTLS ever sees the password.
        if (message != ConnectCaption + QString::fromUtf8("Nesprávné jméno a heslo pro ověření SMTP.") &&
            !message.isEmpty())
            QCOMPARE(server.AuthAttempts(), 0);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this .cpp. Without it
// the meta-object through which Qt Test finds the slots would be missing.
TAVRINO_TEST(MailTest)
#include "MailTest.moc"
