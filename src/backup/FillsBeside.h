#pragma once
// Rows of one table sent on several connections at once. A MySQL server parses and stores each INSERT on the
// thread of its session: one session takes a large table at the pace of one processor, several take it at the
// pace of several. Only rows whose order cannot change what is stored go so (the caller judges that), into a
// table nobody else sees until it is swapped in.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class Connection;
class QThread;

class FillsBeside {
public:
    // Helpers connections of their own, opened like conn (on threads of their own, from now on) to send
    // beside it. A helper that cannot open sends nothing; the rest go on without it.
    FillsBeside(Connection& conn, int helpers);
    // Every helper's session has ended: no statement of it is left on the server.
    ~FillsBeside();
    FillsBeside(const FillsBeside&) = delete;
    FillsBeside& operator=(const FillsBeside&) = delete;

    // The first statement the server refused, and why; index -1 when every one was taken. lost: its
    // connection was lost with it, so the server may have taken it all the same.
    struct Outcome {
        qsizetype failed = -1;
        QString why;
        bool lost = false;
    };
    // Sends the count statements, statement(i) each, on the connection and on the helpers ready by then,
    // each taking the next one not yet sent until none is left. A helper's session is first brought to where
    // the connection's stands by settings, every setting its session took from its start in order (a helper
    // sends those it has not sent yet); a helper that cannot take them, or whose statement was refused, sends
    // nothing more. After a refusal no statement is begun; those under way end. When the connection was lost
    // (its server gone, its wait given up) the helpers' connections are given up at once. statement is called
    // on the helpers' threads. progress hears on this thread how many were taken.
    Outcome Send(const QList<QByteArray>& settings, qsizetype count,
                 const std::function<QByteArray(qsizetype)>& statement,
                 const std::function<void(qsizetype taken)>& progress);

private:
    struct Shared;
    Connection& conn_;
    std::shared_ptr<Shared> shared_;
    std::vector<std::unique_ptr<QThread>> threads_;
};
