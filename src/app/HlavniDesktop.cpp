// Members of the main window for features of the Windows desktop that this one does not have.
#include "app/Hlavni.h"

void TFTAVR::CreateTaskbarButtons() {} // the desktop has no taskbar thumbnail buttons: left out
