/*
 * Checks the figures computed from the film and loan tables, and the window, loan page and
 * spreadsheets that show them. Most tests build the same small catalogue through STAT_WINDOW,
 * whose numbers are chosen so that each expected value can be worked out by hand; others compare
 * with plain SQL run on the same data. The computing functions are called first on their own, then
 * through the widgets and the exported files read back. The clock, the launcher, the default
 * locale and the open-after-export switch are global, so cleanup puts them back after each test.
 */
#include "reports/Statistics.h"
#include "XlsReadBack.h"
#include "catalogue/CataloguePart.h"
#include "db/Dbhlavni.h"
#include "platform/Clock.h"
#include "platform/Launcher.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/ExportDone.h"
#include "platform/xls/XlsWorkbook.h"
#include "reports/LoanStatistics.h"
#include "reports/LoanStatisticsPage.h"
#include "reports/ReportsPart.h"
#include "reports/Stat.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/GridCheck.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

using Statistics::CountPage;
using Statistics::CountRow;
using namespace XlsReadBack;

namespace {

// A catalogue with known figures:
// - edition rows 901 and 902 share the name "Dvojče"; 903 is "Director's cut";
// - films 1-11 rated 0, 10, ... 100 (own ratings 0 1 2 3 4 5 0 1 2 3 4), each 100 minutes long, films 1-6 on
//   medium 1 (1000.50, 2 pieces), films 7-11 on medium 2 (234.30, 3 pieces), medium 3 carries no film;
// - film 1 has edition 901, films 2 and 3 902, film 4 903; film 1 has two subtitle links and an audio track
//   counted twice; film 12 is a link left without its film;
// - loan counters: films 1 (4/10) and 2 (0/1), contacts Jan Novák (3/7) and Eva Malá (0/2);
// - loans: medium 1 lent on 10.3.2026 for 30 (six films), medium 3 lent and returned 11.3.2026 for 20,
//   medium 2 reserved on 10.3.2026 and lent and returned on 28.2.2026 for 15.
bool MakeStatistics(Connection& conn, QString* error) {
    // The tables and their code lists have to be there first, since the rows below refer to code
    // ids and also change some code-list rows.
    if (!FilmFixture::CreateWithCodeLists(conn, error)) return false;
    // Ready-made lists of code values, pasted into the inserts in place of a run of columns: five
    // for a medium, from typ_id to stav_id, and six for a film, from typ_id to distributor_id. The
    // column order of the inserts must keep to that.
    const QString medium = FilmFixture::MediumCodes(conn);
    const QString film = FilmFixture::FilmCodes(conn);
    QStringList rows = {
        "update c_zeme set stav=1, stav_tit=1, stav_zvuk=1 where id in (10,20,30)",
        "update c_kanal set stav=1",
        "insert into c_edice (id,nazev) values (901,'Dvojče')",
        "insert into c_edice (id,nazev) values (902,'Dvojče')",
        "insert into c_edice (id,nazev) values (903,'Director''s cut')",
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,"
                       "nakupni_cena,ksmedii) values (1,%1,'A',1,1000.5,2)")
            .arg(medium),
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,"
                       "nakupni_cena,ksmedii) values (2,%1,'B',2,234.3,3)")
            .arg(medium),
        QStringLiteral("insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,"
                       "nakupni_cena,ksmedii) values (3,%1,'C',3,0,0)")
            .arg(medium),
        "insert into f_tit (film_id,tit_id) values (1,30)",
        "insert into f_tit (film_id,tit_id) values (2,30)",
        "insert into f_tit (film_id,tit_id) values (12,30)",
        "insert into f_zeme (film_id,zeme_id) values (1,20)",
        "insert into zakaznik (id,jmeno,prijmeni,carovy_kod,stat,cstat) values (1,'Jan','Novák','Z1',3,7)",
        "insert into zakaznik (id,jmeno,prijmeni,carovy_kod,stat,cstat) values (2,'Eva','Malá','Z2',0,2)",
        "insert into z_item (medium_id,zakaznik_id,datum_pujcky,cas_pujcky,reserve,pujcovne) values "
        "(1,1,'2026-03-10','10:05:00',0,30)",
        "insert into z_item (medium_id,zakaznik_id,datum_pujcky,cas_pujcky,reserve,pujcovne) values "
        "(2,2,'2026-03-10','11:00:00',1,99)",
        "insert into z_historie (medium_id,zakaznik_id,datum,cas,pujcovne) values "
        "(3,2,'2026-03-11','09:30:00',20)",
        "insert into z_historie (medium_id,zakaznik_id,datum,cas,pujcovne) values "
        "(2,1,'2026-02-28','18:00:00',15)",
        "delete from info",
        "insert into info (reset,dbmajorver,dbminorver,appmajorver,appminorver) values ('2026-01-15','7','5',"
        "'7','1')",
    };
    // The film's number drives all its values: film 7 is on medium 2, rated 60, with own rating 0
    // and the names F7 and O7. Both counters start at 0, and a booklet row is written for each
    // film.
    for (int i = 1; i <= 11; ++i)
        rows << QStringLiteral(
                    "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                    "distributor_id,nazev,original_nazev,cislo,hodnoceni,vhodnoceni,delka,stat,cstat) "
                    "values (%1,%2,%3,'F%1','O%1',%1,%4,%5,100,0,0)")
                    .arg(i)
                    .arg(i <= 6 ? 1 : 2)
                    .arg(film)
                    .arg(10 * (i - 1))
                    .arg((i - 1) % 6)
             << QStringLiteral("insert into booklet (film_id) values (%1)").arg(i);
    // Only films 1 to 4 leave the edition given by the code values, so films 5 to 11 stay together
    // in it. The lent counters are set on films 1 and 2 alone, which keeps the rankings short.
    rows << "update film set edice_id=901 where id=1"
         << "update film set edice_id=902 where id in (2,3)"
         << "update film set edice_id=903 where id=4"
         << "update film set stat=4, cstat=10 where id=1"
         << "update film set cstat=1 where id=2";
    const QString channel = TestDb::FirstId(conn, QStringLiteral("c_kanal"));
    // The identical link is inserted twice on purpose: it must count as two in one row of the
    // audio page.
    rows << QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,10,%1)").arg(channel)
         << QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (1,10,%1)").arg(channel);
    if (!TestDb::Exec(conn, rows, error)) return false;
    // The rows above carry ids of their own choosing, so the id counters are moved once all of
    // them are in.
    TestDb::MoveIdCounters(conn);
    return true;
}

// Members are destroyed in reverse order, so the window goes before the database it has open.
// Swapping the two declarations would take the database away from under the window.
struct StatWindow {
    TestEnv::TempDatabase tmp;
    FilmFixture::Window w;
    explicit StatWindow(const QString& provider) : tmp(provider) {}
};

// A macro and not a function, because the QVERIFY checks have to return from the test itself. The
// filling connection lives in an inner block and is closed before the window opens, so the window
// reads the finished catalogue from the start.
#define STAT_WINDOW(s, provider)                                                                             \
    StatWindow s(provider);                                                                                  \
    TAVRINO_REQUIRE_DB(s.tmp);                                                                               \
    {                                                                                                        \
        Connection fixtureConn;                                                                              \
        QString fixtureError;                                                                                \
        QVERIFY2(fixtureConn.Open(s.tmp.Connection(), true) && MakeStatistics(fixtureConn, &fixtureError),   \
                 qPrintable(fixtureError + fixtureConn.LastError()));                                        \
    }                                                                                                        \
    QVERIFY(s.w.Open(s.tmp));

// Writes the rows in their given order as "text=count" joined by bars, for example "0=2|1=2", so
// one comparison covers names, counts, order and number of rows.
QString Texts(const std::vector<CountRow>& rows) {
    QStringList out;
    for (const CountRow& r : rows)
        out << r.text + QLatin1Char('=') + QString::number(r.count);
    return out.join(QLatin1Char('|'));
}

// The counts of the rows of that text, smallest first ("1,2").
QString CountOf(const std::vector<CountRow>& rows, const QString& text) {
    // Rows may share a name, so all matches are collected. Sorting makes the answer independent of
    // which of the two the page lists first.
    QList<qint64> counts;
    for (const CountRow& r : rows)
        if (r.text == text) counts << r.count;
    std::sort(counts.begin(), counts.end());
    QStringList out;
    for (qint64 n : counts)
        out << QString::number(n);
    return out.join(QLatin1Char(','));
}

} // namespace

class StatisticsTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row, so no test depends on the
    // locale of the machine.
    void init() { QLocale::setDefault(QLocale::c()); }
    // Runs after a failed test as well, which is why the resets stand here and not at the end of
    // the tests. The launcher handler set in loanPage refers to a local list of that test and must
    // not stay installed once the test has returned.
    void cleanup() {
        Clock::Reset();
        Launcher::SetHandler(nullptr);
        ExportDone::SetOpenWhenDone(false);
        QLocale::setDefault(QLocale::c());
    }

    void numberFormats() {
        // The decimal sign comes from the argument, not from the locale, which is C here. With 0
        // decimals the value is rounded and has no decimal sign: 1234567.8 becomes 1 234 568. The
        // grouping starts at four digits and leaves the minus sign in front of the first group.
        const struct {
            double value;
            int decimals;
            const char* text;
        } cases[] = {{0, 2, "0,00"},           {999.5, 2, "999,50"},
                     {1234.75, 2, "1 234,75"}, {1234567.8, 0, "1 234 568"},
                     {-1500, 0, "-1 500"},     {100, 0, "100"}};
        for (auto c : cases)
            QCOMPARE(Statistics::FormatNumber(c.value, c.decimals, QLatin1Char(',')),
                     QString::fromUtf8(c.text));
    }

    // The count pages, the totals and the rankings on a known catalogue; the reset of the period counters.
    void figures_data() { TestEnv::AddProviderRows(); }
    void figures() {
        QFETCH(QString, provider);
        // The totals below are expected in Czech form, such as 1 234,80, so this locale is made
        // the default before the window opens.
        QLocale::setDefault(QLocale(QLocale::Czech));
        STAT_WINDOW(s, provider);
        TFdb& db = *s.w.db;
        QString error;
        std::vector<CountRow> rows;

        QVERIFY2(Statistics::Count(db, CountPage::Edice, rows, &error), qPrintable(error));
        // Two rows of one name are each counted by their own id; an apostrophe in a name is no problem.
        QCOMPARE(CountOf(rows, QString::fromUtf8("Dvojče")), QString("1,2"));
        QCOMPARE(CountOf(rows, QString::fromUtf8("Director's cut")), QString("1"));
        QVERIFY2(Statistics::Count(db, CountPage::Hodnoceni, rows, &error), qPrintable(error));
        // The ranges share their bounds, and the ratings from 10 to 90 all lie on one. The counts
        // still add up to the eleven films, so a rating on a bound is neither counted twice nor
        // lost.
        QCOMPARE(Texts(rows), QString("N/A=2|10-20=1|20-30=1|30-40=1|40-50=1|50-60=1|60-70=1|70-80=1|"
                                      "80-90=1|90-100=1"));
        QVERIFY2(Statistics::Count(db, CountPage::Vhodnoceni, rows, &error), qPrintable(error));
        // Own ratings run 0 to 5 and start again at film 7, so each value has two films except 5,
        // which only film 6 has.
        QCOMPARE(Texts(rows), QString("0=2|1=2|2=2|3=2|4=2|5=1"));
        // This page counts media, not the films on them: the sum is 3, with the medium that
        // carries no film included.
        QVERIFY2(Statistics::Count(db, CountPage::Medium, rows, &error), qPrintable(error));
        qint64 media = 0;
        for (const CountRow& r : rows)
            media += r.count;
        QCOMPARE(media, 3);
        QVERIFY2(Statistics::Count(db, CountPage::Tit, rows, &error), qPrintable(error));
        qint64 subtitles = 0;
        for (const CountRow& r : rows)
            subtitles += r.count;
        QCOMPARE(subtitles, 2); // the link without its film is not counted
        QVERIFY2(Statistics::Count(db, CountPage::Zvuk, rows, &error), qPrintable(error));
        // The same language and channel twice on one film count twice, in one row.
        Statistics::SortByCount(rows);
        QCOMPARE(rows.front().count, 2);
        // Compared from the right, as the row's text may have more in front of the language name.
        // The expected name is read from the code list, so the test does not depend on its
        // wording.
        QCOMPARE(rows.front().text.right(
                     TestDb::Value(*db.UniDatabase, "select z_nazev from c_zeme where id=10").size()),
                 TestDb::Value(*db.UniDatabase, "select z_nazev from c_zeme where id=10"));
        // All other audio rows stay at 0, so the repeated link was not spread over a second row.
        QCOMPARE(rows[1].count, 0);

        Statistics::Summary sum;
        QVERIFY2(Statistics::ComputeSummary(db, QString::fromUtf8("Kč"), sum, &error), qPrintable(error));
        const QStringList figures = {sum.films,        sum.media,       sum.pieces,        sum.totalPrice,
                                     sum.averagePrice, sum.totalLength, sum.averageLength, sum.loansTotal,
                                     sum.loansPeriod,  sum.resetDate,   sum.lentFilms,     sum.reservedFilms};
        // The price is 1000.50 + 234.30 + 0 = 1234.80, and the average divides by all three media,
        // giving 411.60. Loans come from the contacts' counters, 7 + 2 = 9 in total and 3 + 0 = 3
        // in the period; the films' own counters would give 11 and 4. Six films are lent with
        // medium 1, and the five on medium 2 are reserved.
        QCOMPARE(figures, (QStringList{"11", "3", "5", QString::fromUtf8("1 234,80 Kč"),
                                       QString::fromUtf8("411,60 Kč"), "1 100 min", "100 min", "9", "3",
                                       "15.1.2026", "6", "5"}));
        QCOMPARE(sum.dbVersion + "/" + sum.appVersion, QString("7.5/7.1"));

        Statistics::Rankings r;
        QVERIFY2(Statistics::ComputeRankings(db, r, &error), qPrintable(error));
        // A counter of 0 keeps a film or contact off the list: film 2 and Eva Malá have no loans
        // in the period and appear only in the totals.
        QCOMPARE(r.periodFilms, QStringList{"4x F1 (O1)"});
        QCOMPARE(r.totalFilms, (QStringList{"10x F1 (O1)", "1x F2 (O2)"}));
        QCOMPARE(r.periodContacts, QStringList{QString::fromUtf8("3x Jan Novák")});
        QCOMPARE(r.totalContacts,
                 (QStringList{QString::fromUtf8("7x Jan Novák"), QString::fromUtf8("2x Eva Malá")}));
        const QString html = Statistics::RankingsHtml(r, sum.resetDate);
        // The reset date is handed over as text already formatted by the summary and appears in
        // both headings.
        QVERIFY(html.contains(QString::fromUtf8("<b>Nejpůjčovanější od 15.1.2026</b>")));
        QVERIFY(html.contains(QString::fromUtf8("<b>Za období od 15.1.2026 </b>")));

        // The clock is fixed so that the reset date written to the database is known in advance.
        Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        QVERIFY2(Statistics::ResetCounters(db, Clock::Today(), &error), qPrintable(error));
        Connection& c = *db.UniDatabase;
        // Two sums joined as text, so "00" means that both the films' and the contacts' period
        // counters are 0.
        QCOMPARE(TestDb::Value(c, "select sum(stat) from film") +
                     TestDb::Value(c, "select sum(stat) from zakaznik"),
                 QString("00"));
        // The reset touches the period counters only; the contacts' lifetime counts still add up
        // to 7 + 2.
        QCOMPARE(TestDb::Count(c, "select sum(cstat) from zakaznik"), 9);
        QVERIFY2(Statistics::ComputeSummary(db, QString::fromUtf8("Kč"), sum, &error), qPrintable(error));
        QCOMPARE(sum.resetDate + "/" + sum.loansPeriod + "/" + sum.loansTotal, QString("14.12.2026/0/9"));

        // More lent films than a ranking shows, counted in an order of their own: the rankings are the ones
        // the plain "order by the count desc limit 5" statements give.
        QVERIFY(c.Exec("update film set stat=(id*7)%12, cstat=(id*5)%13"));
        // Builds the expected lines straight from the database in the ranking's format, "11x F5
        // (O5)". The two formulas above give eleven films eleven different values, because 7 has
        // no common factor with 12 nor 5 with 13, so the order has no ties the database could
        // settle either way.
        auto plain = [&c](const char* counter) {
            QStringList lines;
            QSqlQuery q(c.Database());
            q.exec(QStringLiteral(
                       "select nazev, original_nazev, %1 from film where %1>0 order by %1 desc limit 5")
                       .arg(QLatin1String(counter)));
            while (q.next())
                lines << q.value(2).toString() + "x " + q.value(0).toString() + " (" + q.value(1).toString() +
                             ")";
            return lines;
        };
        Statistics::Rankings again;
        QVERIFY2(Statistics::ComputeRankings(db, again, &error), qPrintable(error));
        QCOMPARE(again.periodFilms.size(), 5);
        QCOMPARE(again.periodFilms, plain("stat"));
        QCOMPARE(again.totalFilms, plain("cstat"));
    }

    // The genre, audio, subtitle and country pages count, row by row of their code list, exactly the link
    // rows a plain statement finds for that id among the films there are (links of a missing film left out,
    // a film's repeated link counted each time).
    void linkCountsMatchPlainStatements_data() { TestEnv::AddProviderRows(); }
    void linkCountsMatchPlainStatements() {
        QFETCH(QString, provider);
        STAT_WINDOW(s, provider);
        TFdb& db = *s.w.db;
        Connection& c = *db.UniDatabase;
        const QString genre = TestDb::FirstId(c, QStringLiteral("c_zanr"));
        const QString channel = TestDb::FirstId(c, QStringLiteral("c_kanal"));
        QStringList links;
        // Film 2 stands twice to give a repeated link, and 12 and 40 have no film row. The
        // remainders spread the links over several codes: film 7 gets the first genre id plus 1,
        // country 10, subtitle 20 and audio 30.
        for (int film : {1, 2, 2, 3, 7, 12, 40})
            links << QStringLiteral("insert into f_zanr (film_id,zanr_id) values (%1,%2+%3)")
                         .arg(film)
                         .arg(genre)
                         .arg(film % 3)
                  << QStringLiteral("insert into f_zeme (film_id,zeme_id) values (%1,%2)")
                         .arg(film)
                         .arg(film % 2 ? 10 : 30)
                  << QStringLiteral("insert into f_tit (film_id,tit_id) values (%1,%2)")
                         .arg(film)
                         .arg(film % 2 ? 20 : 10)
                  << QStringLiteral("insert into f_zvuk (film_id,zvuk_id,kanal_id) values (%1,%2,%3)")
                         .arg(film)
                         .arg(film < 5 ? 20 : 30)
                         .arg(channel);
        // Links that name no row or no film count nowhere.
        links << QStringLiteral("insert into f_zanr (film_id,zanr_id) values (NULL,%1)").arg(genre)
              << QStringLiteral("insert into f_zanr (film_id,zanr_id) values (2,NULL)");
        QString error;
        QVERIFY2(TestDb::Exec(c, links, &error), qPrintable(error));
        // One page with the code list it walks and the statement that counts a row by itself.
        // onlyWhere names the flag column that must be 1 for a code to be on the page, or is null
        // when the whole list is shown.
        struct Case {
            CountPage page;
            ListSql::CodeList list;
            const char* count; // %1: the row's id, %2: its channel
            const char* onlyWhere;
        };
        const Case cases[] = {
            {CountPage::Zanr, ListSql::CodeList::Zanr, "select count(*) from f_zanr where zanr_id=%1",
             nullptr},
            {CountPage::Zeme, ListSql::CodeList::Zeme, "select count(*) from f_zeme where zeme_id=%1",
             "stav"},
            {CountPage::Tit, ListSql::CodeList::Zeme, "select count(*) from f_tit where tit_id=%1",
             "stav_tit"},
        };
        // Added to each counting statement so that the links of films 12 and 40 drop out of the
        // expected number.
        const QString existing = QStringLiteral(" and film_id in (select id from film)");
        for (const Case& k : cases) {
            std::vector<CountRow> rows;
            QVERIFY2(Statistics::Count(db, k.page, rows, &error), qPrintable(error));
            // This is the window's own data set, and walking it moves its current row. The page is
            // computed before that, and the expected numbers follow the same row order.
            DataSet* source = db.CodeListQuery(k.list);
            QList<qint64> expected, counted;
            qint64 total = 0;
            for (int r = 0; r < source->RecordCount(); ++r) {
                source->MoveTo(r);
                // A code without the flag has no row on the page, so it must add nothing to the
                // expected list either, not even a 0.
                if (k.onlyWhere && source->Int(QLatin1String(k.onlyWhere)) != 1) continue;
                const qint64 n =
                    TestDb::Count(c, QString::fromLatin1(k.count).arg(source->Text("id")) + existing);
                expected << n;
                total += n;
            }
            for (const CountRow& r : rows)
                counted << r.count;
            // Comparing whole lists checks the number of rows and their order along with the
            // counts. The total below keeps the test from passing on zeros alone.
            QCOMPARE(counted, expected);
            QVERIFY(total > 2);
        }
        std::vector<CountRow> rows;
        QVERIFY2(Statistics::Count(db, CountPage::Zvuk, rows, &error), qPrintable(error));
        QList<qint64> expected, counted;
        // Audio stands apart from the table above because its rows are pairs of language and
        // channel, and a link has to match both.
        DataSet* audio = db.UQc_zvuk;
        for (int r = 0; r < audio->RecordCount(); ++r) {
            audio->MoveTo(r);
            expected << TestDb::Count(c, QStringLiteral("select count(*) from f_zvuk where zvuk_id=%1 and "
                                                        "kanal_id=%2")
                                                 .arg(audio->Text("id"), audio->Text("kanal_id")) +
                                             existing);
        }
        for (const CountRow& r : rows)
            counted << r.count;
        QCOMPARE(counted, expected);

        // The window's computation reads the film table's counted columns once for every page: the same
        // rows, also for values that are no number.
        QVERIFY(c.Exec("update film set typ_id=NULL where id=3"));
        // SQLite columns ordinarily accept a value of another type, so only there is a text put
        // into this code column.
        if (provider == "SQLite") QVERIFY(c.Exec("update film set norma_id='x' where id=4"));
        // One cache serves all pages in turn, so later pages read what an earlier one has stored.
        // Each page is also counted without it, and both results must be the same in text, count
        // and order.
        Statistics::CountCache cache;
        for (CountPage page : Statistics::ComputeOrder()) {
            std::vector<CountRow> alone, shared;
            QVERIFY2(Statistics::Count(db, page, alone, &error), qPrintable(error));
            QVERIFY2(Statistics::Count(db, page, shared, &error, &cache), qPrintable(error));
            QCOMPARE(Texts(shared), Texts(alone));
        }
        // The totals and the rankings read from the same pass.
        QVERIFY(c.Exec("update film set stat=(id*7)%4, cstat=(id*5)%6, delka=id*10"));
        // A film without a length must not pull the average down: 610 minutes over the ten films
        // that have one is 61, while dividing by all eleven would give about 55.
        QVERIFY(c.Exec("update film set delka=NULL where id=5"));
        // A new cache, because the first one was filled before the film table changed and still
        // holds the old columns. It must be filled after the updates and used only while the table
        // stays as it is.
        Statistics::CountCache after;
        rows.clear();
        // Counting one page is what fills the cache; the totals and rankings below are then given
        // the same object.
        QVERIFY2(Statistics::Count(db, CountPage::Typ, rows, &error, &after), qPrintable(error));
        Statistics::Summary alone, shared;
        Statistics::Rankings aloneRanks, sharedRanks;
        QVERIFY2(Statistics::ComputeSummary(db, "EUR", alone, &error) &&
                     Statistics::ComputeSummary(db, "EUR", shared, &error, &after) &&
                     Statistics::ComputeRankings(db, aloneRanks, &error) &&
                     Statistics::ComputeRankings(db, sharedRanks, &error, &after),
                 qPrintable(error));
        QCOMPARE(shared.totalLength + "/" + shared.averageLength,
                 alone.totalLength + "/" + alone.averageLength);
        // The expected average comes from SQL's avg, which leaves NULL out, so the two
        // computations are also held to an outside value and not only to each other.
        QCOMPARE(alone.averageLength,
                 Statistics::FormatNumber(TestDb::Value(c, "select avg(delka) from film").toDouble(), 0) +
                     " min");
        QCOMPARE(sharedRanks.periodFilms + sharedRanks.totalFilms,
                 aloneRanks.periodFilms + aloneRanks.totalFilms);
        // Ten films have a total above 0, so the list is really cut at five.
        QCOMPARE(aloneRanks.totalFilms.size(), 5);
    }

    // An empty catalogue: every code-list row with 0, the ranges and ratings with 0, the empty values.
    void emptyCatalogue() {
        // Set up by hand, because STAT_WINDOW would add its films and loans. The filling
        // connection is again closed by its block before the window opens.
        TestEnv::TempDatabase tmp(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(tmp);
        {
            Connection conn;
            QString error;
            QVERIFY(conn.Open(tmp.Connection(), true));
            QVERIFY2(FilmFixture::CreateWithCodeLists(conn, &error), qPrintable(error));
        }
        FilmFixture::Window w;
        QVERIFY(w.Open(tmp));
        QString error;
        std::vector<CountRow> rows;
        for (CountPage page : Statistics::ComputeOrder()) {
            QVERIFY2(Statistics::Count(*w.db, page, rows, &error), qPrintable(error));
            // This also holds for a page without rows, so the row count of the last page is
            // compared separately below.
            QVERIFY(std::all_of(rows.begin(), rows.end(), [](const CountRow& r) { return r.count == 0; }));
        }
        QCOMPARE(int(rows.size()), 10); // the last page computed is "Hodnocení"
        Statistics::Summary s;
        QVERIFY2(Statistics::ComputeSummary(*w.db, "EUR", s, &error), qPrintable(error));
        // The number of pieces is an empty text and not "0", unlike the other totals of an empty
        // catalogue.
        QCOMPARE((QStringList{s.films, s.media, s.pieces, s.totalPrice, s.totalLength, s.loansTotal}),
                 (QStringList{"0", "0", "", "0 EUR", "0 min", "0"}));
        Statistics::Rankings r;
        QVERIFY(Statistics::ComputeRankings(*w.db, r, &error));
        QVERIFY(r.periodFilms.isEmpty() && r.totalContacts.isEmpty());
    }

    // A failing statement inside the reset leaves every counter as it was.
    void resetFailsAsAWhole() {
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        Connection& c = *s.w.db->UniDatabase;
        // The trigger aborts any update of a contact, so the reset meets a failing statement in
        // the middle of its work.
        QVERIFY(
            c.Exec("create trigger nozak before update on zakaznik begin select raise(abort,'locked'); end"));
        QString error;
        QVERIFY(!Statistics::ResetCounters(*s.w.db, QDate(2026, 12, 14), &error));
        // The database's own error text has to reach the caller.
        QVERIFY2(error.contains("locked"), qPrintable(error));
        // The films' counters still add up to 4 and the old reset date stands, although no trigger
        // protects those two tables. The reset therefore takes effect as a whole or not at all.
        QCOMPARE(TestDb::Count(c, "select sum(stat) from film"), 4);
        QCOMPARE(TestDb::Value(c, "select reset from info"), QString("2026-01-15"));
    }

    // The window: the grids filled and sorted by count, the reset asked first, the full export of fifteen
    // sheets and the one-page export.
    void windowAndExports() {
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        QTemporaryDir dir;
        TFstat f(nullptr, *s.w.db);
        QCOMPARE(f.SBexportxls->text(), QString::fromUtf8("&Export celé statistiky do excelu"));
        // Called directly to compute and fill everything now, without showing the window or
        // waiting for its timer.
        f.TimerTimer();
        // Largest count first: the first edition holds films 5 to 11.
        QTableWidget* edice = f.Grid(CountPage::Edice);
        QVERIFY(edice->rowCount() > 3);
        // Column 2 holds the count as a number, read here through the display role; column 0 holds
        // the name.
        QCOMPARE(edice->item(0, 2)->data(Qt::DisplayRole).toLongLong(), 7);
        QCOMPARE(edice->item(1, 2)->data(Qt::DisplayRole).toLongLong(), 2);
        QCOMPARE(edice->item(1, 0)->text(), QString::fromUtf8("Dvojče"));
        QCOMPARE(f.Lms_cf->text(), QString("11"));
        QVERIFY(f.REfnej->toPlainText().contains("4x F1 (O1)"));

        {
            DialogScript script;
            // The answer is set before the click. With Cancel the period counters keep their sum
            // of 4.
            script.Button(QMessageBox::Cancel);
            f.SBresetClick();
            QCOMPARE(TestDb::Count(*s.w.db->UniDatabase, "select sum(stat) from film"), 4);
        }

        // The user sorts the editions by name before exporting: the sheet follows the grid.
        edice->sortItems(0, Qt::AscendingOrder);
        // Taken after the sort and before the export, as the order the sheet has to follow.
        const std::vector<CountRow> shown = f.GridRows(CountPage::Edice);
        const QString path = dir.filePath("stat.xls");
        {
            DialogScript script;
            // Supplies the file name and accepts the dialogs that come up during the export; a
            // dialog the script had no answer for would be listed in Unexpected.
            script.File(path).Modal([](QDialog&) { return int(QDialog::Accepted); });
            f.SBexportxlsClick();
            QVERIFY(script.Unexpected.isEmpty());
        }
        Book book = ReadBook(path);
        // Fourteen count pages and a closing title sheet. The order is fixed and the sheets are
        // addressed by index below: 7 holds the editions, 13 the own ratings and 14 the title. The
        // blank after "Titulky" is part of the name.
        QCOMPARE(book.names,
                 (QStringList{QString::fromUtf8("Žánry"), "Zvuky", "Titulky ", "Typ", "Medium",
                              QString::fromUtf8("Země"), "Lokace", "Edice", "Status", "Distributor",
                              QString::fromUtf8("Formát"), "Norma", QString::fromUtf8("Hodnocení"),
                              QString::fromUtf8("Vl. hodnocení"), "List1"}));
        QCOMPARE(book.sheets[14][0][0], QString("Export statistiky"));
        const QList<QStringList>& sheet = book.sheets[7];
        QCOMPARE(sheet[0],
                 (QStringList{QString::fromUtf8("Název:           "), QString::fromUtf8("Kolikrát")}));
        // One heading row and then a row for each grid row, so grid row i is found in sheet row i
        // + 1.
        QCOMPARE(int(sheet.size()), int(shown.size()) + 1);
        for (size_t i = 0; i < shown.size(); ++i)
            QCOMPARE(sheet[int(i) + 1], (QStringList{shown[i].text, QString::number(shown[i].count)}));
        QCOMPARE(book.sheets[13][1], (QStringList{"0", "2"})); // own ratings as digits
        QCOMPARE(BoldCells(path, QJsonArray{QJsonArray{7, 0, 0}, QJsonArray{7, 1, 0}}),
                 (QJsonArray{true, false}));

        // One page: its grid alone; an empty grid says so after the file choice and writes nothing.
        f.PC->setCurrentWidget(f.Grid(CountPage::Hodnoceni)->parentWidget());
        QCOMPARE(f.SBexportxls->text(), QString("&Export do excelu"));
        const QString one = dir.filePath("one.xls");
        {
            DialogScript script;
            script.File(one).Modal([](QDialog&) { return int(QDialog::Accepted); });
            f.SBexportxlsClick();
        }
        book = ReadBook(one);
        QCOMPARE(book.names.size(), 1);
        // The heading and the ten rating rows, "N/A" first.
        QCOMPARE(book.sheets[0].size(), 11);
        QCOMPARE(book.sheets[0][1], (QStringList{"N/A", "2"}));
        // Emptying the widget is enough to make the page count as empty, so the export reads the
        // grid and not the database.
        f.Grid(CountPage::Hodnoceni)->setRowCount(0);
        {
            DialogScript script;
            script.File(dir.filePath("none.xls")).AutoOkMessages();
            f.SBexportxlsClick();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(22)});
        }
        QVERIFY(!QFile::exists(dir.filePath("none.xls")));
        // The rankings tab has no grid to export, so the button is switched off there.
        f.PC->setCurrentWidget(f.TSpujc);
        QVERIFY(!f.SBexportxls->isEnabled());
    }

    // Not a check: how long the whole window takes on a catalogue of 50 000 films (TAVRINO_BENCH=1).
    void benchmark() {
        if (!qEnvironmentVariableIsSet("TAVRINO_BENCH")) QSKIP("TAVRINO_BENCH is not set");
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        Connection& c = *s.w.db->UniDatabase;
        const QString codes = FilmFixture::FilmCodes(c);
        const QString medium = FilmFixture::MediumCodes(c);
        QString error;
        // The new ids start at 100, clear of the small catalogue's 1 to 11. That gives 1000 media
        // with ids 100 to 1099, and 50 000 films whose medium 100 + i%1000 always falls in that
        // range. Booklets are added from id 100 up only, as the first eleven films have theirs
        // already.
        QVERIFY2(
            TestDb::Exec(c,
                         {"with recursive n(i) as (select 100 union all select i+1 from n where i<1099) "
                          "insert into medium (id,typ_id,menu_id,lokace_id,medium_id,stav_id,nazev,cislo,"
                          "nakupni_cena,ksmedii) select i," +
                              medium + ",'M',i,100.5,1 from n",
                          "with recursive n(i) as (select 100 union all select i+1 from n where i<50099) "
                          "insert into film (id,medium_id,typ_id,edice_id,norma_id,format_id,status_id,"
                          "distributor_id,nazev,cislo,hodnoceni,vhodnoceni,delka,stat,cstat) select i,"
                          "100+i%1000," +
                              codes + ",'F'||i,i,i%101,i%6,90,i%7,i%13 from n",
                          "insert into f_zanr (film_id,zanr_id) select id,1+id%20 from film",
                          "insert into f_zvuk (film_id,zvuk_id,kanal_id) select id,10,1+id%3 from film",
                          "insert into f_tit (film_id,tit_id) select id,30 from film",
                          "insert into f_zeme (film_id,zeme_id) select id,20 from film",
                          "insert into booklet (film_id) select id from film where id>=100"},
                         &error),
            qPrintable(error));
        // The rows were written by plain SQL after the window had opened, so its tables are opened
        // again before anything is measured.
        QVERIFY(s.w.db->OpenAllTables(false));
        TFstat f(nullptr, *s.w.db);
        QElapsedTimer t;
        t.start();
        f.TimerTimer();
        qInfo("statistics of %d films: %lld ms", s.w.db->UQfilm->RecordCount(), t.elapsed());
    }

    void periods() {
        // Today is passed in, so no clock is needed. The cases cover the leap-year rule (2000 and
        // 2024 have a 29 February, 2100 and 2023 do not), January reaching back into the old year,
        // and a 31st whose previous month is shorter. The current month and year end today; the
        // past ones run to their last day.
        const struct {
            LoanStatistics::Period period;
            QDate today, from, to;
        } cases[] = {
            {LoanStatistics::Period::LastMonth, {2024, 3, 15}, {2024, 2, 1}, {2024, 2, 29}},
            {LoanStatistics::Period::LastMonth, {2023, 3, 31}, {2023, 2, 1}, {2023, 2, 28}},
            {LoanStatistics::Period::LastMonth, {2100, 3, 1}, {2100, 2, 1}, {2100, 2, 28}},
            {LoanStatistics::Period::LastMonth, {2000, 3, 1}, {2000, 2, 1}, {2000, 2, 29}},
            {LoanStatistics::Period::LastMonth, {2026, 1, 10}, {2025, 12, 1}, {2025, 12, 31}},
            {LoanStatistics::Period::LastMonth, {2026, 5, 31}, {2026, 4, 1}, {2026, 4, 30}},
            {LoanStatistics::Period::LastYear, {2026, 1, 1}, {2025, 1, 1}, {2025, 12, 31}},
            {LoanStatistics::Period::ThisYear, {2026, 7, 4}, {2026, 1, 1}, {2026, 7, 4}},
            {LoanStatistics::Period::ThisMonth, {2026, 7, 4}, {2026, 7, 1}, {2026, 7, 4}},
            {LoanStatistics::Period::Yesterday, {2026, 3, 1}, {2026, 2, 28}, {2026, 2, 28}},
            {LoanStatistics::Period::Today, {2026, 3, 1}, {2026, 3, 1}, {2026, 3, 1}},
        };
        for (const auto& c : cases) {
            const auto [from, to] = LoanStatistics::PeriodDates(c.period, c.today);
            QCOMPARE(from, c.from);
            QCOMPARE(to, c.to);
        }
    }

    // The loans of a period: open loans and finished ones, one row per film, the fee counted once per loan, a
    // medium without films listed, reservations and loans outside the period left out; and the export.
    void loanList_data() { TestEnv::AddProviderRows(); }
    void loanList() {
        QFETCH(QString, provider);
        STAT_WINDOW(s, provider);
        QString error;
        std::vector<LoanStatistics::LoanRow> rows;
        QVERIFY2(LoanStatistics::Load(*s.w.db, QDate(2026, 3, 1), QDate(2026, 3, 31), rows, &error),
                 qPrintable(error));
        // Six rows for the open loan of medium 1 and one for the finished loan of medium 3, which
        // has no films. The reservation of medium 2 with its fee of 99 and the loan of 28 February
        // are left out.
        QCOMPARE(int(rows.size()), 7);
        // 30 + 20: the fee of medium 1 counts once although the loan fills six rows. Adding up the
        // rows one by one could give 200.
        QCOMPARE(LoanStatistics::FeeTotal(rows), 50.0);
        QCOMPARE(rows[0].time, QTime(10, 5));
        QCOMPARE(rows[0].date, QDate(2026, 3, 10));
        QCOMPARE(rows[0].filmName + rows[0].lastName, QString::fromUtf8("F1Novák"));
        // The later loan comes last. Its film name is empty, but medium and contact are filled in.
        QCOMPARE(rows[6].filmName + "|" + rows[6].mediumNumber + "|" + rows[6].lastName,
                 QString::fromUtf8("|3|Malá"));
        // Both ends belong to the period, so a single day can be asked for by giving it twice.
        QVERIFY(LoanStatistics::Load(*s.w.db, QDate(2026, 3, 10), QDate(2026, 3, 10), rows, &error));
        QCOMPARE(int(rows.size()), 6);
        // A period that ends before it starts is no error: loading succeeds and replaces the
        // earlier rows with none.
        QVERIFY(LoanStatistics::Load(*s.w.db, QDate(2026, 3, 31), QDate(2026, 3, 1), rows, &error));
        QCOMPARE(int(rows.size()), 0);
    }

    void loanPage() {
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        QTemporaryDir dir;
        LoanStatisticsPage* page = s.w.db->Reports->LoanStatistics;
        QVERIFY(page);
        // The period buttons work from this date, so last month is February 2026.
        Clock::SetFixed(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        page->SBminulymesic->click();
        QCOMPARE(page->DatumOd->date(), QDate(2026, 2, 1));
        QCOMPARE(page->DatumDo->date(), QDate(2026, 2, 28));
        // Only the loan of medium 2 falls in February: five films give five rows, and the footer
        // shows its fee of 15 once.
        QCOMPARE(page->NGtemp->model()->rowCount(), 5);
        QCOMPARE(page->LfooterPujcovne->text(), QString::fromUtf8("Celkem 15.00 Kč"));
        QCOMPARE(page->LfooterNazev->text(), QString::fromUtf8("Celkem 5 půjčeno"));
        QCOMPARE(page->NGtemp->model()->index(0, 1).data().toString(), QString("18:00:00"));
        page->SBtentomesic->click();
        QCOMPARE(page->NGtemp->model()->rowCount(), 7);
        QCOMPARE(page->LfooterPujcovne->text(), QString::fromUtf8("Celkem 50.00 Kč"));

        const QString path = dir.filePath("loans.xls");
        QList<QUrl> opened;
        // Catches what would be opened on the desktop, so the test can compare the address and no
        // program starts.
        Launcher::SetHandler([&](const QUrl& u) { opened << u; });
        ExportDone::SetOpenWhenDone(true);
        {
            DialogScript script;
            script.File(path).AutoOkMessages();
            page->SBstatxlsClick();
            QCOMPARE(script.MessageTexts(), QStringList{QString::fromUtf8("Export v pořádku dokončen.")});
        }
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        const Book book = ReadBook(path);
        QCOMPARE(book.sheets.size(), 1);
        const QList<QStringList>& cells = book.sheets[0];
        // Three rows stand above the data: the title in row 0, the captions in row 2 and the seven
        // loan rows from row 3.
        QCOMPARE(cells.size(), 3 + 7);
        QCOMPARE(cells[0][2], QString("Export statistiky"));
        QCOMPARE(cells[2], LoanStatistics::Headers());
        // The first cells in order are date, time, contact code, first name, last name and fee.
        QCOMPARE(cells[3].mid(0, 6),
                 (QStringList{"10.3.2026", "10:05:00", "Z1", "Jan", QString::fromUtf8("Novák"), "30.00"}));
        QCOMPARE(BoldCells(path, QJsonArray{QJsonArray{0, 2, 0}, QJsonArray{0, 3, 0}}),
                 (QJsonArray{true, false}));

        // Nothing in the period: nothing to export.
        page->DatumOd->setDate(QDate(2020, 1, 1));
        page->DatumDo->setDate(QDate(2020, 1, 2));
        page->SBaktualizujstat->click();
        QCOMPARE(page->LfooterNazev->text(), QString::fromUtf8("Celkem 0 půjčeno"));
        // The file name is prepared as well, but an empty period must end in message 22 and leave
        // no file behind.
        DialogScript script;
        script.File(dir.filePath("none.xls")).AutoOkMessages();
        page->SBstatxlsClick();
        QCOMPARE(script.MessageTexts(), QStringList{MessageText(22)});
        QVERIFY(!QFile::exists(dir.filePath("none.xls")));
    }

    // The page's first showing fills the grid with today's loans and fits its columns to their captions and
    // rows; further fillings fit again until the user sizes a column.
    void loanGridColumnsFit() {
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        TFdb& db = *s.w.db;
        // Film 2 is on the medium lent on 10 March, so these long names appear in the grid and
        // test the width of the name columns.
        QVERIFY(
            db.UniDatabase->Exec(QString::fromUtf8("update film set nazev='Ostře sledované vlaky', "
                                                   "original_nazev='Closely Watched Trains' where id=2")));
        Clock::SetFixed(QDateTime(QDate(2026, 3, 10), QTime(12, 0)));
        // The window is really shown at a set size, because the column widths are compared with
        // the visible area. Both tab levels have to be switched to bring the page up for the first
        // time.
        db.resize(1200, 700);
        db.show();
        QVERIFY(QTest::qWaitForWindowExposed(&db));
        db.PC->setCurrentWidget(db.TSpujcovna);
        db.PCpujcovna->setCurrentWidget(db.TSstatistika);
        QApplication::processEvents();
        LoanStatisticsPage* page = db.Reports->LoanStatistics;
        QCOMPARE(page->NGtemp->model()->rowCount(), 6);
        // CutTexts lists the texts that do not fit their cells, so an empty list means that
        // captions and rows are all readable.
        QCOMPARE(GridCheck::CutTexts(*page->NGtemp), QStringList());
        // Every column fits in the page at once.
        int total = 0;
        for (int c = 0; c < page->NGtemp->model()->columnCount(); ++c)
            total += page->NGtemp->columnWidth(c);
        QVERIFY(total <= page->NGtemp->viewport()->width());

        // A much longer code than before: the refill has to widen its column, since the user has
        // not sized one yet.
        QVERIFY(db.UniDatabase->Exec("update zakaznik set carovy_kod='Z1-2026-0001-KLUB-PRAHA' where id=1"));
        page->SBaktualizujstat->click();
        QCOMPARE(GridCheck::CutTexts(*page->NGtemp), QStringList());
        page->NGtemp->horizontalHeader()->resizeSection(8, 50); // as the user drags it
        // Two refills with different rows; the width of 50 must survive both, even where the
        // content would need more.
        page->SBSvcera->click();
        page->SBSdnes->click();
        QCOMPARE(page->NGtemp->columnWidth(8), 50);
        db.hide();
    }

    // The loan statistics grid is one of the lists' grids: the font, row height and header of the look
    // settings, and the contacts' alternating row colours as it paints.
    void loanGridLook() {
        // Declared before the window, which keeps a pointer to it: locals are destroyed in reverse
        // order, so the settings outlive the window.
        TMyAppConfig config;
        config.GridFont = QStringLiteral("DejaVu Serif");
        config.GridFontSize = 13;
        config.GridRowHeight = 23;
        config.ContactList.UseColours = true;
        config.ContactList.Background = QStringLiteral("clYellow");
        // The number holds blue, green and red from high to low, so F0 E2 D8 is the colour with
        // red 216, green 226 and blue 240 expected below.
        config.ContactList.AltBackground = QStringLiteral("0x00F0E2D8");
        STAT_WINDOW(s, QStringLiteral("SQLite"));
        s.w.db->Config = &config;
        s.w.db->Catalogue->ApplyLookSettings(); // as after the settings dialog
        auto* grid = s.w.db->findChild<DataGrid*>(QStringLiteral("NGtemp"));
        QVERIFY(grid);
        QCOMPARE(grid->font().family(), QString("DejaVu Serif"));
        QCOMPARE(grid->font().pointSize(), 13);
        QCOMPARE(grid->RowHeight(), 23);
        Clock::SetFixed(QDateTime(QDate(2026, 3, 20), QTime(12, 0)));
        LoanStatisticsPage* page = s.w.db->Reports->LoanStatistics;
        page->SBtentomesic->click();
        QCOMPARE(grid->model()->rowCount(), 7);

        // The grid's own cell painting, row by row.
        const QColor expected[] = {QColor(216, 226, 240), QColor(Qt::yellow), QColor(216, 226, 240)};
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(grid->rowHeight(row), 23);
            QImage cell(300, 23, QImage::Format_RGB32);
            // Magenta is neither of the row colours, so a cell the delegate leaves unpainted
            // cannot pass for a painted one.
            cell.fill(Qt::magenta);
            QPainter painter(&cell);
            QStyleOptionViewItem option;
            option.rect = cell.rect();
            grid->itemDelegate()->paint(&painter, option, grid->model()->index(row, 1));
            // Painting is ended before the image is read. The pixel lies near the right edge at
            // half height, to meet the background and not the text.
            painter.end();
            QCOMPARE(cell.pixelColor(295, 11), expected[row]);
        }

        // A header click sorts; the export follows the order shown.
        grid->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QString("11.3.2026"));
        // ShownRows is what hands over the rows in grid order, so after the descending sort the
        // loan of 11 March comes first.
        QCOMPARE(page->ShownRows().front().date, QDate(2026, 3, 11));
    }
};

TAVRINO_TEST(StatisticsTest)
#include "StatisticsTest.moc"
