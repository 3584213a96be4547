/*
 * Writes film lists as HTML pages from a template, sends them by FTP, and drives the dialogs
 * around this work: export, upload, template editor and style picker. WritePages fills a Result
 * with the pages, the problems and an upload list; UploadRows turns such a list into rows and sets
 * aside entries leading out of the export folder; Upload sends the rows to a connected client.
 * Later stages are also tested with hand-written lists, so that each can fail by itself. Files
 * live in temporary folders, and a browser that only records addresses stands in for the real one
 * in each test.
 */
#include "reports/HtmlExport.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "db/DemoCatalogue.h"
#include "pictures/Dataout.h"
#include "pictures/PicturesPart.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/net/FtpClient.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "platform/ui/ExportDone.h"
#include "platform/ui/Inspector.h"
#include "reports/Edithtml.h"
#include "reports/Ftphtml.h"
#include "reports/Reporthtml.h"
#include "reports/Vyberstyl.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/FtpTestServer.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// An FTP server on 127.0.0.1 that greets, takes any login and then answers nothing more: a server that hangs
// in the middle of a transfer.
class StallingFtp {
public:
    StallingFtp() {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // The zeroed address asks for port 0, so the system picks a free port and getsockname
        // tells which one it was. If a step fails, port_ stays 0 and no thread is started; the
        // test checks Port() for this before it uses the server.
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(listen_, 4) != 0)
            return;
        port_ = ntohs(a.sin_port);
        // Serves a single client and then ends. Accepting and reading block, so they need a thread
        // of their own while the test runs the upload on its own thread.
        thread_ = std::thread([this] {
            client_ = ::accept(listen_, nullptr, nullptr);
            if (client_ < 0) return;
            Say("220 ok");
            std::string line;
            char c = 0;
            // Collects a command byte by byte up to its LF. The CR before it stays in the line,
            // which does not matter because only the beginning is compared. When the client hangs
            // up or the destructor shuts the socket down, read no longer returns 1 and the loop
            // ends.
            while (::read(client_, &c, 1) == 1) {
                if (c != '\n') {
                    line += c;
                    continue;
                }
                // Answering USER, PASS and PWD lets the login succeed. At the next other command
                // the connection stays open but silent, so the client has to wait instead of
                // seeing a disconnect.
                if (line.rfind("USER", 0) == 0)
                    Say("331 heslo");
                else if (line.rfind("PASS", 0) == 0)
                    Say("230 ok");
                else if (line.rfind("PWD", 0) == 0)
                    Say("257 \"/\"");
                line.clear(); // everything else is never answered
            }
        });
    }
    // The order matters: shutting the sockets down wakes the thread from its blocking accept or
    // read, the join waits for it to finish, and only then are the descriptors closed. Closing
    // them first could leave the thread using a number the system has already given to something
    // else.
    ~StallingFtp() {
        ::shutdown(listen_, SHUT_RDWR);
        if (client_ >= 0) ::shutdown(client_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        ::close(listen_);
        if (client_ >= 0) ::close(client_);
    }
    int Port() const { return port_; }

private:
    // Adds the CR LF that ends each FTP reply line; without it the client would go on waiting for
    // the rest of the line.
    void Say(const std::string& reply) {
        const std::string out = reply + "\r\n";
        (void)!::write(client_, out.data(), out.size());
    }
    int listen_ = -1;
    // Set by the server thread and read by the destructor on the test's thread, hence atomic. It
    // is -1 until a client has connected.
    std::atomic<int> client_{-1};
    int port_ = 0;
    std::thread thread_;
};

// Creates the parent folders first, so a test can write straight into a sub-folder such as
// obrazky, and replaces a file that is already there. A failing QVERIFY leaves only this helper:
// the test is marked as failed, but its next lines still run.
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A file that cannot be opened gives the text <missing> instead of empty bytes, so a comparison
// with the expected content fails with a readable reason and is not mistaken for an empty file.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A browser that only records what it was asked to show.
class RecordingBrowser : public EmbeddedBrowser {
public:
    using EmbeddedBrowser::EmbeddedBrowser;
    void Navigate(const QUrl& address) override { shown << address; }
    // Static, because the dialogs create their browsers through the factory and the test has no
    // hold on them. One list serves every instance, so init has to clear it before each test.
    static inline QList<QUrl> shown;
};

// A configuration whose folders all lie under one temporary root. The folders are known only after
// SetPaths, so the three that the tests need are made after it. root is declared before config and
// therefore outlives it; the tree is deleted last. Tests append file names directly to the folder
// values.
struct Settings {
    QTemporaryDir root;
    TMyAppConfig config;
    Settings() {
        const QString r = root.path() + QLatin1Char('/');
        QDir().mkpath(r + "program");
        config.SetPaths(false, r + "program/", r + "data", r + "docs");
        QDir().mkpath(config.TempFolder);
        QDir().mkpath(config.ReportFilmHtmlFolder);
        QDir().mkpath(config.DetailFolder);
    }
};

// A small template in three parts. The head, up to KONEC_HLAVICKY, also makes a folder and copies
// two files, one of them by a path that leads out of the template folder. The part up to
// KONEC_TELA is the film's own, and the rest holds LISTA, where the page links go. Its line ends
// are bare LF, which lets a test see that the export writes CR LF.
const char* const kTemplate =
    "<html><head><TAVR NAME=\"MKDIR\" TEXT=\"obrazky\"><TAVR NAME=\"COPY\" TEXT=\"styl.css\">"
    "<TAVR NAME=\"COPY\" TEXT=\"../../tajne.txt\"></head>\n"
    "<TAVR NAME=\"KONEC_HLAVICKY\"><p><TAVR NAME=\"NAZEV\"></p>\n"
    "<TAVR NAME=\"KONEC_TELA\">\n<div><TAVR NAME=\"LISTA\"></div></html>";

} // namespace

class HtmlExportTest : public QObject {
    Q_OBJECT
private slots:
    void init() {
        RecordingBrowser::shown.clear();
        EmbeddedBrowser::SetFactory([](QWidget* parent) { return new RecordingBrowser(parent); });
    }
    // Both settings outlive a test. The empty factory removes the recorder, and the choice to open
    // the result is switched off because exportDialog ticks it.
    void cleanup() {
        EmbeddedBrowser::SetFactory({});
        ExportDone::SetOpenWhenDone(false);
    }

    // Rows around each boundary of the page count. As long as the films fit on one page there is
    // only index.html and the bar is empty, also for no films at all.
    void paging_data() {
        QTest::addColumn<int>("films");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("bar");
        const QString first = "<a href=index.html>První</a>,&nbsp;";
        QTest::newRow("none") << 0 << 25 << QStringList{"index.html"} << "";
        QTest::newRow("N < P") << 3 << 5 << QStringList{"index.html"} << "";
        QTest::newRow("N = P") << 5 << 5 << QStringList{"index.html"} << "";
        // A last page that is only partly filled skips a number: 6 films by 5 make two files, and
        // the second is index2.html, not index1.html.
        QTest::newRow("N = P+1") << 6 << 5 << QStringList{"index.html", "index2.html"}
                                 << first + "<a href=index2.html>Poslední</a>";
        // A full last page does not skip: 10 films by 5 end in index1.html. The bar links that
        // file twice, once by its range 6-10 and once as the last page.
        QTest::newRow("N = 2P") << 10 << 5 << QStringList{"index.html", "index1.html"}
                                << first +
                                       "<a href=index1.html>6-10</a>,&nbsp;<a href=index1.html>Poslední</a>";
        QTest::newRow("P = 1") << 3 << 1 << QStringList{"index.html", "index1.html", "index2.html"}
                               << first +
                                      "<a href=index1.html>2-2</a>,&nbsp;<a href=index2.html>Poslední</a>";
        // Three pages with a partly filled last one: films 1-25 go to index.html, 26-50 to
        // index1.html and 51-60 to index3.html; there is no index2.html.
        QTest::newRow("60/25") << 60 << 25 << QStringList{"index.html", "index1.html", "index3.html"}
                               << first +
                                      "<a href=index1.html>26-50</a>,&nbsp;<a href=index3.html>Poslední</a>";
    }
    void paging() {
        QFETCH(int, films);
        QFETCH(int, perPage);
        QFETCH(QStringList, pages);
        QFETCH(QString, bar);
        QCOMPARE(HtmlExport::PageFiles(films, perPage), pages);
        QCOMPARE(HtmlExport::NavigationBar(films, perPage), bar);
    }

    void exportsPages_data() { TestEnv::AddProviderRows(); }
    void exportsPages() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Settings s;
        w.db->Config = &s.config;
        // Markup in a title shows whether values are escaped on their way into the page. The film
        // query is opened after the update, so that the list holds the new title.
        QVERIFY(w.db->UniDatabase->Exec("update film set nazev = '<b>Kolja</b>' where id = 1"));
        QVERIFY(w.db->OpenFilmQuery());
        Write(s.config.ReportFilmHtmlFolder + "klapka.html", kTemplate);
        Write(s.config.ReportFilmHtmlFolder + "styl.css", "css");
        QTemporaryDir outer;
        const QString folder = outer.path() + "/web";
        QDir().mkpath(folder);

        HtmlExport::Result result;
        QString error;
        QList<int> seen;
        QVERIFY2(HtmlExport::WritePages(
                     *w.db, s.config, s.config.ReportFilmHtmlFolder + "klapka.html", folder, 1,
                     [&](int n, int) { seen << n; }, &result, &error),
                 qPrintable(error));
        // With one film to a page, two films give two pages, and the progress function is called
        // once for each film, counting from 1.
        QCOMPARE(seen, (QList<int>{1, 2}));
        QCOMPARE(result.pages, (QStringList{folder + "/index.html", folder + "/index1.html"}));
        const QString page = QString::fromUtf8(Read(folder + "/index.html")).remove(QChar(0xFEFF));
        const QString bar = "<a href=index.html>První</a>,&nbsp;<a href=index1.html>Poslední</a>";
        QVERIFY2(page.contains("&lt;b&gt;Kolja&lt;/b&gt;"), qPrintable(page));
        QVERIFY2(page.contains("<div>" + bar + "</div>"), qPrintable(page));
        // The template has bare LF here, so the CR comes from the export. The page also ends in CR
        // LF although the template's last line has no line end.
        QVERIFY(page.contains("</head>\r\n"));
        QVERIFY(page.endsWith("\r\n"));
        // The template's head belongs to the page, not to the film, and must come out once.
        QCOMPARE(page.count("<html>"), 1);
        QVERIFY(Read(folder + "/index1.html").contains("Obecná škola"));
        // The template's files: the folder made, the stylesheet copied, the path out of it refused.
        QVERIFY(QFileInfo(folder + "/obrazky").isDir());
        QCOMPARE(Read(folder + "/styl.css"), QByteArray("css"));
        QVERIFY(!QFile::exists(outer.path() + "/tajne.txt"));
        QVERIFY(!result.problems.isEmpty());
        // The order is the one an upload can follow: the folder entry first, then the copied file,
        // then the pages. Files from the template are named relative to the export folder, pages
        // by their full path.
        QCOMPARE(result.uploadList, (QStringList{"##MKDIRobrazky", "styl.css", folder + "/index.html",
                                                 folder + "/index1.html"}));
        QVERIFY(!w.db->ExportRunning);
        // What the export read ahead went with it: the detail shows the film as it is now.
        QVERIFY(w.db->UniDatabase->Exec("update film set nazev = 'Vratné lahve' where id = 1"));
        w.db->Pictures->LoadFilmOutput("1");
        QCOMPARE(w.db->Pictures->DataOut->nazev, "Vratné lahve");
    }

    // The export template and the snippet lists shipped with the program.
    void shippedFiles() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Settings s;
        w.db->Config = &s.config;
        // QFile::copy creates no folders, so obrazky has to exist before noimage.jpg can be copied
        // into it.
        QVERIFY(QDir().mkpath(s.config.ReportFilmHtmlFolder + "obrazky"));
        for (const QString& name : {"klapka.html", "klapka.css", "obrazky/noimage.jpg"})
            QVERIFY(QFile::copy(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/filmhtml/") + name,
                                s.config.ReportFilmHtmlFolder + name));
        QTemporaryDir out;
        HtmlExport::Result result;
        QString error;
        QVERIFY2(HtmlExport::WritePages(*w.db, s.config, s.config.ReportFilmHtmlFolder + "klapka.html",
                                        out.path(), 25, {}, &result, &error),
                 qPrintable(error));
        const QString page = QString::fromUtf8(Read(out.path() + "/index.html"));
        QVERIFY(page.contains("<h2>Kolja</h2>") && page.contains("<h2>Obecná škola</h2>"));
        // No marker may be left in the output; one that the export did not know or replace would
        // show up here.
        QVERIFY(!page.contains("<TAVR"));
        QCOMPARE(Read(out.path() + "/klapka.css"), Read(s.config.ReportFilmHtmlFolder + "klapka.css"));
        QVERIFY(result.problems.isEmpty());
        // The shipped template copies its stylesheet before it makes the picture folder, so the
        // list starts in that order, the reverse of the small template's.
        QCOMPARE(result.uploadList.mid(0, 2), (QStringList{"klapka.css", "##MKDIRobrazky"}));
        QVERIFY(result.uploadList.contains("obrazky/b_1.jpg"));
        for (const char* list : {"tavr.tag", "html.tag", "spec.tag"}) {
            QFile f(QStringLiteral(TAVRINO_SOURCE_DIR "/resources/tag/") + list);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const auto snippets = TFedithtml::ParseSnippets(QString::fromUtf8(f.readAll()));
            QVERIFY(snippets.size() >= 6);
            // Every shipped snippet needs a caption for the list and an insert that begins with a
            // tag. A line in a .tag file with nothing before its $$ would fail here.
            for (const auto& [caption, insert] : snippets)
                QVERIFY(!caption.isEmpty() && insert.startsWith('<'));
        }
    }

    // The shipped export template on the demo catalogue: every picture and stylesheet a page links is in the
    // export folder (a booklet, and the picture of the films without one), every film shows its actors, and
    // every line of the page ends in CR LF.
    void shippedTemplateOnDemoCatalogue() {
        QTemporaryDir dir;
        const QString demo = dir.filePath("demo.kvl7");
        QString error;
        QVERIFY2(DemoCatalogue::Create(demo, &error), qPrintable(error));
        Settings s;
        std::unique_ptr<TFdb> db(DbWindowAssembly::Make(&s.config));
        ConnectionParams params;
        params.provider = "SQLite";
        params.database = demo;
        QVERIFY(db->UniDatabase->Open(params));
        // Film 1 gets a booklet so that the page has to link both kinds of picture:
        // obrazky/b_1.jpg for this film and obrazky/noimage.jpg for films that have none.
        QVERIFY(db->UniDatabase->WritePicture("booklet", "booklet", "film_id=1", FilmFixture::BookletJpeg()));
        QVERIFY(db->OpenAllTables(false));
        const int films = db->UQfilm->RecordCount();
        QVERIFY(films > 1);
        const QString shipped = QStringLiteral(TAVRINO_SOURCE_DIR "/resources/filmhtml/");
        // Copies the whole shipped folder into the template folder. Cutting off the length of the
        // root, which ends in a slash, leaves the relative path, such as obrazky/noimage.jpg, and
        // Write makes the sub-folders.
        for (QDirIterator it(shipped, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString file = it.next();
            Write(s.config.ReportFilmHtmlFolder + file.mid(shipped.size()), Read(file));
        }
        QTemporaryDir out;
        HtmlExport::Result result;
        QVERIFY2(HtmlExport::WritePages(*db, s.config, s.config.ReportFilmHtmlFolder + "klapka.html",
                                        out.path(), 25, {}, &result, &error),
                 qPrintable(error));
        QVERIFY2(result.problems.isEmpty(), qPrintable(result.problems.join('\n')));
        const QByteArray bytes = Read(out.path() + "/index.html");
        // Both counts must equal the number of CR LF pairs. A lone CR would make the first
        // comparison fail, a lone LF the second.
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
        const QString page = QString::fromUtf8(bytes);

        QStringList linked;
        // Matches only addresses in double quotes. Each one found must be a file in the export
        // folder, so a template that links to a page elsewhere would fail the loop below.
        const QRegularExpression link("(?:src|href)=\"([^\"]*)\"");
        for (auto m = link.globalMatch(page); m.hasNext();)
            linked << m.next().captured(1);
        QVERIFY(linked.contains("obrazky/b_1.jpg"));
        QVERIFY(linked.contains("obrazky/noimage.jpg"));
        QVERIFY(linked.contains("klapka.css"));
        for (const QString& file : linked)
            QVERIFY2(QFileInfo(out.path() + "/" + file).isFile(), qPrintable(file));

        const QRegularExpression actors(QString::fromUtf8("<b>Hrají:</b> ([^<\\r]*)</p>"));
        int shown = 0;
        // Each match is one film's line of actors, and the loop counts it while checking that it
        // is not blank. The final count is compared with all films but read from index.html alone,
        // so the demo catalogue must fit on one page of 25.
        for (auto m = actors.globalMatch(page); m.hasNext(); ++shown)
            QVERIFY2(!m.next().captured(1).trimmed().isEmpty(), "a film without actors");
        QCOMPARE(shown, films);
        // What the upload sends is there, the picture of the films without booklet among it.
        for (const QString& file : {"klapka.css", "obrazky/noimage.jpg", "obrazky/b_1.jpg"})
            QVERIFY2(result.uploadList.contains(file), qPrintable(file));
    }

    // A COPY into a sub-folder that no MKDIR made makes its folder; a file the template folder lacks is said
    // among the export's problems and left out of the upload.
    void copyIntoUnmadeFolder() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Settings s;
        w.db->Config = &s.config;
        // The first COPY uses a backslash, as a path typed on Windows would. The export has to
        // read it as a folder separator and list the file as css/styl.css.
        Write(s.config.ReportFilmHtmlFolder + "t.html",
              "<html><TAVR NAME=\"COPY\" TEXT=\"css\\styl.css\"><TAVR NAME=\"COPY\" TEXT=\"chybi.css\">\n"
              "<TAVR NAME=\"KONEC_HLAVICKY\"><p><TAVR NAME=\"NAZEV\"></p>\n<TAVR "
              "NAME=\"KONEC_TELA\">\n</html>");
        Write(s.config.ReportFilmHtmlFolder + "css/styl.css", "css");
        QTemporaryDir out;
        HtmlExport::Result result;
        QString error;
        QVERIFY2(HtmlExport::WritePages(*w.db, s.config, s.config.ReportFilmHtmlFolder + "t.html", out.path(),
                                        25, {}, &result, &error),
                 qPrintable(error));
        QCOMPARE(Read(out.path() + "/css/styl.css"), QByteArray("css"));
        QCOMPARE(result.uploadList, (QStringList{"css/styl.css", out.path() + "/index.html"}));
        // The missing file is a problem to report, not a failure: WritePages still returns true,
        // the page is written, and chybi.css does not appear in the upload list.
        QCOMPARE(result.problems.size(), 1);
        QVERIFY2(result.problems.first().contains("chybi.css"), qPrintable(result.problems.first()));
    }

    // Six entries give four rows and two refusals. Kind 1 is a folder to make, kind 2 a file in a
    // sub-folder with its backslash turned into a slash, kind 0 a file directly in the export
    // folder, and kind 3 a page given by its full path. The path with two dots and the absolute
    // path outside /exp come back unchanged in refused.
    void uploadRows() {
        QStringList refused;
        const QList<HtmlExport::UploadRow> rows =
            HtmlExport::UploadRows({"##MKDIRobrazky", "obrazky\\b_1.jpg", "styl.css", "/exp/index.html",
                                    "..\\tajne.txt", "/etc/passwd"},
                                   "/exp", &refused);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0].kind, 1);
        QCOMPARE(rows[0].name, QString("obrazky"));
        QCOMPARE(rows[1].kind, 2);
        QCOMPARE(rows[1].name, QString("obrazky/b_1.jpg"));
        QCOMPARE(rows[2].kind, 0);
        QCOMPARE(rows[3].kind, 3);
        QCOMPARE(rows[3].localFolder + rows[3].name, QString("/exp/index.html"));
        QCOMPARE(refused, (QStringList{"..\\tajne.txt", "/etc/passwd"}));
    }

    void uploadsByFtp_data() {
        QTest::addColumn<bool>("passive");
        QTest::newRow("passive") << true;
        QTest::newRow("active") << false;
    }
    void uploadsByFtp() {
        QFETCH(bool, passive);
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("web");
        QDir(server.Root()).mkpath("ro");
        QTemporaryDir exp;
        Write(exp.path() + "/index.html", "page");
        Write(exp.path() + "/obrazky/b_1.jpg", "jpeg");
        // chybi.css is listed but never written, so its row reaches the upload without a local
        // file. The refused list is not wanted here, and nullptr is accepted for it.
        const QList<HtmlExport::UploadRow> rows = HtmlExport::UploadRows(
            {"##MKDIRobrazky", "obrazky\\b_1.jpg", "chybi.css", exp.path() + "/index.html"}, exp.path(),
            nullptr);
        auto connect = [&] { return server.Client(passive); };
        auto ftp = connect();
        QVERIFY2(ftp->Connect(), qPrintable(ftp->ErrorText()));
        QStringList missing;
        QString error;
        QMap<int, int> last;
        QVERIFY2(HtmlExport::Upload(
                     *ftp, "web", rows, [&](int row, int p) { last[row] = p; }, &missing, &error),
                 qPrintable(error));
        QCOMPARE(Read(server.Root() + "/web/obrazky/b_1.jpg"), QByteArray("jpeg"));
        QCOMPARE(Read(server.Root() + "/web/index.html"), QByteArray("page"));
        // A file missing on the local side does not stop the upload: the call returns true and
        // names it by its full local path.
        QCOMPARE(missing, QStringList{exp.path() + "/chybi.css"});
        // The last progress of each row: 100 for the folder, the picture and the page. Row 2, the
        // missing file, never reports any progress and so has no key in the map.
        QCOMPARE(last, (QMap<int, int>{{0, 100}, {1, 100}, {3, 100}}));
        // Again: the folder is there already, and the files are replaced.
        QVERIFY(HtmlExport::Upload(*ftp, "web", rows, {}, &missing, &error));

        auto elsewhere = connect();
        QVERIFY(elsewhere->Connect());
        // The remote folder does not exist, so the upload must give up before sending anything.
        // The check after it makes sure that the page did not land in the login folder instead.
        QVERIFY(!HtmlExport::Upload(*elsewhere, "chybi", rows, {}, &missing, &error));
        QVERIFY(!QFile::exists(server.Root() + "/index.html"));
        auto readOnly = connect();
        QVERIFY(readOnly->Connect());
        QVERIFY(!HtmlExport::Upload(*readOnly, "ro", rows, {}, &missing, &error));
    }

    void uploadDialog() {
        FtpTestServer server;
        server.readOnlyFolders << "ro";
        QString why;
        QVERIFY2(server.Start(&why), qPrintable(why));
        QDir(server.Root()).mkpath("ro");
        Settings s;
        s.config.FtpHost = "127.0.0.1";
        s.config.FtpPort = server.Port();
        s.config.FtpUser = server.user;
        // A wrong password to start with, so that the first attempt fails at the login.
        s.config.FtpPassword = "spatne";
        QTemporaryDir exp;
        Write(exp.path() + "/index.html", "page");
        TFftphtml dialog(nullptr, s.config);
        dialog.FillFromUploadList({"##MKDIRobrazky", exp.path() + "/index.html", "../mimo.txt"}, exp.path());
        // Three entries but two rows: ../mimo.txt leads out of the export folder and gets no row.
        // It is remembered all the same and named in the closing message of the upload that
        // succeeds.
        QCOMPARE(dialog.Grid->rowCount(), 2);
        QCOMPARE(dialog.Grid->item(1, TFftphtml::ColFile)->text(), QString("index.html"));
        {
            DialogScript script;
            script.AutoOkMessages();
            dialog.SBstartClick();
            const QString said = script.MessageTexts().last();
            // The message has to carry the fixed text, the reason in Czech and the server's own
            // answer, but never the password that was tried.
            QVERIFY2(said.startsWith(MessageText(188)) && said.contains("Server odmítl přihlášení") &&
                         said.contains("Odpověď serveru: 530 login incorrect") && !said.contains("spatne"),
                     qPrintable(said));
            QVERIFY(dialog.SBstart->isEnabled());
        }
        // A folder that refuses the files: the failed transfer in Czech, with the server's answer.
        dialog.Inspector->SetValue("Eheslo", server.password);
        // ro exists on the server but refuses files, so with the right password the login passes
        // and the failure moves on to the transfer.
        dialog.Inspector->SetValue("Eaddr", "ro");
        {
            DialogScript script;
            script.AutoOkMessages();
            dialog.SBstartClick();
            const QString said = script.MessageTexts().last();
            QVERIFY2(said.startsWith(MessageText(190)) &&
                         said.contains("Server soubor nebo složku nepřijal") &&
                         said.contains("Odpověď serveru: 550 cannot store here"),
                     qPrintable(said));
        }
        // An empty address means the folder the login starts in, here the server's root, where
        // index.html is looked for below.
        dialog.Inspector->SetValue("Eaddr", "");
        // The password changed for this upload only.
        dialog.Inspector->SetValue("Eheslo", server.password);
        DialogScript script;
        script.AutoOkMessages();
        dialog.SBstartClick();
        QVERIFY(script.MessageTexts().last().startsWith(MessageText(191)));
        QVERIFY(script.MessageTexts().last().contains("../mimo.txt")); // what was not sent is named
        QCOMPARE(Read(server.Root() + "/index.html"), QByteArray("page"));
        QCOMPARE(dialog.Grid->item(1, TFftphtml::ColPB)->text(), QString("100"));
        QCOMPARE(s.config.FtpPassword, QString("spatne"));
    }

    // A server that stops answering in the middle of the upload: the transfer waits beside the window (its
    // timers keep firing), and "Zrušit" ends it with no message; the dialog can start again.
    void uploadToAServerThatStopsAnswering() {
        StallingFtp server;
        QVERIFY(server.Port() > 0);
        Settings s;
        s.config.FtpHost = "127.0.0.1";
        s.config.FtpPort = server.Port();
        s.config.FtpUser = "tester";
        s.config.FtpPassword = "tajne";
        QTemporaryDir exp;
        Write(exp.path() + "/index.html", "page");
        TFftphtml dialog(nullptr, s.config);
        dialog.FillFromUploadList({exp.path() + "/index.html"}, exp.path());
        DialogScript script;
        // Has to exist before SBstartClick, which returns only when the upload is over; nothing
        // placed after that call could end the wait.
        WaitPress press(500);
        QElapsedTimer clock;
        clock.start();
        dialog.SBstartClick();
        // The bound of 15 seconds tells a cancelled wait from one that sat until a long timeout
        // ran out.
        QVERIFY2(clock.elapsed() < 15000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(press.Pressed(), 1);
        // The ticks are counted while the upload waits. A transfer that blocked the window's
        // thread would leave them at next to none.
        QVERIFY2(press.Ticks() > 20, qPrintable(QString::number(press.Ticks())));
        QVERIFY(script.Asked.isEmpty());
        QVERIFY(dialog.SBstart->isEnabled());
    }

    void exportDialog() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Settings s;
        w.db->Config = &s.config;
        Write(s.config.ReportFilmHtmlFolder + "a.html", kTemplate);
        Write(s.config.ReportFilmHtmlFolder + "klapka.html", kTemplate);
        Write(s.config.ReportFilmHtmlFolder + "styl.css", "css");
        QTemporaryDir out;
        s.config.HtmlExportPath = out.path();
        s.config.HtmlExportStyle = "klapka.html";
        s.config.HtmlExportPageSize = 7;
        TFReporthtml dialog(nullptr, *w.db, s.config);
        // Set before FormShow, which fills the style list from this folder and selects the
        // configured style. The test calls FormShow directly, without showing the window.
        dialog.TemplateFolder = s.config.ReportFilmHtmlFolder;
        dialog.FormShow();
        QCOMPARE(dialog.LBstyl1->count(), 2);
        QCOMPARE(dialog.LBstyl1->currentItem()->text(), QString("klapka"));
        QCOMPARE(dialog.SEpzaz->value(), 7);
        // Selecting a style at the start already builds the preview, so the recorder has been sent
        // to the temporary page before the user does anything.
        QCOMPARE(RecordingBrowser::shown.last(), QUrl::fromLocalFile(s.config.TempHtmlFile));
        // Rows are sorted by name, so row 0 is a.html. Choosing a style stores it in the settings
        // at once, without waiting for an export.
        dialog.LBstyl1->setCurrentRow(0);
        QCOMPARE(s.config.HtmlExportStyle, QString("a.html"));

        // A folder that is not there: said, nothing written, the dialog stays.
        dialog.Edirectory->setText(out.path() + "/chybi");
        {
            DialogScript script;
            script.AutoOkMessages();
            dialog.SBexportClick();
            QVERIFY(script.MessageTexts().first().startsWith("Zvolili jste neexistující adresář pro export"));
        }
        dialog.Edirectory->setText(out.path());
        // One film to a page makes the fixture's two films produce index1.html, the file that the
        // checks below look for.
        dialog.SEpzaz->setValue(1);
        DialogScript script;
        bool openTicked = false;
        // Answers the message that follows the export. The state of its check box is read before
        // the box closes, to see that the tick set in the dialog has carried over.
        script.ModalOf<QMessageBox>([&](QMessageBox& box) {
            openTicked = box.findChild<QCheckBox*>(ExportDone::CheckBoxName)->isChecked();
            return int(QMessageBox::Ok);
        });
        dialog.CheckOpen->setChecked(true);
        // While the pages are written the dialog can neither be closed nor started again.
        bool sawRunning = false;
        // Runs at the first chance the event loop gets, which is in the middle of SBexportClick,
        // as the export processes events between its steps. It then tries all three ways to
        // disturb the export: rejecting, closing and starting again.
        QTimer::singleShot(0, &dialog, [&] {
            sawRunning = dialog.Running() && !dialog.SBexport->isEnabled() && !dialog.SBstorno->isEnabled();
            // The cast reaches reject through QDialog, where it is public; being virtual, the call
            // still runs any override the dialog has.
            static_cast<QDialog&>(dialog).reject();
            dialog.close();
            dialog.SBexportClick();
        });
        dialog.SBexportClick();
        QVERIFY(sawRunning);
        QVERIFY(QFile::exists(out.path() + "/index1.html"));
        QCOMPARE(script.Asked.last().dialog ? script.Asked.last().caption : QString(),
                 QString("Export do HTML"));
        QVERIFY(openTicked);
        QVERIFY(QFile::exists(out.path() + "/index1.html"));
        // The page size replaces the 7 set above once the export has run, so the next export
        // starts from the value last used.
        QCOMPARE(s.config.HtmlExportPageSize, 1);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void snippets_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("inserts");
        // A line is split at its first $$ only, so a later $$ stays in the insert. The line
        // without a marker is skipped, and one that begins with the marker gives an empty caption.
        // The text mixes a snippet per line with CR LF ends, none of which may show in the
        // results.
        QTest::newRow("two markers") << "Název$$<TAVR NAME=\"NAZEV\">$$x\r\nbez značky\r\n$$prázdný"
                                     << QStringList{"Název", ""}
                                     << QStringList{"<TAVR NAME=\"NAZEV\">$$x", "prázdný"};
        QTest::newRow("none") << "nic\nani tady" << QStringList{} << QStringList{};
    }
    void snippets() {
        QFETCH(QString, text);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, inserts);
        QStringList c, i;
        for (const auto& [caption, insert] : TFedithtml::ParseSnippets(text)) {
            c << caption;
            i << insert;
        }
        QCOMPARE(c, captions);
        QCOMPARE(i, inserts);
    }

    void editor() {
        Settings s;
        // Written before the editor is built, which reads its snippet list from this file; one
        // line gives the single entry counted below.
        Write(s.config.TavrTagFile, "Název$$<TAVR NAME=\"NAZEV\">\r\n");
        const QString file = s.config.ReportFilmHtmlFolder + "a.html";
        Write(file, "<p>\r\nx</p>");
        TFedithtml editor(nullptr, s.config, file, s.config.TempHtmlFile);
        QCOMPARE(editor.Editor->toPlainText(), QString("<p>\nx</p>"));
        // Loading turns CR LF into LF for the editor, and neither that nor setting the text may
        // count as a change by the user.
        QVERIFY(!editor.Modified);
        QCOMPARE(editor.Status[1]->text(), QString("0: 0"));
        QCOMPARE(editor.LB->count(), 1);

        // A snippet goes in at the caret; the clipboard keeps what the user had there.
        QGuiApplication::clipboard()->setText("mine");
        // The caret is still at the start of the text, so the snippet comes before the first
        // paragraph tag.
        editor.LBItemClick(0);
        QCOMPARE(editor.Editor->toPlainText(), QString("<TAVR NAME=\"NAZEV\"><p>\nx</p>"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("mine"));
        QVERIFY(editor.Modified);
        QCOMPARE(editor.Status[3]->text(), MessageText(47));

        // Closing with changes asks; Cancel keeps the editor, Yes saves with CR LF.
        {
            DialogScript script;
            script.Button(QMessageBox::Cancel);
            // close returns false when the window refuses to close, which is what Cancel has to
            // bring about.
            QVERIFY(!editor.close());
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text, MessageText(43));
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes);
            editor.AkonecExecute();
        }
        // The file had no byte order mark when it was opened; saving adds the UTF-8 one and turns
        // each LF back into CR LF.
        QCOMPARE(Read(file), QByteArray("\xEF\xBB\xBF<TAVR NAME=\"NAZEV\"><p>\r\nx</p>"));

        // "Uložit" on a new text asks for a name, in the folder templates are opened from; cancelled, the
        // text stays modified.
        s.config.LastHtmlOpenFolder = s.config.ReportFilmHtmlFolder;
        // An empty file name makes this a new text, so saving has no path to write to and must ask
        // for one.
        TFedithtml fresh(nullptr, s.config, QString(), s.config.TempHtmlFile);
        fresh.Editor->setPlainText("nový");
        DialogScript script;
        // Cancel answers the file dialog, and the No stays in line for the next message box.
        script.Cancel().Button(QMessageBox::No);
        QVERIFY(!fresh.AulozitExecute());
        QCOMPARE(script.Asked[0].kind, Ui::Request::SaveFile);
        // The request carries the folder and the suggested name sablona.html together in one path.
        QCOMPARE(QFileInfo(script.Asked[0].directory).absoluteFilePath(),
                 QDir(s.config.ReportFilmHtmlFolder).filePath("sablona.html"));
        QVERIFY(fresh.Modified);
        // The preview of a template never saved says so.
        fresh.PC->setCurrentIndex(1);
        QCOMPARE(script.Asked.last().text, MessageText(44));
    }

    void stylePicker() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        Settings s;
        w.db->Config = &s.config;
        const QString folder = s.config.DetailFolder;
        // temp.html and Temp.html differ only in case, so this needs a file system that keeps them
        // apart. The first is the preview's output and must not be offered as a style; the second
        // is an ordinary style.
        Write(folder + "temp.html", "preview output");
        Write(folder + "Temp.html", "<p>no author</p>");
        Write(folder + "klapka.html", "<p><tavr name=\"AUTORSTYLU\" text=\"abc\"></p>");
        Write(folder + "modry.html", "<TAVR NAME=\"AUTORSTYLU\" TEXT=\"Jan Novák\">");
        s.config.HtmlExportFolder = "/kept/";
        {
            TFvyberstyl picker(nullptr, *w.db, s.config, folder, folder + "modry.html");
            QStringList names;
            for (int i = 0; i < picker.LBstyl->count(); ++i)
                names << picker.LBstyl->item(i)->text();
            // Capitals sort before small letters, which puts Temp first; the row numbers used
            // below rely on this order.
            QCOMPARE(names, (QStringList{"Temp", "klapka", "modry"}));
            QCOMPARE(picker.LBstyl->currentItem()->text(), QString("modry"));
            // The marker is found whatever its case, as klapka.html writes it in small letters.
            // The name is shown in capitals, but only the letters a to z are raised, so the á
            // stays small.
            QCOMPARE(picker.Pautor->text(), QString("Autor: JAN NOVáK"));
            QCOMPARE(picker.Pautor->textFormat(), Qt::PlainText); // an author line with markup shows as typed
            picker.LBstyl->setCurrentRow(1);
            QCOMPARE(picker.Pautor->text(), QString("Autor: ABC"));
            picker.LBstyl->setCurrentRow(0);
            // A style without the marker leaves the name empty; the author of the style selected
            // before must not remain.
            QCOMPARE(picker.Pautor->text(), QString("Autor: "));
            picker.SBzmenClick();
            QVERIFY(picker.Changed);
            QCOMPARE(picker.ChosenStyle, folder + "Temp.html");
        }
        // Checked after the block, when the picker has been destroyed, so a change made by its
        // destructor would be noticed as well.
        QCOMPARE(s.config.HtmlExportFolder, QString("/kept/"));
        // No style at all: nothing can be chosen.
        QTemporaryDir empty;
        TFvyberstyl none(nullptr, *w.db, s.config, empty.path(), QString());
        QVERIFY(!none.SBzmen->isEnabled());
    }
};

TAVRINO_TEST(HtmlExportTest)
#include "HtmlExportTest.moc"
