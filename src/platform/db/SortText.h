#pragma once
// The sort text of a loaded list: keys of a field name and a direction word ("ASC" or "DESC", any case; ASC
// when left out), separated by "," or ";"; blanks around the keys and a trailing separator are allowed.
// All of "nazev ASC;", " n asc,nazev asc, rok desc" and "id asc;" are sort texts.
#include <QString>
#include <vector>

namespace SortText {

struct Key {
    QString field;
    bool descending = false;
};

// False (with a reason) when the text is not a sort text; an empty text gives no keys.
bool Parse(const QString& text, std::vector<Key>* keys, QString* error = nullptr);

} // namespace SortText
