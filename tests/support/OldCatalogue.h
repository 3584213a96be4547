#pragma once
// Catalogues of older formats, made by the tests: the current schema with a few rows, then taken back to
// a format step by removing what the later upgrade steps add. Values in the kept columns differ from what
// an upgrade would write, so a test sees which steps ran.
#include <QString>

class Connection;

namespace OldCatalogue {

struct Options {
    QString dbMinor = QStringLiteral("0"); // the format step written to info.dbminorver
    QString appMajor = QStringLiteral("7");
    int step = 0;              // remove what steps above this one add
    bool keepTZkratka = false; // a catalogue whose c_zeme already has t_zkratka
};

// Builds the catalogue in the empty database the connection is open on; false with *error on failure.
bool Make(Connection& conn, const Options& options, QString* error = nullptr);

// Every row of a select as "a|b|c" lines joined by ";"; NULL reads as "NULL".
QString Read(Connection& conn, const QString& sql);

} // namespace OldCatalogue
