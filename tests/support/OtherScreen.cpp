/*
 * Starts this same test program again for one row, with Qt's offscreen platform set up from a JSON
 * file that describes a single screen. The child's exit and its printed result decide the answer.
 */
#include "support/OtherScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

namespace OtherScreen {

bool Passes(const QObject& test, const QSize& screen, QString* output) {
    const QString testClass = QString::fromLatin1(test.metaObject()->className());
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly) ||
        config.write(QStringLiteral(R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": %1,
                                     "height": %2, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.0}]})")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8()) < 0)
        return false;
    // Closing flushes the file, which the child reads when it starts.
    config.close();
    // The form QTest prints, "function(tag)"; the command line below takes "function:tag" instead.
    const QString row = QStringLiteral("%1(%2)").arg(QString::fromLatin1(QTest::currentTestFunction()),
                                                     QString::fromLatin1(QTest::currentDataTag()));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable carries the test class, as the argument names only function and tag.
    env.insert(QStringLiteral("TAVRINO_TEST_ONLY"), testClass);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=") + config.fileName());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(),
            {QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':') +
             QString::fromLatin1(QTest::currentDataTag())});
    p.waitForFinished(-1); // the program's own watchdog ends a row that hangs
    *output = QString::fromLocal8Bit(p.readAll());
    // What failed, without the warnings before it.
    if (const qsizetype failed = output->indexOf(QStringLiteral("FAIL!")); failed > 0)
        output->remove(0, failed);
    // A clean exit is not enough, as a child that ran no such row could also return 0; the PASS
    // line for this class and row must be there.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 &&
           output->contains(QStringLiteral("PASS   : ") + testClass + QStringLiteral("::") + row);
}

// A row must ask this before it calls Passes: in the child it is true, which keeps the child from
// starting another one.
bool IsScreen(const QSize& screen) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary && primary->geometry().size() == screen;
}

} // namespace OtherScreen
