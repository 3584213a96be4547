#pragma once
// The main window's online indicator (a panel of its status bar): the online commands report that the
// service has accepted the user; the main window installs what shows it.
#include <functional>

namespace OnlineIndicator {

void SetHandler(std::function<void()> showSignedIn);
// Shows the signed-in state (nothing without a main window).
void ShowSignedIn();

} // namespace OnlineIndicator
