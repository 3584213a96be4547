#pragma once
// Web views, made through the web engine module when it is there (see WebViewApi.h). Without the module
// (a build without the engine, a module that does not load) Available() is false and Create gives nullptr:
// callers then show the page's address or text in a plain widget.
#include "platform/ui/WebViewApi.h"

#include <QString>
#include <QUrl>

class QWidget;

namespace WebViews {
using Kind = WebViewApi::Kind;
// Loads the module on the first call.
bool Available();
QWidget* Create(QWidget* parent, Kind kind);
void Navigate(QWidget* view, const QUrl& address);
void ShowFile(QWidget* view, const QString& path);
} // namespace WebViews
