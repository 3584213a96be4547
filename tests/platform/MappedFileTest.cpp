#include "platform/MappedFile.h"
#include "platform/UnnamedFile.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdint>
#include <memory>
#include <unistd.h>

namespace {

// The memory the process holds of the mapping that begins at `at`, in kB, as the system counts it.
qint64 ResidentKb(const char* at) {
    QFile maps(QStringLiteral("/proc/self/smaps"));
    if (!maps.open(QIODevice::ReadOnly)) return -1;
    const QByteArray begin = QByteArray::number(quint64(reinterpret_cast<std::uintptr_t>(at)), 16) + '-';
    bool inside = false;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // Each mapping begins with a line of its addresses, "begin-end …"; its figures follow, "Rss: n kB".
        const bool head = !line.isEmpty() && line.indexOf('-') > 0 && line.indexOf('-') < line.indexOf(' ');
        if (head) inside = line.startsWith(begin);
        if (inside && line.startsWith("Rss:")) return line.mid(4).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

} // namespace

class MappedFileTest : public QObject {
    Q_OBJECT

private slots:
    // A reading that goes through a large mapped file holds only the last few megabytes behind it, and
    // none of it once it ended; it reads every byte as written all the same, also where it comes back to
    // pages let go. Without letting go, the process holds all it read.
    void aReadingLetsGoOfWhatItPassed() {
        constexpr qsizetype kSize = qsizetype(48) << 20;
        QTemporaryDir dir;
        UnnamedFile file;
        QString error;
        QVERIFY2(file.Create(dir.path(), &error), qPrintable(error));
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (qsizetype k = 0; k < kSize / block.size(); ++k) {
            for (qsizetype i = 0; i < block.size(); ++i)
                block[i] = char((k * 7 + i) % 251);
            QVERIFY(file.Append(block.constData(), block.size()));
        }
        const qsizetype page = ::sysconf(_SC_PAGESIZE);
        const auto expected = [](qsizetype at) { return char((at / (1 << 20) * 7 + at % (1 << 20)) % 251); };
        for (const bool letGo : {false, true}) {
            MappedFile mapped;
            QVERIFY2(mapped.Open(file.Handle(), &error), qPrintable(error));
            const QByteArray bytes = mapped.Bytes();
            const char* data = bytes.constData();
            // Read from the middle on, a byte of each page, the way a reading picks a few bytes of each row.
            qsizetype wrong = 0;
            {
                MappedFile::Behind behind(data + kSize / 2 + 5, data + kSize);
                for (qsizetype at = kSize / 2 + 5; at < kSize; at += page) {
                    wrong += data[at] != expected(at);
                    if (letGo) behind.Passed(data + at);
                }
                const qint64 held = ResidentKb(data);
                if (letGo)
                    QVERIFY2(held >= 0 && held <= 8 * 1024, qPrintable(QString::number(held)));
                else
                    QVERIFY2(held >= 23 * 1024, qPrintable(QString::number(held)));
            }
            QCOMPARE(wrong, qsizetype(0));
            // As the reading ends, it lets go of all it went through.
            const qint64 held = ResidentKb(data);
            QVERIFY2(held >= 0 && held <= 1024, qPrintable(QString::number(held)));
            // Every byte reads as written, those of the pages let go too.
            for (qsizetype at = 3; at < kSize; at += page - 1)
                wrong += data[at] != expected(at);
            QCOMPARE(wrong, qsizetype(0));
        }
    }

    // Bytes that are no mapped file's are never let go: their memory keeps what was written there.
    void otherMemoryIsKept() {
        constexpr qsizetype kSize = qsizetype(16) << 20;
        const std::unique_ptr<char[]> heap(new char[size_t(kSize)]);
        for (qsizetype i = 0; i < kSize; ++i)
            heap[size_t(i)] = char(i % 253 + 1);
        MappedFile::LetGo(heap.get(), heap.get() + kSize);
        {
            MappedFile::Behind behind(heap.get(), heap.get() + kSize);
            for (qsizetype at = 0; at <= kSize; at += 4096)
                behind.Passed(heap.get() + at);
        }
        qsizetype wrong = 0;
        for (qsizetype i = 0; i < kSize; ++i)
            wrong += heap[size_t(i)] != char(i % 253 + 1);
        QCOMPARE(wrong, qsizetype(0));
    }
};

TAVRINO_TEST(MappedFileTest)
#include "MappedFileTest.moc"
