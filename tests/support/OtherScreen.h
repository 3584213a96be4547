#pragma once
// Runs a row of a test on a screen of another size than the tests' own: the row runs again in a test program
// of its own whose only screen has that size from its start.
#include <QSize>
#include <QString>

class QObject;

namespace OtherScreen {

// True when the current row of the test (its function and data tag) passes in a program whose only screen
// has the given size; otherwise false, with what that program printed from its first failure on.
bool Passes(const QObject& test, const QSize& screen, QString* output);

// Whether this program's screen has the size (the row runs here), or the row must run on it elsewhere.
bool IsScreen(const QSize& screen);

} // namespace OtherScreen
