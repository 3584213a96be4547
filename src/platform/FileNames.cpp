/*
 * Replaces characters one for one, so "a:b?" becomes "a_b_", and completes folder paths.
 */
#include "platform/FileNames.h"

#include <QDir>

namespace FileNames {

QString SafeFileName(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        switch (c.unicode()) {
        case '*':
        case '"':
        case ':':
        case '/':
        case '?':
        case ',':
        case '\\':
            c = QLatin1Char('_');
            break;
        default:
            break;
        }
    }
    return out;
}

QString AddTrailingBackslash(const QString& path) {
    const QChar sep = QDir::separator();
    // An empty path comes back as the separator alone, which is the root folder on Unix.
    return path.endsWith(sep) ? path : path + sep;
}

} // namespace FileNames
