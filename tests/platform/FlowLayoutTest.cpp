#include "platform/ui/FlowLayout.h"
#include "support/TestRegistry.h"

#include <QPushButton>
#include <QSet>
#include <QTest>
#include <memory>

class FlowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    // The buttons stand on one row while the width holds them all and wrap onto further rows where it does
    // not; each keeps the width it asks for, none lies over another or past the width (unless it is wider
    // than the width itself), a hidden one takes no room, and the rows' height is the height asked for.
    void wrapsToTheWidth_data() {
        QTest::addColumn<int>("less"); // how much narrower than all on one row
        QTest::addColumn<int>("rows");
        QTest::newRow("all on one row") << 0 << 1;
        QTest::newRow("one pixel short") << 1 << 2;
        QTest::newRow("one a row") << -1 << 3;
    }
    void wrapsToTheWidth() {
        QFETCH(int, less);
        QFETCH(int, rows);
        QWidget box;
        auto* flow = new FlowLayout(&box);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(6);
        QList<QPushButton*> shown;
        for (const char* text :
             {"F8 Načíst z KVL", "Skrytý", "F6 Aktualizovat z KVL", "F11 Načíst z Blu-ray"}) {
            shown << new QPushButton(QString::fromUtf8(text), &box);
            flow->addWidget(shown.last());
        }
        shown.takeAt(1)->hide();

        int total = 12, widest = 0;
        for (QPushButton* b : shown) {
            total += b->sizeHint().width();
            widest = std::max(widest, b->sizeHint().width());
        }
        QCOMPARE(flow->sizeHint().width(), total);
        QCOMPARE(flow->minimumSize().width(), widest);
        const int width = less < 0 ? widest : total - less;
        const int height = flow->heightForWidth(width);
        flow->setGeometry(QRect(0, 0, width, height));

        QSet<int> tops;
        int bottom = 0;
        for (int i = 0; i < shown.size(); ++i) {
            const QRect r = shown[i]->geometry();
            QCOMPARE(r.size(), shown[i]->sizeHint());
            QVERIFY2(r.left() >= 0 && r.right() < width, qPrintable(shown[i]->text()));
            for (int j = 0; j < i; ++j)
                QVERIFY(!r.intersects(shown[j]->geometry()));
            tops << r.top();
            bottom = std::max(bottom, r.bottom() + 1);
        }
        QCOMPARE(int(tops.size()), rows);
        QCOMPARE(height, bottom);
    }
};

TAVRINO_TEST(FlowLayoutTest)
#include "FlowLayoutTest.moc"
