#include "platform/db/DataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DataTable.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/IdleWork.h"
#include "platform/ui/DataGrid.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QApplication>
#include <QCollator>
#include <QHeaderView>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace {

// A small film catalogue: accented names, flag texts of 7, 8 and 9 characters, NULLs, numbers kept in a text
// column, dates, and genre, audio and subtitle links.
struct Catalogue {
    TestEnv::TempDatabase db;
    Connection conn;
    QString error;

    explicit Catalogue(const QString& provider) : db(provider) {}

    bool Exec(const QString& sql) {
        if (conn.Exec(sql)) return true;
        error = sql + QStringLiteral(": ") + conn.LastError();
        return false;
    }

    bool Create() {
        if (!conn.Open(db.Connection(), true)) {
            error = conn.LastError();
            return false;
        }
        const QString blob = conn.IsPostgreSQL() ? QStringLiteral("bytea") : QStringLiteral("blob");
        const QStringList create = {
            "create table film (id integer primary key, nazev varchar(80), original_nazev varchar(80), "
            "n varchar(2), cislo integer, rok integer, datum date, vlajecky varchar(40), pujceno integer, "
            "vlcislo varchar(100), v_cislo2 float, booklet " +
                blob + ")",
            "create table f_zanr (id integer, film_id integer, zanr_id integer)",
            "create table f_zvuk (id integer, film_id integer, zvuk_id integer, kanal_id integer)",
            "create table f_tit (id integer, film_id integer, tit_id integer)",
        };
        for (const QString& s : create)
            if (!Exec(s)) return false;
        // id, nazev, original_nazev, n, cislo, rok, datum, vlajecky, pujceno, vlcislo, v_cislo2
        const char* films[] = {
            "1,'Alien','Alien','a',13,1979,'2011-08-05','10100000','1','7',4.5",
            "2,'ALIENS','Aliens','a',1200,1986,'2011-07-31','01000000','0','10',NULL",
            "3,'Alíen',NULL,'a',120,1990,'2010-02-01','0100000','0','9',2.25",
            "4,'Pelíšky','Pelíšky','p',5,1999,NULL,'010000001','0',NULL,NULL",
            "5,'Tom''s Diner','Tom''s Diner','t',NULL,1995,'2011-01-01',NULL,'0','abc',NULL",
            "6,'ČERNÝ PETR','Černý Petr','c',7,1963,'2009-05-05','00000000','0','8',NULL",
            "7,'Chobotnice z II. patra','Chobotnice','ch',8,1986,'2009-05-06','00000001','0','',NULL",
            "8,'Hrad','Hrad','h',9,2000,'2009-05-07','11111111','0',NULL,NULL",
            "9,'Cyril','Cyril','c',10,2001,'2009-05-08','00000000','0',NULL,NULL",
            "10,'1492','1492','1',11,1992,'2009-05-09','00000000','0',NULL,NULL",
        };
        for (const char* f : films)
            if (!Exec(QStringLiteral(
                          "insert into film (id, nazev, original_nazev, n, cislo, rok, datum, vlajecky, "
                          "pujceno, vlcislo, v_cislo2) values (") +
                      QString::fromUtf8(f) + QStringLiteral(")")))
                return false;
        const QStringList links = {
            // genres: drama 6, komedie 11, cestopisný 3; film 1 has both drama and komedie
            "insert into f_zanr values (1,1,6)",
            "insert into f_zanr values (2,1,11)",
            "insert into f_zanr values (3,2,11)",
            "insert into f_zanr values (4,4,6)",
            "insert into f_zanr values (5,6,3)",
            // audio (language, channel): film 3 has language 58 and channel 2, but not in one row
            "insert into f_zvuk values (1,1,58,2)",
            "insert into f_zvuk values (2,2,58,1)",
            "insert into f_zvuk values (3,2,273,0)",
            "insert into f_zvuk values (4,3,58,1)",
            "insert into f_zvuk values (5,3,12,2)",
            // subtitles
            "insert into f_tit values (1,1,58)",
            "insert into f_tit values (2,4,12)",
            "insert into f_tit values (3,6,58)",
        };
        for (const QString& s : links)
            if (!Exec(s)) return false;
        QSqlQuery q(conn.Database());
        q.prepare(QStringLiteral("update film set booklet = ? where id = 1"));
        q.addBindValue(QByteArray("\xff\xd8\0jpeg", 7));
        if (!q.exec()) {
            error = q.lastError().text();
            return false;
        }
        return true;
    }

    static QString FilmSql() {
        return QStringLiteral(
            "select id, nazev, original_nazev, n, cislo, rok, datum, vlajecky, pujceno, vlcislo, "
            "v_cislo2, booklet from film order by id");
    }

    bool OpenFilms(DataSet* set) {
        set->SetConnection(&conn);
        set->SetSql(FilmSql());
        set->SetRefreshSql(
            QStringLiteral("select id, nazev, original_nazev, n, cislo, rok, datum, vlajecky, pujceno, "
                           "vlcislo, v_cislo2, booklet from film where film.id=:id"));
        if (set->Open()) return true;
        error = set->LastError();
        return false;
    }
};

QList<int> Ids(DataSet& set) {
    QList<int> ids;
    const int f = set.FieldIndex(QStringLiteral("id"));
    for (int r = 0; r < set.RecordCount(); ++r)
        ids << set.RowValue(r, f).toInt();
    return ids;
}

QList<int> IdList(const QString& text) {
    QList<int> ids;
    for (const QString& s : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        ids << s.trimmed().toInt();
    return ids;
}

#define OPEN_CATALOGUE(cat, set)                                                                             \
    QFETCH(QString, provider);                                                                               \
    Catalogue cat(provider);                                                                                 \
    TAVRINO_REQUIRE_DB(cat.db);                                                                              \
    QVERIFY2(cat.Create(), qPrintable(cat.error));                                                           \
    DataSet set;                                                                                             \
    QVERIFY2(cat.OpenFilms(&set), qPrintable(cat.error))

} // namespace

class DataSetTest : public QObject {
    Q_OBJECT
private slots:
    void filterSelects_data() { TestEnv::AddProviderRows(); }
    void filterSelects() {
        OPEN_CATALOGUE(cat, set);
        struct Case {
            const char* expression;
            const char* ids;
        };
        const Case cases[] = {
            {"", "1,2,3,4,5,6,7,8,9,10"},
            {"   ", "1,2,3,4,5,6,7,8,9,10"},
            // flags: the pattern must match a text of exactly eight characters
            {" vlajecky like '_1______'", "2,8"},
            {" vlajecky like '1_1_____' and  nazev like '%alien%' ", "1"},
            // case is ignored, Czech letters included; accents are not folded
            {" nazev like '%Alien%' ", "1,2"},
            {"nazev like '%alíen%'", "3"},
            {"nazev like 'čer%'", "6"},
            {"NAZEV = 'aliens'", "2"},
            {"nazev like 'Alie_'", "1"},
            {"nazev like '%%'", "1,2,3,4,5,6,7,8,9,10"},
            {"nazev like '%Tom''s%'", "5"},
            // with an escape character, the "%" or "_" after it is no wildcard
            {"nazev like 'Alie!_' escape '!'", ""},
            {"nazev like '%!%%' escape '!'", ""},
            {"nazev not like '%!%%' escape '!'", "1,2,3,4,5,6,7,8,9,10"},
            {"nazev like '%T!om''s%' escape '!'", "5"},
            {"vlajecky like '!_1______' escape '!'", ""},
            {"nazev not like '%a%'", "4,5,6,9,10"},
            {"original_nazev is null", "3"},
            {"original_nazev not null", "1,2,4,5,6,7,8,9,10"},
            // "<" and ">" on texts follow the Czech collation of the sort: Č after C, ch after h
            {"nazev < 'D'", "1,2,3,6,9,10"},
            {"nazev > 'H'", "4,5,7,8"},
            {"nazev >= 'ch'", "4,5,7"},
            {"nazev <= 'alien'", "1,10"},
            // numbers compare as numbers, also with quoted literals; "like" sees their text
            {" cislo > '120' ", "2"},
            {"cislo < 120", "1,4,6,7,8,9,10"},
            {"cislo = 120", "3"},
            {"rok like '%199%'", "3,4,5,10"},
            {"v_cislo2 >= 2.25", "1,3"},
            {"pujceno = '1'", "1"},
            {"pujceno = 0 and rok < 1980", "6"},
            // numbers kept in a text column compare as numbers against a number
            {"vlcislo > 8", "2,3"},
            {"vlcislo = 'abc'", "5"},
            // dates compare as dates
            {" datum > '2011-07-31' ", "1"},
            {"datum >= '2011-07-31'", "1,2"},
            {"datum < '2009-05-07' and datum > '2000-01-01'", "6,7"},
            {"datum is null", "4"},
            // precedence: "and" binds before "or"
            {"nazev = 'Alien' or nazev = 'Aliens' and rok = 1979", "1"},
            {"(nazev = 'Alien' or nazev = 'Aliens') and rok = 1986", "2"},
            {" ( ( nazev like '%alien%') and ( rok > 1980)) ", "2"},
            // index letters of the A-Z bar
            {"n = 'ch'", "7"},
            {"n = 'c'", "6,9"},
            {"n = '1' or n = '2' or n = '3' or n = '4' or n = '5' or n = '6' or n = '7' or n = '8'  or n = "
             "'9'",
             "10"},
            // link tables: a film passes when one of its link rows does
            {" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1,2,4"},
            {" nazev like '%e%'  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1,2,4"},
            {" nazev like '%k%'  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "4"},
            {" nazev like '%i%'  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1,2"},
            {" ( (f_zvuk.zvuk_id ='58' and f_zvuk.kanal_id ='2') ) ", "1"},
            {" ( (f_zvuk.zvuk_id ='273' and f_zvuk.kanal_id ='0') OR  (f_zvuk.zvuk_id ='58' and "
             "f_zvuk.kanal_id ='2') ) ",
             "1,2"},
            {" ( f_tit.tit_id ='58') ", "1,6"},
            {" ( f_tit.tit_id ='58')  and  (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1"},
        };
        QVERIFY(set.SetFiltered(true));
        for (const Case& c : cases) {
            const QString expression = QString::fromUtf8(c.expression);
            QVERIFY2(set.SetFilter(expression),
                     qPrintable(expression + QStringLiteral(": ") + set.LastError()));
            QVERIFY2(Ids(set) == IdList(QString::fromUtf8(c.ids)),
                     qPrintable(expression + QStringLiteral(" gave ") +
                                QStringList([&] {
                                    QStringList l;
                                    for (int i : Ids(set))
                                        l << QString::number(i);
                                    return l;
                                }())
                                    .join(QLatin1Char(','))));
            QCOMPARE(set.Filter(), expression); // kept exactly as written
        }
        // With the switch off every row shows, whatever the text holds.
        QVERIFY(set.SetFiltered(false));
        QCOMPARE(set.RecordCount(), 10);
    }

    // A typed text goes into an expression with its apostrophes doubled and nothing else, on every provider:
    // the expression is evaluated on the loaded rows, where a backslash is just a backslash.
    void typedTextInFilter_data() { TestEnv::AddProviderRows(); }
    void typedTextInFilter() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        QSqlQuery q(cat.conn.Database());
        q.prepare(QStringLiteral("insert into film (id, nazev) values (11, ?)"));
        q.addBindValue(QStringLiteral("AC\\DC's \\n"));
        QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        DataSet set;
        QVERIFY2(cat.OpenFilms(&set), qPrintable(cat.error));
        QVERIFY(set.SetFiltered(true));
        const struct {
            const char* typed;
            const char* ids;
        } cases[] = {{"c\\d", "11"}, {"  DC's \\N ", "11"}, {"\\", "11"}, {"Tom's", "5"}, {"'", "5,11"}};
        for (const auto& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            const QString expression =
                QStringLiteral("nazev like '%") + FilterExpression::EscapeText(typed) + QStringLiteral("%'");
            QVERIFY2(set.SetFilter(expression), qPrintable(expression + ": " + set.LastError()));
            QVERIFY2(Ids(set) == IdList(QString::fromUtf8(c.ids)), qPrintable(expression));
        }
        QCOMPARE(FilterExpression::EscapeText(QStringLiteral(" \t a\\'b \n")), QStringLiteral("a\\''b"));
    }

    void filterErrors_data() {
        QTest::addColumn<QString>("expression");
        QTest::newRow("unfinished like") << "nazev like";
        QTest::newRow("open literal") << "nazev = 'abc";
        QTest::newRow("open parenthesis") << "(nazev = 'a'";
        QTest::newRow("extra parenthesis") << "nazev = 'a')";
        QTest::newRow("unknown field") << "neznamepole = 1";
        QTest::newRow("trailing word") << "nazev = 'a' xyz";
        QTest::newRow("missing operand") << "nazev = 'a' and";
        QTest::newRow("text for a number") << "rok > 'abc'";
        QTest::newRow("no date") << "datum = ''";
        QTest::newRow("unknown link table") << "f_neco.x = 1";
        QTest::newRow("unknown link column") << "f_zanr.neni = 1";
        QTest::newRow("picture") << "booklet = 'x'";
        QTest::newRow("not without like") << "nazev not 'a'";
        QTest::newRow("escape of two characters") << "nazev like 'a' escape '!!'";
        QTest::newRow("escape without a character") << "nazev like 'a' escape";
        QTest::newRow("25000 parentheses") << QString(25000, '(') + "rok > 1990" + QString(25000, ')');
        QTest::newRow("201 parentheses") << QString(201, '(') + "rok > 1990" + QString(201, ')');
    }
    void filterErrors() {
        QFETCH(QString, expression);
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 5);
        QSignalSpy scrolls(&set, &DataSet::AfterScroll);
        QVERIFY(!set.SetFilter(expression));
        QVERIFY2(set.LastError().startsWith(QStringLiteral("Chyba filtru")), qPrintable(set.LastError()));
        // The filter is off: every row shows, and the text stays as written for the caller to show.
        QVERIFY(!set.Filtered());
        QCOMPARE(set.RecordCount(), 10);
        QCOMPARE(set.Filter(), expression);
        QCOMPARE(set.RecNo(), 0);
        QCOMPARE(scrolls.count(), 1);
        // Switching it on again with the same text fails the same way.
        QVERIFY(!set.SetFiltered(true));
        QVERIFY(!set.Filtered());
    }

    // The deepest nesting allowed still filters; conditions on a link table deep inside are found at each
    // level without walking the subtree again.
    void deepNestingWithinLimit() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QString filter = "rok > 1990";
        for (int i = 1; i < 200; ++i)
            filter = (i % 2 ? "(id > 0 and " : "(rok > 1990 or ") + filter + ")";
        filter = "(" + filter + ")";
        QVERIFY2(set.SetFilter(filter), qPrintable(set.LastError()));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 5);
    }

    // A real too large for 64 bits in an integer column (SQLite keeps it as a real) shows as the number it
    // is, and reads as the largest whole number, not as an overflow.
    void hugeNumberInIntegerColumn() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        QVERIFY(cat.Exec("update film set cislo=1e300 where id=1"));
        QVERIFY(cat.Exec("update film set cislo=-1e300 where id=2"));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QCOMPARE(set.Text("cislo"), QStringLiteral("1e+300"));
        QCOMPARE(set.Int("cislo"), std::numeric_limits<qint64>::max());
        QCOMPARE(set.Value("cislo").toDouble(), 1e300);
        set.Next();
        QCOMPARE(set.Text("cislo"), QStringLiteral("-1e+300"));
        QCOMPARE(set.Int("cislo"), std::numeric_limits<qint64>::min());
        set.Next();
        QCOMPARE(set.Text("cislo"), QStringLiteral("120"));
    }

    // A fraction that another program stored in an integer column of SQLite (12.5) is listed, read and
    // filtered as that number, in the list and in its grid; the whole numbers beside it stay whole.
    void fractionInIntegerColumn() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        QVERIFY(cat.Exec("update film set cislo=12.5 where id=1"));
        QVERIFY(cat.Exec("update film set cislo=-0.25 where id=2"));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        DataSetModel model(&set, {{QStringLiteral("cislo"), QString::fromUtf8("Číslo"), 1}});
        const int cislo = set.FieldIndex(QStringLiteral("cislo"));
        const struct {
            const char* text;
            QVariant value;
        } rows[] = {{"12.5", 12.5}, {"-0.25", -0.25}, {"120", qlonglong(120)}};
        for (int r = 0; r < int(std::size(rows)); ++r) {
            QCOMPARE(set.RowText(r, cislo), QString::fromLatin1(rows[r].text));
            QCOMPARE(set.RowValue(r, cislo), rows[r].value);
            QCOMPARE(model.data(model.index(r, 0)).toString(), QString::fromLatin1(rows[r].text));
        }
        QVERIFY(set.SetFilter(QStringLiteral("cislo > 12 and cislo < 13")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 1);
        QCOMPARE(set.Text("cislo"), QStringLiteral("12.5"));
    }

    // An empty text after a storage block filled to the last unit still gets a place inside the store.
    void emptyTextAfterAFullBlock() {
        using Store = Arena<char>;
        Store store;
        const std::string big(Store::MaxBlock - 1, 'x');
        store.Append(big.data(), uint32_t(big.size()));
        const uint32_t last = store.Append("y", 1);
        QCOMPARE(*store.At(last), 'y');
        const uint32_t empty = store.Append("", 0);
        QVERIFY((empty >> Store::PlaceBits) < store.BlockCount());
        const uint32_t next = store.Append("z", 1);
        QCOMPARE(*store.At(next), 'z');
    }

    // Row storage starts small and moves its first chunk as it grows: every value written stays, every new
    // cell reads as zero, on the table's memory and on the heap, row by row and in one jump.
    void rowStorageKeepsValuesAsItGrows() {
        ChunkMemory memory;
        RowVector<uint32_t> pooled;
        pooled.SetMemory(&memory);
        RowVector<QByteArray> heap;
        RowVector<double> jump;
        jump.SetMemory(&memory);
        const size_t rows = 3 * RowVector<double>::ChunkSize + 5;
        for (size_t n = 1; n <= rows; ++n) {
            pooled.resize(n);
            heap.resize(n);
            QCOMPARE(pooled[n - 1], 0u);
            QVERIFY(heap[n - 1].isNull());
            pooled[n - 1] = uint32_t(n);
            heap[n - 1] = QByteArray::number(qulonglong(n));
        }
        for (size_t n = 1; n <= rows; ++n) {
            QCOMPARE(pooled[n - 1], uint32_t(n));
            QCOMPARE(heap[n - 1], QByteArray::number(qulonglong(n)));
        }
        jump.resize(3);
        jump[2] = 2.5;
        jump.resize(rows);
        QCOMPARE(jump[2], 2.5);
        QCOMPARE(jump[3], 0.0);
        QCOMPARE(jump[rows - 1], 0.0);
        QCOMPARE(jump.size(), rows);
    }

    // Numbers and text lengths are held narrow while every value fits, numbers first in 16 bits, then in
    // 32: the first value that does not fit, on any row and on the table's memory or the heap, turns the
    // numbers to the narrowest cells that hold it and every value written before it as it was. Cases: the
    // values written before (within 16 bits, or within 32), the one that comes, the bytes a cell then takes.
    void narrowCellsKeepValuesWhenAWideOneComes() {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        struct Case {
            bool small;
            double value;
            size_t bytes;
        };
        const Case cases[] = {
            {true, 32767, 2},        {true, -32768, 2},       {true, 32768, 4},
            {true, -32769, 4},       {true, 2147483647.0, 4}, {true, -2147483648.0, 4},
            {true, 2147483648.0, 8}, {true, 2.5, 8},          {true, -0.0, 8},
            {true, nan, 8},          {false, 7, 4},           {false, 2.5, 8},
            {false, -0.0, 8},        {false, 3e9, 8},         {false, -2147483649.0, 8},
            {false, nan, 8},
        };
        const size_t rows = 2 * RowVector<double>::ChunkSize + 7;
        for (bool pooled : {true, false})
            for (const Case& k : cases)
                for (size_t at : {size_t(0), size_t(5), rows - 1}) {
                    // Within 16 bits, or beyond them from the first row on.
                    const auto before = [&](size_t n) {
                        return k.small ? double(n % 2 ? -int64_t(n) : int64_t(n) * 10)
                                       : double(n % 2 ? -int64_t(n) - 40000 : int64_t(n) * 1000);
                    };
                    ChunkMemory memory;
                    RowVector<double> v;
                    if (pooled) v.SetMemory(&memory);
                    for (size_t n = 1; n <= rows; ++n) {
                        v.resize(n);
                        v[n - 1] = n == at + 1 ? k.value : before(n);
                        if (n == at) QCOMPARE(v.CellBytes(), k.small ? size_t(2) : size_t(4));
                    }
                    const QString what = QStringLiteral("%1 after %2 values, row %3")
                                             .arg(k.value)
                                             .arg(k.small ? "16-bit" : "32-bit")
                                             .arg(at);
                    QVERIFY2(v.CellBytes() == k.bytes, qPrintable(what));
                    const RowVector<double>& read = v;
                    for (size_t n = 1; n <= rows; ++n) {
                        if (n != at + 1) {
                            QVERIFY2(read[n - 1] == before(n), qPrintable(what));
                        } else if (std::isnan(k.value)) {
                            QVERIFY(std::isnan(read[n - 1]));
                        } else {
                            QVERIFY2(read[n - 1] == k.value, qPrintable(what));
                            QCOMPARE(std::signbit(read[n - 1]), std::signbit(k.value));
                        }
                    }
                }
        // Up one level and then the next, each value kept, read by row and a chunk at a time.
        RowVector<double> steps;
        steps.resize(2 * RowVector<double>::ChunkSize + 1);
        const double values[] = {-32768, 40000, 0.5};
        double sum = 0;
        for (size_t i = 0; i < 3; ++i) {
            steps[i * 1000] = values[i];
            sum += values[i];
            QCOMPARE(steps.CellBytes(), size_t(2) << i);
            for (size_t j = 0; j <= i; ++j)
                QCOMPARE(double(steps[j * 1000]), values[j]);
            double seenSum = 0;
            size_t seen = 0;
            steps.ForEachChunk(steps.size(), [&](size_t first, const auto* cells, size_t count) {
                QCOMPARE(sizeof(*cells), size_t(2) << i);
                QCOMPARE(first, seen);
                for (size_t r = 0; r < count; ++r)
                    seenSum += double(cells[r]);
                seen += count;
            });
            QCOMPARE(seen, steps.size());
            QCOMPARE(seenSum, sum);
        }
        RowVector<double> whole;
        whole.resize(3);
        whole[0] = 2147483647.0;
        whole[1] = -2147483648.0;
        whole[2] = whole[0];
        QVERIFY(whole.IsNarrow());
        QCOMPARE(double(whole[2]), 2147483647.0);

        RowVector<uint32_t> lengths;
        lengths.resize(3);
        lengths[0] = 65535;
        QVERIFY(lengths.IsNarrow());
        lengths[1] = 65536;
        lengths[2] = 7;
        QVERIFY(!lengths.IsNarrow());
        QCOMPARE(uint32_t(lengths[0]), 65535u);
        QCOMPARE(uint32_t(lengths[1]), 65536u);
        QCOMPARE(uint32_t(lengths[2]), 7u);
    }

    // Text offsets are held as 16 bits a row in every chunk whose offsets lie within 64 KB of its first one;
    // an offset that does not turns that chunk alone wide, each value written before it kept, while the
    // first chunk is still growing or after it, and cells never written (null rows) read as 0 and widen
    // nothing. Cases: the offsets written row by row as a load stores them (none for a null row), then
    // offsets written later, and the chunks that end up wide.
    void textOffsetsNarrowByChunk() {
        constexpr uint32_t None = std::numeric_limits<uint32_t>::max();
        constexpr uint32_t Block = uint32_t(1) << Arena<char>::PlaceBits;
        const size_t rows = 3 * OffsetRowVector::ChunkSize + 40;
        struct Case {
            const char* name;
            uint32_t (*loaded)(size_t r);
            std::vector<std::pair<size_t, uint32_t>> later;
            std::vector<size_t> wide;
        };
        const std::vector<Case> cases = {
            {"short texts", [](size_t r) { return r % 7 == 3 ? None : uint32_t(20 * r); }, {}, {}},
            {"long texts", [](size_t r) { return uint32_t(100 * r); }, {}, {0, 1, 2}},
            {"a new block inside a chunk",
             [](size_t r) { return r < 1500 ? uint32_t(30 * r) : Block + uint32_t(30 * (r - 1500)); },
             {},
             {1}},
            {"nulls and zeros far below the texts",
             [](size_t r) { return r % 5 == 0   ? 0
                                   : r % 5 == 1 ? None
                                                : 5000000 + uint32_t(10 * r); },
             {},
             {}},
            {"a chunk's last offset 65534 after its first",
             [](size_t r) { return uint32_t(70000 + (r % 1024 == 1023 ? r - 1023 + 65534 : r)); },
             {{5, 70000 + 65535}},
             {0}},
            {"the first chunk wide before it grows",
             [](size_t r) { return r == 12 ? 10 : uint32_t(70000 + r); },
             {},
             {0}},
            {"texts stored after the load",
             [](size_t r) { return uint32_t(20 * r); },
             {{5, 1000000}, {6, 200}, {2100, 5}, {2101, 0}, {3100, 20 * 3100 + 9}},
             {0, 2}},
        };
        for (bool pooled : {true, false})
            for (const Case& k : cases) {
                ChunkMemory memory;
                OffsetRowVector off;
                if (pooled) off.SetMemory(&memory);
                std::vector<uint32_t> model(rows, 0);
                for (size_t n = 1; n <= rows; ++n) {
                    off.resize(n);
                    if (const uint32_t v = k.loaded(n - 1); v != None) {
                        off[n - 1] = v;
                        model[n - 1] = v;
                    }
                }
                for (const auto& [row, v] : k.later) {
                    off[row] = v;
                    model[row] = v;
                }
                const QString what = QStringLiteral("%1%2").arg(k.name, pooled ? " (pooled)" : "");
                const OffsetRowVector& read = off;
                for (size_t r = 0; r < rows; ++r)
                    QVERIFY2(read[r] == model[r], qPrintable(what + QStringLiteral(", row %1").arg(r)));
                for (size_t c = 0; c * OffsetRowVector::ChunkSize < rows; ++c)
                    QVERIFY2(off.IsNarrow(c) == (std::find(k.wide.begin(), k.wide.end(), c) == k.wide.end()),
                             qPrintable(what + QStringLiteral(", chunk %1").arg(c)));
            }
    }

    // Texts of a column written after its load, in a chunk whose offsets are narrow and in one that is wide
    // (its first rows, where the small first blocks of texts follow one another), and null rows read back as
    // written, the other texts kept.
    void columnTextsWrittenAfterTheLoad() {
        Column c;
        c.SetKind(FieldKind::Text);
        const int rows = 6000;
        std::vector<std::optional<QByteArray>> model;
        for (int r = 0; r < rows; ++r) {
            c.Grow(r + 1);
            if (r % 9 == 4) {
                model.emplace_back();
                continue;
            }
            model.emplace_back(QByteArray("film ") + QByteArray::number(r));
            c.SetTextUtf8(r, model.back()->constData(), int(model.back()->size()));
        }
        QVERIFY(!c.off.IsNarrow(0));
        QVERIFY(c.off.IsNarrow(3));
        QVERIFY(c.off.IsNarrow(5));
        for (int r : {3, 4, 3500, 3501, 3600, 5500, rows - 1}) {
            model[size_t(r)] = QString::fromUtf8("přepsaný %1 ").arg(r).repeated(r % 5 + 1).toUtf8();
            const QString text = QString::fromUtf8(*model[size_t(r)]);
            c.SetText(r, reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
        }
        c.SetNull(7);
        model[7].reset();
        for (int r = 0; r < rows; ++r) {
            QCOMPARE(c.state[size_t(r)] == CellState::Null, !model[size_t(r)]);
            QCOMPARE(c.BytesOf(r), model[size_t(r)].value_or(QByteArray()));
        }
    }

    // Cell states read back as written whether the column stays one run (values up to a row, nulls after it)
    // or breaks it anywhere: a null inside the run, a value after a gap, another state.
    void cellStatesReadAsWritten() {
        using S = CellState;
        struct Write {
            size_t row;
            S state;
        };
        const size_t rows = RowVector<uint8_t>::ChunkSize + 40;
        const std::vector<std::vector<Write>> cases = {
            {},
            {{0, S::Value}, {1, S::Value}, {2, S::Value}},
            {{0, S::Text}, {1, S::Text}, {1, S::Text}, {0, S::Null}},
            {{0, S::Value}, {1, S::Value}, {1, S::Null}},
            {{0, S::Value}, {5, S::Value}},
            {{3, S::Null}, {rows - 1, S::Text}},
            {{0, S::Value}, {1, S::Text}, {2, S::Value}},
            {{0, S::Null}, {0, S::Value}, {1, S::Value}, {rows - 1, S::Null}},
        };
        for (size_t k = 0; k < cases.size(); ++k) {
            ChunkMemory memory;
            RowVector<CellState> states;
            states.SetMemory(&memory);
            std::vector<S> model(rows, S::Null);
            for (size_t n = 1; n <= rows; ++n) {
                states.resize(n);
                for (const Write& w : cases[k])
                    if (w.row == n - 1) {
                        states[w.row] = w.state;
                        model[w.row] = w.state;
                    }
            }
            const RowVector<CellState>& read = states;
            for (size_t r = 0; r < rows; ++r)
                QVERIFY2(read[r] == model[r], qPrintable(QStringLiteral("case %1, row %2").arg(k).arg(r)));
        }
    }

    // The room a loaded store gives back is used again by texts appended later: they and the texts before
    // them read back whole, in small blocks and in a large one.
    // On the table's memory, two stores and row chunks taken in turns from it do not overlap: the texts and
    // the cells read back, with long texts, empty ones, and blocks that take the rest of a piece.
    void textsAppendedAfterReleasingUnusedRoom() {
        using Store = Arena<char>;
        for (bool pooled : {false, true})
            for (size_t first : {size_t(10), size_t(Store::MaxBlock / 2 + 3)}) {
                ChunkMemory memory;
                Store store, other;
                RowVector<uint32_t> cells;
                if (pooled) {
                    store.SetMemory(&memory);
                    other.SetMemory(&memory);
                    cells.SetMemory(&memory);
                }
                std::vector<std::pair<uint32_t, std::string>> texts, otherTexts;
                for (size_t made = 0; made < first;) {
                    const std::string t(std::min<size_t>(first - made, 1000), char('a' + texts.size() % 26));
                    texts.emplace_back(store.Append(t.data(), uint32_t(t.size())), t);
                    made += t.size();
                }
                store.ReleaseUnused();
                memory.ReleaseUnused();
                for (int i = 0; i < 3000; ++i) {
                    const std::string t(size_t(i % 500 == 7 ? Store::MaxBlock + 5 : 1 + i % 700),
                                        char('A' + i % 26));
                    texts.emplace_back(store.Append(t.data(), uint32_t(t.size())), t);
                    const std::string o(size_t(i % 3 == 0 ? 0 : 1 + i % 97), char('0' + i % 10));
                    otherTexts.emplace_back(other.Append(o.data(), uint32_t(o.size())), o);
                    cells.resize(size_t(i) + 1);
                    cells[size_t(i)] = uint32_t(i * 7 + 1);
                }
                for (const auto& [at, text] : texts)
                    QCOMPARE(std::string(store.At(at), text.size()), text);
                for (const auto& [at, text] : otherTexts)
                    QCOMPARE(std::string(other.At(at), text.size()), text);
                for (int i = 0; i < 3000; ++i)
                    QCOMPARE(uint32_t(std::as_const(cells)[size_t(i)]), uint32_t(i * 7 + 1));
            }
    }

    // A list of a few thousand rows reads back whole (texts of many lengths in several columns share the
    // table's memory), and sorts by a text column that repeats texts, holds texts equal but for letter case
    // and nulls as the collation orders them, a tie kept in the order of the next key.
    void longListReadsBackAndSortsRepeatedTexts_data() { TestEnv::AddProviderRows(); }
    void longListReadsBackAndSortsRepeatedTexts() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.conn.Open(cat.db.Connection(), true), qPrintable(cat.conn.LastError()));
        QVERIFY2(cat.Exec("create table t (id integer, s varchar(20), a varchar(200), b text)"),
                 qPrintable(cat.error));
        const QStringList words = {QStringLiteral("pes"),   QString::fromUtf8("čert"),
                                   QStringLiteral("PES"),   QStringLiteral("cesta"),
                                   QStringLiteral("chata"), QStringLiteral("hrad"),
                                   QStringLiteral("Pes"),   QString(),
                                   QStringLiteral("")};
        const int rows = 3000;
        auto word = [&](int id) { return words[id % words.size()]; };
        auto longText = [](int id) {
            return QString(id % 37 * 40 + id % 5, QChar(u"aáčZ"[id % 4])) + QString::number(id);
        };
        for (int from = 1; from <= rows; from += 500) {
            QStringList values;
            for (int id = from; id < from + 500; ++id)
                values << QStringLiteral("(%1,%2,'%3','%4')")
                              .arg(id)
                              .arg(word(id).isNull() ? QStringLiteral("NULL") : "'" + word(id) + "'")
                              .arg(QString::number(id * 31) + QStringLiteral("x"))
                              .arg(longText(id));
            QVERIFY2(cat.Exec("insert into t values " + values.join(',')), qPrintable(cat.error));
        }
        DataSet set;
        set.SetConnection(&cat.conn);
        set.SetSql(QStringLiteral("select * from t order by id"));
        QVERIFY2(set.Open(), qPrintable(set.LastError()));
        QCOMPARE(set.RecordCount(), rows);
        const int s = set.FieldIndex(QStringLiteral("s")), a = set.FieldIndex(QStringLiteral("a")),
                  b = set.FieldIndex(QStringLiteral("b"));
        for (int r = 0; r < rows; ++r) {
            const int id = r + 1;
            QCOMPARE(set.RowValue(r, s).isNull(), word(id).isNull());
            QCOMPARE(set.RowValue(r, s).toString(), word(id));
            QCOMPARE(set.RowValue(r, a).toString(), QString::number(id * 31) + QStringLiteral("x"));
            QCOMPARE(set.RowValue(r, b).toString(), longText(id));
        }
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("s asc, id desc")));
        QList<int> expected;
        for (int id = 1; id <= rows; ++id)
            expected << id;
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
            if (word(x).isNull() != word(y).isNull()) return word(x).isNull();
            const int c = word(x).isNull() ? 0 : collator.compare(word(x), word(y));
            return c != 0 ? c < 0 : x > y;
        });
        QCOMPARE(Ids(set), expected);
        // Sorted again, the kept keys give the same order.
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("id asc")));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("s asc, id desc")));
        QCOMPARE(Ids(set), expected);
        // Text columns alone, descending too: rows that compare equal stay in the order they loaded in.
        const struct {
            const char* order;
            bool sDescending;
            int aOrder; // 0: not sorted by a, 1 ascending, -1 descending
        } textOrders[] = {{"s desc", true, 0}, {"s asc, a desc", false, -1}, {"s desc; a asc", true, 1}};
        for (const auto& o : textOrders) {
            QVERIFY(set.SetIndexFieldNames(QString::fromLatin1(o.order)));
            auto text = [](int id) { return QString::number(id * 31) + QStringLiteral("x"); };
            std::sort(expected.begin(), expected.end());
            std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) {
                int c = word(x).isNull() || word(y).isNull() ? int(word(y).isNull()) - int(word(x).isNull())
                                                             : collator.compare(word(x), word(y));
                if (o.sDescending) c = -c;
                if (c == 0) c = o.aOrder * collator.compare(text(x), text(y));
                return c < 0;
            });
            QVERIFY2(Ids(set) == expected, o.order);
        }
    }

    // Cells of a column get their room when the first value comes: values after a run of nulls longer than
    // a chunk of rows read back, sort and filter as values, and the nulls before them stay null.
    void valuesAfterLongRunOfNulls_data() { TestEnv::AddProviderRows(); }
    void valuesAfterLongRunOfNulls() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.conn.Open(cat.db.Connection(), true), qPrintable(cat.conn.LastError()));
        const QString blob = cat.conn.IsPostgreSQL() ? QStringLiteral("bytea") : QStringLiteral("blob");
        QVERIFY2(cat.Exec("create table t (id integer, n integer, r float, s varchar(20), d date, b " + blob +
                          ")"),
                 qPrintable(cat.error));
        const int rows = 1100, firstValue = 1051;
        QStringList values;
        for (int id = 1; id <= rows; ++id)
            values << (id < firstValue ? QStringLiteral("(%1,NULL,NULL,NULL,NULL,NULL)").arg(id)
                                       : QStringLiteral("(%1,%1,%1.5,'t%1','2011-08-05',NULL)").arg(id));
        QVERIFY2(cat.Exec("insert into t values " + values.join(',')), qPrintable(cat.error));
        DataSet set;
        set.SetConnection(&cat.conn);
        set.SetSql(QStringLiteral("select * from t"));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("id asc")));
        QVERIFY2(set.Open(), qPrintable(set.LastError()));
        QCOMPARE(set.RecordCount(), rows);
        for (int row : {0, firstValue - 2}) {
            QVERIFY(set.MoveTo(row));
            for (const char* field : {"n", "r", "s", "d", "b"})
                QVERIFY2(set.IsNull(QString::fromLatin1(field)), field);
        }
        QVERIFY(set.MoveTo(firstValue - 1));
        QCOMPARE(set.Int(QStringLiteral("n")), qint64(firstValue));
        QCOMPARE(set.Real(QStringLiteral("r")), firstValue + 0.5);
        QCOMPARE(set.Text(QStringLiteral("s")), QStringLiteral("t%1").arg(firstValue));
        QCOMPARE(set.Date(QStringLiteral("d")), QDate(2011, 8, 5));
        QVERIFY(set.IsNull(QStringLiteral("b")));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("n desc")));
        set.First();
        QCOMPARE(set.Int(QStringLiteral("id")), qint64(rows));
        QVERIFY(set.SetFilter(QStringLiteral("r > 1090 or s = 't1051'")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 12);
        set.Last();
        QCOMPARE(set.Int(QStringLiteral("id")), qint64(firstValue));
    }

    // Idle work waits while a hold lives (a window loading its lists), runs once the events pending are
    // handled, and not at all when its owner is gone.
    void idleWorkWaitsForHold() {
        auto idle = [] {
            for (int i = 0; i < 5; ++i)
                QCoreApplication::processEvents();
        };
        int ran = 0, orphan = 0;
        auto owner = std::make_unique<QObject>();
        auto gone = std::make_unique<QObject>();
        {
            const IdleWork::Hold outer;
            {
                const IdleWork::Hold inner;
                IdleWork::Post(owner.get(), [&] { ++ran; });
            }
            IdleWork::Post(gone.get(), [&] { ++orphan; });
            idle();
            QCOMPARE(ran, 0);
        }
        gone.reset();
        idle();
        QCOMPARE(ran, 1);
        QCOMPARE(orphan, 0);
        IdleWork::Post(owner.get(), [&] { ++ran; });
        QCoreApplication::processEvents();
        QCOMPARE(ran, 2);
    }

    void filterChangeMakesFirstRowCurrent() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QVERIFY(set.Locate(QStringLiteral("id"), 9));
        QSignalSpy scrolls(&set, &DataSet::AfterScroll);
        // The text alone changes nothing while the switch is off.
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QCOMPARE(scrolls.count(), 0);
        QCOMPARE(set.Int(QStringLiteral("id")), 9);
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(set.RecNo(), 0);
        QCOMPARE(set.Int(QStringLiteral("id")), 4); // the first row of the filtered list
        QVERIFY(set.Next());
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QCOMPARE(scrolls.count(), 3);
        QCOMPARE(set.RecNo(), 0);
        QVERIFY(set.SetFilter(QStringLiteral("rok > 3000")));
        QCOMPARE(set.RecordCount(), 0);
        QCOMPARE(set.RecNo(), -1);
        QVERIFY(set.Bof() && set.Eof());
        // A list that keeps its row keeps it while the row is still shown.
        set.SetKeepRowOnFilter(true);
        QVERIFY(set.SetFiltered(false));
        QVERIFY(set.Locate(QStringLiteral("id"), 9));
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.Int(QStringLiteral("id")), 9);
        QVERIFY(set.SetFilter(QStringLiteral("rok < 1990")));
        QCOMPARE(set.RecNo(), 0);
    }

    void sortTexts_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("sort");
        QTest::addColumn<QString>("ids");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            auto row = [&](const char* name, const char* sort, const char* ids) {
                QTest::newRow(
                    qPrintable(QString::fromLatin1(provider) + QLatin1Char(' ') + QLatin1String(name)))
                    << QString::fromLatin1(provider) << QString::fromUtf8(sort) << QString::fromLatin1(ids);
            };
            // Czech order: digits first, č after c, ch after h, case ignored, accents after the plain letter
            row("header click", "nazev ASC;", "10,1,3,2,9,6,8,7,4,5");
            row("header click desc", "nazev DESC;", "5,4,7,8,6,9,2,3,1,10");
            row("saved order", " n asc,nazev asc, rok desc", "10,1,3,2,9,6,8,7,4,5");
            row("opening default", "rok desc;", "9,8,4,5,10,3,2,7,1,6");
            row("numbers", "cislo asc;", "5,4,6,7,8,9,10,1,3,2");
            row("dates nulls first", "datum asc", "4,6,7,8,9,10,3,5,2,1");
            row("empty text keeps the statement's order", "", "1,2,3,4,5,6,7,8,9,10");
        }
    }
    void sortTexts() {
        QFETCH(QString, sort);
        QFETCH(QString, ids);
        OPEN_CATALOGUE(cat, set);
        QVERIFY(set.Locate(QStringLiteral("id"), 6));
        QVERIFY2(set.SetIndexFieldNames(sort), qPrintable(set.LastError()));
        QCOMPARE(Ids(set), IdList(ids));
        QCOMPARE(set.IndexFieldNames(), sort);
        QCOMPARE(set.Int(QStringLiteral("id")), 6); // the current row stays current
    }

    void sortTextRejected() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("rok desc;")));
        const QList<int> before = Ids(set);
        for (const char* bad : {"neni asc;", "rok dolu;", "booklet asc", "rok asc desc"}) {
            QVERIFY2(!set.SetIndexFieldNames(QString::fromLatin1(bad)), bad);
            QCOMPARE(Ids(set), before);
            QCOMPARE(set.IndexFieldNames(), QStringLiteral("rok desc;"));
        }
        // A filtered list sorts its shown rows the same way.
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("rok ASC;")));
        QCOMPARE(Ids(set), QList<int>({10, 5, 4, 8, 9}));
    }

    void navigationAndFields_data() { TestEnv::AddProviderRows(); }
    void navigationAndFields() {
        OPEN_CATALOGUE(cat, set);
        QSignalSpy scrolls(&set, &DataSet::AfterScroll);
        set.First();
        QVERIFY(set.Bof() && !set.Eof());
        QCOMPARE(scrolls.count(), 1);
        int walked = 0;
        while (!set.Eof()) {
            ++walked;
            set.Next();
        }
        QCOMPARE(walked, 10);
        QCOMPARE(scrolls.count(), 10); // the last Next finds no row and does not scroll
        QCOMPARE(set.Int(QStringLiteral("id")), 10);
        QVERIFY(set.Prior());
        QCOMPARE(set.RecNo(), 8);
        set.Last();
        QVERIFY(set.Eof());
        QVERIFY(set.MoveTo(0));
        QVERIFY(!set.Prior());
        QVERIFY(set.Bof());

        // Field values by name, any case; texts, numbers, dates, nulls and blobs.
        QCOMPARE(set.Text(QStringLiteral("NAZEV")), QStringLiteral("Alien"));
        QCOMPARE(set.Int(QStringLiteral("cislo")), 13);
        QCOMPARE(set.Real(QStringLiteral("v_cislo2")), 4.5);
        QCOMPARE(set.Date(QStringLiteral("datum")), QDate(2011, 8, 5));
        QCOMPARE(set.Text(QStringLiteral("datum")), QStringLiteral("5.8.2011"));
        QCOMPARE(set.Blob(QStringLiteral("booklet")), QByteArray("\xff\xd8\0jpeg", 7));
        QVERIFY(set.IsNull(QStringLiteral("booklet")) == false);
        QVERIFY(set.Locate(QStringLiteral("id"), 4));
        QVERIFY(set.IsNull(QStringLiteral("datum")));
        QCOMPARE(set.Text(QStringLiteral("datum")), QString());
        QVERIFY(set.IsNull(QStringLiteral("booklet")));
        QCOMPARE(set.Text(QStringLiteral("nazev")), QString::fromUtf8("Pelíšky"));
        QCOMPARE(set.Kind(set.FieldIndex(QStringLiteral("rok"))), FieldKind::Integer);
        QCOMPARE(set.Kind(set.FieldIndex(QStringLiteral("datum"))), FieldKind::Date);
        QCOMPARE(set.Kind(set.FieldIndex(QStringLiteral("booklet"))), FieldKind::Blob);
        QVERIFY(!set.HasField(QStringLiteral("neni")));

        // A name that the statement gives twice means the first column of that name.
        DataSet dup;
        dup.SetConnection(&cat.conn);
        dup.SetSql(QStringLiteral(
            "select id, nazev, original_nazev as nazev, rok as ROK, cislo as rok from film where id = 2"));
        QVERIFY2(dup.Open(), qPrintable(dup.LastError()));
        QCOMPARE(dup.Text(QStringLiteral("nazev")), QStringLiteral("ALIENS"));
        QCOMPARE(dup.Int(QStringLiteral("rok")), 1986);
    }

    void textsReadBack() {
        // SQLite texts are decoded by the data set itself: every length of UTF-8 sequence, broken bytes, and
        // a text longer than a storage block among short ones.
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        const QString mixed =
            QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy – 20 € 🎬 and a long ASCII run here");
        DataSet set;
        set.SetConnection(&cat.conn);
        set.SetSql(QStringLiteral("select 1 as id, '%1' as t union all select 2, cast(x'41ff42c3' as text) "
                                  "union all select 3, replace(hex(zeroblob(600000)), '00', 'ab') || 'konec' "
                                  "union all select 4, 'za dlouhým' order by id")
                       .arg(mixed));
        QVERIFY2(set.Open(), qPrintable(set.LastError()));
        QCOMPARE(set.RowText(0, 1), mixed);
        QCOMPARE(set.RowText(1, 1), QString::fromUtf8("A\uFFFDB\uFFFD"));
        QCOMPARE(set.RowText(2, 1).size(), 1200005);
        QVERIFY(set.RowText(2, 1).endsWith(QStringLiteral("ababkonec")));
        QCOMPARE(set.RowText(3, 1), QString::fromUtf8("za dlouhým"));
        QVERIFY(set.SetFilter(QStringLiteral("t like '%konec%' or t like '%🎬%' or t like '%dlouh%'")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(Ids(set), QList<int>({1, 3, 4}));
        QVERIFY(set.SetFilter(QStringLiteral("t like '%hereA%'"))); // not across two texts
        QCOMPARE(set.RecordCount(), 0);
    }

    void locate_data() { TestEnv::AddProviderRows(); }
    void locate() {
        OPEN_CATALOGUE(cat, set);
        QSignalSpy scrolls(&set, &DataSet::AfterScroll);
        // By id, exact; the id as a number or as text.
        QVERIFY(set.Locate(QStringLiteral("id"), 7));
        QCOMPARE(set.Text(QStringLiteral("nazev")), QStringLiteral("Chobotnice z II. patra"));
        QVERIFY(set.Locate(QStringLiteral("id"), QStringLiteral("3")));
        QCOMPARE(set.RecNo(), 2);
        QCOMPARE(scrolls.count(), 2);
        // Not found: the current row stays and nothing scrolls.
        QVERIFY(!set.Locate(QStringLiteral("id"), 99));
        QCOMPARE(set.RecNo(), 2);
        QCOMPARE(scrolls.count(), 2);
        // An exact locate minds case and the whole value; the options relax it.
        QVERIFY(!set.Locate(QStringLiteral("nazev"), QStringLiteral("aliens")));
        QVERIFY(!set.Locate(QStringLiteral("nazev"), QStringLiteral("Hra")));
        QVERIFY(
            set.Locate(QStringLiteral("nazev"), QStringLiteral("aliens"), DataSet::LocateCaseInsensitive));
        QCOMPARE(set.Int(QStringLiteral("id")), 2);
        QVERIFY(set.Locate(QStringLiteral("nazev"), QString::fromUtf8("čer"),
                           DataSet::LocateCaseInsensitive | DataSet::LocatePartialKey));
        QCOMPARE(set.Int(QStringLiteral("id")), 6);
        // The first match in the current order.
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev DESC;")));
        QVERIFY(set.Locate(QStringLiteral("nazev"), QStringLiteral("al"),
                           DataSet::LocateCaseInsensitive | DataSet::LocatePartialKey));
        QCOMPARE(set.Int(QStringLiteral("id")), 2);
        // Dates and rows that the filter hides.
        QVERIFY(set.Locate(QStringLiteral("datum"), QDate(2009, 5, 7)));
        QCOMPARE(set.Int(QStringLiteral("id")), 8);
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        QVERIFY(!set.Locate(QStringLiteral("id"), 1));
        QVERIFY(set.Locate(QStringLiteral("id"), 5));
    }

    // A row read again lies out of order in the search copy; a read list first lets go of those copies.
    void searchAfterRowsReadAgain_data() { TestEnv::AddProviderRows(); }
    void searchAfterRowsReadAgain() {
        OPEN_CATALOGUE(cat, set);
        QVERIFY(set.SetFilter(QStringLiteral("nazev like '%orr%'")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(set.RecordCount(), 0);
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Zorro' where id = 3")));
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Borro' where id = 9")));
        QVERIFY(set.SetFiltered(false));
        QVERIFY(set.RefreshRow(9));
        QVERIFY(set.RefreshRow(3));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(Ids(set), (QList<int>{3, 9}));
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Corro' where id = 5")));
        QVERIFY(set.Refresh());
        QCOMPARE(Ids(set), (QList<int>{3, 5, 9}));

        // A statement that fails after its first rows fails the whole load (PostgreSQL sends rows before
        // the error).
        DataSet failing;
        failing.SetConnection(&cat.conn);
        failing.SetSql(QStringLiteral("select id, 10 / (id - 5) as x from film order by id"));
        if (cat.conn.IsPostgreSQL()) {
            QVERIFY(!failing.Open());
            QVERIFY(!failing.IsOpen());
            QVERIFY(!failing.LastError().isEmpty());
        }
    }

    void refresh_data() { TestEnv::AddProviderRows(); }
    void refresh() {
        OPEN_CATALOGUE(cat, set);
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev ASC;")));
        QVERIFY(set.Locate(QStringLiteral("id"), 3));
        const int pos = set.RecNo();
        QSignalSpy scrolls(&set, &DataSet::AfterScroll);
        QSignalSpy changed(&set, &DataSet::RowChanged);

        // One row read again: new values, same place, still current; the list is not sorted again.
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Zorro', rok = 1920 where id = 3")));
        QVERIFY2(set.RefreshRecord(), qPrintable(set.LastError()));
        QCOMPARE(set.RecNo(), pos);
        QCOMPARE(set.Text(QStringLiteral("nazev")), QStringLiteral("Zorro"));
        QCOMPARE(set.Int(QStringLiteral("rok")), 1920);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(scrolls.count(), 0);

        // A row read by id that the list had not loaded is added where the list stands and becomes current.
        QVERIFY(cat.Exec(QStringLiteral("insert into film (id, nazev, rok) values (11, 'Nový', 2020)")));
        QVERIFY(set.RefreshRow(11));
        QCOMPARE(set.RecordCount(), 11);
        QCOMPARE(set.RecNo(), pos);
        QCOMPARE(set.Text(QStringLiteral("nazev")), QString::fromUtf8("Nový"));
        QCOMPARE(scrolls.count(), 1);
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev ASC;"))); // the caller sorts again
        QCOMPARE(Ids(set).last(), 3);

        // A row that the database no longer has leaves the list.
        QVERIFY(set.Locate(QStringLiteral("id"), 8));
        const int at = set.RecNo();
        QVERIFY(cat.Exec(QStringLiteral("delete from film where id = 8")));
        QVERIFY(set.RefreshRecord());
        QCOMPARE(set.RecordCount(), 10);
        QVERIFY(!Ids(set).contains(8));
        QCOMPARE(set.RecNo(), at);

        // The whole list read again keeps the current row by its id, with sort and filter.
        QVERIFY(set.Locate(QStringLiteral("id"), 6));
        QVERIFY(cat.Exec(QStringLiteral("insert into film (id, nazev, rok) values (12, 'Amadeus', 1984)")));
        QVERIFY(set.Refresh());
        QCOMPARE(set.RecordCount(), 11);
        QCOMPARE(set.Int(QStringLiteral("id")), 6);
        QCOMPARE(Ids(set).mid(0, 4), QList<int>({10, 1, 2, 12}));
    }

    // A list opened for its first use checks its statement at once, holds its rows back from views and from
    // reloads, and loads them, with the order and end asked for meanwhile, when something reads them.
    void openWhenUsed_data() { TestEnv::AddProviderRows(); }
    void openWhenUsed() {
        OPEN_CATALOGUE(cat, loaded);
        DataSet set;
        set.SetConnection(&cat.conn);
        set.SetSql(QStringLiteral("select id, nazev from chybi"));
        QVERIFY(!set.OpenWhenUsed());
        QVERIFY(!set.IsOpen() && !set.LoadPending() && !set.LastError().isEmpty());

        set.SetSql(loaded.Sql() + QStringLiteral(";"));
        QVERIFY2(set.OpenWhenUsed(), qPrintable(set.LastError()));
        QSignalSpy loads(&set, &DataSet::Loaded), scrolls(&set, &DataSet::AfterScroll);
        DataSetModel model(&set, {{QStringLiteral("nazev"), QString::fromUtf8("Název"), 0}});
        QVERIFY(set.IsOpen() && set.LoadPending());
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev DESC;")));
        set.Last();
        QVERIFY(set.Refresh() && set.RefreshRow(1));
        // Asked only whether there is a row, it asks the database and stays unloaded.
        QVERIFY(set.HasAnyRow());
        QVERIFY(set.LoadPending());
        QCOMPARE(loads.count(), 0);
        QCOMPARE(scrolls.count(), 0);

        QCOMPARE(set.RecordCount(), 10);
        QVERIFY(!set.LoadPending());
        QCOMPARE(loads.count(), 1);
        QCOMPARE(scrolls.count(), 1);
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(set.RecNo(), 9);
        QCOMPARE(set.Text(QStringLiteral("nazev")), QStringLiteral("1492"));
        QCOMPARE(Ids(set).first(), 5); // Tom's Diner

        // Closed before its first use, it loads nothing.
        QVERIFY(set.OpenWhenUsed());
        set.Close();
        QVERIFY(!set.IsOpen() && !set.LoadPending());
        QCOMPARE(set.RecordCount(), 0);
        QCOMPARE(loads.count(), 1);

        // A filter in force is asked of the loaded rows; an empty statement has no row either way.
        QVERIFY(set.SetFilter(QStringLiteral("id > 100")) && set.SetFiltered(true));
        QVERIFY(set.OpenWhenUsed());
        QVERIFY(!set.HasAnyRow());
        QVERIFY(!set.LoadPending());
        QVERIFY(set.SetFiltered(false));
        DataSet none;
        none.SetConnection(&cat.conn);
        none.SetSql(QString(loaded.Sql())
                        .replace(QStringLiteral(" from film"), QStringLiteral(" from film where 1=0")));
        QVERIFY2(none.OpenWhenUsed(), qPrintable(none.LastError()));
        QVERIFY(!none.HasAnyRow());
        QVERIFY(none.LoadPending());
    }

    // A list opened on the rows another list holds has the rows that list has now, every value as it is,
    // whatever that list's filter and order; with named fields it has those alone.
    void copyOfLoadedRows_data() { TestEnv::AddProviderRows(); }
    void copyOfLoadedRows() {
        OPEN_CATALOGUE(cat, set);
        QVERIFY(cat.Exec(QStringLiteral("insert into film (id, nazev, rok) values (11, 'Nový', 2020)")));
        QVERIFY(cat.Exec(QStringLiteral("delete from film where id = 8")));
        QVERIFY(set.Locate(QStringLiteral("id"), 3));
        QVERIFY(set.RefreshRow(11) && set.RefreshRow(8));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev desc")));
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")) && set.SetFiltered(true));

        DataSet fresh, copy;
        QVERIFY(cat.OpenFilms(&fresh));
        QVERIFY(copy.SetIndexFieldNames(QStringLiteral("id asc")));
        QVERIFY(copy.OpenCopyOf(set));
        QCOMPARE(copy.Sql(), set.Sql());
        QCOMPARE(Ids(copy), Ids(fresh));
        QCOMPARE(copy.FieldCount(), fresh.FieldCount());
        for (int r = 0; r < fresh.RecordCount(); ++r)
            for (int f = 0; f < fresh.FieldCount(); ++f) {
                QCOMPARE(copy.RowIsNull(r, f), fresh.RowIsNull(r, f));
                QCOMPARE(copy.RowValue(r, f), fresh.RowValue(r, f));
            }
        QCOMPARE(copy.RecNo(), 0);

        DataSet some;
        QVERIFY(some.SetIndexFieldNames(QStringLiteral("rok desc")));
        QVERIFY(some.OpenCopyOf(set, {QStringLiteral("ROK"), QStringLiteral("nazev")}));
        QCOMPARE(some.FieldCount(), 2);
        QCOMPARE(some.FieldName(0), QStringLiteral("nazev"));
        QCOMPARE(some.RecordCount(), 10);
        QCOMPARE(some.RowText(0, 0), QString::fromUtf8("Nový"));
        QVERIFY(!some.HasField(QStringLiteral("id")));
    }

    void filterAndSortFollowRereadRows() {
        // What filtering and sorting keep per column must follow a row read again or added.
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QVERIFY(set.SetFilter(QStringLiteral("nazev like '%ali%' or vlcislo > 9")));
        QVERIFY(set.SetFiltered(true));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev ASC;")));
        QCOMPARE(Ids(set), QList<int>({1, 2}));
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Alibi' where id = 9")));
        QVERIFY(cat.Exec(QStringLiteral("update film set vlcislo = '99', nazev = 'Zulu' where id = 6")));
        QVERIFY(cat.Exec(QStringLiteral("insert into film (id, nazev) values (20, 'Kalina')")));
        QVERIFY(set.RefreshRow(9));
        QVERIFY(set.RefreshRow(6));
        QVERIFY(set.RefreshRow(20));
        QVERIFY(set.SetFilter(QStringLiteral("nazev like '%ali%' or vlcislo > 9")));
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev ASC;")));
        QCOMPARE(Ids(set), QList<int>({9, 1, 2, 20, 6}));
    }

    void linkConditionsFollowRefresh() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        QVERIFY(set.SetFilter(QStringLiteral(" (f_zanr.zanr_id =3) ")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(Ids(set), QList<int>({6}));
        // Links changed with a film are seen once the film's row is read again.
        QVERIFY(cat.Exec(QStringLiteral("insert into f_zanr values (9,9,3)")));
        QVERIFY(set.RefreshRow(9));
        QVERIFY(set.SetFilter(QStringLiteral(" (f_zanr.zanr_id =3) ")));
        QCOMPARE(Ids(set), QList<int>({6, 9}));
    }

    // The film list reads its link tables while the program is idle after a load or a reload; a key typed
    // before that reads them itself. Either way a condition sees the links as they were when read.
    void linkTablesReadWhenIdle_data() { TestEnv::AddProviderRows(); }
    void linkTablesReadWhenIdle() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        const struct {
            const char* expression;
            const char* ids;
            const char* addLink; // gives film 9 a link that passes the condition
            const char* idsWithLink;
        } cases[] = {
            {" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1,2,4", "insert into f_zanr values (6,9,6)",
             "1,2,4,9"},
            {" ( (f_zvuk.zvuk_id ='58' and f_zvuk.kanal_id ='2') ) ", "1",
             "insert into f_zvuk values (6,9,58,2)", "1,9"},
            {" ( f_tit.tit_id ='58') ", "1,6", "insert into f_tit values (4,9,58)", "1,6,9"},
        };
        DataSet set;
        auto idle = [] {
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
        };
        auto check = [&](bool withLink) {
            for (const auto& c : cases) {
                const QString expression = QString::fromUtf8(c.expression);
                QVERIFY2(set.SetFilter(expression), qPrintable(set.LastError()));
                QCOMPARE(Ids(set), IdList(QString::fromUtf8(withLink ? c.idsWithLink : c.ids)));
            }
        };
        set.SetPreparedFields({"nazev", "f_zanr.zanr_id", "f_zvuk.zvuk_id", "f_tit.tit_id"});
        QVERIFY2(cat.OpenFilms(&set), qPrintable(cat.error));
        QVERIFY(set.SetFiltered(true));
        idle();
        for (const auto& c : cases)
            QVERIFY2(cat.Exec(QString::fromUtf8(c.addLink)), qPrintable(cat.error));
        check(false); // read before the links were added
        QVERIFY(set.Refresh());
        idle();
        check(true);
        QVERIFY(cat.Exec(QStringLiteral("delete from f_zanr where film_id = 9")));
        QVERIFY(cat.Exec(QStringLiteral("delete from f_zvuk where film_id = 9")));
        QVERIFY(cat.Exec(QStringLiteral("delete from f_tit where film_id = 9")));
        QVERIFY(set.Refresh());
        check(false); // typed before the idle time: read by the key
        idle();
        check(false);
        // A film read back after a save: its links are read again when idle, not at the next key.
        for (const auto& c : cases)
            QVERIFY2(cat.Exec(QString::fromUtf8(c.addLink)), qPrintable(cat.error));
        QVERIFY(set.RefreshRow(9));
        idle();
        QVERIFY(cat.Exec(QStringLiteral("delete from f_zanr where film_id = 9")));
        QVERIFY(cat.Exec(QStringLiteral("delete from f_zvuk where film_id = 9")));
        QVERIFY(cat.Exec(QStringLiteral("delete from f_tit where film_id = 9")));
        check(true);
    }

    // The film list reads its link tables once it has been shown, only the columns that carry their meaning;
    // a condition typed before is answered by a statement on the table, and one that names another column
    // reads the table whole.
    void linkTablesReadOnceShown_data() { TestEnv::AddProviderRows(); }
    void linkTablesReadOnceShown() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        set.SetPreparedFields({"f_zanr.zanr_id", "f_zvuk.zvuk_id", "f_tit.tit_id"});
        QVERIFY2(cat.OpenFilms(&set), qPrintable(cat.error));
        QVERIFY(set.SetFiltered(true));
        QVERIFY2(cat.Exec(QStringLiteral("insert into f_zanr values (6,9,6)")), qPrintable(cat.error));
        // Nothing was read with the load: the statement sees the insert.
        QVERIFY(set.SetFilter(QStringLiteral(" (f_zanr.zanr_id =6) ")));
        QCOMPARE(Ids(set), IdList(QStringLiteral("1,4,9")));
        QVERIFY2(set.SetFilter(QStringLiteral("f_zanr.id = 3 or f_zanr.id = 6")),
                 qPrintable(set.LastError()));
        QCOMPARE(Ids(set), IdList(QStringLiteral("2,9")));
        QVERIFY(set.SetFilter(QStringLiteral(" (f_zanr.zanr_id =6) and f_zanr.id > 1")));
        QCOMPARE(Ids(set), IdList(QStringLiteral("4,9")));
        QVERIFY(set.SetFilter(
            QStringLiteral("(f_zvuk.zvuk_id = 58 or f_zvuk.zvuk_id = 12) and f_zvuk.kanal_id >= 2")));
        QCOMPARE(Ids(set), IdList(QStringLiteral("1,3")));
        QVERIFY(!set.SetFilter(QStringLiteral("f_zanr.neni = 1")));
        // A link column whose last thousand rows are null, matched a column at a time.
        QStringList nulls;
        for (int id = 10; id < 1110; ++id)
            nulls << QStringLiteral("(%1,9,NULL)").arg(id);
        QVERIFY2(cat.Exec("insert into f_tit values " + nulls.join(',')), qPrintable(cat.error));
        QVERIFY(set.Refresh());
        set.SetFilter(QString()); // the failed expression turned the switch off
        QVERIFY(set.SetFiltered(true));
        QVERIFY(set.SetFilter(QStringLiteral("f_tit.tit_id < 100 and f_tit.id > 0")));
        QCOMPARE(Ids(set), IdList(QStringLiteral("1,4,6")));
    }

    // A key typed before the idle reading answers a condition on a link table with a statement on it when it
    // can: it must find what the table read whole finds afterwards, links of films the list lacks, nulls, a
    // film id far above the others, and errors included.
    void linkConditionsBeforeTheIdleRead_data() { TestEnv::AddProviderRows(); }
    void linkConditionsBeforeTheIdleRead() {
        QFETCH(QString, provider);
        Catalogue cat(provider);
        TAVRINO_REQUIRE_DB(cat.db);
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        QStringList more = {"insert into film (id, nazev) values (100000, 'Daleko')",
                            "insert into f_zanr values (7,99,6)", // a film the list does not have
                            "insert into f_zanr values (8,NULL,6)", "insert into f_zanr values (9,7,NULL)",
                            "insert into f_zanr values (10,100000,11)"};
        if (cat.conn.IsSQLite()) more << "insert into f_zanr values (11,6,'x')"; // a text among the numbers
        for (const QString& sql : more)
            QVERIFY2(cat.Exec(sql), qPrintable(cat.error));
        const struct {
            const char* expression;
            const char* ids; // null: an error
        } cases[] = {
            {" (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11) ", "1,2,4,100000"},
            {"6 = f_zanr.zanr_id", "1,4"},
            {"11 <= F_ZANR.Zanr_Id", "1,2,100000"},
            {"f_zanr.zanr_id < 6.5", "1,4,6"},
            {"f_zanr.zanr_id > ' 5 '", "1,2,4,100000"},
            {"f_zanr.zanr_id is null", "7"},
            {"f_zanr.zanr_id not null", "1,2,4,6,100000"},
            {"f_zanr.film_id = 99 or f_zanr.film_id = 100000", "100000"},
            {"(f_zvuk.zvuk_id = 58 and f_zvuk.kanal_id = '2') or (f_zvuk.zvuk_id = 12 and f_zvuk.kanal_id = "
             "2)",
             "1,3"},
            {"f_zvuk.zvuk_id = 58 and f_zvuk.kanal_id = 2 and rok > 1980", "3"},
            {"f_tit.tit_id = '58' and (f_zanr.zanr_id = 6 or f_zanr.zanr_id = 3)", "1,6"},
            {"f_zanr.zanr_id like '1%'", "1,2,100000"},
            {"f_zanr.zanr_id = 'abc'", nullptr},
            {"f_zanr.neni = 1", nullptr},
            {"f_zanr.zanr_id = f_zanr.film_id", nullptr},
        };
        DataSet set;
        set.SetPreparedFields({"f_zanr.zanr_id", "f_zvuk.zvuk_id", "f_tit.tit_id"});
        QVERIFY2(cat.OpenFilms(&set), qPrintable(cat.error));
        auto apply = [&set](const QString& expression) {
            set.SetFilter(QString()); // a failed expression turned the switch off
            set.SetFiltered(true);
            return set.SetFilter(expression);
        };
        for (const auto& c : cases) {
            const QString expression = QString::fromUtf8(c.expression);
            set.SetFilter(QString());
            QVERIFY(set.Open()); // nothing read yet
            const bool before = apply(expression);
            const QList<int> idsBefore = Ids(set);
            const QString errorBefore = set.LastError();
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            const bool after = apply(expression);
            QVERIFY2(before == bool(c.ids) && after == before, qPrintable(expression + ": " + errorBefore));
            if (!c.ids) {
                QCOMPARE(set.LastError(), errorBefore);
                continue;
            }
            QVERIFY2(idsBefore == IdList(QString::fromUtf8(c.ids)), qPrintable(expression));
            QVERIFY2(Ids(set) == idsBefore, qPrintable(expression));
        }
    }

    void modelFollowsTheList() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        DataSetModel model(&set, {{QStringLiteral("nazev"), QString::fromUtf8("Název"), 0},
                                  {QStringLiteral("pujceno"), QString::fromUtf8("Půjčeno"), 2},
                                  {QStringLiteral("datum"), QStringLiteral("Datum"), 3},
                                  {QStringLiteral("neni"), QStringLiteral("Chybí"), 0}});
        QCOMPARE(model.rowCount(), 10);
        QCOMPARE(model.columnCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Název"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Alien"));
        QCOMPARE(model.data(model.index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.data(model.index(1, 1), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QStringLiteral("5.8.2011"));
        QVERIFY(!model.data(model.index(0, 3)).isValid());
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(model.rowCount(), 5);
        QVERIFY(set.SetIndexFieldNames(QStringLiteral("nazev DESC;")));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Tom's Diner"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("Hrad"));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(set.Locate(QStringLiteral("id"), 8));
        QVERIFY(cat.Exec(QStringLiteral("update film set nazev = 'Hrádek' where id = 8")));
        QVERIFY(set.RefreshRecord());
        QCOMPARE(changes.count(), 1);
        QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("Hrádek"));
    }

    // A grid's column header measures its captions again when the columns change, not when a filter (or a
    // key of a quick search) resets the rows.
    void gridHeaderMeasuresColumnsNotRows() {
        Catalogue cat(QStringLiteral("SQLite"));
        QVERIFY2(cat.Create(), qPrintable(cat.error));
        DataSet set;
        QVERIFY(cat.OpenFilms(&set));
        struct Measured : DataSetModel {
            using DataSetModel::DataSetModel;
            mutable int measured = 0; // the header asks for a size hint only to measure a caption
            QVariant headerData(int section, Qt::Orientation o, int role) const override {
                measured += role == Qt::SizeHintRole;
                return DataSetModel::headerData(section, o, role);
            }
        } model(&set, {{QStringLiteral("nazev"), QString::fromUtf8("Název"), 0},
                       {QStringLiteral("rok"), QStringLiteral("Rok"), 1}});
        DataGrid grid;
        grid.setModel(&model);
        grid.resize(400, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        const int height = grid.horizontalHeader()->sizeHint().height();
        struct Paints : QObject {
            int count = 0;
            bool eventFilter(QObject*, QEvent* e) override {
                count += e->type() == QEvent::Paint;
                return false;
            }
        } headerPaints, rowPaints;
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        grid.horizontalHeader()->viewport()->installEventFilter(&headerPaints);
        grid.viewport()->installEventFilter(&rowPaints);
        model.measured = 0;
        QVERIFY(set.SetFilter(QStringLiteral("rok > 1990")));
        QVERIFY(set.SetFiltered(true));
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.measured, 0);
        // The rows are drawn anew, the unchanged header is not.
        QCOMPARE(rowPaints.count, 1);
        QCOMPARE(headerPaints.count, 0);
        QCOMPARE(grid.horizontalHeader()->sizeHint().height(), height);
        // Other columns: a caption of two lines needs a taller header.
        model.SetColumns({{QStringLiteral("nazev"), QString::fromUtf8("Název\nfilmu"), 0},
                          {QStringLiteral("rok"), QStringLiteral("Rok"), 1}});
        QApplication::processEvents();
        QVERIFY(grid.horizontalHeader()->sizeHint().height() > height);
        QVERIFY(model.measured > 0);
        QCOMPARE(model.rowCount(), 5);
    }
};

TAVRINO_TEST(DataSetTest)
#include "DataSetTest.moc"
