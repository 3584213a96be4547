#pragma once
// Makes database windows: the window of src/db and every subsystem's part of it, in one order.
class ProgressWindow;
class QWidget;
class TFdb;
class TMyAppConfig;

namespace DbWindowAssembly {

// A database window with all its parts, created and shown as for a window visible from the start; its
// closing stops the parts. The creator then attaches DbConfig, opens UniDatabase and sets the caption.
// config and progress may be null (a window made without settings or progress window).
TFdb* Make(TMyAppConfig* config = nullptr, ProgressWindow* progress = nullptr, QWidget* parent = nullptr);

} // namespace DbWindowAssembly
