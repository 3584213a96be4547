/*
 * Exercises the picture store against real files in temporary folders and, for most tests, a real
 * database run once per provider. It covers naming, adding, converting, choosing the default,
 * taking over, deleting and exporting pictures, and the booklet with its scaling and storage. The
 * tests that need a database open with one macro that builds a small catalogue of a collection,
 * media and films, then compare both the table rows and the files on disk, since the store has to
 * keep the two in step. Free helper functions make sample pictures, encode them and read results
 * back. Each test builds its own folders and database, so none depends on what another left
 * behind.
 */
#include "pictures/PictureStore.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A catalogue with collection 3 "Klasika" holding medium 4 "Disk 4", which carries films 12 "Léto: 1999" and
// 13 "Zima"; medium 5 "Disk 5" stands alone. No pictures yet. The picture folders lie in a temporary folder.
struct Catalogue {
    // Destruction runs in reverse order: the connection closes before the folder and the database
    // go.
    TestEnv::TempDatabase db;
    QTemporaryDir dir;
    Connection conn;
    QString base;
    explicit Catalogue(const QString& provider) : db(provider) {}

    // Returns true with nothing opened when the database is not available, so a true result alone
    // does not prove there is a usable connection. MAKE_CATALOGUE therefore puts its database
    // check ahead of this call.
    bool Make(QString* error) {
        if (!db.Available()) return true;
        if (!TestDb::OpenWithSchema(conn, db, error)) return false;
        // A prefix to which the folder suffixes are glued, as in ".../katalog_obal"; the store is
        // given the same prefix.
        base = dir.path() + QStringLiteral("/katalog");
        // The folders are made up front, so a test that wants a file write to fail has to remove
        // one, as rowAndFileTogether does with "_potisk".
        for (const char* folder : {"_obal", "_galerie", "_potisk"})
            QDir().mkpath(base + QLatin1String(folder));
        // A kolekce_id of 0 means that the medium belongs to no collection, which is how medium 5
        // stands alone.
        const QStringList rows = {
            "insert into kolekce (id,nazev) values (3,'Klasika')",
            "insert into medium (id,kolekce_id,nazev) values (4,3,'Disk 4')",
            "insert into medium (id,kolekce_id,nazev) values (5,0,'Disk 5')",
            "insert into film (id,medium_id,nazev) values (12,4,'Léto: 1999')",
            "insert into film (id,medium_id,nazev) values (13,4,'Zima')",
        };
        return TestDb::Exec(conn, rows, error);
    }
    QStringList Column(const QString& sql) { return TestDb::Column(conn, sql); }
    // "file:flag" of the owner's rows in id order.
    QStringList Covers(const QString& ownerColumn, const QString& flag, int owner) {
        QStringList out;
        // Column names cannot be bound as query values, so they are put into the text.
        // Covers("film_id", "default_film", 12) gives "select file,default_film from obaly where
        // film_id=12 order by id".
        QSqlQuery q = conn.Select(QStringLiteral("select file,%1 from obaly where %2=%3 order by id")
                                      .arg(flag, ownerColumn)
                                      .arg(owner));
        // A new row's flag is empty, or 0 where the server gives the column a default.
        while (q.next())
            out << q.value(0).toString() + QLatin1Char(':') +
                       (q.value(1).toString() == QLatin1String("1") ? QStringLiteral("1") : QString());
        return out;
    }
};

// A macro because QFETCH declares a local and QVERIFY2 returns from the enclosing function; inside
// a helper function a failure would end only the helper and the test would run on. The inner
// braces keep "error" out of the test's scope. The test needs a _data slot that supplies the
// "provider" column.
#define MAKE_CATALOGUE(c)                                                                                    \
    QFETCH(QString, provider);                                                                               \
    Catalogue c(provider);                                                                                   \
    TAVRINO_REQUIRE_DB(c.db);                                                                                \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(c.Make(&error), qPrintable(error));                                                         \
    }

// Gives the same pixels for the same size, and varied ones, so the encoders have real content to
// work on. Pixel (2, 3) becomes red 14, green 15, blue 6; the remainder by 256 keeps larger
// products within a colour byte.
QImage Sample(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x * y) % 256));
    return image;
}

// The buffer writes straight into the byte array. The result of save is not checked, so a format
// Qt cannot write shows up as an empty array.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// WriteOnly truncates, so an existing file is replaced. False also covers a partial write and a
// folder that does not exist.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A missing file and an empty one both come back as an empty array, so existence has to be checked
// separately with QFile::exists.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A valid JPEG of exactly `size` bytes: comment segments after the start marker fill it up.
QByteArray JpegOfSize(const QImage& image, int size) {
    const QByteArray jpeg = Encoded(image, "JPEG");
    QByteArray filler;
    // Size should exceed the encoded picture by at least 4 bytes, the smallest segment. With
    // nothing missing the loop is skipped and the picture comes back as encoded.
    int missing = size - int(jpeg.size());
    while (missing > 0) {
        // A segment is 4 bytes of marker and length plus at most 65533 bytes; none may be left shorter
        // than 4.
        int segment = qMin(missing, 65537);
        // A rest of 1 to 3 bytes could not hold a segment header, so this one gives up 4 bytes.
        // With 65539 missing, 65537 would leave 2; taking 65533 leaves 6, a header with a body of
        // 2.
        if (missing - segment > 0 && missing - segment < 4) segment -= 4;
        const int body = segment - 4;
        filler += QByteArray("\xFF\xFE", 2);
        // The length is stored high byte first and counts its own two bytes but not the marker.
        // The largest body, 65533, gives 65535, the most that two bytes can hold.
        filler += char((body + 2) >> 8);
        filler += char((body + 2) & 0xFF);
        filler += QByteArray(body, 'x');
        missing -= segment;
    }
    // The first two bytes are the start marker, which has to stay in front; the comment segments
    // go right behind it.
    return jpeg.left(2) + filler + jpeg.mid(2);
}

// Reads the dimensions through the image reader without decoding the pixels. Bytes that are no
// known image give an invalid size.
QSize SizeOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table, so the two names must stay in step.
class PictureStoreTest : public QObject {
    Q_OBJECT
private slots:
    void fileNames_data() {
        QTest::addColumn<QString>("owner");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << "5"
                                << ""
                                << ".jpg" << QStringList() << "000005_1.jpg";
        // Padding to six digits is a minimum width; a longer id is kept whole, not cut.
        QTest::newRow("long id unpadded") << "1234567"
                                          << ""
                                          << ".jpg" << QStringList() << "1234567_1.jpg";
        QTest::newRow("next free") << "5"
                                   << ""
                                   << ".jpg" << QStringList{"000005_1.jpg", "000005_2.jpg"} << "000005_3.jpg";
        // Number 1 is free although 2 is taken, so the gap is filled instead of counting on from
        // the highest.
        QTest::newRow("lowest free") << "5"
                                     << ""
                                     << ".jpg" << QStringList{"000005_2.jpg"} << "000005_1.jpg";
        // The extension is used as given: ".PNG" stays upper case in the new name, and the
        // existing ".PNG" file pushes the number to 2.
        QTest::newRow("extension case kept") << "12"
                                             << ""
                                             << ".PNG" << QStringList{"000012_1.PNG"} << "000012_2.PNG";
        QTest::newRow("no extension") << "5"
                                      << ""
                                      << "" << QStringList() << "000005_1";
        QTest::newRow("medium editor") << "7"
                                       << "m"
                                       << ".jpg" << QStringList{"000007_1m.jpg"} << "000007_2m.jpg";
        // The letter is part of the name, so "000003_1.jpg" does not occupy "000003_1k.jpg" and
        // the number stays 1.
        QTest::newRow("collection") << "3"
                                    << "k"
                                    << ".jpg" << QStringList{"000003_1.jpg"} << "000003_1k.jpg";
    }
    void fileNames() {
        QFETCH(QString, owner);
        QFETCH(QString, letter);
        QFETCH(QString, extension);
        QFETCH(QStringList, existing);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QDir().mkpath(dir.path() + "/k_obal");
        for (const QString& f : existing)
            QVERIFY(WriteFile(dir.path() + "/k_obal/" + f, "x"));
        // This connection is never opened: the free name has to come from the files in the folder
        // alone.
        Connection none;
        PictureStore store(none, dir.path() + "/k");
        QCOMPARE(store.FreeFileName(PictureKind::FilmCover, owner, letter, extension), expected);
    }

    void bareNames() {
        // Covers the empty name, the two dot entries, both kinds of slash, a drive prefix and an
        // absolute path. The backslash and the drive prefix are refused on every platform, even
        // where the file system would allow them in a name.
        for (const char* bad : {"", ".", "..", "../x.jpg", "a/b.jpg", "a\\b.jpg", "C:x.jpg", "/etc/passwd"})
            QVERIFY2(!PictureStore::IsBareFileName(QString::fromUtf8(bad)), bad);
        QVERIFY(PictureStore::IsBareFileName(QStringLiteral("000012_1.jpg")));
        // The extension includes its dot and keeps its case.
        QCOMPARE(PictureStore::ExtensionOf(QStringLiteral("/tmp/IMG.JPEG")), QStringLiteral(".JPEG"));
        // The dot belongs to the folder "a.b", so the file itself has no extension.
        QCOMPARE(PictureStore::ExtensionOf(QStringLiteral("/tmp/a.b/scan")), QString());
    }

    // Files from disk keep their bytes and extension; the first of a batch into an empty list is the
    // default; a list that had pictures keeps its flags; gallery pictures never get one.
    void addFromDisk_data() { TestEnv::AddProviderRows(); }
    void addFromDisk() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        QTemporaryDir src;
        const QByteArray png = Encoded(Sample(20, 10), "PNG");
        QVERIFY(WriteFile(src.path() + "/Front.PNG", png));
        QVERIFY(WriteFile(src.path() + "/zadni.jpg", Encoded(Sample(20, 10), "JPEG")));
        QVERIFY(WriteFile(src.path() + "/scan", Encoded(Sample(20, 10), "BMP")));
        // A file on disk that no row names. The store must neither overwrite it nor treat it as a
        // picture of film 12.
        QVERIFY(WriteFile(c.base + "_obal/000012_2.jpg", "someone else's"));
        QVERIFY(WriteFile(src.path() + "/poznamka.jpg", "<html>not a picture</html>"));

        // The first flag asks for conversion to JPEG, here off; the second says whether the list
        // already had pictures, which decides if a default is set.
        const auto batch =
            store.AddFiles(PictureKind::FilmCover, "12", "",
                           {src.path() + "/Front.PNG", src.path() + "/zadni.jpg", src.path() + "/scan",
                            src.path() + "/missing.jpg", src.path() + "/poznamka.jpg"},
                           false, false);
        // A file that fails does not end the batch: the unreadable "poznamka.jpg" is still
        // reported after "missing.jpg", in the order given.
        QCOMPARE(batch.added.size(), 3);
        QCOMPARE(batch.failures.size(), 2);
        QVERIFY(batch.failures.first().startsWith("missing.jpg: "));
        QCOMPARE(batch.failures.last(), QString::fromUtf8("poznamka.jpg: soubor není obrázek"));
        // All three get number 1 because the extension counts as part of the name: ".PNG", ".jpg"
        // and none do not collide. Only the first row carries the default flag.
        QCOMPARE(c.Covers("film_id", "default_film", 12),
                 QStringList({"000012_1.PNG:1", "000012_1.jpg:", "000012_1:"}));
        QCOMPARE(ReadFile(c.base + "_obal/000012_1.PNG"), png);
        QCOMPARE(ReadFile(c.base + "_obal/000012_2.jpg"), QByteArray("someone else's"));
        QCOMPARE(batch.lastRowId > 0, true);
        // The last row id belongs to the last file that was added, "scan", and not to the failed
        // ones behind it.
        QCOMPARE(c.Column("select file from obaly where id=" + QString::number(batch.lastRowId)),
                 QStringList{"000012_1"});

        // A list that had pictures: no default check.
        store.AddFiles(PictureKind::FilmCover, "12", "", {src.path() + "/zadni.jpg"}, false, true);
        // Still one default, although another cover was added.
        QCOMPARE(c.Column("select count(*) from obaly where film_id=12 and default_film=1"),
                 QStringList{"1"});

        // Gallery: no default flag; medium covers of the medium editor carry "m".
        store.AddFiles(PictureKind::Gallery, "12", "", {src.path() + "/zadni.jpg"}, false, false);
        // Numbering is separate for each folder: film 12 already has "000012_1.jpg" among the
        // covers, yet the gallery starts at 1 again.
        QCOMPARE(c.Column("select file from galerie where film_id=12"), QStringList{"000012_1.jpg"});
        QVERIFY(QFile::exists(c.base + "_galerie/000012_1.jpg"));
        store.AddFiles(PictureKind::MediumCover, "4", "m", {src.path() + "/zadni.jpg"}, false, false);
        QCOMPARE(c.Covers("medium_id", "default_medium", 4), QStringList{"000004_1m.jpg:1"});
        store.AddFiles(PictureKind::MediumPrint, "4", "", {src.path() + "/zadni.jpg"}, false, false);
        QCOMPARE(c.Column("select file from potisky where medium_id=4 and default_medium=1"),
                 QStringList{"000004_1.jpg"});
        // The owner column that does not apply is stored as 0, not null.
        QCOMPARE(c.Column("select kolekce_id from potisky where medium_id=4"), QStringList{"0"});
    }

    // A row and its file together: no row without its file, no file without its row.
    void rowAndFileTogether_data() { TestEnv::AddProviderRows(); }
    void rowAndFileTogether() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        const QImage picture = Sample(16, 16);
        // Without its table the row cannot be inserted, so a file written for it has to be gone
        // afterwards.
        QVERIFY(c.conn.Exec("drop table galerie"));
        auto a = store.AddImage(PictureKind::Gallery, "12", "", picture);
        QVERIFY(!a.ok);
        QVERIFY(!a.error.isEmpty());
        QCOMPARE(QDir(c.base + "_galerie").entryList(QDir::Files), QStringList());

        // The opposite case: the table is there but the folder is not, so the file cannot be
        // written and no row may remain.
        QVERIFY(QDir(c.base + "_potisk").removeRecursively());
        a = store.AddImage(PictureKind::MediumPrint, "4", "", picture);
        QVERIFY(!a.ok);
        QCOMPARE(c.Column("select count(*) from potisky"), QStringList{"0"});

        // A null image and bytes that do not decode are refused. The two checks at the end show
        // that neither attempt left a row or a file.
        a = store.AddImage(PictureKind::FilmCover, "12", "", QImage());
        QVERIFY(!a.ok);
        a = store.AddJpegBytes(PictureKind::FilmCover, "12", "", "<html>not a picture</html>");
        QVERIFY(!a.ok);
        QCOMPARE(c.Column("select count(*) from obaly"), QStringList{"0"});
        QCOMPARE(QDir(c.base + "_obal").entryList(QDir::Files), QStringList());
    }

    // Dropped and pasted pictures become JPEG files, whatever format they came in.
    void converted_data() { TestEnv::AddProviderRows(); }
    void converted() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        QTemporaryDir src;
        for (const char* format : {"PNG", "BMP", "JPEG"})
            QVERIFY(
                WriteFile(src.path() + "/a." + QString(format).toLower(), Encoded(Sample(30, 20), format)));
        // Qt reads GIF but does not write it: a 1 x 1 picture made by hand.
        QVERIFY(
            WriteFile(src.path() + "/a.gif",
                      QByteArray("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01"
                                 "\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                                 43)));
        QVERIFY(WriteFile(src.path() + "/notes.txt", "plain text"));
        // The first flag now asks for conversion. The text file is the single failure and uses up
        // no number.
        const auto batch =
            store.AddFiles(PictureKind::MediumCover, "5", "m",
                           {src.path() + "/a.png", src.path() + "/a.gif", src.path() + "/a.bmp",
                            src.path() + "/a.jpeg", src.path() + "/notes.txt"},
                           true, false);
        QCOMPARE(batch.added.size(), 4);
        QCOMPARE(batch.failures.size(), 1);
        // The names run from 1 to 4 in the order of the list and all end in ".jpg", including the
        // source that was called "a.jpeg".
        QCOMPARE(c.Covers("medium_id", "default_medium", 5),
                 QStringList({"000005_1m.jpg:1", "000005_2m.jpg:", "000005_3m.jpg:", "000005_4m.jpg:"}));
        for (int n = 1; n <= 4; ++n) {
            const QByteArray bytes = ReadFile(c.base + QString("_obal/000005_%1m.jpg").arg(n));
            QVERIFY(PictureStore::IsJpeg(bytes));
            // Number 2 is the GIF, second in the list and 1 x 1; the other three keep their 30 x
            // 20.
            QCOMPARE(SizeOf(bytes), n == 2 ? QSize(1, 1) : QSize(30, 20));
        }
    }

    void defaults_data() { TestEnv::AddProviderRows(); }
    void defaults() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        // An owner without rows counts as success, so callers need not check for an empty list
        // first.
        QVERIFY(store.EnsureDefaultImage("obaly", "film", "12")); // no rows: nothing
        // The rows go in without a flag and without files on disk; choosing a default works on the
        // table alone.
        for (const char* f : {"a.jpg", "b.jpg", "c.jpg"})
            QVERIFY(c.conn.Exec(
                QString("insert into obaly (kolekce_id,medium_id,film_id,file) values (0,0,12,'%1')")
                    .arg(f)));
        QVERIFY(c.conn.Exec("insert into obaly (kolekce_id,medium_id,film_id,file) values (0,0,13,'d.jpg')"));
        // Picks the row with the lowest id. Film 13 has no default either, but stays untouched
        // because only the named owner is handled.
        QVERIFY(store.EnsureDefaultImage("obaly", "film", "12"));
        QCOMPARE(c.Covers("film_id", "default_film", 12), QStringList({"a.jpg:1", "b.jpg:", "c.jpg:"}));
        QCOMPARE(c.Covers("film_id", "default_film", 13), QStringList({"d.jpg:"}));

        const QString third = c.Column("select id from obaly where file='c.jpg'").value(0);
        // Moves the flag instead of adding one: "a.jpg" loses it in the same call that gives it to
        // "c.jpg".
        QVERIFY(store.SetDefaultForPrint(PictureKind::FilmCover, "12", third));
        QCOMPARE(c.Covers("film_id", "default_film", 12), QStringList({"a.jpg:", "b.jpg:", "c.jpg:1"}));
        QVERIFY(store.EnsureDefaultImage(PictureKind::FilmCover, "12")); // has one: unchanged
        QCOMPARE(c.Covers("film_id", "default_film", 12), QStringList({"a.jpg:", "b.jpg:", "c.jpg:1"}));
    }

    // Covers taken over name the same file; a shared file stays until its last row goes.
    void takeOverAndDelete_data() { TestEnv::AddProviderRows(); }
    void takeOverAndDelete() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        const QImage picture = Sample(12, 12);
        // One cover each for medium 4, its collection 3 and film 13 on the same medium. Film 12
        // gets none, so it can take covers over into an empty list.
        QVERIFY(store.AddImage(PictureKind::MediumCover, "4", "m", picture).ok);
        QVERIFY(store.AddImage(PictureKind::CollectionCover, "3", "k", picture).ok);
        QVERIFY(store.AddImage(PictureKind::FilmCover, "13", "", picture).ok);

        bool ok = false;
        // A film is offered the covers of its medium first, then those of the medium's collection,
        // each captioned with its owner's name.
        auto film = store.CandidatesForFilm("4", &ok);
        QVERIFY(ok);
        QCOMPARE(film.size(), 2);
        QCOMPARE(film[0].caption, QString("Disk 4"));
        QCOMPARE(film[0].file, QString("000004_1m.jpg"));
        QCOMPARE(film[0].path, c.base + "_obal/000004_1m.jpg");
        QCOMPARE(film[1].caption, QString("Klasika"));
        QCOMPARE(film[1].file, QString("000003_1k.jpg"));
        // A medium is offered the covers of its films and of its collection, but not its own. The
        // empty second argument uses the collection stored for the medium.
        auto medium = store.CandidatesForMedium("4", QString(), &ok);
        QVERIFY(ok);
        QCOMPARE(medium.size(), 2);
        QCOMPARE(medium[0].caption, QString("Zima"));
        QCOMPARE(medium[1].caption, QString("Klasika"));
        // A collection id passed in replaces the stored one. With "0" there is no collection, so
        // only the cover of "Zima" remains.
        QCOMPARE(store.CandidatesForMedium("4", "0", &ok).size(), 1); // the editor's own collection
        // Medium 5 has neither a cover nor a collection.
        QVERIFY(store.CandidatesForFilm("5", &ok).isEmpty());

        // Taking over adds rows for film 12 and copies no file. Its list was empty, so the first
        // row taken becomes the default.
        const auto batch =
            store.TakeOver(PictureKind::FilmCover, "12", {film[0].rowId, film[1].rowId}, false);
        QCOMPARE(batch.added.size(), 2);
        QCOMPARE(c.Covers("film_id", "default_film", 12), QStringList({"000004_1m.jpg:1", "000003_1k.jpg:"}));
        QCOMPARE(c.Column("select file from obaly where id=" + QString::number(batch.lastRowId)),
                 QStringList{"000003_1k.jpg"});

        // Deleting one of two rows naming a file keeps it; deleting the last removes it.
        auto d = store.Delete(PictureKind::MediumCover, film[0].rowId);
        // The id is that of the medium's own row. The row goes, but film 12 now names the same
        // file, so the file stays.
        QVERIFY(d.ok);
        QVERIFY(!d.fileRemoved);
        QVERIFY(QFile::exists(c.base + "_obal/000004_1m.jpg"));
        // The film's row has an id of its own, which has to be looked up before it can be deleted.
        const QString taken =
            c.Column("select id from obaly where film_id=12 and file='000004_1m.jpg'").value(0);
        d = store.Delete(PictureKind::FilmCover, taken);
        QVERIFY(d.ok && d.fileRemoved);
        QVERIFY(!QFile::exists(c.base + "_obal/000004_1m.jpg"));
        // The default is not chosen again.
        QCOMPARE(c.Covers("film_id", "default_film", 12), QStringList({"000003_1k.jpg:"}));
    }

    // The shared-file test compares names exactly, in every table; a stored name that leaves the folder is
    // never a file to delete.
    void deleteRules_data() { TestEnv::AddProviderRows(); }
    void deleteRules() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        // Two names that differ only in case: the first is used by one row, the second by two.
        QVERIFY(WriteFile(c.base + "_potisk/000004_1.jpg", "x"));
        QVERIFY(WriteFile(c.base + "_potisk/000004_1.JPG", "y"));
        QVERIFY(c.conn.Exec("insert into potisky (kolekce_id,medium_id,file) values (0,4,'000004_1.jpg')"));
        QVERIFY(c.conn.Exec("insert into potisky (kolekce_id,medium_id,file) values (0,5,'000004_1.JPG')"));
        QVERIFY(c.conn.Exec("insert into potisky (kolekce_id,medium_id,file) values (0,5,'000004_1.JPG')"));
        const QStringList ids = c.Column("select id from potisky order by id");
        auto d = store.Delete(PictureKind::MediumPrint, ids[0]);
        // A comparison that ignored case would count the two ".JPG" rows as users of this file and
        // keep it.
        QVERIFY(d.ok && d.fileRemoved);
        QVERIFY(!QFile::exists(c.base + "_potisk/000004_1.jpg"));
        d = store.Delete(PictureKind::MediumPrint, ids[1]);
        QVERIFY(d.ok && !d.fileRemoved); // the other print row names it
        QVERIFY(QFile::exists(c.base + "_potisk/000004_1.JPG"));

        QTemporaryDir outside;
        QVERIFY(WriteFile(outside.path() + "/victim.jpg", "keep"));
        const QString escape = "../../" + QDir(c.base).relativeFilePath(outside.path() + "/victim.jpg");
        QVERIFY(c.conn.Exec("insert into galerie (film_id,file) values (12,'" + escape + "')"));
        // A name that leads out of the folder costs only the row: the delete succeeds and reports
        // no file removed.
        d = store.Delete(PictureKind::Gallery, c.Column("select id from galerie").value(0));
        QVERIFY(d.ok && !d.fileRemoved);
        QCOMPARE(c.Column("select count(*) from galerie"), QStringList{"0"});
        QVERIFY(QFile::exists(outside.path() + "/victim.jpg"));

        // A row already gone is no failure.
        QVERIFY(store.Delete(PictureKind::Gallery, "999").ok);
    }

    void exports_data() { TestEnv::AddProviderRows(); }
    void exports() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        const QImage picture = Sample(10, 10);
        QVERIFY(store.AddImage(PictureKind::FilmCover, "12", "", picture).ok);
        QVERIFY(store.AddImage(PictureKind::FilmCover, "12", "", picture).ok);
        QVERIFY(store.AddImage(PictureKind::Gallery, "12", "", picture).ok);
        // Leaves three cover rows with three outcomes: one file present, one gone from the folder
        // and, with the row inserted next, one name that leads out of the folder.
        QVERIFY(QFile::remove(c.base + "_obal/000012_2.jpg"));
        QVERIFY(
            c.conn.Exec("insert into obaly (kolekce_id,medium_id,film_id,file) values (0,0,12,'../x.jpg')"));

        QTemporaryDir out;
        QStringList lines;
        // The callback gets one line per row, including the two that fail, so a caller can show
        // progress.
        auto e = store.ExportFilmPictures(PictureKind::FilmCover, "12", QString::fromUtf8("Léto: 1999"),
                                          out.path(), [&](const QString& l) { lines << l; });
        QVERIFY(e.ok);
        QCOMPARE(e.rows, 3);
        // The name is the title, an underscore, "o" for a cover or "g" for a gallery picture, then
        // the stored name. The colon of "Léto: 1999" is turned into an underscore.
        const QString first = out.path() + QString::fromUtf8("/Léto_ 1999_o000012_1.jpg");
        QCOMPARE(e.written, QStringList{first});
        QCOMPARE(e.failures.size(), 2);
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[0], "<li>Ukládám " + first + "</li>");
        QCOMPARE(ReadFile(first), ReadFile(c.base + "_obal/000012_1.jpg"));

        e = store.ExportFilmPictures(PictureKind::Gallery, "12", QString::fromUtf8("Léto: 1999"), out.path());
        QCOMPARE(e.written, QStringList{out.path() + QString::fromUtf8("/Léto_ 1999_g000012_1.jpg")});
        // ExportAll takes no title and keeps the stored name as it is.
        e = store.ExportAll(PictureKind::Gallery, "12", out.path());
        QCOMPARE(e.written, QStringList{out.path() + "/000012_1.jpg"});
        e = store.ExportAll(PictureKind::FilmCover, "13", out.path());
        QCOMPARE(e.rows, 0);

        // Export one replaces an existing file; a missing source writes nothing.
        const QString target = out.path() + "/export.jpg";
        QVERIFY(WriteFile(target, "old"));
        QVERIFY(store.ExportOne(PictureKind::FilmCover, "000012_1.jpg", target));
        // The target held "old" before, so a JPEG there proves that it was replaced.
        QVERIFY(PictureStore::IsJpeg(ReadFile(target)));
        QString why;
        QVERIFY(!store.ExportOne(PictureKind::FilmCover, "000012_2.jpg", out.path() + "/none.jpg", &why));
        QVERIFY(!why.isEmpty());
        QVERIFY(!QFile::exists(out.path() + "/none.jpg"));
    }

    // The size of the file in bytes decides the scale, not the dimensions. The odd sides show that
    // halves round up: 201 x 121 halved is 100.5 x 60.5, giving 101 x 61; a quarter is 50.25 x
    // 30.25, giving 51 x 31.
    void bookletScaling_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("399 999") << 399999 << QSize(201, 121);
        QTest::newRow("400 000") << 400000 << QSize(101, 61);
        QTest::newRow("1 200 000") << 1200000 << QSize(51, 31);
    }
    void bookletScaling() {
        QFETCH(int, bytes);
        QFETCH(QSize, expected);
        QTemporaryDir dir;
        // The same picture is padded to each size, so only the byte count differs between the
        // rows.
        const QByteArray jpeg = JpegOfSize(Sample(201, 121), bytes);
        QCOMPARE(jpeg.size(), bytes);
        QVERIFY(WriteFile(dir.path() + "/b.jpg", jpeg));
        QString error;
        const QByteArray booklet = PictureStore::BookletFromFile(dir.path() + "/b.jpg", &error);
        QVERIFY2(PictureStore::IsJpeg(booklet), qPrintable(error));
        QCOMPARE(SizeOf(booklet), expected);
        QVERIFY(booklet.size() < 100000); // re-encoded, the filler gone
    }

    void bookletNotJpeg() {
        QTemporaryDir dir;
        // The content decides, not the name: PNG bytes in a ".jpg" file are refused.
        QVERIFY(WriteFile(dir.path() + "/b.jpg", Encoded(Sample(20, 20), "PNG")));
        QString error;
        QVERIFY(PictureStore::BookletFromFile(dir.path() + "/b.jpg", &error).isEmpty());
        QCOMPARE(error, QStringLiteral("Obrázek není typu JPG"));
        // No booklet is told apart from a failure. Bytes that are not JPEG fail, and so does a
        // valid JPEG whose target folder does not exist.
        QCOMPARE(PictureStore::ExportBooklet({}, dir.path() + "/x.jpg"),
                 PictureStore::BookletExport::NoBooklet);
        QCOMPARE(PictureStore::ExportBooklet("garbage", dir.path() + "/x.jpg"),
                 PictureStore::BookletExport::Failed);
        QCOMPARE(PictureStore::ExportBooklet(Encoded(Sample(5, 5), "JPEG"), dir.path() + "/none/x.jpg"),
                 PictureStore::BookletExport::Failed);
    }

    void bookletStored_data() { TestEnv::AddProviderRows(); }
    void bookletStored() {
        MAKE_CATALOGUE(c);
        PictureStore store(c.conn, c.base);
        const QByteArray jpeg = PictureStore::BookletFromImage(Sample(40, 60));
        QVERIFY(store.WriteBooklet("12", jpeg));
        QCOMPARE(store.ReadBooklet("12"), jpeg);
        // The booklet of a film takes one row.
        QCOMPARE(c.Column("select count(*) from booklet where film_id=12"), QStringList{"1"});
        // Writing empty bytes clears the booklet, and reading it then gives an empty array.
        QVERIFY(store.WriteBooklet("12", {}));
        QVERIFY(store.ReadBooklet("12").isEmpty());
        QTemporaryDir out;
        QCOMPARE(PictureStore::ExportBooklet(jpeg, out.path() + "/b.jpg"),
                 PictureStore::BookletExport::Written);
        // The export writes the stored bytes unchanged, without encoding them again.
        QCOMPARE(ReadFile(out.path() + "/b.jpg"), jpeg);
    }
};

TAVRINO_TEST(PictureStoreTest)
#include "PictureStoreTest.moc"
