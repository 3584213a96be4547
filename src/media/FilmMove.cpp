#include "media/FilmMove.h"

#include "db/DataAccess.h"
#include "media/FilmsOnMedia.h"
#include "platform/db/Connection.h"

namespace FilmMove {

bool MoveFilm(Connection& conn, const QString& filmId, const QString& mediumId, QString* error) {
    const FilmsOnMedia::Outcome out = FilmsOnMedia::MoveFilms(conn, {filmId}, mediumId);
    if (!out.ok && error) *error = out.error;
    return out.ok;
}

} // namespace FilmMove
