/*
 * Runs the picture commands, the web picture dialog, the picker and the picture page against a
 * real database, real files in temporary folders and a local HTTP server. The database tests build
 * a Window first, then compare three results of a command: the rows of table obaly, the files in
 * the picture folders and what the user was told. Dialogs are answered by a DialogScript, whose
 * answers have to be queued before the call that opens the dialog, as that call does not return
 * until it is answered. The steps inside a test build on each other, so the rows left by one step
 * are the input of the next.
 */
#include "pictures/PictureCommands.h"
#include "app/DbWindowAssembly.h"
#include "db/Dbhlavni.h"
#include "db/Schema.h"
#include "pictures/Addwebimage.h"
#include "pictures/Piclist.h"
#include "pictures/PicturePage.h"
#include "pictures/PicturesPart.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/ProgressWindow.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeHttpServer.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The buffer writes straight into the array declared before it, so no file is needed and the bytes
// can serve both as a server's answer and as the expected value in a comparison.
QByteArray Encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// RGB32 has no transparency, so the same sample can go to JPEG, BMP and PNG alike. The fill is
// needed because a new QImage has undefined pixels.
QImage Sample(int w, int h, Qt::GlobalColor colour = Qt::darkGreen) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// True only if the whole array was taken. The file is closed when f goes out of scope, so a caller
// that has seen true can let other code read it at once.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A database window on a small catalogue: film 12 "Léto: 1999" on medium 4 "Disk 4" of collection 3
// "Klasika", with its lists open and the picture folders in a temporary folder.
struct Window {
    // Members are destroyed from the last to the first: the window goes before the configuration
    // it points to, the folder with its pictures and the database it is connected to. Keep db
    // last.
    TestEnv::TempDatabase tmp;
    QTemporaryDir dir;
    TMyAppConfig config;
    std::unique_ptr<TFdb> db;
    explicit Window(const QString& provider) : tmp(provider) {}
    // With the provider unavailable this returns true and leaves db null, so tmp has to be checked
    // before db is used; OPEN_WINDOW does that before it calls here. On failure false is returned
    // with the reason in error.
    bool Open(QString* error) {
        if (!tmp.Available()) return true;
        db.reset(DbWindowAssembly::Make());
        db->Config = &config;
        config.LastPictureFolder = dir.path();
        Connection& conn = *db->UniDatabase;
        if (!TestDb::OpenWithSchema(conn, tmp, error)) return false;
        // Rows go in from the collection down to the booklet, so that each id referred to already
        // exists. The booklet row carries no picture, which the booklet export relies on later.
        if (!TestDb::Exec(conn,
                          {"insert into kolekce (id,nazev) values (3,'Klasika')",
                           "insert into medium (id,kolekce_id,nazev) values (4,3,'Disk 4')",
                           "insert into film (id,medium_id,nazev) values (12,4,'Léto: 1999')",
                           "insert into booklet (film_id) values (12)"},
                          error))
            return false;
        db->DbConfig = std::make_unique<TDbConfig>();
        // The base is a prefix of folder names and not a folder itself: "<dir>/katalog" with
        // "_obal" gives "<dir>/katalog_obal". The folders are made here so that the commands find
        // them ready.
        db->DbConfig->PictureBase = Base();
        for (const char* folder : {"_obal", "_galerie", "_potisk"})
            QDir().mkpath(Base() + QLatin1String(folder));
        if (!db->OpenAllTables(false)) {
            *error = QStringLiteral("lists: ") + conn.LastError();
            return false;
        }
        return true;
    }
    QString Base() const { return dir.path() + QStringLiteral("/katalog"); }
    QStringList Column(const QString& sql) { return TestDb::Column(*db->UniDatabase, sql); }
};

// A macro and not a function because QFETCH and QVERIFY2 have to stand in the test itself: a
// failed check returns from the test. It declares provider and w in the test's scope, so it fits
// once per test, and the test needs a _data slot with a "provider" column.
#define OPEN_WINDOW(w)                                                                                       \
    QFETCH(QString, provider);                                                                               \
    Window w(provider);                                                                                      \
    TAVRINO_REQUIRE_DB(w.tmp);                                                                               \
    {                                                                                                        \
        QString error;                                                                                       \
        QVERIFY2(w.Open(&error), qPrintable(error));                                                         \
    }

} // namespace

// Qt Test calls a slot once for each row of the _data slot of the same name, so the database tests
// run once per provider row. The web dialog, the picker and the captions are checked without an
// open database.
class PictureCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // The dialog hands back only a JPEG loaded in this showing; every failure empties the preview and
    // disables "F2 Uložit".
    void webImage() {
        FakeHttpServer server;
        const QByteArray jpeg = Encoded(Sample(40, 30), "JPEG");
        // Three answers carry status 200 and only the first may be accepted: the second is no
        // picture, the third is a valid picture in the wrong format. "/missing.jpg" gets no route
        // at all.
        server.Route("/cover.jpg", {200, jpeg, "image/jpeg"});
        server.Route("/page.html", {200, "<html><body>obal</body></html>", "text/html"});
        server.Route("/cover.png", {200, Encoded(Sample(4, 4), "PNG"), "image/png"});
        // Pieces of 16 bytes with 3000 ms between them, against a time-out of 800 ms in the
        // dialog: the load cannot complete before the time-out.
        FakeHttpServer::Response stalled{200, jpeg, "image/jpeg"};
        stalled.chunkSize = 16;
        stalled.chunkDelayMs = 3000;
        server.Route("/slow.jpg", stalled);

        TFaddwebimage d(nullptr, nullptr);
        d.TimeoutMs = 800;
        // The checks follow the click directly, with no waiting in between, so the load has to be
        // finished, well or badly, by the time click() returns.
        auto load = [&](const QString& url) {
            d.Eurl->setText(url);
            d.SBload->click();
        };
        // All four signs have to hold together: a picture left in the preview or bytes left in
        // Jpeg() after an error would let an earlier cover pass for the new one.
        auto failed = [&] {
            return !d.SBsave->isEnabled() && d.PB->property("error").toBool() && d.Jpeg().isEmpty() &&
                   d.Image->pixmap().isNull();
        };
        QVERIFY(!d.SBsave->isEnabled());
        // An empty address counts as a failed load with the error shown, unlike the untouched
        // dialog, where only the save button is disabled.
        load("");
        QVERIFY(failed());
        load(server.Url("/cover.jpg"));
        QVERIFY(d.SBsave->isEnabled());
        QVERIFY(!d.PB->property("error").toBool());
        // The bytes are compared, not the pixels: the dialog hands on what the server sent,
        // without encoding it again.
        QCOMPARE(d.Jpeg(), jpeg);
        QCOMPARE(d.Picture().size(), QSize(40, 30));
        // The first round starts from a loaded cover, so it also proves that a failure throws away
        // the picture of the load before.
        for (const char* path : {"/missing.jpg", "/page.html", "/cover.png"}) {
            load(server.Url(path));
            QVERIFY2(failed(), path);
        }
        load("file:///etc/passwd");
        QVERIFY(failed());
        // F2 while nothing is loaded accepts nothing.
        d.show();
        // Shortcuts are matched only in an active window. Without the wait, the check that F2
        // accepts nothing could pass just because the key never arrived.
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(&d, Qt::Key_F2);
        QVERIFY(!d.Accepted);
        QVERIFY(d.isVisible());
        load(server.Url("/cover.jpg"));
        QTest::keyClick(&d, Qt::Key_F2);
        QVERIFY(d.Accepted);
        QVERIFY(!d.isVisible());
        // A server that stops sending ends in the error state at the time-out (the server answers one
        // request at a time, so this comes last).
        QElapsedTimer clock;
        clock.start();
        load(server.Url("/slow.jpg"));
        QVERIFY(failed());
        // The limit lies below a single pause of 3000 ms, so passing means the dialog's own
        // time-out ended the load and not the server's next piece.
        QVERIFY(clock.elapsed() < 2900);
    }

    // A picture whose file is missing still gets its item and can be chosen. What the caller gets
    // back is the tag given to AddPicture, here "9", not the caption or the path.
    void picker() {
        QTemporaryDir dir;
        QVERIFY(WriteFile(dir.path() + "/a.jpg", Encoded(Sample(400, 300), "JPEG")));
        TFpiclist p(nullptr);
        p.AddPicture("Disk 4", dir.path() + "/a.jpg", "7");
        p.AddPicture("Klasika", dir.path() + "/missing.jpg", "9");
        QCOMPARE(p.Count(), 2);
        QCOMPARE(p.PL->iconSize(), QSize(200, 200));
        QVERIFY(p.SelectedTags().isEmpty());
        p.PL->item(1)->setSelected(true);
        QCOMPARE(p.SelectedTags(), QStringList{"9"});
        p.SBsave->click();
        QVERIFY(p.Accepted);
    }

    // From disk: the chosen files are copied, LastPictureFolder follows them, the first becomes the default;
    // a clipboard picture becomes a JPEG; a clipboard with text only changes nothing.
    void addCommands_data() { TestEnv::AddProviderRows(); }
    void addCommands() {
        OPEN_WINDOW(w);
        QTemporaryDir src;
        QVERIFY(WriteFile(src.path() + "/Front.BMP", Encoded(Sample(8, 8), "BMP")));
        QVERIFY(WriteFile(src.path() + "/back.jpg", Encoded(Sample(8, 8), "JPEG")));
        DialogScript script;
        script.Files({src.path() + "/Front.BMP", src.path() + "/back.jpg"});
        auto out = PictureCommands::AddFromDisk(nullptr, *w.db, PictureKind::FilmCover, "12", "", false);
        QVERIFY(out.changed);
        // The dialog has to open in the folder remembered before the command; the check below then
        // expects the folder of the chosen files in its place.
        QCOMPARE(script.Asked.value(0).directory, w.dir.path());
        QCOMPARE(w.config.LastPictureFolder, src.path());
        // The stored name is the owner's id padded to six digits, a number and the extension as it
        // was, capitals included. Both files get number 1 because the extensions differ; two .jpg
        // files for one film become 000012_1.jpg and 000012_2.jpg, as the page test shows.
        QCOMPARE(w.Column("select file from obaly where film_id=12 order by id"),
                 QStringList({"000012_1.BMP", "000012_1.jpg"}));
        QCOMPARE(w.Column("select file from obaly where default_film=1"), QStringList{"000012_1.BMP"});
        // With several files added, lastRowId belongs to the last one.
        QCOMPARE(w.Column("select file from obaly where id=" + QString::number(out.lastRowId)),
                 QStringList{"000012_1.jpg"});

        script.Cancel();
        QVERIFY(
            !PictureCommands::AddFromDisk(nullptr, *w.db, PictureKind::FilmCover, "12", "", true).changed);

        QApplication::clipboard()->setText("jen text");
        QVERIFY(!PictureCommands::AddFromClipboard(nullptr, *w.db, PictureKind::MediumCover, "4", "m", false)
                     .changed);
        QApplication::clipboard()->setImage(Sample(10, 6));
        QImage shown;
        // The letter ends up behind the number in the file name: "m" for a medium gives
        // 000004_1m.jpg. The picture itself comes back through shown, so it can be compared
        // without reading the file.
        out = PictureCommands::AddFromClipboard(nullptr, *w.db, PictureKind::MediumCover, "4",
                                                PictureCommands::LetterFor(PictureKind::MediumCover, true),
                                                false, &shown);
        QVERIFY(out.changed);
        QCOMPARE(shown.size(), QSize(10, 6));
        QCOMPARE(w.Column("select file from obaly where medium_id=4 and default_medium=1"),
                 QStringList{"000004_1m.jpg"});
        // Looks at the stored bytes, since the .jpg in the name alone would prove nothing about
        // the format.
        QVERIFY(PictureStore::IsJpeg([&] {
            QFile f(w.Base() + "_obal/000004_1m.jpg");
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }()));
        // Covers the whole test: neither the cancelled file dialog nor the clipboard without a
        // picture may bring up a message.
        QCOMPARE(script.MessageTexts(), QStringList());
    }

    // Take-over through the picker; delete asks first; the film list exports what it can and names the rest.
    void takeOverDeleteExport_data() { TestEnv::AddProviderRows(); }
    void takeOverDeleteExport() {
        OPEN_WINDOW(w);
        PictureStore store = PictureCommands::StoreOf(*w.db);
        QVERIFY(store.AddImage(PictureKind::MediumCover, "4", "m", Sample(6, 6)).ok);
        QVERIFY(store.AddImage(PictureKind::CollectionCover, "3", "k", Sample(6, 6)).ok);

        DialogScript script;
        QStringList captions;
        // The handler is only stored here and runs while TakeOver has the picker open, so captions
        // is filled just after that call. It saves through the picker's own slot, which marks it
        // as accepted, and then gives the dialog's result.
        script.ModalOf<TFpiclist>([&](TFpiclist& p) {
            for (int i = 0; i < p.Count(); ++i)
                captions << p.PL->item(i)->text();
            p.PL->item(0)->setSelected(true);
            p.PL->item(1)->setSelected(true);
            p.SBsaveClick();
            return int(QDialog::Accepted);
        });
        auto out =
            PictureCommands::TakeOver(nullptr, *w.db, PictureKind::FilmCover, "12", "4", QString(), false);
        QVERIFY(out.changed);
        QCOMPARE(captions, QStringList({"Disk 4", "Klasika"}));
        // The film's new rows carry the file names of the medium and the collection: a take-over
        // shares the file and makes no copy under the film's id.
        QCOMPARE(w.Column("select file from obaly where film_id=12 order by id"),
                 QStringList({"000004_1m.jpg", "000003_1k.jpg"}));

        // Nothing to share: said, no picker.
        script.AutoOkMessages();
        QVERIFY(!PictureCommands::TakeOver(nullptr, *w.db, PictureKind::MediumCover, "99", "99", "0", false)
                     .changed);
        QCOMPARE(script.MessageTexts().value(0), QString("Nejsou k dispozici obaly ke sdílení"));
        // Automatic answers are switched off again because the deletion below has to get Cancel
        // first and Ok second.
        script.AutoOkMessages(false);

        // Two rows now name this file, the medium's and the film's, so the film's id is needed to
        // pick the right one.
        const QString shared =
            w.Column("select id from obaly where film_id=12 and file='000004_1m.jpg'").value(0);
        script.Button(QMessageBox::Cancel);
        QVERIFY(!PictureCommands::DeletePicture(nullptr, *w.db, PictureKind::FilmCover, shared).changed);
        script.Button(QMessageBox::Ok);
        QVERIFY(PictureCommands::DeletePicture(nullptr, *w.db, PictureKind::FilmCover, shared).changed);
        QVERIFY(QFile::exists(w.Base() + "_obal/000004_1m.jpg")); // the medium still shows it

        // Every cover of the collection, with the collection editor's progress title.
        QTemporaryDir out0;
        QString title;
        QTimer watch;
        // The progress window is visible only while ExportAll runs, so its title has to be caught
        // from inside that call. A timer of 0 ms fires whenever events are processed and notes the
        // title of a visible progress window.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<ProgressWindow*>(top); progress && progress->isVisible())
                    title = progress->Title();
        });
        watch.start(0);
        script.File(out0.path());
        PictureCommands::ExportAll(nullptr, *w.db, PictureKind::CollectionCover, "3");
        QCOMPARE(title, QString::fromUtf8("Exportuji obrázky"));
        QVERIFY(QFile::exists(out0.path() + "/000003_1k.jpg"));

        // The film list: covers under the film's safe name, one of them missing on disk.
        QVERIFY(w.db->UniDatabase->Exec(
            "insert into obaly (kolekce_id,medium_id,film_id,file) values (0,0,12,'000012_9.jpg')"));
        // The window's film list, narrowed to what the exports read.
        w.db->UQfilm->SetSql("select id,nazev from film");
        QVERIFY(w.db->UQfilm->Open());
        QVERIFY(w.db->UQfilm->Locate("id", "12"));
        QTemporaryDir out1;
        script.File(out1.path()).Button(QMessageBox::Ok);
        // One slot serves the three export actions, and the action passed in decides whether
        // covers, gallery or booklet are saved. The film exported is the one the list stands on,
        // hence the Locate before it.
        w.db->Pictures->PMFulozbookletClick(w.db->Pictures->PMFulozobal);
        // The exported name is made of the film's name, "_o" and the stored file name. The colon
        // in "Léto: 1999" becomes an underscore, as some file systems do not allow it.
        QVERIFY(QFile::exists(out1.path() + QString::fromUtf8("/Léto_ 1999_o000003_1k.jpg")));
        const QString said = script.MessageTexts().last();
        QVERIFY2(said.startsWith(QString::fromUtf8("Uloženo 1 z 2 obrázků.")), qPrintable(said));
        QVERIFY(said.contains("000012_9.jpg"));

        script.File(out1.path()).Button(QMessageBox::Ok);
        w.db->Pictures->PMFulozbookletClick(w.db->Pictures->PMFulozgalerii);
        QCOMPARE(script.MessageTexts().last(),
                 QString::fromUtf8("Film neobsahuje galerii, nebyla tedy uložena"));
        // The booklet is a single picture, so the dialog is answered with a file name and not with
        // a folder. The film has a booklet row without a picture, which must count as no booklet
        // and leave no file behind.
        script.File(out1.path() + "/b.jpg").Button(QMessageBox::Ok);
        w.db->Pictures->PMFulozbookletClick(w.db->Pictures->PMFulozbooklet);
        QCOMPARE(script.MessageTexts().last(),
                 QString::fromUtf8("Film neobsahoval booklet, nebyl tedy uložen"));
        QVERIFY(!QFile::exists(out1.path() + "/b.jpg"));
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // The tool bar's captions: covers carry the short ones; the take-over names where covers come from.
    void captions_data() {
        // The kind travels as an int, which QTest can store in a column without the enum being
        // declared to Qt's meta-type system. An empty take-over text means the button must be
        // hidden.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("mediumEditor");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("takeover");
        QTest::newRow("film cover") << int(PictureKind::FilmCover) << false << "ze schránky"
                                    << "z internetu"
                                    << "z media, kolekce";
        QTest::newRow("gallery") << int(PictureKind::Gallery) << false << "Vložit ze schránky"
                                 << "Vložit z internetu" << QString();
        // This row and the next have the same kind and differ only in mediumEditor, which alone
        // switches the take-over caption between "z filmů" and "z filmu".
        QTest::newRow("film's medium cover") << int(PictureKind::MediumCover) << false << "ze schránky"
                                             << "z internetu"
                                             << "z filmů, kolekce";
        QTest::newRow("medium cover") << int(PictureKind::MediumCover) << true << "ze schránky"
                                      << "z internetu"
                                      << "z filmu, kolekce";
        QTest::newRow("print") << int(PictureKind::MediumPrint) << true << "Vložit ze schránky"
                               << "Vložit z internetu" << QString();
    }
    void captions() {
        QFETCH(int, kind);
        QFETCH(bool, mediumEditor);
        QFETCH(QString, clipboard);
        QFETCH(QString, web);
        QFETCH(QString, takeover);
        // The window is made without opening a database, since the captions depend only on the
        // kind and the flag. It is declared before the page, which refers to it, and so outlives
        // it.
        std::unique_ptr<TFdb> dbWindow{DbWindowAssembly::Make()};
        TFdb& db = *dbWindow;
        PicturePage page(nullptr, db, PictureKind(kind), mediumEditor);
        QCOMPARE(page.SBdisk->text(), QString::fromUtf8("Vložit z disku"));
        QCOMPARE(page.SBclipboard->text(), clipboard);
        QCOMPARE(page.SBweb->text(), web);
        // The page is never shown, so isVisible() would be false for every button; isVisibleTo()
        // asks whether the button would show if the page did.
        QCOMPARE(page.SBtakeover->isVisibleTo(&page), !takeover.isEmpty());
        if (!takeover.isEmpty()) QCOMPARE(page.SBtakeover->text(), takeover);
    }

    // The page shows the row a command leaves, steps through the rows and offers "Výchozí pro tisk" only
    // on a row that is not the default.
    void page_data() { TestEnv::AddProviderRows(); }
    void page() {
        OPEN_WINDOW(w);
        QTemporaryDir src;
        QVERIFY(WriteFile(src.path() + "/a.jpg", Encoded(Sample(30, 40), "JPEG")));
        QVERIFY(WriteFile(src.path() + "/b.jpg", Encoded(Sample(50, 20), "JPEG")));
        PicturePage page(nullptr, *w.db, PictureKind::FilmCover, false);
        page.resize(600, 500);
        page.SetOwner("12", "4");
        QCOMPARE(page.Counter->text(), QString("0 z 0"));
        QVERIFY(!page.SBdelete->isEnabled());
        DialogScript script;
        script.Files({src.path() + "/a.jpg", src.path() + "/b.jpg"});
        page.SBdisk->click();
        // The page goes to the row of lastRowId, the second file, and not back to the first.
        QCOMPARE(page.Counter->text(), QString("2 z 2"));
        QVERIFY(page.SBdefault->isEnabled());
        page.SBprior->click();
        QCOMPARE(page.Counter->text(), QString("1 z 2"));
        QVERIFY(!page.SBdefault->isEnabled()); // the first one became the default
        QVERIFY(!page.SBprior->isEnabled());
        page.SBnext->click();
        // Setting the default on the second row must also take it from the first: the query below
        // has to return exactly one file.
        page.SBdefault->click();
        QCOMPARE(w.Column("select file from obaly where film_id=12 and default_film=1"),
                 QStringList{"000012_2.jpg"});
        QCOMPARE(page.Counter->text(), QString("2 z 2"));
        // A row whose file is gone shows the placeholder, not the picture of the row before.
        QVERIFY(QFile::remove(w.Base() + "_obal/000012_2.jpg"));
        // Only the second file is gone, so after Load the page is expected to show the first row's
        // picture. Going on to the last row then proves that this picture is replaced and not left
        // standing.
        page.Load();
        QCOMPARE(page.WhatIsShown(), PicturePage::Shown::Picture);
        page.Last();
        QCOMPARE(page.WhatIsShown(), PicturePage::Shown::Placeholder);
        QVERIFY(page.Picture().isNull());
        QVERIFY(page.PathPanel->text().endsWith("000012_2.jpg"));
        script.Button(QMessageBox::Ok);
        // Deleting has to work although the file no longer exists. The page then moves to the
        // remaining row and shows its picture again in place of the placeholder.
        page.SBdelete->click();
        QCOMPARE(page.Counter->text(), QString("1 z 1"));
        QVERIFY(!page.Image->pixmap().isNull());
        QCOMPARE(script.Unexpected.size(), 0);
    }
};

TAVRINO_TEST(PictureCommandsTest)
#include "PictureCommandsTest.moc"
