/*
 * Counts films, media and loans of one database window and turns them into ordered text rows,
 * summary labels, ranking lists and spreadsheet sheets. Count joins two inputs: a map of counts by
 * id, and the window's open code list, which decides the rows and their order. A CountCache passed
 * to Count, ComputeSummary and ComputeRankings lets them share one reading of the film table;
 * without it the film figures are read again by each call. A failed database call makes these
 * functions return false with the statement or driver message in the optional error text.
 * ResetCounters is the one function here that changes data.
 */
#include "reports/Statistics.h"

#include "db/DbwindowData.h"
#include "platform/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/xls/XlsWorkbook.h"
#include "settings/Messages.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <map>
#include <vector>

namespace Statistics {

namespace {

// Info uses the page's enum value as the index, so the entries must stand in the order of
// CountPage. SheetOrder walks the same values, which makes this the sheet order of the export as
// well.
const PageInfo kPages[CountPageCount] = {
    {"TSzanr", "Žánry", "Statistika filmů podle žánrů", "GridZanry", "Žánry", "Žánry"},
    {"TSzvuky", "Zvuky", "Statistika filmů podle zvuků", "GridZvuky", "Zvuky", "Zvuky"},
    {"TStit", "Titulky", "Statistika filmů podle titulků", "GridTit", "Titulky ", "Titulky"},
    {"TStyp", "Typ", "Statistika filmů podle typu", "GridTyp", "Typ", "Typ"},
    {"TSmedium", "Médium", "Statistika filmů podle média", "GridM", "Medium", "Medium"},
    {"TSzeme", "Země", "Statistika filmů podle země", "GridZeme", "Země", "Země"},
    {"TSumisteni", "Umístění", "Statistika filmů podle umístění", "GridLokace", "Lokace", "Umístění"},
    {"TSedice", "Edice", "Statistika filmů podle edice", "GridEdice", "Edice", "Edice"},
    {"TSstatus", "Status", "Statistika filmů podle statusu", "GridStatus", "Status", "Status"},
    {"TSdistri", "Distributor", "Statistika filmů podle formátu distributorů", "GridDistri", "Distributor",
     "Distributor"},
    {"TSformat", "Formát", "Statistika filmů podle formátu videa", "GridFormat", "Formát", "Formát"},
    {"TSnorma", "Norma", "Statistika filmů podle normy videa", "GridNorma", "Norma", "Norma"},
    {"TShodnoceni", "Hodnocení", "Statistika filmů podle hodnocení", "GridHod", "Hodnocení", "Hodnocení"},
    {"TSvhod", "Vlastní hodnocení", "Statistika filmů podle vlastního hodnocení", "GridVhod", "Vl. hodnocení",
     "Vlastní hodnocení"},
};

// A link table's statement goes through the film table in its own order, each film finding its few link rows
// by their index (SQLite keeps the order of a cross join): the other way round, every link row would look its
// film up in the wide film table, a page read for each. A window's computation on SQLite counts them from
// its film pass instead (LinkCounts).
//
// The grouped count behind a code-list page: which code list gives the rows, which column names the row,
// and the statement that counts per id (columns "id", for audio also "kanal", and "pocet").
struct CodeListCount {
    ListSql::CodeList list;
    const char* textColumn;
    const char* statement;
    const char* onlyWhere = nullptr; // a column of the source row that must be 1
};

// Returns false and leaves out untouched for the pages without an entry: audio, which needs a key
// of two parts, and the two ratings, which have fixed rows. Count deals with those before it would
// ask here.
bool CodeListSource(CountPage page, CodeListCount& out) {
    using L = ListSql::CodeList;
    switch (page) {
    case CountPage::Typ:
        out = {L::Typ, "nazev",
               "select film.typ_id as id, count(film.id) as pocet from film group by film.typ_id"};
        return true;
    case CountPage::Medium:
        // Counts medium rows, not films, so a medium carrying three films adds one. The location
        // page counts the same way.
        out = {
            L::Medium, "nazev",
            "select medium.medium_id as id, count(medium.id) as pocet from medium group by medium.medium_id"};
        return true;
    case CountPage::Zanr:
        out = {L::Zanr, "nazev",
               "select f_zanr.zanr_id as id, count(f_zanr.film_id) as pocet from film cross join f_zanr "
               "where f_zanr.film_id=film.id group by f_zanr.zanr_id"};
        return true;
    case CountPage::Tit:
        // Subtitles and countries share one code list. They differ in the name column and in the
        // flag that admits a row, so an entry with both flags set appears on both pages, each time
        // under its own name.
        out = {L::Zeme, "t_nazev",
               "select f_tit.tit_id as id, count(f_tit.film_id) as pocet from film cross join f_tit where "
               "f_tit.film_id=film.id group by f_tit.tit_id",
               "stav_tit"};
        return true;
    case CountPage::Zeme:
        out = {
            L::Zeme, "nazev",
            "select f_zeme.zeme_id as id, count(f_zeme.film_id) as pocet from film cross join f_zeme where "
            "f_zeme.film_id=film.id group by f_zeme.zeme_id",
            "stav"};
        return true;
    case CountPage::Lokace:
        out = {
            L::Lokace, "nazev",
            "select medium.lokace_id as id, count(medium.id) as pocet from medium group by medium.lokace_id"};
        return true;
    case CountPage::Edice:
        out = {L::Edice, "nazev",
               "select film.edice_id as id, count(film.id) as pocet from film group by film.edice_id"};
        return true;
    case CountPage::Status:
        out = {L::Status, "nazev",
               "select film.status_id as id, count(film.id) as pocet from film group by film.status_id"};
        return true;
    case CountPage::Format:
        out = {L::Format, "nazev",
               "select film.format_id as id, count(film.id) as pocet from film group by film.format_id"};
        return true;
    case CountPage::Norma:
        out = {L::Norma, "nazev",
               "select film.norma_id as id, count(film.id) as pocet from film group by film.norma_id"};
        return true;
    case CountPage::Distributor:
        out = {L::Distributor, "nazev",
               "select film.distributor_id as id, count(film.id) as pocet from film group by "
               "film.distributor_id"};
        return true;
    default:
        return false;
    }
}

bool OpenOn(DbWindowData& db, DataSet& q, const QString& sql, QString* error) {
    q.SetConnection(db.UniDatabase.get());
    q.SetSql(sql);
    if (q.Open()) return true;
    // The text holds the statement first and the driver's message on the next line. A null error
    // pointer means the caller wants only the result.
    if (error) *error = sql + QStringLiteral("\n") + q.LastError();
    return false;
}

using Key = std::pair<qint64, qint64>;

// The film columns the film pages count by.
const char* const kFilmColumns[] = {"typ_id",   "edice_id",       "status_id", "format_id",
                                    "norma_id", "distributor_id", "hodnoceni", "vhodnoceni"};

} // namespace

// Filled once by FilmPass and not refreshed afterwards, so a cache belongs to one database and one
// computation: loans or edits made after the pass don't show in figures taken from it. The second
// part of a Key is the audio channel, or 0 where there is none.
struct CountCache::Data {
    bool read = false;
    std::map<QString, std::map<Key, qint64>> counts; // by column
    // LinkCounts searches this by halves, so it must stay sorted.
    std::vector<qint64> filmIds;                     // ascending
    double lengthSum = 0;                            // of the lengths that are not null
    qint64 lengths = 0;
    struct Lent {
        // The film's id, its loans in the current period and its loans in all. A reset clears stat
        // and leaves cstat.
        qint64 id, stat, cstat;
    };
    std::vector<Lent> lent; // the films with a loan counter above 0, in the table's order
};

// The constructor and destructor stand after Data because the owning pointer needs the complete
// type to create and destroy it.
CountCache::CountCache() : d(std::make_unique<Data>()) {}
CountCache::~CountCache() = default;

namespace {

// The one pass over the film table, made when the first figure needs it.
bool FilmPass(DbWindowData& db, CountCache& cache, QString* error) {
    CountCache::Data& c = *cache.d;
    // Later calls with the same cache end here, which is what makes the pages, the summary and the
    // rankings cost one reading of the film table.
    if (c.read) return true;
    // The values are read by position below: id at 0, the counted columns from 1, then the length
    // and the two counters. A column added to this list must keep that order or the positions must
    // change with it.
    QStringList columns{QStringLiteral("id")};
    for (const char* name : kFilmColumns)
        columns << QLatin1String(name);
    columns << QStringLiteral("delka") << QStringLiteral("stat") << QStringLiteral("cstat");
    const QString sql =
        QStringLiteral("select ") + columns.join(QLatin1Char(',')) + QStringLiteral(" from film");
    bool ok = false;
    QSqlQuery q = db.UniDatabase->Select(sql, &ok);
    if (!ok) {
        if (error) *error = sql + QStringLiteral("\n") + db.UniDatabase->LastError();
        return false;
    }
    constexpr int kCounted = int(std::size(kFilmColumns));
    std::vector<std::map<Key, qint64>*> into;
    // Pointers into a std::map stay valid while further entries are added, so the row loop can use
    // them without looking a column up by name for each film.
    for (const char* name : kFilmColumns)
        into.push_back(&c.counts[QLatin1String(name)]);
    // With the eight counted columns at 1 to 8, the length is at 9 and the counters are at 10 and
    // 11.
    const int length = kCounted + 1, stat = kCounted + 2, cstat = kCounted + 3;
    while (q.next()) {
        const qint64 id = DataSet::IntValue(q.value(0));
        if (!q.isNull(0)) c.filmIds.push_back(id);
        // A film without a value counts in no group, just as GroupedCounts drops the group of the
        // null id. Two films with typ_id 3 leave 2 under the key (3, 0).
        for (int f = 0; f < kCounted; ++f)
            if (!q.isNull(f + 1)) ++(*into[size_t(f)])[{DataSet::IntValue(q.value(f + 1)), 0}];
        // Null lengths stay out of both the sum and the divisor, as in SQL's avg: lengths of 90,
        // null and 110 give 200 over 2 films, an average of 100 and not 67.
        if (!q.isNull(length)) {
            c.lengthSum += q.value(length).toDouble();
            ++c.lengths;
        }
        const qint64 s = DataSet::IntValue(q.value(stat)), cs = DataSet::IntValue(q.value(cstat));
        // Either counter is enough: after a reset a film may have 0 for the period and 5 in all,
        // and it must still reach the overall ranking.
        if (s > 0 || cs > 0) c.lent.push_back({id, s, cs});
    }
    // The statement has no "order by", so the ids may come in any order, while the binary search
    // in LinkCounts requires ascending ones.
    std::sort(c.filmIds.begin(), c.filmIds.end());
    // Set only after the rows are taken in. A statement that failed has left the cache unfilled
    // and unmarked, so the next call tries again.
    c.read = true;
    return true;
}

// The counts of films by the column, as its grouped statement gives them.
bool FilmCounts(DbWindowData& db, CountCache& cache, const char* column, std::map<Key, qint64>& counts,
                QString* error) {
    if (!FilmPass(db, cache, error)) return false;
    // A column missing from kFilmColumns would give an empty map here and zeros on the page, with
    // no error. Each name in FilmColumnOf must therefore stand in that list too.
    counts = cache.d->counts[QLatin1String(column)];
    return true;
}

// The counts by id (and channel) of a link table's rows whose film exists, as the statement joining the
// link rows to the film table groups them.
bool LinkCounts(DbWindowData& db, CountCache& cache, const QString& table, const QString& idColumn,
                bool withChannel, std::map<Key, qint64>& counts, QString* error) {
    // The pass must come first, because it supplies the film ids that replace the join.
    if (!FilmPass(db, cache, error)) return false;
    const std::vector<qint64>& films = cache.d->filmIds;
    const QString sql = QStringLiteral("select film_id, ") + idColumn +
                        (withChannel ? QStringLiteral(", kanal_id") : QString()) + QStringLiteral(" from ") +
                        table;
    bool ok = false;
    QSqlQuery q = db.UniDatabase->Select(sql, &ok);
    if (!ok) {
        if (error) *error = sql + QStringLiteral("\n") + db.UniDatabase->LastError();
        return false;
    }
    while (q.next()) {
        // This test does the work of the join and of the null handling: link rows left behind by a
        // deleted film, or lacking a film or an id, aren't counted. With films 1 and 2, the links
        // (1,7), (2,7) and (9,7) give 2 for id 7.
        if (q.isNull(0) || q.isNull(1) ||
            !std::binary_search(films.begin(), films.end(), DataSet::IntValue(q.value(0))))
            continue;
        ++counts[{DataSet::IntValue(q.value(1)), withChannel ? DataSet::IntValue(q.value(2)) : 0}];
    }
    return true;
}

// The counts of a grouped statement by id (and channel).
bool GroupedCounts(DbWindowData& db, const QString& sql, bool withChannel, std::map<Key, qint64>& counts,
                   QString* error) {
    DataSet q;
    if (!OpenOn(db, q, sql, error)) return false;
    for (q.First(); q.RecordCount() > 0 && !q.Eof();) {
        // The group of the null id is dropped, since no code list row could show it. Counts are
        // added rather than assigned, so two groups whose ids read as the same integer both count.
        if (!q.IsNull(QStringLiteral("id")))
            counts[{q.Int(QStringLiteral("id")), withChannel ? q.Int(QStringLiteral("kanal")) : 0}] +=
                q.Int(QStringLiteral("pocet"));
        if (!q.Next()) break;
    }
    return true;
}

qint64 RowInt(const DataSet& list, int row, const char* field) {
    const QVariant v = list.RowValue(row, list.FieldIndex(QLatin1String(field)));
    bool ok = false;
    // Parsing the text as an integer first keeps large 64-bit ids exact, which a double can't do
    // beyond 2^53. Text such as "3.0" fails that and goes through the double to 3; text that is no
    // number gives 0.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    return ok ? n : qint64(v.toDouble());
}

// The first row's column as text ("" for NULL), or the fallback when there is no row.
bool FirstText(DbWindowData& db, const QString& sql, const char* column, QString& out, QString* error,
               const QString& fallback = QStringLiteral("0")) {
    DataSet q;
    if (!OpenOn(db, q, sql, error)) return false;
    // A sum or count without "group by" returns one row even for an empty table, so the fallback
    // serves statements that can return no row. A sum over nothing is NULL and comes out as "".
    if (q.RecordCount() == 0) {
        out = fallback;
        return true;
    }
    q.First();
    out = q.Text(QLatin1String(column));
    return true;
}

// The sum and the average of one column in a single pass over the table (two statements read a long table
// twice): the same aggregates over the same rows.
bool SumAndAverage(DbWindowData& db, const QString& column, const QString& table, double& sum,
                   double& average, QString* error) {
    DataSet q;
    if (!OpenOn(db, q,
                QStringLiteral("select sum(%1) as soucet, avg(%1) as prumer from %2").arg(column, table),
                error))
        return false;
    // Both results are set before the row is looked at, so no value from an earlier call can
    // remain.
    sum = average = 0;
    if (q.RecordCount() > 0) {
        q.First();
        sum = q.Real(QStringLiteral("soucet"));
        average = q.Real(QStringLiteral("prumer"));
    }
    return true;
}

// The order is the statement's: it must sort by the counter, largest first, and select jmeno,
// prijmeni and the counter under the name passed. Lines are appended, never cleared.
bool Ranking(DbWindowData& db, const QString& sql, const char* counter, QStringList& lines, QString* error) {
    DataSet q;
    if (!OpenOn(db, q, sql, error)) return false;
    int n = 0;
    // n counts rows read, not lines written, so a row with a zero counter would use up one of the
    // five places.
    for (q.First(); q.RecordCount() > 0 && n < 5; ++n) {
        const qint64 count = q.Int(QLatin1String(counter));
        if (count > 0)
            lines << QString::number(count) + QStringLiteral("x ") + q.Text(QStringLiteral("jmeno")) +
                         QLatin1Char(' ') + q.Text(QStringLiteral("prijmeni"));
        if (!q.Next()) break;
    }
    return true;
}

// The films lent most in the period and in all, from the pass over the film table: each list ranked as
// "order by the count desc limit 5" ranks them (films of equal counts in the table's order). Only the titles
// of the films shown are read.
bool FilmRankings(DbWindowData& db, CountCache& cache, QStringList& period, QStringList& total,
                  QString* error) {
    if (!FilmPass(db, cache, error)) return false;
    using Lent = CountCache::Data::Lent;
    const std::vector<Lent>& films = cache.d->lent;
    // Takes the counter as a pointer to a member, so one ranking serves both the period and the
    // overall list. The pointers it returns lead into the cache and hold because nothing is added
    // to the list after the pass.
    auto top = [&films](qint64 Lent::*count) {
        std::vector<const Lent*> counted;
        // The shared list also holds films with only one counter above 0, so each ranking filters
        // by its own: a film with stat 0 and cstat 4 belongs to the overall list alone.
        for (const Lent& f : films)
            if (f.*count > 0) counted.push_back(&f);
        // The sort must be stable to keep the table's order among equals: counts of 3, 5, 3 become
        // 5, the first 3, the second 3.
        std::stable_sort(counted.begin(), counted.end(),
                         [count](const Lent* a, const Lent* b) { return a->*count > b->*count; });
        if (counted.size() > 5) counted.resize(5);
        return counted;
    };
    const std::vector<const Lent*> byPeriod = top(&Lent::stat), byTotal = top(&Lent::cstat);
    // At most ten ids, five from each list. A film in both appears twice, which doesn't change
    // what "in" selects.
    QStringList ids;
    for (const auto* list : {&byPeriod, &byTotal})
        for (const Lent* f : *list)
            ids << QString::number(f->id);
    std::map<qint64, QString> titles;
    // Standard SQL doesn't allow empty brackets after "in", so with no loans the statement isn't
    // run and both lists stay empty.
    if (!ids.isEmpty()) {
        DataSet q;
        if (!OpenOn(db, q,
                    QStringLiteral("select id, nazev, original_nazev from film where id in (") +
                        ids.join(QLatin1Char(',')) + QLatin1Char(')'),
                    error))
            return false;
        for (int r = 0; r < q.RecordCount(); ++r) {
            q.MoveTo(r);
            // The rows needn't come in the order of the ids asked for, so the titles are kept by
            // id and the rankings below restore the order.
            titles[q.Int(QStringLiteral("id"))] = q.Text(QStringLiteral("nazev")) + QStringLiteral(" (") +
                                                  q.Text(QStringLiteral("original_nazev")) + QLatin1Char(')');
        }
    }
    for (const Lent* f : byPeriod)
        period << QString::number(f->stat) + QStringLiteral("x ") + titles[f->id];
    for (const Lent* f : byTotal)
        total << QString::number(f->cstat) + QStringLiteral("x ") + titles[f->id];
    return true;
}

// The link table of a page that counts films by their links, and its column naming the row; nulls else.
std::pair<const char*, const char*> LinkOf(CountPage page) {
    // These tables and columns must match the grouped statements of the same pages, because Count
    // chooses between the two ways and both must give the same figures.
    switch (page) {
    case CountPage::Zanr:
        return {"f_zanr", "zanr_id"};
    case CountPage::Zvuk:
        return {"f_zvuk", "zvuk_id"};
    case CountPage::Tit:
        return {"f_tit", "tit_id"};
    case CountPage::Zeme:
        return {"f_zeme", "zeme_id"};
    default:
        return {nullptr, nullptr};
    }
}

// The page's column of the film table when it counts films by one ("typ_id"), else null.
const char* FilmColumnOf(CountPage page) {
    // Media and locations are absent because they count rows of another table; for them Count uses
    // the grouped statement even when it has a cache.
    switch (page) {
    case CountPage::Typ:
        return "typ_id";
    case CountPage::Edice:
        return "edice_id";
    case CountPage::Status:
        return "status_id";
    case CountPage::Format:
        return "format_id";
    case CountPage::Norma:
        return "norma_id";
    case CountPage::Distributor:
        return "distributor_id";
    case CountPage::Hodnoceni:
        return "hodnoceni";
    case CountPage::Vhodnoceni:
        return "vhodnoceni";
    default:
        return nullptr;
    }
}

} // namespace

// The value must lie from 0 to CountPageCount - 1, as it indexes the table directly.
const PageInfo& Info(CountPage page) {
    return kPages[static_cast<int>(page)];
}

std::vector<CountPage> SheetOrder() {
    std::vector<CountPage> pages;
    for (int i = 0; i < CountPageCount; ++i)
        pages.push_back(static_cast<CountPage>(i));
    return pages;
}

// Differs from SheetOrder, so results computed in this order must be stored by page and not by
// position; WriteFullExport expects them in sheet order.
std::vector<CountPage> ComputeOrder() {
    using P = CountPage;
    return {P::Typ,   P::Medium, P::Zanr,   P::Zvuk,  P::Tit,         P::Zeme,       P::Lokace,
            P::Edice, P::Status, P::Format, P::Norma, P::Distributor, P::Vhodnoceni, P::Hodnoceni};
}

bool Count(DbWindowData& db, CountPage page, std::vector<CountRow>& rows, QString* error, CountCache* cache) {
    // Rows are added only once the counts have been read, so after a failure the result is empty
    // and not half filled.
    rows.clear();
    if (page == CountPage::Vhodnoceni || page == CountPage::Hodnoceni) {
        const bool own = page == CountPage::Vhodnoceni;
        std::map<Key, qint64> counts;
        const QString column = own ? QStringLiteral("vhodnoceni") : QStringLiteral("hodnoceni");
        if (cache
                ? !FilmCounts(db, *cache, FilmColumnOf(page), counts, error)
                : !GroupedCounts(
                      db,
                      QStringLiteral("select film.") + column +
                          QStringLiteral(" as id, count(film.id) as pocet from film group by film.") + column,
                      false, counts, error))
            return false;
        if (own) {
            // The own rating shows six rows, 0 to 5, even where no film has the value. Values
            // outside that range appear in no row.
            for (int v = 0; v <= 5; ++v) {
                auto it = counts.find({v, 0});
                rows.push_back({QString::number(v), it == counts.end() ? 0 : it->second});
            }
            return true;
        }
        // Ten ranges: 0 to 10 ("N/A"), then above 10 up to 20, above 20 up to 30 ... so that each rating
        // counts in one row only.
        rows.push_back({QStringLiteral("N/A"), 0});
        // The labels run from "10-20" to "90-100". Neighbours share a bound in the text only; the
        // bound itself counts in the lower row.
        for (int i = 1; i <= 9; ++i)
            rows.push_back({QString::number(10 * i) + QLatin1Char('-') + QString::number(10 * i + 10), 0});
        for (const auto& [key, n] : counts) {
            const qint64 rating = key.first;
            // Keeps the row index below within the ten rows; a rating outside 0 to 100 isn't
            // shown.
            if (rating < 0 || rating > 100) continue;
            // Taking 1 off before dividing puts the upper bound into its own range: 11 and 20 give
            // row 1, 21 gives row 2 and 100 gives row 9. Without it, 20 would move up a row and
            // 100 would fall past the last one.
            const qint64 row = rating <= 10 ? 0 : (rating - 1) / 10;
            rows[size_t(row)].count += n;
        }
        return true;
    }

    // Audio rows are told apart by sound and channel together, so the page builds its own
    // statement and key. The how structure stays empty for it, hence no flag filters its rows.
    const bool audio = page == CountPage::Zvuk;
    DataSet* source = nullptr;
    CodeListCount how{};
    QString sql;
    if (audio) {
        source = db.UQc_zvuk;
        sql =
            QStringLiteral("select f_zvuk.zvuk_id as id, f_zvuk.kanal_id as kanal, count(f_zvuk.film_id) as "
                           "pocet from film cross join f_zvuk where f_zvuk.film_id=film.id group by "
                           "f_zvuk.zvuk_id, f_zvuk.kanal_id");
    } else {
        if (!CodeListSource(page, how)) return false;
        source = db.CodeListQuery(how.list);
        sql = QLatin1String(how.statement);
    }
    std::map<Key, qint64> counts;
    const char* filmColumn = FilmColumnOf(page);
    const std::pair<const char*, const char*> link = LinkOf(page);
    bool counted;
    // With a cache, film columns come from the shared pass on any database, while link tables are
    // counted that way on SQLite only. Whatever remains runs its grouped statement.
    if (cache && filmColumn)
        counted = FilmCounts(db, *cache, filmColumn, counts, error);
    else if (cache && link.first && db.UniDatabase->IsSQLite())
        counted = LinkCounts(db, *cache, QLatin1String(link.first), QLatin1String(link.second), audio, counts,
                             error);
    else
        counted = GroupedCounts(db, sql, audio, counts, error);
    if (!counted) return false;
    // A code list that is missing or closed gives a page without rows and still counts as success.
    // The check follows the counting, so a failing statement is reported first.
    if (!source || !source->IsOpen()) return true;
    const int n = source->RecordCount();
    for (int row = 0; row < n; ++row) {
        if (how.onlyWhere && RowInt(*source, row, how.onlyWhere) != 1) continue;
        CountRow r;
        // The key must have the form the counts were stored under, with 0 as the second part on
        // pages without channels.
        Key key{RowInt(*source, row, "id"), audio ? RowInt(*source, row, "kanal_id") : 0};
        if (audio)
            r.text = source->RowText(row, source->FieldIndex(QStringLiteral("kanal_nazev"))) +
                     QLatin1Char(' ') + source->RowText(row, source->FieldIndex(QStringLiteral("z_nazev")));
        else
            r.text = source->RowText(row, source->FieldIndex(QLatin1String(how.textColumn)));
        // The code list decides the rows: an entry no film uses is shown with 0, and a count whose
        // id isn't in the list is not shown.
        auto it = counts.find(key);
        r.count = it == counts.end() ? 0 : it->second;
        rows.push_back(r);
    }
    return true;
}

void SortByCount(std::vector<CountRow>& rows) {
    // Stability keeps rows of equal count in the order of the code list, so 2, 5, 2 becomes 5, the
    // first 2, the second 2.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CountRow& a, const CountRow& b) { return a.count > b.count; });
}

QString FormatNumber(double value, int decimals, QChar decimalPoint) {
    return NumberText::Format(value, decimals, decimalPoint);
}

bool ComputeSummary(DbWindowData& db, const QString& currency, Summary& s, QString* error,
                    CountCache* cache) {
    // Each statement names its result "maximum" so that one loop can read them all. The two joins
    // count films per z_item row: an item for a medium with three films adds three.
    const std::pair<const char*, QString*> counts[] = {
        {"select count(id) as maximum from film", &s.films},
        {"select count(id) as maximum from medium", &s.media},
        {"select sum(ksmedii) as maximum from medium", &s.pieces},
        {"select count(film.id) as maximum from film,medium,z_item where film.medium_id=medium.id and "
         "z_item.medium_id=medium.id and z_item.reserve=0",
         &s.lentFilms},
        {"select count(film.id) as maximum from film,medium,z_item where film.medium_id=medium.id and "
         "z_item.medium_id=medium.id and z_item.reserve=1",
         &s.reservedFilms},
    };
    // Stops at the first failure, with the labels before it already filled.
    for (auto [sql, label] : counts)
        if (!FirstText(db, QLatin1String(sql), "maximum", *label, error)) return false;

    // The medium list often waits for its first use: asking it for one row keeps it from loading (and
    // sorting) every medium just to learn that there is one.
    const bool media = db.UQmedium && db.UQmedium->IsOpen() && db.UQmedium->HasAnyRow();
    const bool films = db.UQfilm && db.UQfilm->IsOpen() && db.UQfilm->HasAnyRow();
    double sum = 0, average = 0;
    if (media) {
        if (!SumAndAverage(db, QStringLiteral("nakupni_cena"), QStringLiteral("medium"), sum, average, error))
            return false;
        s.totalPrice = FormatNumber(sum, 2) + QLatin1Char(' ') + currency;
        s.averagePrice = FormatNumber(average, 2) + QLatin1Char(' ') + currency;
    } else {
        s.totalPrice = s.averagePrice = QStringLiteral("0 ") + currency;
    }
    if (films) {
        // Used only when the caller passes no cache; the pass is then made for the length alone
        // and discarded with this block.
        CountCache own;
        CountCache& pass = cache ? *cache : own;
        if (!FilmPass(db, pass, error)) return false;
        sum = pass.d->lengthSum;
        // When no film has a length, the divisor would be 0; the average is then given as 0.
        average = pass.d->lengths > 0 ? sum / double(pass.d->lengths) : 0;
        s.totalLength = FormatNumber(sum, 0) + QStringLiteral(" min");
        s.averageLength = FormatNumber(average, 0) + QStringLiteral(" min");
    } else {
        s.totalLength = s.averageLength = QStringLiteral("0 min");
    }
    // Every loan adds one to the counters of the contact and of each film on the medium: the contacts'
    // counters count each lent disc once.
    if (media) {
        if (!FirstText(db, QStringLiteral("SELECT SUM(cstat) as pocet FROM zakaznik"), "pocet", s.loansTotal,
                       error) ||
            !FirstText(db, QStringLiteral("SELECT SUM(stat) as pocet FROM zakaznik"), "pocet", s.loansPeriod,
                       error))
            return false;
        // On an empty contact table the sum is NULL and arrives as "", which the fallback of
        // FirstText doesn't cover because a row was returned.
        if (s.loansTotal.isEmpty()) s.loansTotal = QStringLiteral("0");
        if (s.loansPeriod.isEmpty()) s.loansPeriod = QStringLiteral("0");
    } else {
        s.loansTotal = s.loansPeriod = QStringLiteral("0");
    }
    DataSet info;
    if (!OpenOn(db, info, QStringLiteral("SELECT * FROM info"), error)) return false;
    // Without a row in info, the versions and the reset date keep what the caller had in them.
    if (info.RecordCount() > 0) {
        info.First();
        s.appVersion = info.Text(QStringLiteral("appmajorver")) + QLatin1Char('.') +
                       info.Text(QStringLiteral("appminorver"));
        s.dbVersion = info.Text(QStringLiteral("dbmajorver")) + QLatin1Char('.') +
                      info.Text(QStringLiteral("dbminorver"));
        // The date ResetCounters last stored, which marks where the period counters began.
        s.resetDate = info.Text(QStringLiteral("reset"));
    }
    return true;
}

bool ComputeRankings(DbWindowData& db, Rankings& r, QString* error, CountCache* cache) {
    CountCache own;
    // The parts run in this order and the first failure skips the rest. They append to the lists,
    // so r must arrive empty or old lines would stay in front of the new.
    return FilmRankings(db, cache ? *cache : own, r.periodFilms, r.totalFilms, error) &&
           Ranking(
               db,
               QStringLiteral("select jmeno, prijmeni, stat from zakaznik where stat>0 order by stat desc "
                              "limit 5"),
               "stat", r.periodContacts, error) &&
           Ranking(db,
                   QStringLiteral("select jmeno, prijmeni, cstat from zakaznik where cstat>0 order by cstat "
                                  "desc limit 5"),
                   "cstat", r.totalContacts, error);
}

QString RankingsHtml(const Rankings& r, const QString& resetDate) {
    QString html;
    // Appends a heading and one paragraph per line; an empty list leaves its heading alone.
    // Escaping is needed because titles and names may contain characters such as & or <, which
    // would otherwise be read as markup.
    auto block = [&html](const QString& heading, const QStringList& lines) {
        html += QStringLiteral("<p><br></p><p><b>") + heading.toHtmlEscaped() + QStringLiteral("</b></p>");
        for (const QString& line : lines)
            html += QStringLiteral("<p>") + line.toHtmlEscaped() + QStringLiteral("</p>");
    };
    block(MessageText(157) + QLatin1Char(' ') + resetDate, r.periodFilms);
    block(MessageText(68), r.totalFilms);
    block(MessageText(69) + resetDate + QLatin1Char(' '), r.periodContacts);
    block(MessageText(70), r.totalContacts);
    return html;
}

bool ResetCounters(DbWindowData& db, const QDate& today, QString* error) {
    Connection* conn = db.UniDatabase.get();
    // With no connection the error text is empty, as there is no driver to ask.
    if (!conn || !conn->Begin()) {
        if (error) *error = conn ? conn->LastError() : QString();
        return false;
    }
    // One transaction covers all three, so the counters and the date of the period can't disagree.
    // The overall counters in cstat are left alone, and a CountCache filled earlier still holds
    // the old period counts.
    const QString statements[] = {
        QStringLiteral("update film set stat=0"),
        QStringLiteral("update zakaznik set stat=0"),
        QStringLiteral("update info set reset='") + DbWindowData::DateToSql(today) + QLatin1Char('\''),
    };
    for (const QString& sql : statements) {
        if (!conn->Exec(sql)) {
            // The message is fetched before the rollback, which is another call on the same
            // connection and might replace it.
            if (error) *error = sql + QStringLiteral("\n") + conn->LastError();
            conn->Rollback();
            return false;
        }
    }
    if (conn->Commit()) return true;
    if (error) *error = conn->LastError();
    // Ends the transaction after a failed commit, so that the next Begin doesn't meet one still
    // open.
    conn->Rollback();
    return false;
}

void WriteCountSheet(XlsWorkbook& book, int sheet, const std::vector<CountRow>& rows) {
    book.SetText(sheet, 1, 1, MessageText(39) + QString(11, QLatin1Char(' ')), XlsStyle::BoldBorder);
    book.SetText(sheet, 1, 2, MessageText(158), XlsStyle::BoldBorder);
    // Rows and columns count from 1 and the headings take row 1, so the first figure goes to row
    // 2.
    int row = 2;
    for (const CountRow& r : rows) {
        // An empty name is written as one space, so the bordered cell still has content. The count
        // beside it is stored as text.
        book.SetText(sheet, row, 1, r.text.isEmpty() ? QStringLiteral(" ") : r.text, XlsStyle::Border);
        book.SetText(sheet, row, 2, QString::number(r.count), XlsStyle::Border);
        ++row;
    }
    // Must follow the writing of the cells, since the widths are fitted to their contents.
    book.AutofitColumns(sheet, 1.2);
}

void WriteFullExport(XlsWorkbook& book, const std::vector<std::vector<CountRow>>& rowsBySheet,
                     const std::function<void(const QString&)>& progress) {
    book.SetText(0, 1, 1, QStringLiteral("Export statistiky"));
    const std::vector<CountPage> pages = SheetOrder();
    for (size_t i = 0; i < pages.size(); ++i) {
        const QString name = QString::fromUtf8(Info(pages[i]).sheetName);
        // The returned index, not i, says where the sheet is; all writing goes through it.
        const int sheet = book.InsertSheet(int(i), name);
        if (progress) progress(name);
        // rowsBySheet is matched to SheetOrder by position. If it is shorter, the remaining sheets
        // are still made, with headings only.
        WriteCountSheet(book, sheet, i < rowsBySheet.size() ? rowsBySheet[i] : std::vector<CountRow>{});
    }
}

QString RowProgressText(int n, int total) {
    return QStringLiteral("Exportuji záznam ") + QString::number(n) + QLatin1Char(' ') + MessageText(24) +
           QLatin1Char(' ') + QString::number(total);
}

} // namespace Statistics
