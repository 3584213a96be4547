/*
 * Supplies a source without booklets: connecting does nothing and Get returns an empty array.
 */
#include "import/BookletSource.h"

BookletSource::~BookletSource() = default;

void BookletSource::Connect(const QString&) {}

QByteArray BookletSource::Get(qint64) {
    return QByteArray();
}

void BookletSource::Disconnect() {}
