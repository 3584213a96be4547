/*
 * Checks the code that finds or adds rows of code lists and people, splits typed lists, writes a
 * film's link rows and rebuilds its language texts. Apart from the plain list-splitting test, the
 * tests repeat for each provider row: they open a database, let MakeFixture create the tables and
 * a few known rows, call the functions and read the outcome back with SQL through Value and Count.
 * The expected ids, counts and positions therefore rest on the fixture, and a change to its rows
 * moves them. The functions under test keep their state in the database, except for the optional
 * NameIndex, which one test compares with the plain statements.
 */
#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "db/NameIndex.h"
#include "db/Schema.h"
#include "platform/db/StatementLog.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using namespace CodeListRows;

using TestDb::Count;
using TestDb::Value;

namespace {
// A catalogue with the real tables and a handful of code-list rows of our own.
bool MakeFixture(Connection& conn) {
    QString error;
    if (!Schema::CreateSchema(conn, QStringLiteral("Vytvářím tabulku"), {}, &error)) {
        // The text is logged here because the caller's QVERIFY reports only that false came back.
        qWarning() << error;
        return false;
    }
    // The tests count on these numbers: two genres at pozice 1 and 2, one edition, two countries.
    // The countries have fixed ids, 61 and 77, so tests name them directly, while the genres take
    // automatic ids that must be read back. Country 61 starts with stav 0 so that its activation
    // can be seen.
    const QStringList rows = {
        "insert into c_zanr (nazev,vlastni_nazev,zkratka,stav,pozice,barva) values "
        "('Drama','Drama','DR',1,1,'clRed')",
        QString::fromUtf8("insert into c_zanr (nazev,vlastni_nazev,zkratka,stav,pozice,barva) values "
                          "('Válečný','Válečný','VAL',1,2,'clWhite')"),
        "insert into c_kanal (nazev,vlastni_nazev,stav,pozice) values ('5.1','5.1',1,1)",
        "insert into c_kanal (nazev,vlastni_nazev,stav,pozice) values ('2.0','2.0',1,2)",
        "insert into c_edice (nazev,vlastni_nazev,stav,pozice) values ('N/A','N/A',1,1)",
        QString::fromUtf8(
            "insert into c_zeme (id,n3,a2,a3,dvd_nazev,nazev,vlastni_nazev,z_nazev,t_nazev,zkratka,stav,"
            "stav_zvuk,stav_tit,pozice,z_zkratka,t_zkratka) values "
            "(61,203,'CZ','CZE','Czech','Česká republika','Česko','Český','České','CZ',0,1,1,1,'cz','cz')"),
        QString::fromUtf8(
            "insert into c_zeme (id,n3,a2,a3,dvd_nazev,nazev,vlastni_nazev,z_nazev,t_nazev,zkratka,stav,"
            "stav_zvuk,stav_tit,pozice,z_zkratka,t_zkratka) values "
            "(77,826,'GB','GBR','English','Spojené království','Velká "
            "Británie','Anglický','Anglické','GB',1,1,1,2,'en','en')"),
    };
    // Stops at the first refused row. The rows before it stay, which does no harm, since the false
    // ends the test that asked for them.
    for (const QString& r : rows)
        if (!DataAccess::ExecSql(conn, r)) {
            qWarning() << r << conn.LastError();
            return false;
        }
    return true;
}

} // namespace

// Qt Test runs each private slot as a test. A slot named like another with `_data` added fills the
// table of rows first, and the test then runs once per row, reading its values with QFETCH.
class CodeListRowsTest : public QObject {
    Q_OBJECT
private slots:
    void findsCodeListRowsIgnoringCase_data() { TestEnv::AddProviderRows(); }
    void findsCodeListRowsIgnoringCase() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // The ids are read before any look-up, so a look-up that wrongly adds a row cannot supply
        // its own expected value.
        const QString drama = Value(conn, "select id from c_zanr where nazev='Drama'");
        const QString valecny = Value(conn, QString::fromUtf8("select id from c_zanr where nazev='Válečný'"));
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zanr", "drama", true, false), drama);
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zanr", QString::fromUtf8("VÁLEČNÝ"), true, false),
                 valecny);
        // Every term ignores case, not only the last one.
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zanr", "dr", true, false), drama);
        // `val` is no genre's name: it reaches the row through zkratka 'VAL', as `dr` reaches
        // Drama through 'DR'.
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zanr", "val", true, true), valecny);
        // A missed look-up would have inserted a row, so a count still at 2 shows that all of them
        // were hits.
        QCOMPARE(Count(conn, "select count(*) from c_zanr"), 2);
    }

    // Look-ups ignore letter case and nothing else: names that differ only in accents are different rows and
    // different people on every provider.
    void accentsAreNotLetterCase_data() { TestEnv::AddProviderRows(); }
    void accentsAreNotLetterCase() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // The number passed is the highest pozice in use, and a new row takes the next one. The
        // list starts with one edition, so the calls go on with 1, 2 and 3.
        const QString radio =
            FindOrAddCodeListItem(conn, 1, "c_edice", QString::fromUtf8("Rádio"), false, false);
        const QString plain = FindOrAddCodeListItem(conn, 2, "c_edice", "Radio", false, false);
        // Two failures would both give "-1", so failure is ruled out before the ids are compared.
        QVERIFY(radio != "-1" && plain != "-1");
        QVERIFY(radio != plain);
        // Only the plain letters change case here and the á stays. Folding it to a would make this
        // name equal to the other row as well.
        QCOMPARE(FindOrAddCodeListItem(conn, 3, "c_edice", QString::fromUtf8("RáDIO"), false, false), radio);
        QCOMPARE(FindOrAddCodeListItem(conn, 3, "c_edice", "rADIO", false, false), plain);
        // The fixture's 'N/A' and the two rows added above; the last two look-ups added nothing.
        QCOMPARE(Count(conn, "select count(*) from c_edice"), 3);

        // The third argument ends up in kvl_id and the fourth in profese, as people() reads them
        // back.
        const QString accented = FindOrCreatePerson(conn, QString::fromUtf8("Léto Kůň"), "-1", "6");
        const QString bare = FindOrCreatePerson(conn, "Leto Kun", "-1", "6");
        QVERIFY(accented != bare);
        QCOMPARE(FindOrCreatePerson(conn, QString::fromUtf8("LéTO Kůň"), "-1", "6"), accented);
        QCOMPARE(FindOrCreatePerson(conn, "leto KUN", "-1", "6"), bare);
        QCOMPARE(Count(conn, "select count(*) from lide"), 2);
    }

    void addsMissingRows_data() { TestEnv::AddProviderRows(); }
    void addsMissingRows() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // An empty name stands for the 'N/A' entry. The fixture has none among the genres, so this
        // call has to add it.
        const QString na = FindOrAddCodeListItem(conn, 2, "c_zanr", "", false, false);
        QVERIFY(na != "-1");
        QCOMPARE(Value(conn, "select nazev from c_zanr where id=" + na), QString("N/A"));
        QCOMPARE(Value(conn, "select vlastni_nazev from c_zanr where id=" + na), QString("N/A"));
        // The call passed 2 as the highest position, so the new row is placed at 2 + 1 = 3.
        QCOMPARE(Value(conn, "select pozice from c_zanr where id=" + na), QString("3"));
        QCOMPARE(Value(conn, "select stav from c_zanr where id=" + na), QString("1"));
        // The colour is not part of the insert: it comes from an update that follows it, which
        // refusedSideUpdatesFailTheChange relies on.
        QCOMPARE(Value(conn, "select barva from c_zanr where id=" + na), QString("clWhite"));
        // The entry made for the empty name is found by its text too, so a list does not collect
        // several placeholders.
        QCOMPARE(FindOrAddCodeListItem(conn, 3, "c_zanr", "n/a", false, false), na);

        const QString czech = QString::fromUtf8("Černá komedie");
        const QString added = FindOrAddCodeListItem(conn, 3, "c_zanr", czech, false, false);
        // The capitals include Č and Á. SQLite's built-in NOCASE folds ASCII letters only, so this
        // match needs a comparison that knows the accented ones.
        QCOMPARE(FindOrAddCodeListItem(conn, 4, "c_zanr", czech.toUpper(), false, false), added);

        // An apostrophe ends an SQL literal unless it is doubled, and MySQL by default reads a
        // backslash in a literal as an escape. The name holds both, so it comes back unchanged
        // only if each provider's rules are met.
        const QString apostrophe = "Rock'n'roll \\ blues";
        // The spaces around the name are there to be trimmed: the next check finds the stored text
        // without them.
        const QString rock = FindOrAddCodeListItem(conn, 4, "c_zanr", "  " + apostrophe + " ", false, false);
        QCOMPARE(Value(conn, "select nazev from c_zanr where id=" + rock), apostrophe);
        QCOMPARE(FindOrAddCodeListItem(conn, 5, "c_zanr", apostrophe, false, false), rock);

        // A list without colours gets no barva update (it has no such column).
        const QString edition = FindOrAddCodeListItem(conn, 1, "c_edice", "Sbírka", false, false);
        QVERIFY(edition != "-1");
        // The fixture's 'N/A' and the new 'Sbírka'.
        QCOMPARE(Count(conn, "select count(*) from c_edice"), 2);
    }

    void countriesAreNeverAdded_data() { TestEnv::AddProviderRows(); }
    void countriesAreNeverAdded() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // For countries, "-1" is the ordinary answer to an unknown name, and callers have to be
        // ready for it; writesLinks shows it stored in the link row.
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zeme", "Atlantida", true, false), QString("-1"));
        QCOMPARE(Count(conn, "select count(*) from c_zeme"), 2);
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zeme", "cz", true, false), QString("61"));
        // Finding a country also activates it: the fixture stored 61 with stav 0, and the look-up
        // above turned it to 1.
        QCOMPARE(Value(conn, "select stav from c_zeme where id=61"), QString("1"));
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zeme", QString::fromUtf8("ČESKÁ REPUBLIKA"), false, false),
                 QString("61"));
    }

    // The side updates belong to the change: a refused activation of a found country or colour of a new
    // genre raises the database's words, and the caller's transaction takes back the whole; a genre that is
    // found runs no update at all.
    void refusedSideUpdatesFailTheChange_data() { TestEnv::AddProviderRows(); }
    void refusedSideUpdatesFailTheChange() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        QString error;
        // Set up after the fixture, so that the tables are already filled when the database begins
        // to refuse updates of them.
        QVERIFY2(TestDb::RefuseUpdates(conn, "c_zeme", &error) &&
                     TestDb::RefuseUpdates(conn, "c_zanr", &error),
                 qPrintable(error));
        const QString drama = Value(conn, "select id from c_zanr where nazev='Drama'");
        QCOMPARE(FindOrAddCodeListItem(conn, 2, "c_zanr", "drama", false, false), drama);
        // Each table meets the refusal at a different point. "cz" finds country 61, whose
        // activation is refused; "Western" is a new genre, so its insert has already run when the
        // update of its colour is refused.
        for (const QString table : {"c_zeme", "c_zanr"}) {
            QVERIFY(DataAccess::BeginTransaction(conn));
            // Stays empty if nothing is thrown, and the check of the text below then fails.
            QString raised;
            try {
                FindOrAddCodeListItem(conn, 2, table, table == "c_zeme" ? "cz" : "Western", true, false);
            } catch (const DataAccess::DbError& e) {
                raised = QString::fromStdString(e.what());
            }
            // Rolled back before the next round uses the same connection. PostgreSQL refuses every
            // further statement in a transaction where one has failed until it is rolled back.
            QVERIFY(DataAccess::RollbackTransaction(conn));
            QVERIFY2(raised.contains(table + " refuses the row"), qPrintable(table + ": " + raised));
        }
        QCOMPARE(Value(conn, "select stav from c_zeme where id=61"), QString("0"));
        // 'Western' had been inserted before its colour was refused, so a count of 2 shows that
        // the rollback took the insert back too.
        QCOMPARE(Count(conn, "select count(*) from c_zanr"), 2);
    }

    void people_data() { TestEnv::AddProviderRows(); }
    void people() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // The last word becomes prijmeni and the words before it jmeno, so the four words split
        // into "Jean Claude Van" and "Damme".
        const QString a = FindOrCreatePerson(conn, QString::fromUtf8("Jean Claude Van Damme"), "77", "6");
        QCOMPARE(Value(conn, "select jmeno from lide where id=" + a), QString("Jean Claude Van"));
        QCOMPARE(Value(conn, "select prijmeni from lide where id=" + a), QString("Damme"));
        QCOMPARE(Value(conn, "select kvl_id from lide where id=" + a), QString("77"));
        // Found again whatever the case; the row is not changed by a later profession.
        QCOMPARE(FindOrCreatePerson(conn, "JEAN CLAUDE VAN DAMME", "-1", "5"), a);
        QCOMPARE(Value(conn, "select profese from lide where id=" + a), QString("6"));

        const QString single = FindOrCreatePerson(conn, QString::fromUtf8("Madonna"), "-1", "6");
        // A name of one word goes whole into prijmeni.
        QCOMPARE(Value(conn, "select jmeno from lide where id=" + single), QString(""));
        QCOMPARE(Value(conn, "select prijmeni from lide where id=" + single), QString("Madonna"));
        // The order in which the two arguments are evaluated does not matter: whichever call runs
        // first adds the person and the other finds it.
        QCOMPARE(FindOrCreatePerson(conn, "", "-1", "6"), FindOrCreatePerson(conn, "N/A", "-1", "6"));

        QStringList words;
        // Makes 23 one-letter words, from "b" for i = 1 to "x" for i = 23.
        for (int i = 1; i <= 23; ++i)
            words << QString(QChar(0x60 + (i % 26) + 1));
        // With this many words the last-word rule no longer holds: jmeno takes the first 21, "b"
        // to "v", and prijmeni gets the remaining two, "w x".
        const QString many = FindOrCreatePerson(conn, words.join(' '), "-1", "6");
        // A server's varchar(40) gets the name cut to fit; SQLite keeps it whole.
        QString first = QStringList(words.mid(0, 21)).join(' ');
        // 21 letters and 20 spaces make 41 characters. Cut to 40, the text loses its "v" and ends
        // in a space, which the trimming removes, leaving 39.
        if (provider != "SQLite") first = first.left(40).trimmed();
        QCOMPARE(Value(conn, "select jmeno from lide where id=" + many), first);
        QCOMPARE(Value(conn, "select prijmeni from lide where id=" + many),
                 QStringList(words.mid(21)).join(QLatin1Char(0x20)));
        // On a server the stored jmeno is shorter than the one asked for, so the look-up has to
        // compare the cut form, or each import would add the person again.
        QCOMPARE(FindOrCreatePerson(conn, words.join(' '), "-1", "6"), many);

        const QString czech = FindOrCreatePerson(conn, QString::fromUtf8("Jiří Mucha-O'Brien"), "-1", "1");
        QCOMPARE(FindOrCreatePerson(conn, QString::fromUtf8("JIŘÍ MUCHA-O'BRIEN"), "-1", "1"), czech);
    }

    // An import run's index answers every look-up as the statements do (the row of lowest id among those
    // that compare equal, NULL equal to nothing, an empty name only to an empty one), keeps the rows it adds,
    // and reads each table once instead of comparing every row per name.
    void indexAnswersAsTheStatements_data() { TestEnv::AddProviderRows(); }
    void indexAnswersAsTheStatements() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // Insertion order matters, because the row of lowest id has to win. 'Dvojče' comes before
        // 'DVOJČE', and its 'Twin' before the 'twin' of O'Brien. The NULL and empty columns are
        // there to be told apart.
        const QStringList seed = {
            QString::fromUtf8(
                "insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('Dvojče','Twin',NULL)"),
            QString::fromUtf8("insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('DVOJČE','x','dv')"),
            QString::fromUtf8("insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('Rádio','','R')"),
            "insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('Radio',NULL,'')",
            "insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('O''Brien','twin','ob')",
            QString::fromUtf8(
                "insert into c_zanr (nazev,vlastni_nazev,zkratka) values ('Straße','Chata','ss')"),
            QString::fromUtf8("insert into lide (jmeno,prijmeni) values ('Jan','Novák')"),
            QString::fromUtf8("insert into lide (jmeno,prijmeni) values ('JAN','NOVÁK')"),
            "insert into lide (jmeno,prijmeni) values ('Jan','Novak')",
            "insert into lide (jmeno,prijmeni) values ('','Madonna')",
            "insert into lide (jmeno,prijmeni) values ('Petr',NULL)",
            QString::fromUtf8("insert into lide (jmeno,prijmeni) values ('Čeněk','Ďuriš')"),
        };
        for (const QString& sql : seed)
            QVERIFY2(DataAccess::ExecSql(conn, sql), qPrintable(conn.LastError()));
        NameIndex index(conn);
        // On the servers the index is passed in as well but stays disabled, and look-ups go on
        // using statements. The comparisons below thus set two different ways against each other
        // only on SQLite.
        QCOMPARE(index.Enabled(), provider == "SQLite");
        // Covers names, own names and abbreviations, an empty name, surrounding spaces, and
        // 'Dvojce', which differs from the seeded names by its accent. For STRASSE and straße the
        // test asks only that both ways agree, not whether they match 'Straße'.
        const QStringList names = {QString::fromUtf8("dvojče"),
                                   "Twin",
                                   "TWIN",
                                   "DV",
                                   QString::fromUtf8("rádio"),
                                   "RADIO",
                                   "r",
                                   "o'brien",
                                   QString::fromUtf8("STRASSE"),
                                   QString::fromUtf8("straße"),
                                   "chata",
                                   "",
                                   "Nové",
                                   QString::fromUtf8("nové"),
                                   " Radio ",
                                   QString::fromUtf8("Dvojce")};
        for (const QString& name : names) {
            // The index first: a row it adds must be the one the statement then finds.
            const QString viaIndex =
                FindOrAddCodeListItem(conn, 6, "c_zanr", name, true, true, nullptr, &index);
            QVERIFY(viaIndex != "-1");
            QCOMPARE(FindOrAddCodeListItem(conn, 6, "c_zanr", name, true, true), viaIndex);
        }
        // "Nové" was added and "nové" then found it. Both spellings are asked for because `=`
        // minds letter case on SQLite and PostgreSQL.
        QCOMPARE(Count(conn, "select count(*) from c_zanr where nazev='Nové' or nazev='nové'"), 1);
        // "Petr" is one word and so a prijmeni, which must not match the seeded row that has Petr
        // as jmeno and NULL as prijmeni. "Petr Pavel" must not match that row either. "Jean
        // O'Neil" is added first and then has to be found in capitals.
        const QStringList people = {QString::fromUtf8("jan novák"),
                                    QString::fromUtf8("Jan NOVAK"),
                                    "madonna",
                                    "MADONNA",
                                    "Petr",
                                    QString::fromUtf8("Petr Pavel"),
                                    QString::fromUtf8("ČENĚK ĎURIŠ"),
                                    QString::fromUtf8("čeněk ďuriš"),
                                    QString::fromUtf8("Cenek Duris"),
                                    "Jean O'Neil",
                                    "JEAN O'NEIL"};
        for (const QString& name : people) {
            const QString viaIndex = FindOrCreatePerson(conn, name, "-1", "5", &index);
            QVERIFY(viaIndex != "-1");
            QCOMPARE(FindOrCreatePerson(conn, name, "-1", "5"), viaIndex);
        }
        // Two seeded rows fit this name. min(id) gives the first of them whether or not the
        // provider's `=` tells 'Novák' from 'NOVÁK'.
        QCOMPARE(FindOrCreatePerson(conn, QString::fromUtf8("JAN NOVÁK"), "-1", "5", &index),
                 Value(conn, QString::fromUtf8("select min(id) from lide where prijmeni='Novák'")));
        // Languages and channels of the link writers, found the same way.
        QCOMPARE(Count(conn, "select count(*) from f_zvuk"), 0);
        // Film 5 is linked through the index and film 6 by statements alone, from the same texts,
        // so their link rows can be compared.
        QVERIFY(LinkFilmAudio(conn, QString::fromUtf8("5.1 český, 2.0 ANGLICKÝ, 2ch cz"), "5", &index));
        QVERIFY(LinkFilmAudio(conn, QString::fromUtf8("5.1 český, 2.0 ANGLICKÝ, 2ch cz"), "6"));
        QVERIFY(LinkFilmSubtitles(conn, QString::fromUtf8("české, GB, nic"), "5", &index));
        QVERIFY(LinkFilmSubtitles(conn, QString::fromUtf8("české, GB, nic"), "6"));
        // Leaves out the id of the link rows, which differs between the films, but sorts by it, so
        // the order of writing is compared too.
        auto links = [&](const char* table, const char* columns, const char* film) {
            return TestDb::Rows(
                conn,
                QStringLiteral("select %1 from %2 where film_id=%3 order by id").arg(columns, table, film));
        };
        QCOMPARE(links("f_zvuk", "zvuk_id, kanal_id", "5"), links("f_zvuk", "zvuk_id, kanal_id", "6"));
        QCOMPARE(links("f_tit", "tit_id", "5"), links("f_tit", "tit_id", "6"));
        // "nic" is no known language and is linked as -1. This also makes sure that the lists
        // compared above are not both empty.
        QVERIFY(links("f_tit", "tit_id", "5").contains("-1"));

        // Once read, the tables answer without a statement per name.
        QStringList log;
        // The log keeps a pointer to a local list, so it is detached before the list goes away. No
        // check stands between the two Set calls, because a failed QCOMPARE returns at once and
        // would leave the pointer behind.
        StatementLog::Set(&log);
        FindOrCreatePerson(conn, QString::fromUtf8("JAN NOVÁK"), "-1", "5", &index);
        FindOrAddCodeListItem(conn, 6, "c_zanr", "twin", true, true, nullptr, &index);
        StatementLog::Set(nullptr);
        // Both names exist, so nothing is inserted: SQLite answers from the index with no
        // statement, and a server needs one for each of the two look-ups.
        QCOMPARE(log.size(), provider == "SQLite" ? 0 : 2);
    }

    void splitsLists_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("empty") << "" << QStringList();
        QTest::newRow("one") << " Drama " << QStringList{"Drama"};
        QTest::newRow("two") << "Drama, Komedie" << QStringList{"Drama", "Komedie"};
        // The gap stays as an empty item; in a genre list it becomes the 'N/A' genre, as
        // writesLinks shows.
        QTest::newRow("empty item") << "a,,b" << QStringList{"a", "", "b"};
        // The two ends differ: a trailing separator adds no item, while a leading one gives an
        // empty first item.
        QTest::newRow("trailing separator") << "a," << QStringList{"a"};
        QTest::newRow("leading separator") << ",a" << QStringList{"", "a"};
        // Tabs and line ends are trimmed like spaces, so "\ta\r\n" becomes "a".
        QTest::newRow("control characters") << "\ta\r\n,b" << QStringList{"a", "b"};
    }
    void splitsLists() {
        QFETCH(QString, text);
        QFETCH(QStringList, items);
        // Starts with an old item to show that the list is replaced rather than appended to.
        QStringList out{"stale"};
        SplitTrimmedList(text, out);
        QCOMPARE(out, items);
    }

    void writesLinks_data() { TestEnv::AddProviderRows(); }
    void writesLinks() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        QVERIFY(DataAccess::ExecSql(conn, "insert into film (id,nazev) values (1,'Film')"));
        // The two genres of the fixture. findGenre raises this at every call, found or added, so
        // positions may leave gaps but are not used twice.
        int genreRows = 2;
        auto findGenre = [&](const QString& name) {
            return FindOrAddCodeListItem(conn, genreRows++, "c_zanr", name, true, false);
        };
        // The fixed 2 is enough here, as no country is ever added and no position is handed out.
        auto findCountry = [&](const QString& name) {
            return FindOrAddCodeListItem(conn, 2, "c_zeme", name, true, false);
        };

        // One item of each kind: "drama" is found, the empty one becomes 'N/A' and "Nový" is
        // added, which makes three links.
        QVERIFY(LinkFilmGenres(conn, findGenre, "drama,,Nový", "1"));
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=1"), 3);
        QCOMPARE(
            Count(conn,
                  "select count(*) from f_zanr,c_zanr where f_zanr.zanr_id=c_zanr.id and c_zanr.nazev='N/A'"),
            1);
        QVERIFY(LinkFilmGenres(conn, findGenre, "", "1"));
        // An empty text writes no link, and it does not remove the three that the film already
        // has.
        QCOMPARE(Count(conn, "select count(*) from f_zanr"), 3);

        QVERIFY(LinkFilmCountries(conn, findCountry, "CZ;Atlantida", "1", ';'));
        // Descending order puts 61 ahead of the -1 that "Atlantida" left.
        QCOMPARE(Value(conn, "select zeme_id from f_zeme where film_id=1 order by zeme_id desc"),
                 QString("61"));
        QCOMPARE(Count(conn, "select count(*) from f_zeme where zeme_id=-1"), 1);

        // An item is a channel and a language. "2ch" stands for the channel list's '2.0', and the
        // last item has no channel and an unknown language, so both of its ids are -1.
        QVERIFY(LinkFilmAudio(conn, QString::fromUtf8("5.1 český, 2ch anglický, Klingonština"), "1"));
        QCOMPARE(Count(conn, "select count(*) from f_zvuk"), 3);
        QCOMPARE(Count(conn, "select count(*) from f_zvuk,c_kanal where f_zvuk.kanal_id=c_kanal.id and "
                             "zvuk_id=61 and c_kanal.nazev='5.1'"),
                 1);
        QCOMPARE(Count(conn, "select count(*) from f_zvuk,c_kanal where f_zvuk.kanal_id=c_kanal.id and "
                             "zvuk_id=77 and c_kanal.nazev='2.0'"),
                 1);
        QCOMPARE(Count(conn, "select count(*) from f_zvuk where zvuk_id=-1 and kanal_id=-1"), 1);

        // The first word matches the subtitle form of the name, 'České', and the second the
        // abbreviation 'GB'.
        QVERIFY(LinkFilmSubtitles(conn, QString::fromUtf8("ČESKÉ, gb"), "1"));
        QCOMPARE(Count(conn, "select count(*) from f_tit where tit_id in (61,77)"), 2);

        QVERIFY(LinkFilmCrew(conn, QString::fromUtf8("Miloš Forman, Jan Svěrák"), "1", 5));
        QCOMPARE(Count(conn, "select count(*) from f_lide where profese=5 and film_id=1"), 2);

        // Main roles compare whole names: "Jan Svěrá" is not "Jan Svěrák".
        QVERIFY(LinkFilmActors(conn, QString::fromUtf8("Jan Svěrák, Jan Svěrá, Zdeněk Svěrák"), "1",
                               QString::fromUtf8("Zdeněk Svěrák, Jan Svěrák")));
        // Zdeněk Svěrák and Jan Svěrák. A search for "Jan Svěrá" as part of the main-role text
        // would find it inside "Jan Svěrák" and give 3.
        QCOMPARE(Count(conn, "select count(*) from f_herci where hlavni=1"), 2);
        QCOMPARE(Count(conn, "select count(*) from f_herci where hlavni=0"), 1);
        // The director found as an actor reuses the crew row; one people row each.
        QCOMPARE(Count(conn, QString::fromUtf8("select count(*) from lide where prijmeni='Svěrák'")), 2);
        // A NULL role would not satisfy role='', so this shows that an empty text is stored for
        // all three actors.
        QCOMPARE(Count(conn, "select count(*) from f_herci where role=''"), 3);
    }

    void regeneratesLanguageTexts_data() { TestEnv::AddProviderRows(); }
    void regeneratesLanguageTexts() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(MakeFixture(conn));
        // The old text in zeme has to be replaced, not extended.
        QVERIFY(DataAccess::ExecSql(conn, "insert into film (id,nazev,zeme) values (1,'Film','stará')"));
        QVERIFY(DataAccess::ExecSql(conn, "insert into film (id,nazev) values (2,'Bez jazyků')"));
        QVERIFY(LinkFilmCountries(
            conn, [&](const QString& n) { return FindOrAddCodeListItem(conn, 2, "c_zeme", n, true, false); },
            "CZ,Atlantida", "1", ','));
        QVERIFY(LinkFilmAudio(conn, "5.1 cz", "1"));
        QVERIFY(LinkFilmSubtitles(conn, "cz,gb", "1"));
        QList<int> progressAt;
        // The naming's first value picks the country text: 1 gives "Česko", 2 gives "CZ". The
        // other two ask for the short form of the audio and of the subtitle languages. A failed
        // check inside the callback leaves only the callback, but the test still counts as failed.
        QVERIFY(RegenerateFilmLanguageColumns(conn, LanguageNaming{1, false, true}, [&](int i, int n) {
            progressAt << i;
            QCOMPARE(n, 2);
        }));
        // Two films give a single call, at index 0, so progress is not reported for every film and
        // no final call may be expected.
        QCOMPARE(progressAt, QList<int>{0});
        // "Atlantida" was linked as -1 and leaves no trace in the text, not even a separator.
        QCOMPARE(Value(conn, "select zeme from film where id=1"), QString::fromUtf8("Česko"));
        // The language comes first and the channel after it, the reverse of the typed "5.1 cz".
        QCOMPARE(Value(conn, "select zvuky from film where id=1"), QString::fromUtf8("Český 5.1"));
        // Link rows come in the database's own order.
        QStringList subtitles = Value(conn, "select titulky from film where id=1").split(", ");
        subtitles.sort();
        QCOMPARE(subtitles, QStringList({"cz", "en"}));
        // Film 2 has no links at all and its text reads back as empty.
        QCOMPARE(Value(conn, "select zeme from film where id=2"), QString(""));
        // Runs over the texts just written, this time without a progress callback, and swaps the
        // long and short forms.
        QVERIFY(RegenerateFilmLanguageColumns(conn, LanguageNaming{2, true, false}));
        QCOMPARE(Value(conn, "select zeme from film where id=1"), QString("CZ"));
        QCOMPARE(Value(conn, "select zvuky from film where id=1"), QString("cz 5.1"));
        subtitles = Value(conn, "select titulky from film where id=1").split(", ");
        subtitles.sort();
        QCOMPARE(subtitles, QStringList({QString::fromUtf8("Anglické"), QString::fromUtf8("České")}));
    }
};

// The moc include that follows is needed because a Q_OBJECT class declared in a .cpp file has its
// generated code compiled along with it.
TAVRINO_TEST(CodeListRowsTest)
#include "CodeListRowsTest.moc"
