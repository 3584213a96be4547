// The import of a version-5 catalogue from SQLite files holding the old tables: the value rules of an old
// film row, the booklet decoded by its size, and whole runs into every provider with owner data, contacts,
// media, films, pictures under free names, links and loans; files that cannot be read.
#include "import/V5Import.h"
#include "ImportFixture.h"
#include "db/Dbhlavni.h"
#include "import/Import5.h"
#include "import/ImportCommands.h"
#include "import/V5Source.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The run is handed its date and time, so the loan dates and times it writes can be compared
// exactly.
const QDate Today(2026, 12, 1);
const QTime Now(14, 5, 33);

// Makes a one-colour JPEG and, when padTo is larger than the encoded size, fills it with zero
// bytes to exactly that length. This lets a test set the byte size without changing the picture's
// dimensions.
QByteArray Jpeg(int width, int height, qsizetype padTo = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    // Bytes after the end of the picture are ignored by decoders; they only make the stream longer.
    if (padTo > bytes.size()) bytes.append(QByteArray(padTo - bytes.size(), '\0'));
    return bytes;
}

// Asks the reader for the dimensions without decoding the whole picture. Data that is no picture
// gives an invalid size, which fails a comparison with a real one.
QSize SizeOf(const QByteArray& jpeg) {
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

// Most columns have no type, so SQLite keeps each value as the literal gave it: 21 stays a number
// and '2' stays text. The importer thus meets both kinds.
const char* const FilmColumns =
    "id integer, number, name, ckod, ksmedii, cena, pcena, menu, type, lokace, medium, nobrazu, fobrazu, "
    "publish, length, url, url1, watch, rs1, kvlid, originalname, year, info, director, zanr, titulky, "
    "zvuky, "
    "country, herci, mherci, namet, scenar, kamera, hudba, zvuk, vinfo, kvalita, stat, cstat, fvidea, "
    "faudia, "
    "vkb, akb, framerate, rozliseni, velikost, idate, dks, vhodnoceni, hodnoceni, cover1 blob, cover blob, "
    "cover2 blob";

// A version-5 stand-in file: the old tables with the rows given as statements.
bool WriteOldFile(const QString& path, const QStringList& rows, bool withLoans = true) {
    bool ok = true;
    {
        // The inner scope is needed because the database handle and the query must be gone before
        // removeDatabase, or Qt warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "v5fixture");
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        QStringList statements = {
            "create table info (resetdate, fname, lname, email, icq, www)",
            "create table customer (id integer, fname, lname, ckod, street, city, psc, op, tel, email, stat, "
            "cstat)",
            QString("create table film (%1)").arg(FilmColumns),
            "create table genre (id integer, name)",
            "create table f_genre (genre_id integer, f_id integer)",
            "create table sound (id integer, name, sname)",
            "create table f_sound (sound_id integer, f_id integer)",
            "create table title (id integer, name, sname)",
            "create table f_title (title_id integer, f_id integer)",
            "create table director (name, kvlid, f_id integer)",
            "create table actors (name, kvlid, role, main, f_id integer)",
            "create table other (name, kvlid, profese, f_id integer)"};
        // Without this table the file still looks like an old catalogue, but reading the loans of
        // a film fails.
        if (withLoans) statements << "create table citem (cid integer, fid integer, reserve, date)";
        // The tables come before the rows that fill them. After the first failure the remaining
        // statements are skipped and the caller gets false.
        for (const QString& s : statements + rows)
            if (ok && !q.exec(s)) {
                qWarning() << s << q.lastError().text();
                ok = false;
            }
        db.close();
    }
    QSqlDatabase::removeDatabase("v5fixture");
    return ok;
}

// Film rows: an old film row of the given columns, the rest empty.
QString FilmRow(const QList<QPair<QString, QString>>& values) {
    // The values go into the statement as they are, so a text must bring its own SQL quotes:
    // {"id", "10"}, {"name", "'Pelíšky'"} gives insert into film (id,name) values (10,'Pelíšky').
    // Columns not named are null.
    QStringList columns, literals;
    for (const auto& [c, v] : values) {
        columns << c;
        literals << v;
    }
    return "insert into film (" + columns.join(',') + ") values (" + literals.join(',') + ")";
}

// Every row's columns joined by sep, the rows by "|" (no concatenation operator works on every provider).
QString Joined(Connection& conn, const QString& sql, const QString& sep = "/") {
    QStringList rows;
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    // A failed query gets a text of its own, so it cannot be mistaken for one that found no rows.
    if (!ok) return "<error>";
    while (q.next()) {
        QStringList cells;
        // A null becomes an empty cell, so null and empty text look the same in the result.
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        rows << cells.join(sep);
    }
    return rows.join('|');
}

// The importers' catalogue with an owner row, a genre known by its own name only and a director.
bool Target(Connection& conn, QString* error) {
    if (!ImportFixture::Make(conn, error)) return false;
    TestDb::Inserter ins(conn, error);
    ins("info", {{"jmeno", "Starý"}, {"prijmeni", "Majitel"}});
    // The old file's "Dokument" matches only vlastni_nazev here, not nazev.
    ins("c_zanr",
        {{"id", 3}, {"nazev", "Documentary"}, {"vlastni_nazev", "Dokument"}, {"pozice", 3}, {"stav", 1}});
    // The old file names this director in lower case and with another kvl_id, to show that the
    // stored row is found and left as it is.
    ins("lide", {{"id", 1}, {"jmeno", "Jan"}, {"prijmeni", "Hřebejk"}, {"kvl_id", 99}, {"profese", 2}});
    TestDb::MoveIdCounters(conn);
    return ins.ok;
}

} // namespace

// Most tests write an old file with WriteOldFile, connect a SqliteV5Source to it and check what
// V5Import::Run leaves in a fresh catalogue; the last ones go through the dialog and the command
// that shows it. A slot ending in _data supplies the rows for the slot of the same name.
class V5ImportTest : public QObject {
    Q_OBJECT

private slots:
    void valueRules() {
        using namespace V5Import;
        // A missing, zero or negative count means one piece, so a disc never ends up with none.
        QCOMPARE(PieceCount(std::nullopt), 1);
        QCOMPARE(PieceCount(0), 1);
        QCOMPARE(PieceCount(-2), 1);
        QCOMPARE(PieceCount(3), 3);
        // Among the values tried, 21, 41, 61 and 81 give 1 to 4, and both 91 and 120 give 5. The
        // values in between are not rounded: 22 and 30 give 0.
        const QList<QPair<int, const char*>> own = {{21, "1"}, {22, "0"},  {41, "2"}, {61, "3"}, {81, "4"},
                                                    {91, "5"}, {120, "5"}, {30, "0"}, {0, "0"}};
        for (const auto& [value, expected] : own)
            QCOMPARE(OwnRating(value), QString(expected));
        QCOMPARE(OwnRating(std::nullopt), QString("0"));
        // 7 and 10 are taken as marks out of ten and multiplied by ten, while 11 is kept as a
        // percentage already. A missing rating becomes 70, not 0.
        QCOMPARE(Rating(7), QString("70"));
        QCOMPARE(Rating(10), QString("100"));
        QCOMPARE(Rating(11), QString("11"));
        QCOMPARE(Rating(std::nullopt), QString("70"));
        // Blanks around the number are accepted, but any other text beside it makes the whole
        // length 0: "95 min" does not give 95.
        QCOMPARE(Length(" 95 "), 95);
        QCOMPARE(Length("95 min"), 0);
        QCOMPARE(Length(""), 0);
        // The separator is written only between two addresses that both exist.
        QCOMPARE(WebAddress("a", "b"), QString("a;b"));
        QCOMPARE(WebAddress("", "b"), QString("b"));
        QCOMPARE(WebAddress("a", ""), QString("a"));
    }

    // The booklet's scale follows its byte size at the two limits.
    void bookletScale_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("width");
        // The source picture is 400 wide, so the expected widths mean full, half and quarter
        // scale. Each limit is tried one byte below and exactly on it, and the limit itself
        // already belongs to the smaller scale.
        QTest::newRow("399 999") << 399999 << 400;
        QTest::newRow("400 000") << 400000 << 200;
        QTest::newRow("1 199 999") << 1199999 << 200;
        QTest::newRow("1 200 000") << 1200000 << 100;
    }
    void bookletScale() {
        QFETCH(int, bytes);
        QFETCH(int, width);
        // The padding sets the byte size the rule looks at, while the picture stays 400 by 200.
        // With 400000 bytes the result must be 200 by 100.
        const QByteArray stored = V5Import::BookletJpeg(Jpeg(400, 200, bytes));
        QCOMPARE(SizeOf(stored), QSize(width, width / 2));
        // FF D8 are the two bytes every JPEG stream begins with, so the stored booklet must be a
        // JPEG at each scale.
        QVERIFY(stored.startsWith("\xFF\xD8"));
        // Data that cannot be decoded gives an empty array, so it is not stored as a booklet.
        QVERIFY(V5Import::BookletJpeg("no picture").isEmpty());
    }

    void run_data() { TestEnv::AddProviderRows(); }
    // One old file with deliberately awkward values is imported into each provider, and the
    // results are read back table by table. The checks avoid SQL that differs between providers,
    // which is why Joined puts columns together in C++.
    void run() {
        QFETCH(QString, provider);
        QTemporaryDir dir;
        // X'...' is SQLite's literal for a blob written in hexadecimal.
        const QString cover = "X'" + Jpeg(40, 30).toHex() + "'";
        // Film 10 is filled in and linked to everything, while film 11 carries values the rules
        // must reject or replace. Doubled quotes are SQL escapes for one quote, so names such as
        // O'Hara show whether the importer passes text on unharmed. "Česko / Slovensko" must be
        // split at the slash into two country links.
        const QStringList rows = {
            "insert into info values ('3.4.2005', 'Petr', 'O''Hara', 'p@example.org', '123', "
            "'www.example.org')",
            "insert into customer values (1, ' Jan ', 'O''Neil', 'K1', 'Dlouhá', 'Praha', '11000', 'OP1', "
            "'777', "
            "'j@example.org', '4', 'x')",
            "insert into customer values (2, 'Eva', 'Malá', '', '', '', '', '', '', '', '0', '0')",
            FilmRow({{"id", "10"},
                     {"number", "1"},
                     {"name", "'Pelíšky'"},
                     {"dks", "'2'"},
                     {"vhodnoceni", "21"},
                     {"hodnoceni", "7"},
                     {"length", "' 95 '"},
                     {"url", "'a'"},
                     {"url1", "'b'"},
                     {"watch", "'ANO'"},
                     {"menu", "'Nové menu'"},
                     {"country", "'Česko / Slovensko'"},
                     {"idate", "'2010-05-03'"},
                     {"kvlid", "'1234'"},
                     {"year", "'1999'"},
                     {"cover1", "X'" + Jpeg(400, 200).toHex() + "'"},
                     {"cover", cover},
                     {"cover2", cover}}),
            FilmRow({{"id", "11"},
                     {"number", "2"},
                     {"name", "'Bob''s \\ film'"},
                     {"dks", "''"},
                     {"vhodnoceni", "22"},
                     {"hodnoceni", "'x'"},
                     {"length", "'95 min'"},
                     {"url", "''"},
                     {"url1", "'b'"},
                     {"watch", "'ano'"},
                     {"cover", "X'00'"},
                     {"year", "'19x9'"}}),
            "insert into genre values (1, 'Drama'), (2, 'Krimi''s'), (3, 'Dokument')",
            "insert into f_genre values (1, 10), (2, 10), (3, 10)",
            "insert into sound values (1, 'čeština', 'cz'), (2, 'čeština', 'cs')",
            "insert into f_sound values (1, 10), (2, 10)",
            "insert into title values (1, 'čeština', 'cz')",
            "insert into f_title values (1, 10)",
            "insert into director values ('jan hřebejk', '5', 10)",
            "insert into actors values ('Jiří Kodet', '7', 'Kája''s', 1, 10), "
            "('Anna Marie Nováková', '', '', 0, 10)",
            "insert into other values ('Petr Šabach', '8', '0', 10)",
            "insert into citem values (1, 10, 1, '1.11.2026'), (2, 10, 1, '2026-11-02'), (1, 10, 0, 'nic')",
        };
        QVERIFY(WriteOldFile(dir.filePath("old.kvl"), rows));

        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, Target);
        // Picture folders are named after this base path: covers go to the one ending in _obal and
        // prints to the one ending in _potisk.
        const QString base = dir.filePath("katalog");
        QVERIFY(QDir().mkpath(base + "_obal") && QDir().mkpath(base + "_potisk"));
        // A cover of another owner already has the first name.
        QFile taken(base + "_obal/000001_1.jpg");
        // Exactly six bytes are written, so the size check further down shows whether the import
        // overwrote this file.
        QVERIFY(taken.open(QIODevice::WriteOnly) && taken.write("theirs") == 6);
        taken.close();

        SqliteV5Source source;
        source.Connect(dir.filePath("old.kvl"));
        const V5Import::Result result = V5Import::Run(source, conn, TMyAppConfig(), base, Today, Now);
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.contacts, 2);
        QCOMPARE(result.films, 2);
        QCOMPARE(result.failed, 0);

        QCOMPARE(TestDb::Value(conn, "select prijmeni from info"), QString("O'Hara"));
        // The old date is read as day.month.year: 3.4.2005 is the third of April.
        QCOMPARE(TestDb::Value(conn, "select reset from info"), QString("2005-04-03"));
        // The blanks around ' Jan ' are trimmed.
        QCOMPARE(Joined(conn, "select jmeno, prijmeni from zakaznik order by id", " "),
                 QString("Jan O'Neil|Eva Malá"));
        QCOMPARE(Joined(conn, "select stat, cstat, n from zakaznik order by id"), QString("4/0/o|0/0/m"));

        // The rules of the two rows.
        const QString first = " from film where nazev='Pelíšky'", second = " from film where cislo=2";
        // The first film is found by name and the second by number, because the second name holds
        // a backslash, which not every provider reads alike inside an SQL literal.
        QCOMPARE(TestDb::Value(conn, "select medium_id" + first), QString("1"));
        QCOMPARE(TestDb::Value(conn, "select datum" + first), QString("2010-05-03"));
        QCOMPARE(TestDb::Value(conn, "select kvl_id" + first), QString("1234"));
        QCOMPARE(TestDb::Value(conn, "select delka" + first), QString("95"));
        // The old value 21 becomes 1 here, and 22 on the second film becomes 0, as in valueRules.
        QCOMPARE(TestDb::Value(conn, "select vhodnoceni" + first), QString("1"));
        QCOMPARE(TestDb::Value(conn, "select hodnoceni" + first), QString("70"));
        QCOMPARE(TestDb::Value(conn, "select url" + first), QString("a;b"));
        // Only the exact text 'ANO' counts as watched; the second film has 'ano' and gets 0.
        QCOMPARE(TestDb::Value(conn, "select shlednuto" + first), QString("1"));
        QCOMPARE(TestDb::Value(conn, "select jebooklet" + first), QString("1"));
        QCOMPARE(TestDb::Value(conn, "select jeobal" + first), QString("1"));
        // Both the quote and the backslash must arrive unchanged with every provider.
        QCOMPARE(TestDb::Value(conn, "select nazev" + second), QString("Bob's \\ film"));
        // '19x9' is no number, so the year is 0 and not the 19 at its start.
        QCOMPARE(TestDb::Value(conn, "select rok" + second), QString("0"));
        QCOMPARE(TestDb::Value(conn, "select delka" + second), QString("0"));
        QCOMPARE(TestDb::Value(conn, "select vhodnoceni" + second), QString("0"));
        // The unreadable rating 'x' is treated like a missing one and gives 70.
        QCOMPARE(TestDb::Value(conn, "select hodnoceni" + second), QString("70"));
        QCOMPARE(TestDb::Value(conn, "select url" + second), QString("b"));
        QCOMPARE(TestDb::Value(conn, "select shlednuto" + second), QString("0"));
        QCOMPARE(TestDb::Value(conn, "select jebooklet" + second), QString("0"));
        // The cover of this film is the single byte 00, which is no picture, so the flag stays 0
        // and no row is added to obaly.
        QCOMPARE(TestDb::Value(conn, "select jeobal" + second), QString("0"));
        // "Nové menu" was not in the code list, so the import had to add it and point the medium
        // at the new row.
        QCOMPARE(TestDb::Value(conn,
                               "select c_menu.nazev from medium join c_menu on c_menu.id=medium.menu_id "
                               "where medium.id=1"),
                 QString("Nové menu"));
        // There is a booklet row for each film, also for the second one, whose flag says it has no
        // booklet picture.
        QCOMPARE(TestDb::Count(conn, "select count(*) from booklet"), 2);
        // The old booklet is far below 400 000 bytes, so it keeps its full size.
        QCOMPARE(SizeOf(conn.ReadPicture("booklet", "booklet", "film_id=1")), QSize(400, 200));

        // Pictures under free names, the names stored; the other owner's file kept.
        QCOMPARE(TestDb::Value(conn, "select file from obaly where film_id=1"), QString("000001_2.jpg"));
        QCOMPARE(TestDb::Value(conn, "select default_film from obaly where film_id=1"), QString("1"));
        QVERIFY(QFile::exists(base + "_obal/000001_2.jpg"));
        QCOMPARE(QFile(base + "_obal/000001_1.jpg").size(), 6);
        // The folder for prints started empty, so the first number is still free there.
        QCOMPARE(TestDb::Value(conn, "select file from potisky where medium_id=1"), QString("000001_1.jpg"));
        QCOMPARE(TestDb::Value(conn, "select jepotisk from medium where id=1"), QString("1"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from obaly where film_id=2"), 0);

        // Links.
        QCOMPARE(TestDb::Rows(conn, "select zeme_id from f_zeme where film_id=1 order by zeme_id"),
                 QString("1|2"));
        // Drama is found by nazev, "Dokument" by the own name of Documentary, and only "Krimi's"
        // is new.
        QCOMPARE(TestDb::Rows(conn, "select c_zanr.nazev from f_zanr join c_zanr on c_zanr.id=f_zanr.zanr_id "
                                    "where film_id=1 order by c_zanr.id"),
                 QString("Drama|Documentary|Krimi's"));
        // The "N/A" row, Drama, Documentary and the new "Krimi's". A fifth row would mean that
        // "Dokument" had been added a second time.
        QCOMPARE(TestDb::Count(conn, "select count(*) from c_zanr"), 4);
        // Both old sounds are called "čeština" and differ only in the short name. They lead to the
        // same id, and the link is written twice, not merged.
        QCOMPARE(TestDb::Rows(conn, "select zvuk_id from f_zvuk where film_id=1"), QString("1|1"));
        QCOMPARE(TestDb::Rows(conn, "select tit_id from f_tit where film_id=1"), QString("1"));
        // Person 1 was there already, the two actors became 2 and 3, and Petr Šabach became 4. He
        // has profession 0 from the old row; the director is linked with 5.
        QCOMPARE(Joined(conn, "select lide_id, profese from f_lide where film_id=1 order by profese"),
                 QString("4/0|1/5"));
        // The director was matched in spite of the lower case, and his row kept 99 and 2 although
        // the old file says kvlid 5 and the link uses profession 5.
        QCOMPARE(Joined(conn, "select kvl_id, profese from lide where id=1"), QString("99/2"));
        // Only the last word of a name is the surname, so "Anna Marie" stays together as the first
        // name. Her empty role gives the empty cell between the two bars.
        QCOMPARE(Joined(conn,
                        "select lide.jmeno, f_herci.role, f_herci.hlavni from f_herci join lide on "
                        "lide.id=f_herci.lide_id where film_id=1 order by lide.id",
                        "|"),
                 QString("Jiří|Kája's|1|Anna Marie||0"));

        // Loans: two reservations and one loan of a disc with two pieces, with the contacts by name.
        QCOMPARE(Joined(conn, "select reserve, ks, dks, pujceno from medium where id=1"), QString("2/1/2/1"));
        // The first medium has two pieces and one on loan, which leaves ks at 1; its two
        // reservations are counted but take no piece away. This second medium had an empty count,
        // so it has one piece and nothing lent.
        QCOMPARE(Joined(conn, "select reserve, ks, pujceno from medium where id=2"), QString("0/1/0"));
        // Both 1.11.2026 and 2026-11-02 are understood as dates. The unreadable 'nic' falls back
        // to the day of the run, 2026-12-01, and each item ends on the day after the run.
        QCOMPARE(Joined(conn,
                        "select zakaznik_id, reserve, datum_pujcky, datum_konce from z_item order by id",
                        " "),
                 QString("1 1 2026-11-01 2026-12-02|2 1 2026-11-02 2026-12-02|1 0 2026-12-01 2026-12-02"));
        // Eight characters are hh:mm:ss; whatever a provider adds after the seconds is left out of
        // the comparison.
        QCOMPARE(TestDb::Value(conn, "select cas_pujcky from z_item").left(8), QString("14:05:33"));
    }

    // A table that refuses its third row: an old film whose links or people cannot be written is undone
    // whole and counted as failed with its name and the database's reason; no link names a missing person.
    void refusedLinks_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("rows");
        // Three providers times seven tables make 21 runs, each with one table that starts
        // refusing.
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
            for (const char* table : {"f_zeme", "f_herci", "lide", "f_lide", "f_zanr", "f_zvuk", "f_tit"})
                // Each film links one row of each table, and two new people.
                QTest::newRow(qPrintable(QString("%1 %2").arg(provider, table)))
                    << provider << table << (QString(table) == "lide" ? 4 : 2);
    }
    void refusedLinks() {
        QFETCH(QString, provider);
        QFETCH(QString, table);
        QFETCH(int, rows);
        QTemporaryDir dir;
        QStringList old = {"insert into genre values (1, 'Drama')",
                           "insert into sound values (1, 'čeština', 'cz')",
                           "insert into title values (1, 'čeština', 'cz')"};
        // The names carry the film's number, so each film brings two people not seen before. With
        // shared names the lide table would get too few inserts to reach its limit.
        for (int film = 1; film <= 5; ++film) {
            old << FilmRow({{"id", QString::number(film)},
                            {"number", QString::number(film)},
                            {"name", QString("'Film %1'").arg(film)},
                            {"country", "'Česko'"}})
                << QString("insert into f_genre values (1, %1)").arg(film)
                << QString("insert into f_sound values (1, %1)").arg(film)
                << QString("insert into f_title values (1, %1)").arg(film)
                << QString("insert into director values ('Režisér Číslo%1', '', %1)").arg(film)
                << QString("insert into actors values ('Herec Číslo%1', '', '', 0, %1)").arg(film);
        }
        QVERIFY(WriteOldFile(dir.filePath("old.kvl"), old));
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, ImportFixture::Make);
        QString error;
        // The limit lets films 1 and 2 through whole. For lide that is 2 films times 2 people, 4
        // rows, so the fifth insert, the first person of film 3, is refused. The table goes on
        // refusing, so films 4 and 5 fail as well.
        QVERIFY2(TestDb::RefuseInsertsAfter(conn, table, rows, &error), qPrintable(error));

        SqliteV5Source source;
        source.Connect(dir.filePath("old.kvl"));
        const V5Import::Result result =
            V5Import::Run(source, conn, TMyAppConfig(), dir.filePath("katalog"), Today, Now);
        // A film that cannot be written does not end the run; it only shows in the count of
        // failures.
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(result.films, 2);
        QCOMPARE(result.failed, 3);
        // Films 4 and 5 fail later, but the text kept is that of the first failure.
        QVERIFY2(result.firstFailure.startsWith("Film 3: ") && result.firstFailure.contains(table),
                 qPrintable(result.firstFailure));
        QCOMPARE(TestDb::Rows(conn, "select nazev from film order by nazev"), QString("Film 1|Film 2"));
        // The medium of a failed film must go along with the film.
        QCOMPARE(TestDb::Count(conn, "select count(*) from medium"), 2);
        // Whichever table refused, the others must not keep rows of film 3 written before the
        // refusal, so each holds one row for each of the two good films.
        for (const char* link : {"f_zeme", "f_herci", "f_lide", "f_zanr", "f_zvuk", "f_tit", "booklet"})
            QCOMPARE(TestDb::Count(conn, QString("select count(*) from %1").arg(link)), 2);
        // Two people for each film that was written; those added for a failed film are undone too.
        QCOMPARE(TestDb::Count(conn, "select count(*) from lide"), 4);
        QCOMPARE(
            TestDb::Count(conn, "select count(*) from f_herci where lide_id not in (select id from lide)"),
            0);
    }

    // The dialog: a cancelled choice leaves it idle; a file imported reloads the window's lists, tells what
    // was written and closes the dialog.
    void dialog() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        QTemporaryDir dir;
        // Only id, number and name are given, so this also shows that a film with everything else
        // null is imported.
        QVERIFY(WriteOldFile(dir.filePath("old.kvl"),
                             {FilmRow({{"id", "10"}, {"number", "1"}, {"name", "'Pelíšky'"}}),
                              FilmRow({{"id", "11"}, {"number", "2"}, {"name", "'Obecná škola'"}})}));
        TMyAppConfig config;
        TFimport5 d(nullptr, *w.db, config);
        QCOMPARE(d.windowTitle(), QString("Import databáze z verze 5"));
        DialogScript script;
        // The answer is queued before the click that uses it; the file for the second click is
        // added only after the first has ended.
        script.Cancel();
        d.SBvyberClick();
        QVERIFY(d.SBvyber->isEnabled() && d.SBstorno->isEnabled());
        script.File(dir.filePath("old.kvl"));
        script.AutoOkMessages();
        d.SBvyberClick();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        // The count is read from the window's own list, which the test does not reopen, so the
        // import must have refreshed it.
        QCOMPARE(w.db->UQfilm->RecordCount(), 2);
        // The cancelled choice showed no message, so the report is the first one.
        QVERIFY2(script.MessageTexts().value(0).contains("zapsáno filmů: 2"),
                 qPrintable(script.MessageTexts().join('|')));
    }

    // A file that is no catalogue: the message names it, says what it is and which files the import reads,
    // nothing is written, and the dialog can be used again. A file that lacks a per-film table ends the run
    // with the reader's error; the contacts before it stay.
    void unreadable() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        {
            // The catalogue is filled through a connection of its own, which is gone before the
            // window opens.
            Connection conn;
            QString error;
            QVERIFY2(conn.Open(tmp.Connection(), true) && Target(conn, &error), qPrintable(error));
        }
        TestDb::Window w;
        QVERIFY(w.Open(tmp));
        QTemporaryDir dir;
        QFile text(dir.filePath("text.kvl"));
        // SQLite takes an empty file for an empty database, so the file needs some bytes that are
        // not a database header.
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(2048, '\x01')) > 0);
        text.close();
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "v5other");
            db.setDatabaseName(dir.filePath("other.kvl"));
            QVERIFY(db.open());
            // Creating one table makes this a real SQLite file, yet one without the info table the
            // message has to name.
            QVERIFY(QSqlQuery(db).exec("create table customer (id integer)"));
            db.close();
        }
        QSqlDatabase::removeDatabase("v5other");
        TMyAppConfig config;
        TFimport5 d(nullptr, *w.db, config);
        const QList<QPair<QString, QString>> files{
            {"text.kvl", "není to databáze SQLite"},
            {"other.kvl", "je to databáze SQLite, ale chybí v ní tabulka info"},
            {"missing.kvl", "soubor neexistuje"}};
        // One dialog handles all three files, which shows that a refusal leaves it usable. The
        // script is new for each file, so its message list starts empty.
        for (const auto& [name, what] : files) {
            DialogScript script;
            script.AutoOkMessages();
            d.ImportFile(dir.filePath(name));
            QCOMPARE(script.MessageTexts(), QStringList("Nemohu otevřít databázi " + dir.filePath(name) +
                                                        ": " + what + "\n\n" + Version5FileNote()));
            QCOMPARE(script.Asked.value(0).caption, QString("Upozornění"));
            QVERIFY(d.SBvyber->isEnabled() && d.SBstorno->isEnabled());
        }
        QVERIFY(Version5FileNote().contains("Import z verze 5.xx čte databázi SQLite"));
        // The files were refused before any run began, and the dialog remembers the two facts
        // separately.
        QVERIFY(d.FileRefused && !d.RunStarted);
        QCOMPARE(TestDb::Count(*w.db->UniDatabase, "select count(*) from zakaznik"), 0);

        // This file passes as an old catalogue and fails only when the loans of its film are read,
        // so the error comes from Run itself.
        QVERIFY(WriteOldFile(
            dir.filePath("noloans.kvl"),
            {"insert into customer values (1, 'Jan', 'Dvořák', '', '', '', '', '', '', '', '0', '0')",
             FilmRow({{"id", "10"}, {"number", "1"}, {"name", "'Pelíšky'"}})},
            false));
        SqliteV5Source source;
        source.Connect(dir.filePath("noloans.kvl"));
        const V5Import::Result result =
            V5Import::Run(source, *w.db->UniDatabase, config, QString(), Today, Now);
        QVERIFY(result.error.contains("citem"));
        // Contacts are written before the films and are not undone with the film that failed.
        QCOMPARE(result.contacts, 1);
        QCOMPARE(TestDb::Count(*w.db->UniDatabase, "select count(*) from zakaznik"), 1);
        // The failed run must also close the transaction of its film, or later work on this
        // connection would fall into it.
        QVERIFY(!w.db->UniDatabase->InTransaction());
    }

    // A catalogue made for the import goes again when the dialog closes after a refused file and nothing
    // was imported; one that received a run, or whose dialog was only cancelled, stays.
    void refusedFileDiscardsNewCatalogue_data() {
        QTest::addColumn<QStringList>("choices"); // files chosen in turn; the dialog is closed after them
        QTest::addColumn<bool>("discards");
        QTest::newRow("refused, closed") << QStringList{"text.kvl"} << true;
        QTest::newRow("refused, then imported") << QStringList{"text.kvl", "old.kvl"} << false;
        QTest::newRow("cancelled") << QStringList{} << false;
    }
    void refusedFileDiscardsNewCatalogue() {
        QFETCH(QStringList, choices);
        QFETCH(bool, discards);
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        TestDb::Window w;
        QString error;
        QVERIFY2(ImportFixture::OpenWindow(tmp, w, &error), qPrintable(error));
        QTemporaryDir dir;
        // One film row is enough for a run to take place, even though it has no name.
        QVERIFY(WriteOldFile(dir.filePath("old.kvl"), {FilmRow({{"id", "10"}, {"number", "1"}})}));
        QFile text(dir.filePath("text.kvl"));
        QVERIFY(text.open(QIODevice::WriteOnly) && text.write(QByteArray(2048, '\x01')) > 0);
        text.close();
        TMyAppConfig config;
        DialogScript script;
        script.AutoOkMessages();
        // The command below creates the dialog itself, so the test cannot hold it beforehand; this
        // function receives it, makes the choices and hands back its result.
        script.ModalOf<TFimport5>([&](TFimport5& d) {
            // With no choices the loop does nothing, which stands for closing the dialog at once.
            // A file is passed on only while the choose button is enabled.
            for (const QString& name : choices)
                if (d.SBvyber->isEnabled()) d.ImportFile(dir.filePath(name));
            return d.result();
        });
        int discarded = 0;
        // The last argument is called to discard the new catalogue. Here it only counts the call
        // and reports success, so the temporary database is not really removed.
        ImportCommands::ShowImportV5(nullptr, w.db.get(), &config, [&] {
            ++discarded;
            return true;
        });
        QCOMPARE(discarded, discards ? 1 : 0);
        // The notice has to come last, after the refusal of text.kvl, and must name the database
        // that was given up.
        if (discards)
            QCOMPARE(script.MessageTexts().last(), "Nic nebylo importováno, a tak byla nová databáze " +
                                                       tmp.Connection().database + " smazána.");
    }
};

// As in the other test source, the class with Q_OBJECT is declared in a .cpp file, so its moc
// output is included after it.
TAVRINO_TEST(V5ImportTest)
#include "V5ImportTest.moc"
