#pragma once
// Dropping files on a widget as the user does from a file manager.
#include <QStringList>

class QWidget;

// Sends the drag's enter event and then the drop to the widget (the application hands a drop to the widget
// that took the enter event).
void DropFiles(QWidget* target, const QStringList& files);
