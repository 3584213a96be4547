/*
 * Cuts the connections through which a receiver and its descendants reach it, leaving those to
 * other objects alone.
 */
#include "platform/ui/ChildConnections.h"

#include <QObject>

namespace ChildConnections {

void EndAll(QObject* receiver) {
    QObject::disconnect(receiver, nullptr, receiver, nullptr);
    for (QObject* child : receiver->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, receiver, nullptr);
}

} // namespace ChildConnections
