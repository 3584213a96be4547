#include "platform/ui/CellColours.h"
#include "platform/ui/ColorText.h"
#include "support/TestRegistry.h"

#include <QPalette>
#include <QTest>

using namespace CellColours;

namespace {
const QDate kToday(2026, 12, 13);

Alternating On() {
    return Alternating{true, "clWhite", "clBlack", "0x00F0E2D8", "clRed"};
}

StateColours States() {
    StateColours s;
    s.on = true;
    s.lent = "clRed";
    s.reserved = "clYellow";
    s.seen = "clGray";
    s.fresh = "clGreen";
    s.complete = "clLime";
    s.reliable = "clBlue";
    return s;
}
} // namespace

class CellColoursTest : public QObject {
    Q_OBJECT
private slots:
    void colourTextForms_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour"); // invalid: no colour
        const QColor windowText = QPalette().color(QPalette::Text);
        QTest::newRow("system colour by name") << "clWindowText" << windowText;
        QTest::newRow("system colour as $ hex") << "$FF000008" << windowText;
        QTest::newRow("system colour as signed decimal") << "-16777208" << windowText;
        QTest::newRow("window as signed decimal") << "-16777211" << QPalette().color(QPalette::Base);
        QTest::newRow("plain decimal") << "15786712" << QColor(0xD8, 0xE2, 0xF0);
        QTest::newRow("too large") << "$1FFFFFFFF" << QColor();
        QTest::newRow("below 32 bits") << "-2147483649" << QColor();
        QTest::newRow("garbage") << "$xyz" << QColor();
    }
    void colourTextForms() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        bool ok = false;
        QCOMPARE(ColorText::ToColor(text, &ok), colour);
        QCOMPARE(ok, colour.isValid());
    }

    void blendTruncatesEachByte_data() {
        QTest::addColumn<uint>("a");
        QTest::addColumn<uint>("expected");
        QTest::newRow("white") << 0xFFFFFFu << 0xCCCCCCu;
        // red 216 green 226 blue 240 -> 172, 180, 192
        QTest::newRow("light blue") << 0x00F0E2D8u << ((192u << 16) | (180u << 8) | 172u);
        QTest::newRow("red") << 0x0000FFu << 0x0000CCu;
        QTest::newRow("black") << 0u << 0u;
    }
    void blendTruncatesEachByte() {
        QFETCH(uint, a);
        QFETCH(uint, expected);
        QCOMPARE(BlendColor(quint32(a), 0u, 0.8f), quint32(expected));
    }

    void alternatingRows_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("slides");
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<QColor>("background"); // invalid: the grid's own
        QTest::addColumn<QColor>("text");
        const QColor even(0xD8, 0xE2, 0xF0), white(255, 255, 255), black(0, 0, 0), red(255, 0, 0);
        QTest::newRow("first row is even") << 0 << false << false << true << even << red;
        QTest::newRow("second row is odd") << 1 << false << false << true << white << black;
        QTest::newRow("third row is even") << 2 << false << false << true << even << red;
        QTest::newRow("selected keeps the grid's") << 1 << true << false << true << QColor() << QColor();
        QTest::newRow("slides keep the grid's") << 0 << false << true << true << QColor() << QColor();
        QTest::newRow("window not ready") << 0 << false << false << false << QColor() << red;
        QTest::newRow("past the last row") << 3 << false << false << true << QColor() << black;
    }
    void alternatingRows() {
        QFETCH(int, row);
        QFETCH(bool, selected);
        QFETCH(bool, slides);
        QFETCH(bool, initialized);
        QFETCH(QColor, background);
        QFETCH(QColor, text);
        QCOMPARE(RowBackground(On(), row, selected, slides, initialized, 3).value_or(QColor()), background);
        QCOMPARE(AlternatingText(On(), row, selected, slides).value_or(QColor()), text);
        Alternating off = On();
        off.on = false;
        QVERIFY(!RowBackground(off, row, false, false, true, 3));
        QVERIFY(!AlternatingText(off, row, false, false));
    }

    void stateRules_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("shlednuto");
        QTest::addColumn<QString>("reserve");
        QTest::addColumn<QString>("ks");
        QTest::addColumn<QString>("dks");
        QTest::addColumn<QString>("pujceno");
        QTest::addColumn<QString>("flag"); // kompletni / ok
        QTest::addColumn<int>("daysAgo");  // -1: no date
        QTest::addColumn<QString>("expected");
        const int F = int(StateList::Film), M = int(StateList::Medium), K = int(StateList::Collection),
                  Z = int(StateList::Contact);
        QTest::newRow("seen and lent film: lent") << F << "1"
                                                  << "0"
                                                  << "1"
                                                  << "2"
                                                  << ""
                                                  << "" << 100 << "clRed";
        QTest::newRow("only seen") << F << "1"
                                   << "0"
                                   << "2"
                                   << "2"
                                   << ""
                                   << "" << 100 << "clGray";
        QTest::newRow("new nine days ago") << F << "1"
                                           << "0"
                                           << "2"
                                           << "2"
                                           << ""
                                           << "" << 9 << "clGreen";
        QTest::newRow("ten days ago is no longer new") << F << "0"
                                                       << "0"
                                                       << "2"
                                                       << "2"
                                                       << ""
                                                       << "" << 10 << "";
        QTest::newRow("no date is never new") << F << "0"
                                              << "0"
                                              << "1"
                                              << "1"
                                              << ""
                                              << "" << -1 << "";
        QTest::newRow("reserved and lent film: lent") << F << "0"
                                                      << "1"
                                                      << "0"
                                                      << "1"
                                                      << ""
                                                      << "" << 1 << "clRed";
        QTest::newRow("reserved new film") << F << "0"
                                           << "1"
                                           << "1"
                                           << "1"
                                           << ""
                                           << "" << 1 << "clYellow";
        QTest::newRow("lent and reserved medium: reserved") << M << ""
                                                            << "1"
                                                            << ""
                                                            << ""
                                                            << "1"
                                                            << "" << -1 << "clYellow";
        QTest::newRow("lent medium") << M << ""
                                     << "0"
                                     << ""
                                     << ""
                                     << "1"
                                     << "" << -1 << "clRed";
        QTest::newRow("complete collection") << K << ""
                                             << ""
                                             << ""
                                             << ""
                                             << ""
                                             << "1" << -1 << "clLime";
        QTest::newRow("incomplete collection") << K << ""
                                               << ""
                                               << ""
                                               << ""
                                               << ""
                                               << "0" << -1 << "";
        QTest::newRow("reliable contact") << Z << ""
                                          << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "1" << -1 << "clBlue";
    }
    void stateRules() {
        QFETCH(int, list);
        QFETCH(QString, shlednuto);
        QFETCH(QString, reserve);
        QFETCH(QString, ks);
        QFETCH(QString, dks);
        QFETCH(QString, pujceno);
        QFETCH(QString, flag);
        QFETCH(int, daysAgo);
        QFETCH(QString, expected);
        RowState row{shlednuto, reserve, ks,   dks,
                     pujceno,   flag,    flag, daysAgo < 0 ? QDate() : kToday.addDays(-daysAgo)};
        const auto kind = StateList(list);
        QCOMPARE(StateColourText(kind, States(), row, false, kToday, 10), expected);
        // A selected row and switched-off state colours never change the text.
        QCOMPARE(StateColourText(kind, States(), row, true, kToday, 10), QString());
        StateColours off = States();
        off.on = false;
        QCOMPARE(StateColourText(kind, off, row, false, kToday, 10), QString());
    }

    void swatchGeometry() {
        const QRect cell(100, 40, 120, 18);
        // Three genre swatches at left + 2, + 12, + 22, each 8 pixels wide, 2 pixels in from top and bottom.
        for (int i = 0; i < 3; ++i) {
            const QRect r = SwatchRect(cell, i);
            QCOMPARE(r.left(), 102 + 10 * i);
            QCOMPARE(r.width(), 8);
            QCOMPARE(r.top(), 42);
            QCOMPARE(r.bottom(), cell.bottom() - 2);
        }
        QCOMPARE(GenreTextOrigin(cell, 3), QPoint(134, 41));
        QCOMPARE(GenreTextOrigin(cell, 0), QPoint(104, 41));
        QCOMPARE(SwatchTextOrigin(cell), QPoint(114, 41));
    }

    void flagPlaces_data() {
        QTest::addColumn<QString>("flags");
        QTest::addColumn<QList<int>>("places"); // flag index, x offset, ...
        QTest::newRow("seven characters: none") << "1111111" << QList<int>();
        QTest::newRow("side by side, no gaps") << "01010000" << QList<int>({1, 2, 3, 22});
        QTest::newRow("all eight") << "11111111"
                                   << QList<int>({0, 2, 1, 22, 2, 42, 3, 62, 4, 82, 5, 102, 6, 122, 7, 142});
        QTest::newRow("only \"1\" sets a flag") << "2x 10000" << QList<int>({3, 2});
        QTest::newRow("longer text reads eight") << "000000011" << QList<int>({7, 2});
    }
    void flagPlaces() {
        QFETCH(QString, flags);
        QFETCH(QList<int>, places);
        QList<int> got;
        for (auto [k, x] : FlagPlaces(flags))
            got << k << x;
        QCOMPARE(got, places);
        QCOMPARE(FlagIcon(3).size(), QSize(16, 16));
        QVERIFY(FlagIcon(0).pixelColor(8, 5) != FlagIcon(5).pixelColor(8, 5));
    }

    void swatchColours() {
        QCOMPARE(SwatchColour("clRed"), QColor(255, 0, 0));
        QCOMPARE(SwatchFrame(SwatchColour("clRed")), QColor(204, 0, 0));
        for (const char* unreadable : {"", "  ", "nic"}) {
            QCOMPARE(SwatchColour(unreadable), QColor(255, 255, 255));
            QCOMPARE(SwatchFrame(SwatchColour(unreadable)), QColor(0xCC, 0xCC, 0xCC));
        }
        QCOMPARE(SelectedBackground(), QColor(204, 230, 255));
    }
};

TAVRINO_TEST(CellColoursTest)
#include "CellColoursTest.moc"
