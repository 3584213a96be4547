#pragma once
// What a grid shows of its captions and values.
#include <QStringList>

class QTableView;

namespace GridCheck {

// The captions and values the grid cuts: for each shown column, its caption when the section is narrower
// than the caption with the header's margins (and the room of a sort indicator where one is shown), and each
// value of the first rows when the section is narrower than the value with a cell's margins. Reads
// "Název: Ostře sledované vlaky".
QStringList CutTexts(const QTableView& grid, int rows = 50);

} // namespace GridCheck
