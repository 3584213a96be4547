#include "platform/TextTrim.h"
#include "support/TestRegistry.h"

#include <QTest>

class TextTrimTest : public QObject {
    Q_OBJECT

private slots:
    // The one trimming: every code up to 32 at either end, nothing else; the bytes of a UTF-8 text are
    // trimmed as the text is.
    void trimsBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blanks only") << " \t\r\n"
                                     << "";
        QTest::newRow("control characters") << QString("\x01\x1f a b\x0b\x1f") << "a b";
        QTest::newRow("inside kept") << "a \t\n b"
                                     << "a \t\n b";
        QTest::newRow("DEL and no-break space kept")
            << QString::fromUtf8("\x7f\u00a0x\u00a0\x7f") << QString::fromUtf8("\x7f\u00a0x\u00a0\x7f");
        QTest::newRow("ideographic space kept")
            << QString::fromUtf8("\u3000x ") << QString::fromUtf8("\u3000x");
        QTest::newRow("letter outside the basic plane") << QString::fromUtf8(" 🎬 ") << QString::fromUtf8("🎬");
    }
    void trimsBlanks() {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(TextTrim::Trimmed(text), trimmed);
        const QByteArray utf8 = text.toUtf8();
        QCOMPARE(TextTrim::Trimmed(QByteArrayView(utf8)).toByteArray(), trimmed.toUtf8());
    }
};

TAVRINO_TEST(TextTrimTest)
#include "TextTrimTest.moc"
