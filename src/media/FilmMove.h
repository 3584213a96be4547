#pragma once
// Moving a film to another medium: the choice of the medium and the statement. What becomes of the medium
// the film leaves is the caller's: an emptied medium is deleted only through the medium delete, which keeps
// a medium that is lent or reserved.
#include <QString>
#include <functional>

class Connection;
class DataSet;
class QWidget;

namespace FilmMove {

// Shows the medium list (all of it) in the medium picker and lets the user make one medium its current row;
// true when the user confirmed with "Přesunout". The database window's own medium list is handed over, so
// the choice is simply its current row afterwards. The parent is the database window.
using MediumChooser = std::function<bool(QWidget* parent, DataSet& media)>;
// Replaces the chooser (tests); an empty function restores the medium picker.
void SetMediumChooser(MediumChooser chooser);
bool ChooseMedium(QWidget* parent, DataSet& media);

// Puts the film on the medium after the medium's last film, like every other move onto a medium, so it
// never shares a position with a film already there; false with *error when it failed.
bool MoveFilm(Connection& conn, const QString& filmId, const QString& mediumId, QString* error);

} // namespace FilmMove
