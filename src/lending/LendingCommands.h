#pragma once
// What the main menu calls for lending and contacts, with the window it works on spelled out.
class QWidget;
class TFdb;
class TMyAppConfig;

namespace LendingCommands {

// "Hromadné odeslání emailu": the mass e-mail dialog on the window's contact list; the SMTP settings the
// user changes there go into the settings. Nothing happens without a database window.
void ShowMassEmail(QWidget* parent, TFdb* db, TMyAppConfig& config);

} // namespace LendingCommands
