// The reader of .xls templates takes files from anywhere into the program's own process: a damaged
// container is refused at once with a Czech message, however its sector lists are bent.
#include "platform/xls/XlsTemplate.h"
#include "platform/xls/XlsWorkbook.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <functional>

namespace {

quint32 Get32(const QByteArray& b, qsizetype at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
void Set32(QByteArray& b, qsizetype at, quint32 v) {
    qToLittleEndian(v, b.data() + at);
}
void Set16(QByteArray& b, qsizetype at, quint16 v) {
    qToLittleEndian(v, b.data() + at);
}

} // namespace

class XlsTemplateReadTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    bool Load(const QByteArray& bytes, XlsTemplate& tpl) {
        const QString path = dir.filePath(QStringLiteral("sablona.xls"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
        f.close();
        return tpl.Load(path);
    }

private slots:
    void refusesBentSectorLists() {
        // A sound workbook of 512-byte sectors: its stream first, then the directory and the allocation
        // table.
        XlsWorkbook book(QStringLiteral("Filmy"));
        QVERIFY(book.SetText(0, 1, 1, QStringLiteral("##filmy##nazev")));
        const QString written = dir.filePath(QStringLiteral("dobra.xls"));
        QVERIFY(book.Save(written));
        QFile f(written);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray sound = f.readAll();
        XlsTemplate tpl;
        QVERIFY2(Load(sound, tpl), qPrintable(tpl.Error()));
        QCOMPARE(tpl.Sheet().cells.size(), size_t(1));
        QCOMPARE(tpl.Sheet().cells.front().text, QString("##filmy##nazev"));

        const quint32 dirSector = Get32(sound, 0x30);
        const qsizetype fat = 512 * (qsizetype(Get32(sound, 0x4C)) + 1); // the first allocation sector
        const quint32 lastSector = quint32(sound.size() / 512 - 1);
        QVERIFY(dirSector > 2);
        const QList<QPair<const char*, std::function<QByteArray()>>> cases{
            {"extra allocation list beyond a 1 KB file",
             [&] {
                 QByteArray b = sound.left(512) + QByteArray(512, '\0');
                 Set32(b, 0x44, 1000);
                 Set32(b, 0x48, 1);
                 return b;
             }},
            {"extra allocation list in a cycle",
             [&] {
                 QByteArray b = sound + QByteArray(512, '\xff');
                 Set32(b, 0x44, lastSector + 1);
                 Set32(b, 0x48, 1);
                 Set32(b, b.size() - 4, lastSector + 1);
                 return b;
             }},
            {"allocation sector beyond the file",
             [&] {
                 QByteArray b = sound;
                 Set32(b, 0x4C, 100000);
                 return b;
             }},
            {"directory in a cycle",
             [&] {
                 QByteArray b = sound;
                 Set32(b, fat + 4 * dirSector, dirSector);
                 return b;
             }},
            {"stream in a cycle",
             [&] {
                 QByteArray b = sound;
                 Set32(b, fat + 4, 0);
                 return b;
             }},
            {"stream beyond the file",
             [&] {
                 QByteArray b = sound;
                 Set32(b, fat, 100000);
                 return b;
             }},
            {"sector size 2^40",
             [&] {
                 QByteArray b = sound;
                 Set16(b, 0x1E, 40);
                 return b;
             }},
            {"sector size 128",
             [&] {
                 QByteArray b = sound;
                 Set16(b, 0x1E, 7);
                 return b;
             }},
            {"mini sector size 2^33",
             [&] {
                 QByteArray b = sound;
                 Set16(b, 0x20, 33);
                 return b;
             }},
        };
        for (const auto& [name, make] : cases) {
            XlsTemplate damaged;
            QVERIFY2(!Load(make(), damaged), name);
            QCOMPARE(damaged.Error(), QString("Soubor sešitu je poškozený."));
        }
    }
};

TAVRINO_TEST(XlsTemplateReadTest)
#include "XlsTemplateReadTest.moc"
