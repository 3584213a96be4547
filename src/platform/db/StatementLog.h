#pragma once
// Tests look at what an operation ran: while a log is set, every statement that a connection of this
// thread runs through Exec, Select and the picture calls is appended to it (nullptr stops it).
#include <QStringList>

namespace StatementLog {
void Set(QStringList* log);
}
