#include "platform/LazyLibrary.h"
#include "support/TestRegistry.h"

#include <QRegularExpression>
#include <QTest>
#include <atomic>
#include <thread>
#include <vector>

namespace {

// A table on libcurl, the library the program opens for every request; one name may be made up.
struct Table {
    std::atomic<int> binds{0};
    const char* missingName = nullptr;
    const char* (*curl_version)() = nullptr;
    void (*missing)() = nullptr;
    void Resolve(LazyLibrary& library) {
        ++binds;
        library.Resolve(curl_version, "curl_version");
        if (missingName) library.Resolve(missing, missingName);
    }
};

} // namespace

class LazyLibraryTest : public QObject {
    Q_OBJECT
private slots:
    // What a client gets when the library cannot be had: no table and a text that names what is missing,
    // said once in the log, and the same answer on every later call (no second attempt, no crash).
    void missing_data() {
        QTest::addColumn<QByteArray>("soname");
        QTest::addColumn<QByteArray>("function");
        QTest::addColumn<QString>("text");
        QTest::newRow("library") << QByteArray("libtavrino-neni.so.7") << QByteArray()
                                 << QStringLiteral("Knihovnu libtavrino-neni.so.7 nelze načíst: ");
        QTest::newRow("function") << QByteArray(TAVRINO_CURL_SONAME) << QByteArray("curl_no_such_function")
                                  << QStringLiteral("Knihovna " TAVRINO_CURL_SONAME
                                                    " neobsahuje funkci curl_no_such_function;");
    }
    void missing() {
        QFETCH(QByteArray, soname);
        QFETCH(QByteArray, function);
        QFETCH(QString, text);
        LazyLibrary library(soname.constData());
        Table table;
        table.missingName = function.isEmpty() ? nullptr : function.constData();
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(text)));
        QCOMPARE(library.Load(table), nullptr);
        QVERIFY2(library.ErrorText().startsWith(text), qPrintable(library.ErrorText()));
        QCOMPARE(library.Load(table), nullptr); // no second message either
        QCOMPARE(table.binds.load(), function.isEmpty() ? 0 : 1);
    }

    // Threads that all ask at once share one load: the functions are bound once and work.
    void loadsOnceForAllThreads() {
        LazyLibrary library(TAVRINO_CURL_SONAME);
        Table table;
        std::vector<const Table*> got(8, nullptr);
        std::vector<std::thread> threads;
        for (auto& slot : got)
            threads.emplace_back([&] { slot = library.Load(table); });
        for (auto& t : threads)
            t.join();
        for (const Table* t : got)
            QCOMPARE(t, &table);
        QCOMPARE(table.binds.load(), 1);
        QVERIFY(library.ErrorText().isEmpty());
        QVERIFY(QByteArray(table.curl_version()).startsWith("libcurl/"));
    }
};

TAVRINO_TEST(LazyLibraryTest)
#include "LazyLibraryTest.moc"
