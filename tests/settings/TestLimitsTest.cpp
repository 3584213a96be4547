#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

namespace {

// What TestLimitsTest runs in a program of its own: rows that take TAVRINO_PROBE_ROW_MS each, and a function
// that never ends when TAVRINO_PROBE_HANG is set. Run plainly, it passes at once.
class TestLimitsProbe : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<int>("n");
        for (int i = 1; i <= 6; ++i)
            QTest::addRow("row %d", i) << i;
    }
    void rows() { QTest::qSleep(qEnvironmentVariableIntValue("TAVRINO_PROBE_ROW_MS")); }
    void hangs() {
        if (qEnvironmentVariableIsSet("TAVRINO_PROBE_HANG")) QTest::qSleep(3600 * 1000);
    }
};

// The tests' time limit bounds each row of a test function by itself: the rows of a long data-driven function
// on a busy machine add up to more than the limit and pass, and a row that hangs is stopped within it.
class TestLimitsTest : public QObject {
    Q_OBJECT

    struct Run {
        bool finished = false;
        int exitCode = -1;
        QString output;
        qint64 ms = 0;
    };
    static Run Probe(const QString& function, bool hang) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRINO_TEST_ONLY"), QStringLiteral("TestLimitsProbe"));
        env.insert(QStringLiteral("TAVRINO_TEST_ROW_TIMEOUT"), QStringLiteral("4000"));
        env.insert(QStringLiteral("TAVRINO_PROBE_ROW_MS"), QStringLiteral("1000"));
        if (hang) env.insert(QStringLiteral("TAVRINO_PROBE_HANG"), QStringLiteral("1"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer t;
        t.start();
        p.start(QCoreApplication::applicationFilePath(), {function});
        Run r;
        // The stack trace the stop prints may take a while on a busy machine.
        r.finished = p.waitForFinished(90000);
        r.ms = t.elapsed();
        if (!r.finished) p.kill(), p.waitForFinished();
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.output = QString::fromLocal8Bit(p.readAll());
        return r;
    }

private slots:
    void rowsTogetherLongerThanTheLimitPass() {
        const Run r = Probe(QStringLiteral("rows"), false);
        QVERIFY2(r.finished && r.exitCode == 0, qPrintable(r.output));
        QVERIFY(r.ms >= 6000);
        // The usual log still comes on the standard output, row by row.
        QVERIFY2(r.output.contains(QStringLiteral("PASS   : TestLimitsProbe::rows(row 6)")),
                 qPrintable(r.output));
    }
    void aHungRowIsStopped() {
        const Run r = Probe(QStringLiteral("hangs"), true);
        QVERIFY2(r.finished, qPrintable(r.output));
        QVERIFY(r.exitCode != 0);
        QVERIFY2(r.output.contains(QStringLiteral("TestLimitsProbe::hangs()")) &&
                     r.output.contains(QStringLiteral("No test row ended for 4 s")),
                 qPrintable(r.output));
    }
};

} // namespace

TAVRINO_TEST(TestLimitsProbe)
TAVRINO_TEST(TestLimitsTest)
#include "TestLimitsTest.moc"
