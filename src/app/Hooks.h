#pragma once
// Operations of the parts of the program that are not built yet. The main window's commands already call them
// with what they will need; until its part is built each one only records that it was reached (tests read the
// record) and does nothing else. A part that is built replaces the bodies of its hooks (Hooks.cpp) with the
// real work and drops the recording.
#include <QString>
#include <QStringList>

class QWidget;

namespace Hooks {

// Every hook call, in order, as "Group::Operation" or "Group::Operation(argument)".
QStringList& Log();
void Reached(const QString& name);

// Database core: the code-list editors of the database window (until the editors are built).
namespace DatabaseCore {
void EditCodeList(QWidget* dbWindow, const QString& table, bool abbreviations, bool colour);
void EditCountryCodeList(QWidget* dbWindow);
void OpenAudioLanguageQuery(QWidget* dbWindow);
} // namespace DatabaseCore

} // namespace Hooks
