#pragma once
// Whether a film was seen, how many times and when last (film.shlednuto, shlednuto_krat, shlednuto_datum):
// the quick toggles of the detail page and of the film list, and the detailed entry. Each is one user action
// and runs as one transaction; the caller reads the film's row again afterwards.
#include <QDate>
#include <QString>

class Connection;

namespace SeenRules {

// The state a toggle writes: 1 unless the film is seen (shlednuto exactly 1), then 0.
int ToggledState(int seen);

// Toggles the film. Becoming seen counts one viewing; from the film list it also dates the viewing today.
// Becoming unseen leaves count and date alone. False when a statement failed (nothing is changed).
bool Toggle(Connection& conn, const QString& filmId, int seen, bool fromList, const QDate& today);

// The date the detailed entry opens with: the stored one, today when there is none.
QDate EntryDate(const QDate& stored, const QDate& today);

// Writes the date and the count of the detailed entry; a count above 0 makes an unseen film (shlednuto 0
// or less) seen. A count of 0 never clears the seen state.
bool WriteEntry(Connection& conn, const QString& filmId, const QDate& date, int count, int seen);

} // namespace SeenRules
