#include "platform/UnnamedFile.h"
#include "platform/MappedFile.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

class UnnamedFileTest : public QObject {
    Q_OBJECT

private slots:
    // The file is made in the folder without a name: nothing there can be opened, it is its owner's alone,
    // and no program the program starts inherits it. What is written through it is what its mapping reads,
    // whatever is written meanwhile in the folder; emptied, it takes new content.
    void writtenAndMappedWithoutAName() {
        QTemporaryDir dir;
        UnnamedFile file;
        QCOMPARE(file.Handle(), -1);
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        QVERIFY(file.Handle() >= 0);
        const QStringList everything = {"*"};
        const auto all = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(dir.path()).entryList(everything, all), QStringList{});
        struct stat st;
        QCOMPARE(::fstat(file.Handle(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0600);
        QVERIFY(::fcntl(file.Handle(), F_GETFD) & FD_CLOEXEC);

        QByteArray bytes;
        for (int i = 0; i < 3 * 4096 + 17; ++i)
            bytes += char('a' + i % 26);
        QVERIFY(file.Append(bytes.constData(), 4096));
        QVERIFY(file.Append(bytes.constData() + 4096, bytes.size() - 4096));
        QFile beside(dir.path() + "/dump.sql");
        QVERIFY(beside.open(QIODevice::WriteOnly));
        beside.write("CREATE USER x");
        beside.close();
        {
            MappedFile mapped;
            QVERIFY2(mapped.Open(file.Handle(), &error), qPrintable(error));
            QCOMPARE(mapped.Size(), bytes.size());
            QCOMPARE(mapped.Bytes(), bytes);
            QCOMPARE(mapped.Bytes(4096), bytes.mid(4096));
            QCOMPARE(mapped.Bytes(bytes.size()), QByteArray());
        }
        QCOMPARE(QDir(dir.path()).entryList(everything, all), QStringList{"dump.sql"});

        QVERIFY(file.Clear());
        {
            MappedFile empty;
            QVERIFY2(empty.Open(file.Handle(), &error), qPrintable(error));
            QCOMPARE(empty.Size(), qsizetype(0));
            QCOMPARE(empty.Bytes(), QByteArray());
        }
        QVERIFY(file.Append("new", 3));
        MappedFile mapped;
        QVERIFY2(mapped.Open(file.Handle(), &error), qPrintable(error));
        QCOMPARE(mapped.Bytes(), QByteArray("new"));
    }

    // A folder that cannot hold it, or a handle that is no file: said, nothing made or mapped.
    void failuresAreSaid() {
        QTemporaryDir dir;
        UnnamedFile file;
        QString error;
        QVERIFY(!file.Create(dir.path() + "/missing", &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(file.Handle(), -1);
        QVERIFY(!file.Append("x", 1));
        QVERIFY(!file.Clear());
        MappedFile mapped;
        error.clear();
        QVERIFY(!mapped.Open(-1, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(mapped.Size(), qsizetype(0));
    }
};

TAVRINO_TEST(UnnamedFileTest)
#include "UnnamedFileTest.moc"
