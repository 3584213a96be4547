/*
 * Builds the default code-list rows as an ordered list of SQL statements with progress steps
 * between them, and runs that list on a connection. A writer turns the values into literals fitted
 * to the provider, so the same data can give different SQL on SQLite and on a server. One function
 * hands out just the statements, a second executes the list in a transaction and reports the
 * progress, and a third creates the tables first and then fills them. The list is complete before
 * its first statement runs, and the tables must exist by then.
 */
#include "db/DefaultCodeLists.h"

#include "db/DataAccess.h"
#include "db/DefaultCountries.h"
#include "db/SqlRun.h"
#include "platform/db/Connection.h"

#include <QRegularExpression>

namespace Schema {

namespace {

// One value of a row: quoted texts go between apostrophes, the others (ids, positions) stand bare.
struct Value {
    // Kept raw: escaping, cutting and quoting wait until Literal knows the provider and the
    // column.
    QString text;
    bool quoted = true;
};

// Bare values skip the escaping in Literal, which is sound because they come from an int and hold
// nothing but digits and a sign.
Value Bare(int n) {
    return {QString::number(n), false};
}
// The source texts are read as UTF-8, so the Czech letters arrive whole; Latin-1 would break them.
Value Text(const char* s) {
    return {QString::fromUtf8(s), true};
}

// What a server needs of a value that SQLite would keep as written: strict mode refuses an empty text for an
// integer column and a text longer than its column.
QString Literal(const QString& provider, const Column* column, const Value& value) {
    // A null column, for a table or column the schema does not know, leaves the text at its full
    // length, as on SQLite; it is still escaped and quoted.
    QString text = value.text;
    const bool server = provider == QLatin1String("MySQL") || provider == QLatin1String("PostgreSQL");
    if (server && column && column->type) {
        const QString type = QString::fromLatin1(column->type).toLower();
        // Returned before the quoting below, because between apostrophes NULL would be a
        // four-letter text and the integer column would refuse it again.
        if (type == QLatin1String("integer") && text.isEmpty()) return QStringLiteral("NULL");
        // Built once and matched against the lower-case type: "varchar(50)" gives a limit of 50,
        // while a type of another form gives -1 and the text keeps its length.
        static const QRegularExpression varchar(QStringLiteral("^varchar\\((\\d+)\\)$"));
        const auto m = varchar.match(type);
        const int limit = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (limit >= 0) {
            // The servers count characters, but a QString counts UTF-16 units. Cutting by code
            // points keeps a character made of two units whole and counts it as one.
            const QList<uint> chars = text.toUcs4();
            if (chars.size() > limit)
                text = QString::fromUcs4(reinterpret_cast<const char32_t*>(chars.constData()), limit);
        }
    }
    if (!value.quoted) return text;
    // Escaping comes after the cut, so the characters it adds neither count towards the limit nor
    // get separated from the ones they protect.
    return QLatin1Char('\'') + DataAccess::EscapeSqlText(provider, text) + QLatin1Char('\'');
}

// The name must match exactly, case included. The pointer leads into the table itself, so it is
// valid as long as the table's columns stay in place; with no match the result is null, which
// Literal accepts.
const Column* FindColumn(const Table& table, const QString& name) {
    for (const Column& c : table.columns)
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Table::columns does not count the id, so Row needs a description of its own for the first value.
const Column kIdColumn{"id", "integer"};

// A progress step, or a statement when sql is set.
struct Step {
    // Empty in a progress step. This is the mark by which the functions below tell the two kinds
    // apart.
    QString sql;
    // Stays -1 in a statement, which moves no progress bar.
    int percent = -1;
    QString text;
};

// Collects the steps in the order of the calls and runs nothing itself. Row and IdList write ids
// fixed here, Named and NamedList leave them to the database; both ways end in Add.
class Writer {
public:
    explicit Writer(const QString& provider) : provider_(provider) {}

    // A full row with its id: every column in table order.
    void Row(const char* table, const QList<Value>& values) {
        // The ids written here bypass a PostgreSQL sequence, so a table filled through Row or
        // IdList must also stand in the setval loop at the end of Steps.
        const Table* t = FindTable(QLatin1String(table));
        QStringList parts;
        for (int i = 0; i < values.size(); ++i) {
            // The first value is the id, so value i belongs to columns[i - 1]: value 1 is checked
            // against columns[0]. A value past the last column gets no column and is not fitted.
            const Column* c =
                i == 0 ? &kIdColumn : (t && i - 1 < int(t->columns.size()) ? &t->columns[i - 1] : nullptr);
            parts << Literal(provider_, c, values[i]);
        }
        // The statement names no columns, so values are matched by place alone. When a column is
        // added or moved in the schema, the calls for that table must change with it, or the
        // values shift or their number no longer fits.
        Add(QStringLiteral("INSERT INTO ") + QLatin1String(table) + QStringLiteral(" VALUES(") +
            parts.join(QLatin1Char(',')) + QStringLiteral(");"));
    }

    // A row whose id the database gives.
    void Named(const char* table, const char* columns, const QList<Value>& values) {
        const Table* t = FindTable(QLatin1String(table));
        // The list is split at the commas and trimmed when looked up, so "nazev, pozice" finds
        // both columns. A value without a name gets an empty one from value(i), which finds no
        // column, instead of reading out of range.
        const QStringList names = QString::fromLatin1(columns).split(QLatin1Char(','));
        QStringList parts;
        for (int i = 0; i < values.size(); ++i)
            parts << Literal(provider_, t ? FindColumn(*t, names.value(i).trimmed()) : nullptr, values[i]);
        // The column list goes into the statement as it was passed, so its order must be the order
        // of the values.
        Add(QStringLiteral("insert into ") + QLatin1String(table) + QStringLiteral(" (") +
            QLatin1String(columns) + QStringLiteral(") values (") + parts.join(QLatin1Char(',')) +
            QLatin1Char(')'));
    }

    // The common shape named by columns: nazev repeated as vlastni_nazev, positions in list order.
    void NamedList(const char* table, const QList<const char*>& names) {
        // Raised before use, so the first name gets position 1. Moving a name within a list
        // therefore changes its position and, as the rows are sent in that order, usually the id
        // the database gives it.
        int pozice = 0;
        for (const char* n : names)
            Named(table, "nazev, vlastni_nazev, pozice, stav", {Text(n), Text(n), Bare(++pozice), Text("1")});
    }

    // The common shape with explicit ids, shown.
    void IdList(const char* table, const QList<QPair<int, const char*>>& rows) {
        // The id serves as the position too: {4, "Originál 5"} becomes VALUES(4,'Originál
        // 5','Originál 5',4,1). A list whose order differs from its ids has to call Row itself, as
        // the editions and the bonus kinds do.
        for (const auto& r : rows)
            Row(table, {Bare(r.first), Text(r.second), Text(r.second), Bare(r.first), Bare(1)});
    }

    void Progress(int percent, const QString& text = QString()) { steps_.append({QString(), percent, text}); }
    // The text must not be empty, or the step would be taken for progress and the statement never
    // sent.
    void Add(const QString& sql) { steps_.append({sql, -1, QString()}); }
    QList<Step> Steps() const { return steps_; }

private:
    QString provider_;
    QList<Step> steps_;
};

// Joins each country with the language of the same id, as one c_zeme row serves both the country
// and the language lists.
void Countries(Writer& w) {
    for (const DefaultCountries::Country& c : DefaultCountries::Countries()) {
        // Stays null for a country that is no language. The search does not stop at a match, so of
        // two languages with one id the later would count.
        const DefaultCountries::Language* lang = nullptr;
        for (const DefaultCountries::Language& l : DefaultCountries::Languages())
            if (l.id == c.id) lang = &l;
        const char* empty = "";
        // Sixteen values in the order of the table's columns. A numeric code of 0 goes in as an
        // empty text, which Literal turns into NULL where a server has an integer column. Without
        // a language its names and flags are empty, and the last two values repeat zkratka.
        w.Row("c_zeme",
              {Bare(c.id), c.n3 ? Bare(c.n3) : Text(empty), Text(c.a2), Text(c.a3),
               Text(lang ? lang->dvdNazev : empty), Text(c.nazev), Text(c.vlastniNazev),
               Text(lang ? lang->zNazev : empty), Text(lang ? lang->tNazev : empty), Text(c.zkratka),
               Text(lang ? lang->stav : empty), Text(lang ? lang->stavZvuk : empty),
               Text(lang ? lang->stavTit : empty), Bare(c.pozice), Text(lang ? lang->zZkratka : c.zkratka),
               Text(lang ? lang->tZkratka : c.zkratka)});
    }
}

// Puts the whole default content together for one provider. The order within a table gives the
// rows without fixed ids their numbers, and the percentages rise from 69 to 98, which leaves the
// lower part to the creation of the tables.
QList<Step> Steps(const QString& provider, const QString& fillText) {
    Writer w(provider);
    // The one step that carries a text; the later ones pass an empty text and move just the
    // percentage.
    w.Progress(69, fillText);
    Countries(w);

    // Medium types with their colours: a standard colour's name, else $00BBGGRR.
    const QList<QPair<const char*, const char*>> types = {
        {"DVD", "clRed"},     {"Blu-ray", "$00EE861C"}, {"HD-DVD", "clWhite"}, {"VHS", "$008BB3CD"},
        {"VCD", "$0032CD32"}, {"SVCD", "$00EB6A87"},    {"Avi", "$00AD16FF"},  {"DivX", "$002222B2"},
        {"MKV", "$008C3AEE"}, {"Kamera", "$000EADEE"}};
    // Shared with the audio channels further down, which set it back to 0 first.
    int pozice = 0;
    for (const auto& t : types)
        w.Named("c_typ", "nazev, vlastni_nazev, pozice, stav, barva",
                {Text(t.first), Text(t.first), Bare(++pozice), Text("1"), Text(t.second)});

    // The ids are left to the database here, so other code has to find these rows by name, as the
    // demo catalogue does.
    w.NamedList("c_status", {"vlastním", "chci mít", "na prodej", "nevlastním"});

    // Id, name and position. The two numbers are independent and both have gaps: id 2 stands at
    // position 12, id 4 and position 6 do not occur. Neither can be counted from the place in this
    // list.
    const QList<std::tuple<int, const char*, int>> editions = {{1, "N/A", 1},
                                                               {2, "DiViDi", 12},
                                                               {3, "BLESK", 5},
                                                               {5, "Benzina", 4},
                                                               {6, "ŠÍP", 46},
                                                               {7, "PRÁVO", 42},
                                                               {8, "MF Dnes", 35},
                                                               {9, "Svět DVD", 47},
                                                               {10, "SPORT", 45},
                                                               {11, "Aha!", 2},
                                                               {12, "FILMAG", 24},
                                                               {13, "VAPET", 48},
                                                               {14, "DVDMAG", 16},
                                                               {15, "DVD HIT!", 13},
                                                               {16, "VLASTA", 49},
                                                               {18, "LEVNÉ KNIHY", 32},
                                                               {19, "DVD edice", 14},
                                                               {20, "Edice ráj DVD", 19},
                                                               {21, "LN", 33},
                                                               {22, "FILMAG Speciál", 25},
                                                               {25, "reklamní", 43},
                                                               {26, "DVD speciál", 17},
                                                               {27, "COMPUTER", 10},
                                                               {30, "DATART", 11},
                                                               {31, "imp", 30},
                                                               {32, "Filmhouse", 27},
                                                               {33, "ATYPFILM", 3},
                                                               {34, "FILM Týdne", 22},
                                                               {35, "Řešetlák", 44},
                                                               {36, "Edice Filmák", 18},
                                                               {37, "Klub -půjčovna", 31},
                                                               {38, "POPRON", 41},
                                                               {39, "MIDO", 36},
                                                               {40, "Filmexport", 26},
                                                               {41, "Země pohádek", 50},
                                                               {43, "BH Promo", 7},
                                                               {44, "Filmák", 23},
                                                               {45, "Moving Culture", 37},
                                                               {47, "NORTH VIDEO", 39},
                                                               {48, "dvdcom", 15},
                                                               {49, "PB Publishing", 40},
                                                               {50, "F.H.E.", 21},
                                                               {51, "Bontonfilm", 8},
                                                               {52, "Europe Production", 20},
                                                               {53, "Cinema Club", 9},
                                                               {54, "FilmParáda", 28},
                                                               {55, "FilmPremiéra", 29}};
    for (const auto& [id, nazev, poz] : editions)
        w.Row("c_edice", {Bare(id), Text(nazev), Text(nazev), Bare(poz), Bare(1)});

    w.NamedList("c_distributor",
                {"N/A", "Artcam", "Bioscop", "Bontonfilm", "Bontonfilm-Alfa", "Bontonfilm-Beta", "CinemArt",
                 "Falcon", "Falcon Home Video", "Hollywood Classic Entertainment", "Intersonic", "Magic Box",
                 "SPI International", "Warner Bros. ČR"});
    w.Progress(70);
    w.NamedList("c_menu", {"N/A", "s menu", "bez menu"});
    w.Progress(72);
    w.NamedList("c_norma", {"N/A", "Pal", "Secam"});
    w.NamedList("c_format", {"N/A", "4:3 (1.33:1)", "16:9 (1.85:1)"});
    // Here the ids are fixed and give the order as well, so a new entry belongs at the end with
    // the next number; renumbering would change which row an id means.
    w.IdList("c_medium", {{1, "N/A"},
                          {2, "Originál"},
                          {3, "Originál 9"},
                          {4, "Originál 5"},
                          {5, "Kopie 5"},
                          {6, "Kopie 9"},
                          {7, "Originál ?"},
                          {8, "Recorder 5"},
                          {9, "Recorder 9"},
                          {10, "Originál 25"},
                          {11, "Originál 50"},
                          {12, "Kopie 25"}});
    w.NamedList("c_lokace", {"N/A", "Doma"});
    w.IdList("c_soutez", {{1, "N/A"}, {2, "Český lev"}, {3, "Oscar"}});
    w.IdList("c_kategorie", {{1, "N/A"},
                             {2, "Kamera"},
                             {3, "Hudba"},
                             {4, "Zvuk"},
                             {5, "Dekorace"},
                             {6, "Film"},
                             {7, "Kostýmy"},
                             {8, "Režie"},
                             {9, "Zvukové efekty"},
                             {10, "Vizuální efekty"},
                             {11, "Hudební dramaturgie"},
                             {12, "Obraz"},
                             {13, "Střih"},
                             {14, "Hlavní role"},
                             {15, "Efekty"},
                             {16, "Snímek"},
                             {17, "Vedlejší role"},
                             {18, "Muzika"},
                             {19, "Scénář"},
                             {20, "Nejlepší film"},
                             {21, "Nejlepší herečka v hlavní roli"},
                             {22, "Herec"},
                             {23, "Herečka"},
                             {24, "Nejlepší původní píseň"},
                             {25, "Nejlepší herec"},
                             {26, "Nejlepší herečka"}});
    w.Progress(76);

    // The order is the order shown, with "jiný" last; the names are also what the demo films use
    // to find their genres.
    const QList<const char*> genres = {"akční",   "animovaný",  "cestopisný", "detektivní", "dobrodružný",
                                       "drama",   "erotika",    "historický", "horor",      "klipy",
                                       "komedie", "koncert",    "melodie",    "pohádka",    "přírodovědný",
                                       "rodinný", "romantický", "sci-fi",     "sitkom",     "thriller",
                                       "válečný", "výukový",    "jiný"};
    // Writes the same rows as NamedList would, but in a loop of its own so that progress can be
    // reported between them.
    for (int i = 0; i < genres.size(); ++i) {
        w.Named("c_zanr", "nazev, vlastni_nazev, pozice, stav",
                {Text(genres[i]), Text(genres[i]), Bare(i + 1), Text("1")});
        // Counted after the row is added: 78 percent follows the seventh genre, "erotika", 80 the
        // thirteenth and 82 the nineteenth.
        if (i + 1 == 7) w.Progress(78);
        if (i + 1 == 13) w.Progress(80);
        if (i + 1 == 19) w.Progress(82);
    }
    w.Progress(93);

    // "2.1" and "mono" are there for films that have them, but hidden in the pickers.
    const QList<QPair<const char*, const char*>> channels = {{"2.0", "1"}, {"5.1", "1"}, {"DTS", "1"},
                                                             {"7.1", "1"}, {"2.1", "0"}, {"mono", "0"}};
    // Without this the channels would go on from the ten medium types and "2.0" would get position
    // 11 instead of 1.
    pozice = 0;
    for (const auto& c : channels)
        w.Named("c_kanal", "nazev, vlastni_nazev, pozice, stav",
                {Text(c.first), Text(c.first), Bare(++pozice), Text(c.second)});
    w.Progress(93);

    w.NamedList("c_stav", {"nové", "jemně poškrábané", "mírně poškrábané", "poškrábané", "nečitelné"});

    // Parts of a location barcode: type 0 room, 1 place, 2 shelf, 3 row, 4 box. The part numbers go in as
    // the texts printed on the labels; the integer column drops the leading zero.
    const QList<std::tuple<const char*, const char*, const char*>> barcodeParts = {
        {"N/A", "00", "0"},
        {"pracovna", "01", "0"},
        {"obyvák", "02", "0"},
        {"chodba", "03", "0"},
        {"ložnice", "04", "0"},
        {"N/A", "00", "1"},
        {"skříň", "01", "1"},
        {"prosklená skříňka", "02", "1"},
        {"skříň pod TV", "03", "1"},
        {"velká skříň", "04", "1"},
        {"N/A", "00", "2"},
        {"spodní", "01", "2"},
        {"prostřední", "02", "2"},
        {"horní", "03", "2"},
        {"první", "04", "2"},
        {"druhá", "05", "2"},
        {"třetí", "06", "2"},
        {"čtvrtá", "07", "2"},
        {"pátá", "08", "2"},
        {"N/A", "0", "3"},
        {"přední", "1", "3"},
        {"prostřední", "2", "3"},
        {"zadní", "3", "3"},
        {"7 mm (ultraslim)", "0", "4"},
        {"9 mm (slim)", "1", "4"},
        {"14 mm (standard)", "2", "4"},
        {"20 mm (až 4 média)", "3", "4"},
        {"26 mm (až 8 médií)", "4", "4"},
        {"33 mm (až 10 médií)", "5", "4"}};
    // A number has a meaning only together with its type: 02 is "obyvák" in type 0, "prosklená
    // skříňka" in type 1 and "prostřední" in type 2. The ids are left to the database, as nothing
    // here refers to them.
    for (const auto& [nazev, cislo, typ] : barcodeParts)
        w.Named("c_barcode", "nazev, cislo, typ", {Text(nazev), Text(cislo), Text(typ)});

    // Id, name and position again: "N/A" has id 16 but stands first, and "další" with id 14 comes
    // second.
    const QList<std::tuple<int, const char*, int>> bonusKinds = {
        {1, "nepovedené záběry", 10},  {2, "vystřižené scény", 17},
        {3, "komentář režiséra", 9},   {4, "Easter Egg", 5},
        {5, "filmografie herců", 7},   {6, "fotogalerie", 8},
        {7, "rozhovory", 13},          {8, "trailer", 14},
        {9, "film o filmu", 6},        {10, "z naší nabídky", 18},
        {11, "upoutávka", 15},         {12, "o režisérovi", 12},
        {13, "záběry z natáčení", 19}, {14, "další", 2},
        {15, "Biografie", 4},          {16, "N/A", 1},
        {17, "Dokument", 3},           {18, "nenechte si ujít", 11},
        {19, "vychází na DVD", 16}};
    for (const auto& [id, nazev, poz] : bonusKinds)
        w.Row("c_bonus", {Bare(id), Text(nazev), Text(nazev), Bare(poz), Bare(1)});

    // A serial column does not move past ids given explicitly; without this the first row a user adds would
    // take id 1 again.
    if (provider == QLatin1String("PostgreSQL"))
        for (const char* t : {"c_zeme", "c_edice", "c_medium", "c_soutez", "c_kategorie", "c_bonus"})
            w.Add(
                QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', 'id'), (SELECT max(id) FROM %1))")
                    .arg(QLatin1String(t)));
    // Short of 100, because the commit still follows in the functions that run the list.
    w.Progress(98);
    return w.Steps();
}

} // namespace

// The progress steps are dropped, so their text can be empty.
QStringList DefaultCodeListStatements(const QString& provider) {
    QStringList out;
    for (const Step& s : Steps(provider, QString()))
        if (!s.sql.isEmpty()) out << s.sql;
    return out;
}

// Sends the steps in order and stops at the first refusal, so the error names the statement that
// caused it.
bool FillDefaultCodeLists(Connection& conn, const QString& fillText, const SplashProgress& progress,
                          QString* error) {
    // Transactions are asked for on each provider here, unlike in the creation of the tables,
    // since plain inserts can be rolled back on MySQL too.
    SqlRun::Transaction transaction(conn, true);
    // No statement of the list has run yet, so BEGIN is named in the error as the one that failed.
    if (!transaction.Ok()) return SqlRun::Fail(conn, QStringLiteral("BEGIN"), error);
    for (const Step& s : Steps(conn.ProviderName(), fillText)) {
        if (s.sql.isEmpty()) {
            // The callback may be an empty function, as the demo catalogue passes; calling it
            // untested would throw.
            if (progress) progress(s.text, s.percent);
        } else if (!DataAccess::ExecSql(conn, s.sql)) {
            // Leaves without Commit, so the rows already sent are not kept: a transaction begun
            // here is undone, and one of the caller's is left for the caller to roll back.
            return SqlRun::Fail(conn, s.sql, error);
        }
    }
    return transaction.Commit(error);
}

CreationFailure CreateSchemaWithCodeLists(Connection& conn, const QString& tableText, const QString& fillText,
                                          const SplashProgress& progress, QString* error) {
    // Asks first whether the provider can take back created tables. Where it can, this transaction
    // spans both steps and the filling joins it; on MySQL the filling opens its own.
    SqlRun::Transaction transaction(conn, SqlRun::TransactionalSchema(conn));
    if (!transaction.Ok()) {
        SqlRun::Fail(conn, QStringLiteral("BEGIN"), error);
        return CreationFailure::Schema;
    }
    // The tables come first, since the rows have nowhere to go without them; if this fails, the
    // filling is not tried.
    if (!CreateSchema(conn, tableText, progress, error)) return CreationFailure::Schema;
    if (!FillDefaultCodeLists(conn, fillText, progress, error)) return CreationFailure::CodeLists;
    // Both steps went through by now, so a refused commit is reported under the later one.
    return transaction.Commit(error) ? CreationFailure::None : CreationFailure::CodeLists;
}

} // namespace Schema
