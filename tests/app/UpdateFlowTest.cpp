/*
 * Drives the main window's update features against HTTP servers on the local machine, from the
 * version check to the installed files. An info file on the server names a version and an address;
 * for help and reports it is weighed against update.ini in the report folder. An accepted offer
 * leads to a download on a worker thread, then to a second question, the unpacking and the new
 * record in update.ini. Tests of the commands queue their dialog answers in a DialogScript before
 * triggering anything, then wait in the event loop for the messages or panel text that mark the
 * end of the work.
 */
#include "HttpFixture.h"
#include "app/Hlavni.h"
#include "app/Update.h"
#include "app/UpdatePanel.h"
#include "platform/WorkerThread.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeHttpServer.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"
#include "support/ZipFixture.h"

#include <QAction>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryFile>
#include <QTest>

namespace {
// A file that cannot be opened reads as empty, just like a file without content, so tests for
// absence use QFile::exists instead.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// MakeZip writes to a path while the test servers need bytes, so the archive passes through a
// temporary folder that QTemporaryDir deletes on return.
QByteArray ZipBytes(const std::vector<ZipFixtureEntry>& entries) {
    QTemporaryDir dir;
    MakeZip(dir.path() + "/a.zip", entries);
    return ReadAll(dir.path() + "/a.zip");
}
// Callers append names such as "update.ini" directly, so the folder has to end with a slash. It is
// read through AppConfig, which must still exist: call this before the window shuts down.
QString ReportFolder(const TFTAVR& w) {
    return w.AppConfig->ReportFolder;
}

// The main window against the test server, with its dialogs scripted.
struct Fixture {
    // Members are destroyed in reverse order: the window goes first, while its folders and the
    // server it talks to still exist. Keep w last.
    HttpFixture http;
    TestEnv::TempFolders folders;
    std::unique_ptr<TFTAVR> w;
    Fixture() {
        AppEnvironment env = folders.Environment();
        // The address must be set before the window is built from this environment; otherwise the
        // window would keep the default one, where nothing listens.
        env.updateServer = http.Base();
        w = std::make_unique<TFTAVR>(env);
    }
    // Publishes an info file below tavr2011/, so Info("help.inf", ...) answers the request that is
    // logged as "/tavr2011/help.inf".
    void Info(const char* file, const QString& text) { http.Put(QString("tavr2011/") + file, text.toUtf8()); }
    QString Url(const QString& path) const { return http.Base() + "/" + path; }
    TUpdatePanel* Panel() { return w->UpdatePanel(); }
    QString UpdateIni() { return QString::fromUtf8(ReadAll(ReportFolder(*w) + "update.ini")); }
};
} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// its namesake, which then runs once per row. Windows, servers and folders are local to the test
// function, so no row sees versions or requests left by another.
class UpdateFlowTest : public QObject {
    Q_OBJECT
private slots:
    // The start-up check stops at the first kind that has something newer and says so in the panel.
    void startupCheck_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("reports");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QStringList>("asked");
        // Listed in the order of the check. A row takes the part up to the kind that is found:
        // all.mid(0, 2) expects program and help to be asked, and reports not.
        const QStringList all{"/tavr2011/tavr7.inf", "/tavr2011/help.inf", "/tavr2011/report.inf"};
        QTest::newRow("program") << "7.0.7.1;http://h/$"
                                 << "9;http://h/h.zip$"
                                 << "9;http://h/r.zip$"
                                 << ">> Aktualizovat program <<" << all.mid(0, 1);
        QTest::newRow("help") << "7.0.7.0;http://h/$"
                              << "9;http://h/h.zip$"
                              << "9;http://h/r.zip$"
                              << ">> Aktualizovat nápovědu <<" << all.mid(0, 2);
        // No program file is published, help 1 equals the version 1 recorded by the test, and
        // reports 2 beats the 0 that stands for a kind without a record.
        QTest::newRow("reports only") << ""
                                      << "1;http://h/h.zip$"
                                      << "2;http://h/r.zip$"
                                      << ">> Aktualizovat reporty <<" << all;
        // Two info files are absent and the third holds no version. The server itself answers, so
        // this counts as up to date, unlike the failed check in unreachableServerSaysSo.
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "garbage"
                                 << "Používáte aktualní verzi" << all;
    }
    void startupCheck() {
        QFETCH(QString, program);
        QFETCH(QString, help);
        QFETCH(QString, reports);
        QFETCH(QString, hint);
        QFETCH(QStringList, asked);
        Fixture f;
        QVERIFY(f.http.Running());
        if (!program.isEmpty()) f.Info("tavr7.inf", program);
        if (!help.isEmpty()) f.Info("help.inf", help);
        if (!reports.isEmpty()) f.Info("report.inf", reports);
        QVERIFY(Update::RecordInstalledVersion(ReportFolder(*f.w), Update::Help, 1));
        // The result reaches the panel through the event loop, so its text is waited for first;
        // the plain comparisons after it rely on the check being over.
        f.w->Thread->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(f.Panel()->Text(), hint, 10000);
        QCOMPARE(f.Panel()->Animating(), hint.startsWith(">>"));
        QCOMPARE(f.http.Requests(), asked);
        // Adding the flags as 0 or 1 shows that a find sets exactly one of them and that no find
        // leaves all three clear.
        const int found =
            int(f.w->ProgramUpdateFound) + int(f.w->HelpUpdateFound) + int(f.w->ReportUpdateFound);
        QCOMPARE(found, hint.startsWith(">>") ? 1 : 0);
    }

    // With the check switched off nothing is asked at start and the panel keeps its look; the menu still
    // works.
    void startupCheckOff() {
        Fixture f;
        QVERIFY(f.http.Running());
        f.Info("help.inf", "9;http://h/h.zip$");
        f.w->AppConfig->CheckNewVersion = false;
        f.w->Thread->Execute();
        // The thread is started and ends even with the check switched off, so its end is the point
        // from which silence can be judged.
        QTRY_VERIFY(f.w->Thread->Terminated());
        QTest::qWait(1200); // longer than the announcement timer
        QCOMPARE(f.http.Requests(), QStringList());
        QCOMPARE(f.Panel()->Text(), QString());
        QVERIFY(!f.w->HelpUpdateFound);
        DialogScript script;
        // Help has no record here, so the published 9 beats 0 and the command asks. Cancel stops
        // after that one question, yet the panel goes on showing the offer.
        script.Button(QMessageBox::Cancel);
        f.w->findChild<QAction*>("NovverzeHelp")->trigger();
        QCOMPARE(script.MessageTexts(),
                 QStringList({"Nová verze nápovědy byla nalezena, chcete nyní provést aktualizaci?"}));
        QCOMPARE(f.Panel()->Text(), QString(">> Aktualizovat nápovědu <<"));
    }

    // "Zjistit novější verzi nápovědy" / "... tiskových reportů" find a newer archive, download it, unpack it
    // with its folders (help below report/help/, templates into report/) and record its version; neither asks
    // about the program.
    void componentUpdateInstalls_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("subfolder");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("help") << int(Update::Help) << "NovverzeHelp"
                              << "help.inf"
                              << "help/"
                              << QStringList{
                                     "Nová verze nápovědy byla nalezena, chcete nyní provést aktualizaci?",
                                     "Nová verze nápovědy byla stažena, chcete nyní provést aktualizaci?",
                                     "Aktualizace nápovědy byla v pořádku provedena"};
        // The empty subfolder means that templates land directly in the report folder, where help
        // goes one level down into help/.
        QTest::newRow("reports") << int(Update::Reports) << "NovverzeReport"
                                 << "report.inf"
                                 << ""
                                 << QStringList{
                                        "Nová verze reportů byla nalezena, chcete nyní provést aktualizaci?",
                                        "Nové verze reportů byly staženy, chcete nyní provést aktualizaci?",
                                        "Aktualizace reportů byla v pořádku provedena"};
    }
    void componentUpdateInstalls() {
        QFETCH(int, kind);
        QFETCH(QString, command);
        QFETCH(QString, info);
        QFETCH(QString, subfolder);
        QFETCH(QStringList, messages);
        Fixture f;
        QVERIFY(f.http.Running());
        // Both kinds get the same archive, so where the files end up follows from the kind and not
        // from the content.
        f.http.Put("files/a.zip", ZipBytes({{"help.chm", "chm"}, {"obrazky/a.png", "png"}}));
        f.Info(info.toLatin1().constData(), "7;" + f.Url("files/a.zip") + "$");
        f.Info("tavr7.inf", "9.9.9.9;http://h/$"); // never asked by these commands
        // One below the published 7, so the archive is offered; the same number would give
        // "nothing newer".
        QVERIFY(Update::RecordInstalledVersion(ReportFolder(*f.w), kind, 6));
        DialogScript script;
        // The two queued answers accept the offer and then the installation; the closing report is
        // left to AutoOkMessages.
        script.Button(QMessageBox::Ok).Button(QMessageBox::Ok).AutoOkMessages();
        f.w->findChild<QAction*>(command)->trigger();
        // The download goes on after trigger() returns. The third message comes after the
        // installation, so once it is there the files and update.ini can be compared without
        // further waiting.
        QTRY_COMPARE_WITH_TIMEOUT(script.MessageTexts().size(), 3, 10000);
        QCOMPARE(script.MessageTexts(), messages);
        const QString target = ReportFolder(*f.w) + subfolder;
        QCOMPARE(ReadAll(target + "help.chm"), QByteArray("chm"));
        QCOMPARE(ReadAll(target + "obrazky/a.png"), QByteArray("png"));
        QCOMPARE(Update::InstalledVersion(ReportFolder(*f.w), kind), 7);
        // Help is 0 and Reports is 1, so 1 - kind is the other kind. It was not recorded and must
        // still read as 0.
        QCOMPARE(Update::InstalledVersion(ReportFolder(*f.w), 1 - kind), 0);
        QVERIFY(QFile::exists(f.folders.TempFolder() + Update::ArchiveFileName(kind)));
        QVERIFY(!f.http.Requests().contains("/tavr2011/tavr7.inf"));
        QCOMPARE(f.Panel()->Text(), QString()); // the download's end clears the panel
    }

    // Archives that would write outside their folder, downloads that fail and a refused installation all
    // leave update.ini as it was.
    void failedUpdatesKeepVersion_data() {
        QTest::addColumn<QString>("entry"); // empty: the archive is missing on the server
        QTest::addColumn<bool>("install"); // the answer to "... stažena, chcete nyní provést aktualizaci?"
        QTest::addColumn<QString>("last"); // the last message shown
        QTest::newRow("parent entry") << "../x" << true << "Aktualizace se nezdařila";
        QTest::newRow("absolute entry") << "/tmp/tavrino-update-test-x" << true << "Aktualizace se nezdařila";
        QTest::newRow("download fails") << "" << true << "Aktualizace se nezdařila";
        QTest::newRow("installation refused")
            << "ok.txt" << false << "Nové verze reportů byly staženy, chcete nyní provést aktualizaci?";
    }
    void failedUpdatesKeepVersion() {
        QFETCH(QString, entry);
        QFETCH(bool, install);
        QFETCH(QString, last);
        Fixture f;
        QVERIFY(f.http.Running());
        // The harmless sestava.fr3 comes before the tested entry, so its absence later shows that
        // a bad archive is not unpacked in part. With an empty entry nothing is published and the
        // download fails.
        if (!entry.isEmpty()) f.http.Put("files/r.zip", ZipBytes({{"sestava.fr3", "new"}, {entry, "x"}}));
        f.Info("report.inf", "5;" + f.Url("files/r.zip") + "$");
        QVERIFY(Update::RecordInstalledVersion(ReportFolder(*f.w), Update::Reports, 4));
        // The whole text is kept, not just the number 4, so that any change to the file is
        // noticed.
        const QString before = f.UpdateIni();
        {
            // Plays the archive of an earlier download. The block closes the file, so its content
            // is on disk before the command runs.
            QFile old(f.folders.TempFolder() + "tavr7_report.zip");
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("older archive");
        }
        DialogScript script;
        script.Button(QMessageBox::Ok);
        // A failed download does not reach the second question, so no answer is queued for it.
        if (!entry.isEmpty()) script.Button(install ? QMessageBox::Ok : QMessageBox::Cancel);
        script.AutoOkMessages();
        f.w->findChild<QAction*>("NovverzeReport")->trigger();
        // Missing archive: offer and failure, 2 messages. Refused installation: offer and
        // question, 2. Bad entry: offer, question and failure, 3.
        QTRY_COMPARE_WITH_TIMEOUT(script.MessageTexts().size(), entry.isEmpty() ? 2 : (install ? 3 : 2),
                                  10000);
        // Leaves time for a surplus message, which would then be the last one and fail the next
        // comparison.
        QTest::qWait(200);
        QCOMPARE(script.MessageTexts().last(), last);
        QCOMPARE(f.UpdateIni(), before);
        QVERIFY(!QFile::exists(ReportFolder(*f.w) + "sestava.fr3"));
        QVERIFY(!QFile::exists(ReportFolder(*f.w) + "../x") && !QFile::exists("/tmp/tavrino-update-test-x"));
        // A failed download does not replace the archive of an earlier one; a refused one stays for later.
        const QByteArray archive = ReadAll(f.folders.TempFolder() + "tavr7_report.zip");
        // Both sides are true when the download failed and false otherwise: a completed download
        // replaces the older archive even if it is then refused or cannot be unpacked.
        QCOMPARE(archive == "older archive", entry.isEmpty());
    }

    void nothingNewerSaysSo() {
        Fixture f;
        QVERIFY(f.http.Running());
        // Published and recorded version are both 3, and an equal version is not offered.
        f.Info("help.inf", "3;http://h/h.zip$");
        QVERIFY(Update::RecordInstalledVersion(ReportFolder(*f.w), Update::Help, 3));
        DialogScript script;
        script.AutoOkMessages();
        f.w->findChild<QAction*>("NovverzeHelp")->trigger();
        QCOMPARE(script.MessageTexts(), QStringList({"Používáte aktuální verzi programu"}));
        QCOMPARE(script.Asked.first().caption, QString("Nová verze?"));
        QCOMPARE(f.http.Requests(), QStringList({"/tavr2011/help.inf"}));
        QCOMPARE(f.Panel()->Text(), QString("Používáte aktualní verzi"));
    }

    // A server that does not answer is no "current version": both the manual and the start-up check say
    // the check failed.
    void unreachableServerSaysSo() {
        TestEnv::TempFolders folders; // the update server is 127.0.0.1:1, where nothing listens
        TFTAVR w(folders.Environment());
        DialogScript script;
        script.AutoOkMessages();
        w.Anovaverze->trigger();
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(script.MessageTexts()[0].startsWith("Novou verzi se nepodařilo ověřit"),
                 qPrintable(script.MessageTexts()[0]));
        QCOMPARE(script.Asked[0].icon, Ui::Icon::Warning);
        QCOMPARE(w.UpdatePanel()->Text(), QString("Ověření nové verze se nezdařilo"));
        // Emptied so that the same text can only come back from the start-up check that follows.
        w.UpdatePanel()->SetText(QString());
        w.Thread->Execute();
        QTRY_COMPARE_WITH_TIMEOUT(w.UpdatePanel()->Text(), QString("Ověření nové verze se nezdařilo"), 10000);
        QVERIFY(w.UpdateCheckFailed);
    }

    // A second check while a help download runs is refused; the help archive is installed as the help.
    void secondUpdateWhileDownloading() {
        Fixture f;
        QVERIFY(f.http.Running());
        FakeHttpServer slow;
        FakeHttpServer::Response zip;
        zip.body = ZipBytes({{"help.chm", "chm"}});
        zip.contentType = "application/zip";
        // Keeps the help download running long enough for the report command to be tried in the
        // meantime.
        zip.delayMs = 1500;
        slow.Route("/h.zip", zip);
        f.Info("help.inf", "7;" + slow.Url("/h.zip") + "$");
        f.http.Put("files/r.zip", ZipBytes({{"sestava.fr3", "new"}}));
        f.Info("report.inf", "8;" + f.Url("files/r.zip") + "$");
        DialogScript script;
        script.Button(QMessageBox::Ok).Button(QMessageBox::Ok).AutoOkMessages();
        f.w->findChild<QAction*>("NovverzeHelp")->trigger();
        QVERIFY(!f.w->ThreadUpdate->Terminated());
        f.w->findChild<QAction*>("NovverzeReport")->trigger();
        QCOMPARE(script.MessageTexts().last(),
                 QString("Stahování aktualizace ještě probíhá, počkejte prosím na jeho dokončení."));
        // The direct call is refused as well and must leave the kind alone: if it became Reports,
        // the finished help archive would be unpacked into the report folder itself.
        QVERIFY(!f.w->StartComponentUpdate(Update::Reports, f.Url("files/r.zip"), 8));
        QCOMPARE(f.w->ComponentUpdateKind, int(Update::Help));
        // Four messages: the help offer, the refusal, the question after the download and the
        // final report.
        QTRY_COMPARE_WITH_TIMEOUT(script.MessageTexts().size(), 4, 10000);
        QCOMPARE(script.MessageTexts().last(), QString("Aktualizace nápovědy byla v pořádku provedena"));
        QCOMPARE(ReadAll(ReportFolder(*f.w) + "help/help.chm"), QByteArray("chm"));
        QVERIFY(!QFile::exists(ReportFolder(*f.w) + "help.chm"));
        QCOMPARE(Update::InstalledVersion(ReportFolder(*f.w), Update::Help), 7);
        QCOMPARE(Update::InstalledVersion(ReportFolder(*f.w), Update::Reports), 0);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Closing the program while a download hangs cancels it and waits for its thread.
    void shutdownCancelsDownload() {
        QTcpServer silent; // accepts and never answers
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        TestEnv::TempFolders folders;
        TFTAVR w(folders.Environment());
        DialogScript script;
        script.AutoOkMessages();
        w.StartComponentUpdate(Update::Help, QString("http://127.0.0.1:%1/h.zip").arg(silent.serverPort()));
        QTRY_VERIFY(silent.hasPendingConnections() || !w.ThreadUpdate->Terminated());
        // Lets the download settle into waiting for an answer, so that close() meets a thread that
        // is really busy.
        QTest::qWait(300);
        QVERIFY(!w.ThreadUpdate->Terminated());
        QElapsedTimer timer;
        timer.start();
        w.close();
        // Checked without waiting, so close() itself must have seen the thread end; the time limit
        // shows that it cancels and does not sit out the silent server.
        QVERIFY(w.ThreadUpdate->Terminated());
        QVERIFY2(timer.elapsed() < 5000, qPrintable(QString::number(timer.elapsed())));
        QTest::qWait(200);
        QCOMPARE(script.Asked.size(), 0); // a cancelled download offers and reports nothing
    }
};

TAVRINO_TEST(UpdateFlowTest)
#include "UpdateFlowTest.moc"
