#include "support/TestRegistry.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTest>
#include <QTranslator>
#include <cstdio>
#include <cstring>

std::vector<TestRegistry::Entry>& TestRegistry::Entries() {
    static std::vector<Entry> entries;
    return entries;
}

int main(int argc, char** argv) {
    // ctest asks each test program for its classes and runs every class as a test of its own.
    if (argc == 2 && std::strcmp(argv[1], "--test-classes") == 0) {
        for (const auto& entry : TestRegistry::Entries())
            std::printf("%s\n", entry.name);
        return 0;
    }
    // The tests' screen is the smallest the program is made for, 1366 × 768 (offscreen's own is 800 × 800).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM",
                "offscreen:configfile=" TAVRINO_SOURCE_DIR "/tests/support/screen-1366x768.json");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Czech), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    const QStringList only =
        qEnvironmentVariable("TAVRINO_TEST_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    int failedClasses = 0, ran = 0;
    for (const auto& entry : TestRegistry::Entries()) {
        if (!only.isEmpty() && !only.contains(QString::fromLatin1(entry.name))) continue;
        auto test = entry.make();
        ++ran;
        if (QTest::qExec(test.get(), argc, argv) != 0) {
            ++failedClasses;
            std::fprintf(stderr, "FAILED test class: %s\n", entry.name);
        }
    }
    std::printf("Test classes: %d run, %d failed\n", ran, failedClasses);
    // A class asked for by name that is not there ran nothing: that is no pass.
    if (ran < only.size()) {
        std::fprintf(stderr, "No such test class among: %s\n", qPrintable(only.join(QLatin1Char(','))));
        return 1;
    }
    return failedClasses == 0 ? 0 : 1;
}
