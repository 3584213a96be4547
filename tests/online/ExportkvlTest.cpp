/*
 * Checks the export of the film list to the online service, from the functions that build and
 * judge text up to whole runs of the dialog. A run takes the filtered films of the window, writes
 * filmdata.xml into the temporary folder, posts it as a form and turns the answer into a closing
 * message. FakeKvlService receives the upload and DialogScript answers the boxes, so both have to
 * be prepared before SBimportClick, which returns when the run is over. ServiceConfig reads the
 * address of the fake service in its constructor and so is built after it.
 */
#include "online/Exportkvl.h"
#include "db/Dbhlavni.h"
#include "online/ExportkvlRules.h"
#include "online/OnlineCommands.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace KvlExport;

namespace {

// An unreadable file and an empty one give the same empty result, so a caller that depends on the
// content has to check for it.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A field whose head has no file name or content type leaves those members empty.
struct Part {
    QByteArray name, fileName, contentType, data;
};
// The fields of a multipart form body, in their order.
QList<Part> FormParts(const FakeHttpServer::Request& request) {
    // Everything after "boundary=" (9 characters) is taken, so the boundary has to be unquoted and
    // the last parameter of the header. The two dashes are added because the body puts them before
    // each use of it.
    const QByteArray type = request.Header("Content-Type");
    const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9);
    QList<Part> parts;
    const QList<QByteArray> pieces = [&] {
        QList<QByteArray> out;
        qsizetype at = request.body.indexOf(boundary);
        while (at >= 0) {
            const qsizetype next = request.body.indexOf(boundary, at + boundary.size());
            // The closing delimiter has no successor, so it ends the last part and starts none of
            // its own.
            if (next < 0) break;
            // Skips the CR LF after the delimiter and drops the one before the next. With a
            // delimiter of 10 bytes at 0 and the next at 50, this takes 36 bytes from 12, up to
            // and including 47.
            out << request.body.mid(at + boundary.size() + 2, next - at - boundary.size() - 4);
            at = next;
        }
        return out;
    }();
    for (const QByteArray& piece : pieces) {
        // The first empty line ends the head; later ones belong to the data and stay in it, which
        // matters for a file sent as a field.
        const qsizetype end = piece.indexOf("\r\n\r\n");
        const QByteArray head = piece.left(end);
        Part p;
        p.data = piece.mid(end + 4);
        // Finds key="value" and returns the text between the quotes, or nothing if the key is
        // absent. A search for name would also match inside filename, so the result is right only
        // while name stands first in the head.
        const auto attribute = [&head](const QByteArray& key) {
            const qsizetype at = head.indexOf(key + "=\"");
            return at < 0 ? QByteArray()
                          : head.mid(at + key.size() + 2,
                                     head.indexOf('"', at + key.size() + 2) - at - key.size() - 2);
        };
        p.name = attribute("name");
        p.fileName = attribute("filename");
        const qsizetype ct = head.indexOf("Content-Type: ");
        // 14 is the length of "Content-Type: "; the value ends at the CR of its line.
        if (ct >= 0) p.contentType = head.mid(ct + 14).split('\r').first();
        parts << p;
    }
    return parts;
}

// An account and a temporary folder for one run. The address has capitals and Czech letters, so
// the upload shows both the change to lower case and the encoding. TempFolder carries its closing
// slash.
struct ServiceConfig : TMyAppConfig {
    explicit ServiceConfig(const FakeKvlService& service, const QString& temp) {
        ServiceBaseUrl = service.BaseUrl();
        ServiceEmail = QStringLiteral("Jan.Novák@Příklad.cz");
        ServicePassword = QStringLiteral("Heslo čtyři");
        TempFolder = temp + QLatin1Char('/');
    }
};

} // namespace

class ExportkvlTest : public QObject {
    Q_OBJECT
private slots:
    // Two films, the second one nearly empty; the file as the service reads it, byte by byte.
    void fileIsByteExact() {
        // The values hold ampersands, the end mark of a CDATA section and characters far outside
        // the Czech alphabet, so escaping and encoding both show in the bytes.
        FilmValues first{"1",
                         "4711",
                         QString::fromUtf8("Tom & Jerry ]]> Ω 😀"),
                         QString::fromUtf8("Pelíšky"),
                         "7",
                         "Blu-ray & DVD",
                         QString::fromUtf8("Originál"),
                         QString::fromUtf8("Vlastním"),
                         "N/A",
                         "1",
                         QString::fromUtf8("Půjčit & vrátit"),
                         QString::fromUtf8("5.1 Česky, 2.0 Anglicky"),
                         QString::fromUtf8("Česky"),
                         "Komedie, Drama"};
        // Members not set here keep their defaults. The film still gives 16 lines, as checked
        // below, so the number of lines does not tell how much of a film is filled in.
        FilmValues second;
        second.id = "2";
        second.kvl_id = "0";
        second.nazev = "Kolja";
        second.cislo = "8";
        second.typ = "DVD";
        second.shlednuto = "0";
        QStringList lines = HeadLines(QStringLiteral("f9bee0f5e2c3e51089ad0c83b2c432dd"));
        lines += FilmLines(first);
        lines += FilmLines(second);
        lines << EndLine();
        QCOMPARE(FilmLines(second).size(), 16);
        const QByteArray golden =
            ReadFile(QStringLiteral(TAVRINO_SOURCE_DIR "/tests/online/fixtures/filmdata.xml"));
        // ReadFile gives nothing for a missing file; checking first tells that case from a real
        // difference in the bytes.
        QVERIFY(!golden.isEmpty());
        QCOMPARE(FileBytes(lines), golden);
    }

    void answersAndProgress() {
        // Err decides even when OK follows it. OK counts in capitals and may stand inside markup;
        // with neither of them the answer stays unclear.
        QCOMPARE(JudgeAnswer("Err OK"), Verdict::Failed);
        QCOMPARE(JudgeAnswer("<p>OK</p>"), Verdict::Published);
        QCOMPARE(JudgeAnswer("ok"), Verdict::Unclear);
        QCOMPARE(JudgeAnswer(""), Verdict::Unclear);
        // A transfer that announces no size moves no bar and divides by nothing.
        QCOMPARE(TransferPercent(500, 0), -1);
        // 50 of 200 bytes is 25 percent, and more bytes than announced stop at 100.
        QCOMPARE(TransferPercent(50, 200), 25);
        QCOMPARE(TransferPercent(300, 200), 100);
        // The last segment of the base address is replaced, while scheme, port and folder stay:
        // aplikace_v2011 gives way to import_filmoteky7.php.
        QCOMPARE(UploadAddress("https://kvl.example:8443/tavr/aplikace_v2011"),
                 QString("https://kvl.example:8443/tavr/import_filmoteky7.php"));
    }

    // The film list of the window as it is filtered, written, saved and sent as the five fields in order.
    void exportsTheFilteredList_data() { TestEnv::AddProviderRows(); }
    void exportsTheFilteredList() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        FakeKvlService service;
        QTemporaryDir temp;
        ServiceConfig config(service, temp.path());
        DataSet& films = *w.db->UQfilm;
        QCOMPARE(films.RecordCount(), 2);
        // Setting the filter text and switching the filter on are two steps, and the count falls
        // from 2 to 1 after both.
        QVERIFY(films.SetFilter("nazev='Kolja'") && films.SetFiltered(true));
        QCOMPARE(films.RecordCount(), 1);
        // Selects the rows so that the check after the run can show the export leaves no selection
        // behind.
        w.db->DBGfilm->selectAll();

        TFexportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        // One OK for the question and one for the closing message. The texts are read with
        // value(1), which gives an empty string when the second box is missing, so the comparison
        // fails without an index error.
        script.Button(QMessageBox::Ok).Button(QMessageBox::Ok);
        dialog.SBimportClick();
        QCOMPARE(script.MessageTexts().value(1),
                 QString::fromUtf8("Filmotéka byla úspěšně přenesena na KVL"));
        QCOMPARE(script.Asked.value(1).caption, QString::fromUtf8("Přenos filmotéky."));
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.PB->isVisible());
        QVERIFY(!w.db->DBGfilm->selectionModel()->hasSelection());

        const QByteArray file = ReadFile(temp.filePath("filmdata.xml"));
        // Splitting at LF leaves an empty piece after the last line end, hence 20 pieces for 19
        // lines.
        const QList<QByteArray> lines = file.split('\n');
        QCOMPARE(lines.size(), 20); // 19 lines, each ended by CR LF
        QVERIFY(file.contains("<nazev><![CDATA[Kolja]]></nazev>\r\n"));
        QVERIFY(!file.contains("kola"));
        QVERIFY(file.contains("<tavr_id>1</tavr_id>\r\n"));
        QVERIFY(file.contains("<root hash=\"f9bee0f5e2c3e51089ad0c83b2c432dd\">\r\n"));

        // The whole transfer is one request, and its target shows the upload page in place of the
        // last segment of the base address.
        const auto requests = service.Requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].method, QByteArray("POST"));
        QCOMPARE(requests[0].target, QByteArray("/tavr/import_filmoteky7.php"));
        const QList<Part> parts = FormParts(requests[0]);
        QCOMPARE(parts.size(), 5);
        const QList<QByteArray> names = {"sub", "tavrparse", "email", "hash", "soubor"};
        // The order is compared as well as the names, so a form with the same fields rearranged
        // fails here.
        for (int i = 0; i < 5; ++i)
            QCOMPARE(parts[i].name, names[i]);
        QCOMPARE(parts[0].data, QByteArray("1"));
        QCOMPARE(parts[1].data, QByteArray("1"));
        QCOMPARE(parts[2].data, QByteArray("jan.nov\xe1k@p\xf8\xedklad.cz"));
        QCOMPARE(parts[3].data, QByteArray("1665704451c2d0860521cab4717bc1aa"));
        QCOMPARE(parts[4].fileName, QByteArray("filmdata.xml"));
        QCOMPARE(parts[4].contentType, QByteArray("text/xml"));
        // The uploaded bytes are those of the file on disk, so the checks made on the file hold
        // for the upload too.
        QCOMPARE(parts[4].data, file);
    }

    void answersAndFailures_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QString>("message");
        // Tells whether the dialog closes after the message: it does once the service has
        // answered, even unclearly, and stays open when the transfer itself failed.
        QTest::addColumn<bool>("closes");
        QTest::newRow("Err and OK") << QByteArray("Err: OK") << false
                                    << QString::fromUtf8("Nepodařilo se filmotéku odeslat na server.")
                                    << true;
        QTest::newRow("lower-case ok")
            << QByteArray("ok") << false
            << QString::fromUtf8("Ověřte si prosím na KVL, zda byla filmotéka v pořádku přenesena.") << true;
        // The answer is set to OK here, yet the server error decides the result.
        QTest::newRow("server error")
            << QByteArray("OK") << true << QString::fromUtf8("Nepodařilo se XML soubor odeslat na server.")
            << false;
    }
    void answersAndFailures() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, fail);
        QFETCH(QString, message);
        QFETCH(bool, closes);
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        FakeKvlService service;
        service.SetUploadAnswer(answer);
        if (fail) service.Fail(0, FakeKvlService::Failure::ServerError);
        QTemporaryDir temp;
        ServiceConfig config(service, temp.path());
        TFexportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        // The scripted OK confirms the question; the message that follows is closed automatically.
        script.Button(QMessageBox::Ok).AutoOkMessages();
        dialog.SBimportClick();
        QCOMPARE(script.MessageTexts().value(1), message);
        QCOMPARE(script.Asked.value(1).caption, QStringLiteral("Chyba"));
        QCOMPARE(script.Asked.value(1).icon, Ui::Icon::Critical);
        // The result is reduced to a yes or no so that one column can describe both outcomes.
        QCOMPARE(dialog.result() == QDialog::Accepted, closes);
        QVERIFY(!dialog.PB->isVisible());
    }

    // The form carries the account: a redirect of the upload page to another host is not followed, the
    // foreign host sees nothing and the upload fails. A redirect on the service's own host still goes on.
    void redirectStaysOnTheServiceHost_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("elsewhere");
        QTest::newRow("307 to another host") << 307 << true;
        QTest::newRow("308 to another host") << 308 << true;
        QTest::newRow("307 on the service's host") << 307 << false;
    }
    void redirectStaysOnTheServiceHost() {
        QFETCH(int, status);
        QFETCH(bool, elsewhere);
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        FakeKvlService service;
        FakeHttpServer foreign;
        FakeHttpServer::Response published;
        published.body = "OK";
        // Both servers would answer OK at the new address, so a followed redirect would look like
        // a success. Only the lists of requests show where the form really went.
        foreign.Route("/prevzit", published);
        service.Http().Route("/tavr/prevzit", published);
        FakeHttpServer::Response moved;
        moved.status = status;
        moved.headers = {
            {"Location", elsewhere ? foreign.Url("/prevzit").toUtf8() : QByteArray("/tavr/prevzit")}};
        // The upload page itself answers with the redirect, so the first request has already
        // carried the form to the service's own host.
        service.Http().Route("/tavr/import_filmoteky7.php", moved);
        QTemporaryDir temp;
        ServiceConfig config(service, temp.path());
        TFexportkvl dialog(nullptr, *w.db, config);
        DialogScript script;
        script.Button(QMessageBox::Ok).AutoOkMessages();
        dialog.SBimportClick();
        QVERIFY(foreign.Requests().isEmpty());
        if (elsewhere) {
            QCOMPARE(script.MessageTexts().value(1),
                     QString::fromUtf8("Filmotéku se nepodařilo odeslat: server KVL ji přesměroval na jiný "
                                       "server, kam program filmotéku ani údaje Vašeho účtu neposílá."));
            QCOMPARE(script.Asked.value(1).icon, Ui::Icon::Critical);
            QCOMPARE(dialog.result() == QDialog::Accepted, false);
            // The one request is the original upload; the dialog stays open after the refusal.
            QCOMPARE(service.Requests().size(), 1);
        } else {
            QCOMPARE(script.MessageTexts().value(1),
                     QString::fromUtf8("Filmotéka byla úspěšně přenesena na KVL"));
            // The upload and its repetition. Status 307 keeps method and body, so the second
            // request is again a POST with the file in it.
            QCOMPARE(service.Requests().size(), 2);
            QCOMPARE(service.Requests().at(1).method, QByteArray("POST"));
            QVERIFY(service.Requests().at(1).body.contains("filmdata.xml"));
        }
        // The question and one result; the redirect adds no box of its own.
        QCOMPARE(script.MessageTexts().size(), 2);
    }

    void nothingToSendOrNoWindow() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        FakeKvlService service;
        QTemporaryDir temp;
        ServiceConfig config(service, temp.path());
        // No film has this name, so the filtered list is empty.
        QVERIFY(w.db->UQfilm->SetFilter("nazev='nic'") && w.db->UQfilm->SetFiltered(true));
        {
            TFexportkvl dialog(nullptr, *w.db, config);
            DialogScript script;
            script.AutoOkMessages();
            dialog.SBimportClick();
            // The one message is all that appears: the question is not asked when there is nothing
            // to send.
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(22)});
            QCOMPARE(script.Asked.value(0).caption, MessageText(1));
        }
        // Cancelled at the question: no file, no request.
        w.db->UQfilm->SetFiltered(false);
        {
            TFexportkvl dialog(nullptr, *w.db, config);
            DialogScript script;
            script.Button(QMessageBox::Cancel);
            dialog.SBimportClick();
            // Only the question was shown, so cancelling ends the run without a further message.
            QCOMPARE(script.Asked.size(), 1);
        }
        // Holds for both runs above, since they share the temporary folder and the fake service.
        QVERIFY(!QFile::exists(temp.filePath("filmdata.xml")));
        QVERIFY(service.Requests().isEmpty());

        // No database window in front: the commands say so and open nothing.
        DialogScript script;
        script.AutoOkMessages();
        // The first null stands where a database window would be. Each command reports this with
        // one message, which gives the two counted below.
        OnlineCommands::ShowExportKvl(nullptr, nullptr, config);
        OnlineCommands::ShowImportKvl(nullptr, nullptr, config, {});
        QCOMPARE(script.Asked.size(), 2);
        QCOMPARE(script.Asked[0].kind, Ui::Request::Message);
        QCOMPARE(script.Asked[1].kind, Ui::Request::Message);
    }
};

TAVRINO_TEST(ExportkvlTest)
#include "ExportkvlTest.moc"
