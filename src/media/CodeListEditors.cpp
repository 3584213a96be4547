#include "media/CodeListEditors.h"

namespace CodeListEditors {
namespace {
std::function<bool(TFdb&, const QString&, bool, bool)>& CodeListEditor() {
    static std::function<bool(TFdb&, const QString&, bool, bool)> editor;
    return editor;
}
std::function<void(TFdb&)>& CountryEditor() {
    static std::function<void(TFdb&)> editor;
    return editor;
}
} // namespace

bool EditCodeList(TFdb& db, const QString& table, bool showAbbreviation, bool showColour) {
    return CodeListEditor() ? CodeListEditor()(db, table, showAbbreviation, showColour) : false;
}
void EditCountryCodeList(TFdb& db) {
    if (CountryEditor()) CountryEditor()(db);
}
void SetCodeListEditor(std::function<bool(TFdb&, const QString&, bool, bool)> editor) {
    CodeListEditor() = std::move(editor);
}
void SetCountryEditor(std::function<void(TFdb&)> editor) {
    CountryEditor() = std::move(editor);
}
} // namespace CodeListEditors
