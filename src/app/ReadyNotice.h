#pragma once
// For measuring the launch from outside: when TAVRINO_READY_FILE names a file, the program writes one line
// to it ("shown") as soon as the first database window has painted its film list with rows, after the places
// of the widgets TAVRINO_READY_WIDGETS names ("at NAME X Y"), for a driver that clicks them. Nothing is
// watched when the variable is not set.
namespace ReadyNotice {

void WatchIfAsked();

} // namespace ReadyNotice
