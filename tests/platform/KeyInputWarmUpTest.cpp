#include "platform/ui/KeyInputWarmUp.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

// The keyboard's warm-up watches every event of the program. It passes each one on untouched, clicks and
// typing included, and where the platform is not X (here the offscreen one) it sends nothing.
class KeyInputWarmUpTest : public QObject {
    Q_OBJECT
private slots:
    void passesEveryEventOn() {
        KeyInputWarmUp warmUp;
        qApp->installEventFilter(&warmUp);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* search = new QLineEdit(&window);
        auto* other = new QLineEdit(&window);
        layout->addWidget(search);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::mouseMove(other);
        QTest::mouseClick(search, Qt::LeftButton); // the focus comes into a field right after a mouse event
        QTRY_VERIFY(search->hasFocus());
        QTest::keyClicks(search, QStringLiteral("kolja"));
        QCOMPARE(search->text(), QStringLiteral("kolja"));
        QTest::mouseClick(other, Qt::LeftButton);
        QTRY_VERIFY(other->hasFocus());
        QTest::keyClick(other, Qt::Key_A);
        QCOMPARE(other->text(), QStringLiteral("a"));
        QCOMPARE(search->text(), QStringLiteral("kolja"));
        qApp->removeEventFilter(&warmUp);
    }
};

TAVRINO_TEST(KeyInputWarmUpTest)
#include "KeyInputWarmUpTest.moc"
