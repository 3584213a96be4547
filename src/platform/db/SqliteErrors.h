#pragma once
// What SQLite reports, said in Czech, so that a message of the program does not end in the library's English.
// The library's own text is kept as a detail on a line of its own where it says more than the Czech words.
#include <QString>

namespace SqliteErrors {

// The Czech words for an SQLite result code (an extended code counts as its primary one) and the text the
// library gave with it: a clause without a full stop, starting in lower case ("databáze v souboru je
// poškozená", "chybí tabulka lide").
QString Reason(int code, const QString& libraryText);

// The reason followed, where the library's text says more than its code's own text, by that text on a new
// line: "čtení nebo zápis na disk selhal\nPodrobnosti: disk I/O error (…)".
QString Explain(int code, const QString& libraryText);

} // namespace SqliteErrors
