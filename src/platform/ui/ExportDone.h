#pragma once
// The message that ends an export: the export's title, its text, an information icon, OK, and the check box
// "Otevřít export po dokončení". The check box starts as the user left it in the last export of this run of
// the program; when it is ticked, the written file is opened with the desktop's default program.
#include <QString>

class QWidget;

namespace ExportDone {

// Shows the message (through the dialog seam) and opens the file when asked to. Returns the state of the
// check box.
bool Show(QWidget* parent, const QString& caption, const QString& text, const QString& file);

// The state shared by the exports for the run of the program.
bool OpenWhenDone();
void SetOpenWhenDone(bool open);

inline constexpr const char* CheckBoxName = "CBopenexport";

} // namespace ExportDone
