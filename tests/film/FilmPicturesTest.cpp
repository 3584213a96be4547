/*
 * Exercises the picture pages of the film dialog: lazy loading, navigation, drop, paste,
 * slideshow, preview and export. The database tests share one path: FILM_WINDOW builds a fresh
 * catalogue, Locate selects a film, a handler is registered with the DialogScript, and
 * SBpridatfilmClick opens the dialog, which runs that handler. Handlers must be registered before
 * the action that opens their dialog. Results are checked inside the handler, or afterwards in the
 * database and picture folders. The last test only checks a size rule and needs no database.
 */
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "pictures/Nahled.h"
#include "pictures/PicturePage.h"
#include "pictures/Slideshow.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/FileDrop.h"
#include "support/FilmFixture.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// With a null format Qt chooses by file suffix. The result is false when the format cannot be
// written or the folder does not exist.
bool WritePicture(const QString& path, const QSize& size, const char* format = nullptr) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(path, format);
}

// "first prior next last | slideshow export exportall default" as 1/0.
QString Buttons(const PicturePage* p) {
    // On the first of five covers, when it is not the default, the whole string is "0011|1111".
    auto on = [](QToolButton* b) { return b->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"); };
    return on(p->SBfirst) + on(p->SBprior) + on(p->SBnext) + on(p->SBlast) + QLatin1Char('|') +
           on(p->SBslide) + on(p->SBexport) + on(p->SBexportall) + on(p->SBdefault);
}

// Film 1 gets five covers (the third the default, the fourth's file missing) and one gallery picture.
bool AddPictures(Connection& conn, const QString& base) {
    // The width grows with the number, from 41 to 45 pixels, so the covers differ in size.
    for (int i : {1, 2, 3, 5})
        if (!WritePicture(base + QStringLiteral("_obal/000001_%1.jpg").arg(i), QSize(40 + i, 60), "JPEG"))
            return false;
    if (!WritePicture(base + "_galerie/000001_1.png", QSize(30, 20), "PNG")) return false;
    // Rows are inserted for all five numbers, including 4, which has no file. They belong to the
    // film through film_id, with medium_id left at 0.
    for (int i = 1; i <= 5; ++i)
        if (!conn.Exec(QStringLiteral("insert into obaly (film_id,medium_id,kolekce_id,file,default_film) "
                                      "values (1,0,0,'000001_%1.jpg',%2)")
                           .arg(i)
                           .arg(i == 3 ? 1 : 0)))
            return false;
    return conn.Exec("insert into galerie (film_id,file) values (1,'000001_1.png')");
}

} // namespace

// Qt Test runs each slot once per row of its _data slot. FILM_WINDOW sits inside the test bodies,
// so each provider row starts with its own database and picture folder.
class FilmPicturesTest : public QObject {
    Q_OBJECT
private slots:
    // Each navigator loads the first time its page is shown; the buttons follow the row and the default
    // flag; a missing file shows the placeholder with its path, not the picture before.
    void navigators_data() { TestEnv::AddProviderRows(); }
    void navigators() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(AddPictures(conn, w.PictureBase()));
        // The dialog works on the current row of UQfilm, so the film is selected before it opens.
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            // QVERIFY and QCOMPARE leave the enclosing function with a plain return, which a
            // handler returning a value cannot contain. The inner void lambda takes that return,
            // so a failed check still reaches the cancel below and the dialog is closed.
            [&] {
                // Nothing may be loaded before a page is shown; otherwise the checks after each
                // tab change would prove nothing.
                for (PicturePage* p : {d.PGobaly, d.PGgalerie, d.PGpotisky, d.PGMobaly})
                    QVERIFY(!p->IsLoaded());
                d.PCmain->setCurrentWidget(d.TSobaly);
                QVERIFY(d.PGobaly->IsLoaded() && !d.FilmCoversPending);
                QVERIFY(!d.PGgalerie->IsLoaded() && !d.PGpotisky->IsLoaded());
                auto* counter = d.findChild<QLabel*>("Lpocetobal");
                QVERIFY(counter);
                QCOMPARE(counter->text(), QString("1 z 5"));
                QCOMPARE(Buttons(d.PGobaly), QString("0011|1111"));
                // One step through the toolbar button and one through the method lead from row 1
                // to row 3.
                d.findChild<QToolButton*>("SBnextobal")->click();
                d.PGobaly->Next();
                QCOMPARE(counter->text(), QString("3 z 5"));
                QCOMPARE(Buttons(d.PGobaly), QString("1111|1110")); // the third is the default
                QVERIFY(d.findChild<QLabel*>("Pcestaobal")
                            ->text()
                            .startsWith(QString::fromUtf8("<b>Cesta k obrázku:</b> ")));
                QCOMPARE(d.PGobaly->WhatIsShown(), PicturePage::Shown::Picture);
                // Row 4 is the one without a file. The page then holds a null picture, although a
                // placeholder is displayed, and its path label still names the file.
                d.PGobaly->Next();
                QCOMPARE(Buttons(d.PGobaly), QString("1111|1111"));
                QCOMPARE(d.PGobaly->WhatIsShown(), PicturePage::Shown::Placeholder);
                QVERIFY(d.PGobaly->Picture().isNull());
                QVERIFY(d.findChild<QLabel*>("Pcestaobal")->text().endsWith("000001_4.jpg"));
                // On the last row only the two backward buttons stay enabled.
                d.findChild<QToolButton*>("SBlastobal")->click();
                QCOMPARE(counter->text(), QString("5 z 5"));
                QCOMPARE(Buttons(d.PGobaly), QString("1100|1111"));

                d.PCmain->setCurrentWidget(d.TSgalerie);
                QCOMPARE(d.findChild<QLabel*>("Lpocetgalerie")->text(), QString("1 z 1"));
                // A single row is both first and last, so all four directions are off.
                QCOMPARE(Buttons(d.PGgalerie).left(4), QString("0000"));
                QVERIFY(d.PGgalerie->SBdefault->isHidden());

                d.PCmain->setCurrentWidget(d.TSmedium);
                // The medium page contains its own tab control. Showing the outer page loads
                // neither inner page; each waits until PCM switches to it.
                QVERIFY(!d.PGpotisky->IsLoaded() && !d.PGMobaly->IsLoaded());
                d.PCM->setCurrentWidget(d.TSpotisky);
                QVERIFY(d.PGpotisky->IsLoaded() && !d.PGMobaly->IsLoaded());
                // No row was added for this page. An empty navigator reads "0 z 0", disables all
                // eight buttons, shows no path and reports Nothing, which is distinct from the
                // Placeholder of a missing file.
                QCOMPARE(d.findChild<QLabel*>("Lpocetpotisk")->text(), QString("0 z 0"));
                QCOMPARE(Buttons(d.PGpotisky), QString("0000|0000"));
                QVERIFY(d.findChild<QLabel*>("Pcestapotisk")->text().isEmpty());
                QCOMPARE(d.PGpotisky->WhatIsShown(), PicturePage::Shown::Nothing);
                d.PCM->setCurrentWidget(d.TSMobaly);
                QVERIFY(d.PGMobaly->IsLoaded());
            }();
            d.SBstornoClick();
            return d.result();
        });
        // Runs the handler registered above, so the script has to be complete by this point.
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // Files dropped on the medium's cover panel and a picture pasted into the gallery become rows and
    // JPEG files at once; the navigator goes to the last row; the first cover becomes the default.
    void dropsAndClipboard_data() { TestEnv::AddProviderRows(); }
    void dropsAndClipboard() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QTemporaryDir src;
        QVERIFY(WritePicture(src.path() + "/a.png", QSize(12, 9), "PNG"));
        // Qt's own GIF support only reads, so the first save normally fails and BMP data is
        // written under the .gif name. The import then has to recognise the picture by content,
        // not by suffix.
        QVERIFY(WritePicture(src.path() + "/b.gif", QSize(9, 12), "GIF") ||
                WritePicture(src.path() + "/b.gif", QSize(9, 12), "BMP"));
        QVERIFY(w.db->UQfilm->Locate("id", "2"));
        QImage pasted(17, 11, QImage::Format_RGB32);
        pasted.fill(Qt::yellow);
        // The clipboard is shared by the whole application and must hold the picture before the
        // paste button is clicked. Its 17 x 11 size matches neither dropped file.
        QApplication::clipboard()->setImage(pasted);
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            [&] {
                // Both the outer and the inner tab are switched, since the cover panel of the
                // medium lies on a nested page.
                d.PCmain->setCurrentWidget(d.TSmedium);
                d.PCM->setCurrentWidget(d.TSMobaly);
                DropFiles(d.findChild<QWidget*>("PMobal"), {src.path() + "/a.png", src.path() + "/b.gif"});
                QCOMPARE(d.findChild<QLabel*>("LMpocetobal")->text(), QString("2 z 2"));
                QCOMPARE(d.PGMobaly->WhatIsShown(), PicturePage::Shown::Picture);
                d.PCmain->setCurrentWidget(d.TSgalerie);
                d.PGgalerie->SBclipboard->click();
                QCOMPARE(d.findChild<QLabel*>("Lpocetgalerie")->text(), QString("1 z 1"));
                QCOMPARE(d.PGgalerie->Picture().size(), QSize(17, 11));
            }();
            // The dialog is cancelled, yet the rows and files checked below must remain, because
            // drop and paste store them immediately.
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // Names consist of the owner's id padded to six digits and a running number, so medium 1
        // gets 000001_1 and 000001_2. Both end in .jpg although the sources were .png and .gif.
        QCOMPARE(TestDb::Rows(conn, "select file from obaly where medium_id=1 order by id"),
                 QString("000001_1.jpg|000001_2.jpg"));
        QCOMPARE(TestDb::Rows(conn, "select file from obaly where medium_id=1 and default_medium=1"),
                 QString("000001_1.jpg"));
        QVERIFY(QFile::exists(w.PictureBase() + "_obal/000001_2.jpg"));
        QCOMPARE(TestDb::Rows(conn, "select file from galerie where film_id=2"), QString("000002_1.jpg"));
        // Only the size is compared, as JPEG does not keep exact pixel values.
        QCOMPARE(QImage(w.PictureBase() + "_galerie/000002_1.jpg").size(), QSize(17, 11));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // "Prezentace" walks the covers into the slideshow (an unreadable file leaves its item empty) and
    // leaves the navigator on the last row; the gallery goes back to its first. A click on the picture
    // previews the very picture the navigator holds.
    void slideshowAndPreview_data() { TestEnv::AddProviderRows(); }
    void slideshowAndPreview() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(AddPictures(conn, w.PictureBase()));
        // A second row on the same file makes two gallery rows. With only one, returning to the
        // first and staying on the last would both read "1 z 1".
        QVERIFY(conn.Exec("insert into galerie (film_id,file) values (1,'000001_1.png')"));
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        // These are filled by reference inside the handlers and checked after the dialog closes;
        // -1 remains if the slideshow handler never runs.
        int items = -1;
        bool fourthEmpty = false, firstShown = false;
        QSize previewed;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.PCmain->setCurrentWidget(d.TSobaly);
            // Registered from within the outer handler, before the click that opens the slideshow.
            script.ModalOf<TFslideshow>([&](TFslideshow& s) {
                // The item pictures are read only after loading has finished; before that, an
                // empty item could simply be one not loaded yet.
                s.Slide->StartLoading();
                s.Slide->WaitForLoading();
                items = s.Slide->Count();
                // Items count from 0, so index 3 is the fourth cover, whose file is missing. It
                // still counts towards the five items.
                fourthEmpty = s.Slide->ItemPicture(3).isNull();
                firstShown = !s.Slide->ItemPicture(0).isNull();
                return int(QDialog::Rejected);
            });
            d.findChild<QToolButton*>("SBslideobal")->click();
            [&] {
                QCOMPARE(d.findChild<QLabel*>("Lpocetobal")->text(), QString("5 z 5"));
                d.PCmain->setCurrentWidget(d.TSgalerie);
                // This slideshow is closed at once; only the navigator's position afterwards
                // matters.
                script.ModalOf<TFslideshow>([](TFslideshow& s) { return int(QDialog::Rejected); });
                d.findChild<QToolButton*>("SBslidegalerie")->click();
                QCOMPARE(d.findChild<QLabel*>("Lpocetgalerie")->text(), QString("1 z 2"));
                // The preview's size is kept for the check at the end, where 30 x 20 identifies
                // the gallery PNG and rules out the covers, which are all 60 pixels high.
                script.ModalOf<TFinahled>([&](TFinahled& p) {
                    previewed = p.Picture().size();
                    return int(QDialog::Rejected);
                });
                QTest::mouseClick(d.findChild<QLabel*>("Igalerie"), Qt::LeftButton);
            }();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(items, 5);
        QVERIFY(fourthEmpty);
        QVERIFY(firstShown);
        QCOMPARE(previewed, QSize(30, 20));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // The gallery's "export all" writes the gallery pictures (not the covers) under their stored names.
    void galleryExportAll_data() { TestEnv::AddProviderRows(); }
    void galleryExportAll() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        QVERIFY(AddPictures(*w.db->UniDatabase, w.PictureBase()));
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        QTemporaryDir out;
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.PCmain->setCurrentWidget(d.TSgalerie);
            // Supplies the target folder as the answer to the file dialog, so it must be queued
            // before the export button is clicked.
            script.File(out.path());
            d.findChild<QToolButton*>("SBexportgalerieall")->click();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // The whole listing is compared, so an exported cover or a renamed file would fail the
        // test. The suffix stays .png.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{"000001_1.png"});
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // The booklet is fitted into its control when it is as wide or as high as the control or larger.
    void fitImageStretch_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<bool>("stretch");
        QTest::newRow("equal width") << QSize(200, 100) << true;
        // One pixel short in both directions, against the 200 x 300 control used below. The other
        // rows reach a limit in just one direction: 10 x 300 qualifies by height alone.
        QTest::newRow("smaller") << QSize(199, 299) << false;
        QTest::newRow("taller") << QSize(150, 400) << true;
        QTest::newRow("equal height") << QSize(10, 300) << true;
    }
    void fitImageStretch() {
        QFETCH(QSize, picture);
        QFETCH(bool, stretch);
        QCOMPARE(TFaddfilm::FitsByStretching(picture, QSize(200, 300)), stretch);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// must come after the class definition it refers to.
TAVRINO_TEST(FilmPicturesTest)
#include "FilmPicturesTest.moc"
