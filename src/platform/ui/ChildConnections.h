#pragma once
// Qt ends an object's connections only in ~QObject, after the destructors of the classes built on it have run
// and their members are gone. Until then ~QWidget hides the window and deletes its children, and their
// signals (the active tab changed, a window that loses its focus, a list that goes) would still reach the
// slots and handlers of an object that is half destroyed. A window that connects its children's signals to
// itself and may be destroyed while it is shown ends those connections in its own destructor, before its
// members go.
class QObject;

namespace ChildConnections {

// Ends every connection to the receiver (as receiver or as the context of a handler) from the receiver itself
// and from every object below it.
void EndAll(QObject* receiver);

} // namespace ChildConnections
