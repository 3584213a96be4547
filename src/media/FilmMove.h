#pragma once
// Moving a film to another medium: the statement. The choice of the medium is the media part's; what
// becomes of the medium the film leaves is the caller's: an emptied medium is deleted only through the medium
// delete, which keeps a medium that is lent or reserved.
#include <QString>

class Connection;

namespace FilmMove {

// Puts the film on the medium after the medium's last film, like every other move onto a medium, so it
// never shares a position with a film already there; false with *error when it failed.
bool MoveFilm(Connection& conn, const QString& filmId, const QString& mediumId, QString* error);

} // namespace FilmMove
