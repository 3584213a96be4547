/*
 * Plays a user who drops and pastes pictures in the medium editor and checks which files and rows
 * come of it. The edit action opens the dialog, and a scripted handler does the work inside it,
 * keeps the counter texts and cancels. The rows, file names and messages are compared after the
 * action has returned.
 */
#include "MediumFixture.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "pictures/PicturePage.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FileDrop.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

// The 12 by 9 size differs from the 7 by 5 picture pasted later, so a stored file's size tells
// where it came from.
bool WritePicture(const QString& path, const char* format) {
    QImage image(12, 9, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image.save(path, format);
}

} // namespace

class MediumPicturesTest : public QObject {
    Q_OBJECT
private slots:
    // Pictures dropped on the covers page become "m" JPEG covers, the first the default; prints keep the
    // plain names (a pasted picture too); a file that is no picture is named in one message.
    void drops_data() { TestEnv::AddProviderRows(); }
    void drops() {
        QFETCH(QString, provider);
        QTemporaryDir pictures;
        // A prefix, not a folder: covers land in "pics_obal" and prints in "pics_potisk".
        const QString base = pictures.path() + "/pics";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        TMyAppConfig config;
        std::unique_ptr<TFdb> wWindow{DbWindowAssembly::Make()};
        TFdb& w = *wWindow;
        w.Config = &config;
        QVERIFY(w.UniDatabase->Open(db.Connection()) && w.OpenAllTables(false));
        w.DbConfig = std::make_unique<TDbConfig>();
        w.DbConfig->PictureBase = base;
        // The edit action works on the current row. Medium 4 starts without covers or prints, so
        // the numbering begins at 1.
        QVERIFY(w.UQmedium->Locate("id", 4));

        QTemporaryDir src;
        QVERIFY(WritePicture(src.path() + "/a.png", "PNG"));
        QVERIFY(WritePicture(src.path() + "/b.bmp", "BMP"));
        // Opening for writing is enough to create the empty file, which is no picture.
        QVERIFY(QFile(src.path() + "/c.txt").open(QIODevice::WriteOnly));
        DialogScript script;
        script.AutoOkMessages();
        QString covers, prints;
        // The handler must be registered before the action runs. It copies the label texts out for
        // the comparison afterwards.
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            e.PC->setCurrentWidget(e.TSobaly);
            DropFiles(e.Pobal, {src.path() + "/a.png", src.path() + "/b.bmp", src.path() + "/c.txt"});
            covers = e.Lpocetobal->text();
            e.PC->setCurrentWidget(e.TSpotisky);
            DropFiles(e.Ppotisk, {src.path() + "/b.bmp"});
            QImage pasted(7, 5, QImage::Format_RGB32);
            pasted.fill(Qt::magenta);
            QApplication::clipboard()->setImage(pasted);
            // The pasted picture becomes the second print, after the dropped b.bmp.
            e.PGpotisky->SBclipboard->click();
            prints = e.Lpocetpotisk->text();
            // The dialog is cancelled, yet the rows and files are expected below: pictures are
            // stored as they arrive, not when the medium is saved.
            e.SBstornoClick();
            return e.result();
        });
        w.Media->AeditmediumExecute(w.Media->Aeditmedium);
        // Takes the text from the third word on, so "1 z 2" gives "2": only the total is checked,
        // not which cover is shown.
        QCOMPARE(covers.section(' ', 2), QString("2"));
        QCOMPARE(prints, QString("2 z 2"));
        Connection& c = *w.UniDatabase;
        QCOMPARE(TestDb::Value(c, "select file from obaly where medium_id=4 and default_medium=1"),
                 QString("000004_1m.jpg"));
        QCOMPARE(TestDb::Value(c, "select count(*) from obaly where medium_id=4"), QString("2"));
        QVERIFY(QFile::exists(base + "_obal/000004_2m.jpg"));
        QCOMPARE(TestDb::Value(c, "select file from potisky where medium_id=4 and default_medium=1"),
                 QString("000004_1.jpg"));
        // The size 7 by 5 proves that the second print is the pasted picture.
        QCOMPARE(QImage(base + "_potisk/000004_2.jpg").size(), QSize(7, 5));
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().contains("c.txt"));
    }
};

TAVRINO_TEST(MediumPicturesTest)
#include "MediumPicturesTest.moc"
