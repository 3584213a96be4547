// Copying and moving films and copying contacts between two catalogues of any providers: numbering in the
// target, code lists by name where the ids differ, people, links, bonus items, prizes, booklet, pictures
// under fresh names, a lent film kept in a move, a failing statement that leaves no half film, and contacts
// with their texts unchanged.
#include "transfer/FilmTransfer.h"

#include "TransferFixture.h"
#include "settings/Appconfig.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using TestDb::Count;
using TestDb::Rows;
using TestDb::Value;

namespace {

const QDate Today(2026, 3, 5);

// A file that cannot be opened gives <missing>, so a copy that is absent differs from the picture
// it should equal, and not just by being empty.
QByteArray FileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The target catalogue: the default code lists with the genres of the source's film 1 moved to other ids,
// films numbered up to 40 (type numbers up to 12) on a medium numbered 30 (type number 7), and a cover file
// under the name the next film's first cover would take.
bool MakeTarget(Connection& conn, const QString& pictureBase, QString* error) {
    if (!FilmFixture::CreateWithCodeLists(conn, error)) return false;
    const QString genre = TestDb::FirstId(conn, "c_zanr");
    // The first two genres are copied under newly generated ids and then deleted in their old
    // place; the copy has to come first, as it reads the rows the delete removes. In the inserts
    // for medium and film %1 stands for several ids at once: the five code-list columns of a
    // medium and the six of a film.
    QStringList rows = {
        QString(
            "insert into c_zanr (nazev,vlastni_nazev,pozice,stav) select nazev,nazev,pozice,stav from c_zanr "
            "where id in (%1,%1+1)")
            .arg(genre),
        QString("delete from c_zanr where id in (%1,%1+1)").arg(genre),
        QString(
            "insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,vlicislo) values "
            "(5,%1,'Cizí',30,7)")
            .arg(FilmFixture::MediumCodes(conn)),
        QString("insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,distributor_id,"
                "nazev,cislo,vlicislo) values (7,5,%1,'Cizí film',40,12)")
            .arg(FilmFixture::FilmCodes(conn)),
        "insert into booklet (film_id) values (7)",
    };
    if (!TestDb::Exec(conn, rows, error)) return false;
    // The rows above give their ids by hand, which leaves a PostgreSQL sequence where it was. The
    // counters are moved past them, so that the next film gets id 8, after film 7.
    TestDb::MoveIdCounters(conn);
    for (const char* folder : {"_obal", "_potisk", "_galerie"})
        QDir().mkpath(pictureBase + QLatin1String(folder));
    // Cover names start with the owner's id in six digits, so 000008_1.jpg is the first name film
    // 8 would choose. MakeTarget adds no row for the file in obaly; it is the folder that shows
    // the name as taken.
    QFile taken(pictureBase + "_obal/000008_1.jpg");
    return taken.open(QIODevice::WriteOnly) && taken.write("target's own") > 0;
}

// Puts the film's id into the query's %1, so one query can run on both catalogues, where the same
// film has different ids. The callers order by the link's id, which makes the sequence part of the
// comparison.
QString LinkNames(Connection& conn, const QString& sql, qint64 filmId) {
    return Rows(conn, sql.arg(filmId));
}

} // namespace

// Tests with a _data slot run once per row, and the rows name the providers. The picture base the
// tests pass around is a prefix, not a folder: src/filmy leads to src/filmy_obal, src/filmy_potisk
// and src/filmy_galerie.
class FilmTransferTest : public QObject {
    Q_OBJECT

private slots:
    // All three providers stand on both sides, but not in each combination; PostgreSQL to SQLite,
    // for one, is run by contacts() instead.
    void copyFilm_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("SQLite to SQLite") << "SQLite"
                                          << "SQLite";
        QTest::newRow("SQLite to MySQL") << "SQLite"
                                         << "MySQL";
        QTest::newRow("SQLite to PostgreSQL") << "SQLite"
                                              << "PostgreSQL";
        QTest::newRow("MySQL to SQLite") << "MySQL"
                                         << "SQLite";
        QTest::newRow("MySQL to PostgreSQL") << "MySQL"
                                             << "PostgreSQL";
        QTest::newRow("PostgreSQL to MySQL") << "PostgreSQL"
                                             << "MySQL";
    }
    // A copied film arrives whole on a new medium with the target's next numbers, its code lists by name,
    // its people, links, bonus item, prize, booklet and pictures; the source stays as it was.
    void copyFilm() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QTemporaryDir pictures;
        const QString sourceBase = pictures.filePath("src/filmy"),
                      targetBase = pictures.filePath("dst/filmy");
        TAVRINO_OPEN_CATALOGUE(srcTmp, src, from, TransferFixture::Make);
        QString error;
        QVERIFY2(TransferFixture::AddPictures(src, sourceBase, &error), qPrintable(error));
        TAVRINO_OPEN_DB(dstTmp, dst, to);
        QVERIFY2(MakeTarget(dst, targetBase, &error), qPrintable(error));
        const int sourceFilms = Count(src, "select count(*) from film");

        const Transfer::Counters counters = Transfer::TakeCounters(dst);
        // Each counter is one above the highest number in the target: 40, 12, 30 and 7 from
        // MakeTarget give 41, 13, 31 and 8. They are taken once before the copy and handed to it.
        QCOMPARE(counters.filmNumber, 41);
        QCOMPARE(counters.filmTypeNumber, 13);
        QCOMPARE(counters.mediumNumber, 31);
        QCOMPARE(counters.mediumTypeNumber, 8);
        TMyAppConfig config;
        QList<int> stages;
        // The callback only collects the stages CopyFilm reports. The list is compared whole
        // further down, so a stage that is skipped, repeated or out of order shows, and so does a
        // new one.
        const Transfer::FilmCopy copy = Transfer::CopyFilm({&src, sourceBase}, {&dst, targetBase}, config,
                                                           Today, 1, counters, [&](int p) { stages << p; });
        QVERIFY2(copy.ok, qPrintable(copy.error));
        QVERIFY2(copy.pictureWarnings.isEmpty(), qPrintable(copy.pictureWarnings.join('\n')));
        QCOMPARE(stages, QList<int>({10, 20, 30, 40, 50, 60, 70, 75, 80, 100}));
        // The picture names expected below are built on this id, so a different one would make
        // them fail as well.
        QCOMPARE(copy.filmId, 8);
        const QString f = QString::number(copy.filmId), m = QString::number(copy.mediumId);

        QCOMPARE(Value(dst, "select nazev from film where id=" + f), TransferFixture::Name);
        QCOMPARE(Value(dst, "select original_nazev from film where id=" + f), TransferFixture::Original);
        QCOMPARE(Value(dst, "select info from film where id=" + f),
                 Value(src, "select info from film where id=1").trimmed());
        QCOMPARE(Value(dst, "select medium_id from film where id=" + f), m);
        QCOMPARE(Value(dst, "select cislo from film where id=" + f), QString("41"));
        QCOMPARE(Value(dst, "select vlicislo from film where id=" + f), QString("13"));
        QCOMPARE(Value(dst, "select cislo from medium where id=" + m), QString("31"));
        QCOMPARE(Value(dst, "select vlicislo from medium where id=" + m), QString("8"));
        QCOMPARE(Value(dst, "select nazev from medium where id=" + m), TransferFixture::Name);
        // The barcode stays behind: the fixture's medium has one, and the copied medium does not
        // get it. A film card, by contrast, brings the barcode along.
        QCOMPARE(Value(dst, "select carovy_kod from medium where id=" + m), QString());
        QCOMPARE(Value(dst, "select c.nazev from medium m, c_stav c where m.stav_id=c.id and m.id=" + m),
                 TransferFixture::StateName);
        QCOMPARE(Value(dst, "select pujcovne from medium where id=" + m).toDouble(), 12.5);

        // Genres by name onto the target's own ids; countries, languages and channels where they are known.
        const QString genres = "select c.nazev from f_zanr f, c_zanr c where f.zanr_id=c.id and f.film_id=%1 "
                               "order by f.id";
        QCOMPARE(LinkNames(dst, genres, copy.filmId), LinkNames(src, genres, 1));
        // The names alone would also match if the ids had been copied as they are and both
        // catalogues numbered their genres alike. MakeTarget moved the genres, so only a lookup by
        // name gives equal names with different ids.
        QVERIFY(Value(dst, "select min(zanr_id) from f_zanr where film_id=" + f) !=
                Value(src, "select min(zanr_id) from f_zanr where film_id=1"));
        QCOMPARE(Rows(dst, "select zeme_id from f_zeme where film_id=" + f + " order by id"),
                 QString("20|40"));
        QCOMPARE(Rows(dst, "select tit_id from f_tit where film_id=" + f), QString("30"));
        const QString audio =
            "select c.nazev from f_zvuk f, c_kanal c where f.kanal_id=c.id and f.film_id=%1 "
            "order by f.id";
        QCOMPARE(LinkNames(dst, audio, copy.filmId), LinkNames(src, audio, 1));
        // The source has a further audio link without a channel row. The join in the query above
        // leaves it out on both sides, so this count without a join is what shows that it was not
        // copied.
        QCOMPARE(Count(dst, "select count(*) from f_zvuk where film_id=" + f), 2);

        // People: crew keep their link's profession, the cast their roles and main-role flags.
        const QString crew =
            "select l.jmeno, f.profese from f_lide f, lide l where f.lide_id=l.id and f.film_id=%1 "
            "order by f.id";
        QCOMPARE(LinkNames(dst, crew, copy.filmId), LinkNames(src, crew, 1));
        // This time without the join, so a link whose person is missing from lide would show here
        // too.
        QCOMPARE(Rows(dst, "select profese from f_lide where film_id=" + f + " order by id"),
                 Rows(src, "select profese from f_lide where film_id=1 order by id"));
        const QString cast =
            "select f.role from f_herci f, lide l where f.lide_id=l.id and f.film_id=%1 order by f.id";
        QCOMPARE(LinkNames(dst, cast, copy.filmId), LinkNames(src, cast, 1));
        QCOMPARE(Rows(dst, "select hlavni from f_herci where film_id=" + f + " order by id"),
                 QString("1|0|1"));
        // The film card test counts 3 cast and 9 crew links for the same film, twelve in all. Ten
        // rows mean that someone with several links is stored once and shared by them.
        QCOMPARE(Count(dst, "select count(*) from lide"), 10);

        QCOMPARE(
            Value(dst,
                  "select b.info from bonus b, c_bonus c where b.zanr_id=c.id and c.nazev='Bonus''s' and "
                  "b.film_id=" +
                      f),
            TransferFixture::BonusInfo);
        QCOMPARE(Count(dst, "select count(*) from bonus where film_id=" + f), 1);
        QCOMPARE(Value(dst, "select info from ceny where film_id=" + f),
                 TransferFixture::PrizeInfo.trimmed());
        QCOMPARE(Count(dst, "select count(*) from ceny where film_id=" + f), 1);
        // The bytes are compared, so the picture has to be copied as stored; decoding and
        // compressing it again would change them.
        QCOMPARE(dst.ReadPicture("booklet", "booklet", "film_id=" + f), FilmFixture::BookletJpeg());

        // Pictures under fresh names of the new owners; the target's file of the taken name is untouched.
        QCOMPARE(Rows(dst, "select file from obaly where film_id=" + f + " order by id"),
                 QString("000008_2.jpg|000008_1.png"));
        // Names are numbered per folder and extension. The film's first cover, 000001_1.jpg,
        // became 000008_2.jpg because the target already has a 000008_1.jpg, while the second,
        // 000001_2.png, could become 000008_1.png. The medium's cover lies in the same folder as
        // the film's and is marked by an m. Five zeros and the id make six digits only while the
        // new medium's id has one digit.
        QCOMPARE(Rows(dst, "select file from obaly where medium_id=" + m), QString("00000%1_1m.jpg").arg(m));
        QCOMPARE(Rows(dst, "select file from potisky where medium_id=" + m), QString("00000%1_1.jpg").arg(m));
        QCOMPARE(Rows(dst, "select file from galerie where film_id=" + f), QString("000008_1.jpg"));
        QCOMPARE(FileBytes(targetBase + "_obal/000008_1.jpg"), QByteArray("target's own"));
        QCOMPARE(FileBytes(targetBase + "_obal/000008_2.jpg"), FileBytes(sourceBase + "_obal/000001_1.jpg"));
        QCOMPARE(FileBytes(targetBase + "_obal/000008_1.png"), FileBytes(sourceBase + "_obal/000001_2.png"));
        QCOMPARE(FileBytes(targetBase + "_galerie/000008_1.jpg"),
                 FileBytes(sourceBase + "_galerie/000001_1.jpg"));

        QCOMPARE(Count(src, "select count(*) from film"), sourceFilms);
        QCOMPARE(Value(src, "select nazev from film where id=1"), TransferFixture::Name);
    }

    // A move deletes each copied film from the source, except a film whose medium is lent; a statement that
    // fails in the target leaves no part of the film there and the film in the source.
    void moveFilms_data() {
        QTest::addColumn<QString>("to");
        QTest::newRow("SQLite") << "SQLite";
        QTest::newRow("MySQL") << "MySQL";
        QTest::newRow("PostgreSQL") << "PostgreSQL";
    }
    // The steps build on each other in one source catalogue, so their order matters: film 2 is
    // moved, film 1 is copied but kept because it is lent, a copy of it fails, and at last it is
    // moved to a fresh target. Only the target's provider varies.
    void moveFilms() {
        QFETCH(QString, to);
        QTemporaryDir pictures;
        const QString sourceBase = pictures.filePath("src/filmy"),
                      targetBase = pictures.filePath("dst/filmy");
        TAVRINO_OPEN_CATALOGUE(srcTmp, src, "SQLite", TransferFixture::Make);
        QString error;
        QVERIFY2(TransferFixture::AddPictures(src, sourceBase, &error), qPrintable(error));
        TAVRINO_OPEN_DB(dstTmp, dst, to);
        QVERIFY2(MakeTarget(dst, targetBase, &error), qPrintable(error));
        TMyAppConfig config;
        const Transfer::Catalogue source{&src, sourceBase}, target{&dst, targetBase};
        Transfer::Counters counters = Transfer::TakeCounters(dst);

        // Film 2 goes; its medium stays with film 1 on it.
        Transfer::FilmCopy copy = Transfer::CopyFilm(source, target, config, Today, 2, counters);
        QVERIFY2(copy.ok, qPrintable(copy.error));
        // CopyFilm uses the counters as given, so they have to be moved on after a successful
        // copy: film 2 took number 41, and film 1 gets 42 below. Without this both would get 41.
        counters.Advance();
        // CopyFilm leaves the source as it is; a move is completed by this separate call, made
        // once the copy has succeeded. A medium goes only with its last film, and film 1 still
        // lies on medium 1, so that one stays.
        QCOMPARE(Transfer::DeleteCopiedFilm(source, 2, copy.sourceMediumId, &error),
                 Transfer::SourceDelete::Deleted);
        QCOMPARE(Count(src, "select count(*) from film where id=2"), 0);
        QCOMPARE(Count(src, "select count(*) from medium where id=1"), 1);
        QCOMPARE(Value(dst, "select nazev from film where id=" + QString::number(copy.filmId)),
                 QString::fromUtf8("Obecná škola"));

        // Film 1's medium is lent: copied, and kept in the source.
        QVERIFY(src.Exec("insert into z_item (zakaznik_id,medium_id,reserve) values (1,1,0)"));
        // The loan does not hinder the copy; it is the deletion that looks at it and answers Lent.
        copy = Transfer::CopyFilm(source, target, config, Today, 1, counters);
        QVERIFY2(copy.ok, qPrintable(copy.error));
        QCOMPARE(Value(dst, "select cislo from film where id=" + QString::number(copy.filmId)),
                 QString("42"));
        QCOMPARE(Transfer::DeleteCopiedFilm(source, 1, copy.sourceMediumId, &error),
                 Transfer::SourceDelete::Lent);
        QCOMPARE(Count(src, "select count(*) from film where id=1"), 1);
        // The two numbers are the films moved and, among them, those kept in the source because
        // they are lent. The part in parentheses depends on the second: duplicatesAndMessages
        // passes 0 and gets the sentence without it.
        QCOMPARE(Transfer::FilmsMessage(true, 2, 1, "x.kvl7"),
                 QString("Přesunuto 2 filmů (nesmazáno 1 filmů, jelikož jsou zapůjčeny) do databáze x.kvl7"));

        // A statement of the film that fails in the target: nothing of the film stays there.
        const int films = Count(dst, "select count(*) from film"),
                  media = Count(dst, "select count(*) from medium");
        const int genres = Count(dst, "select count(*) from c_zanr");
        const int covers = QDir(targetBase + "_obal").entryList(QDir::Files).size();
        // Film 1 has a prize, so its copy cannot succeed once ceny is gone. The counts of films,
        // media, genres and cover files were taken just before, so anything the failed copy leaves
        // behind shows as a difference.
        QVERIFY(dst.Exec("drop table ceny"));
        // The copy before this one already brought film 1's people into the target. With lide
        // emptied, the failing copy would have to add them again, so people left over from it
        // would change the count; otherwise the number could stay the same either way.
        QVERIFY(dst.Exec("delete from lide"));
        const int nobody = Count(dst, "select count(*) from lide");
        copy = Transfer::CopyFilm(source, target, config, Today, 1, counters);
        QVERIFY(!copy.ok);
        QVERIFY(!copy.error.isEmpty());
        QCOMPARE(Count(dst, "select count(*) from film"), films);
        QCOMPARE(Count(dst, "select count(*) from medium"), media);
        QCOMPARE(Count(dst, "select count(*) from lide"), nobody);
        QCOMPARE(Count(dst, "select count(*) from c_zanr"), genres);
        // Rolling back the database does not touch files, so they are counted on their own.
        QCOMPARE(QDir(targetBase + "_obal").entryList(QDir::Files).size(), covers);
        QCOMPARE(Count(src, "select count(*) from film where id=1"), 1);

        // Returned: the last film goes, and its medium with the medium's cover and print rows and files.
        QVERIFY(src.Exec("delete from z_item"));
        // The target used so far has lost its table ceny, so a fresh one is made. Film 2 left the
        // source earlier, which makes film 1 the last on medium 1, and the deletion now has to
        // take the medium too. The counters still come from the first target; the numbers are not
        // looked at here.
        TAVRINO_OPEN_DB(againTmp, again, "SQLite");
        QVERIFY2(MakeTarget(again, pictures.filePath("again/filmy"), &error), qPrintable(error));
        copy = Transfer::CopyFilm(source, {&again, pictures.filePath("again/filmy")}, config, Today, 1,
                                  counters);
        QVERIFY2(copy.ok, qPrintable(copy.error));
        QCOMPARE(Transfer::DeleteCopiedFilm(source, 1, copy.sourceMediumId, &error),
                 Transfer::SourceDelete::Deleted);
        QCOMPARE(Count(src, "select count(*) from medium where id=1"), 0);
        QCOMPARE(Count(src, "select count(*) from obaly where medium_id=1"), 0);
        QCOMPARE(Count(src, "select count(*) from potisky where medium_id=1"), 0);
        QVERIFY(!QFile::exists(sourceBase + "_obal/000001_1m.jpg"));
        QVERIFY(!QFile::exists(sourceBase + "_potisk/000001_1.jpg"));
    }

    void duplicatesAndMessages() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "SQLite", FilmFixture::Make);
        // Either title is enough: the second call matches by the original title alone. An empty
        // original title is no match by itself. Apostrophe and backslash count as ordinary
        // characters of a title.
        QVERIFY(Transfer::IsDuplicate(conn, "Kolja", ""));
        QVERIFY(Transfer::IsDuplicate(conn, "Jiný", "Kolya"));
        QVERIFY(!Transfer::IsDuplicate(conn, "Jiný", ""));
        QVERIFY(!Transfer::IsDuplicate(conn, "O'Jiný\\", "x'"));
        QCOMPARE(Transfer::FilmsMessage(false, 3, 0, "/data/filmy.kvl7"),
                 QString("Překopírováno 3 filmů do databáze /data/filmy.kvl7"));
        QCOMPARE(Transfer::FilmsMessage(true, 0, 0, "filmy@server"),
                 QString("Přesunuto 0 filmů do databáze filmy@server"));
    }

    // Contacts cross with their texts unchanged (apostrophes, backslashes, NULLs), new dates, counters at 0,
    // and without the columns a copy does not carry.
    void contacts_data() {
        // The three rows form a ring, so each provider is once the source and once the target,
        // each with its own rules for quoting.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("SQLite to MySQL") << "SQLite"
                                         << "MySQL";
        QTest::newRow("MySQL to PostgreSQL") << "MySQL"
                                             << "PostgreSQL";
        QTest::newRow("PostgreSQL to SQLite") << "PostgreSQL"
                                              << "SQLite";
    }
    void contacts() {
        QFETCH(QString, from);
        QFETCH(QString, to);
        TAVRINO_OPEN_CATALOGUE(srcTmp, src, from, FilmFixture::CreateWithCodeLists);
        TAVRINO_OPEN_CATALOGUE(dstTmp, dst, to, FilmFixture::CreateWithCodeLists);
        // The texts are bound, so apostrophe and backslash reach the source unchanged; in a
        // literal MySQL takes a backslash as an escape by default. ulice is bound to NULL. stat 5,
        // cstat 9 and the date in 2001 are there to be replaced: the copy has to arrive with 0, 0
        // and Today.
        QVERIFY2(
            src.Exec(
                "insert into zakaznik (id,jmeno,prijmeni,n,ulice,info,ok,novinky,sleva,stat,cstat,web,op,"
                "vlajecky,heslo,datum) values (1,?,?,'o',?,?,1,0,10,5,9,'http://x','AB1','1,2','tajne',"
                "'2001-01-01')",
                {QString("O'Brien"), QString::fromUtf8("Nováková\\"), QVariant(),
                 QString::fromUtf8("Řekl: 'ano'")}),
            qPrintable(src.LastError()));
        QVERIFY(src.Exec("insert into zakaznik (id,jmeno) values (2,'Jen jméno')"));
        TestDb::MoveIdCounters(src);
        // There is no contact 77: it is reported in failed, while the other two are copied all the
        // same.
        const Transfer::ContactCopy out = Transfer::CopyContacts(src, dst, {"1", "2", "77"}, Today);
        QCOMPARE(out.copied, 2);
        QCOMPARE(out.failed.size(), 1);
        // Finds the contact by its surname, which the second one lacks, so the first name can be
        // read without being quoted in the condition. The empty string is excluded besides NULL
        // because a copy writes a missing text as ''.
        QCOMPARE(Value(dst, "select jmeno from zakaznik where prijmeni is not null and prijmeni<>''"),
                 QString("O'Brien"));
        QCOMPARE(Value(dst, "select prijmeni from zakaznik where jmeno='O''Brien'"),
                 QString::fromUtf8("Nováková\\"));
        QCOMPARE(Value(dst, "select info from zakaznik where jmeno='O''Brien'"),
                 QString::fromUtf8("Řekl: 'ano'"));
        QCOMPARE(Value(dst, "select ulice from zakaznik where jmeno='O''Brien'"), QString());
        QCOMPARE(Value(dst, "select stat from zakaznik where jmeno='O''Brien'"), QString("0"));
        QCOMPARE(Value(dst, "select cstat from zakaznik where jmeno='O''Brien'"), QString("0"));
        QCOMPARE(Value(dst, "select sleva from zakaznik where jmeno='O''Brien'"), QString("10"));
        QCOMPARE(Value(dst, "select heslo from zakaznik where jmeno='O''Brien'"), QString("tajne"));
        QCOMPARE(Value(dst, "select datum from zakaznik where jmeno='O''Brien'").left(10),
                 QString("2026-03-05"));
        QCOMPARE(Count(dst, "select count(*) from zakaznik where web is not null or op is not null or "
                            "vlajecky is not null"),
                 0);
        // The second contact was inserted without a value for ok; the copy has to write 0 for it,
        // not NULL.
        QCOMPARE(Value(dst, "select ok from zakaznik where jmeno='Jen jméno'"), QString("0"));
    }

    // The statement of one contact, as the target's provider quotes it.
    void contactStatement() {
        // The record is put together by hand with text fields only. Fields that never get a value
        // are NULL and turn into '' in the statement, or into '0' where a number belongs, as for
        // novinky.
        QSqlRecord contact;
        for (const char* name : {"jmeno", "prijmeni", "n", "carovy_kod", "ulice", "obec", "psc", "telefon",
                                 "email", "icq", "info", "ok", "novinky", "sleva", "nick", "heslo"})
            contact.append(QSqlField(QLatin1String(name), QMetaType(QMetaType::QString)));
        contact.setValue("jmeno", " O'Brien ");
        contact.setValue("prijmeni", "C:\\");
        contact.setValue("ok", "1");
        contact.setValue("sleva", "5'");
        // An open connection is needed because the quoting follows its provider. The database has
        // no tables, which does not matter here: the statement is compared and not run.
        Connection sqlite;
        ConnectionParams p;
        p.provider = "SQLite";
        QTemporaryDir dir;
        p.database = dir.filePath("x.kvl7");
        QVERIFY(sqlite.Open(p, true));
        // The comparison is literal, so the tabs and blanks inside the statement count too. The
        // name is trimmed and its apostrophe doubled, the backslash stays single for SQLite, and
        // sleva gives '0' because 5' is not a number. stat and cstat are '0' without having a
        // field in the record, and both dates are Today.
        QCOMPARE(
            Transfer::ContactInsertStatement(sqlite, contact, Today),
            QString("INSERT INTO zakaznik ( jmeno , prijmeni ,n, carovy_kod ,  ulice , obec , psc, telefon , "
                    "\t\t\t\t\t\t\t\temail ,icq , stat , cstat , info, datum,datum_editace,ok,novinky, "
                    "sleva,nick, "
                    "heslo  ) VALUES ( 'O''Brien', 'C:\\','', '', '', '', '', '', '', '', '0', '0', '', "
                    "'2026-03-05', '2026-03-05','1','0','0', '', '')"));
    }
};

TAVRINO_TEST(FilmTransferTest)
#include "FilmTransferTest.moc"
