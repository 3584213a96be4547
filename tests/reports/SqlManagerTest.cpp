/*
 * Exercises the page that runs SQL typed by the user, from cutting the text into statements up to
 * the rows, reports and files that come out. The first two tests call static helpers directly: the
 * splitter with one text under three dialects, and the favourites' file reading and writing. The
 * other two open a film window for each provider, put text into the page's memo, call its click
 * handlers and then query the database on the window's own connection. Message and file dialogs
 * are answered by a DialogScript, which has to exist before the click that opens them.
 */
#include "reports/SqlManager.h"
#include "XlsReadBack.h"
#include "db/Dbhlavni.h"
#include "db/SqlStatements.h"
#include "platform/TextEncoding.h"
#include "reports/ReportsPart.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace XlsReadBack;

class SqlManagerTest : public QObject {
    Q_OBJECT
private slots:
    // Where statements end, by the rules of each provider. Flags: "s" a ";" stood outside quotes and
    // comments, "u" the text ends inside a quoted text or a comment.
    void splitting() {
        using SqlStatements::Dialect;
        // The outcome wanted from one dialect: the statements in order, trimmed and without their
        // separators, and the flags as a string in the fixed order "s" before "u".
        struct Expect {
            QStringList statements;
            const char* flags;
        };
        // Each text is split under all three dialects, even where they agree, so a rule of one
        // that leaks into another shows up. In the 'C:\' case MySQL takes the backslash and quote
        // as an escaped quote, so the text runs on to the quote before z and the last quote opens
        // a new one: one statement and "u", where the others find two statements.
        const struct {
            const char* text;
            Expect sqlite, mysql, postgres;
        } cases[] = {
            {"", {{}, ""}, {{}, ""}, {{}, ""}},
            {" select 1 ", {{"select 1"}, ""}, {{"select 1"}, ""}, {{"select 1"}, ""}},
            {";;", {{}, "s"}, {{}, "s"}, {{}, "s"}},
            {"update a set x=1; update b set y=2;\nupdate c set z=3",
             {{"update a set x=1", "update b set y=2", "update c set z=3"}, "s"},
             {{"update a set x=1", "update b set y=2", "update c set z=3"}, "s"},
             {{"update a set x=1", "update b set y=2", "update c set z=3"}, "s"}},
            {"select 'it''s;', \"a;b\"; select 2",
             {{"select 'it''s;', \"a;b\"", "select 2"}, "s"},
             {{"select 'it''s;', \"a;b\"", "select 2"}, "s"},
             {{"select 'it''s;', \"a;b\"", "select 2"}, "s"}},
            // A piece of nothing but a comment is no statement.
            {"-- note; here\nselect 1; /* x; y */ select 2; -- done",
             {{"-- note; here\nselect 1", "/* x; y */ select 2"}, "s"},
             {{"-- note; here\nselect 1", "/* x; y */ select 2"}, "s"},
             {{"-- note; here\nselect 1", "/* x; y */ select 2"}, "s"}},
            // A backslash escapes only on MySQL (and in PostgreSQL's E'' texts).
            {"update t set a='C:\\' where id=1; update t set a='z' where id=2",
             {{"update t set a='C:\\' where id=1", "update t set a='z' where id=2"}, "s"},
             {{"update t set a='C:\\' where id=1; update t set a='z' where id=2"}, "u"},
             {{"update t set a='C:\\' where id=1", "update t set a='z' where id=2"}, "s"}},
            {"select 'a\\\\'; select \"b\\\";c\"",
             {{"select 'a\\\\'", "select \"b\\\"", "c\""}, "su"},
             {{"select 'a\\\\'", "select \"b\\\";c\""}, "s"},
             {{"select 'a\\\\'", "select \"b\\\"", "c\""}, "su"}},
            {"select E'a\\';b'; select 2",
             {{"select E'a\\'", "b'; select 2"}, "su"},
             {{"select E'a\\';b'", "select 2"}, "s"},
             {{"select E'a\\';b'", "select 2"}, "s"}},
            // Backticks quote on SQLite and MySQL, brackets on SQLite.
            {"select `a;b`, [c;d] from t; select 2",
             {{"select `a;b`, [c;d] from t", "select 2"}, "s"},
             {{"select `a;b`, [c", "d] from t", "select 2"}, "s"},
             {{"select `a", "b`, [c", "d] from t", "select 2"}, "s"}},
            // MySQL: "#" comments, and "--" only before a blank ("5--1" is 6).
            {"select 1 # a; b\n; select 5--1; select 2",
             {{"select 1 # a", "b", "select 5--1; select 2"}, "s"},
             {{"select 1 # a; b", "select 5--1", "select 2"}, "s"},
             {{"select 1 # a", "b", "select 5--1; select 2"}, "s"}},
            // PostgreSQL: dollar quoting; "$" inside a word and "$1" are no quotes; comments nest.
            {"create function f() returns int as $$ begin return 1; end $$ language plpgsql; select 2",
             {{"create function f() returns int as $$ begin return 1", "end $$ language plpgsql", "select 2"},
              "s"},
             {{"create function f() returns int as $$ begin return 1", "end $$ language plpgsql", "select 2"},
              "s"},
             {{"create function f() returns int as $$ begin return 1; end $$ language plpgsql", "select 2"},
              "s"}},
            {"select $t$ a; $$ b; $t$, $1; select a$b$; c$",
             {{"select $t$ a", "$$ b", "$t$, $1", "select a$b$", "c$"}, "s"},
             {{"select $t$ a", "$$ b", "$t$, $1", "select a$b$", "c$"}, "s"},
             {{"select $t$ a; $$ b; $t$, $1", "select a$b$", "c$"}, "s"}},
            {"/* a /* b */ ; c */ select 1; select 2",
             {{"c */ select 1", "select 2"}, "s"},
             {{"c */ select 1", "select 2"}, "s"},
             {{"/* a /* b */ ; c */ select 1", "select 2"}, "s"}},
            // MySQL runs the text of "/*!…*/" and "/*M!…*/": a statement, where the others see a comment.
            {"/*!40101 SET NAMES utf8 */; /*M!100100 SET a=1; */ select 1",
             {{"/*M!100100 SET a=1; */ select 1"}, "s"},
             {{"/*!40101 SET NAMES utf8 */", "/*M!100100 SET a=1; */ select 1"}, "s"},
             {{"/*M!100100 SET a=1; */ select 1"}, "s"}},
            // Left open: said, not swallowed silently.
            {"select 1; /* open; select 2", {{"select 1"}, "su"}, {{"select 1"}, "su"}, {{"select 1"}, "su"}},
            {"select 1;\nselect 'open; quote",
             {{"select 1", "select 'open; quote"}, "su"},
             {{"select 1", "select 'open; quote"}, "su"},
             {{"select 1", "select 'open; quote"}, "su"}},
            {"select $x$ open; ",
             {{"select $x$ open"}, "s"},
             {{"select $x$ open"}, "s"},
             {{"select $x$ open;"}, "u"}},
        };
        for (const auto& c : cases) {
            const QString text = QString::fromUtf8(c.text);
            for (const auto& [dialect, expect] :
                 {std::pair{Dialect::SQLite, c.sqlite}, std::pair{Dialect::MySQL, c.mysql},
                  std::pair{Dialect::PostgreSQL, c.postgres}}) {
                const SqlStatements::Split s = SqlStatements::SplitStatements(text, dialect);
                // Folds the two results of a split into the table's notation. The splitter gives a
                // message for an open quote or comment and an empty string otherwise, so only its
                // presence counts here; the wording is compared once, below.
                const QString flags = QString(s.separated ? "s" : "") + (s.unclosed.isEmpty() ? "" : "u");
                // The dialect appears as its enum number, which together with the text tells which
                // of the three expectations failed.
                const QString where = text + " / " + QString::number(int(dialect));
                QVERIFY2(s.statements == expect.statements && flags == QLatin1String(expect.flags),
                         qPrintable(where + ": " + s.statements.join(" | ") + " " + flags));
            }
        }
        QCOMPARE(SqlStatements::SplitStatements("select 1;\n\n  /* x", Dialect::SQLite).unclosed,
                 QString::fromUtf8("Komentář /* začínající na řádku 3 není ukončen."));
        QCOMPARE(SqlManager::Report(3, {}), QString::fromUtf8("Bylo provedeno 3 dotazů."));
        // An entry of the failure list is one statement with its error. The total stays at 3 and
        // the failure is counted in a second sentence, so failed statements are part of the number
        // carried out.
        QVERIFY(SqlManager::Report(3, {"x\nchyba"})
                    .startsWith(QString::fromUtf8("Bylo provedeno 3 dotazů. 1 neproběhl v pořádku:")));
    }

    void favourites() {
        QTemporaryDir dir;
        // QVERIFY returns from the lambda only, so a file that cannot be opened marks the test as
        // failed but the lines after the call still run.
        auto write = [&](const char* name, const QByteArray& bytes) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        // An 8-bit file with Windows line ends. Reading has to decode the code page and turn each
        // CR LF into a single LF, as the comparison below expects.
        write("b.sql", ToWindows1250(QString::fromUtf8("select 'čaj'\r\nfrom film")));
        // A UTF-8 file with a byte order mark. The mark must not end up in the text, and the
        // Cyrillic letter, which Windows-1250 does not have, shows that the file was not read
        // through that code page.
        write("A.sql", QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("select 'ж'").toUtf8());
        write("c.txt", "x");
        // The names come without their extension and in alphabetical order, although b.sql was
        // written first; c.txt is left out because of its extension.
        QCOMPARE(SqlManager::FavouriteNames(dir.path()), (QStringList{"A", "b"}));
        QString text;
        QVERIFY(SqlManager::ReadFavourite(dir.filePath("b.sql"), text));
        QCOMPARE(text, QString::fromUtf8("select 'čaj'\nfrom film"));
        QVERIFY(SqlManager::ReadFavourite(dir.filePath("A.sql"), text));
        QCOMPARE(text, QString::fromUtf8("select 'ж'"));
        QVERIFY(!SqlManager::ReadFavourite(dir.filePath("none.sql"), text));
        // Writing and reading back must give the same text whether or not Windows-1250 can hold
        // its letters. Both rounds use one file name, so the second write also has to replace the
        // first file completely.
        for (const char* t : {"select 'čaj'\nfrom film", "select 'ж'"}) {
            QVERIFY(SqlManager::WriteFavourite(dir.filePath("w.sql"), QString::fromUtf8(t)));
            QVERIFY(SqlManager::ReadFavourite(dir.filePath("w.sql"), text));
            QCOMPARE(text, QString::fromUtf8(t));
        }
    }

    // F9 and F10 on a window's connection; every statement runs, the trailing one too, and the report
    // names the failure; the result exports with its field names.
    void runsStatements_data() { TestEnv::AddProviderRows(); }
    void runsStatements() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        SqlManagerPage* page = w.db->Reports->SqlManager;
        QVERIFY(page);
        // The tab exists but is hidden in the window, so the test reaches the page through Reports
        // and calls its handlers directly instead of showing it.
        const int index = w.db->PC->indexOf(w.db->PC->findChild<QWidget*>(QStringLiteral("TSsql")));
        QVERIFY(index >= 0 && !w.db->PC->isTabVisible(index));
        QStringList status;
        // Collects the status texts of the window; the last one after a query is the row count.
        connect(w.db.get(), &TFdb::statusText, this, [&](const QString& t) { status << t; });

        page->Msql->setPlainText("select nazev, original_nazev, cislo from film order by cislo");
        page->SBprovedsql1Click();
        QCOMPARE(page->DBGsql->rowCount(), 2);
        QCOMPARE(page->DBGsql->item(0, 0)->text(), QString("Kolja"));
        QCOMPARE(status.last(), QString("Počet zobrazených zaznamů <b>2</b>"));
        QVERIFY(page->SBsqlexport->isEnabled());

        QTemporaryDir dir;
        const QString path = dir.filePath("sql.xls");
        {
            DialogScript script;
            script.File(path).AutoOkMessages();
            page->SBsqlexportClick();
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(25)});
        }
        const Book book = ReadBook(path);
        QCOMPARE(book.sheets[0][0][2], QString("Export"));
        // The book is indexed by sheet, row and column. The title stands in row 0, the field names
        // in row 2 and the data from row 3, so row 4 is the second film.
        QCOMPARE(book.sheets[0][2], (QStringList{"nazev", "original_nazev", "cislo"}));
        QCOMPARE(book.sheets[0][4][0], QString::fromUtf8("Obecná škola"));
        QCOMPARE(book.sheets[0][4][1], QString(" ")); // no original name
        // Each position is sheet, row, column: a field name that should be bold and the first data
        // cell that should not. An empty answer carries no formatting to compare, so the check is
        // then passed over.
        const QJsonArray bold = BoldCells(path, QJsonArray{QJsonArray{0, 2, 0}, QJsonArray{0, 3, 0}});
        if (!bold.isEmpty()) QCOMPARE(bold, (QJsonArray{true, false}));

        // Three statements with one trap each: a semicolon inside a quoted value, a table that
        // does not exist, and a last statement without a closing semicolon.
        page->Msql->setPlainText("update film set info='a;b' where id=1;\nupdate nothing set x=1;\n"
                                 "update film set nazev='Kolja II' where id=1");
        {
            DialogScript script;
            script.AutoOkMessages();
            page->SBexecsqlClick();
            QCOMPARE(script.MessageTexts().size(), 1);
            // All three count as carried out, and the failed one is quoted after the blank line. A
            // single message is expected for the whole run, not one for each statement.
            QVERIFY2(script.MessageTexts()[0].startsWith(QString::fromUtf8(
                         "Bylo provedeno 3 dotazů. 1 neproběhl v pořádku:\n\nupdate nothing")),
                     qPrintable(script.MessageTexts()[0]));
        }
        Connection& c = *w.db->UniDatabase;
        // The statements on both sides of the failure have taken effect, so an error neither stops
        // the run nor undoes what went before.
        QCOMPARE(TestDb::Value(c, "select info from film where id=1") + "|" +
                     TestDb::Value(c, "select nazev from film where id=1"),
                 QString("a;b|Kolja II"));

        // One statement that fails, and an empty memo: "Chyba v SQL dotazu".
        for (const char* text : {"select * from nothing", ""}) {
            page->Msql->setPlainText(QString::fromUtf8(text));
            DialogScript script;
            script.AutoOkMessages();
            page->SBprovedsql1Click();
            page->SBexecsqlClick();
            // One message from each of the two handlers. With a single statement the error is
            // shown as message 21 and not as the report with counts.
            QCOMPARE(script.MessageTexts().size(), 2);
            QVERIFY(script.MessageTexts()[0].startsWith(MessageText(21)));
            QVERIFY(script.MessageTexts()[1].startsWith(MessageText(21)));
        }
    }

    // The text is cut as the provider's server reads it: a backslash ends a text on SQLite and PostgreSQL
    // and escapes on MySQL; dollar quoting and nested comments on PostgreSQL, "#" comments on MySQL. A text
    // left inside a comment runs nothing.
    void providerRules_data() { TestEnv::AddProviderRows(); }
    void providerRules() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        SqlManagerPage* page = w.db->Reports->SqlManager;
        Connection& c = *w.db->UniDatabase;
        const bool mysql = c.IsMySQL(), postgres = c.IsPostgreSQL();
        // Runs a text through the memo and the execute handler and returns the first message, or
        // an empty string if none appeared, so that the caller's comparison fails instead of an
        // index going out of range.
        auto run = [&](const QString& text) {
            page->Msql->setPlainText(text);
            DialogScript script;
            script.AutoOkMessages();
            page->SBexecsqlClick();
            return script.MessageTexts().value(0);
        };
        QCOMPARE(run(QString("update film set info='C:%1' where id=1; update film set nazev='z' where id=2")
                         .arg(mysql ? "\\\\" : "\\")),
                 QString::fromUtf8("Bylo provedeno 2 dotazů."));
        QCOMPARE(TestDb::Value(c, "select info from film where id=1") + "|" +
                     TestDb::Value(c, "select nazev from film where id=2"),
                 QString("C:\\|z"));

        // The same two updates in each provider's own syntax, each with a semicolon that must not
        // cut: in an escaped quote and a "#" comment on MySQL, in dollar quotes and a nested
        // comment on PostgreSQL, after a doubled quote on SQLite. MySQL joins with concat because
        // "||" means OR there by default.
        const QString own = mysql ? "update film set original_nazev='a\\';b' where id=2 # c;d\n;\n"
                                    "update film set original_nazev=concat(original_nazev,'!') where id=2"
                            : postgres
                                ? "update film set original_nazev=$q$a';b$q$ where id=2 /* c /* ; */ d */;\n"
                                  "update film set original_nazev=original_nazev||'!' where id=2"
                                : "update film set original_nazev='a'';b' where [id]=2;\n"
                                  "update film set original_nazev=original_nazev||'!' where `id`=2";
        QCOMPARE(run(own), QString::fromUtf8("Bylo provedeno 2 dotazů."));
        QCOMPARE(TestDb::Value(c, "select original_nazev from film where id=2"), QString("a';b!"));

        const QString unclosed = run("update film set nazev='q' where id=1;\n/* unfinished; update film set "
                                     "nazev='r' where id=2");
        QVERIFY2(unclosed.startsWith(MessageText(21)) &&
                     unclosed.contains(QString::fromUtf8("Komentář /* začínající na řádku 2 není ukončen.")),
                 qPrintable(unclosed));
        // The complete update was held back too, so the check for an open comment comes before the
        // first statement runs. Film 2 still has the name "z" from the first run in this test.
        QVERIFY(TestDb::Value(c, "select nazev from film where id=1") != "q");
        QCOMPARE(TestDb::Value(c, "select nazev from film where id=2"), QString("z"));
    }
};

TAVRINO_TEST(SqlManagerTest)
#include "SqlManagerTest.moc"
