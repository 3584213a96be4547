#include "media/FilmsOnMedia.h"
#include "MediumFixture.h"
#include "db/Schema.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const QDate kToday(2026, 12, 13);

struct Db : MediumFixture::Db {
    using MediumFixture::Db::Db;
    // Every row of a one-column query, joined by ",".
    QString Column(const QString& sql) {
        QStringList out;
        QSqlQuery q = conn.Select(sql);
        while (q.next())
            out << (q.value(0).isNull() ? QStringLiteral("NULL") : q.value(0).toString());
        return out.join(QLatin1Char(','));
    }
    bool Film(int id, int medium, const QVariant& place, int cislo = 0) {
        return MediumFixture::AddFilm(conn, id, medium,
                                      {{"cislo", cislo ? cislo : id}, {"vlicislo", id}, {"poradi", place}});
    }
};

// Positions already on the target medium 4 (empty: no film there), written into films 20, 21, ...
void AddPlaces(Db& d, const QVariantList& places) {
    int id = 20;
    for (const QVariant& p : places)
        QVERIFY2(d.Film(id++, 4, p), qPrintable(d.conn.LastError()));
}

} // namespace

class FilmsOnMediaTest : public QObject {
    Q_OBJECT
private slots:
    // A film that arrives (moved or copied) goes after the greatest positive position of the target medium;
    // zeros, negative and missing positions count as none. The films it left keep their positions.
    void arrivingPlace_data() { TestEnv::AddProviderRows(); }
    void arrivingPlace() {
        QFETCH(QString, provider);
        struct Case {
            const char* name;
            QVariantList places;
            qint64 next;
        };
        const Case cases[] = {{"1, 2, 5", {1, 2, 5}, 6},
                              {"zeros", {0, 0}, 1},
                              {"none, zero and negative", {QVariant(), 0, -3}, 1},
                              {"empty medium", {}, 1}};
        for (const Case& c : cases) {
            MAKE_MEDIUM_CATALOGUE(db, provider, QString());
            Db d(db);
            AddPlaces(d, c.places);
            QVERIFY(d.Film(8, 1, 3));
            QCOMPARE(FilmsOnMedia::NextPlace(d.conn, "4"), c.next);
            // Copies first (the sources stay where they are), then the sources themselves move after them.
            const FilmsOnMedia::Outcome copied = FilmsOnMedia::CopyFilms(d.conn, {"1", "8"}, "4", kToday);
            QVERIFY2(copied.ok, qPrintable(copied.error));
            QCOMPARE(d.Column("select poradi from film where id in (" + copied.newFilmIds.join(',') +
                              ") order by id"),
                     QStringLiteral("%1,%2").arg(c.next).arg(c.next + 1));
            QCOMPARE(d.Value("select poradi from film where id=8"), QStringLiteral("3"));
            const FilmsOnMedia::Outcome moved = FilmsOnMedia::MoveFilms(d.conn, {"8", "1"}, "4");
            QVERIFY2(moved.ok, qPrintable(moved.error));
            QCOMPARE(d.Column("select poradi from film where id in (8,1) order by id"),
                     QStringLiteral("%1,%2").arg(c.next + 3).arg(c.next + 2));
            QCOMPARE(d.Value("select count(*) from film where medium_id=1"), QStringLiteral("0"));
            QCOMPARE(d.Value("select count(*) from film where medium_id=4"),
                     QString::number(c.places.size() + 4));
        }
    }

    // One copy carries the film's descriptive columns, booklet picture, links, bonus items and prizes;
    // it gets new numbers counted over the whole film table, today's dates and no prices, links to the web,
    // covers or loans.
    void copyFilm_data() { TestEnv::AddProviderRows(); }
    void copyFilm() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        QVERIFY(d.Film(8, 1, 2, 100)); // the greatest film number: the copies get 101, 102
        QVERIFY(d.conn.Exec("update film set original_nazev='Kolya', info='Obsah', vinfo='Pozn.', "
                            "url='http://example.org', trailer='t', oscar=1, clev=1, vlcena1=5, pujceno=1, "
                            "jeobal=1, vhodnoceni=4, rok=1996, datum='2001-02-03', rezie='Jan Svěrák', "
                            "vlicislo=40, shlednuto_datum=NULL, v_cislo2=12345.67 where id=1"));
        QVERIFY(d.conn.WritePicture("booklet", "booklet", "film_id=1", QByteArray("\xff\xd8jpeg\0x", 7)));
        auto ins = [&](const char* table, const QList<QPair<QString, QVariant>>& values) {
            QVERIFY2(TestDb::Insert(d.conn, table, values), qPrintable(d.conn.LastError()));
        };
        ins("obaly", {{"film_id", 1}, {"medium_id", 0}, {"kolekce_id", 0}, {"file", "000001_1.jpg"}});
        for (int zeme : {56, 203})
            ins("f_zeme", {{"film_id", 1}, {"zeme_id", zeme}});
        ins("f_tit", {{"film_id", 1}, {"tit_id", 56}});
        ins("f_zvuk", {{"film_id", 1}, {"zvuk_id", 56}, {"kanal_id", 1}});
        ins("f_zvuk", {{"film_id", 1}, {"zvuk_id", 271}, {"kanal_id", QVariant()}});
        for (int zanr : {1, 3})
            ins("f_zanr", {{"film_id", 1}, {"zanr_id", zanr}});
        ins("f_lide", {{"film_id", 1}, {"lide_id", 7}, {"profese", 1}, {"pozice", 1}});
        ins("f_herci", {{"film_id", 1}, {"lide_id", 8}, {"role", "Louka"}, {"hlavni", 1}});
        ins("f_herci", {{"film_id", 1}, {"lide_id", 9}, {"role", "O'Brien"}, {"hlavni", 0}});
        ins("f_herci", {{"film_id", 1}, {"lide_id", 10}, {"role", QVariant()}, {"hlavni", 0}});
        const QString info300 = QString(299, QLatin1Char('x')) + QLatin1Char('\'');
        ins("bonus", {{"film_id", 1},
                      {"cislo", 2},
                      {"nazev", "Making of"},
                      {"cz_zvuk", 1},
                      {"cz_tit", 0},
                      {"info", info300},
                      {"info_text", "x"},
                      {"delka", 12},
                      {"shlednuto", 1},
                      {"vhodnoceni", 3},
                      {"zanr_id", QVariant()}});
        ins("ceny",
            {{"film_id", 1}, {"kategorie_id", 1}, {"soutez_id", 1}, {"rok", 1997}, {"info", "Oscar"}});

        const FilmsOnMedia::Outcome out = FilmsOnMedia::CopyFilms(d.conn, {"1", "8"}, "4", kToday);
        QVERIFY2(out.ok, qPrintable(out.error));
        QCOMPARE(out.newFilmIds, QStringList({"9", "10"}));
        // Numbers count on from the whole table, in the order of the sources.
        QCOMPARE(d.Column("select cislo from film where id>8 order by id"), QStringLiteral("101,102"));
        QCOMPARE(d.Column("select vlicislo from film where id>8 order by id"), QStringLiteral("41,42"));
        QCOMPARE(d.Column("select poradi from film where id>8 order by id"), QStringLiteral("1,2"));
        // A number of a float column as stored, not as the driver gives it (12345.7 on MariaDB).
        QCOMPARE(TestDb::StoredSingle(d.conn, "v_cislo2", "film where id=9"), double(12345.67f));

        const QString copy = "select %1 from film where id=9";
        auto field = [&](const char* column) { return d.Value(copy.arg(QLatin1String(column))); };
        QCOMPARE(field("nazev"), QStringLiteral("Kolja"));
        QCOMPARE(field("original_nazev"), QStringLiteral("Kolya"));
        QCOMPARE(field("rezie"), QStringLiteral("Jan Svěrák"));
        QCOMPARE(field("info_text"), QStringLiteral("Obsah"));
        QCOMPARE(field("n"), QStringLiteral("k"));
        QCOMPARE(field("rok"), QStringLiteral("1996"));
        QCOMPARE(field("vhodnoceni"), QStringLiteral("4"));
        QCOMPARE(field("typ_id"), QStringLiteral("1"));
        QCOMPARE(field("medium_id"), QStringLiteral("4"));
        QVERIFY(field("datum").startsWith("2026-12-13"));
        QVERIFY(field("datum_editace").startsWith("2026-12-13"));
        QVERIFY(field("shlednuto_datum").startsWith("2001-02-03")); // none: the source's entry date
        for (const char* empty : {"url", "trailer"})
            QVERIFY2(field(empty).isEmpty(), empty);
        QCOMPARE(d.Column(copy.arg("oscar")), QStringLiteral("NULL"));
        QCOMPARE(d.Column(copy.arg("clev")) + d.Column(copy.arg("vlcena1")), QStringLiteral("NULLNULL"));
        QCOMPARE(field("pujceno"), QStringLiteral("0"));
        QCOMPARE(field("jeobal"), QStringLiteral("0")); // covers are not copied
        QCOMPARE(d.Value("select count(*) from obaly where film_id=9"), QStringLiteral("0"));
        // The source is untouched.
        QCOMPARE(d.Value("select url from film where id=1"), QStringLiteral("http://example.org"));
        QCOMPARE(d.Value("select cislo from film where id=1"), QStringLiteral("1"));

        QCOMPARE(d.conn.ReadPicture("booklet", "booklet", "film_id=9"), QByteArray("\xff\xd8jpeg\0x", 7));
        QCOMPARE(d.Value("select count(*) from booklet where film_id=10"), QStringLiteral("1"));
        QCOMPARE(d.Column("select zeme_id from f_zeme where film_id=9 order by zeme_id"),
                 QStringLiteral("56,203"));
        QCOMPARE(d.Column("select tit_id from f_tit where film_id=9"), QStringLiteral("56"));
        QCOMPARE(d.Column("select kanal_id from f_zvuk where film_id=9 order by zvuk_id"),
                 QStringLiteral("1,NULL"));
        QCOMPARE(d.Column("select zanr_id from f_zanr where film_id=9 order by zanr_id"),
                 QStringLiteral("1,3"));
        QCOMPARE(d.Column("select profese from f_lide where film_id=9"), QStringLiteral("1"));
        QCOMPARE(d.Column("select role from f_herci where film_id=9 order by lide_id"),
                 QStringLiteral("Louka,O'Brien,NULL"));
        QCOMPARE(d.Value("select count(*) from lide"), QStringLiteral("0"));
        QCOMPARE(d.Value("select info from bonus where film_id=9"), info300);
        QCOMPARE(d.Value("select info_text from bonus where film_id=9"), info300.left(251));
        QCOMPARE(d.Column("select zanr_id from bonus where film_id=9"), QStringLiteral("NULL"));
        QCOMPARE(d.Column("select rok from ceny where film_id=9"), QStringLiteral("1997"));
        QCOMPARE(d.Value("select count(*) from f_herci where film_id=1"), QStringLiteral("3"));
    }

    // A statement of the copy that fails rolls back every copy of the action: no film row, booklet, link,
    // bonus or prize row is left, also of the copies made before it.
    void failingInsertLeavesNothing_data() { TestEnv::AddProviderRows(); }
    void failingInsertLeavesNothing() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        QVERIFY(d.Film(8, 1, 2));
        QVERIFY(TestDb::Insert(d.conn, "f_zanr", {{"film_id", 1}, {"zanr_id", 1}}));
        QVERIFY(TestDb::Insert(d.conn, "f_zanr", {{"film_id", 8}, {"zanr_id", 1}}));
        // A bonus item's name may be used once only: the second film's copy of it is refused.
        QVERIFY(TestDb::Insert(d.conn, "bonus", {{"film_id", 8}, {"nazev", "Trailer"}, {"cislo", 1}}));
        QVERIFY2(d.conn.Exec("create unique index bonus_nazev_once on bonus (nazev)"),
                 qPrintable(d.conn.LastError()));
        const QString before =
            d.Value("select count(*) from film") + "/" + d.Value("select count(*) from booklet") + "/" +
            d.Value("select count(*) from f_zanr") + "/" + d.Value("select count(*) from bonus");

        const FilmsOnMedia::Outcome out = FilmsOnMedia::CopyFilms(d.conn, {"1", "8"}, "4", kToday);
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QVERIFY(out.newFilmIds.isEmpty());
        QCOMPARE(d.Value("select count(*) from film") + "/" + d.Value("select count(*) from booklet") + "/" +
                     d.Value("select count(*) from f_zanr") + "/" + d.Value("select count(*) from bonus"),
                 before);
        QCOMPARE(d.Value("select count(*) from film where medium_id=4"), QStringLiteral("0"));
        // The connection is usable afterwards, and a copy that can be made is made.
        QVERIFY(FilmsOnMedia::CopyFilms(d.conn, {"1"}, "4", kToday).ok);
    }

    // Ids that are no numbers never reach a statement, and an empty target is refused.
    void refusesBadIds_data() { TestEnv::AddProviderRows(); }
    void refusesBadIds() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        QVERIFY(!FilmsOnMedia::CopyFilms(d.conn, {"1"}, "", kToday).ok);
        QVERIFY(!FilmsOnMedia::MoveFilms(d.conn, {"1"}, "").ok);
        QVERIFY(!FilmsOnMedia::MoveFilms(d.conn, {"1' or '1'='1"}, "4").ok);
        QVERIFY(!FilmsOnMedia::CopyFilms(d.conn, {"99"}, "4", kToday).ok); // no such film
        QCOMPARE(d.Value("select medium_id from film where id=1"), QStringLiteral("1"));
        QCOMPARE(d.Value("select count(*) from film"), QStringLiteral("1"));
    }

    // Renumbering gives 1..n in the order given; exchanging two positions raises the neighbour's position
    // below 1 to 1, never the moved film's own.
    void renumberAndSwap_data() { TestEnv::AddProviderRows(); }
    void renumberAndSwap() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        AddPlaces(d, {5, 0, 0}); // films 20, 21, 22
        QVERIFY(FilmsOnMedia::Renumber(d.conn, {"22", "20", "21"}).ok);
        QCOMPARE(d.Column("select poradi from film where medium_id=4 order by id"), QStringLiteral("2,3,1"));

        QVERIFY(d.conn.Exec("update film set poradi=0 where id in (21,22)"));
        // Moving film 21 (0) down past film 22 (0): 21 gets 1, 22 gets 0.
        QVERIFY(FilmsOnMedia::SwapPlaces(d.conn, "21", 0, "22", 0).ok);
        QCOMPARE(d.Column("select poradi from film where id in (21,22) order by id"), QStringLiteral("1,0"));
        QVERIFY(FilmsOnMedia::SwapPlaces(d.conn, "20", 3, "21", 1).ok);
        QCOMPARE(d.Column("select poradi from film where id in (20,21) order by id"), QStringLiteral("1,3"));
    }

    // A collection's barcode goes into each of its media as it is, apostrophe and all.
    void copyBarcode_data() { TestEnv::AddProviderRows(); }
    void copyBarcode() {
        QFETCH(QString, provider);
        MAKE_MEDIUM_CATALOGUE(db, provider, QString());
        Db d(db);
        QVERIFY(FilmsOnMedia::CopyBarcode(d.conn, "12'34", {"1", "3"}).ok);
        QCOMPARE(d.Column("select carovy_kod from medium order by id"),
                 QStringLiteral("12'34,NULL,12'34,NULL"));
    }
};

TAVRINO_TEST(FilmsOnMediaTest)
#include "FilmsOnMediaTest.moc"
