#pragma once
// Code-list editing a test gives a database window in place of the real editors: each call goes to the
// function the test set, and no editor is shown.
#include "db/CodeListEditing.h"

#include <QString>
#include <functional>

struct FakeCodeLists : CodeListEditing {
    std::function<bool(const QString& table, bool showAbbreviation, bool showColour)> edit;
    std::function<void()> editCountries;

    bool EditCodeList(const QString& table, bool showAbbreviation, bool showColour) override {
        return edit ? edit(table, showAbbreviation, showColour) : false;
    }
    void EditCountryCodeList() override {
        if (editCountries) editCountries();
    }
};
