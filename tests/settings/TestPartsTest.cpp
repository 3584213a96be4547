#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace {

// What TestPartsTest runs in parts: functions with rows (tags with spaces, commas and a colon among them)
// and functions without. Run plainly, it passes at once.
class TestPartsProbe : public QObject {
    Q_OBJECT
private slots:
    void init() {}
    void first_data() {
        QTest::addColumn<int>("n");
        for (int i = 1; i <= 5; ++i)
            QTest::addRow("MySQL, row %d", i) << i;
        QTest::newRow("PostgreSQL: the last") << 6;
    }
    void first() {}
    void plain() {}
    void second_data() {
        QTest::addColumn<int>("n");
        QTest::newRow("SQLite") << 1;
        QTest::newRow("MySQL") << 2;
    }
    void second() {}
    void alsoPlain() {}
};

// A class run in parts: ctest is told of each part, and the parts together run every row of the class
// exactly once, as the whole class does.
class TestPartsTest : public QObject {
    Q_OBJECT

    // The rows a run of the probe passed, as QtTest names them ("TestPartsProbe::first(MySQL, row 1)").
    static QStringList Passed(const QString& only, QString* output) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVRINO_TEST_ONLY"), only);
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), QStringList());
        if (!p.waitForFinished(90000)) p.kill(), p.waitForFinished();
        *output = QString::fromUtf8(p.readAll());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {QStringLiteral("<failed>")};
        static const QRegularExpression pass(QStringLiteral("^PASS   : (TestPartsProbe::\\w+\\(.*\\))$"),
                                             QRegularExpression::MultilineOption);
        QStringList rows;
        for (auto it = pass.globalMatch(*output); it.hasNext();) {
            const QString row = it.next().captured(1);
            if (!row.contains(QLatin1String("initTestCase()")) &&
                !row.contains(QLatin1String("cleanupTestCase()")))
                rows << row;
        }
        return rows;
    }

private slots:
    void listedAsParts() {
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--test-classes")});
        QVERIFY(p.waitForFinished(60000));
        const QStringList classes = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const char* part : {"TestPartsProbe.1", "TestPartsProbe.2", "TestPartsProbe.3"})
            QVERIFY2(classes.contains(QLatin1String(part)), part);
        QVERIFY(!classes.contains(QStringLiteral("TestPartsProbe")));
        QVERIFY(!classes.contains(QStringLiteral("TestPartsProbe.4")));
        QVERIFY(classes.contains(QStringLiteral("TestPartsTest")));
    }

    void partsRunEveryRowOnce() {
        QString output;
        const QStringList whole = Passed(QStringLiteral("TestPartsProbe"), &output);
        QVERIFY2(whole.size() == 10, qPrintable(output));
        QStringList together;
        for (int part = 1; part <= 3; ++part) {
            const QStringList rows = Passed(QStringLiteral("TestPartsProbe.%1").arg(part), &output);
            QVERIFY2(!rows.isEmpty() && !rows.contains(QStringLiteral("<failed>")), qPrintable(output));
            together << rows;
        }
        QCOMPARE(together.size(), whole.size());
        together.sort();
        QStringList expected = whole;
        expected.sort();
        QCOMPARE(together, expected);
    }
};

} // namespace

TAVRINO_TEST_IN_PARTS(TestPartsProbe, 3)
TAVRINO_TEST(TestPartsTest)
#include "TestPartsTest.moc"
