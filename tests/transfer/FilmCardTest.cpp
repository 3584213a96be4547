// The film card: the card a film is saved to, table by table, and the film a card adds to a catalogue on
// every provider, also from cards written elsewhere (UTF-16 files, regional dates and numbers, missing
// columns, extra rows, other versions, broken values).
#include "transfer/FilmCard.h"

#include "TransferFixture.h"
#include "film/FilmSave.h"
#include "film/MediumRows.h"
#include "platform/db/Connection.h"
#include "settings/Appconfig.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using TestDb::Count;
using TestDb::Rows;
using TestDb::Value;

namespace {

const QDate Today(2026, 3, 5);

bool OpenCard(Connection& card, const QString& path) {
    ConnectionParams p;
    p.provider = QStringLiteral("SQLite");
    p.database = path;
    return card.Open(p, false);
}

// A card as another program would write it: the statements run on a new SQLite file.
bool ScriptCard(const QString& path, const QStringList& statements, bool utf16, QString* error) {
    ConnectionParams p;
    p.provider = QStringLiteral("SQLite");
    p.database = path;
    Connection card;
    if (!card.Open(p, true)) return false;
    if (utf16 && !card.Exec(QStringLiteral("PRAGMA encoding = 'UTF-16le'"))) return false;
    return TestDb::Exec(card, statements, error);
}

// The statements of a complete card in the old program's own form, with the medium and film rows given.
QStringList OldCard(const QString& medium, const QString& film,
                    const QString& info = "'2010-12-24','7','00'") {
    // The list starts with the schema, one CREATE TABLE per table, and ends with the inserts for
    // info, medium, film and one actor. The arguments are pasted in as ready SQL value lists, so
    // each value needs its quotes and the order must be that of the columns named below: 3 for
    // info, 16 for medium, 15 for film. scriptedCards replaces entries by position, so a change in
    // the order of this list has to be followed there.
    QStringList s = FilmCard::SchemaStatements();
    s << "insert into info (datum,dbmajorver,dbminorver) values (" + info + ")"
      << "insert into medium "
         "(cislo,vlicislo,lokace,medium,typ,nazev,datum,ksmedii,nakupni_cena,pujcovne,region1,"
         "regiona,regionb,regionc,stav,vyrazeno) values (" +
             medium + ")"
      << "insert into film (kvl_id,distributor,nazev,original_nazev,typ,rok,vlcislo,vlicislo,datum,v_cislo2,"
         "edice,norma,format,status,cislo) values (" +
             film + ")"
      << "insert into herci (jmeno,prijmeni,kvl_id,role,hlavni) values ('Zdeněk','Svěrák','77','Louka','1')";
    return s;
}

// Numbers and dates are text in regional form: '12,50' and '3,5' must arrive as 12.5 and 3.5, and
// '24.12.2010' as 2010-12-24. Of regiona, regionb and regionc only the middle one is set, so a
// mix-up of the three columns would show.
const char* const OldMedium =
    "'7','2','Obývák','DVD','Film','Старый диск','24.12.2010','1','12,50','3,5','1',"
    "'0','1','0','Nový','0'";
// vlcislo is NULL and must come out as 1, the empty edice as the code-list entry N/A. The film's
// kvl_id is 12 while the actor's in OldCard is 77, so the one cannot be taken for the other
// unnoticed.
const char* const OldFilm = "'12','Bontonfilm','Старый фильм','','Film','1996',NULL,'4','24.12.2010','1,5',"
                            "'','','','','9'";

// The columns of the statement's first row joined by "/" (servers do not all concatenate with "||").
QString Line(Connection& conn, const QString& sql) {
    QSqlQuery q = conn.Select(sql);
    if (!q.next()) return QStringLiteral("<none>");
    QStringList values;
    for (int i = 0; i < q.record().count(); ++i)
        values << q.value(i).toString();
    return values.join('/');
}

} // namespace

// Qt Test runs each private slot as a test and, where a slot with the same name plus _data exists,
// once for each row that one adds; here the rows carry the provider that QFETCH reads. Each such
// run opens its own catalogue and temporary folder, so no test rests on what another left behind.
// names() has no rows and needs no database.
class FilmCardTest : public QObject {
    Q_OBJECT

private slots:
    void names() {
        QCOMPARE(FilmCard::ProposedFileName("A*B\"C:D/E,F\\G?"), QString("A_B_C_D_E_F_G_.kf7"));
        QCOMPARE(FilmCard::WithCardExtension("/tmp/karta"), QString("/tmp/karta.kf7"));
        // A path that has kf7 in it is left as it is, even when only a folder is called so. The
        // case of the letters counts: karta.KF7 is not taken as having the ending and gets a
        // second one.
        QCOMPARE(FilmCard::WithCardExtension("/tmp/kf7/karta"), QString("/tmp/kf7/karta"));
        QCOMPARE(FilmCard::WithCardExtension("/tmp/karta.KF7"), QString("/tmp/karta.KF7.kf7"));
        QCOMPARE(FilmCard::CardText(" \t 'a' \\ \r\n"), QString("'a' \\"));
        QCOMPARE(FilmCard::CardDate("24.12.2010"), QDate(2010, 12, 24));
        QCOMPARE(FilmCard::CardDate("1.2.2010"), QDate(2010, 2, 1));
        QCOMPARE(FilmCard::CardDate("2010-12-24"), QDate(2010, 12, 24));
        QVERIFY(!FilmCard::CardDate("24/12").isValid());
        // A decimal comma becomes a point, blanks go, also between digits, and closing zeros are
        // dropped: "12,50" gives 12.5 and " 1 250,5 " gives 1250.5. What is no number gives an
        // empty string, not 0.
        QCOMPARE(FilmCard::CardNumber("12,50"), QString("12.5"));
        QCOMPARE(FilmCard::CardNumber(" 1 250,5 "), QString("1250.5"));
        QCOMPARE(FilmCard::CardNumber("12.5"), QString("12.5"));
        QCOMPARE(FilmCard::CardNumber("x'"), QString());
    }

    // A saved card holds the film's rows as the format has them, from every provider; texts arrive trimmed
    // with single apostrophes and backslashes; links whose code-list rows are missing are left out.
    void savedCard_data() { TestEnv::AddProviderRows(); }
    // Three saves run in turn: film 1 over a file that is already there and is no database, film 2
    // over the card of film 1, and film 999, which does not exist. After each of the first two the
    // card is opened as a plain SQLite database and compared with the fixture's constants or with
    // the source catalogue's own rows.
    void savedCard() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, TransferFixture::Make);
        QTemporaryDir dir;
        const QString path = dir.filePath("kolja.kf7");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly) && old.write("an older card") > 0);
        old.close();
        QString error;
        QVERIFY2(FilmCard::SaveCard(conn, "1", path, Today, &error), qPrintable(error));

        Connection card;
        QVERIFY(OpenCard(card, path));
        // Ordering by rowid pins the order in which the tables were created as well as their
        // names. scriptedCards relies on medium being the second when it swaps that statement.
        QCOMPARE(Rows(card, "select name from sqlite_master where type='table' order by rowid"),
                 QString("info|medium|c_zeme|c_zanr|c_zvuk|c_tit|herci|lide|film|booklet|bonus|ceny"));
        // The version is the pair 7 and 00, the latter with both digits. Reading refuses 07/00 and
        // 7/ 00, so a card saved with one of those spellings could not be added to a catalogue.
        QCOMPARE(Rows(card, "select id||' '||datum||' '||dbmajorver||' '||dbminorver from info"),
                 QString("1 2026-03-05 7 00"));
        QCOMPARE(Value(card, "select stav from medium"), TransferFixture::StateName);
        QCOMPARE(Value(card, "select carovy_kod from medium"), TransferFixture::Barcode);
        QCOMPARE(Value(card, "select ks||'/'||dks||'/'||cislo||'/'||velikost from medium"),
                 QString("1/1/1/4700"));
        QCOMPARE(Value(card, "select nakupni_cena from medium").toDouble(), 249.99);
        QCOMPARE(Value(card, "select pujcovne from medium").toDouble(), 12.5);
        QCOMPARE(Value(card, "select nazev from film"), TransferFixture::Name);
        QCOMPARE(Value(card, "select original_nazev from film"), TransferFixture::Original);
        QCOMPARE(Value(card, "select info from film"), FilmCard::CardText(TransferFixture::Info));
        // The card carries the names of code-list entries, as ids can differ from one catalogue to
        // the next. The expected name is therefore looked up in the source through the menu_id of
        // medium 1.
        QCOMPARE(Value(card, "select menu from film"),
                 Value(conn, "select nazev from c_menu where id=(select menu_id from medium where id=1)"));
        QCOMPARE(Value(card, "select norma||'|'||format from film"),
                 Value(conn, "select n.nazev from c_norma n, film f where f.norma_id=n.id and f.id=1") + "|" +
                     Value(conn, "select n.nazev from c_format n, film f where f.format_id=n.id and f.id=1"));
        // One count covers five columns: it is 1 only if the film row has NULL in each of them. An
        // empty string in one would already make it 0.
        QCOMPARE(Count(card,
                       "select count(*) from film where magic is null and nkvl_id is null and vlcislo is "
                       "null and kolekce is null and trailer is null"),
                 1);
        QCOMPARE(Value(card, "select v_cislo2 from film").toDouble(), 2.5);
        QCOMPARE(Count(card, "select count(*) from c_zeme"), 2);
        QCOMPARE(Count(card, "select count(*) from c_zanr"), 2);
        QCOMPARE(Count(card, "select count(*) from c_tit"), 1);
        // The audio link without a channel row is left out; the others are language and channel.
        const QString language =
            Value(conn, QString("select z_nazev from c_zeme where id=%1").arg(FilmFixture::Language));
        // The expected list comes from the source: the join with c_kanal drops a link without a
        // channel row, Rows joins the names with "|", and replacing the start of each piece puts
        // the language in front. Two channels A and B thus become "language A|language B". This
        // works because the links that are kept share one language.
        QCOMPARE(Rows(card, "select nazev from c_zvuk order by id"),
                 Rows(conn,
                      QString("select k.nazev from f_zvuk f, c_kanal k where f.kanal_id=k.id and f.film_id=1 "
                              "order by f.id"))
                     .split('|')
                     .replaceInStrings(QRegularExpression("^"), language + " ")
                     .join('|'));
        QCOMPARE(Rows(card, "select id from herci order by id"), QString("1|2|3"));
        QCOMPARE(Value(card, "select count(*) from herci where role='Kolja''s máma'"), QString("1"));
        QCOMPARE(Count(card, "select count(*) from lide"), 9);
        QCOMPARE(Rows(card, "select zanr||'|'||info||'|'||delka||'|'||cz_tit from bonus"),
                 "Bonus's|" + TransferFixture::BonusInfo + "|12|1");
        QCOMPARE(Rows(card, "select info from ceny"), FilmCard::CardText(TransferFixture::PrizeInfo));
        QSqlQuery booklet = card.Select("select booklet from booklet");
        QVERIFY(booklet.next());
        QImage image;
        QVERIFY(image.loadFromData(booklet.value(0).toByteArray(), "JPEG"));
        QCOMPARE(image.size(), QSize(8, 12));
        QVERIFY(!booklet.next());
        // The next save goes to the same path, so the card is closed first; Windows may refuse to
        // replace a file that is still open.
        card.Close();

        // A film without links or picture: the tables are there and empty, the booklet row has no picture.
        QVERIFY2(FilmCard::SaveCard(conn, "2", path, Today, &error), qPrintable(error));
        QVERIFY(OpenCard(card, path));
        QCOMPARE(Count(card,
                       "select (select count(*) from c_zeme)+(select count(*) from c_zanr)+(select count(*) "
                       "from c_zvuk)+(select count(*) from c_tit)+(select count(*) from herci)+(select "
                       "count(*) from lide)+(select count(*) from bonus)+(select count(*) from ceny)"),
                 0);
        // count(*) counts rows and count(booklet) only those with a value, so 1/0 is one row whose
        // picture is NULL.
        QCOMPARE(Value(card, "select count(*)||'/'||count(booklet) from booklet"), QString("1/0"));
        QCOMPARE(Value(card, "select nazev from film"), QString::fromUtf8("Obecná škola"));
        card.Close();

        // A film that is not there leaves no card.
        QVERIFY(!FilmCard::SaveCard(conn, "999", dir.filePath("none.kf7"), Today, &error));
        QVERIFY(!QFile::exists(dir.filePath("none.kf7")));
    }

    // A card takes the float columns as stored, from every provider: beyond 2^31, a fraction that single
    // precision holds only nearly, a negative number.
    void cardKeepsNumbers_data() { TestEnv::AddProviderRows(); }
    // The values are compared as text, because QCOMPARE lets two doubles pass when they are nearly
    // equal. 2147483648 is 2^31, one more than a signed 32-bit integer holds. 12345.67 in single
    // precision is 12345.669921875, and a card that took over this widened value would show it
    // here.
    void cardKeepsNumbers() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, TransferFixture::Make);
        QString error;
        QVERIFY2(TestDb::SetFloatEdges(conn, &error), qPrintable(error));
        QTemporaryDir dir;
        const struct {
            const char* film;
            const char* number;
        } films[] = {{"1", "2147483648"}, {"2", "-12345.67"}};
        for (const auto& film : films) {
            const QString path = dir.filePath(QStringLiteral("%1.kf7").arg(QLatin1String(film.film)));
            QVERIFY2(FilmCard::SaveCard(conn, film.film, path, Today, &error), qPrintable(error));
            Connection card;
            QVERIFY(OpenCard(card, path));
            QCOMPARE(Value(card, "select v_cislo2 from film"), QString::fromLatin1(film.number));
            QCOMPARE(Value(card, "select nakupni_cena from medium"), QStringLiteral("12345.67"));
            QCOMPARE(Value(card, "select pujcovne from medium"), QStringLiteral("0.1"));
        }
    }

    // A card adds its film on a new medium to a catalogue of every provider with the texts unchanged, the
    // audio links on the right language and channel, the people, bonus items, prizes and the booklet; the
    // same card read twice adds the film twice.
    void addedFilm_data() { TestEnv::AddProviderRows(); }
    // The provider is that of the receiving catalogue; the card itself is written from an SQLite
    // source in each run. The card is then added twice, the second time while another connection
    // holds claimed ids.
    void addedFilm() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        const QString path = dir.filePath("kolja.kf7");
        {
            TAVRINO_OPEN_CATALOGUE(src, source, "SQLite", TransferFixture::Make);
            QString error;
            QVERIFY2(FilmCard::SaveCard(source, "1", path, Today, &error), qPrintable(error));
        }
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::CreateWithCodeLists);
        TMyAppConfig config;
        const FilmCard::AddOutcome out = FilmCard::AddFromCard(conn, config, path, Today);
        QVERIFY2(out.result == FilmCard::AddOutcome::Added, qPrintable(out.error));
        const QString f = QString::number(out.filmId);
        QCOMPARE(Value(conn, "select nazev from film where id=" + f), TransferFixture::Name);
        QCOMPARE(Value(conn, "select original_nazev from film where id=" + f), TransferFixture::Original);
        QCOMPARE(Value(conn, "select info from film where id=" + f),
                 FilmCard::CardText(TransferFixture::Info));
        QCOMPARE(Value(conn, "select medium_id from film where id=" + f), QString::number(out.mediumId));
        QCOMPARE(Value(conn, "select cislo from film where id=" + f), QString("1"));
        QCOMPARE(Value(conn, "select vlcislo from film where id=" + f), QString("1"));
        QCOMPARE(Value(conn, "select url from film where id=" + f), QString("https://example.org/kolja"));
        QCOMPARE(Value(conn, "select carovy_kod from medium where id=" + QString::number(out.mediumId)),
                 TransferFixture::Barcode);
        QCOMPARE(Value(conn, "select c.nazev from medium m, c_stav c where m.stav_id=c.id and m.id=" +
                                 QString::number(out.mediumId)),
                 TransferFixture::StateName);
        QCOMPARE(
            Value(conn, "select pujcovne from medium where id=" + QString::number(out.mediumId)).toDouble(),
            12.5);
        QCOMPARE(Count(conn, "select count(*) from f_zeme where film_id=" + f), 2);
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=" + f), 2);
        QCOMPARE(Count(conn, "select count(*) from f_tit where film_id=" + f), 1);
        // Both audio tracks are linked to the film's language, each on its own channel.
        QCOMPARE(Rows(conn, "select zvuk_id from f_zvuk where film_id=" + f + " order by id"),
                 QString("%1|%1").arg(FilmFixture::Language));
        // Two tracks put on one channel would give 1 here, and kanal_id>0 keeps an unset channel
        // from counting as one.
        QCOMPARE(Count(conn, "select count(distinct kanal_id) from f_zvuk where kanal_id>0 and film_id=" + f),
                 2);
        QCOMPARE(Count(conn, "select count(*) from f_herci where film_id=" + f), 3);
        QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=" + f), 9);
        QCOMPARE(
            Value(conn, "select role from f_herci where hlavni=1 and role like 'Kolja%m%' and film_id=" + f),
            QString::fromUtf8(FilmFixture::Apostrophe));
        // The film row also keeps names as text, joined with a comma. One name in rezie is the
        // beginning of the other, so a search for people by the start of a name could take one for
        // the other. hlavni_role lists two of the three actors, those with the main flag.
        QCOMPARE(Value(conn, "select rezie from film where id=" + f),
                 QString::fromUtf8("Jan Sv, Jan Svěrák"));
        QCOMPARE(Value(conn, "select producent from film where id=" + f), QString("Eric Abraham"));
        QCOMPARE(Value(conn, "select hlavni_role from film where id=" + f),
                 QString::fromUtf8("Andrej Chalimon, Ondřej Vetchý"));
        QCOMPARE(
            Value(conn, "select b.info from bonus b, c_bonus c where b.zanr_id=c.id and c.nazev='Bonus''s' "
                        "and b.film_id=" +
                            f),
            TransferFixture::BonusInfo);
        const QString prize = FilmCard::CardText(TransferFixture::PrizeInfo);
        QCOMPARE(Value(conn, "select info from ceny where film_id=" + f), prize);
        // info_text holds the beginning of info: the first 251 characters, cut first and trimmed
        // afterwards, so a blank at the cut is dropped and the text can be shorter than that.
        QCOMPARE(Value(conn, "select info_text from ceny where film_id=" + f), prize.left(251).trimmed());
        QCOMPARE(Value(conn, "select jebooklet from film where id=" + f), QString("1"));
        QImage booklet;
        QVERIFY(booklet.loadFromData(conn.ReadPicture("booklet", "booklet", "film_id=" + f), "JPEG"));
        QCOMPARE(booklet.size(), QSize(8, 12));

        // Another client's editor holds a new film's and a new medium's id meanwhile: the card takes others.
        Connection other;
        // A second connection to the same database plays the other client. Both claims have to
        // succeed, which a value above 0 tells, before the card is read again; otherwise the
        // comparison with the held ids below would prove nothing.
        QVERIFY(other.Open(tmp.Connection()));
        QString error;
        const qint64 heldFilm = FilmSave::ClaimFilmId(other, &error);
        const qint64 heldMedium = MediumRules::ClaimMediumId(other, &error);
        QVERIFY2(heldFilm > 0 && heldMedium > 0, qPrintable(error));
        const FilmCard::AddOutcome again = FilmCard::AddFromCard(conn, config, path, Today);
        QVERIFY2(again.result == FilmCard::AddOutcome::Added, qPrintable(again.error));
        QVERIFY(again.filmId != out.filmId && again.mediumId != out.mediumId);
        QVERIFY(again.filmId != heldFilm && again.mediumId != heldMedium);
        QCOMPARE(Count(conn, "select count(*) from booklet where film_id=" + QString::number(again.filmId)),
                 1);
        QCOMPARE(Count(conn, "select count(*) from potisky where file is null"), 1);
        QCOMPARE(
            Count(conn, "select count(*) from film where nazev=(select nazev from film where id=" + f + ")"),
            2);
    }

    // Cards written elsewhere: read as far as they are cards of this format, refused otherwise, and never
    // half-added.
    void scriptedCards_data() { TestEnv::AddProviderRows(); }
    // The cases run one after another against one catalogue, and films counts the cards added so
    // far. After a refused card the number of films must still equal it; after an accepted one it
    // has gone up by exactly one, also for the card with two film rows.
    void scriptedCards() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::CreateWithCodeLists);
        TMyAppConfig config;
        QTemporaryDir dir;
        QString error;
        // name labels failures, gives the card its file name and picks the checks in the loop. A
        // name ending in "regional" goes to the full set, two others are matched exactly, and any
        // other accepted case falls to the checks for text in whole numbers, so a new accepted
        // case needs a branch of its own.
        struct Case {
            const char* name;
            QStringList statements;
            bool utf16;
            bool added;
        };
        QStringList noRegions = OldCard(OldMedium, OldFilm);
        noRegions[1] =
            "CREATE TABLE medium (id integer primary key, cislo integer, vlicislo integer, lokace "
            "varchar(50), medium varchar(50), typ varchar(50), nazev varchar(80), datum date, ksmedii "
            "integer, nakupni_cena float, pujcovne float, region1 integer, stav varchar(50), vyrazeno "
            "integer)";
        // Position 13 follows from OldCard: twelve schema statements take 0 to 11, the info row is
        // 12 and the medium row 13. A table added to the schema moves it. The insert is replaced
        // along with the table because OldCard's names the region columns.
        noRegions[13] =
            "insert into medium (cislo,vlicislo,lokace,medium,typ,nazev,datum,ksmedii,nakupni_cena,"
            "pujcovne,region1,stav,vyrazeno) values ('7','2','Obývák','DVD','Film','Bez regionů',"
            "'24.12.2010','1','12,50','3,5','1','Nový','0')";
        QStringList twoFilms = OldCard(OldMedium, OldFilm);
        twoFilms << "insert into film (nazev) values ('Druhý')";
        QStringList noFilmTable = OldCard(OldMedium, OldFilm);
        // indexOf with a regular expression needs a match of the whole string, hence the ".*" at
        // the end. It gives -1 when nothing matches, which removeAt cannot take. The insert goes
        // as well as the table, since ScriptCard would fail on an insert into a table that is not
        // there.
        noFilmTable.removeAt(noFilmTable.indexOf(QRegularExpression("^insert into film.*")));
        noFilmTable.removeAt(noFilmTable.indexOf(QRegularExpression("^CREATE TABLE film .*")));
        // The two flags are utf16 and added. The version has to match as text: 07 and ' 00' are
        // the same numbers as 7 and 00 and are refused all the same. A card with broken whole
        // numbers, however, is still a card.
        const Case cases[] = {
            {"utf-8 regional", OldCard(OldMedium, OldFilm), false, true},
            {"utf-16 regional", OldCard(OldMedium, OldFilm), true, true},
            {"no region columns", noRegions, false, true},
            {"two film rows", twoFilms, false, true},
            {"text in whole numbers",
             OldCard(OldMedium, "'1''2','x','Ап''ostrof','','','19''96',NULL,'4''','',"
                                "'a''b','','','','','9'"),
             false, true},
            {"version 7/01", OldCard(OldMedium, OldFilm, "'2010-12-24','7','01'"), false, false},
            {"version 07/00", OldCard(OldMedium, OldFilm, "'2010-12-24','07','00'"), false, false},
            {"version 7/ 00", OldCard(OldMedium, OldFilm, "'2010-12-24','7',' 00'"), false, false},
            {"no film table", noFilmTable, false, false},
        };
        int films = 0;
        for (const Case& c : cases) {
            const QString path = dir.filePath(QString::fromLatin1(c.name).replace('/', '_') + ".kf7");
            QVERIFY2(ScriptCard(path, c.statements, c.utf16, &error), qPrintable(QString(c.name) + error));
            const FilmCard::AddOutcome out = FilmCard::AddFromCard(conn, config, path, Today);
            QVERIFY2((out.result == FilmCard::AddOutcome::Added) == c.added,
                     qPrintable(QString(c.name) + out.error));
            if (!c.added) {
                // A failure while the film is being written would not be Added either, so the
                // refusal has to be NotACard by name.
                QVERIFY2(out.result == FilmCard::AddOutcome::NotACard, c.name);
                QCOMPARE(Count(conn, "select count(*) from film"), films);
                continue;
            }
            ++films;
            const QString f = QString::number(out.filmId), m = QString::number(out.mediumId);
            QCOMPARE(Count(conn, "select count(*) from film"), films);
            if (QByteArray(c.name).endsWith("regional")) {
                QCOMPARE(Value(conn, "select nazev from film where id=" + f),
                         QString::fromUtf8("Старый фильм"));
                QCOMPARE(Value(conn, "select nazev from medium where id=" + m),
                         QString::fromUtf8("Старый диск"));
                QCOMPARE(Value(conn, "select nakupni_cena from medium where id=" + m).toDouble(), 12.5);
                QCOMPARE(Value(conn, "select pujcovne from medium where id=" + m).toDouble(), 3.5);
                QCOMPARE(Value(conn, "select v_cislo2 from film where id=" + f).toDouble(), 1.5);
                QCOMPARE(Value(conn, "select datum from film where id=" + f).left(10), QString("2010-12-24"));
                QCOMPARE(Value(conn, "select datum from medium where id=" + m).left(10),
                         QString("2010-12-24"));
                QCOMPARE(Line(conn, "select regiona,regionb,regionc from medium where id=" + m),
                         QString("0/1/0"));
                // The year and the numbers 4 and 9 come from the card, also when the second
                // regional card brings the same ones again, while the NULL vlcislo turns into 1.
                QCOMPARE(Line(conn, "select rok,vlcislo,vlicislo,cislo from film where id=" + f),
                         QString("1996/1/4/9"));
                QCOMPARE(
                    Value(conn, "select count(*) from f_herci h, lide l where h.lide_id=l.id and l.kvl_id=77 "
                                "and h.hlavni=1 and h.film_id=" +
                                    f),
                    QString("1"));
                // An empty code-list value resolves to "N/A".
                QCOMPARE(
                    Value(conn, "select c.nazev from film f, c_edice c where f.edice_id=c.id and f.id=" + f),
                    QString("N/A"));
            } else if (QByteArray(c.name) == "no region columns") {
                QCOMPARE(Line(conn, "select regiona,regionb,regionc from medium where id=" + m),
                         QString("0/0/0"));
            } else if (QByteArray(c.name) == "two film rows") {
                QCOMPARE(Value(conn, "select nazev from film where id=" + f),
                         QString::fromUtf8("Старый фильм"));
            } else {
                // An apostrophe makes the whole number unreadable: 19'96 gives 0, neither 1996 nor
                // 19. In the name the same character is ordinary text and stays.
                QCOMPARE(Line(conn, "select rok,kvl_id,vlicislo from film where id=" + f), QString("0/0/0"));
                QCOMPARE(Value(conn, "select nazev from film where id=" + f), QString::fromUtf8("Ап'ostrof"));
            }
        }
        QFile notACard(dir.filePath("text.kf7"));
        QVERIFY(notACard.open(QIODevice::WriteOnly) && notACard.write("no database") > 0);
        notACard.close();
        QCOMPARE(FilmCard::AddFromCard(conn, config, notACard.fileName(), Today).result,
                 FilmCard::AddOutcome::NotACard);
        // SQLite normally creates a missing file when it opens a database for writing. The check
        // that follows makes sure that asking for a missing card does not leave an empty file
        // behind.
        QCOMPARE(FilmCard::AddFromCard(conn, config, dir.filePath("missing.kf7"), Today).result,
                 FilmCard::AddOutcome::NotACard);
        QVERIFY(!QFile::exists(dir.filePath("missing.kf7")));
    }
};

TAVRINO_TEST(FilmCardTest)
#include "FilmCardTest.moc"
