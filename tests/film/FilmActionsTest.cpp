#include "db/Dbhlavni.h"
#include "film/FilmDelete.h"
#include "film/FilmListState.h"
#include "film/FilmPart.h"
#include "lending/Historie.h"
#include "lending/LendingPart.h"
#include "pictures/Slideshow.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every table that holds rows of a film, with the column that names it.
const char* const kFilmTables[][2] = {{"f_lide", "film_id"},  {"f_herci", "film_id"}, {"f_zeme", "film_id"},
                                      {"f_zanr", "film_id"},  {"f_tit", "film_id"},   {"f_zvuk", "film_id"},
                                      {"booklet", "film_id"}, {"bonus", "film_id"},   {"obaly", "film_id"},
                                      {"galerie", "film_id"}, {"ceny", "film_id"},    {"film", "id"}};

// The rows of a film in all its tables together.
int FilmRows(Connection& conn, int film) {
    int n = 0;
    for (const auto& t : kFilmTables)
        n += TestDb::Count(conn,
                           QStringLiteral("select count(*) from %1 where %2=%3").arg(t[0], t[1]).arg(film));
    return n;
}

bool MediumExists(Connection& conn, int medium) {
    return TestDb::Count(conn, QStringLiteral("select count(*) from medium where id=%1").arg(medium)) == 1;
}

// More media and films beside the fixture's medium 1 with films 1 and 2: medium 2 carries film 3 alone,
// medium 3 film 5 alone with a cover file of its own, medium 4 film 6 alone. Film 1 gets a cover and a
// gallery picture of its own.
bool AddMedia(Connection& conn, const QString& pictureBase) {
    // The film list shows only films whose code lists, booklet and medium it finds: the new rows take those
    // of film 1 and medium 1.
    QStringList sql;
    for (int medium : {2, 3, 4})
        sql << QStringLiteral(
                   "insert into medium (id,nazev,cislo,typ_id,menu_id,lokace_id,medium_id,stav_id) "
                   "select %1,'Disk %1',%1,typ_id,menu_id,lokace_id,medium_id,stav_id from medium "
                   "where id=1")
                   .arg(medium);
    const std::tuple<int, int, const char*> films[] = {
        {3, 2, "Samotáři"}, {5, 3, "Pelíšky"}, {6, 4, "Vesničko"}};
    for (auto [film, medium, name] : films) {
        sql << QStringLiteral("insert into film (id,medium_id,nazev,cislo,typ_id,edice_id,norma_id,format_id,"
                              "status_id,distributor_id) select %1,%2,'%3',%1,typ_id,edice_id,norma_id,"
                              "format_id,status_id,distributor_id from film where id=1")
                   .arg(film)
                   .arg(medium)
                   .arg(QString::fromUtf8(name));
        sql << QStringLiteral("insert into booklet (film_id) values (%1)").arg(film);
    }
    sql += QStringList{"insert into f_zanr (film_id,zanr_id) values (5,1)",
                       "insert into obaly (film_id,medium_id,kolekce_id,file) values (1,0,0,'000001_1.jpg')",
                       "insert into obaly (film_id,medium_id,kolekce_id,file) values (0,3,0,'000003_1.jpg')",
                       "insert into galerie (film_id,file) values (1,'000001_1.jpg')"};
    for (const QString& s : sql)
        if (!conn.Exec(s)) return false;
    QDir().mkpath(pictureBase + QStringLiteral("_obal"));
    QFile f(pictureBase + QStringLiteral("_obal/000003_1.jpg"));
    return f.open(QIODevice::WriteOnly) && f.write("jpeg") == 4;
}

bool Lend(Connection& conn, int medium) {
    return conn.Exec(QStringLiteral("insert into z_item (zakaznik_id,medium_id,reserve,datum_pujcky) values "
                                    "(1,%1,0,'2026-12-01')")
                         .arg(medium));
}

#define FILM_CATALOGUE(tmp, conn, provider, base)                                                            \
    TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);                                          \
    QVERIFY2(AddMedia(conn, base), qPrintable(conn.LastError()));

void SelectRows(QTableView* grid, const QList<int>& rows) {
    grid->clearSelection();
    for (int row : rows)
        grid->selectionModel()->select(grid->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

int RowOfFilm(DataSet& films, int id) {
    return TestDb::RowOfId(films, id);
}

} // namespace

class FilmActionsTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Launcher::SetHandler(nullptr); }

    // A film goes with every row of it; its medium goes with its last film unless it is kept, and a
    // medium that is lent or reserved keeps its films: one of them refused, several passed over.
    void deleteFilms_data() { TestEnv::AddProviderRows(); }
    void deleteFilms() {
        QFETCH(QString, provider);
        QTemporaryDir pictures;
        const QString base = pictures.path() + QStringLiteral("/cat");
        FILM_CATALOGUE(tmp, conn, provider, base);
        using FilmDelete::Outcome;

        QVERIFY(FilmRows(conn, 1) >= 12);
        Outcome out = FilmDelete::DeleteFilms(conn, {{"1", "1"}}, false, false, base);
        QCOMPARE(out.result, Outcome::Deleted);
        QCOMPARE(out.deletedFilms, QStringList{"1"});
        QCOMPARE(FilmRows(conn, 1), 0);
        // Film 2 is still on medium 1, with its booklet.
        QVERIFY(MediumExists(conn, 1));
        QCOMPARE(FilmRows(conn, 2), 2);

        // Kept: the emptied medium stays.
        out = FilmDelete::DeleteFilms(conn, {{"3", "2"}}, true, false, base);
        QCOMPARE(out.result, Outcome::Deleted);
        QVERIFY(out.deletedMedia.isEmpty());
        QVERIFY(MediumExists(conn, 2));
        QCOMPARE(FilmRows(conn, 3), 0);

        // Not kept: the emptied medium goes with its cover row and its cover file.
        out = FilmDelete::DeleteFilms(conn, {{"5", "3"}}, false, false, base);
        QCOMPARE(out.result, Outcome::Deleted);
        QCOMPARE(out.deletedMedia, QStringList{"3"});
        QVERIFY(!MediumExists(conn, 3));
        QCOMPARE(TestDb::Count(conn, "select count(*) from obaly where medium_id=3"), 0);
        QVERIFY(!QFile::exists(base + QStringLiteral("_obal/000003_1.jpg")));

        // Medium 1 lent: film 2 alone is refused; with film 6 of medium 4 it is passed over.
        QVERIFY(Lend(conn, 1));
        out = FilmDelete::DeleteFilms(conn, {{"2", "1"}}, false, false, base);
        QCOMPARE(out.result, Outcome::Lent);
        QCOMPARE(FilmDelete::OutcomeMessage(out),
                 QStringLiteral("Tento film je půjčen nebo rezervován. Nejde smazat"));
        QCOMPARE(FilmRows(conn, 2), 2);
        out = FilmDelete::DeleteFilms(conn, {{"2", "1"}, {"6", "4"}}, false, true, base);
        QCOMPARE(out.result, Outcome::Deleted);
        QCOMPARE(out.passedOver, QStringList{"2"});
        QCOMPARE(out.deletedFilms, QStringList{"6"});
        QCOMPARE(out.deletedMedia, QStringList{"4"});
        QCOMPARE(FilmRows(conn, 2), 2);
        QVERIFY(!MediumExists(conn, 4));
    }

    // Nothing is deleted when an id is no number, when the loan check cannot be read or when a statement
    // fails half way: the rows deleted before the failure come back.
    void deleteFailures_data() { TestEnv::AddProviderRows(); }
    void deleteFailures() {
        QFETCH(QString, provider);
        QTemporaryDir pictures;
        FILM_CATALOGUE(tmp, conn, provider, pictures.path() + QStringLiteral("/cat"));
        using FilmDelete::Outcome;
        const int before = FilmRows(conn, 1);

        Outcome out = FilmDelete::DeleteFilms(conn, {{"1 or 1=1", "1"}}, false, false, {});
        QCOMPARE(out.result, Outcome::Failed);
        QCOMPARE(FilmRows(conn, 1), before);

        // The gallery table is gone: the statements before it ran, and are undone.
        QVERIFY(conn.Exec("drop table galerie"));
        out = FilmDelete::DeleteFilms(conn, {{"3", "2"}, {"1", "1"}}, false, true, {});
        QCOMPARE(out.result, Outcome::Failed);
        QVERIFY(out.deletedFilms.isEmpty());
        QVERIFY(FilmDelete::OutcomeMessage(out).startsWith(QStringLiteral("Film se nepodařilo smazat")));
        QCOMPARE(TestDb::Count(conn, "select count(*) from f_zanr where film_id=1"), 2);
        QCOMPARE(TestDb::Count(conn, "select count(*) from film where id in (1,3)"), 2);
        QVERIFY(MediumExists(conn, 2));

        // Whether the medium is lent cannot be read: refused as if it were.
        QVERIFY(conn.Exec("drop table z_item"));
        out = FilmDelete::DeleteFilms(conn, {{"5", "3"}}, false, false, {});
        QCOMPARE(out.result, Outcome::GuardFailed);
        QCOMPARE(TestDb::Count(conn, "select count(*) from film where id=5"), 1);
    }

    // The state after a move in the film list.
    void listState_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("recNo");
        QTest::addColumn<QString>("kvl");
        QTest::addColumn<bool>("filmPage");
        QTest::addColumn<bool>("hasRows");
        QTest::addColumn<bool>("profile");
        QTest::addColumn<bool>("firstPrior");
        QTest::addColumn<bool>("nextLast");
        QTest::addColumn<QString>("position");
        QTest::newRow("empty") << 0 << 0 << "" << true << false << false << false << false << "0 z 0";
        QTest::newRow("one row") << 1 << 1 << "55" << true << true << true << false << false << "1 z 1";
        QTest::newRow("first of 3") << 3 << 1 << "0" << true << true << false << false << true << "1 z 3";
        QTest::newRow("middle") << 3 << 2 << "-1" << false << true << false << true << true << "2 z 3";
        QTest::newRow("last") << 3 << 3 << "7" << true << true << true << true << false << "3 z 3";
        QTest::newRow("online id no number")
            << 3 << 2 << "x" << true << true << false << true << true << "2 z 3";
    }
    void listState() {
        QFETCH(int, rows);
        QFETCH(int, recNo);
        QFETCH(QString, kvl);
        QFETCH(bool, filmPage);
        const FilmListState::State s =
            FilmListState::Compute(rows, recNo, rows == 0, rows == 0, kvl, filmPage);
        QTEST(s.hasRows, "hasRows");
        QTEST(s.profileEnabled, "profile");
        QTEST(s.firstPriorEnabled, "firstPrior");
        QTEST(s.nextLastEnabled, "nextLast");
        QTEST(s.position, "position");
        QCOMPARE(s.showCount, filmPage);
        QCOMPARE(s.countText, QStringLiteral("Počet zobrazených filmů: <b>%1</b>").arg(rows));
    }

    // The window applies the state to its commands and pages, including those other parts add by name
    // (they are all made before the list loads, so it finds them once per load), and counts the films in
    // the status bar only while the film page shows.
    void listStateInWindow() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        auto* pages = new QTabWidget(&db);
        auto* profile = new QWidget;
        profile->setObjectName(QStringLiteral("TSprofil"));
        pages->addTab(new QWidget, QStringLiteral("Detail"));
        pages->addTab(profile, QStringLiteral("Profil"));
        auto* next = new QAction(&db);
        next->setObjectName(QStringLiteral("SBFDnext"));
        auto* position = new QLabel(&db);
        position->setObjectName(QStringLiteral("LFDpocet"));
        QSignalSpy status(&db, &TFdb::statusText);
        QSignalSpy rows(&db, &TFdb::filmListHasRows);
        db.PC->setCurrentWidget(db.TSfilmy);
        QVERIFY(db.UQfilm->Refresh());

        QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 1)); // kvl_id -1
        db.Film->UQfilmAfterScroll();
        QVERIFY(db.Film->SBFsmaz->isEnabled() && db.Film->PMFprehrat->isEnabled());
        QVERIFY(!pages->isTabEnabled(1));
        QCOMPARE(status.last().at(0).toString(), QStringLiteral("Počet zobrazených filmů: <b>2</b>"));
        QVERIFY(db.UniDatabase->Exec("update film set kvl_id=12 where id=1"));
        db.UQfilm->RefreshRow(1);
        db.UQfilm->Locate(QStringLiteral("id"), 1);
        db.Film->UQfilmAfterScroll();
        QVERIFY(pages->isTabEnabled(1));
        const int at = db.UQfilm->RecNo() + 1;
        QCOMPARE(position->text(), QStringLiteral("%1 z 2").arg(at));
        QCOMPARE(next->isEnabled(), at == 1);

        db.PC->setCurrentWidget(db.TSmedia);
        const int counted = int(status.size());
        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("id = 999")));
        QVERIFY(db.UQfilm->SetFiltered(true));
        db.Film->UQfilmAfterScroll();
        QVERIFY(!db.Film->SBFsmaz->isEnabled() && !db.Lending->PMFhistorie->isEnabled());
        QVERIFY(!pages->isTabEnabled(1));
        QCOMPARE(position->text(), QStringLiteral("0 z 0"));
        QCOMPARE(int(status.size()), counted);
        QCOMPARE(rows.last().at(0).toBool(), false);

        // One of them gone (a dialog that carried the name closed): the others still follow.
        delete position;
        QVERIFY(db.UQfilm->SetFiltered(false));
        db.Film->UQfilmAfterScroll();
        QVERIFY(db.Film->SBFsmaz->isEnabled());
    }

    // "Smazat" on the film list: one question for the current film, or one for the selected rows; a lent
    // medium refuses the current film; the emptied medium goes with its last film.
    void deleteFromList_data() { TestEnv::AddProviderRows(); }
    void deleteFromList() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        Connection& conn = *db.UniDatabase;
        QVERIFY2(AddMedia(conn, w.PictureBase()), qPrintable(conn.LastError()));
        QVERIFY(Lend(conn, 4));
        db.UQfilm->Refresh();
        db.UQmedium->Refresh();
        QCOMPARE(db.UQfilm->RecordCount(), 5);

        {
            // One row selected: the current film, not the selection.
            DialogScript script;
            script.Button(QMessageBox::Yes);
            SelectRows(db.DBGfilm, {RowOfFilm(*db.UQfilm, 5)});
            QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 3));
            db.Film->SBFsmazClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text, MessageText(75) + QStringLiteral(" Samotáři ()?"));
            QCOMPARE(script.Asked[0].caption, MessageText(1));
            QVERIFY(!MediumExists(conn, 2));
            QCOMPARE(RowOfFilm(*db.UQfilm, 3), -1);
            QCOMPARE(db.UQfilm->RecordCount(), 4);
        }
        {
            DialogScript script;
            script.Button(QMessageBox::Yes).AutoOkMessages();
            QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 6));
            db.Film->SBFsmazClick();
            QCOMPARE(script.MessageTexts().last(),
                     QStringLiteral("Tento film je půjčen nebo rezervován. Nejde smazat"));
            QCOMPARE(FilmRows(conn, 6), 2);
        }
        {
            // Films 1, 2 and 6 selected: 6 is on a lent medium and stays without a word; medium 1 goes
            // with its two films.
            DialogScript script;
            script.Button(QMessageBox::Yes);
            SelectRows(db.DBGfilm,
                       {RowOfFilm(*db.UQfilm, 1), RowOfFilm(*db.UQfilm, 2), RowOfFilm(*db.UQfilm, 6)});
            db.Film->SBFsmazClick();
            QCOMPARE(script.Asked.size(), 1);
            QCOMPARE(script.Asked[0].text,
                     MessageText(127) + QStringLiteral(" více filmů současně? (3 filmů)"));
            QCOMPARE(FilmRows(conn, 1) + FilmRows(conn, 2), 0);
            QCOMPARE(FilmRows(conn, 6), 2);
            QVERIFY(!MediumExists(conn, 1));
            QCOMPARE(db.UQfilm->RecordCount(), 2);
        }
        {
            DialogScript script;
            script.Button(QMessageBox::No);
            QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 5));
            db.Film->SBFsmazClick();
            QCOMPARE(FilmRows(conn, 5), 3);
        }
        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("id = 999")));
        QVERIFY(db.UQfilm->SetFiltered(true));
        DialogScript script;
        script.AutoOkMessages();
        db.Film->SBFsmazClick();
        QCOMPARE(script.MessageTexts(), QStringList{MessageText(9)});
    }

    // A film's file opens only as a plain video file; anything else shows its path and runs nothing.
    void play_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("opens");
        QTest::newRow("video") << QStringLiteral("Pelíšky.mkv") << QByteArray("mkv") << false << true << true;
        QTest::newRow("script") << QStringLiteral("run.sh") << QByteArray("#!/bin/sh\n") << true << true
                                << false;
        QTest::newRow("executable video name")
            << QStringLiteral("film.avi") << QByteArray("#!/bin/sh\n") << true << true << false;
        QTest::newRow("desktop file")
            << QStringLiteral("film.desktop") << QByteArray("[Desktop Entry]\nExec=xterm\n") << false << true
            << false;
        QTest::newRow("missing") << QStringLiteral("chybí.avi") << QByteArray() << false << false << false;
    }
    void play() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, create);
        QFETCH(bool, opens);
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        QTemporaryDir folder;
        const QString path = folder.path() + QLatin1Char('/') + name;
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
            f.close();
            if (executable) f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        }
        // The folder is stored without its separator, as the Windows program's users typed it.
        QVERIFY(db.UniDatabase->Exec(QStringLiteral("update film set file_path='%1', file='%2' where id=1")
                                         .arg(db.EscapeSqlText(folder.path()), db.EscapeSqlText(name))));
        db.UQfilm->RefreshRow(1);
        QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 1));
        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        DialogScript script;
        script.AutoOkMessages();
        db.Film->PMFprehratClick();
        QCOMPARE(opened.size(), opens ? 1 : 0);
        if (opens) {
            QCOMPARE(opened[0].toLocalFile(), path);
            QVERIFY(script.Asked.isEmpty());
        } else {
            QCOMPARE(script.MessageTexts().size(), 1);
            QVERIFY(script.MessageTexts()[0].contains(path));
        }
    }

    // The cover slideshow gets the film's pictures inside the cover folder, never a name that leads out;
    // the loan history opens on the film's medium; a film without a file plays nothing.
    void picturesAndHistory() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        QVERIFY(db.UniDatabase->Exec("insert into obaly (film_id,medium_id,kolekce_id,file) values "
                                     "(1,0,0,'000001_1.jpg')"));
        QVERIFY(db.UniDatabase->Exec("insert into obaly (film_id,medium_id,kolekce_id,file) values "
                                     "(1,0,0,'../../etc/passwd')"));
        QVERIFY(db.UQfilm->Locate(QStringLiteral("id"), 1));
        {
            DialogScript slides;
            QStringList shownFiles;
            int shows = 0;
            auto show = [&](TFslideshow& s) {
                ++shows;
                for (int i = 0; i < s.Slide->Count(); ++i)
                    shownFiles << s.Slide->ItemFile(i);
                return int(QDialog::Rejected);
            };
            slides.ModalOf<TFslideshow>(show).ModalOf<TFslideshow>(show);
            db.Film->PMFobalyClick();
            QList<FilmPart::SlideItem> shown;
            QVERIFY(db.Film->SlideItemsOf(FilmPart::SlideKind::Covers, shown));
            QCOMPARE(shown.size(), 1);
            QCOMPARE(shown[0].file, w.PictureBase() + QStringLiteral("_obal/000001_1.jpg"));
            QCOMPARE(shown[0].location, shown[0].file);
            QCOMPARE(shownFiles, QStringList{shown[0].file});
            db.Film->PMFgalerieClick(); // an empty gallery still shows
            QCOMPARE(shows, 2);
            QCOMPARE(shownFiles.size(), 1);
        }

        DialogScript script;
        QString medium;
        script.ModalOf<TFfhistorie>([&](TFfhistorie& h) {
            medium = h.MediumId;
            return int(QDialog::Rejected);
        });
        db.Lending->PMFhistorieClick();
        QCOMPARE(medium, QStringLiteral("1"));

        QList<QUrl> opened;
        Launcher::SetHandler([&](const QUrl& url) { opened << url; });
        db.Film->PMFprehratClick();
        QVERIFY(opened.isEmpty());
        QCOMPARE(script.Asked.size(), 1);
    }
};

TAVRINO_TEST(FilmActionsTest)
#include "FilmActionsTest.moc"
