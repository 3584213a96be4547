#include "pictures/Nahled.h"
#include "pictures/PictureNavigator.h"
#include "pictures/Slideshow.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

class PictureViewsTest : public QObject {
    Q_OBJECT
private slots:
    // The preview is the picture plus (15, 30), each side held to the screen, never below 100 wide.
    void previewSize_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("window");
        QTest::newRow("cover") << QSize(400, 600) << QSize(415, 630);
        QTest::newRow("larger than the screen") << QSize(2000, 1500) << QSize(1280, 1024);
        QTest::newRow("small") << QSize(50, 40) << QSize(100, 70);
        QTest::newRow("just below the height") << QSize(100, 993) << QSize(115, 1023);
        QTest::newRow("reaching the height") << QSize(100, 994) << QSize(115, 1024);
        QTest::newRow("reaching the width") << QSize(1265, 10) << QSize(1280, 40);
    }
    void previewSize() {
        QFETCH(QSize, picture);
        QFETCH(QSize, window);
        QCOMPARE(TFinahled::WindowSize(picture, QSize(1280, 1024)), window);
    }

    // Esc and a click on the picture close the preview; the picture is scaled into the window with its
    // proportions.
    void previewCloses() {
        QPixmap picture(400, 200);
        picture.fill(Qt::red);
        for (int way = 0; way < 2; ++way) {
            TFinahled preview(nullptr);
            preview.resize(215, 130);
            preview.SetPicture(picture);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            const QSize shown = preview.Inahled->pixmap().size();
            QVERIFY2(qAbs(shown.width() - 2 * shown.height()) <= 2,
                     qPrintable(QString::number(shown.width())));
            if (way == 0)
                preview.PMesc->trigger();
            else
                QTest::mouseClick(preview.Inahled, Qt::LeftButton);
            QVERIFY(!preview.isVisible());
        }
        QCOMPARE(TFinahled(nullptr).PMesc->shortcut(), QKeySequence(Qt::Key_Escape));
    }

    // Stepping wraps round both ends; a missing file leaves its item empty; the full-screen button moves
    // the control out and back and says which way it goes.
    void slideshow() {
        QTemporaryDir dir;
        for (const char* name : {"a.jpg", "c.png"}) {
            QImage image(30, 20, QImage::Format_RGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(dir.path() + "/" + name));
        }
        TFslideshow show(nullptr, nullptr, QString());
        for (const char* name : {"a.jpg", "b.jpg", "c.png"})
            show.Slide->AddItem(dir.path() + "/" + name);
        QVERIFY(show.Slide->StartLoading());
        show.Slide->WaitForLoading();
        QVERIFY(!show.Slide->ItemPicture(0).isNull());
        QVERIFY(show.Slide->ItemPicture(1).isNull());
        QVERIFY(!show.Slide->ItemPicture(2).isNull());
        QCOMPARE(show.Slide->CurrentIndex(), 0);
        show.SBprev->click();
        QCOMPARE(show.Slide->CurrentIndex(), 2);
        show.SBnext->click();
        QCOMPARE(show.Slide->CurrentIndex(), 0);
        show.SBnext->click();
        show.SBnext->click();
        show.SBnext->click();
        QCOMPARE(show.Slide->CurrentIndex(), 0);

        show.show();
        QWidget* home = show.Slide->parentWidget();
        show.SBfullscreen->click();
        QVERIFY(show.FullScreen);
        QCOMPARE(show.SBfullscreen->text(), QString::fromUtf8("Zrušit na celou obrazovku"));
        QVERIFY(show.Slide->window() != &show);
        emit show.Slide->fullScreenEscape(); // Esc inside full-screen mode
        QVERIFY(!show.FullScreen);
        QCOMPARE(show.SBfullscreen->text(), QString::fromUtf8("Na celou obrazovku"));
        QCOMPARE(show.Slide->parentWidget(), home);
        show.SBstorno->click();
        QVERIFY(!show.isVisible());
    }

    // The database window's navigators: "Prezentace" walks the rows into the slideshow and leaves the
    // navigator on its last row; the preview shows the navigator's own picture.
    void navigatorSlideshow() {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.path() + "/k_obal"));
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(Qt::green);
        QVERIFY(image.save(dir.path() + "/k_obal/000003_1k.jpg"));
        PictureNavigator nav;
        nav.SetRows(dir.path() + "/k", PictureKind::CollectionCover, "3",
                    {{"1", "000003_1k.jpg"}, {"2", "000003_2k.jpg"}, {"3", "000003_1k.jpg"}});
        DialogScript script;
        QStringList files;
        script.ModalOf<TFslideshow>([&](TFslideshow& s) {
            for (int i = 0; i < s.Slide->Count(); ++i)
                files << QFileInfo(s.Slide->ItemFile(i)).fileName();
            return int(QDialog::Rejected);
        });
        PictureViews::ShowNavigatorSlideshow(nav, nullptr, QString());
        QCOMPARE(files, (QStringList{"000003_1k.jpg", "000003_2k.jpg", "000003_1k.jpg"}));
        QCOMPARE(nav.CounterLabel()->text(), QString("3 z 3"));
        QSize previewed;
        script.ModalOf<TFinahled>([&](TFinahled& p) {
            previewed = p.Picture().size();
            return int(QDialog::Rejected);
        });
        PictureViews::ShowPreview(&nav, nav.Picture());
        QCOMPARE(previewed, QSize(20, 10));
        PictureViews::ShowPreview(&nav, QPixmap()); // nothing for an empty picture
        QCOMPARE(script.Unexpected.size(), 0);
        QCOMPARE(script.Asked.size(), 2);
    }

    void stornoCentred() {
        QCOMPARE(TFslideshow::CentredLeft(775, 75), 387 - 37);
        QCOMPARE(TFslideshow::CentredLeft(800, 80), 360);
        TFslideshow show(nullptr, nullptr, QString());
        show.resize(900, 600);
        show.show();
        QVERIFY(QTest::qWaitForWindowExposed(&show));
        QCOMPARE(show.SBstorno->x(), show.Panel->width() / 2 - show.SBstorno->width() / 2);
    }
};

TAVRINO_TEST(PictureViewsTest)
#include "PictureViewsTest.moc"
