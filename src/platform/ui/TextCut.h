#pragma once
// Cuts a left-aligned text a good way past the width it is drawn in: what lies beyond is clipped anyway, and
// laying out a long text (a cast list, a description) cost most of a screen's paint. The advances of Latin
// characters (Czech ones included) come from a table of the font last asked for - a grid's columns mostly
// share one; other characters count as zero wide, and the margin covers kerning and ligatures, so what shows
// in the width is the same as with the whole text. A text with a right-to-left character or a direction mark
// stays whole (its visible part need not be its beginning).
#include <QString>

class QPainter;

void CutPastWidth(QString* text, int width, const QPainter& painter);
