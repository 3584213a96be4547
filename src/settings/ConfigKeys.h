#pragma once
// The keys of app.ini: for each its section, its name, how its value is stored, its default and the setting
// it holds. Loading and saving both walk this one table, in the order the keys are written.
#include <QString>
#include <functional>
#include <variant>
#include <vector>

class TMyAppConfig;

namespace ConfigKeys {

enum class Kind {
    Text,      // kept as written
    Colour,    // a colour text, kept as written
    Password,  // stored encrypted with the passphrase
    Integer,   // decimal or 0x hexadecimal; anything else gives the default
    Flag,      // 0 is false, any other number true; anything else gives the default
    Number,    // a real number
    DetailFile // the detail template: the setting is a path under DetailFolder, the file keeps its name only
};

// The setting a key holds, reached in a settings object.
template <class T> using Field = std::function<T&(TMyAppConfig&)>;
using AnyField = std::variant<Field<QString>, Field<int>, Field<bool>, Field<float>>;

struct Key {
    QString section;
    QString name;
    Kind kind;
    // The default as text: "0" or "1" for a flag, digits for a number. A text default may name {P} the
    // program folder, {D} the documents folder, {H} the service's home page and {B} the value the setting
    // holds before loading.
    QString defaultText;
    AnyField field;
    bool xlsChecks = false; // written by SaveXlsChecks only, never by Save
};

// Every key, in the order of the file that Save writes ([xlscheck], which Save leaves alone, first).
const std::vector<Key>& All();

// A default with its names replaced by the settings' folders; before: the value held before loading.
QString ExpandDefault(const QString& defaultText, const TMyAppConfig& config, const QString& before);

} // namespace ConfigKeys
