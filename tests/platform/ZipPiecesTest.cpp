#include "platform/zip/ZipExtract.h"
#include "platform/zip/ZipWrite.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <zip.h>
#include <zlib.h>

namespace {

constexpr quint16 kPiecesField = 0x7654;

// About 21 MB that deflate packs well but not to nothing: six pieces, the last a short one.
QByteArray LargeText() {
    QRandomGenerator random(11);
    QByteArray text;
    text.reserve(21 * 1024 * 1024 + 4096);
    while (text.size() < 21 * 1024 * 1024 + 1000)
        text += "INSERT INTO film VALUES (" + QByteArray::number(random.bounded(1000000)) +
                ",'Obecná škola','" + QByteArray::number(random.generate(), 16) + "');\n";
    return text;
}

// The entry's stored bytes inflated as one raw deflate stream, as any unpacker reads it; empty when the
// stream does not end just there.
QByteArray InflatedWhole(const QString& archive) {
    int err = 0;
    zip_t* z = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    zip_stat_t st;
    zip_stat_init(&st);
    zip_stat_index(z, 0, 0, &st);
    QByteArray packed(qsizetype(st.comp_size), Qt::Uninitialized);
    zip_file_t* f = zip_fopen_index(z, 0, ZIP_FL_COMPRESSED);
    const bool read = f && zip_fread(f, packed.data(), zip_uint64_t(packed.size())) == packed.size();
    if (f) zip_fclose(f);
    zip_discard(z);
    if (!read) return {};
    z_stream s{};
    inflateInit2(&s, -15);
    QByteArray out(qsizetype(st.size) + 1, Qt::Uninitialized);
    s.next_in = reinterpret_cast<Bytef*>(packed.data());
    s.avail_in = uInt(packed.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int result = inflate(&s, Z_FINISH);
    const bool whole = result == Z_STREAM_END && s.avail_in == 0;
    out.resize(out.size() - qsizetype(s.avail_out));
    inflateEnd(&s);
    return whole ? out : QByteArray();
}

} // namespace

// A large file is deflated in pieces that stand alone, their sizes in a field of the central directory, so
// that the unpacking inflates them side by side; the entry stays one deflate stream any unpacker reads.
class ZipPiecesTest : public QObject {
    Q_OBJECT

private slots:
    void piecesAreUnpackedOnlyWhereTheyStand_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("error"); // empty: unpacked
        QTest::newRow("as written") << ""
                                    << "";
        QTest::newRow("a byte of the third piece changed") << "data"
                                                           << "damaged entry filmy/dump.sql";
        // The sizes still add up to the entry's, but the pieces no longer begin where the field says.
        QTest::newRow("two pieces' sizes swapped") << "swap"
                                                   << "damaged entry filmy/dump.sql";
        // As an entry packed again by another program would keep a field that is not its own: the field is
        // not the entry's, and the entry is inflated in turn.
        QTest::newRow("the field of another packing") << "packed"
                                                      << "";
        QTest::newRow("sizes that do not add up") << "sum"
                                                  << "";
    }
    void piecesAreUnpackedOnlyWhereTheyStand() {
        QFETCH(QString, change);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QByteArray text = LargeText();
        const QString source = dir.path() + "/dump.sql";
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QCOMPARE(f.write(text), text.size());
        }
        const QString archive = dir.path() + "/a.zip";
        QString why;
        QVERIFY2(WriteZip(archive, {{source, "filmy/dump.sql"}}, {}, &why), qPrintable(why));
        QCOMPARE(InflatedWhole(archive), text);

        QFile f(archive);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const qsizetype central = bytes.indexOf("PK\x01\x02");
        QVERIFY(central > 0);
        const int nameLength = qFromLittleEndian<quint16>(bytes.constData() + central + 28);
        const int extraLength = qFromLittleEndian<quint16>(bytes.constData() + central + 30);
        // The field among the record's extra fields: its id, its length, then its data.
        qsizetype field = -1;
        for (qsizetype at = central + 46 + nameLength; at + 4 <= central + 46 + nameLength + extraLength;
             at += 4 + qFromLittleEndian<quint16>(bytes.constData() + at + 2))
            if (qFromLittleEndian<quint16>(bytes.constData() + at) == kPiecesField) field = at + 4;
        QVERIFY(field > 0);
        const quint32 count = qFromLittleEndian<quint32>(bytes.constData() + field + 25);
        QCOMPARE(count, quint32(6));
        const qsizetype packs = field + 29;
        auto pack = [&](int k) { return qFromLittleEndian<quint32>(bytes.constData() + packs + 4 * k); };
        if (change == "data") {
            const qsizetype at = 30 + QByteArray("filmy/dump.sql").size() + pack(0) + pack(1) + pack(2) / 2;
            bytes[at] = char(bytes[at] ^ 0x5a);
        }
        if (change == "swap") {
            const quint32 first = pack(1);
            qToLittleEndian(pack(2), bytes.data() + packs + 4);
            qToLittleEndian(first, bytes.data() + packs + 8);
            QVERIFY(pack(1) != pack(2));
        }
        if (change == "packed")
            qToLittleEndian(qFromLittleEndian<quint64>(bytes.constData() + field + 13) + 1,
                            bytes.data() + field + 13);
        if (change == "sum") qToLittleEndian(pack(3) + 1, bytes.data() + packs + 12);
        f.seek(0);
        f.write(bytes);
        f.close();

        const QString target = dir.path() + "/t";
        const bool unpacked = ExtractZip(archive, target, {}, &why);
        if (error.isEmpty()) {
            QVERIFY2(unpacked, qPrintable(why));
            QFile out(target + "/filmy/dump.sql");
            QVERIFY(out.open(QIODevice::ReadOnly));
            QVERIFY(out.readAll() == text);
        } else {
            QVERIFY(!unpacked);
            QCOMPARE(why, error);
            QVERIFY(!QFile::exists(target + "/filmy/dump.sql"));
        }
    }
};

TAVRINO_TEST(ZipPiecesTest)
#include "ZipPiecesTest.moc"
