/*
 * Turns sort text into a list of keys in one pass, cutting it at separators and then at blanks,
 * and gives either the whole list or none of it.
 */
#include "platform/db/SortText.h"

#include <QRegularExpression>

namespace SortText {

bool Parse(const QString& text, std::vector<Key>* keys, QString* error) {
    keys->clear();
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = text.split(separators);
    for (const QString& raw : parts) {
        const QString part = raw.trimmed();
        // "id asc;" splits into "id asc" and "", and the second is skipped here, so words[0] below
        // is never blank.
        if (part.isEmpty()) continue; // a trailing separator, or an empty text

        const QStringList words = part.split(blanks);
        Key key;
        key.field = words[0];
        if (words.size() > 2) {
            // Keys already read are dropped too, so a failed call leaves no partial order behind.
            if (error) *error = QStringLiteral("Chybná položka řazení „%1“").arg(part);
            keys->clear();
            return false;
        }
        if (words.size() == 2) {
            if (words[1].compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
                key.descending = true;
            else if (words[1].compare(QLatin1String("asc"), Qt::CaseInsensitive) != 0) {
                // The field name itself is not checked here against any list of columns.
                if (error) *error = QStringLiteral("Neznámý směr řazení „%1“").arg(words[1]);
                keys->clear();
                return false;
            }
        }
        keys->push_back(key);
    }
    return true;
}

} // namespace SortText
