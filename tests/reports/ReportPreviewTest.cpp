#include "reports/ReportPreview.h"
#include "ReportFixture.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "reports/ReportCommands.h"
#include "reports/ReportLayout.h"
#include "reports/ReportOutput.h"
#include "reports/ReportTemplate.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QLabel>
#include <QSpinBox>
#include <QTest>

namespace {

// Every laid item of every page, as text: where it stands and what it says.
QStringList Items(const ReportLayout::Report& report) {
    QStringList out;
    for (int p = 0; p < report.Pages.size(); ++p)
        for (const ReportLayout::Item& item : report.Pages[p].Items)
            out << QStringLiteral("%1 %2,%3 %4x%5 %6")
                       .arg(p)
                       .arg(item.Rect.x())
                       .arg(item.Rect.y())
                       .arg(item.Rect.width())
                       .arg(item.Rect.height())
                       .arg(item.Text);
    return out;
}

bool LoadCatalogue(const ReportFixture::Window& w, ReportModel::Template* t) {
    return ReportModel::Load(w.folders.ProgramFolder() + "report/film/vse/Katalog filmu.fr3", t, nullptr);
}

} // namespace

class ReportPreviewTest : public QObject {
    Q_OBJECT
private slots:
    // A report laid out a page at a time, over the window's own film list, is the report prepared at once
    // from the database.
    void layoutByPagesIsTheWholeLayout_data() { TestEnv::AddProviderRows(); }
    void layoutByPagesIsTheWholeLayout() {
        QFETCH(QString, provider);
        REPORT_WINDOW(tmp, w, provider, 150);
        ReportModel::Template t;
        QVERIFY(LoadCatalogue(w, &t));
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        ReportLayout::Report whole;
        QString error;
        QVERIFY2(ReportLayout::Prepare(t, w.db->UniDatabase.get(), vars, &whole, &error), qPrintable(error));
        const int n = int(whole.Pages.size());
        QVERIFY(n >= 3);

        ReportLayout::Preparation byPages;
        QVERIFY2(ReportCommands::StartPreparation(*w.db, vars, t, &byPages, &error), qPrintable(error));
        QCOMPARE(byPages.CompletePages(), 0);
        for (int i = 1; i < n; ++i) {
            QVERIFY(!byPages.LayOut(i));
            QCOMPARE(byPages.CompletePages(), i);
        }
        QVERIFY(byPages.LayOut(n));
        QCOMPARE(byPages.CompletePages(), n);
        QCOMPARE(Items(byPages.Result()), Items(whole));
        QCOMPARE(byPages.Result().Problems, whole.Problems);
    }

    // The preview paints the first page before the report is laid out to its end, lays out the rest while
    // it waits, and then shows the number of pages; its navigation reaches the last page.
    void previewShowsPagesOnDemand() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 150);
        ReportModel::Template t;
        QVERIFY(LoadCatalogue(w, &t));
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        ReportLayout::Report whole;
        QString error;
        QVERIFY(ReportLayout::Prepare(t, w.db->UniDatabase.get(), vars, &whole, &error));
        const int n = int(whole.Pages.size());

        ReportLayout::Preparation report;
        QVERIFY(ReportCommands::StartPreparation(*w.db, vars, t, &report, &error));
        TFReportPreview preview(nullptr, report);
        QCOMPARE(preview.windowTitle(), QStringLiteral("Náhled tisku - Katalog filmů"));
        struct Painted {
            int page, laidOut;
            bool finished;
        };
        QList<Painted> painted;
        connect(&preview, &TFReportPreview::PagePainted, this, [&](int page) {
            painted << Painted{page, report.CompletePages(), report.Finished()};
        });
        preview.resize(800, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTRY_VERIFY(!painted.isEmpty());
        QCOMPARE(painted.first().page, 0);
        QVERIFY(!painted.first().finished);
        QVERIFY(painted.first().laidOut < n);

        QTRY_VERIFY(report.Finished());
        QCOMPARE(report.CompletePages(), n);
        QCOMPARE(preview.PageCount->text(), QStringLiteral("/ %1").arg(n));
        QCOMPARE(Items(report.Result()), Items(whole));
        // The first page is painted again with the number of pages, as the PDF has it.
        QTRY_VERIFY(std::any_of(painted.cbegin(), painted.cend(),
                                [](const Painted& p) { return p.page == 0 && p.finished; }));

        QVERIFY(!preview.AFirst->isEnabled() && preview.ALast->isEnabled());
        preview.ALast->trigger();
        QCOMPARE(preview.CurrentPage(), n - 1);
        QCOMPARE(preview.PageNumber->value(), n);
        QVERIFY(!preview.ANext->isEnabled() && preview.APrior->isEnabled());
        QTRY_VERIFY(
            std::any_of(painted.cbegin(), painted.cend(), [&](const Painted& p) { return p.page == n - 1; }));
        preview.APrior->trigger();
        QCOMPARE(preview.CurrentPage(), n - 2);
        preview.PageNumber->setValue(2);
        QCOMPARE(preview.CurrentPage(), 1);
        preview.AFirst->trigger();
        QCOMPARE(preview.CurrentPage(), 0);

        // Zoom: the steps of the list, and the page's width.
        preview.SetZoom(1.0);
        preview.AZoomIn->trigger();
        QCOMPARE(preview.ZoomFactor(), 1.25);
        preview.AZoomOut->trigger();
        preview.AZoomOut->trigger();
        QCOMPARE(preview.ZoomFactor(), 0.75);
        preview.AFitWidth->trigger();
        QVERIFY(preview.ZoomFactor() > 0.75 && preview.ZoomFactor() < 1.1);
        QCOMPARE(preview.CurrentPage(), 0);
    }

    // The navigation lays out as far as it goes before the rest is laid out; print and export first finish
    // the report.
    void navigationAndExportLayOutWhatTheyNeed() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 150);
        ReportModel::Template t;
        QVERIFY(LoadCatalogue(w, &t));
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        ReportLayout::Preparation report;
        QString error;
        QVERIFY(ReportCommands::StartPreparation(*w.db, vars, t, &report, &error));
        TFReportPreview preview(nullptr, report);
        preview.resize(800, 600);
        preview.show(); // but never painted, so nothing is laid out ahead
        QCOMPARE(report.CompletePages(), 1);
        QCOMPARE(preview.PageCount->text(), QStringLiteral("/ …"));
        preview.ANext->trigger();
        QCOMPARE(preview.CurrentPage(), 1);
        QVERIFY(!report.Finished());
        QString exported;
        preview.Export = [&](const QString& kind) {
            QVERIFY(report.Finished());
            exported = kind;
        };
        preview.findChild<QAction*>("AExportpdf")->trigger();
        QCOMPARE(exported, QStringLiteral("pdf"));
        QCOMPARE(preview.PageCount->text(), QStringLiteral("/ %1").arg(report.CompletePages()));
    }

    // What the layout finds only after the first page (an unknown name in the summary) is named when the
    // preview has laid out the rest.
    void lateProblemsNamedAtTheEnd() {
        REPORT_WINDOW(tmp, w, QStringLiteral("SQLite"), 150);
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<TfrxReport ReportOptions.Name=\"@Pokus\">"
            "<TfrxDataPage Name=\"Data\"><TfrxDBQuery Name=\"Q\" SQL.Text=\"select nazev from film\"/>"
            "</TfrxDataPage><TfrxReportPage Name=\"Page1\">"
            "<TfrxMasterData Name=\"M\" Top=\"10\" Height=\"18\" DataSetName=\"Q\">"
            "<TfrxMemoView Name=\"T\" Width=\"300\" Height=\"18\" Text=\"[Q.&quot;nazev&quot;]\"/>"
            "</TfrxMasterData><TfrxReportSummary Name=\"S\" Top=\"40\" Height=\"20\">"
            "<TfrxMemoView Name=\"Konec\" Width=\"300\" Height=\"18\" Text=\"[neznamy]\"/>"
            "</TfrxReportSummary></TfrxReportPage></TfrxReport>";
        ReportModel::Template t;
        QString error;
        QVERIFY2(ReportModel::Parse(xml, &t, &error), qPrintable(error));
        ReportVariableSet vars;
        ReportCommands::SetReportVariables(*w.db, vars);
        ReportLayout::Preparation report;
        QVERIFY(ReportCommands::StartPreparation(*w.db, vars, t, &report, &error));
        report.LayOut(1);
        QVERIFY(report.Result().Problems.isEmpty());
        DialogScript script;
        script.AutoOkMessages();
        TFReportPreview preview(nullptr, report);
        preview.ALast->trigger();
        QVERIFY(report.Finished());
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY2(script.MessageTexts().first().contains("neznámý výraz [neznamy] v objektu Konec"),
                 qPrintable(script.MessageTexts().first()));
    }
};

TAVRINO_TEST(ReportPreviewTest)
#include "ReportPreviewTest.moc"
