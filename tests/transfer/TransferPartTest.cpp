// The database window's transfer commands driven as the user does: the picker of the other open database
// windows, the duplicate question, the end messages, contacts of the contact list, and a card saved from one
// window and added in another.
#include "transfer/TransferPart.h"

#include "TransferFixture.h"
#include "db/Dbhlavni.h"
#include "db/Vyberform.h"
#include "platform/db/DataSet.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

using TestDb::Count;

namespace {

// Selects the rows of the list whose ids are given, as a user's multiple selection.
void SelectIds(DataGrid* grid, const DataSet& list, const QList<int>& ids) {
    // The old selection is dropped once, then each id adds its whole row to the new one. The row
    // found in the data set is used as the grid's row, so both must be in the same order. A
    // missing id records a failure and leaves this helper only, not the calling test.
    grid->clearSelection();
    for (int id : ids) {
        const int row = TestDb::RowOfId(list, id);
        QVERIFY(row >= 0);
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Picks the first offered window; the rows offered are kept in *offered.
std::function<int(TFvyberform&)> PickFirst(QStringList* offered) {
    // The lambda holds the pointer, so the list must outlive the script that runs it. The texts
    // are collected before the choice is made; a caller can then check which windows were left
    // out.
    return [offered](TFvyberform& picker) {
        for (int i = 0; i < picker.LB->count(); ++i)
            *offered << picker.LB->item(i)->text();
        picker.LB->setCurrentRow(0);
        picker.SBsaveClick();
        return int(QDialog::Accepted);
    };
}

} // namespace

// Both tests move films from an SQLite source to a target whose database kind comes from the data
// rows. Each prepares a catalogue through a short-lived Connection, opens a window on it, and then
// triggers the part's actions while a DialogScript answers the dialogs. Results are checked in the
// messages and in the databases.
class TransferPartTest : public QObject {
    Q_OBJECT

private slots:
    void moveAndCopyThroughTheWindow_data() {
        QTest::addColumn<QString>("to");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // The steps build on each other and must keep their order. The target starts with one film,
    // has two after the move and three after the card is added. The card step needs film 2 still
    // in the source, which holds only because the duplicate question was answered No.
    void moveAndCopyThroughTheWindow() {
        QFETCH(QString, to);
        TestEnv::TempDatabase srcTmp("SQLite");
        TAVRINO_REQUIRE_DB(srcTmp);
        {
            Connection c;
            QString error;
            // The doubled apostrophe is SQL quoting, so the stored surname is O'Neill. Either the
            // fixture or the insert may have failed, hence both error texts in the message.
            QVERIFY2(c.Open(srcTmp.Connection(), true) && TransferFixture::Make(c, &error) &&
                         c.Exec("insert into zakaznik (id,jmeno,prijmeni) values (3,'Jana','O''Neill')"),
                     qPrintable(error + c.LastError()));
        }
        // Declared after its database, so the window is destroyed before the database it has open.
        FilmFixture::Window source;
        QVERIFY(source.Open(srcTmp));
        TestEnv::TempDatabase dstTmp(to);
        TAVRINO_REQUIRE_DB(dstTmp);
        {
            Connection c;
            QString error;
            QVERIFY2(c.Open(dstTmp.Connection(), true) && FilmFixture::CreateWithCodeLists(c, &error),
                     qPrintable(error));
            // The single %1 stands for five values, typ_id to stav_id, so MediumCodes must return
            // them comma-separated in this column order.
            QVERIFY(c.Exec(
                QString("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) values "
                        "(1,%1,'x')")
                    .arg(FilmFixture::MediumCodes(c))));
            // This film has the same name as film 2 of the source but a different id, so the
            // duplicate must be recognised by something other than the id. Its id equals that of
            // the source's film 1, which therefore cannot keep its number when it is moved.
            // FilmCodes fills six columns here, typ_id to distributor_id.
            QVERIFY(
                c.Exec(QString("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                               "distributor_id,nazev) values (1,1,%1,'Obecná škola')")
                           .arg(FilmFixture::FilmCodes(c))));
            QVERIFY(c.Exec("insert into booklet (film_id) values (1)"));
            // Must follow the inserts with explicit ids: such inserts do not advance a PostgreSQL
            // sequence, and the next generated id could then collide with 1.
            TestDb::MoveIdCounters(c);
        }
        FilmFixture::Window target;
        QVERIFY(target.Open(dstTmp));
        // The picker and the end messages name the target by this title, so the expected texts
        // below depend on it.
        target.db->setWindowTitle("cil.kvl7");
        QWidget startPage;
        auto* part = source.db->findChild<TransferPart*>();
        QVERIFY(part);

        // Only this window open: a warning and nothing else.
        {
            // The part asks this function for the open windows. Its own window and a plain widget
            // do not count as another database.
            part->Windows = [&] { return QList<QWidget*>{source.db.get(), &startPage}; };
            DialogScript script;
            script.AutoOkMessages();
            part->PMFprekopcijinam->trigger();
            QCOMPARE(script.MessageTexts(), QStringList{"Nemáte otevřených více databází"});
        }

        part->Windows = [&] { return QList<QWidget*>{source.db.get(), &startPage, target.db.get()}; };
        // The tags tell database windows from other pages. Of the three windows listed, only the
        // target may be offered: the source is the window itself and the start page has tag 0.
        target.db->Tag = TFdb::DbWindowTag;
        source.db->Tag = TFdb::DbWindowTag;
        startPage.setProperty("Tag", 0);
        // Move films 1 and 2: film 2 is in the target already and the user keeps it out.
        SelectIds(source.db->DBGfilm, *source.db->UQfilm, {1, 2});
        {
            QStringList offered;
            DialogScript script;
            // The answers are given in the order the dialogs appear: the picker, No to the
            // duplicate question, then the end message.
            script.ModalOf<TFvyberform>(PickFirst(&offered)).Button(QMessageBox::No).Button(QMessageBox::Ok);
            part->PMFpresunoutdojinedb->trigger();
            QCOMPARE(offered, QStringList{"<b>Databáze: </b>cil.kvl7"});
            // Two films were selected and one was refused, so the end message must count 1.
            QCOMPARE(script.MessageTexts(),
                     QStringList({MessageText(136), "Přesunuto 1 filmů do databáze cil.kvl7"}));
        }
        Connection& src = *source.db->UniDatabase;
        Connection& dst = *target.db->UniDatabase;
        QCOMPARE(Count(src, "select count(*) from film where id=1"), 0);
        QCOMPARE(Count(src, "select count(*) from film where id=2"), 1);
        QCOMPARE(Count(dst, "select count(*) from film"), 2);
        // The open lists must follow the change as well as the tables. The moved film is found
        // under id 2 in the target because id 1 was taken there.
        QCOMPARE(TestDb::RowOfId(*source.db->UQfilm, 1), -1);
        QVERIFY(TestDb::RowOfId(*target.db->UQfilm, 2) >= 0);

        // Contacts of the contact list.
        SelectIds(source.db->DBGzakaznik, *source.db->UQzakaznik, {3});
        {
            QStringList offered;
            DialogScript script;
            // No duplicate question is scripted, as the target has no such contact yet.
            script.ModalOf<TFvyberform>(PickFirst(&offered)).Button(QMessageBox::Ok);
            part->PPMZprekopirovatdojine->trigger();
            QCOMPARE(script.MessageTexts(), QStringList{"Překopírováno 1 kontaktů do databáze cil.kvl7"});
        }
        // One apostrophe must arrive: a doubled one would mean the quoting was stored with the
        // name.
        QCOMPARE(TestDb::Value(dst, "select prijmeni from zakaznik where jmeno='Jana'"), QString("O'Neill"));
        QCOMPARE(target.db->UQzakaznik->RecordCount(), 1);

        // Film 2 saved to a card from the source window and added in the target window.
        QTemporaryDir dir;
        // The card is made from the current row, so film 2 is made current here instead of being
        // selected as for the move.
        source.db->UQfilm->Locate("id", "2");
        {
            DialogScript script;
            // The name is given without an extension; the check for skola.kf7 below shows that the
            // command adds it.
            script.File(dir.filePath("skola")).Button(QMessageBox::Ok);
            part->PMulozitkartufilmu->trigger();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(149)});
            QCOMPARE(script.Asked.last().caption, MessageText(194)); // good news, not a warning
            QCOMPARE(script.Asked.last().icon, Ui::Icon::Information);
            // Offered in the user's folders, not in the folder the program was started from.
            const QFileInfo proposed(script.Asked.first().directory);
            QCOMPARE(proposed.fileName(), QString::fromUtf8("Obecná škola.kf7"));
            QVERIFY(proposed.isAbsolute());
            QVERIFY(proposed.absolutePath() != QDir::currentPath());
        }
        QVERIFY(QFile::exists(dir.filePath("skola.kf7")));
        {
            DialogScript script;
            // The file exists by now. After No there must be no second message reporting a saved
            // card.
            script.File(dir.filePath("skola.kf7")).Button(QMessageBox::No);
            part->PMulozitkartufilmu->trigger();
            QCOMPARE(script.MessageTexts().size(), 1); // the overwrite question, answered No
        }
        auto* targetPart = target.db->findChild<TransferPart*>();
        {
            DialogScript script;
            // The target already holds a film of this name, yet adding a card asks nothing and the
            // film count rises from 2 to 3.
            script.File(dir.filePath("skola.kf7"));
            targetPart->SBzkartyfilm->trigger();
            QVERIFY(script.MessageTexts().isEmpty());
            QVERIFY(QDir::isAbsolutePath(script.Asked.first().directory));
            QVERIFY(script.Asked.first().directory != QDir::currentPath());
        }
        QCOMPARE(Count(dst, "select count(*) from film"), 3);
        QCOMPARE(target.db->UQfilm->RecordCount(), 3);
        {
            DialogScript script;
            // A card file that is not there gives one message and must not be passed over
            // silently.
            script.File(dir.filePath("missing.kf7")).Button(QMessageBox::Ok);
            targetPart->SBzkartyfilm->trigger();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(129)});
        }
    }

    // A target whose picture folders cannot take files: the films arrive without their pictures, so a move
    // keeps them in the source with every picture file, and the end message names the pictures. Only the
    // film without pictures counts as moved; the kept ones are named as copied and not moved.
    void moveKeepsFilmsWhosePicturesDidNotArrive_data() {
        QTest::addColumn<QString>("to");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // Films 1 and 2 have pictures that cannot be stored in the target, film 3 has none. All three
    // are moved at once, so one run shows both outcomes and how the end message separates them.
    void moveKeepsFilmsWhosePicturesDidNotArrive() {
        QFETCH(QString, to);
        TestEnv::TempDatabase srcTmp("SQLite");
        TAVRINO_REQUIRE_DB(srcTmp);
        FilmFixture::Window source;
        {
            Connection c;
            QString error;
            QVERIFY2(c.Open(srcTmp.Connection(), true) && TransferFixture::Make(c, &error),
                     qPrintable(error));
            // Film 3 on a medium of its own, with no pictures.
            QVERIFY2(
                c.Exec(QString("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev) "
                               "values (2,%1,'Tmavomodrý svět')")
                           .arg(FilmFixture::MediumCodes(c))) &&
                    c.Exec(QString("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,"
                                   "status_id,distributor_id,nazev) values (3,2,%1,'Tmavomodrý svět')")
                               .arg(FilmFixture::FilmCodes(c))),
                qPrintable(c.LastError()));
        }
        // The window is opened before the pictures are added because it supplies the picture base
        // they are written under.
        QVERIFY(source.Open(srcTmp));
        {
            QString error;
            QVERIFY2(TransferFixture::AddPictures(*source.db->UniDatabase, source.PictureBase(), &error),
                     qPrintable(error));
        }
        TestEnv::TempDatabase dstTmp(to);
        TAVRINO_REQUIRE_DB(dstTmp);
        {
            Connection c;
            QString error;
            QVERIFY2(c.Open(dstTmp.Connection(), true) && FilmFixture::CreateWithCodeLists(c, &error),
                     qPrintable(error));
        }
        FilmFixture::Window target;
        QVERIFY(target.Open(dstTmp));
        target.db->setWindowTitle("cil.kvl7");
        for (const char* folder : {"_obal", "_potisk", "_galerie"}) {
            const QString path = target.PictureBase() + QLatin1String(folder);
            QVERIFY(QDir(path).removeRecursively());
            // A plain file takes the folder's name, so no picture can be created beneath it.
            // Unlike removed write permission, this also stops a user with full rights.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0);
        }
        auto* part = source.db->findChild<TransferPart*>();
        part->Windows = [&] { return QList<QWidget*>{source.db.get(), target.db.get()}; };
        source.db->Tag = TFdb::DbWindowTag;
        target.db->Tag = TFdb::DbWindowTag;

        // Film 1 has covers and a gallery picture; film 2 shares its medium's cover and print.
        SelectIds(source.db->DBGfilm, *source.db->UQfilm, {1, 2, 3});
        QStringList offered;
        DialogScript script;
        // The target starts without films, so no duplicate answer is needed. Messages are
        // confirmed automatically and only the last one is examined.
        script.ModalOf<TFvyberform>(PickFirst(&offered)).AutoOkMessages();
        part->PMFpresunoutdojinedb->trigger();
        const QString message = script.MessageTexts().last();
        // Of three films, film 3 counts as moved and films 1 and 2 as copied only, giving 1 and 2
        // in the text.
        QVERIFY2(message.startsWith(QString::fromUtf8("Přesunuto 1 filmů do databáze cil.kvl7\n\n"
                                                      "Zkopírováno, ale nepřesunuto (2 filmů")),
                 qPrintable(message));
        QCOMPARE(script.Asked.last().icon, Ui::Icon::Warning);
        QVERIFY2(message.contains(QString::fromUtf8("film zůstal ve zdrojové databázi")),
                 qPrintable(message));
        // Blank lines separate the paragraphs: number 0 is the moved count and number 1 lists the
        // kept films. Searching only this one keeps a name elsewhere in the message from
        // satisfying the checks.
        const QString kept = message.section(QStringLiteral("\n\n"), 1, 1);
        for (const QString& name : {TransferFixture::Name, QString::fromUtf8("Obecná škola")})
            QVERIFY2(kept.contains(name + QStringLiteral(": ")), qPrintable(kept));
        QVERIFY2(!kept.contains(QString::fromUtf8("Tmavomodrý")), qPrintable(kept));
        // Three names cover all five files, since the print and the gallery picture share
        // 000001_1.jpg with a cover.
        for (const char* file : {"000001_1.jpg", "000001_2.png", "000001_1m.jpg"})
            QVERIFY2(message.contains(QLatin1String(file)), qPrintable(message));
        Connection& src = *source.db->UniDatabase;
        QCOMPARE(Count(src, "select count(*) from film where id in (1,2)"), 2);
        QCOMPARE(Count(src, "select count(*) from film where id=3"), 0);
        // Medium 1 must stay because the films kept in the source are still on it.
        QCOMPARE(Count(src, "select count(*) from medium where id=1"), 1);
        // All three cover rows must remain, and the loop below checks that their files do too: a
        // row without its file would be as much a loss as a missing film.
        QCOMPARE(Count(src, "select count(*) from obaly"), 3);
        for (const char* file : {"_obal/000001_1.jpg", "_obal/000001_2.png", "_obal/000001_1m.jpg",
                                 "_potisk/000001_1.jpg", "_galerie/000001_1.jpg"})
            QVERIFY2(QFile::exists(source.PictureBase() + QLatin1String(file)), file);
        // The rows did arrive: the films are in the target too, as a copy would leave them.
        QCOMPARE(Count(*target.db->UniDatabase, "select count(*) from film"), 3);
    }
};

// The .moc file is included after this because the Q_OBJECT class is defined in a source file and
// not in a header.
TAVRINO_TEST(TransferPartTest)
#include "TransferPartTest.moc"
