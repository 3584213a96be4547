/*
 * Checks the look of the application from its data up to the painted pixels: icon lists per set,
 * the table of colour schemes, the colours that bars, tabs and menus are drawn in, and the text
 * form of colours. Slots ending in _data supply rows to the test of the same name. The painting
 * tests set a scheme through TAppStyler, grab a widget into an image and compare chosen pixels
 * with the SchemeBars of that scheme. The styler changes the style of the whole application, so
 * each of these tests keeps it in a local scope.
 */
#include "platform/ui/ColorSchemes.h"
#include "platform/ui/ColorText.h"
#include "platform/ui/IconSets.h"
#include "settings/IconLists.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <climits>

namespace {
// Gradients are compared loosely: a pixel a row into a gradient is near, not at, its end colour.
bool Near(QRgb pixel, const QColor& colour) {
    // Each channel may be off by 12 on its own, so a channel of 200 accepts 188 to 212. Alpha is
    // not looked at.
    return qAbs(qRed(pixel) - colour.red()) <= 12 && qAbs(qGreen(pixel) - colour.green()) <= 12 &&
           qAbs(qBlue(pixel) - colour.blue()) <= 12;
}

// A light, a dark and the terminal scheme.
void SchemeRows() {
    // The column name has to stay equal to the variable in QFETCH(int, scheme) of the three tests
    // that call this function.
    QTest::addColumn<int>("scheme");
    QTest::newRow("Office 2010 Blue") << 13;
    QTest::newRow("Office 2010 Black") << 15;
    QTest::newRow("Terminál") << 12;
}
} // namespace

class LookTest : public QObject {
    Q_OBJECT
private slots:
    void iconSetNumbers_data() {
        QTest::addColumn<int>("iconset");
        // Only the varying part of the name: "stroke" gives ILall_stroke, ILall_stroke_d,
        // ILdock_stroke and ILdock_stroke_d. The status column holds the whole name, because the
        // Stroke status list has no suffix.
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("status");
        QTest::newRow("0 Vista") << 0 << "vista"
                                 << "ILstatus_vista";
        QTest::newRow("1 Stroke") << 1 << "stroke"
                                  << "ILstatus";
        QTest::newRow("2 XMAC") << 2 << "xmac"
                                << "ILstatus_xmac";
        // Hand-edited app.ini values: the lists fall back to Vista, the status bar to the Stroke list.
        QTest::newRow("3") << 3 << "vista"
                           << "ILstatus";
        QTest::newRow("-1") << -1 << "vista"
                            << "ILstatus";
        // The smallest int has no positive counterpart, so a lookup that negated the number or
        // subtracted from it would overflow here.
        QTest::newRow("INT_MIN") << INT_MIN << "vista"
                                 << "ILstatus";
    }
    void iconSetNumbers() {
        QFETCH(int, iconset);
        QFETCH(QString, all);
        QFETCH(QString, status);
        TIconLists lists;
        QCOMPARE(lists.IconList(iconset)->Name(), "ILall_" + all);
        QCOMPARE(lists.DisabledIconList(iconset)->Name(), "ILall_" + all + "_d");
        QCOMPARE(lists.DockIconList(iconset)->Name(), "ILdock_" + all);
        QCOMPARE(lists.DisabledDockIconList(iconset)->Name(), "ILdock_" + all + "_d");
        QCOMPARE(lists.StatusIconList(iconset)->Name(), status);
        // The _d in the name is not enough; the list itself must also report that it is the
        // disabled one.
        QVERIFY(lists.DisabledIconList(iconset)->Disabled());
    }

    // Every picture of the common order exists in every set's theme, at the list's size: a name missing from
    // a theme would leave an empty button.
    void everyPictureInEverySet_data() {
        QTest::addColumn<int>("set");
        // Only the three real sets get a row, since other numbers fall back to lists already
        // covered here.
        QTest::newRow("Vista") << 0;
        QTest::newRow("Stroke") << 1;
        QTest::newRow("XMAC") << 2;
    }
    void everyPictureInEverySet() {
        QFETCH(int, set);
        TIconLists lists;
        // Both lists are walked with the same index range, so the status list needs a picture for
        // every index below Count as well.
        for (const TImageList* list : {lists.IconList(set), lists.StatusIconList(set)}) {
            for (int i = 0; i < IconIndex::Count; ++i) {
                const QImage img = list->Picture(i).toImage();
                // Pictures are square, hence Width() for both sides. A null picture turns into an
                // image of width 0 and fails here, before its pixels are read.
                QCOMPARE(img.width(), list->Width());
                QCOMPARE(img.height(), list->Width());
                // One pixel that is not fully transparent is enough; the flag stands in both loop
                // conditions and so ends both loops.
                bool painted = false;
                for (int y = 0; y < img.height() && !painted; ++y)
                    for (int x = 0; x < img.width() && !painted; ++x)
                        painted = qAlpha(img.pixel(x, y)) > 0;
                // The loop runs through many pictures in one test, so the message has to tell
                // which list, index and icon name failed.
                QVERIFY2(painted, qPrintable(QString("%1 #%2 %3")
                                                 .arg(list->Name())
                                                 .arg(i)
                                                 .arg(IconSets::IconName(IconSets::Set(set), i))));
            }
        }
        // Valid indexes run from 0 to Count - 1. One step past either end gives a null picture
        // instead of a neighbour.
        QVERIFY(lists.IconList(set)->Picture(IconIndex::Count).isNull());
        QVERIFY(lists.IconList(set)->Picture(-1).isNull());
    }

    void applyDockIconsAndImages() {
        TIconLists lists;
        QToolBar bar;
        QAction* a = bar.addAction("x");
        IconSets::SetImageIndex(a, IconIndex::Save);
        // This action gets no image index and must still have no icon after the whole bar has been
        // processed.
        QAction* plain = bar.addAction("y");
        QPushButton button;
        IconSets::SetImageIndex(&button, IconIndex::Cancel);
        lists.ApplyDockIcons(&bar, 2);
        // The bar is never shown, so the height and icon size must be in place straight after the
        // call, without waiting for a layout.
        QCOMPARE(bar.height(), 34);
        QCOMPARE(bar.iconSize(), QSize(24, 24));
        QVERIFY(!a->icon().isNull());
        QVERIFY(plain->icon().isNull());
        IconSets::ApplyImages(&button, lists.IconList(0), lists.DisabledIconList(0));
        QVERIFY(!button.icon().isNull());
        // Setting the icon must leave the stored index alone, so that the button can later be
        // given its picture from another set.
        QCOMPARE(IconSets::ImageIndexOf(&button), int(IconIndex::Cancel));
    }

    void schemeTable() {
        QCOMPARE(ColorSchemes::Find(13)->caption, QString("Office 2010 Blue"));
        QCOMPARE(ColorSchemes::Find(12)->caption, QString::fromUtf8("Terminál"));
        QCOMPARE(ColorSchemes::Find(12)->mainMenuItem, QString("erminl1"));
        QCOMPARE(ColorSchemes::Find(11)->popupMenuItem, QString("Windows1"));
        QCOMPARE(ColorSchemes::Find(5)->mainMenuItem, QString("Office2007Black1"));
        // Number 8 has an entry with an empty caption, while 16 and -1 have no entry and give
        // null. Code that takes a number from outside must therefore test the pointer first.
        QVERIFY(ColorSchemes::Find(8)->caption.isEmpty());
        QVERIFY(!ColorSchemes::Find(16));
        QVERIFY(!ColorSchemes::Find(-1));

        // Menu order: four groups divided by separators.
        QStringList captions;
        // A negative number marks a separator. Its sign is tested before Find, which returns null
        // for -1 and could not be dereferenced.
        for (int number : ColorSchemes::MenuOrder())
            captions << (number < 0 ? QString("-") : ColorSchemes::Find(number)->caption);
        // One joined text checks captions, order and grouping together: groups of 4, 3, 3 and 5
        // schemes with a dash between them.
        QCOMPARE(
            captions.join('|'),
            QString::fromUtf8("Office 2003 Blue|Office 2003 Classic|Office 2003 Olive|Office 2003 Silver|-|"
                              "Office 2007 Obsidian|Office 2007 Luna|Office 2007 Silver|-|"
                              "Office 2010 Black|Office 2010 Blue|Office 2010 Silver|-|"
                              "Windows XP|Windows Vista|Windows 7|Terminál|Whidbey"));
    }

    void schemeLooks() {
        // Named schemes differ; the custom scheme and unknown numbers get the plain look.
        QVERIFY(ColorSchemes::Palette(13).color(QPalette::Window) !=
                ColorSchemes::Palette(15).color(QPalette::Window));
        QCOMPARE(ColorSchemes::Palette(99).color(QPalette::Window),
                 ColorSchemes::Palette(8).color(QPalette::Window));
        // Palette answers for any number, but Bars gives null where there is no named scheme, so
        // its result needs a test before use.
        QVERIFY(!ColorSchemes::Bars(8));
        QVERIFY(!ColorSchemes::Bars(-3));
        QVERIFY(ColorSchemes::Bars(12));
    }

    void barsPaintedInSchemeColours_data() { SchemeRows(); }
    void barsPaintedInSchemeColours() {
        // The scheme's style paints the bars, tabs and menus; no application style sheet is involved.
        QFETCH(int, scheme);
        // Dereferenced without a test, so a row added to SchemeRows must be a scheme that has
        // bars; 8 would give null here.
        const SchemeBars bars = *ColorSchemes::Bars(scheme);
        QMainWindow window;
        QToolBar& toolBar = *window.addToolBar(QStringLiteral("Nástroje"));
        toolBar.addAction(QStringLiteral("Zapnuto"))->setCheckable(true);
        toolBar.actions().first()->setChecked(true);
        toolBar.addAction(QStringLiteral("Vypnuto"));
        QStatusBar& statusBar = *window.statusBar();
        auto* label = new QLabel(QStringLiteral("MMMM"));
        statusBar.addWidget(label);
        auto* tabs = new QTabBar;
        tabs->addTab(QStringLiteral("Filmy"));
        tabs->addTab(QStringLiteral("Média"));
        window.setCentralWidget(tabs);
        window.resize(300, 200);
        // Showing the window and handling its events lays the widgets out; the button and tab
        // rectangles read below depend on that.
        window.show();
        QCoreApplication::processEvents();
        {
            // The block limits the life of the styler. Its destruction at the closing brace is
            // what the checks after the block are about.
            TAppStyler styler;
            // The widgets exist before the scheme is chosen: a switch restyles open windows.
            styler.SetStyle(ColorSchemes::Office2003Olive);
            styler.SetStyle(scheme);
            QVERIFY(qApp->styleSheet().isEmpty());

            const QImage bar = toolBar.grab().toImage();
            // A column 20 pixels from the right edge, away from the two buttons at the left, so
            // that only the bare bar is sampled. It serves for the status bar too.
            const int x = bar.width() - 20;
            // Row 0 is the border line and must match exactly. Rows 1 and height - 2 lie inside
            // the gradient, so they go through Near.
            QCOMPARE(QColor(bar.pixel(x, 0)), bars.border);
            QVERIFY(Near(bar.pixel(x, 1), bars.barTop));
            QVERIFY(Near(bar.pixel(x, bar.height() - 2), bars.barBottom));
            const QRect checked = toolBar.widgetForAction(toolBar.actions().first())->geometry();
            // A checked button is filled with the hover colour. The sample sits two rows below its
            // top, inside the edge and above the letters.
            QCOMPARE(QColor(bar.pixel(checked.center().x(), checked.top() + 2)), bars.hover);

            const QImage status = statusBar.grab().toImage();
            QCOMPARE(QColor(status.pixel(x, 0)), bars.border);
            QCOMPARE(label->palette().color(QPalette::WindowText), bars.barText);

            const QImage tab = tabs->grab().toImage();
            // The first tab added to a QTabBar becomes the current one, so tab 0 shows the
            // selected look and tab 1 the ordinary one.
            const QRect current = tabs->tabRect(0), other = tabs->tabRect(1);
            QCOMPARE(QColor(tab.pixel(current.left() + 2, current.center().y())), bars.hover);
            QCOMPARE(QColor(tab.pixel(other.left(), other.center().y())), bars.border);
            QVERIFY(Near(tab.pixel(other.left() + 2, other.top() + 1), bars.barTop));
        }
        // Without its styler the application goes back to the plain look.
        QVERIFY(!qobject_cast<SchemeStyle*>(QApplication::style()));
        // The bar is grabbed anew, because the earlier image still holds the pixels painted under
        // the scheme.
        QVERIFY(QColor(toolBar.grab().toImage().pixel(toolBar.width() - 20, 0)) != bars.border);
        QCoreApplication::processEvents(); // windows hear of the application palette through events
        QCOMPARE(label->palette().color(QPalette::WindowText),
                 QApplication::palette().color(QPalette::WindowText));
    }

    void menusInSchemeColours_data() { SchemeRows(); }
    void menusInSchemeColours() {
        QFETCH(int, scheme);
        const SchemeBars bars = *ColorSchemes::Bars(scheme);
        TAppStyler styler;
        styler.SetStyle(scheme);
        QMenu menu;
        QAction* selected = menu.addAction(QStringLiteral("MMMMMMMM"));
        menu.addSeparator();
        QAction* plain = menu.addAction(QStringLiteral("MMMMMMMM"));
        menu.setActiveAction(selected);
        // The menu is never popped up, so it is given its size by hand before item rectangles are
        // read and the image is taken.
        menu.resize(menu.sizeHint());
        const QImage image = menu.grab().toImage();
        // QRect::bottom() is the last row inside: an item with top 1 and height 22 has bottom 22.
        // The separator checks below therefore look at the third row under the item.
        const QRect s = menu.actionGeometry(selected), p = menu.actionGeometry(plain);
        QCOMPARE(QColor(image.pixel(0, 0)), bars.border);
        QCOMPARE(QColor(image.pixel(s.left() + 2, s.center().y())), bars.hover);
        QCOMPARE(QColor(image.pixel(p.left() + 2, p.center().y())), bars.base);
        // Text starts after the column kept for check marks and icons.
        QCOMPARE(QColor(image.pixel(s.left() + 26, s.center().y())), bars.hover);
        // The separator: a line of the border colour between the two items.
        QCOMPARE(QColor(image.pixel(s.center().x(), s.bottom() + 3)), bars.border);
        // The separator line does not reach the left edge; at x = 2 the same row still shows the
        // menu's base colour.
        QCOMPARE(QColor(image.pixel(2, s.bottom() + 3)), bars.base);
    }

    void disabledMenuItemsLookDisabled_data() { SchemeRows(); }
    void disabledMenuItemsLookDisabled() {
        // Menu items carry the scheme's text colour; a disabled item (a database command on the start
        // page) must not be drawn exactly like an enabled one.
        QFETCH(int, scheme);
        TAppStyler styler;
        styler.SetStyle(scheme);
        QMenu menu;
        QAction* enabled = menu.addAction(QStringLiteral("MMMMMMMM"));
        QAction* disabled = menu.addAction(QStringLiteral("MMMMMMMM"));
        disabled->setEnabled(false);
        // Polishing lets the style prepare the menu before sizeHint() measures it.
        menu.ensurePolished();
        menu.resize(menu.sizeHint());
        const QImage image = menu.grab().toImage();
        // Sampled one row below the top of the enabled item, above its letters. No item is active,
        // so this is the plain ground and not a highlight.
        const QRgb background =
            image.pixel(menu.actionGeometry(enabled).center().x(), 1 + menu.actionGeometry(enabled).top());
        // The ink of an item: the pixel of its row that stands out most from the menu's background.
        auto ink = [&](QAction* action) {
            const QRect r = menu.actionGeometry(action);
            QRgb best = background;
            // Starting at -1 makes the first pixel win even at distance 0, so the result is always
            // a pixel of the item's own row.
            int bestDistance = -1;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) {
                    const QRgb p = image.pixel(x, y);
                    // The absolute difference in grey works for light and dark schemes: black text
                    // on grey 240 scores 240, white text on grey 30 scores 225.
                    const int d = qAbs(qGray(p) - qGray(background));
                    if (d > bestDistance) bestDistance = d, best = p;
                }
            return best;
        };
        const QRgb enabledInk = ink(enabled);
        const QRgb disabledInk = ink(disabled);
        // Both items have the same text, so the difference comes from the enabled state. Inks of
        // grey 0 and 120 pass, 0 and 15 do not.
        QVERIFY2(qAbs(qGray(enabledInk) - qGray(disabledInk)) > 20,
                 qPrintable(QStringLiteral("enabled %1, disabled %2")
                                .arg(QColor(enabledInk).name(), QColor(disabledInk).name())));
    }

    void colourTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QString>("written"); // empty: the text names no colour
        QTest::newRow("name") << "clRed" << QColor(255, 0, 0) << "clRed";
        // Names are read in any case but written back in one fixed spelling.
        QTest::newRow("name in any case") << "CLWHITE" << QColor(255, 255, 255) << "clWhite";
        // The bytes run blue, green, red from high to low: F0 is blue, E2 green and D8 red, the
        // reverse of QColor's argument order.
        QTest::newRow("$ hex, blue high") << "$00F0E2D8" << QColor(0xD8, 0xE2, 0xF0) << "$00F0E2D8";
        QTest::newRow("0x hex") << "0x00F0E2D8" << QColor(0xD8, 0xE2, 0xF0) << "$00F0E2D8";
        // The middle byte 80 is green 128. A value that has a name is written as the name, not as
        // hex.
        QTest::newRow("hex of a named colour") << "$00008000" << QColor(0, 128, 0) << "clGreen";
        // 255 is 0x0000FF, and the lowest byte is red.
        QTest::newRow("decimal") << "255" << QColor(255, 0, 0) << "clRed";
        QTest::newRow("not a colour") << "modrá" << QColor() << "";
        QTest::newRow("empty") << "" << QColor() << "";
    }
    void colourTexts() {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QFETCH(QString, written);
        bool ok = false;
        QCOMPARE(ColorText::ToColor(text, &ok), colour);
        // The empty "written" text doubles as the expected failure flag, and the colour must then
        // equal an invalid QColor().
        QCOMPARE(ok, !written.isEmpty());
        if (ok) QCOMPARE(ColorText::FromColor(colour), written);
    }
};

TAVRINO_TEST(LookTest)
#include "LookTest.moc"
