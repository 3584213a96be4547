#pragma once
// The comparison that "collate NOCASE" stands for on SQLite: Czech, letter case ignored, accents kept. Code
// that matches names in memory as a statement would compares with one made here.
#include <QCollator>

inline QCollator NoCaseCollator() {
    QCollator collator(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
