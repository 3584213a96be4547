#pragma once
// The code-list editors the database window runs: a subsystem above the window provides them and the window
// brings its lists up to date after a change.
#include <QString>

class CodeListEditing {
public:
    virtual ~CodeListEditing() = default;
    // Shows the editor of a code list; true when the user changed the list.
    virtual bool EditCodeList(const QString& table, bool showAbbreviation, bool showColour) = 0;
    // Shows the country editor.
    virtual void EditCountryCodeList() = 0;
};
