#include "db/DataAccess.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace DataAccess;

namespace {
QString U(const char* s) {
    return QString::fromUtf8(s);
}

} // namespace

class DataAccessTest : public QObject {
    Q_OBJECT
private slots:
    void escapeSqlText_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            const QString pr = QString::fromLatin1(p);
            QTest::addRow("%s apostrophes, blanks", p) << pr << "  rock 'n' roll  "
                                                       << "rock ''n'' roll";
            QTest::addRow("%s blanks only", p) << pr << " \t \r\n "
                                               << "";
            QTest::addRow("%s control ends", p) << pr << "\x01\x1f a\tb\nc \x7f\x0b"
                                                << "a\tb\nc \x7f";
            QTest::addRow("%s nbsp kept", p) << pr << U("\u00a0x\u00a0") << U("\u00a0x\u00a0");
            // Half a character never reaches a statement; a whole one stays.
            const QChar high(0xD83C), low(0xDFAC);
            QTest::addRow("%s lone high half", p) << pr << QString("a") + high << U("a\uFFFD");
            QTest::addRow("%s lone low half", p) << pr << QString(low) + "b" << U("\uFFFDb");
            QTest::addRow("%s high half before apostrophe", p) << pr << QString(high) + "'" << U("\uFFFD''");
            QTest::addRow("%s halves swapped", p) << pr << QString(low) + high << U("\uFFFD\uFFFD");
            QTest::addRow("%s whole emoji", p) << pr << U("🎬'") << U("🎬''");
            // A NUL would end the statement's text on SQLite and PostgreSQL: it is dropped everywhere.
            const QChar nul(0);
            QTest::addRow("%s NUL inside", p) << pr << QString("a") + nul + "'b" + nul << "a''b";
            QTest::addRow("%s NUL only", p) << pr << QString(nul) << "";
        }
        QTest::newRow("SQLite path") << "SQLite"
                                     << "C:\\filmy"
                                     << "C:\\filmy";
        QTest::newRow("MySQL path") << "MySQL"
                                    << "C:\\filmy"
                                    << "C:\\\\filmy";
        QTest::newRow("PostgreSQL path") << "PostgreSQL"
                                         << "C:\\filmy"
                                         << "C:\\filmy";
        QTest::newRow("MySQL backslash apostrophe") << "MySQL"
                                                    << "a\\'b"
                                                    << "a\\\\''b";
        QTest::newRow("PostgreSQL backslash apostrophe") << "PostgreSQL"
                                                         << "a\\'b"
                                                         << "a\\''b";
        // Names other than the two known ones are the third kind.
        QTest::newRow("unknown provider") << "postgresql"
                                          << " a\\b "
                                          << "a\\b";
    }
    void escapeSqlText() {
        QFETCH(QString, provider);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(EscapeSqlText(provider, text), expected);
    }

    void escapeBackslashes_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("expected");
        QTest::newRow("SQLite untouched") << "SQLite"
                                          << " a\\b ";
        QTest::newRow("MySQL doubled, trimmed") << "MySQL"
                                                << "a\\\\b";
        QTest::newRow("PostgreSQL trimmed only") << "PostgreSQL"
                                                 << "a\\b";
    }
    void escapeBackslashes() {
        QFETCH(QString, provider);
        QFETCH(QString, expected);
        QCOMPARE(EscapeBackslashes(provider, " a\\b "), expected);
    }

    // Whatever the text, a literal built with EscapeSqlText stores exactly the trimmed text on each provider.
    void escapedTextRoundTrip_data() { TestEnv::AddProviderRows(); }
    void escapedTextRoundTrip() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY2(ExecSql(conn, "create table t (id integer, nazev varchar(255))"),
                 qPrintable(conn.LastError()));
        const QStringList texts = {
            "rock 'n' roll",
            "C:\\filmy",
            "konec\\",
            "\\",
            "'",
            "\\'",
            "\\\\server\\share\\",
            "' or '1'='1",
            "x'); delete from t; --",
            "a\tb\nc\rd\x01"
            "e",
            U("Příliš žluťoučký kůň 🎬"),
            "   ",
            " \\' ",
        };
        for (int i = 0; i < texts.size(); ++i) {
            const QString sql = QStringLiteral("insert into t (id, nazev) values (%1, '%2')")
                                    .arg(i)
                                    .arg(EscapeSqlText(conn, texts[i]));
            QVERIFY2(ExecSql(conn, sql), qPrintable(sql + ": " + conn.LastError()));
        }
        const QStringList stored = TestDb::Column(conn, "select nazev from t order by id");
        QCOMPARE(stored.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i)
            QCOMPARE(stored[i], texts[i].trimmed());
        // A name with an apostrophe is found again by the same literal.
        const QString where = "select id from t where nazev='" + EscapeSqlText(conn, "rock 'n' roll") + "'";
        QCOMPARE(LookupId(conn, where), QStringLiteral("0"));
    }

    // Two values of one statement: the first ends in half a character. Were it left in, SQLite would read the
    // closing apostrophe as its other half and the second value's text as SQL (here: an update of every row).
    void loneSurrogateCannotOpenTheStatement_data() { TestEnv::AddProviderRows(); }
    void loneSurrogateCannotOpenTheStatement() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table t (id integer, a varchar(100), b varchar(100))"));
        QVERIFY(ExecSql(conn, "insert into t (id, a, b) values (1, 'jedna', 'x'), (2, 'dva', 'y')"));
        const QString first = QString("x") + QChar(0xD800);
        const QString second = ", a=b --";
        const QString sql = "update t set a='" + EscapeSqlText(conn, first) + "', b='" +
                            EscapeSqlText(conn, second) + "' where id=1";
        QVERIFY2(ExecSql(conn, sql), qPrintable(conn.LastError()));
        QCOMPARE(TestDb::Column(conn, "select a from t order by id"), QStringList({U("x\uFFFD"), "dva"}));
        QCOMPARE(TestDb::Column(conn, "select b from t order by id"), QStringList({", a=b --", "y"}));
    }

    // A text holding NUL characters is stored without them, with the rest of the statement, on every
    // provider.
    void nulCharacterDoesNotFailTheStatement_data() { TestEnv::AddProviderRows(); }
    void nulCharacterDoesNotFailTheStatement() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table t (id integer, a varchar(100), b varchar(100))"));
        const QChar nul(0);
        const QString sql = "insert into t (id, a, b) values (1, '" +
                            EscapeSqlText(conn, QString("Pe") + nul + "l'" + nul + "íšky") + "', '" +
                            EscapeSqlTextUntrimmed(conn, QString(" 12") + nul + " ") + "')";
        QVERIFY2(ExecSql(conn, sql), qPrintable(conn.LastError()));
        QCOMPARE(TestDb::Column(conn, "select a from t"), QStringList{U("Pel'íšky")});
        QCOMPARE(TestDb::Column(conn, "select b from t"), QStringList{" 12 "});
    }

    void leftWhole_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "abcdef" << 3 << "abc";
        QTest::newRow("longer than the text") << "ab" << 5 << "ab";
        QTest::newRow("zero") << "ab" << 0 << "";
        QTest::newRow("cut inside an emoji") << U("ab🎬c") << 3 << "ab";
        QTest::newRow("cut after an emoji") << U("ab🎬c") << 4 << U("ab🎬");
        QTest::newRow("emoji alone") << U("🎬") << 1 << "";
    }
    void leftWhole() {
        QFETCH(QString, text);
        QFETCH(int, n);
        QFETCH(QString, expected);
        QCOMPARE(LeftWhole(text, n), expected);
    }

    void dateToSql_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        QTest::newRow("padded") << QDate(2011, 8, 5) << "2011-08-05";
        QTest::newRow("year 999 not widened") << QDate(999, 12, 31) << "999-12-31";
        QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024-02-29";
        QTest::newRow("year 1") << QDate(1, 1, 1) << "1-01-01";
    }
    void dateToSql() {
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        QCOMPARE(DateToSql(date), expected);
    }

    void dateRoundTrip_data() { TestEnv::AddProviderRows(); }
    void dateRoundTrip() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table t (id integer, datum date)"));
        const QList<QDate> dates = {QDate(2011, 8, 5), QDate(1999, 1, 31), QDate(999, 12, 31)};
        for (int i = 0; i < dates.size(); ++i)
            QVERIFY2(
                ExecSql(conn,
                        QStringLiteral("insert into t values (%1, '%2')").arg(i).arg(DateToSql(dates[i]))),
                qPrintable(conn.LastError()));
        bool ok = false;
        QSqlQuery q = conn.Select("select datum from t order by id", &ok);
        QVERIFY(ok);
        for (const QDate& d : dates) {
            QVERIFY(q.next());
            const QVariant v = q.value(0);
            // SQLite keeps the text as written; the servers give a date.
            if (provider == "SQLite")
                QCOMPARE(v.toString(), DateToSql(d));
            else
                QCOMPARE(v.toDate(), d);
        }
    }

    void floatToSql_data() {
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("12.5") << 12.5f << "12.50";
        QTest::newRow("no thousands separator") << 1234.5f << "1234.50";
        QTest::newRow("negative") << -0.5f << "-0.50";
        QTest::newRow("zero") << 0.0f << "0.00";
        QTest::newRow("tiny negative is zero") << -0.001f << "0.00";
        QTest::newRow("half cent rounds away from zero") << 0.125f << "0.13";
        QTest::newRow("single precision 2.675") << 2.675f << "2.67";
        QTest::newRow("million") << 1e6f << "1000000.00";
        QTest::newRow("big") << 123456789.0f << "123456792.00";
    }
    void floatToSql() {
        QFETCH(float, value);
        QFETCH(QString, expected);
        const QLocale before;
        for (const QLocale& l : {QLocale(QLocale::Czech, QLocale::CzechRepublic), QLocale::c()}) {
            QLocale::setDefault(l);
            QCOMPARE(FloatToSql(value), expected);
        }
        QLocale::setDefault(before);
    }

    void floatRoundTrip_data() { TestEnv::AddProviderRows(); }
    void floatRoundTrip() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        QVERIFY(ExecSql(conn, "create table t (id integer, cena float)"));
        QVERIFY2(ExecSql(conn, "insert into t values (1, " + FloatToSql(1234.5f) + ")"),
                 qPrintable(conn.LastError()));
        QVERIFY(ExecSql(conn, "insert into t values (2, " + FloatToSql(-0.5f) + ")"));
        QLocale::setDefault(QLocale::c());
        bool ok = false;
        QSqlQuery q = conn.Select("select cena from t order by id", &ok);
        QVERIFY(ok);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), 1234.5);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toDouble(), -0.5);
    }

    void execSqlFailureIsQuiet_data() { TestEnv::AddProviderRows(); }
    void execSqlFailureIsQuiet() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table t (id integer)"));
        QVERIFY(!ExecSql(conn, "insert into neni values (1)"));
        QVERIFY(!conn.LastError().isEmpty());
        QVERIFY(!ExecSql(conn, "tohle neni sql"));
        QVERIFY(ExecSql(conn, "insert into t values (1)"));
        QCOMPARE(TestDb::Column(conn, "select id from t"), QStringList{"1"});
    }

    void nextId_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<qint64>("expected");
        for (const char* p : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s empty", p) << QString::fromLatin1(p) << QList<int>{} << qint64(1);
            QTest::addRow("%s 1 2 7", p) << QString::fromLatin1(p) << QList<int>{1, 2, 7} << qint64(8);
            QTest::addRow("%s only 0", p) << QString::fromLatin1(p) << QList<int>{0} << qint64(1);
            QTest::addRow("%s negatives ignored", p)
                << QString::fromLatin1(p) << QList<int>{-5, 3} << qint64(4);
        }
    }
    void nextId() {
        QFETCH(QString, provider);
        QFETCH(QList<int>, ids);
        QFETCH(qint64, expected);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table film (id integer, nazev varchar(50))"));
        for (int id : ids)
            QVERIFY(ExecSql(conn, QStringLiteral("insert into film values (%1, 'x')").arg(id)));
        QCOMPARE(NextId(conn, "film"), expected);
        // Not reserved: asking again without an insert gives the same number.
        QCOMPARE(NextId(conn, "film"), expected);
        // A statement that fails is an error, not number 1.
        QVERIFY_THROWS_EXCEPTION(DbError, NextId(conn, "neni"));
        QVERIFY_THROWS_EXCEPTION(DbError, NextNumber(conn, "film", "neni", ""));
    }

    void nextNumberWithCondition_data() { TestEnv::AddProviderRows(); }
    void nextNumberWithCondition() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table medium (id integer, typ_id integer, vlicislo integer)"));
        QVERIFY(ExecSql(conn, "insert into medium values (1, 1, 3)"));
        QVERIFY(ExecSql(conn, "insert into medium values (2, 1, 5)"));
        QVERIFY(ExecSql(conn, "insert into medium values (3, 2, 9)"));
        QVERIFY(ExecSql(conn, "insert into medium values (4, 3, 0)"));
        QVERIFY(ExecSql(conn, "insert into medium values (5, 3, null)"));
        QCOMPARE(NextNumber(conn, "medium", "vlicislo", " and typ_id='1'"), qint64(6));
        QCOMPARE(NextNumber(conn, "medium", "vlicislo", " and typ_id='2'"), qint64(10));
        QCOMPARE(NextNumber(conn, "medium", "vlicislo", " and typ_id='3'"), qint64(1));
        QCOMPARE(NextNumber(conn, "medium", "vlicislo", " and typ_id='4'"), qint64(1));
        QCOMPARE(NextNumber(conn, "medium", "vlicislo", ""), qint64(10));
    }

    void lookupId_data() { TestEnv::AddProviderRows(); }
    void lookupId() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table c_zanr (id integer, nazev varchar(50))"));
        QVERIFY(ExecSql(conn, U("insert into c_zanr values (7, 'Drama'), (9, 'Komedie')")));
        QCOMPARE(LookupId(conn, "select id from c_zanr where nazev='Drama'"), QStringLiteral("7"));
        QCOMPARE(LookupId(conn, "select id, nazev from c_zanr order by id desc"), QStringLiteral("9"));
        QCOMPARE(LookupId(conn, "select id from c_zanr where nazev='Western'"), QStringLiteral("-1"));
        QVERIFY_THROWS_EXCEPTION(DbError, LookupId(conn, "select id from neni"));
        QVERIFY_THROWS_EXCEPTION(DbError, LookupId(conn, "select nazev from c_zanr"));
        // The connection stays usable after a failure.
        QCOMPARE(LookupId(conn, "select id from c_zanr where id=9"), QStringLiteral("9"));
    }

    // A change whose statements must succeed together leaves nothing behind when it is rolled back, and
    // all of it when committed.
    void transactionRollback_data() { TestEnv::AddProviderRows(); }
    void transactionRollback() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_DB(tmp, conn, provider);
        QVERIFY(ExecSql(conn, "create table f_zanr (id integer, film_id integer, zanr_id integer)"));
        QVERIFY(ExecSql(conn, "insert into f_zanr values (1, 1, 1)"));

        QVERIFY(BeginTransaction(conn));
        QVERIFY(ExecSql(conn, "delete from f_zanr where film_id=1"));
        QVERIFY2(ExecSql(conn, "insert into f_zanr values (2, 1, 5)"), qPrintable(conn.LastError()));
        QVERIFY(!ExecSql(conn, "insert into neni values (3, 1, 6)"));
        QVERIFY(RollbackTransaction(conn));
        QCOMPARE(TestDb::Column(conn, "select zanr_id from f_zanr order by id"), QStringList{"1"});

        QVERIFY(BeginTransaction(conn));
        QVERIFY(ExecSql(conn, "delete from f_zanr where film_id=1"));
        QVERIFY2(ExecSql(conn, "insert into f_zanr values (2, 1, 5)"), qPrintable(conn.LastError()));
        QVERIFY(CommitTransaction(conn));
        QCOMPARE(TestDb::Column(conn, "select zanr_id from f_zanr order by id"), QStringList{"5"});

        // A statement allowed to fail undoes only itself, on PostgreSQL as on the others.
        QVERIFY(BeginTransaction(conn));
        QVERIFY(!ExecSql(conn, "delete from bonus where film_id=1"));
        QVERIFY2(ExecSql(conn, "insert into f_zanr values (3, 1, 6)"), qPrintable(conn.LastError()));
        QVERIFY(CommitTransaction(conn));
        QCOMPARE(TestDb::Column(conn, "select zanr_id from f_zanr order by id"), (QStringList{"5", "6"}));
        QVERIFY(ExecSql(conn, "delete from f_zanr where id=3"));

        // Another connection sees nothing of a change that is still open.
        Connection other;
        QVERIFY(other.Open(conn.Params()));
        QVERIFY(BeginTransaction(conn));
        QVERIFY(ExecSql(conn, "insert into f_zanr values (3, 2, 7)"));
        QCOMPARE(TestDb::Column(other, "select count(*) from f_zanr"), QStringList{"1"});
        QVERIFY(RollbackTransaction(conn));
        QCOMPARE(TestDb::Column(conn, "select count(*) from f_zanr"), QStringList{"1"});
    }

    void addTrailingBackslash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "/";
        QTest::newRow("appended") << "/home/filmy"
                                  << "/home/filmy/";
        QTest::newRow("already there") << "/home/filmy/"
                                       << "/home/filmy/";
    }
    void addTrailingBackslash() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(AddTrailingBackslash(path), expected);
    }

    void indexLetter_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // "ch" in any case is one letter; accented first letters fold to their plain letter; lower case.
        const char* rows[][2] = {
            {"Čas", "c"},    {"chata", "ch"},  {"Chobotnice", "ch"}, {"CHATA", "ch"}, {"cHata", "ch"},
            {"C", "c"},      {"Cesta", "c"},   {"'Allo", ""},        {"", ""},        {"Éra", "e"},
            {"éra", "e"},    {"ůl", "u"},      {"Ůl", "u"},          {"123", "1"},    {"0 pluto", "0"},
            {"Amélie", "a"}, {"amélie", "a"},  {"Ýpsilon", "y"},     {"Řeka", "r"},   {"šum", "s"},
            {"Ťuk", "t"},    {"Úl", "u"},      {"Žena", "z"},        {"Ďábel", "d"},  {"Ích", "i"},
            {"Ňadro", "n"},  {"óda", "o"},     {"Ěx", "e"},          {"Ärger", "a"},  {"Übel", "u"},
            {"Ĺad", "ĺ"},    {" mezera", " "}, {"#hash", "#"},       {"🎬 Film", "🎬"},
        };
        for (const auto& r : rows)
            QTest::newRow(r[0]) << U(r[0]) << U(r[1]);
    }
    void indexLetter() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(IndexLetter(name), expected);
    }

    void foldDiacritics_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("kůň") << U("Žluťoučký kůň") << "Zlutoucky kun";
        QTest::newRow("umlaut") << U("Ärger") << "Arger";
        QTest::newRow("all") << U("ěĚéÉšŠčČřŘžŽýÝáÁíÍóÓúÚůŮďĎťŤňŇäÄëËöÖüÜ")
                             << "eEeEsScCrRzZyYaAiIoOuUuUdDtTnNaAeEoOuU";
        QTest::newRow("others kept") << U("Ĺľ ß ø à 'x' 123") << U("Ĺľ ß ø à 'x' 123");
        QTest::newRow("empty") << ""
                               << "";
    }
    void foldDiacritics() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(FoldDiacritics(text), expected);
    }
};

TAVRINO_TEST(DataAccessTest)
#include "DataAccessTest.moc"
