#include "platform/ui/TextCut.h"
#include "support/TestRegistry.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The text drawn on its baseline at the left of a cell `width` wide, clipped to the cell, as the grid does.
QImage Drawn(const QString& text, const QFont& font, int width) {
    QImage image(width + 40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setClipRect(QRect(0, 0, width, 40));
    painter.setPen(Qt::black);
    painter.drawText(QPoint(2, 26), text);
    return image;
}

} // namespace

class TextCutTest : public QObject {
    Q_OBJECT

private slots:
    // A long text is cut, and what shows in the cell is the same as with the whole text, in every font and
    // width; a text whose visible part need not be its beginning (right to left, direction marks) or that
    // has characters outside the basic plane stays whole, as does a short one.
    void sameInTheCell_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        const QString cast =
            QString::fromUtf8("Josef Abrhám, Libuše Šafránková, Rudolf Hrušínský, Jiří Kodet, "
                              "Bolek Polívka, Ondřej Vetchý, Vladimír Menšík; ")
                .repeated(8);
        QTest::newRow("cast list") << cast << true;
        QTest::newRow("kerning and ligatures")
            << QStringLiteral("AVATAR To Ty Wa ffi fl Yo LT ").repeated(20) << true;
        QTest::newRow("narrow letters") << QStringLiteral("il.|!:;,'ij1 ").repeated(60) << true;
        QTest::newRow("tabs, controls and soft hyphens")
            << QString::fromUtf8("a\tb\u00ADc\u0001d ŽLUŤOUČKÝ KŮŇ ").repeated(30) << true;
        QTest::newRow("combining marks") << QString::fromUtf8("e\u0301a\u030Cz\u0327 ").repeated(80) << true;
        QTest::newRow("right to left") << QString::fromUtf8("Film שלום עולם ").repeated(30) << false;
        QTest::newRow("direction mark") << QString::fromUtf8("abc\u200Fdef ").repeated(40) << false;
        QTest::newRow("outside the basic plane") << QString::fromUtf8("Kino 🎬 ").repeated(40) << false;
        QTest::newRow("short") << QStringLiteral("Pelíšky") << false;
    }
    void sameInTheCell() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        QFont bold = QFont();
        bold.setBold(true);
        QFont large = QFont();
        large.setPointSize(16);
        QFont italic = QFont();
        italic.setItalic(true);
        italic.setPointSize(7);
        for (const QFont& font : {QFont(), bold, large, italic})
            for (int width : {8, 60, 240}) {
                QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
                QPainter painter(&probe);
                painter.setFont(font);
                QString shown = text;
                CutPastWidth(&shown, width, painter);
                painter.end();
                QCOMPARE(shown.size() < text.size(), cut);
                QVERIFY(text.startsWith(shown));
                QVERIFY2(Drawn(shown, font, width) == Drawn(text, font, width),
                         qPrintable(QStringLiteral("width %1, font %2").arg(width).arg(font.toString())));
            }
    }
};

TAVRINO_TEST(TextCutTest)
#include "TextCutTest.moc"
