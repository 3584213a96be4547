/*
 * Connecting and disconnecting do nothing here, and each lookup returns an empty byte array.
 */
#include "import/Version6BookletSource.h"

Version6BookletSource::~Version6BookletSource() = default;

void Version6BookletSource::Connect(const QString&) {}

QByteArray Version6BookletSource::Get(qint64) {
    return QByteArray();
}

void Version6BookletSource::Disconnect() {}
