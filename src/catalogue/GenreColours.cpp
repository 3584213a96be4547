/*
 * Fills a cache of genre colours per film. Load reads all films with one joined query, and
 * RefreshFilm replaces a single film's entry; both sort a film's links by f_zanr.id, so a refresh
 * keeps the colour order.
 */
#include "catalogue/GenreColours.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>

namespace {
const char* const AllFilms = "select f_zanr.film_id as film_id, c_zanr.barva as barva from f_zanr, c_zanr "
                             "where c_zanr.id=f_zanr.zanr_id order by f_zanr.film_id, f_zanr.id";
} // namespace

bool GenreColours::Load(Connection& db) {
    // Rows are appended to the lists, so without clearing first a second load would double each
    // film's colours.
    Clear();
    bool ok = false;
    QSqlQuery q = db.Select(QString::fromLatin1(AllFilms), &ok);
    if (!ok) return false;
    while (q.next())
        colours_[q.value(0).toLongLong()].append(q.value(1).toString());
    loaded_ = true;
    return true;
}

bool GenreColours::RefreshFilm(Connection& db, qint64 filmId) {
    bool ok = false;
    // The id is a number, never text from outside.
    QSqlQuery q =
        db.Select(QStringLiteral("select c_zanr.barva as barva from f_zanr, c_zanr where "
                                 "c_zanr.id=f_zanr.zanr_id and f_zanr.film_id=%1 order by f_zanr.id")
                      .arg(filmId),
                  &ok);
    // A failed query leaves the film's previous colours in place.
    if (!ok) return false;
    QStringList list;
    while (q.next())
        list.append(q.value(0).toString());
    // A film without genres has no entry, just as after Load.
    if (list.isEmpty())
        colours_.remove(filmId);
    else
        colours_.insert(filmId, list);
    return true;
}
