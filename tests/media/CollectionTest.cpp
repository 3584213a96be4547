/*
 * Tests the collections of a media catalogue on two levels: the CollectionRules functions called
 * directly on a connection, and the same rules driven through the main window and its dialogs.
 * Tests that touch the database build a catalogue of their own, so fixed ids such as 3 for the
 * next collection hold whatever ran before. A dialog test first queues handlers, files and button
 * answers in a DialogScript, then runs the command that opens the dialog, where the handler plays
 * the user. Results are read back with plain SQL and by looking for files in the folder named by
 * the base path plus "_obal".
 */
#include "MediumFixture.h"
#include "db/Dbhlavni.h"
#include "media/Addkolekce.h"
#include "media/Addmedium.h"
#include "media/CollectionRules.h"
#include "media/MediaPart.h"
#include "media/Vybermedium.h"
#include "pictures/Piclist.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldErrorHint.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrl>

using namespace CollectionRules;

namespace {

// init pins the clock to this date and Sample uses it as the edit date, so results do not depend
// on the day the tests run.
const QDate kToday(2026, 12, 13);

using MediumFixture::Db;

// Values picked to strain a save: an apostrophe and double quotes in the name, a bar code with a
// leading zero that a numeric column would lose, a negative length and a price with cents.
// hasCovers is left alone, which is why the first save is expected to store jeobal 0.
CollectionValues Sample() {
    CollectionValues v;
    v.nazev = QStringLiteral("Žánr's \"best\"");
    v.tema = QStringLiteral("Western");
    v.carovyKod = QStringLiteral("0201031200579");
    v.datum = QDate(2024, 5, 6);
    v.datumEditace = kToday;
    v.cislo = 7;
    v.delka = -5;
    v.nakupniCena = 249.99;
    v.kompletni = true;
    // Longer than the 251 characters InfoText gives back for such a text, so a test can tell the
    // full info column from the shortened info_text.
    v.info = QString(300, QLatin1Char('a'));
    return v;
}

// A database window on the media catalogue, with its picture folders under base.
using MediumFixture::Window;

// Returns the path of the written picture, or an empty string when the image could not be saved.
// The 40 by 30 size differs from the clipboard picture used later, so the two can be told apart.
QString WritePicture(const QString& folder, const QString& name, const char* format) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = folder + QLatin1Char('/') + name;
    return image.save(path, format) ? path : QString();
}

} // namespace

// Qt Test runs the private slots as tests; a slot named like a test with _data added supplies its
// rows, and the test runs once for each row. Because the class is declared in a .cpp file, the
// .moc file has to be included at the end.
class CollectionTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each of its data rows; noon keeps the fixed time well away from a
    // change of day.
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(12, 0))); }
    // Runs after a failed test too, so the fixed time does not leak into another test class in the
    // same process.
    void cleanup() { Clock::Reset(); }

    // An empty text stays empty and gets no line end. Otherwise lines end in CR LF, the last one
    // included, so "a\nb" becomes "a\r\nb\r\n". 300 characters without a break come back as 251.
    void infoTextKeepsLineBreaks() {
        QCOMPARE(InfoText(QString()), QString());
        QCOMPARE(InfoText(QStringLiteral("a\nb")), QStringLiteral("a\r\nb\r\n"));
        QCOMPARE(InfoText(QString(300, QLatin1Char('x'))).size(), 251);
    }

    // A new collection goes under its reserved id with every column; an edit rewrites it; a new collection
    // never takes over a row that has its id, and an edit of a vanished row is refused.
    void saveNewAndEdit_data() { TestEnv::AddProviderRows(); }
    void saveNewAndEdit() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        const qint64 id = NextCollectionId(d.conn);
        // The catalogue starts with collections 1 and 2, so 3 is the first id to be handed out.
        QCOMPARE(id, 3);
        CollectionValues v = Sample();
        // The last argument tells a new row (false) from an edit (true). The id is passed in
        // because it was reserved before the save.
        Outcome out = Save(d.conn, v, QString::number(id), false);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(d.Value("select nazev from kolekce where id=3"), v.nazev);
        QCOMPARE(d.Value("select n from kolekce where id=3"), QStringLiteral("z"));
        // The same text is stored twice: whole in info (300) and as the InfoText form in info_text
        // (251).
        QCOMPARE(d.Value("select info from kolekce where id=3").size(), 300);
        QCOMPARE(d.Value("select info_text from kolekce where id=3").size(), 251);
        QCOMPARE(d.Value("select nakupni_cena from kolekce where id=3").toDouble(), 249.99);
        QCOMPARE(d.Value("select delka from kolekce where id=3").toInt(), -5);
        QCOMPARE(d.Value("select kompletni from kolekce where id=3").toInt(), 1);
        QCOMPARE(d.Value("select jeobal from kolekce where id=3").toInt(), 0);
        QCOMPARE(d.Value("select carovy_kod from kolekce where id=3"), v.carovyKod);

        v.nazev = QStringLiteral("Jiný");
        // Only this flag changes jeobal from 0 to 1; no cover row is added here, so the column
        // follows the value passed to Save.
        v.hasCovers = true;
        QVERIFY(Save(d.conn, v, "3", true).ok);
        QCOMPARE(d.Value("select nazev from kolekce where id=3"), QStringLiteral("Jiný"));
        QCOMPARE(d.Value("select jeobal from kolekce where id=3").toInt(), 1);

        // Id 1 belongs to an existing collection. v now holds "Jiný", so finding "Klasika"
        // afterwards shows the row was not overwritten.
        out = Save(d.conn, v, "1", false);
        QVERIFY(!out.ok);
        QCOMPARE(d.Value("select nazev from kolekce where id=1"), QStringLiteral("Klasika"));
        // No row has id 99; the edit must fail and not turn into an insert.
        out = Save(d.conn, v, "99", true);
        QVERIFY(!out.ok);
        QCOMPARE(d.Value("select count(*) from kolekce where id=99").toInt(), 0);
        // Both refusals must have closed their transaction, or the statements that follow would
        // run inside one left open.
        QVERIFY(!d.conn.InTransaction());

        // A failing update takes the new row's insert back with it.
        QVERIFY(d.conn.Exec("alter table kolekce rename column tema to tema_x"));
        // Id 4 is free, so this failure comes from the renamed column and not from a taken id. The
        // count of 0 below shows that no half-written row stays.
        out = Save(d.conn, v, "4", false);
        QVERIFY(!out.ok && !out.error.isEmpty());
        QCOMPARE(d.Value("select count(*) from kolekce where id=4").toInt(), 0);
    }

    // Cover rows and media that name a collection id keep it from being given out again.
    void nextIdSkipsNamedIds_data() { TestEnv::AddProviderRows(); }
    void nextIdSkipsNamedIds() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        QVERIFY(
            TestDb::Insert(d.conn, "obaly",
                           {{"id", 10}, {"medium_id", 0}, {"film_id", 0}, {"kolekce_id", 8}, {"file", "a"}}));
        // The cover row names collection 8 although no such collection exists. The next id is 8 +
        // 1 = 9; the free ids 3 to 7 are not used to fill the gap.
        QCOMPARE(NextCollectionId(d.conn), 9);
    }

    // Media go to the end in the given order, leave with their places, are renumbered in the order given and
    // swap places with a neighbour.
    void membership_data() { TestEnv::AddProviderRows(); }
    void membership() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // Reads the place from the database at each call, so the checks see what was stored and
        // not a copy held in memory.
        auto place = [&](int id) {
            return d.Value(QStringLiteral("select poradi from medium where id=%1").arg(id)).toInt();
        };
        // Media 1, 2 and 3 start in collection 1. Taking one out sets its kolekce_id to 0 but
        // leaves poradi as it was, so a place means something only together with a collection.
        QVERIFY(TakeOutMedia(d.conn, {"2"}).ok);
        QCOMPARE(d.Value("select kolekce_id from medium where id=2").toInt(), 0);
        QCOMPARE(place(2), 2);
        // Two media are left in the collection, yet the new ones get 5 and 6: places go on from
        // the end of the numbering, not from the count of members.
        QVERIFY(PutMedia(d.conn, "1", {"4", "2"}).ok);
        QCOMPARE(place(4), 5);
        QCOMPARE(place(2), 6);
        QCOMPARE(d.Value("select kolekce_id from medium where id=4").toInt(), 1);
        // The place is the position in the list, counted from 1: medium 3 gets 1, medium 1 gets 2,
        // medium 4 gets 3 and medium 2 gets 4.
        QVERIFY(Renumber(d.conn, {"3", "1", "4", "2"}).ok);
        QCOMPARE((QList<int>{place(3), place(1), place(4), place(2)}), (QList<int>{1, 2, 3, 4}));
        // Each id is followed by the place it holds now. Medium 3 goes from 1 to 2 and medium 1
        // from 2 to 1.
        QVERIFY(SwapPlaces(d.conn, "3", 1, "1", 2).ok);
        QCOMPARE(place(3), 2);
        QCOMPARE(place(1), 1);
        // The first medium moved up stays, but a place below 1 becomes 1.
        QVERIFY(d.conn.Exec("update medium set poradi=0 where id=1"));
        // The same medium stands on both sides, as there is no neighbour above the first one.
        QVERIFY(SwapPlaces(d.conn, "1", 0, "1", 0).ok);
        QCOMPARE(place(1), 1);
    }

    // A collection with media stays; an empty one goes with its covers, and a cover file that another row
    // names stays.
    void deleteCollection_data() { TestEnv::AddProviderRows(); }
    void deleteCollection() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString base = dir.path() + "/katalog";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        Db d(db);
        // Collection 1 still has media, so the result is HasMedia and the row must survive.
        QCOMPARE(Delete(d.conn, "1", base).result, DeleteResult::HasMedia);
        QCOMPARE(d.Value("select count(*) from kolekce where id=1").toInt(), 1);
        QFile own(base + "_obal/000002_1k.jpg");
        QVERIFY(own.open(QIODevice::WriteOnly) && own.write("y") == 1);
        own.close();
        // Row 20 is the only one naming 000002_1k.jpg, so that file goes with the collection. Row
        // 21 below names shared.jpg, which other cover rows of the catalogue use as well, so only
        // the row may go.
        QVERIFY(TestDb::Insert(
            d.conn, "obaly",
            {{"id", 20}, {"medium_id", 0}, {"film_id", 0}, {"kolekce_id", 2}, {"file", "000002_1k.jpg"}}));
        QVERIFY(TestDb::Insert(
            d.conn, "obaly",
            {{"id", 21}, {"medium_id", 0}, {"film_id", 0}, {"kolekce_id", 2}, {"file", "shared.jpg"}}));
        QCOMPARE(Delete(d.conn, "2", base).result, DeleteResult::Deleted);
        QCOMPARE(d.Value("select count(*) from kolekce where id=2").toInt(), 0);
        QCOMPARE(d.Value("select count(*) from obaly where kolekce_id=2").toInt(), 0);
        QVERIFY(!QFile::exists(base + "_obal/000002_1k.jpg"));
        QVERIFY(QFile::exists(base + "_obal/shared.jpg"));
    }

    void sums_data() { TestEnv::AddProviderRows(); }
    void sums() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        // The three media of collection 1 get known values: 100.5 + 49.25 + 0 = 149.75 for the
        // prices and 90 + 30 + 0 = 120 for the lengths.
        QVERIFY(d.conn.Exec("update medium set nakupni_cena=100.5, delka=90 where id=1"));
        QVERIFY(d.conn.Exec("update medium set nakupni_cena=49.25, delka=30 where id=2"));
        QVERIFY(d.conn.Exec("update medium set nakupni_cena=0, delka=0 where id=3"));
        bool ok = false;
        QCOMPARE(SumPrices(d.conn, "1", &ok), 149.75);
        QVERIFY(ok);
        QCOMPARE(SumLengths(d.conn, "1", &ok), 120);
        // Collection 2 has no media; its sums are expected to be 0.
        QCOMPARE(SumPrices(d.conn, "2", &ok), 0.0);
        QCOMPARE(SumLengths(d.conn, "2", &ok), 0);
    }

    // A new collection: covers from JPEG, PNG and BMP files and from the clipboard under the free names, the
    // first the default; the row is written under the id the covers carry.
    void newCollectionWithCovers_data() { TestEnv::AddProviderRows(); }
    void newCollectionWithCovers() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString base = dir.path() + "/katalog";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        Window win;
        QVERIFY(win.Open(db, base));
        // A file of the first name is there already: the JPEG takes the second.
        QFile taken(base + "_obal/000003_1k.jpg");
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("z") == 1);
        taken.close();
        const QStringList sources = {WritePicture(dir.path(), "a.jpg", "JPG"),
                                     WritePicture(dir.path(), "b.png", "PNG"),
                                     WritePicture(dir.path(), "c.bmp", "BMP")};
        // 20 by 20, unlike the files from disk, so the size check at the end proves that the last
        // cover came from the clipboard.
        QImage clip(20, 20, QImage::Format_RGB32);
        clip.fill(Qt::red);
        QApplication::clipboard()->setImage(clip);
        DialogScript script;
        script.AutoOkMessages();
        QString label;
        // The handler runs while the command further down has the dialog open. It returns a value,
        // so QVERIFY and QCOMPARE, which leave with a plain return, cannot be used in it; what it
        // sees is kept in outer variables and checked afterwards.
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) {
            e.Enazev->setText(QStringLiteral("Nová"));
            e.AVlozitzdisku->trigger();
            e.AzeSchranky->trigger();
            // Read before the save closes the dialog. Three files and the clipboard make four
            // covers, with the last one added as the current one.
            label = e.Lpocetobal->text();
            e.SBsave->click();
            return e.result();
        });
        // The file names must be queued before the command runs, since the handler's load action
        // asks for them while the dialog is open.
        script.Files(sources);
        win.w->Media->AaddkolekceExecute(win.w->Media->Aaddkolekce);
        QCOMPARE(script.Unexpected.size(), 0);
        QCOMPARE(label, QStringLiteral("4 z 4"));
        QCOMPARE(win.Value("select nazev from kolekce where id=3"), QStringLiteral("Nová"));
        QCOMPARE(win.Value("select jeobal from kolekce where id=3").toInt(), 1);
        Connection& c = *win.w->UniDatabase;
        // Ordering by id gives the covers in the order they were added, which the list of names
        // and the check of the first default rely on.
        QSqlQuery q = c.Select("select file, default_kolekce from obaly where kolekce_id=3 order by id");
        QStringList files, defaults;
        while (q.next()) {
            files << q.value(0).toString();
            defaults << q.value(1).toString();
        }
        // Numbers are counted for each extension on its own: jpg 1 is taken by the file made
        // above, so the JPEG gets 2, png and bmp start at 1, and the clipboard picture, stored as
        // jpg, gets 3.
        QCOMPARE(files, (QStringList{"000003_2k.jpg", "000003_1k.png", "000003_1k.bmp", "000003_3k.jpg"}));
        QCOMPARE(defaults.count("1"), 1);
        QCOMPARE(defaults.first(), QStringLiteral("1"));
        for (const QString& f : files)
            QVERIFY(QFile::exists(base + "_obal/" + f));
        QVERIFY(QImage(base + "_obal/000003_3k.jpg").size() == QSize(20, 20));
        // After the save the window's collection list stands on the new row.
        QCOMPARE(win.w->UQkolekce->Text("id"), QStringLiteral("3"));
    }

    // Cancelling a new collection takes its covers away, rows and files.
    void cancelRemovesCovers_data() { TestEnv::AddProviderRows(); }
    void cancelRemovesCovers() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString base = dir.path() + "/katalog";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        Window win;
        QVERIFY(win.Open(db, base));
        DialogScript script;
        script.AutoOkMessages();
        int coversWhileOpen = 0;
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) {
            e.AVlozitzdisku->trigger();
            // Counted while the dialog is open: without this 1, the empty tables and the missing
            // file below would also pass if no cover had ever been added.
            coversWhileOpen = int(e.CoverCount());
            e.SBstorno->click();
            return e.result();
        });
        script.Files({WritePicture(dir.path(), "a.png", "PNG")});
        win.w->Media->AaddkolekceExecute(win.w->Media->Aaddkolekce);
        QCOMPARE(coversWhileOpen, 1);
        QCOMPARE(win.Value("select count(*) from kolekce where id=3").toInt(), 0);
        QCOMPARE(win.Value("select count(*) from obaly where kolekce_id=3").toInt(), 0);
        QVERIFY(!QFile::exists(base + "_obal/000003_1k.png"));
    }

    // A save that fails is shown and leaves the editor open with the user's input; the next save stores it.
    void failingUpdateKeepsEditorOpen_data() { TestEnv::AddProviderRows(); }
    void failingUpdateKeepsEditorOpen() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db, QString()));
        // The edit command works on the current row of the list, so the row has to be found first.
        QVERIFY(win.w->UQkolekce->Locate("id", 1));
        DialogScript script;
        script.AutoOkMessages();
        bool stayedOpen = false;
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) {
            // isVisible is part of the check below, so the dialog must really be shown.
            e.show();
            Connection& c = *win.w->UniDatabase;
            e.Enazev->setText(QStringLiteral("Romantika"));
            // With the table renamed, statements on kolekce fail and the save cannot succeed. The
            // name is put back before the second click, which then saves from the same open
            // dialog.
            c.Exec("alter table kolekce rename to kolekce_x");
            e.SBsave->click();
            stayedOpen = !e.Saved && e.isVisible() && e.Enazev->text() == QStringLiteral("Romantika");
            c.Exec("alter table kolekce_x rename to kolekce");
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditkolekceExecute(win.w->Media->Aeditkolekce);
        QVERIFY(stayedOpen);
        // Exactly one message: the failed save reports itself and the later good one says nothing.
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().startsWith(MessageText(21)));
        QCOMPARE(win.Value("select nazev from kolekce where id=1"), QStringLiteral("Romantika"));
        // The empty name is refused before anything is written.
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) {
            e.Enazev->clear();
            e.SBsave->click();
            // The refusal shows as a raised hint at the name field, and the dialog is then left by
            // cancel; the stored name must still be the one from the first half.
            stayedOpen = !e.Saved && e.NameError->IsRaised();
            e.SBstorno->click();
            return e.result();
        });
        win.w->Media->AeditkolekceExecute(win.w->Media->Aeditkolekce);
        QVERIFY(stayedOpen);
        QCOMPARE(win.Value("select nazev from kolekce where id=1"), QStringLiteral("Romantika"));
    }

    // A cover taken over from a medium shares its file: deleting it from the collection keeps the file; a
    // stored name leading out of the folder is never used for a file, and the path panel shows it as text.
    void sharedAndOutsideCovers_data() { TestEnv::AddProviderRows(); }
    void sharedAndOutsideCovers() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString base = dir.path() + "/katalog";
        MAKE_MEDIUM_CATALOGUE(db, provider, base);
        Window win;
        QVERIFY(win.Open(db, base));
        // Replaces the content of the shared cover with a plain red picture, so that the picker's
        // icon can be recognised by its colour.
        QFile shared(base + "_obal/shared.jpg");
        QVERIFY(shared.open(QIODevice::WriteOnly) && shared.write(ImageBytes(40, 60, Qt::red)) > 0);
        shared.close();
        // Seen from the "_obal" folder, "../x" is this file. It must still exist after the cover
        // row naming it is deleted.
        QFile outside(dir.path() + "/x");
        QVERIFY(outside.open(QIODevice::WriteOnly) && outside.write("o") == 1);
        outside.close();
        QVERIFY(TestDb::Insert(
            *win.w->UniDatabase, "obaly",
            {{"id", 30}, {"medium_id", 0}, {"film_id", 0}, {"kolekce_id", 1}, {"file", "../x<b>"}}));
        QVERIFY(TestDb::Insert(
            *win.w->UniDatabase, "obaly",
            {{"id", 31}, {"medium_id", 0}, {"film_id", 0}, {"kolekce_id", 1}, {"file", "../x"}}));
        QVERIFY(win.w->UQkolekce->Locate("id", 1));
        DialogScript script;
        script.AutoOkMessages();
        QString panel;
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) {
            e.LoadCovers();
            panel = e.Pcestaobal->text();
            // Opens the picture picker inside the editor; the TFpiclist handler queued below
            // answers it.
            e.SBvyber->trigger();
            // Delete the taken-over cover (current after the take-over), then the two outside names.
            e.ASmazat->trigger();
            // Deleting a cover moves the remaining ones down, so index 0 is used twice to reach
            // both outside names.
            e.MoveToCover(0);
            e.ASmazat->trigger();
            e.MoveToCover(0);
            e.ASmazat->trigger();
            e.SBstorno->click();
            return e.result();
        });
        QColor shown;
        script.ModalOf<TFpiclist>([&shown](TFpiclist& p) {
            // The covers are offered as pictures: pick the medium's shared cover (the second offered).
            if (p.Count() < 2) return int(QDialog::Rejected);
            // Takes the middle of the icon. The colour is checked with limits and not for
            // equality, which leaves room for scaling and compression.
            shown = p.PL->item(1)->icon().pixmap(200, 200).toImage().pixelColor(100, 100);
            p.PL->item(1)->setSelected(true);
            p.SBsaveClick();
            return p.result();
        });
        // The three questions "Opravdu chcete smazat obrázek?".
        script.Button(QMessageBox::Ok).Button(QMessageBox::Ok).Button(QMessageBox::Ok);
        win.w->Media->AeditkolekceExecute(win.w->Media->Aeditkolekce);
        QCOMPARE(script.Unexpected.size(), 0);
        // The stored name "../x<b>" has to reach the panel escaped; otherwise the label could take
        // its <b> for markup.
        QVERIFY(panel.contains("&lt;b&gt;"));
        QVERIFY(!panel.contains("x<b>"));
        QVERIFY2(shown.red() > 200 && shown.green() < 60 && shown.blue() < 60, qPrintable(shown.name()));
        // The editor was left by cancel, yet the rows are gone: deleting a cover takes effect at
        // once.
        QCOMPARE(win.Value("select count(*) from obaly where kolekce_id=1").toInt(), 0);
        // The two rows of other owners still name the file, which is why it must stay on disk.
        QCOMPARE(win.Value("select count(*) from obaly where file='shared.jpg'").toInt(), 2);
        QVERIFY(QFile::exists(base + "_obal/shared.jpg"));
        QVERIFY(QFile::exists(dir.path() + "/x"));
    }

    // The link items of the collection and medium editors open their links as the main menu's do; a folder
    // opens in the desktop's program for it.
    void editorLinks() {
        MAKE_MEDIUM_CATALOGUE(db, "SQLite", QString());
        Window win;
        QVERIFY(win.Open(db, QString()));
        QTemporaryDir folder;
        // The list counts from 0, so entry 1 is the one behind the action named "http2".
        win.config.FavouriteLinks[1].Url = folder.path();
        QVERIFY(win.w->UQkolekce->Locate("id", 1));
        QVERIFY(win.w->UQmedium->Locate("id", 3));
        QList<QUrl> opened;
        // Collects the addresses in place of starting a desktop program.
        Launcher::SetHandler([&opened](const QUrl& u) { opened << u; });
        DialogScript script;
        script.AutoOkMessages();
        // If the editor has no such action nothing is collected, and the comparison at the end
        // fails. Rejected leaves the editor without saving.
        const auto pressLink = [](QDialog& e) {
            if (auto* link = e.findChild<QAction*>("http2")) link->trigger();
            return int(QDialog::Rejected);
        };
        script.ModalOf<TFaddkolekce>([&](TFaddkolekce& e) { return pressLink(e); });
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) { return pressLink(e); });
        win.w->Media->AeditkolekceExecute(win.w->Media->Aeditkolekce);
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        // Taken off before the comparison, because the handler refers to the local list and a
        // failing check would leave the test with it still set.
        Launcher::SetHandler({});
        const QUrl url = QUrl::fromLocalFile(folder.path());
        QCOMPARE(opened, QList<QUrl>({url, url}));
    }

    // The page's commands: media in through the picker, out with the question, renumbered and moved.
    void pageCommands_data() { TestEnv::AddProviderRows(); }
    void pageCommands() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db, QString()));
        TFdb& w = *win.w;
        QVERIFY(w.UQkolekce->Locate("id", 1));
        // Loads the media of the current collection; the page's commands below work on this list.
        w.OpenCollectionMediaQuery();
        DialogScript script;
        script.AutoOkMessages();
        QString red;
        script.ModalOf<TFvybermedium>([&red](TFvybermedium& p) {
            // The medium picker on the window's medium list: media of the collection are drawn in red.
            p.Ehledejmedium->setText(QStringLiteral("Disk 4"));
            // The filter must leave exactly one medium. Otherwise the picker is cancelled, red
            // stays empty and the check after it fails.
            if (p.UniQ->RecordCount() != 1) return int(QDialog::Rejected);
            p.DBGmedium->selectRow(0);
            red = p.CollectionId;
            p.SBsaveClick();
            return p.result();
        });
        w.Media->TBKpridejkolekcemediumClick();
        QCOMPARE(red, QStringLiteral("1"));
        // The same rule as for PutMedia: the added medium goes behind the highest place, to 5,
        // although it is only the fourth member.
        QCOMPARE(win.Value("select poradi from medium where id=4").toInt(), 5);
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 4);
        // Out: the current medium of the collection's list (the first, Disk 1).
        w.UQkolekcemedium->First();
        script.Button(QMessageBox::Ok);
        w.Media->TBKodebermediumClick();
        QCOMPARE(win.Value("select kolekce_id from medium where id=1").toInt(), 0);
        QCOMPARE(w.UQkolekcemedium->RecordCount(), 3);
        // Media 2, 3 and 4 are left with gaps in their places; renumbering gives them 1, 2 and 3
        // in list order.
        w.Media->PrecislujKolekcemediumClick();
        QCOMPARE(win.Value("select poradi from medium where id=2").toInt(), 1);
        QCOMPARE(win.Value("select poradi from medium where id=3").toInt(), 2);
        QCOMPARE(win.Value("select poradi from medium where id=4").toInt(), 3);
        QVERIFY(w.UQkolekcemedium->Locate("id", 2));
        // Medium 2 is current and moves down from 1 to 2, and medium 3 takes 1 in exchange.
        w.Media->SBKMdownClick();
        QCOMPARE(win.Value("select poradi from medium where id=2").toInt(), 2);
        QCOMPARE(win.Value("select poradi from medium where id=3").toInt(), 1);
        // Sorted by another column the move only warns.
        QVERIFY(w.UQkolekcemedium->SetIndexFieldNames("nazev DESC;"));
        // The count is taken before the move, so that the one new message can only come from it.
        const int messages = script.MessageTexts().size();
        w.Media->SBKMupClick();
        QCOMPARE(script.MessageTexts().size(), messages + 1);
        QCOMPARE(win.Value("select poradi from medium where id=3").toInt(), 1);
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // Deleting: the one holding media is refused with the message, the empty one goes.
    void deleteFromPage_data() { TestEnv::AddProviderRows(); }
    void deleteFromPage() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Window win;
        QVERIFY(win.Open(db, QString()));
        DialogScript script;
        script.AutoOkMessages();
        QVERIFY(win.w->UQkolekce->Locate("id", 1));
        // The question is answered with Yes in both cases, so the first collection is kept by the
        // rule about media and not by the user's answer.
        script.Button(QMessageBox::Yes);
        win.w->Media->AsmazkolekciExecute();
        QCOMPARE(script.MessageTexts().last(), QStringLiteral("Kolekci nelze smazat, obsahuje médium."));
        QVERIFY(win.w->UQkolekce->Locate("id", 2));
        script.Button(QMessageBox::Yes);
        win.w->Media->AsmazkolekciExecute();
        // Of the two collections the catalogue starts with, only the one holding media is left.
        QCOMPARE(win.Value("select count(*) from kolekce").toInt(), 1);
    }
};

TAVRINO_TEST(CollectionTest)
#include "CollectionTest.moc"
