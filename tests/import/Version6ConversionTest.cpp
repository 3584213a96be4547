// The conversion of a version-6 catalogue into a new catalogue on every provider: rows with their old ids,
// the fallbacks of an older file, the pictures beside the old file, a step that cannot go on, and the frame
// with its chooser and file dialog.
#include "import/Version6Conversion.h"
#include "Version6Fixture.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/InfoRow.h"
#include "db/NewDatabase.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "import/Import6.h"
#include "import/ImportCommands.h"
#include "import/Version6BookletSource.h"
#include "online/KvlData.h"
#include "settings/Appconfig.h"
#include "support/ConcurrentEdit.h"
#include "support/DialogScript.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <stdexcept>

using TestDb::Rows;
using TestDb::Value;

namespace {

// Passed in as the conversion's date and written to the info row, so the results do not depend on
// the day the test runs. Where 2024-03-15 turns up in the expected rows below, it comes from here.
const QDate Today(2024, 3, 15);

// A new catalogue as database creation makes it: schema, default code lists and the info row. The tests
// read rows joined with "||", which MySQL takes as "or" unless told otherwise.
bool NewCatalogue(Connection& conn, QString* error) {
    // The mode is appended to the ones already set, so the server's other modes stay in force. It
    // holds for this session only, so queries that join with "||" have to run on this same
    // connection.
    if (conn.IsMySQL() && !conn.Exec("SET SESSION sql_mode = CONCAT(@@sql_mode, ',PIPES_AS_CONCAT')")) {
        *error = conn.LastError();
        return false;
    }
    // Here the callee fills the error text itself; the two Exec failures have to fetch theirs from
    // the connection.
    if (Schema::CreateSchemaWithCodeLists(conn, QString(), QString(), {}, error) !=
        Schema::CreationFailure::None)
        return false;
    InfoRow::Versions v{QStringLiteral("11"), QStringLiteral("10"), QStringLiteral("7"), QStringLiteral("0")};
    // A catalogue has to hold its info row before it is used: failedConversionDiscardsCatalogue
    // sets its note with a plain update, which would change nothing without this row.
    if (!conn.Exec(InfoRow::InsertStatement(conn.ProviderName(), Today, v, {}, QStringLiteral("/p")))) {
        *error = conn.LastError();
        return false;
    }
    return true;
}

// Writes a whole file and creates its folder when needed. The result is true only when every byte
// was taken; a folder that could not be made shows up as a failed open.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    // The section from 0 to -2 drops the last part of the path: "/tmp/x/stara_obal/7.jpg" gives
    // "/tmp/x/stara_obal".
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives "<missing>" instead of an empty array, so a comparison can
// tell an absent file from an empty one and shows which it was.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A booklet source without a real one behind it. It writes down its calls in order, so that a test
// can check how the conversion begins and ends its use of the source.
class FixtureBooklets : public Version6BookletSource {
public:
    void Connect(const QString& path) override { calls << QStringLiteral("connect ") + path; }
    // The three answers a source can give: film 7 has a picture, film 42 throws, and every other
    // film returns an empty array, which stands for having no booklet.
    QByteArray Get(qint64 filmId) override {
        calls << QStringLiteral("get ") + QString::number(filmId);
        // Film 42's booklet cannot be read; its cover must come across all the same.
        if (filmId == 42) throw std::runtime_error("unreadable booklet");
        return filmId == 7 ? QByteArray("JPEG-7") : QByteArray();
    }
    void Disconnect() override { calls << QStringLiteral("disconnect"); }
    QStringList calls;
};

// An old catalogue with its picture folders and a new catalogue's picture base in one temporary folder.
struct Files {
    // The name can be chosen because the picture folders are derived from it, and the case of its
    // extension decides how.
    explicit Files(const QString& name = QStringLiteral("stara.kvl6")) : name_(name) {}
    // The folder and all in it are deleted with this object, so a Files has to live as long as
    // anything still uses its paths.
    QTemporaryDir dir;
    QString old() const { return dir.path() + QLatin1Char('/') + name_; }
    // A prefix and not a folder: the picture folders are formed by adding "_obal/", "_potisk/" or
    // "_galerie/" to it, as in "stara_obal/7.jpg".
    QString oldBase() const { return Version6::OldPictureBase(old()); }
    // A prefix as well, kept different from the old one so that copied pictures cannot be mistaken
    // for their originals.
    QString newBase() const { return dir.path() + QStringLiteral("/nova"); }
    // Makes the old catalogue first and then the pictures around it. Each picture holds "old"
    // followed by its own relative name, such as "old_obal/42.jpg", so the bytes of a copy tell
    // which file it came from.
    bool Make(const Version6Fixture::Options& options, QString* error) {
        if (!Version6Fixture::Make(old(), options, error)) return false;
        // Once a write fails, the && below skips the remaining ones, and a single error text is
        // given for them all.
        bool ok = true;
        for (const char* name : {"_obal/7.jpg", "_obal/9.jpg", "_obal/42.jpg", "_potisk/7.jpg",
                                 "_galerie/a.jpg", "_galerie/b.jpg", "_galerie/c.png", "_galerie/d"})
            ok = ok && WriteFile(oldBase() + QLatin1String(name), QByteArray("old") + name);
        ok = ok && WriteFile(dir.path() + QStringLiteral("/mimo.jpg"), "outside");
        // A picture of the new catalogue that the converted cover must not replace.
        ok = ok && WriteFile(newBase() + QStringLiteral("_obal/000042_1.jpg"), "taken");
        if (!ok) *error = QStringLiteral("picture files");
        return ok;
    }

private:
    QString name_;
};

// What a conversion returned together with what it reported on the way, so that tests can check
// both after it has ended.
struct Run {
    Version6::Outcome outcome;
    QStringList lines;   // progress lines in order
    QList<int> percents; // every percentage shown
};

// Opens the old file, sets up the environment and runs the conversion to its end. A file that will
// not open is returned as a failed outcome without a step name, since no step had begun.
Run Convert(Connection& conn, const Files& files, Version6BookletSource* booklets = nullptr) {
    Run run;
    Version6::OldFile old;
    QString error;
    if (!old.Open(files.old(), &error)) {
        run.outcome.ok = false;
        run.outcome.error = error;
        return run;
    }
    // The decode and progress functions hold references to this object and to run. That works
    // because Run() finishes before this function returns; neither function may be kept for later.
    TKvlData texts;
    Version6::Environment env;
    env.today = Today;
    env.pictureBase = files.newBase();
    env.oldPictureBase = Version6::OldPictureBase(files.old());
    env.decode = [&texts](const QString& t) { return texts.DecodeNumericEntities(t); };
    // A report without text adds no line, but its percentage is still recorded. The list of
    // percentages can therefore be longer than the list of lines.
    env.progress = [&run](const QString& text, int percent) {
        if (!text.isEmpty()) run.lines << text;
        run.percents << percent;
    };
    // May be null; the conversion then gives the films booklet rows without pictures, as olderFile
    // checks.
    env.booklets = booklets;
    run.outcome = Version6::Conversion(conn, old, env).Run();
    return run;
}

} // namespace

// Each slot is a test of its own. Where a slot with the same name and "_data" exists, Qt Test runs
// the test once for each row it adds, and each run builds its own temporary catalogue and old
// file.
class Version6ConversionTest : public QObject {
    Q_OBJECT

private slots:
    void rules() {
        // Only the lower-case extension is taken off, wherever it occurs: "a.kvl6.kvl6" loses both
        // and becomes "a", while "STARA.KVL6" stays whole. The old pictures are found only if this
        // rule matches the folder names on disk.
        QCOMPARE(Version6::OldPictureBase("/d/stara.kvl6"), QString("/d/stara"));
        QCOMPARE(Version6::OldPictureBase("/d/STARA.KVL6"), QString("/d/STARA.KVL6"));
        QCOMPARE(Version6::OldPictureBase("/d/a.kvl6.kvl6"), QString("/d/a"));
        // Only the part after the last slash or backslash is kept, and ".." gives an empty name,
        // so a name stored in the old catalogue cannot lead out of its picture folder.
        QCOMPARE(Version6::SafeOldFileName("../../etc/passwd"), QString("passwd"));
        QCOMPARE(Version6::SafeOldFileName("sub\\x.jpg"), QString("x.jpg"));
        QCOMPARE(Version6::SafeOldFileName(".."), QString());

        // Twenty-five words, w1 to w25, to reach the limit on how many words the split looks at.
        const QStringList words = [] {
            QStringList w;
            for (int i = 1; i <= 25; ++i)
                w << "w" + QString::number(i);
            return w;
        }();
        // As a rule the last word is the surname and all before it the first name; a single word
        // is a surname alone. With 25 words the cut falls after the 21st, so w22 to w25 together
        // become the surname.
        const QList<QPair<QString, QPair<QString, QString>>> names{
            {"Jan Hřebejk", {"Jan", "Hřebejk"}},
            {"A B C D", {"A B C", "D"}},
            {"Madonna", {"", "Madonna"}},
            {words.join(' '), {words.mid(0, 21).join(' '), words.mid(21).join(' ')}}};
        for (const auto& [whole, parts] : names) {
            QString first, surname;
            Version6::SplitPersonName(whole, &first, &surname);
            QCOMPARE(first, parts.first);
            QCOMPARE(surname, parts.second);
        }
    }

    void convertsCatalogue_data() { TestEnv::AddProviderRows(); }
    void convertsCatalogue() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, NewCatalogue);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        FixtureBooklets booklets;
        const Run run = Convert(conn, files, &booklets);
        QVERIFY2(run.outcome.ok, qPrintable(run.outcome.failedStep + ": " + run.outcome.error));
        // The conversion must have ended each transaction it began; one left open would keep its
        // rows from other connections.
        QVERIFY(!conn.InTransaction());

        // Progress lines in the order of the steps.
        QStringList expected;
        // The order matters: code lists come before the media and films that refer to them, and
        // films before the link tables that name them.
        for (const char* list :
             {"c_bonus", "c_distributor", "c_edice",  "c_format",  "c_norma", "c_lokace", "c_medium",
              "c_menu",  "c_status",      "c_typ",    "c_zanr",    "info",    "barcode",  "medium",
              "film",    "lide",          "zakaznik", "f_herci",   "f_lide",  "f_zanr",   "f_zeme",
              "f_tit",   "f_zvuk",        "z_item",   "z_historie"})
            expected << QStringLiteral("Převádím tabulku ") + list;
        expected << QStringLiteral("Převádím kolekce");
        QCOMPARE(run.lines, expected);
        // One value for each line above, matched by position: film reports 35, lide 55, zakaznik
        // 70. The fixture is too small for a step to report in between. The sequence is compared
        // exactly, and it does not rise throughout.
        QCOMPARE(run.percents, (QList<int>{2,  4,  6,  8,  10, 12, 14, 16, 18, 20, 2,  25, 23,
                                           25, 35, 55, 70, 75, 80, 85, 86, 87, 88, 89, 92, 94}));
        // The first call recorded is already a get, so the conversion does not connect the source;
        // whoever passes it in has to do that. Disconnecting, however, is done by the conversion.
        QCOMPARE(booklets.calls.first(), QString("get 7"));
        QCOMPARE(booklets.calls.last(), QString("disconnect"));

        // Code lists, info and barcode parts keep the old ids; the old name is the own name too.
        QCOMPARE(
            Rows(conn,
                 "select id || ':' || nazev || ':' || vlastni_nazev || ':' || pozice || ':' || stav from "
                 "c_lokace order by id"),
            QString("7:Doma:Doma:1:1|8:Půjčovna:Půjčovna:2:1"));
        QCOMPARE(Rows(conn, "select id || ':' || nazev from c_bonus order by id"),
                 QString("1:Trailer|2:Making of"));
        // A null dvd_nazev would show as "-", so the nothing after the last colon proves that an
        // empty string was stored. The apostrophes of Rock'n'roll check that values survive being
        // written into SQL.
        QCOMPARE(Rows(conn, "select id || ':' || nazev || ':' || zkratka || ':' || pozice || ':' || "
                            "coalesce(dvd_nazev,'-') from c_zanr order by id"),
                 QString("21:Drama:DR:2:|22:Rock'n'roll:RR:1:"));
        QCOMPARE(
            Rows(conn, "select id || ':' || nazev || ':' || cislo || ':' || typ from c_barcode order by id"),
            QString("31:sklep:7:0|32:regál A:12:2"));
        QCOMPARE(
            Rows(conn,
                 "select jmeno || '|' || prijmeni || '|' || ulice || '|' || psc || '|' || reset from info"),
            QString("Jan|O'Brien|Dlouhá 5|11000|2010-05-01"));

        // Media: only those whose code lists exist; region, internal number, lent flag, dates.
        QCOMPARE(Rows(conn, "select id from medium order by id"), QString("3|4|6"));
        // Region 3 sets the third of the six flags, giving 001000, while "bez omezení" leaves them
        // all at 0. The value after the title is its first character in lower case and without its
        // accent: Čtvrtek gives c, šest gives s, and \kino keeps its backslash. Medium 6 shows the
        // conversion's own date.
        QCOMPARE(
            Rows(conn,
                 "select region || ':' || region1 || region2 || region3 || region4 || region5 || region6 "
                 "|| ':' || vlicislo || ':' || pujceno || ':' || datum || ':' || nazev || ':' || n || ':' "
                 "|| vlcislo || ':' || velikost || ':' || copyprotected from medium order by id"),
            QString("3:001000:12:1:2009-03-04:Čtvrtek '97:c:A-1:4700:1|"
                    "bez omezení:000000:4:0:2009-04-01:\\kino:\\::0:0|"
                    "bez omezení:000000:1:0:2024-03-15:šest:s::0:0"));
        // Compared as a number, because providers may print the same decimal with a different
        // count of places.
        QCOMPARE(Value(conn, "select nakupni_cena from medium where id=3").toDouble(), 199.5);

        // Films: old ids, decoded names, cut texts, the film number, dates, the optional columns.
        QCOMPARE(Rows(conn, "select id || ':' || medium_id || ':' || vlicislo || ':' || nazev || ':' || "
                            "original_nazev || ':' || d_nazev || ':' || datum_editace from film order by id"),
                 QString("7:3:12:Pelíšky:Cosy 'Dens':Pel&#237;šky d:2009-06-05|"
                         "8:4:8:C:\\cesta:x:C:\\cesta d:2024-03-15|"
                         "9:3:1:Devítka::Devítka d:2010-12-31|"
                         "42:6:1:Čtyřicet dva::Čtyřicet dva d:2011-01-01"));
        // The short text is the first 252 characters and three dots, 255 in all; the full text
        // stays in info, as the next check shows.
        const QString info = Value(conn, "select info_text from film where id=7");
        QCOMPARE(info, Version6Fixture::LongInfo().left(252) + "...");
        QCOMPARE(Value(conn, "select info from film where id=7"), Version6Fixture::LongInfo());
        // This text is cut without dots, at 251 characters: 247 times h and the four of "Čape".
        // The accented letter counts as one character, not as its two UTF-8 bytes. The v text
        // below is cut at the same length.
        QCOMPARE(Value(conn, "select herci from film where id=7"), QString(247, 'h') + "Čape");
        QCOMPARE(Value(conn, "select vinfo_text from film where id=7"), QString(251, 'v'));
        // These columns may be absent from an older file; olderFile checks what some of them
        // become then.
        QCOMPARE(Rows(conn,
                      "select shlednuto_datum || ':' || shlednuto_krat || ':' || oscar || ':' || "
                      "barcode_excel || ':' || file || ':' || file_path || ':' || v_cislo2 from film where "
                      "id=7"),
                 QString("2008-02-03:2:1:EAN7:film.avi:/filmy/:2.5"));
        // The menu and the print flag of a medium come from the film read last on it.
        QCOMPARE(Rows(conn, "select id || ':' || menu_id || ':' || jepotisk from medium order by id"),
                 QString("3:10:0|4:10:0|6:9:0"));

        // Pictures: booklets from the source, covers and prints copied under free names.
        QCOMPARE(Rows(conn, "select film_id from booklet order by film_id"), QString("7|8|9|42"));
        // The bytes are read back through the connection, so this also checks that the picture
        // passed through the provider's binary column unchanged.
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=7"), QByteArray("JPEG-7"));
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=8"), QByteArray());
        // The first flag is set for film 7 alone: films 8 and 9 got an empty answer and film 42 an
        // exception, though all four have their booklet row. Film 42 still has its cover flag, so
        // the exception ended only the booklet's part.
        QCOMPARE(Rows(conn, "select id || ':' || jebooklet || ':' || jeobal from film order by id"),
                 QString("7:1:1|8:0:0|9:0:0|42:0:1"));
        QCOMPARE(
            Rows(conn, "select film_id || ':' || file || ':' || default_film from obaly order by film_id"),
            QString("7:000007_1.jpg:1|42:000042_2.jpg:1"));
        // The name 000042_1.jpg was taken before the conversion began, so film 42's cover had to
        // move on to number 2 and the older picture kept its bytes.
        QCOMPARE(Bytes(files.newBase() + "_obal/000042_1.jpg"), QByteArray("taken"));
        QCOMPARE(Bytes(files.newBase() + "_obal/000042_2.jpg"), QByteArray("old_obal/42.jpg"));
        // A print belongs to the medium, not to the film. The old file was named after film 7,
        // which lies on medium 3, so the copy is called 000003_1.jpg.
        QCOMPARE(Rows(conn, "select medium_id || ':' || file || ':' || default_medium from potisky"),
                 QString("3:000003_1.jpg:1"));
        QCOMPARE(Bytes(files.newBase() + "_potisk/000003_1.jpg"), QByteArray("old_potisk/7.jpg"));
        // The number is the first that makes the whole file name free, extension included. The two
        // jpg files therefore get 1 and 2, while the png and the file without an extension each
        // start again at 1.
        QCOMPARE(Rows(conn, "select file from galerie where film_id=42 order by id"),
                 QString("000042_1.jpg|000042_2.jpg|000042_1.png|000042_1"));
        // Every picture row names a file that is there.
        for (const char* sql :
             {"select '_obal/' || file from obaly", "select '_potisk/' || file from potisky",
              "select '_galerie/' || file from galerie"})
            for (const QString& file : TestDb::Column(conn, sql))
                QVERIFY2(QFile::exists(files.newBase() + file), qPrintable(file));

        // Bonus items and prizes; a new category is added, an empty competition is "N/A".
        QCOMPARE(
            Rows(conn,
                 "select nazev || ':' || length(info) || ':' || length(info_text) || ':' || zanr_id || ':' "
                 "|| film_id from bonus"),
            QString("Bonus 'B':300:251:2:7"));
        // The join needs both code list rows to exist, so a prize whose category or competition
        // had not been added would be missing from the result.
        QCOMPARE(
            Rows(conn,
                 "select k.nazev || ':' || s.nazev || ':' || c.rok from ceny c, c_kategorie k, c_soutez s "
                 "where k.id=c.kategorie_id and s.id=c.soutez_id order by c.rok"),
            QString("Nejlepší kulisy:Oscar:1999|Nejlepší kulisy:N/A:2000"));
        // Two prizes use this category, but it is added once and then found again for the second.
        QCOMPARE(Value(conn, "select count(*) from c_kategorie where nazev='Nejlepší kulisy'"), QString("1"));

        // People, contacts and links keep their old ids.
        QCOMPARE(Rows(conn,
                      "select id || ':' || kvl_id || ':' || jmeno || ':' || prijmeni || ':' || profese from "
                      "lide order by id"),
                 QString("1:100:Jan:Hřebejk:1|2:0::Madonna:6|3:0:Jan Čech Novák:Star'ší:6"));
        // The bar code keeps its leading zeros, so it travels as text; as a number 0042 would
        // become 42. The backslash in the street must not be taken as an escape by MySQL.
        QCOMPARE(
            Rows(conn,
                 "select id || ':' || prijmeni || ':' || n || ':' || carovy_kod || ':' || ulice || ':' || "
                 "datum || ':' || datum_editace || ':' || novinky from zakaznik"),
            QString("4:O'Neill:o:0042:Ulice\\1:2008-01-01:2024-03-15:0"));
        QCOMPARE(
            Rows(
                conn,
                "select id || ':' || film_id || ':' || lide_id || ':' || role || ':' || hlavni from f_herci"),
            QString("5:7:2:Máma 'M':1"));
        QCOMPARE(Rows(conn, "select id || ':' || zanr_id from f_zanr"), QString("7:21"));

        // Countries by whole name, then part of a name; former states by their old names; no empty match.
        QCOMPARE(Rows(conn, "select id || ':' || film_id || ':' || zeme_id from f_zeme order by id"),
                 QString("11:7:58|12:7:263|14:8:31"));
        // Row 23 here and row 33 in the next table stay in place with 0 for the list entry.
        QCOMPARE(Rows(conn, "select id || ':' || tit_id from f_tit order by id"),
                 QString("21:58|22:58|23:0"));
        // Channels come from the new catalogue's own code list, so their ids are looked up by name
        // instead of being written into the expected text.
        const QString stereo = Value(conn, "select id from c_kanal where nazev='2.0'");
        const QString dts = Value(conn, "select id from c_kanal where nazev='DTS'");
        // The channel that stands first by position is the one expected for sound row 32.
        const QString first = Value(conn, "select id from c_kanal order by pozice");
        QCOMPARE(Rows(conn, "select id || ':' || zvuk_id || ':' || kanal_id from f_zvuk order by id"),
                 QString("31:230:%1|32:84:%2|33:0:%3").arg(stereo, first, dts));
        // A list entry that converted rows use has to be switched on in the column for that use:
        // 58 from f_tit in stav_tit, 230 from f_zvuk in stav_zvuk, 263 from f_zeme in stav, and
        // likewise the DTS channel.
        QCOMPARE(Value(conn, "select stav_tit from c_zeme where id=58"), QString("1"));
        QCOMPARE(Value(conn, "select stav_zvuk from c_zeme where id=230"), QString("1"));
        QCOMPARE(Value(conn, "select stav from c_zeme where id=263"), QString("1"));
        QCOMPARE(Value(conn, "select stav from c_kanal where id=" + dts), QString("1"));

        // Loans end where they begin, as the lending pages' loans do; times and amounts in SQL form.
        QCOMPARE(Rows(conn,
                      "select id || ':' || medium_id || ':' || datum_pujcky || ':' || datum_konce || ':' || "
                      "reserve from z_item order by id"),
                 QString("41:3:2010-01-02:2010-01-02:0|42:4:2024-03-15:2024-03-15:1"));
        // Only the start is compared, so that whatever a provider prints after the seconds makes
        // no difference.
        QVERIFY(Value(conn, "select cas_pujcky from z_item where id=41").startsWith("14:05:09"));
        QCOMPARE(Value(conn, "select pujcovne from z_item where id=41").toDouble(), 20.5);
        QVERIFY(Value(conn, "select v_cas from z_historie where id=51").startsWith("09:30:00"));
        QCOMPARE(Value(conn, "select pujcovne from z_historie where id=51").toDouble(), 15.25);

        // Collections: one per old collection id, named after its first row; the heading film's medium first.
        QCOMPARE(
            Rows(conn,
                 "select cislo || ':' || nazev || ':' || n || ':' || kompletni from kolekce order by cislo"),
            QString("1:Trilogie:t:0|2:Jiná:j:0"));
        // A collection gets a new id from the database, so the test finds it by its number.
        const QString trilogy = Value(conn, "select id from kolekce where cislo=1");
        const QString other = Value(conn, "select id from kolekce where cislo=2");
        // A medium has room for one collection only. Here media 3 and 6 stand in Jiná at places 1
        // and 2, and medium 4 in Trilogie at place 2. Note the order of the arguments: %1 is Jiná
        // and %2 is Trilogie.
        QCOMPARE(Rows(conn, "select id || ':' || kolekce_id || ':' || poradi from medium order by id"),
                 QString("3:%1:1|4:%2:2|6:%1:2").arg(other, trilogy));

        // A row the user adds afterwards takes a free id.
        QVERIFY2(conn.Exec("insert into film (nazev) values ('nový')"), qPrintable(conn.LastError()));
        // The converted rows were inserted with their ids given. PostgreSQL does not move a
        // sequence on for such inserts, so unless the conversion does it, a later insert can run
        // into an id already in use, here 7 or 8.
        QVERIFY2(conn.Exec("insert into c_lokace (nazev) values ('nové')"), qPrintable(conn.LastError()));
    }

    // An older file: no bonus kinds, no optional columns; each read falls back to its default.
    void olderFile_data() { TestEnv::AddProviderRows(); }
    void olderFile() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, NewCatalogue);
        // Read before the conversion: an old file without this list must leave the new catalogue's
        // default kinds as they were, whereas a file that has it replaces them, as
        // convertsCatalogue shows.
        const QString defaultBonus = Rows(conn, "select nazev from c_bonus order by id");
        Files files;
        QString error;
        // The two flags leave out the bonus kinds and the optional columns, in that order.
        QVERIFY2(files.Make({false, false}, &error), qPrintable(error));
        const Run run = Convert(conn, files);
        QVERIFY2(run.outcome.ok, qPrintable(run.outcome.failedStep + ": " + run.outcome.error));
        QCOMPARE(Rows(conn, "select nazev from c_bonus order by id"), defaultBonus);
        QCOMPARE(Rows(conn, "select id || ':' || nazev from c_lokace order by id"),
                 QString("7:Doma|8:Půjčovna"));
        // coalesce lets null and an empty string both count as no address.
        QCOMPARE(Rows(conn,
                      "select coalesce(ulice,'') || '|' || coalesce(obec,'') || '|' || coalesce(psc,'') from "
                      "info"),
                 QString("||"));
        // Without an internal number in the file the medium's own id takes its place, hence 3, 4
        // and 6 where the full file gave 12, 4 and 1. An unknown region becomes "bez omezení".
        QCOMPARE(
            Rows(conn,
                 "select region || ':' || region3 || ':' || vlicislo || ':' || coalesce(vlcislo,'') || ':' "
                 "|| velikost || ':' || copyprotected from medium order by id"),
            QString("bez omezení:0:3::0:0|bez omezení:0:4::0:0|bez omezení:0:6::0:0"));
        // Films fall back in the same way: the number equals the id, and the other values are 0 or
        // empty.
        QCOMPARE(Rows(conn, "select vlicislo || ':' || oscar || ':' || coalesce(file,'') || ':' || "
                            "coalesce(file_path,'') from film order by id"),
                 QString("7:0::|8:0::|9:0::|42:0::"));
        // No booklet source: every film still gets its booklet row, without a picture.
        QCOMPARE(Rows(conn, "select film_id from booklet order by film_id"), QString("7|8|9|42"));
        QCOMPARE(Value(conn, "select count(*) from film where jebooklet=1"), QString("0"));
    }

    // A step that cannot go on is rolled back and named; the steps before it stay.
    void brokenFile_data() {
        // The step number counts the conversion's steps, not its progress lines, since one step
        // can report several tables: lide is the 16th line but step 8.
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QStringList>("damage");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("line");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s no people", provider) << QString(provider) << QStringList{"drop table lide"}
                                                    << 8 << QString("Převádím tabulku lide");
            // The table is still there but lacks a column that has no default, unlike the optional
            // ones in olderFile. SQLite builds it anew with the two columns named and gives it the
            // old name.
            QTest::addRow("%s film without nazev", provider)
                << QString(provider)
                << QStringList{"create table film2 as select id, zaznam_id from film", "drop table film",
                               "alter table film2 rename to film"}
                << 6 << QString("Převádím tabulku film");
        }
    }
    void brokenFile() {
        QFETCH(QString, provider);
        QFETCH(QStringList, damage);
        QFETCH(int, step);
        QFETCH(QString, line);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, NewCatalogue);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        // The damage is done after the whole fixture is made and before the conversion opens the
        // file, so all else in it is intact.
        QVERIFY2(Version6Fixture::Exec(files.old(), damage, &error), qPrintable(error));
        FixtureBooklets booklets;
        const Run run = Convert(conn, files, &booklets);
        QVERIFY(!run.outcome.ok);
        QCOMPARE(run.outcome.failedStepNumber, step);
        QCOMPARE(run.outcome.failedStep, line);
        QVERIFY(!run.outcome.error.isEmpty());
        QVERIFY(!conn.InTransaction());
        // The source must be released exactly once on the way out of a failure too, not only after
        // a full run.
        QCOMPARE(booklets.calls.count("disconnect"), 1);
        // Media are written in a step before both failing ones, so they have to be there in either
        // case.
        QCOMPARE(Rows(conn, "select id from medium order by id"), QString("3|4|6"));
        // With step 6 the film step itself fails and its rows are rolled back, leaving 0. With
        // step 8 that step had already been completed, so its 4 films stay.
        QCOMPARE(Value(conn, "select count(*) from film"), QString(step == 6 ? "0" : "4"));
        QCOMPARE(Value(conn, "select count(*) from lide"), QString("0"));
    }

    // What the old file's library reports reaches the message in Czech, the step named as before.
    void oldFileErrorsInCzech_data() {
        // The same step fails in two ways: its table is absent, or its table is listed but its
        // page cannot be read.
        QTest::addColumn<bool>("damagePages");
        QTest::addColumn<QString>("error");
        QTest::newRow("no table") << false << QString("ve starší databázi nelze číst, chybí tabulka lide");
        QTest::newRow("damaged pages")
            << true << QString("čtení starší databáze selhalo, databáze v souboru je poškozená");
    }
    void oldFileErrorsInCzech() {
        QFETCH(bool, damagePages);
        QFETCH(QString, error);
        // One provider is enough, because the messages tested come from reading the old file,
        // which is SQLite whatever the new catalogue runs on.
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "SQLite", NewCatalogue);
        Files files;
        QString why;
        QVERIFY2(files.Make({}, &why), qPrintable(why));
        if (damagePages) {
            qint64 page = 0, pageSize = 0;
            {
                // Opened only to ask where the table lies. The connection ends with this block,
                // before the file is changed underneath it.
                ConnectionParams p;
                p.provider = "SQLite";
                p.database = files.old();
                Connection old;
                QVERIFY(old.Open(p));
                page = Value(old, "select rootpage from sqlite_master where name='lide'").toLongLong();
                pageSize = Value(old, "pragma page_size").toLongLong();
            }
            // Page 1 holds the file header and the list of tables. Spoiling it would stop the file
            // from opening at all, instead of failing later at the lide step.
            QVERIFY(page > 1 && pageSize > 0);
            // SQLite counts pages from 1, so page 5 of 4096 bytes begins at byte 4 * 4096 = 16384.
            QFile f(files.old());
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek((page - 1) * pageSize));
            // A page begins with a byte that gives its kind, and 0xff is none of the valid ones,
            // so SQLite reports damage as soon as it reads the table.
            QVERIFY(f.write(QByteArray(pageSize, '\xff')) == pageSize);
        } else {
            QVERIFY2(Version6Fixture::Exec(files.old(), {"drop table lide"}, &why), qPrintable(why));
        }
        const Run run = Convert(conn, files);
        QVERIFY(!run.outcome.ok);
        QCOMPARE(run.outcome.failedStep, QString("Převádím tabulku lide"));
        QCOMPARE(run.outcome.error, error);
    }

    // A name in capitals keeps its extension in the picture base; long steps show their progress in steps.
    void upperCaseNameAndLongSteps() {
        TAVRINO_OPEN_CATALOGUE(tmp, conn, "SQLite", NewCatalogue);
        Files files("STARA.KVL6");
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        // Checks the fixture itself: the folder name keeps the capital extension, so the covers
        // expected further down can only come from there.
        QVERIFY(QFile::exists(files.dir.path() + "/STARA.KVL6_obal/7.jpg"));
        // A temporary table exists only on the connection that made it, so all these statements go
        // to the fixture in one call. The single row in t is given a new id before each insert.
        QStringList more{"create temp table t as select * from film where id=9"};
        for (int id = 100; id < 346; ++id)
            more << QString("update t set id=%1").arg(id) << "insert into film select * from t";
        QVERIFY2(Version6Fixture::Exec(files.old(), more, &error), qPrintable(error));
        const Run run = Convert(conn, files);
        // A row left out does not make the conversion fail, so the refused rows are checked as
        // well as the result.
        QVERIFY2(run.outcome.ok && run.outcome.refusedRows.isEmpty(), qPrintable(run.outcome.error));
        // Ids 100 to 345 add 246 films to the fixture's 4.
        QCOMPARE(Value(conn, "select count(*) from film"), QString("250"));
        QCOMPARE(Rows(conn, "select film_id || ':' || file from obaly order by film_id"),
                 QString("7:000007_1.jpg|42:000042_2.jpg"));
        // 35 occurs first where the film step begins. After it come 12 more reports, about one for
        // every 20 of the 250 films, creeping up to 37, and then lide's 55 ends the stretch.
        const int film = int(run.percents.indexOf(35));
        QCOMPARE(run.percents.mid(film, 14),
                 (QList<int>{35, 35, 35, 35, 35, 35, 36, 36, 36, 36, 36, 37, 37, 55}));
    }

    // Many films on one medium, one of them twice under the same id: the copy is refused and counted, every
    // other film comes across, and the medium keeps the menu of the film read last.
    void refusedRowAmongMany_data() { TestEnv::AddProviderRows(); }
    void refusedRowAmongMany() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, NewCatalogue);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        // "create table as select" copies the rows but not the primary key, so the rebuilt film
        // table accepts the same id twice.
        QStringList more{"create table copy as select * from film", "drop table film",
                         "alter table copy rename to film",
                         "create temp table t as select * from film where id=9"};
        // 96 films in all, so that the last ones are written together as well.
        for (int id = 100; id < 190; ++id)
            more << QString("update t set id=%1, menu_id=%1").arg(id) << "insert into film select * from t";
        // First the second film 150, then film 200 as the very last row. Like the others it is a
        // copy of film 9 and so lies on medium 3, which makes it the one that decides that
        // medium's menu.
        more << "insert into film select * from film where id=150"
             << "update t set id=200, menu_id=200"
             << "insert into film select * from t";
        QVERIFY2(Version6Fixture::Exec(files.old(), more, &error), qPrintable(error));
        const Run run = Convert(conn, files);
        QVERIFY2(run.outcome.ok, qPrintable(run.outcome.error));
        // Refused rows are counted by table and leave the outcome ok.
        QCOMPARE(run.outcome.refusedRows, (QMap<QString, int>{{"film", 1}}));
        // 4 films of the fixture, 90 from the loop and film 200 make 95. A refused row must not
        // take along the others it was written together with.
        QCOMPARE(Value(conn, "select count(*) from film"), QString("95"));
        // One row for each film read, the refused copy included, hence 96 and not 95.
        QCOMPARE(Value(conn, "select count(*) from booklet"), QString("96"));
        QCOMPARE(Value(conn, "select menu_id from medium where id=3"), QString("200"));
    }

    // Three ways of not being an old catalogue: a file that is no SQLite database, an SQLite
    // database without the catalogue's tables, and no file at all. Each has to be turned down on
    // opening, before a conversion could write anything.
    void notVersion6File() {
        QTemporaryDir dir;
        const QString text = dir.path() + "/text.kvl6";
        QVERIFY(WriteFile(text, QByteArray(4096, 'x')));
        const QString other = dir.path() + "/other.kvl6";
        QString error;
        QVERIFY(Version6Fixture::Exec(other, {"create table a (b integer)"}, &error));
        for (const QString& path : {text, other, dir.path() + "/missing.kvl6"}) {
            Version6::OldFile old;
            QVERIFY2(!old.Open(path, &error), qPrintable(path));
            QVERIFY(!error.isEmpty());
        }
    }

    // A conversion that stops half-way leaves no catalogue that looks whole: the new file or server
    // database is removed with the pictures copied into it, and the message says so; where it cannot be
    // removed (the program creates no PostgreSQL databases, so it removes none) its info row and the
    // message call it incomplete. A file that is no readable catalogue at all leaves nothing either, and the
    // message says in Czech what the file is and what can be converted.
    void failedConversionDiscardsCatalogue_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("unreadable");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"}) {
            QTest::addRow("%s half-way", provider) << QString(provider) << false;
            QTest::addRow("%s unreadable file", provider) << QString(provider) << true;
        }
    }
    void failedConversionDiscardsCatalogue() {
        QFETCH(QString, provider);
        QFETCH(bool, unreadable);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        {
            // Closed at the end of the block, so that afterwards the window alone holds the
            // catalogue open.
            Connection conn;
            QString error;
            QVERIFY(conn.Open(tmp.Connection(), true));
            QVERIFY2(NewCatalogue(conn, &error), qPrintable(error));
            // A note of the user's own, by which the test can later tell whether the info row was
            // left alone or marked.
            QVERIFY(conn.Exec("update info set poznamka='Moje sbírka'"));
        }
        std::unique_ptr<TFdb> db = TestDb::OpenWindow(tmp);
        QVERIFY(db);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        QVERIFY2(Version6Fixture::Exec(files.old(), {"drop table lide"}, &error), qPrintable(error));
        // Its first page broken: the file still starts as an SQLite database does, and reads as damaged.
        if (unreadable) {
            QFile f(files.old());
            // The SQLite header takes the first 100 bytes and stays; the 400 bytes after it, where
            // page 1 begins to describe the tables, are overwritten.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(100));
            QVERIFY(f.write(QByteArray(400, '\xff')) == 400);
        }
        db->DbConfig = std::make_unique<TDbConfig>();
        db->DbConfig->PictureBase = files.newBase();
        db->DbConfig->Database = tmp.Connection().database;
        // As the creation of the catalogue makes them: the cover folder holds a picture already.
        db->DbConfig->MadePictureFolders = NewDatabase::CreatePictureFolders(files.newBase());
        // The cover folder is not in the list because Files::Make had already put a picture there.
        // Discarding removes the folders listed, which is why the list must name only those made
        // for this catalogue.
        QCOMPARE(db->DbConfig->MadePictureFolders,
                 QStringList({files.newBase() + "_potisk", files.newBase() + "_galerie"}));
        TMyAppConfig config;
        // A copy, since UniDatabase goes with the window when discard runs, and both discard and
        // the checks afterwards still need the parameters.
        const ConnectionParams params = db->UniDatabase->Params();
        bool discarded = false;
        auto discard = [&] {
            // As the main window does it: the window goes first, then the catalogue.
            db.reset();
            discarded = NewDatabase::Discard(params, QString(), &error);
            return discarded;
        };
        DialogScript script;
        // The answers are set up in the order the program asks: the chooser, the file dialog, then
        // the closing message.
        script.ModalOf<TFimport6>([](TFimport6& f) {
            f.SBvyber->click();
            return int(f.result());
        });
        script.File(files.old());
        script.AutoOkMessages();
        // The function gets a reference to the window, yet discard destroys that window even when
        // the catalogue itself cannot be removed. Nothing may touch db once discard has been
        // called, so the checks below use params and fresh connections.
        ImportCommands::ConvertVersion6Database(nullptr, *db, config, {}, nullptr, discard);
        QCOMPARE(script.MessageTexts().size(), 1);
        const QString message = script.MessageTexts().first();
        if (unreadable) {
            // The library's own English wording must not reach the user, hence the check that
            // "malformed" is absent.
            QVERIFY2(message.startsWith("Soubor " + files.old() +
                                        " nelze převést: databáze v souboru je poškozená\n\nPřevést lze "
                                        "databázi z verze 6.xx (soubor .kvl6), což je databáze SQLite") &&
                         message.contains("Nic nebylo převedeno.") && !message.contains("malformed"),
                     qPrintable(message));
        } else {
            QVERIFY2(message.startsWith("Převod databáze se zastavil v kroku \"Převádím tabulku lide\""),
                     qPrintable(message));
        }
        // Covers are copied along with the films, before lide is reached, so this file tells
        // whether the conversion got that far and whether its copies were cleared away.
        const QString copiedCover = files.newBase() + "_obal/000007_1.jpg";
        // Nothing was converted here, so the catalogue that stays is merely empty. Its note is
        // unchanged and no cover was copied.
        if (provider == "PostgreSQL" && unreadable) {
            QVERIFY(!discarded);
            QVERIFY2(message.endsWith("zůstala prázdná a nepodařilo se ji smazat; smažte ji prosím."),
                     qPrintable(message));
            Connection probe;
            QVERIFY(probe.Open(tmp.Connection()));
            QCOMPARE(Value(probe, "select poznamka from info"), QString("Moje sbírka"));
            QVERIFY(!QFile::exists(copiedCover));
            return;
        }
        // Step 8 of 18 failed, so the message speaks of 7 finished.
        if (provider == "PostgreSQL") {
            QVERIFY(!discarded);
            QVERIFY2(message.contains("NEÚPLNÁ") && message.contains("7 z 18"), qPrintable(message));
            Connection probe;
            QVERIFY(probe.Open(tmp.Connection()));
            // The mark is put in front of the user's note and does not replace it.
            QCOMPARE(Value(probe, "select poznamka from info"),
                     ImportCommands::IncompleteCatalogueNote("Převádím tabulku lide", 7) + "\nMoje sbírka");
            // What the kept catalogue's rows name stays.
            QCOMPARE(Bytes(copiedCover), QByteArray("old_obal/7.jpg"));
            return;
        }
        QVERIFY2(discarded, qPrintable(error));
        QVERIFY2(message.contains(params.database + " byla smazána"), qPrintable(message));
        if (provider == "SQLite") {
            QVERIFY(!QFile::exists(params.database));
        } else {
            Connection probe;
            // The database should be gone, so a connection naming it would fail; the probe
            // connects to the server alone and looks the name up in its list of schemas.
            ConnectionParams server = params;
            server.database.clear();
            QVERIFY(probe.Open(server));
            QCOMPARE(Value(probe, "select count(*) from information_schema.schemata where schema_name='" +
                                      params.database + "'"),
                     QString("0"));
        }
        // The pictures it copied went with it; the picture that was there before stays.
        QVERIFY(!QFile::exists(copiedCover));
        // These two folders were made for the catalogue and go with it. The cover folder was there
        // before, so it stays with its older picture.
        QVERIFY(!QDir(files.newBase() + "_galerie").exists());
        QVERIFY(!QDir(files.newBase() + "_potisk").exists());
        QCOMPARE(Bytes(files.newBase() + "_obal/000042_1.jpg"), QByteArray("taken"));
    }

    // A converted film that the program never saved: user A saves it once, changing only its year, while
    // user B has it open. B's question names the year alone, though A's save stored the film and its
    // medium in the editor's own forms.
    void firstConcurrentEditAfterConversion_data() { TestEnv::AddProviderRows(); }
    void firstConcurrentEditAfterConversion() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, NewCatalogue);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        const Run run = Convert(conn, files);
        QVERIFY2(run.outcome.ok, qPrintable(run.outcome.failedStep + ": " + run.outcome.error));
        // Two windows on the same catalogue, each with its own connection, play the two users.
        std::unique_ptr<TFdb> ours = TestDb::OpenWindow(tmp), theirs = TestDb::OpenWindow(tmp);
        QVERIFY(ours && theirs);
        for (TFdb* window : {ours.get(), theirs.get()}) {
            window->DbConfig = std::make_unique<TDbConfig>();
            window->DbConfig->PictureBase = files.newBase();
            // Both windows stand on film 7 before either one saves, so ours holds the film as the
            // conversion left it.
            QVERIFY(window->UQfilm->Locate(QStringLiteral("id"), 7));
        }
        DialogScript script;
        ConcurrentEdit edit;
        // Prepares the other user's save of the year 1955 to happen while our editor is open; edit
        // tells afterwards whether both saves took place.
        ScriptConcurrentEdit(script, theirs->Film, 1955, &edit);
        ours->Film->SBpridatfilmClick(QStringLiteral("Aeditfilm"));
        QVERIFY2(script.Unexpected.isEmpty(), qPrintable(script.MessageTexts().join('|')));
        // No answer left over means that every dialog the script expected did appear.
        QCOMPARE(script.PendingAnswers(), 0);
        QVERIFY(edit.theirsSaved);
        QVERIFY(edit.saved);
        QCOMPARE(script.MessageTexts().size(), 1);
        // The second line of the message lists the changed fields. Any other field named here
        // would mean that the converted form of a value was taken for a change.
        QCOMPARE(script.MessageTexts()[0].section('\n', 1, 1), QString("Změnil: Rok."));
        // The row has our title beside the other user's year, so our save did not write the older
        // year back.
        QCOMPARE(Rows(conn, "select nazev || ':' || rok from film where id=7"), QString("Béčko:1955"));
    }

    // The frame: the chooser, the file dialog in the last folder, the conversion into the window's database.
    void frame() {
        TestEnv::TempDatabase tmp("SQLite");
        TAVRINO_REQUIRE_DB(tmp);
        {
            Connection conn;
            QString error;
            QVERIFY(conn.Open(tmp.Connection(), true));
            QVERIFY2(NewCatalogue(conn, &error), qPrintable(error));
        }
        std::unique_ptr<TFdb> db = TestDb::OpenWindow(tmp);
        QVERIFY(db);
        Files files;
        QString error;
        QVERIFY2(files.Make({}, &error), qPrintable(error));
        db->DbConfig = std::make_unique<TDbConfig>();
        db->DbConfig->PictureBase = files.newBase();
        TMyAppConfig config;
        // Given without a slash at the end; the file dialog is expected to open in the folder with
        // one.
        config.LastImportOldDbFolder = files.dir.path() + "/jinde";

        {
            DialogScript script;
            script.ModalOf<TFimport6>([](TFimport6& f) {
                f.SBstorno->click();
                return int(f.result());
            });
            ImportCommands::ConvertVersion6Database(nullptr, *db, config, {});
            QCOMPARE(script.Asked.size(), 1); // no file dialog after "Storno"
        }
        {
            DialogScript script;
            script.ModalOf<TFimport6>([](TFimport6& f) {
                f.SBvyber->click();
                return int(f.result());
            });
            script.File(files.dir.path() + "/text.kvl6");
            QVERIFY(WriteFile(files.dir.path() + "/text.kvl6", "no database"));
            script.AutoOkMessages();
            ImportCommands::ConvertVersion6Database(nullptr, *db, config, {});
            // Entry 0 is the chooser and entry 1 the file dialog.
            QCOMPARE(script.Asked.at(1).directory, files.dir.path() + "/jinde/");
            QCOMPARE(script.MessageTexts().size(), 1);
            QVERIFY2(script.MessageTexts().first().startsWith("Soubor " + files.dir.path() +
                                                              "/text.kvl6 nelze převést: není to databáze "
                                                              "SQLite\n"),
                     qPrintable(script.MessageTexts().first()));
            // A file turned down on opening leaves the window's catalogue as it was.
            QCOMPARE(Value(*db->UniDatabase, "select count(*) from film"), QString("0"));
        }
        {
            DialogScript script;
            script.ModalOf<TFimport6>([](TFimport6& f) {
                f.SBvyber->click();
                return int(f.result());
            });
            script.File(files.old());
            script.AutoOkMessages();
            ImportCommands::ConvertVersion6Database(nullptr, *db, config, {});
            // The last attempt chose a file in this folder and failed, yet the folder was
            // remembered, so this dialog no longer opens in "jinde".
            QCOMPARE(script.Asked.at(1).directory, files.dir.path() + "/");
            // The end is said, too.
            QCOMPARE(script.MessageTexts(), QStringList{"Převod databáze z verze 6.xx proběhl v pořádku."});
        }
        QCOMPARE(config.LastImportOldDbFolder, files.dir.path() + "/");
        // Read through the window's own connection, which shows that the conversion wrote to the
        // catalogue the window has open.
        QCOMPARE(Rows(*db->UniDatabase, "select id from film order by id"), QString("7|8|9|42"));
        QCOMPARE(db->UQfilm->RecordCount(), 4); // the lists were loaded again
    }
};

// The class has Q_OBJECT and is defined in a source file, so the code moc makes for it has to be
// included here, after the class is complete; without it the test would not link.
TAVRINO_TEST(Version6ConversionTest)
#include "Version6ConversionTest.moc"
