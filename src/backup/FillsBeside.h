#pragma once
// Rows of one table sent on several connections at once. A MySQL server parses and stores each INSERT on the
// thread of its session: one session takes a large table at the pace of one processor, several take it at the
// pace of several. Only rows whose order cannot change what is stored go so (the caller judges that), into a
// table nobody else sees until it is swapped in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

class Connection;

namespace FillsBeside {

// The first statement the server refused, and why; index -1 when every one was taken.
struct Outcome {
    qsizetype failed = -1;
    QString why;
};

// Sends the count statements, statement(i) each, on conn and on up to helpers connections of their own
// opened like it, each taking the next one not yet sent until none is left. A helper's session is first
// brought to where conn's stands by the settings, in order; a helper that cannot open or take them sends
// nothing, and the rest go on without it. After a refusal no statement is begun; those under way end. Every
// helper's session has ended when it returns, so no statement of it is left on the server; when conn was lost
// (its server gone, its wait given up) the helpers' connections are given up at once. statement is called on
// the helpers' threads. progress hears on this thread how many were taken.
Outcome Send(Connection& conn, int helpers, const QList<QByteArray>& settings, qsizetype count,
             const std::function<QByteArray(qsizetype)>& statement,
             const std::function<void(qsizetype taken)>& progress);

} // namespace FillsBeside
