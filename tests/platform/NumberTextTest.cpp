#include "platform/NumberText.h"
#include "support/TestRegistry.h"

#include <QTest>

class NumberTextTest : public QObject {
    Q_OBJECT
private slots:
    // Amounts as the grids show them, in the tests' Czech number format.
    void amount_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("real") << QVariant(12.5) << "12,50";
        QTest::newRow("thousands") << QVariant(1234.56) << "1 234,56";
        QTest::newRow("millions") << QVariant(1234567.0) << "1 234 567,00";
        QTest::newRow("whole number") << QVariant(qlonglong(7)) << "7,00";
        QTest::newRow("stored text") << QVariant(QString("1234.5")) << "1 234,50";
        QTest::newRow("text with comma") << QVariant(QString(" 12,5 ")) << "12,50";
        QTest::newRow("negative") << QVariant(-1500.25) << "-1 500,25";
        QTest::newRow("rounds to zero") << QVariant(-0.004) << "0,00";
        QTest::newRow("empty text") << QVariant(QString("")) << "";
        QTest::newRow("null") << QVariant() << "";
        QTest::newRow("no number") << QVariant(QString("zdarma")) << "zdarma";
    }
    void amount() {
        QFETCH(QVariant, value);
        QFETCH(QString, shown);
        QCOMPARE(NumberText::Amount(value), shown);
    }
};

TAVRINO_TEST(NumberTextTest)
#include "NumberTextTest.moc"
