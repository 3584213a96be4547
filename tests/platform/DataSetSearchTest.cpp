#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataTable.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QCoreApplication>
#include <QTest>
#include <optional>
#include <vector>

namespace {
QList<int> Ids(const DataSet& set) {
    QList<int> ids;
    for (int r = 0; r < set.RecordCount(); ++r)
        ids << set.RowValue(r, set.FieldIndex("id")).toInt();
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Rows of the table film ("(…)" each) in one transaction, five hundred to a statement.
bool InsertFilms(Connection& conn, const QStringList& rows) {
    if (!conn.Begin()) return false;
    for (qsizetype at = 0; at < rows.size(); at += 500)
        if (!conn.Exec(QStringLiteral("insert into film values ") + rows.mid(at, 500).join(QLatin1Char(','))))
            return false;
    return conn.Commit();
}

QString Search(const QString& text) {
    return QStringLiteral("(nazev like '%") + text + QStringLiteral("%' or herci like '%") + text +
           QStringLiteral("%' or zeme like '%") + text + QStringLiteral("%')");
}
} // namespace

// A search typed letter by letter reuses what the previous letter found and runs its columns side by side,
// after the columns were made ready on worker threads; none of it may change which rows are found.
class DataSetSearchTest : public QObject {
    Q_OBJECT
private slots:
    void typingFindsWhatAFreshListFinds_data() { TestEnv::AddProviderRows(); }
    void typingFindsWhatAFreshListFinds() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, nazev varchar(80), herci varchar(200), "
                          "zeme varchar(40))"));
        const char* rows[] = {
            "1,'Alien','Sigourney Weaver','USA'", "2,'Pelíšky','Jiří Kodet, Miroslav Donutil','Česko'",
            "3,'Kolja','Zdeněk Svěrák','Česko'",  "4,NULL,'Alan Alda','USA'",
            "5,'Vesnička','Marián Labuda',NULL",  "6,'Ali','Pepa Alibaba','Kolumbie'"};
        for (const char* r : rows)
            QVERIFY(conn.Exec(QStringLiteral("insert into film values (%1)").arg(QLatin1String(r))));
        const QString sql = "select * from film";
        DataSet typed;
        typed.SetConnection(&conn);
        typed.SetSql(sql);
        typed.SetRefreshSql("select * from film where id=:id");
        typed.SetPreparedFields({"nazev", "herci", "zeme", "no_such_field"});
        QVERIFY(typed.Open());
        QCoreApplication::processEvents(); // the searched columns are made ready on worker threads
        QVERIFY(typed.SetFiltered(true));

        auto fresh = [&](const QString& text) {
            DataSet set;
            set.SetConnection(&conn);
            set.SetSql(sql);
            set.SetFilter(Search(text));
            set.SetFiltered(true);
            set.Open();
            return Ids(set);
        };
        // Growing, shrinking and changed texts, case and accents as typed.
        const QStringList steps = {"a",
                                   "al",
                                   "ali",
                                   "alib",
                                   "ali",
                                   "a",
                                   "k",
                                   "ko",
                                   "kol",
                                   "KOLU",
                                   "o",
                                   "ol",
                                   QString::fromUtf8("č"),
                                   QString::fromUtf8("če"),
                                   "x",
                                   "xa"};
        for (const QString& text : steps) {
            QVERIFY(typed.SetFilter(Search(text)));
            QVERIFY2(Ids(typed) == fresh(text), qPrintable(text));
        }
        // A row read again after a keystroke counts on the next one.
        QVERIFY(typed.SetFilter(Search("eb")));
        QCOMPARE(Ids(typed), QList<int>());
        QVERIFY(conn.Exec("update film set nazev='Zebra' where id=1"));
        QVERIFY(typed.RefreshRow(1));
        QVERIFY(typed.SetFilter(Search("ebr")));
        QCOMPARE(Ids(typed), QList<int>({1}));

        // Loads one after another while the workers may still run.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(typed.Refresh());
            QCoreApplication::processEvents();
        }
        // Typed while the columns are being made ready: the key makes those it needs itself, and the rest are
        // made ready once the event loop runs again.
        QVERIFY(typed.Open());
        QCoreApplication::processEvents(); // the workers start
        for (const QString& text : {"a", "al", "ali", "alu", "a"}) {
            QVERIFY(typed.SetFilter(Search(text)));
            QVERIFY2(Ids(typed) == fresh(text), qPrintable(text));
            QCoreApplication::processEvents();
        }
        typed.Close();
    }

    // The folded texts the filter compares: capitals and accents, a character whose folded form is written
    // with fewer bytes, "_" standing for a character of several bytes, and rows read again afterwards.
    void foldedTextsMatch_data() { TestEnv::AddProviderRows(); }
    void foldedTextsMatch() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(
            conn.Exec("create table film (id integer primary key, nazev varchar(80), mesto varchar(40))"));
        const QString rows[] = {QString::fromUtf8("1,'Pelíšky','praha'"),
                                QString::fromUtf8("2,'ŘÍMSKÝ SEN','brno'"),
                                QString::fromUtf8("3,'Teplota 5 \u212A',NULL"),
                                QString::fromUtf8("4,'Smajlík \U0001F600','ostrava'"),
                                QString::fromUtf8("5,NULL,'plzeň'"),
                                QString::fromUtf8("6,'pelisky','Praha'")};
        for (const QString& r : rows)
            QVERIFY2(conn.Exec(QStringLiteral("insert into film values (%1)").arg(r)), qPrintable(r));
        DataSet set;
        set.SetConnection(&conn);
        set.SetSql("select * from film");
        set.SetRefreshSql("select * from film where id=:id");
        set.SetPreparedFields({"nazev", "mesto"});
        QVERIFY(set.Open());
        QCoreApplication::processEvents(); // the columns are folded on worker threads
        QVERIFY(set.SetFiltered(true));
        auto check = [&](const std::vector<std::pair<const char*, QList<int>>>& cases) {
            for (const auto& [expression, ids] : cases) {
                QVERIFY2(set.SetFilter(QString::fromUtf8(expression)), qPrintable(set.LastError()));
                QVERIFY2(Ids(set) == ids, expression);
            }
        };
        check({{"nazev like '%pel%'", {1, 6}},
               {"nazev like '%římský%'", {2}},
               {"nazev like '%5 k%'", {3}}, // the kelvin sign folds to k
               {"nazev like '%sen' or mesto like '%rno%'", {2}},
               {"nazev like 'pel_šky'", {1}},
               {"nazev like 'pel_sky'", {6}},
               {"nazev like 'smajlík _'", {4}},
               {"nazev like '%\U0001F600'", {4}},
               {"nazev = 'PELÍŠKY'", {1}},
               {"mesto like '%praha%'", {1, 6}},
               {"mesto like '%PLZEŇ%'", {5}},
               {"mesto = 'praha'", {1, 6}},
               // one column twice, searched in turn, beside another one's "not like"
               {"nazev like '%pel%' or nazev like '%sen%' or mesto not like '%a%'", {1, 2, 5, 6}},
               {"nazev like '%sm%' or mesto like '%rn%'", {2, 4}}});
        QVERIFY(conn.Exec(QString::fromUtf8("update film set nazev='Teplota 6 \u212A' where id=3")));
        QVERIFY(conn.Exec(QString::fromUtf8("update film set nazev='Pelíšky II', mesto='Brno' where id=1")));
        QVERIFY(set.RefreshRow(3));
        QVERIFY(set.RefreshRow(1));
        check({{"nazev like '%5 k%'", {}},
               {"nazev like '%6 k%'", {3}},
               {"nazev like '%ky ii%'", {1}},
               {"nazev like '%pel%'", {1, 6}},
               {"mesto like '%rno%'", {1, 2}},
               {"mesto like '%praha%'", {6}}});
    }

    // Searches through a whole column at once, over texts that are searched without a folded copy (capitals,
    // Czech and Cyrillic ones included, whose folded bytes differ), next to a column whose texts fold to
    // themselves and a column without a text: the rows found are those whose folded text holds the folded
    // search text, never one where the text runs on into the next row.
    void wholeColumnSearchesMatchFoldedTexts_data() { TestEnv::AddProviderRows(); }
    void wholeColumnSearchesMatchFoldedTexts() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, nazev varchar(80), kod varchar(20), "
                          "poznamka varchar(20))"));
        const QStringList words = {
            QString::fromUtf8("Čapek"),  QString::fromUtf8("ŘEZNÍČEK"), QString::fromUtf8("Švejk"),
            QString::fromUtf8("Žaneta"), QString::fromUtf8("Pelíšky"),  QString::fromUtf8("Русалка"),
            QString::fromUtf8("РОССИЯ"), QString::fromUtf8("Ärger"),    QString::fromUtf8("NOVÁK"),
            QString::fromUtf8("novák"),  QString::fromUtf8("Kolja"),    QString::fromUtf8("ÉMILE")};
        QStringList nazev, kod;
        QVERIFY(conn.Begin());
        for (int i = 0; i < 240; ++i) {
            nazev << words[i % words.size()] + QLatin1Char(' ') + words[(i * 7 + 3) % words.size()];
            kod << QStringLiteral("x%1-k").arg(i);
            QVERIFY(conn.Exec(QStringLiteral("insert into film values (%1, '%2', '%3', NULL)")
                                  .arg(i + 1)
                                  .arg(nazev.last(), kod.last())));
        }
        QVERIFY(conn.Commit());
        DataSet set;
        set.SetConnection(&conn);
        set.SetSql("select * from film order by id");
        set.SetPreparedFields({"nazev", "kod", "poznamka"});
        QVERIFY(set.Open());
        QCoreApplication::processEvents(); // the columns are made ready on worker threads
        QVERIFY(set.SetFiltered(true));
        const auto expected = [&](const QString& text) {
            QList<int> ids;
            for (int i = 0; i < nazev.size(); ++i)
                if (nazev[i].toCaseFolded().contains(text.toCaseFolded()) ||
                    kod[i].contains(text.toCaseFolded()))
                    ids << i + 1;
            return ids;
        };
        // One letter, accented ones, short and long texts, a Cyrillic capital whose first byte folds too,
        // texts typed on and changed, and the end of one row with the start of the next ("ljašv": row 2 ends
        // with "Kolja", row 3 starts with "Švejk").
        const char* const texts[] = {"a",   "č",     "čA",    "ko", "kol", "kolja",  "novák ", "NOVÁK",
                                     "řez", "ŘEZNÍ", "рус",   "р",  "рос", "россия", "är",     "émile č",
                                     "x1",  "x12",   "x12-k", "-K", "q",   "ja ča",  "lja",    "ljašv"};
        for (const char* typed : texts) {
            const QString text = QString::fromUtf8(typed);
            QVERIFY(set.SetFilter(QStringLiteral("nazev like '%") + text +
                                  QStringLiteral("%' or kod like '%") + text +
                                  QStringLiteral("%' or poznamka like '%") + text + QStringLiteral("%'")));
            QVERIFY2(Ids(set) == expected(text), typed);
        }
        QVERIFY(expected(QStringLiteral("ljašv")).isEmpty());
        // A letter bar's kind of condition and an equal one read the same texts.
        QVERIFY(set.SetFilter(QString::fromUtf8("nazev like 'řez%' and nazev = 'řezníček kolja'")));
        QCOMPARE(Ids(set), expected(QString::fromUtf8("řezníček kolja")));
    }

    // A search that reads megabytes runs on several threads, a long column in parts of its rows; it finds
    // what a search row by row finds, typed on or afresh, with the texts in row order and after a row was
    // read again (its text then lies elsewhere and the column is searched whole). Typed with a pause after
    // each key, the next key is answered from what follows the last text in each row: one letter on, more
    // than one, a character beyond ASCII or a comma after it, capitals, a text that stands twice in a cell
    // overlapping itself, and a text that ends a cell.
    void longColumnsSearchInParts_data() { TestEnv::AddProviderRows(); }
    void longColumnsSearchInParts() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, nazev varchar(80), herci varchar(400), "
                          "kod varchar(20))"));
        const QStringList names = {QString::fromUtf8("Jiří Kodet"),
                                   QString::fromUtf8("Miroslav Donutil"),
                                   QStringLiteral("Alan Alda"),
                                   QString::fromUtf8("Zdeněk Svěrák"),
                                   QString::fromUtf8("Marián Labuda"),
                                   QStringLiteral("Pepa Alibaba"),
                                   QString::fromUtf8("Libuše Šafránková"),
                                   QStringLiteral("Sigourney Weaver"),
                                   QString::fromUtf8("ČEŇEK PELC"),
                                   QStringLiteral("Ota Ananas")};
        const int rows = 16000;
        QStringList nazev, herci, kod, values;
        for (int i = 0; i < rows; ++i) {
            nazev << names[i % names.size()].section(QLatin1Char(' '), 1) + QStringLiteral(" %1").arg(i % 97);
            QStringList cast;
            for (int k = 0; k < 7; ++k)
                cast << names[(i * 5 + k * 3 + i / 7) % names.size()];
            herci << cast.join(QStringLiteral(", "));
            kod << QStringLiteral("x%1-k").arg(i);
            values << QStringLiteral("(%1, '%2', '%3', '%4')")
                          .arg(i + 1)
                          .arg(nazev.last(), herci.last(), kod.last());
        }
        QVERIFY2(InsertFilms(conn, values), qPrintable(conn.LastError()));
        DataSet set;
        set.SetConnection(&conn);
        set.SetSql("select * from film order by id");
        set.SetRefreshSql("select * from film where id=:id");
        set.SetPreparedFields({"nazev", "herci", "kod"});
        QVERIFY(set.Open());
        QCoreApplication::processEvents(); // the columns are made ready on worker threads
        QVERIFY(set.SetFiltered(true));
        const auto expected = [&](const QString& text) {
            QList<int> ids;
            const QString folded = text.toCaseFolded();
            for (int i = 0; i < rows; ++i)
                if (nazev[i].toCaseFolded().contains(folded) || herci[i].toCaseFolded().contains(folded) ||
                    kod[i].contains(folded))
                    ids << i + 1;
            return ids;
        };
        const auto search = [&](const QString& text) {
            return set.SetFilter(QStringLiteral("nazev like '%") + text +
                                 QStringLiteral("%' or herci like '%") + text +
                                 QStringLiteral("%' or kod like '%") + text + QStringLiteral("%'"));
        };
        // The pause: the program's idle work starts, and the list waits for its workers.
        const auto pause = [&] {
            QCoreApplication::processEvents();
            QVERIFY(set.SetFiltered(true));
        };
        const char* const typed[] = {"a", "al", "ali", "alib", "e",   "el",    "elc", "ň", "ňe",    "ek p",
                                     "r", "ra", "rák", "x1",   "x15", "x1599", "1-k", "q", "da, l", "a"};
        for (const char* t : typed) {
            const QString text = QString::fromUtf8(t);
            QVERIFY(search(text));
            QVERIFY2(Ids(set) == expected(text), t);
        }
        const char* const paused[] = {"a",   "al",   "ali", "alib",  "e",    "el",    "elc", "r",    "rá",
                                      "rák", "k",    "ko",  "kod",   "kode", "kodet", "x",   "x1",   "x159",
                                      "d",   "da",   "da,", "da, l", "p",    "pe",    "pel", "pelc", "ň",
                                      "ňe",  "ek",   "ek ", "ek p",  "b",    "ba",    "bab", "baba", "an",
                                      "ana", "anas", "a",   "al",    "alx",  "alxy"};
        for (const char* t : paused) {
            const QString text = QString::fromUtf8(t);
            QVERIFY(search(text));
            QVERIFY2(Ids(set) == expected(text), t);
            pause();
        }
        // A row read again: its texts lie after all the others now, and what followed the last text in it
        // is known no more.
        QVERIFY(search("q"));
        pause();
        QVERIFY(conn.Exec("update film set herci = 'Qwerty Zzz' where id = 8000"));
        QVERIFY(set.RefreshRow(8000));
        herci[7999] = QStringLiteral("Qwerty Zzz");
        for (const char* t : {"qw", "a", "al", "q", "zz", "e", "rák"}) {
            const QString text = QString::fromUtf8(t);
            QVERIFY(search(text));
            QVERIFY2(Ids(set) == expected(text), t);
            pause();
        }
    }

    // A list of more rows than the pause follows whole: what follows a text is made only in the columns where
    // few rows held it, the others are searched anew by the next key. Typed on with pauses, every key finds
    // what a search row by row finds, whichever way each column answered it.
    void longListFollowsSomeColumns_data() { TestEnv::AddProviderRows(); }
    void longListFollowsSomeColumns() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, nazev varchar(80), kod varchar(20))"));
        const QStringList names = {QStringLiteral("Alan Alda"),       QString::fromUtf8("Zdeněk Svěrák"),
                                   QStringLiteral("Pepa Alibaba"),    QString::fromUtf8("ČEŇEK PELC"),
                                   QStringLiteral("Ota Ananas"),      QString::fromUtf8("Jiří Kodet"),
                                   QStringLiteral("Miroslav Donutil")};
        const int rows = 70000; // more than the pause follows in every column
        QStringList nazev, kod, values;
        for (int i = 0; i < rows; ++i) {
            nazev << names[(i * 3 + i / 11) % names.size()] + QStringLiteral(" %1").arg(i % 89);
            kod << QStringLiteral("x%1-k").arg(i);
            values << QStringLiteral("(%1, '%2', '%3')").arg(i + 1).arg(nazev.last(), kod.last());
        }
        QVERIFY2(InsertFilms(conn, values), qPrintable(conn.LastError()));
        DataSet set;
        set.SetConnection(&conn);
        set.SetSql("select * from film order by id");
        set.SetPreparedFields({"nazev", "kod"});
        QVERIFY(set.Open());
        QCoreApplication::processEvents();
        QVERIFY(set.SetFiltered(true));
        const auto expected = [&](const QString& text) {
            QList<int> ids;
            const QString folded = text.toCaseFolded();
            for (int i = 0; i < rows; ++i)
                if (nazev[i].toCaseFolded().contains(folded) || kod[i].contains(folded)) ids << i + 1;
            return ids;
        };
        // Most rows hold "a", "x", "k" and "-k"; few hold "al", "x1", "x15", "ek p" and what follows them.
        const char* const typed[] = {"a",  "al",  "ali",  "alib", "x",   "x1",   "x15", "x159", "x1599",
                                     "k",  "-k",  "e",    "ek",   "ek ", "ek p", "ň",   "ňe",   "ňek",
                                     "an", "ana", "anas", "1",    "12",  "12-",  "12-k"};
        for (const char* t : typed) {
            const QString text = QString::fromUtf8(t);
            QVERIFY(set.SetFilter(QStringLiteral("nazev like '%") + text +
                                  QStringLiteral("%' or kod like '%") + text + QStringLiteral("%'")));
            QVERIFY2(Ids(set) == expected(text), t);
            QCoreApplication::processEvents(); // the pause: what follows is made on the workers
            QVERIFY(set.SetFiltered(true));    // and waited for
        }
    }

    // What a list gathers of its searched columns while they load is what it would make of their texts
    // afterwards, and a list that gathers finds the rows one that does not finds: Czech capitals and
    // accents, blocks whose texts all fold to themselves beside blocks that change, empty and null cells,
    // a number in a text column, a character whose folded form has another length (the column then folds
    // row by row as before) and, on SQLite, bytes that are no UTF-8.
    // A column whose texts are mostly the start of another column's text in the same row keeps those as a
    // view into the other's bytes, its other texts as copies of its own. Searching it finds what a search row
    // by row finds: never a text that runs on from the shared start into the rest of the other column's
    // text, typed on letter by letter (with what follows each text made between keys), and after cells of
    // both columns were read again or written (new texts go to the column's own bytes, never into the
    // other's).
    void sharedTextsFindWhatCopiesFind_data() { TestEnv::AddProviderRows(); }
    void sharedTextsFindWhatCopiesFind() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, info varchar(400), "
                          "info_text varchar(255), nazev varchar(40))"));
        const QStringList words = {QString::fromUtf8("Pelíšky"), QString::fromUtf8("ŘEZNÍČEK"),
                                   QString::fromUtf8("kolja"),   QString::fromUtf8("Русалка"),
                                   QString::fromUtf8("švejk"),   QStringLiteral("Kolja")};
        std::vector<std::optional<QString>> info, text;
        QVERIFY(conn.Begin());
        for (int i = 0; i < 600; ++i) {
            QString whole;
            for (int w = 0; w < 3 + i % 5; ++w)
                whole += words[(i * 3 + w * 5) % words.size()] + QLatin1Char(' ');
            std::optional<QString> a = whole, b;
            switch (i % 8) {
            case 0:
                b = whole;
                break; // the whole text
            case 1:
                b = whole.left(9);
                break; // its start
            case 2:
                b = QString();
                break; // an empty start
            case 3:
                b = whole.left(4).toUpper();
                break; // another text: its own copy
            case 4:
                b.reset();
                break; // none
            case 5:
                a.reset();
                b = whole.left(6);
                break; // no text to share
            case 6:
                b = whole.left(5) + QStringLiteral("x");
                break; // longer than the start it shares
            default:
                b = whole.left(i % 11);
                break;
            }
            info.push_back(a);
            text.push_back(b);
            const auto quoted = [](const std::optional<QString>& v) {
                return v ? QLatin1Char('\'') + *v + QLatin1Char('\'') : QStringLiteral("NULL");
            };
            QVERIFY(conn.Exec(QStringLiteral("insert into film values (%1, %2, %3, 'n%4')")
                                  .arg(i + 1)
                                  .arg(quoted(a), quoted(b))
                                  .arg(i)));
        }
        QVERIFY(conn.Commit());
        const QString sql = "select id, info, info_text, nazev from film order by id";

        // The column keeps few bytes of its own.
        Table table;
        table.sharedTexts.insert("info_text", "info");
        QString error;
        QVERIFY2(LoadTable(&conn, sql, &table, &error), qPrintable(error));
        const Column& shared = table.columns[size_t(table.FieldIndex("info_text"))];
        const Column& whole = table.columns[size_t(table.FieldIndex("info"))];
        QCOMPARE(shared.sharedBlocks, whole.chars.BlockCount());
        QVERIFY(!shared.shareSource);
        size_t own = 0;
        for (size_t b = shared.sharedBlocks; b < shared.chars.BlockCount(); ++b)
            own += shared.chars.BlockUsed(b);
        // Exactly the texts that are not the start of the other one.
        size_t copied = 0;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] && !(info[i] && info[i]->toUtf8().startsWith(text[i]->toUtf8())))
                copied += size_t(text[i]->toUtf8().size());
        QVERIFY(copied > 0);
        QCOMPARE(own, copied);
        const auto expectCells = [](const Table& t, const std::vector<std::optional<QString>>& info,
                                    const std::vector<std::optional<QString>>& text) {
            const Column& c = t.columns[size_t(t.FieldIndex("info_text"))];
            const Column& s = t.columns[size_t(t.FieldIndex("info"))];
            for (int r = 0; r < 600; ++r) {
                if (c.TextOf(r) != text[size_t(r)].value_or(QString()) ||
                    (c.state[size_t(r)] == CellState::Null) != !text[size_t(r)] ||
                    s.TextOf(r) != info[size_t(r)].value_or(QString()))
                    return r;
            }
            return -1;
        };
        QCOMPARE(expectCells(table, info, text), -1);
        // Written cells of both columns: the other texts stay as they were.
        Column& writable = table.columns[size_t(table.FieldIndex("info_text"))];
        Column& source = table.columns[size_t(table.FieldIndex("info"))];
        std::vector<std::optional<QString>> writtenInfo = info, writtenText = text;
        for (int r : {1, 9, 17}) {
            writtenText[size_t(r)] = QString::fromUtf8("nový %1").arg(r);
            writable.SetText(r, reinterpret_cast<const char16_t*>(writtenText[size_t(r)]->utf16()),
                             int(writtenText[size_t(r)]->size()));
            writtenInfo[size_t(r + 1)] = QString::fromUtf8("jiný %1").arg(r);
            source.SetText(r + 1, reinterpret_cast<const char16_t*>(writtenInfo[size_t(r + 1)]->utf16()),
                           int(writtenInfo[size_t(r + 1)]->size()));
        }
        writable.CopyCell(25, source, 24);
        writtenText[25] = writtenInfo[24];
        QCOMPARE(expectCells(table, writtenInfo, writtenText), -1);

        // The lists: shared and searched as the rows load, shared and searched when asked, copies.
        DataSet gathered, asked, plain;
        for (DataSet* set : {&gathered, &asked, &plain}) {
            set->SetConnection(&conn);
            set->SetSql(sql);
            set->SetRefreshSql("select id, info, info_text, nazev from film where id=:id");
        }
        gathered.SetSharedText("INFO_TEXT", "info");
        asked.SetSharedText("info_text", "info");
        gathered.SetPreparedFields({"info_text", "nazev"});
        QVERIFY(gathered.Open());
        QVERIFY(asked.Open());
        QVERIFY(plain.Open());
        for (DataSet* set : {&gathered, &asked, &plain})
            QVERIFY(set->SetFiltered(true));
        const auto expected = [&](const QString& typed) {
            QList<int> ids;
            for (size_t i = 0; i < text.size(); ++i)
                if (text[i] && text[i]->toCaseFolded().contains(typed.toCaseFolded())) ids << int(i) + 1;
            return ids;
        };
        const auto check = [&](const char* const* texts, size_t count) {
            for (size_t k = 0; k < count; ++k) {
                const QString typed = QString::fromUtf8(texts[k]);
                const QString filter = QStringLiteral("info_text like '%") + typed + QStringLiteral("%'");
                for (DataSet* set : {&gathered, &asked, &plain}) {
                    QVERIFY(set->SetFilter(filter));
                    QCoreApplication::processEvents(); // what follows is made between keys
                    QVERIFY2(Ids(*set) == expected(typed), texts[k]);
                }
            }
        };
        // Typed on, texts that end a shared start, run on past it ("ky ře": "Pelíšky ŘEZNÍČEK" is in info
        // only where info_text stops after "Pelíšky"), and another column's text.
        const char* const typedOn[] = {"p",       "pe",      "pel", "pelí", "pelíš", "pelíšk",
                                       "pelíšky", "k",       "ko",  "kol",  "kolj",  "kolja",
                                       "kolja ",  "kolja š", "ky ", "ky ř", "ky ře", "х",
                                       "р",       "ру",      "рус", "x",    "kx",    "n1"};
        check(typedOn, std::size(typedOn));
        // Rows read again: the other column's and the shared one's cells.
        QVERIFY(conn.Exec(QString::fromUtf8("update film set info='Pelíšky' where id in (3, 11, 19)")));
        QVERIFY(
            conn.Exec(QString::fromUtf8("update film set info_text='Pelíšky' where id in (2, 10, 18, 26)")));
        for (size_t r : {1, 9, 17, 25})
            text[r] = QString::fromUtf8("Pelíšky");
        for (qint64 id : {2, 3, 10, 11, 18, 19, 26})
            for (DataSet* set : {&gathered, &asked, &plain})
                QVERIFY(set->RefreshRow(id));
        const char* const afterRead[] = {"pel", "pelíšky", "ky ře", "ko", "kolja"};
        check(afterRead, std::size(afterRead));
        // A copy of the list reads the same texts.
        DataSet copy;
        QVERIFY(copy.OpenCopyOf(gathered));
        QVERIFY(copy.SetFiltered(true));
        QVERIFY(copy.SetFilter("info_text like '%kolja%'"));
        QCOMPARE(Ids(copy), expected("kolja"));
    }

    void gatheredSearchCopiesMatchMadeOnes_data() { TestEnv::AddProviderRows(); }
    void gatheredSearchCopiesMatchMadeOnes() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase db(provider);
        TAVRINO_REQUIRE_DB(db);
        Connection conn;
        QVERIFY(conn.Open(db.Connection(), true));
        QVERIFY(conn.Exec("create table film (id integer primary key, nazev varchar(80), kod varchar(20), "
                          "zeme varchar(20), jine varchar(20), rok integer)"));
        const QStringList words = {
            QString::fromUtf8("Čapek"),  QString::fromUtf8("ŘEZNÍČEK"), QString::fromUtf8("švejk"),
            QString::fromUtf8("Žaneta"), QString::fromUtf8("pelíšky"),  QString::fromUtf8("Русалка"),
            QString::fromUtf8("ÉMILE"),  QString::fromUtf8("novák"),    QString(),
            QStringLiteral("Kolja")};
        const int rows = 700;
        QVERIFY(conn.Begin());
        for (int i = 0; i < rows; ++i) {
            // nazev: mixed; kod: lower-case ASCII, capitals only in the last rows (other blocks);
            // zeme: a long-s (folds to one byte) in one row; jine: numbers and nulls.
            const QString nazev = i % 13 == 5
                                      ? QStringLiteral("NULL")
                                      : QLatin1Char('\'') + words[i % words.size()] + QLatin1Char(' ') +
                                            words[(i * 7 + 3) % words.size()] + QLatin1Char('\'');
            const QString kod =
                QStringLiteral("'%1k%2'").arg(i >= 600 ? QStringLiteral("X") : QStringLiteral("x")).arg(i);
            const QString zeme =
                i == 450 ? QString::fromUtf8("'Poſta'") : QStringLiteral("'cz%1'").arg(i % 7);
            const QString jine = i % 3 == 0 ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(i % 11);
            QVERIFY(conn.Exec(QStringLiteral("insert into film values (%1, %2, %3, %4, %5, %6)")
                                  .arg(i + 1)
                                  .arg(nazev, kod, zeme, jine)
                                  .arg(1950 + i % 60)));
        }
        if (conn.IsSQLite()) // a cell whose bytes are no UTF-8 text
            QVERIFY(conn.Exec("insert into film values (9999, cast(x'50c3' as text), 'k', 'cz', "
                              "cast(x'c3a1ff' as text), 2000)"));
        QVERIFY(conn.Commit());

        const QString sql = "select id, nazev, kod, zeme, jine, rok, nazev as nic from film order by id";
        const QStringList searched = {"nazev", "kod", "zeme", "jine", "rok"};
        Table made, gathered;
        gathered.searched = searched;
        QString error;
        QVERIFY2(LoadTable(&conn, sql, &made, &error), qPrintable(error));
        QVERIFY2(LoadTable(&conn, sql, &gathered, &error), qPrintable(error));
        QCOMPARE(gathered.searched, searched);
        QCOMPARE(gathered.rows, made.rows);
        const bool sqlite = conn.IsSQLite();
        const struct {
            const char* name;
            bool gathered;
        } expected[] = {{"nazev", !sqlite}, {"kod", true},  {"zeme", false},
                        {"jine", !sqlite},  {"rok", false}, {"nic", false}};
        for (const auto& e : expected) {
            const Column& g = gathered.columns[size_t(gathered.FieldIndex(e.name))];
            const Column& m = made.columns[size_t(made.FieldIndex(e.name))];
            QVERIFY2(g.gathered.on == e.gathered || (!e.gathered && g.kind != FieldKind::Text), e.name);
            g.BuildFolded();
            g.BuildFoldedSpans();
            m.BuildFolded();
            m.BuildFoldedSpans();
            QVERIFY2(!g.gathered.on, e.name); // taken over by the copies
            QVERIFY2(g.foldedAtLoaded == m.foldedAtLoaded, e.name);
            QVERIFY2(g.foldedOnRead == m.foldedOnRead, e.name);
            QVERIFY2(g.foldedChars == m.foldedChars, e.name);
            QVERIFY2(g.foldedCharsAll == m.foldedCharsAll, e.name);
            QVERIFY2(g.foldedBytes == m.foldedBytes, e.name);
            QVERIFY2(g.SpanCount() == m.SpanCount(), e.name);
            for (size_t i = 0; i < g.SpanCount(); ++i) {
                const Column::Span a = g.SpanAt(i), b = m.SpanAt(i);
                QVERIFY2(a.at == b.at && a.length == b.length && a.row == b.row, e.name);
            }
        }
        // Both kinds of block in the column of lower-case codes.
        const Column& kod = gathered.columns[size_t(gathered.FieldIndex("kod"))];
        QVERIFY(kod.foldedAtLoaded);
        QVERIFY(std::count(kod.foldedOnRead.begin(), kod.foldedOnRead.end(), 0) > 0);
        QVERIFY(std::count(kod.foldedOnRead.begin(), kod.foldedOnRead.end(), 1) > 0);

        // The lists: one gathers as it loads, the other makes its copies when asked.
        DataSet withGathered, plain;
        for (DataSet* set : {&withGathered, &plain}) {
            set->SetConnection(&conn);
            set->SetSql(sql);
        }
        withGathered.SetPreparedFields(searched);
        QVERIFY(withGathered.Open());
        QVERIFY(plain.Open());
        QVERIFY(withGathered.SetFiltered(true));
        QVERIFY(plain.SetFiltered(true));
        const char* const texts[] = {"a",  "č",   "Č",  "ř",  "řez", "x",   "xk6",
                                     "X",  "k60", "p",  "po", "poſ", "pos", "s",
                                     "cz", "1",   "19", "р",  "рус", "é",   "émile ру"};
        for (const char* typed : texts) {
            const QString text = QString::fromUtf8(typed);
            QStringList parts;
            for (const QString& c : searched)
                parts << c + QStringLiteral(" like '%") + text + QStringLiteral("%'");
            const QString filter = parts.join(QStringLiteral(" or "));
            QVERIFY(withGathered.SetFilter(filter));
            QVERIFY(plain.SetFilter(filter));
            QVERIFY2(Ids(withGathered) == Ids(plain), typed);
            QVERIFY2(withGathered.RecordCount() > 0, typed);
        }
        QVERIFY(withGathered.SetFilter(QString::fromUtf8("nazev = 'čapek novák' or kod like 'x%'")));
        QVERIFY(plain.SetFilter(QString::fromUtf8("nazev = 'čapek novák' or kod like 'x%'")));
        QCOMPARE(Ids(withGathered), Ids(plain));
    }
};

TAVRINO_TEST(DataSetSearchTest)
#include "DataSetSearchTest.moc"
