/*
 * Drives the film editor through three edits in a row on one window and connection: a booklet put
 * in and saved, a removal abandoned, and the same removal saved. Each edit first queues a handler
 * in the dialog script, then opens the editor, and the database is read once the editor has
 * closed. The order matters: the last edit needs the booklet of film 1 that the abandoned one left
 * in place.
 */
#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "platform/db/DataSet.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A JPEG file of `size` bytes (comment segments fill it up), whose picture is 300 x 200.
QByteArray LargeJpeg(int size) {
    QByteArray jpeg = ImageBytes(300, 200, Qt::darkBlue);
    QByteArray filler;
    int missing = size - int(jpeg.size());
    // A segment is a 2-byte marker, a 2-byte length and the body. The length counts itself and is
    // at most 65535, hence 65537 bytes in all.
    while (missing > 0) {
        int segment = qMin(missing, 65537);
        // Keeps at least 4 bytes for the last segment's own header: with 65539 missing, a full
        // segment would leave 2, so this one takes 65533 and leaves 6, a body of 2.
        if (missing - segment > 0 && missing - segment < 4) segment -= 4;
        const int body = segment - 4;
        filler += QByteArray("\xFF\xFE", 2);
        filler += char((body + 2) >> 8);
        filler += char((body + 2) & 0xFF);
        filler += QByteArray(body, 'x');
        missing -= segment;
    }
    // The first two bytes are the start-of-image marker, which must stay in front of the comment
    // segments.
    return jpeg.left(2) + filler + jpeg.mid(2);
}

QSize SizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

class FilmBookletTest : public QObject {
    Q_OBJECT
private slots:
    // A booklet put in reaches the database only with the save (shrunk by its file size); a removal
    // followed by "Storno" keeps the stored one.
    void bookletWithSave_data() { TestEnv::AddProviderRows(); }
    void bookletWithSave() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QTemporaryDir dir;
        {
            // The enclosing block closes the file, so all its bytes are on disk before the editor
            // loads it.
            QFile f(dir.path() + "/booklet.jpg");
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(LargeJpeg(500000));
        }
        QVERIFY(w.db->UQfilm->Locate("id", "2"));
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            script.File(dir.path() + "/booklet.jpg");
            d.AdvToolBarButton16->click();
            // QVERIFY returns without a value, which this handler, returning the dialog's result,
            // cannot do; the inner lambda takes that return, and the dialog is still saved and
            // closed after a failure.
            [&] {
                QVERIFY(d.HasBooklet);
                QVERIFY(!d.Ibooklet->pixmap().isNull());
                // Nothing is written before the save.
                QVERIFY(conn.ReadPicture("booklet", "booklet", "film_id=2").isEmpty());
            }();
            d.SBulozClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // Half of 300 x 200 each way.
        QCOMPARE(SizeOf(conn.ReadPicture("booklet", "booklet", "film_id=2")), QSize(150, 100));
        QCOMPARE(TestDb::Rows(conn, "select jebooklet from film where id=2"), QString("1"));

        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.AdvToolBarButton19->click();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        // Compares whole bytes, so even a re-encoded picture of the same size would fail.
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1"), FilmFixture::BookletJpeg());

        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.AdvToolBarButton19->click();
            d.SBulozClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QVERIFY(conn.ReadPicture("booklet", "booklet", "film_id=1").isEmpty());
        QCOMPARE(TestDb::Rows(conn, "select jebooklet from film where id=1"), QString("0"));
        QCOMPARE(script.Unexpected.size(), 0);
    }
};

TAVRINO_TEST(FilmBookletTest)
#include "FilmBookletTest.moc"
