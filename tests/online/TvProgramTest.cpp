#include "online/TvProgramList.h"
#include "online/TvProgramRules.h"
#include "online/TvSpy.h"
#include "platform/Launcher.h"
#include "platform/TextEncoding.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "support/DeadPorts.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/TestRegistry.h"
#include "support/WaitPress.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <thread>

using namespace TvProgram;

namespace {

const QString Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1250\" ?>");

QString ProgrammeXml(const QString& stanice, const QString& datum, const QString& cas, const QString& minut,
                     const QString& porad, const QString& url) {
    QString x = QStringLiteral("<porad>");
    const auto add = [&x](const char* name, const QString& v) {
        if (!v.isNull()) x += QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), v.toHtmlEscaped());
    };
    add("STANICE", stanice);
    add("Datum", datum);
    add("cas", cas);
    add("MINUT", minut);
    add("PORAD", porad);
    add("URL", url);
    add("HOTOVO", QStringLiteral("0"));
    return x + QStringLiteral("</porad>");
}

QString List(const QStringList& programmes) {
    return Declaration + QStringLiteral("<porady pocet=\"%1\">").arg(programmes.size()) +
           programmes.join(QString()) + QStringLiteral("</porady>");
}

struct ServiceConfig : TMyAppConfig {
    explicit ServiceConfig(const FakeKvlService& service) {
        ServiceBaseUrl = service.BaseUrl();
        ServiceEmail = QStringLiteral("jan@example.cz");
    }
};

} // namespace

class TvProgramTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Launcher::SetHandler(nullptr); }

    void formatSpyTime_data() {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("text");
        const auto row = [](const char* m, const char* t) {
            QTest::newRow(m) << QString(m) << QString::fromUtf8(t);
        };
        row("0", "");
        row("59", "59 min.");
        row("60", "1 hod.");
        row("61", "1 hod. a 1 min.");
        row("1440", "24 hod.");
        row("1441", "1 den a 1 min.");
        row("2880", "2 dny");
        row("4400", "3 dny a 1 hod. a 20 min.");
        row("7200", "5 dnů");
        row("-5", "");
        row("abc", "");
        row("", "");
    }
    void formatSpyTime() {
        QFETCH(QString, minutes);
        QFETCH(QString, text);
        QCOMPARE(FormatSpyTime(minutes), text);
    }

    // The alert's lines from a list: texts of the service escaped, links only to web pages.
    void alertHtml() {
        const QString answer =
            List({ProgrammeXml(QString::fromUtf8("ČT1"), "1.3.2024", "20:00", "61", "Tom & <b>Jerry</b>",
                               "https://kvl.example/porad.php?id=5&x=1"),
                  ProgrammeXml("Nova", "2.3.2024", "8:15", QString(), "Kolja", "file:///etc/passwd")});
        QList<TvProgram::Programme> programmes;
        QVERIFY(ParseReminders(answer, &programmes));
        QCOMPARE(programmes.size(), 2);
        QCOMPARE(
            AlertHtml(programmes, "<b>H</b><br/>", "https://kvl.example/tv_program.php"),
            QString::fromUtf8("<b>H</b><br/><br/>ČT1 - 1.3.2024 20:00 (za 1 hod. a 1 min.) poběží v tv "
                              "<a href=\"https://kvl.example/porad.php?id=5&amp;x=1\">Tom &amp; "
                              "&lt;b&gt;Jerry&lt;/b&gt;</a><br/>Nova - 2.3.2024 8:15 (za ) poběží v tv "
                              "Kolja<br/><center><a href=\"https://kvl.example/tv_program.php\">Kompletní "
                              "TV program zde &gt;&gt;</a></center>"));
        // The list is recognised only by its exact declaration.
        QVERIFY(!IsReminderList(QString(answer).replace("\" ?>", "\"?>")));
        QVERIFY(!IsReminderList(answer + "#noporad#"));
        QVERIFY(!ParseReminders(Declaration + "<porady><porad>", &programmes));
        QVERIFY(ParseReminders(Declaration + "<porady/>", &programmes) && programmes.isEmpty());
        // The address of a cell's link, with what escaping did to it undone; only web addresses.
        QCOMPARE(LinkOfCell(ProgrammeHtml("x", "https://kvl.example/a?b=1&c=\"2\"")),
                 QString("https://kvl.example/a?b=1&c=\"2\""));
        QVERIFY(LinkOfCell(ProgrammeHtml("x", "file:///etc/passwd")).isEmpty());
        QVERIFY(LinkOfCell("<a href=\"javascript:alert(1)\">x</a>").isEmpty());
        QVERIFY(LinkOfCell("Kolja").isEmpty());
    }

    // The alert shows a list with programmes; a list without them, "#noporad#" or anything else shows none.
    void alertWindow() {
        QWidget window;
        TvSpy spy(&window);
        const QString header = QStringLiteral("<b>Upozornění na tyto pořady:</b><br/>");
        QVERIFY(spy.BuildSpyAlert("#noporad#", header, true).isEmpty());
        QVERIFY(spy.BuildSpyAlert("", header, true).isEmpty());
        QCOMPARE(spy.BuildSpyAlert(List({}), header, true), header);
        QVERIFY(!spy.Alert()->isVisible());
        const QString html =
            spy.BuildSpyAlert(List({ProgrammeXml("A", "1.1.2024", "9:00", "5", "P", QString()),
                                    ProgrammeXml("B", "1.1.2024", "9:30", "35", "Q", QString())}),
                              header, true);
        QCOMPARE(html.count("<br/>"), 4); // the header's, two programmes and the closing line
        TSpyAlert* alert = spy.Alert();
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->size(), QSize(400, 120));
        QVERIFY(alert->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(alert->windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(alert->HideTimer->interval(), 800000);
        QTRY_COMPARE(alert->Opacity(), TSpyAlert::FullOpacity);
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& u) { opened << u; });
        emit alert->Text->linkActivated("file:///etc/passwd");
        emit alert->Text->linkActivated("https://kvl.example/tv");
        QCOMPARE(opened, QList<QUrl>{QUrl("https://kvl.example/tv")});
        alert->HideTimer->start(10);
        QTRY_VERIFY(!alert->isVisible());
    }

    // Every programme that is due stands in the one message, down to the closing link, however many they
    // are; the message shows beside the clock picture of the icon set.
    void alertShowsEveryProgramme() {
        QWidget window;
        TvSpy spy(&window);
        QStringList programmes;
        for (int i = 1; i <= 8; ++i)
            programmes << ProgrammeXml(QStringLiteral("Stanice %1").arg(i), "15.12.2026", "20:00",
                                       QString::number(10 * i), QStringLiteral("Pořad číslo %1").arg(i),
                                       QString());
        spy.BuildSpyAlert(List(programmes), QStringLiteral("<b>Upozornění na tyto pořady:</b><br/>"), true);
        TSpyAlert* alert = spy.Alert();
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->size(), QSize(400, 120));
        for (int i = 1; i <= 8; ++i)
            QVERIFY(alert->Text->text().contains(QStringLiteral("Pořad číslo %1").arg(i)));
        // The message is laid out at its whole height, none of it cut off by the window's edge.
        QTRY_VERIFY(alert->Text->width() > 0);
        QVERIFY2(alert->Text->height() >= alert->Text->heightForWidth(alert->Text->width()),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(alert->Text->height())
                                .arg(alert->Text->heightForWidth(alert->Text->width()))));
        QVERIFY(alert->Scroll->verticalScrollBar()->maximum() > 0);
        QCOMPARE(alert->Scroll->verticalScrollBar()->value(), 0);
        QVERIFY(!alert->Clock->pixmap().isNull());
        QVERIFY(alert->Clock->isVisible());
        // A short message after a long one starts at the top again and needs no scrolling.
        alert->Scroll->verticalScrollBar()->setValue(alert->Scroll->verticalScrollBar()->maximum());
        spy.BuildSpyAlert(List({programmes.first()}), QStringLiteral("<b>H</b><br/>"), true);
        QCOMPARE(alert->Scroll->verticalScrollBar()->value(), 0);
        alert->AlertClose();
    }

    // The list window from the service: rows, dates kept as text when they do not convert, links on click.
    void listWindow() {
        FakeKvlService service;
        service.SetList(
            20, ToWindows1250(List({ProgrammeXml(QString::fromUtf8("ČT1"), "01.03.2024", "20:00", "1441",
                                                 "Pelíšky", "https://kvl.example/p?id=1&a=2"),
                                    ProgrammeXml("Nova", "zítra", "večer", QString(), "Kolja", QString())})));
        ServiceConfig config(service);
        TFprogram list(nullptr, config);
        list.FormShow();
        QVERIFY(!list.PB->isVisible());
        QCOMPARE(list.NG->rowCount(), 2);
        QCOMPARE(list.NG->columnCount(), 5);
        QCOMPARE(list.NG->horizontalHeaderItem(TFprogram::ColZa)->text(), QString::fromUtf8("Poběží za"));
        QCOMPARE(list.NG->item(0, TFprogram::ColDatum)->text(), QString("1.3.2024"));
        QCOMPARE(list.NG->item(0, TFprogram::ColCas)->text(), QString("20:00"));
        QCOMPARE(list.NG->item(0, TFprogram::ColZa)->text(), QString("1 den a 1 min."));
        QCOMPARE(list.NG->item(1, TFprogram::ColDatum)->text(), QString::fromUtf8("zítra"));
        QCOMPARE(list.NG->item(1, TFprogram::ColCas)->text(), QString::fromUtf8("večer"));
        QVERIFY(list.NG->item(1, TFprogram::ColZa)->text().isEmpty());
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& u) { opened << u; });
        list.NGCellClick(TFprogram::ColHtml, 1); // no link
        list.NGCellClick(TFprogram::ColStanice, 0);
        list.NGCellClick(TFprogram::ColHtml, 0);
        QCOMPARE(opened, QList<QUrl>{QUrl("https://kvl.example/p?id=1&a=2")});
        QVERIFY(service.Requests().last().target.contains("akce=20&"));

        // No reminders: an empty list, no message; no list: the message.
        DialogScript script;
        script.AutoOkMessages();
        QVERIFY(list.LoadAnswer("#noporad#"));
        QCOMPARE(list.NG->rowCount(), 0);
        QVERIFY(!list.LoadAnswer(QString(List({})).replace("\" ?>", "\"?>")));
        QVERIFY(!list.LoadAnswer(QString()));
        QCOMPARE(script.MessageTexts(),
                 QStringList(2, QString::fromUtf8("Informace o pořadech nebyla v pořádku stažena")));
    }

    // A token request that fails ends the fetch: the list is not asked for, and the window says once that
    // nothing came.
    void failedTokenAsksNoList() {
        FakeKvlService service;
        service.SetList(20, ToWindows1250(List({})));
        service.Fail(8, FakeKvlService::Failure::Close);
        ServiceConfig config(service);
        DialogScript script;
        script.AutoOkMessages();
        TFprogram list(nullptr, config);
        list.FormShow();
        QCOMPARE(list.NG->rowCount(), 0);
        QCOMPARE(script.MessageTexts(),
                 QStringList{QString::fromUtf8("Informace o pořadech nebyla v pořádku stažena")});
        QCOMPARE(service.Requests().size(), 1);
        QVERIFY(service.Requests().first().target.contains("akce=8"));
    }

    // A service that accepts and never answers: the list window's request waits beside the window, whose
    // timers keep firing, and "Zrušit" ends it with an empty list and no message (the list itself is not
    // asked for then). The start-up list of such a service does not hold up the program's close.
    void silentService() {
        DeadPort silent(DeadPort::Silent);
        TMyAppConfig config;
        config.ServiceBaseUrl = QStringLiteral("http://127.0.0.1:%1/tavr/aplikace_v2011").arg(silent.Port());
        config.ServiceEmail = QStringLiteral("jan@example.cz");
        config.TvRemindersNext24h = true;
        {
            DialogScript script;
            WaitPress press(600);
            TFprogram list(nullptr, config);
            QElapsedTimer clock;
            clock.start();
            list.FormShow();
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(press.Pressed(), 1);
            QVERIFY2(press.Ticks() > 20, qPrintable(QString::number(press.Ticks())));
            QCOMPARE(list.NG->rowCount(), 0);
            QVERIFY(!list.PB->isVisible());
            QVERIFY(script.Asked.isEmpty());
        }
        QWidget window;
        TvSpy spy(&window);
        spy.PrepareStartup(config);
        QVERIFY(spy.StartupWanted());
        QString answer = QStringLiteral("-");
        std::thread startup([&spy, &answer] { answer = spy.FetchSpyProgrammes(); });
        QTest::qWait(300);
        QElapsedTimer closing;
        closing.start();
        spy.HideAlert();
        startup.join();
        QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
        QVERIFY(answer.isEmpty());
    }

    // The 15-minute check runs beside the window: a service that stalls holds nothing up, and the check
    // gives up after its limit.
    void stalledCheckDoesNotFreeze() {
        FakeKvlService service;
        service.SetList(22,
                        ToWindows1250(List({ProgrammeXml("A", "1.1.2024", "9:00", "5", "P", QString())})));
        service.Fail(22, FakeKvlService::Failure::Stall);
        ServiceConfig config(service);
        QWidget window;
        TvSpy spy(&window);
        spy.CheckLimitMs = 1500;
        QSignalSpy finished(&spy, &TvSpy::checkFinished);
        int ticks = 0;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(50);
        QElapsedTimer clock;
        clock.start();
        spy.CheckSpyProgrammes(config);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(spy.CheckRunning());
        spy.CheckSpyProgrammes(config); // not twice
        QVERIFY(finished.wait(10000));
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(ticks > 10); // the window kept handling its events
        QVERIFY(!spy.Alert()->isVisible());

        // A service that answers: the alert comes when the answer is in.
        service.Fail(22, FakeKvlService::Failure::None);
        spy.CheckLimitMs = 20000; // the test service may still be busy with the stalled answer for a moment
        spy.CheckSpyProgrammes(config);
        QVERIFY(finished.wait(10000));
        QVERIFY(spy.Alert()->isVisible());
        QVERIFY(spy.Alert()->Message().startsWith(
            QString::fromUtf8("<b>Upozornění na tyto pořady:</b><br/><br/>A")));
        int listRequests = 0;
        for (const auto& r : service.Requests())
            if (r.target.contains("akce=22&")) ++listRequests;
        QCOMPARE(listRequests, 2);
    }
};

TAVRINO_TEST(TvProgramTest)
#include "TvProgramTest.moc"
