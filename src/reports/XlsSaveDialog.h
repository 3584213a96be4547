#pragma once
// The save dialog of the XLS exports: "Export do excelu", "export.xls" proposed in the folder of the last
// export, which the chosen file's folder then becomes.
#include <QString>

class QWidget;
class TMyAppConfig;

namespace Reports {
// The chosen file (".xls" added when it has no extension), or an empty text when the user cancelled.
QString AskXlsFile(QWidget* parent, TMyAppConfig* config);
} // namespace Reports
