// The sheet reader: cells as the Czech user reads them, the extent of a sheet, edits in memory, and files
// that are no workbook.
#include "platform/xls/XlsSheetReader.h"
#include "platform/xls/XlsWorkbook.h"
#include "support/TestRegistry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class XlsSheetReaderTest : public QObject {
    Q_OBJECT

private slots:
    // Text, whole and decimal numbers of a written workbook; the sheet ends at its last used row and column
    // although a later cell holds an empty text.
    void cellTexts() {
        QTemporaryDir dir;
        XlsWorkbook book;
        book.SetText(0, 1, 1, QString::fromUtf8("Žluťoučký kůň"));
        book.SetNumber(0, 1, 2, 12.5);
        book.SetNumber(0, 1, 3, 3);
        book.SetNumber(0, 2, 1, -0.25);
        book.SetNumber(0, 2, 2, 1234567.125);
        book.SetText(0, 3, 2, QStringLiteral("7,5"));
        book.SetText(0, 4, 5, QString());
        book.AddSheet(QStringLiteral("Druhý"));
        book.SetText(1, 9, 9, QStringLiteral("jinde"));
        const QString path = dir.filePath("a.xls");
        QVERIFY(book.Save(path));

        XlsSheet sheet;
        QString error;
        QVERIFY2(sheet.Load(path, &error), qPrintable(error));
        QCOMPARE(sheet.RowCount(), 3);
        QCOMPARE(sheet.ColumnCount(), 3);
        QCOMPARE(sheet.Cell(1, 1), QString::fromUtf8("Žluťoučký kůň"));
        QCOMPARE(sheet.Cell(1, 2), QStringLiteral("12,5"));
        QCOMPARE(sheet.Cell(1, 3), QStringLiteral("3"));
        QCOMPARE(sheet.Cell(2, 1), QStringLiteral("-0,25"));
        QCOMPARE(sheet.Cell(2, 2), QStringLiteral("1234567,125"));
        QCOMPARE(sheet.Cell(2, 3), QString());
        QCOMPARE(sheet.Cell(3, 2), QStringLiteral("7,5"));
        QCOMPARE(sheet.Cell(4, 1), QString());
        QCOMPARE(sheet.Cell(0, 1), QString());
        QCOMPARE(XlsSheet::DateCellText("2010-05-03"), QStringLiteral("3.5.2010"));
        QCOMPARE(XlsSheet::DateCellText("2010-05-03 14:05:00"), QStringLiteral("3.5.2010 14:05:00"));
    }

    // Rows inserted, overwritten and deleted in memory, the cells of the other rows unchanged.
    void edits() {
        XlsSheet sheet;
        sheet.SetCell(1, 2, QStringLiteral("b1"));
        sheet.SetCell(2, 1, QStringLiteral("a2"));
        sheet.InsertRow(1);
        sheet.SetCell(1, 3, QStringLiteral("map"));
        QCOMPARE(sheet.RowCount(), 3);
        QCOMPARE(sheet.ColumnCount(), 3);
        QCOMPARE(sheet.Cell(1, 3), QStringLiteral("map"));
        QCOMPARE(sheet.Cell(2, 2), QStringLiteral("b1"));
        sheet.SetCell(2, 2, QStringLiteral("nové"));
        sheet.SetCell(2, 1, QStringLiteral("a1"));
        QCOMPARE(sheet.Cell(2, 1), QStringLiteral("a1"));
        QCOMPARE(sheet.Cell(2, 2), QString::fromUtf8("nové"));
        sheet.RemoveRow(2);
        QCOMPARE(sheet.RowCount(), 2);
        QCOMPARE(sheet.Cell(2, 1), QStringLiteral("a2"));
        QCOMPARE(sheet.TextBytes(), qint64(5));
    }

    // A file that is no workbook is refused with its name in the message, and the sheet keeps what it had.
    void notAWorkbook() {
        QTemporaryDir dir;
        const QString path = dir.filePath("filmy.xls");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Název;Rok\nPelíšky;1999\n");
        file.close();
        XlsSheet sheet;
        sheet.SetCell(1, 1, QStringLiteral("kept"));
        QString error;
        QVERIFY(!sheet.Load(path, &error));
        QVERIFY2(error.contains("filmy.xls"), qPrintable(error));
        QCOMPARE(sheet.Cell(1, 1), QStringLiteral("kept"));
        QVERIFY(!sheet.Load(dir.filePath("missing.xls"), &error));
    }

    // The workbook is read in a process of its own: a damaged file, and a reader that crashes, dies
    // half-way, hangs, sends rubbish or is missing, each leave the file refused with a Czech message, the
    // sheet as it was and this process running; the next workbook reads as ever.
    void readerFailures_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("says");
        const QString broken = QString::fromUtf8("poškozený");
        auto sh = [](const char* script) { return QStringList{"-c", QString::fromUtf8(script), "sh"}; };
        QTest::newRow("truncated workbook")
            << QString() << QStringList() << "truncated" << QString::fromUtf8("není sešit Excelu");
        QTest::newRow("garbage in a compound file")
            << QString() << QStringList() << "garbage" << QString::fromUtf8("není sešit Excelu");
        QTest::newRow("reader crashes") << "/bin/sh" << sh("kill -SEGV $$") << "good" << broken;
        QTest::newRow("reader dies half-way")
            << "/bin/sh" << sh("printf 'TXR1D\\002\\0\\0\\0\\002\\0'; kill -KILL $$") << "good" << broken;
        QTest::newRow("reader sends rubbish")
            << "/bin/sh" << sh("echo Pelíšky; sleep 30") << "good" << broken;
        QTest::newRow("reader fails without a word") << "/bin/sh" << sh("exit 3") << "good" << broken;
        QTest::newRow("reader hangs")
            << "/bin/sh" << sh("sleep 30") << "good" << QString::fromUtf8("příliš dlouho");
        QTest::newRow("reader missing") << "/nonexistent/tavrino-xlsread" << QStringList() << "good"
                                        << QString::fromUtf8("chybí program");
    }
    void readerFailures() {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, says);
        QTemporaryDir dir;
        XlsWorkbook book;
        for (int r = 1; r <= 200; ++r)
            book.SetText(0, r, 1, QStringLiteral("Film číslo %1").arg(r));
        const QString good = dir.filePath("good.xls");
        QVERIFY(book.Save(good));
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray bytes = in.readAll();
        auto write = [&](const QString& name, const QByteArray& content) {
            QFile out(dir.filePath(name + ".xls"));
            QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == content.size());
        };
        write("truncated", bytes.left(bytes.size() / 2));
        QByteArray garbage = bytes.left(512);
        for (int i = 0; i < 8192; ++i)
            garbage += char((i * 7919) & 0xff);
        write("garbage", garbage);

        XlsSheet sheet;
        sheet.SetCell(1, 1, QStringLiteral("kept"));
        QString error;
        XlsSheet::SetReaderCommand(program, arguments);
        XlsSheet::SetReaderTimeout(800);
        QElapsedTimer clock;
        clock.start();
        const bool loaded = sheet.Load(dir.filePath(file + ".xls"), &error);
        XlsSheet::SetReaderCommand(QString());
        XlsSheet::SetReaderTimeout(60000);
        QVERIFY(!loaded);
        QVERIFY2(error.contains(says) && error.contains(file + ".xls"), qPrintable(error));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(sheet.RowCount(), 1);
        QCOMPARE(sheet.Cell(1, 1), QStringLiteral("kept"));

        QVERIFY2(sheet.Load(good, &error), qPrintable(error));
        QCOMPARE(sheet.RowCount(), 200);
        QCOMPARE(sheet.Cell(200, 1), QString::fromUtf8("Film číslo 200"));
    }
};

TAVRINO_TEST(XlsSheetReaderTest)
#include "XlsSheetReaderTest.moc"
