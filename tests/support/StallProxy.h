#pragma once
// A relay on 127.0.0.1 in front of a real database server, for a server that stops answering or restarts
// while the program is connected to it:
//   Pause()    the server hangs (its process stopped): connections stay up and the kernel takes what is sent,
//              but nothing is relayed either way and a new connection is never served. It ends by itself
//              after at most the given time, so that a program that waits without a limit still comes back.
//   Resume()   the server answers again.
//   Restart()  the server went down and came back: every connection is closed, new ones are served.
//   Cut()      the network between broke and came back: the connections made so far carry nothing more
//              either way; their client waits for an answer in vain and the server never learns that its
//              client went away (it keeps the session, and what it holds). New connections are served.
//   LoseNextAnswer()  the next request on the connections made so far reaches the server and is answered
//              there, then the connection breaks before the answer comes back: the client finds it closed,
//              the server keeps its end as Cut() does, and what the request did is certainly done. New
//              connections are served.
//   LoseAnswerTo(words)  the same for the first request that holds these words ("COMMIT"); the requests
//              before it are relayed as usual.
//   LoseRequest(words)  the first request that holds these words never reaches the server: the connection
//              breaks in its place, the client finds it closed and the server keeps its end as Cut() does,
//              so that what the request would have done is certainly not done.
//   LoseEveryRequest(words, silently)  from now on, on the connections made so far and those to come, every
//              request that holds these words never reaches the server: silently, its connection carries
//              nothing more either way, and the client waits for an answer in vain (Cut()); otherwise the
//              connection breaks in its place (LoseRequest()). Carry() ends it: the network carries again.
//              Lost() counts the requests it kept from the server.
#include <QByteArray>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class Connection;
struct ConnectionParams;

class StallProxy {
public:
    StallProxy(const QString& host, int port);
    ~StallProxy();
    StallProxy(const StallProxy&) = delete;
    StallProxy& operator=(const StallProxy&) = delete;
    int Port() const { return port_; }
    // The server as the program names it in its messages: the relay's address.
    QString Server() const { return QStringLiteral("127.0.0.1:") + QString::number(port_); }
    // Opens the connection with these parameters on the relay in place of the server. On a busy machine the
    // relay's thread or the server may take the first connection late: it tries a few times.
    bool Open(Connection& connection, ConnectionParams params) const;
    void Pause(int atMostMs = 30000);
    void Resume();
    void Restart();
    void Cut();
    void LoseNextAnswer();
    void LoseAnswerTo(const QByteArray& words);
    void LoseRequest(const QByteArray& words);
    void LoseEveryRequest(const QByteArray& words, bool silently);
    void Carry();
    int Lost() const { return lost_; }

private:
    enum class Mode { Relay, LoseAnswer, LoseRequest, Cut };
    struct Pair {
        int client;
        int server;
        Mode mode;
        QByteArray words;       // LoseAnswer, LoseRequest: the request meant; empty for any
        bool answering = false; // LoseAnswer: the request is on its way, its answer is to be swallowed
    };
    void Run();
    // The client's end closes; the server's stays, carrying nothing more (Cut).
    static void BreakClient(Pair* pair);
    // Has the relay thread put the connections made so far in that mode, and waits until it has.
    void Change(Mode mode, const QByteArray& words = QByteArray());

    QString host_;
    int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> restart_{false};
    std::atomic<int> newMode_{-1};            // a Mode for the connections made so far, -1 when none
    QByteArray newWords_;                     // set before newMode_, read by the relay after it
    std::atomic<long long> pausedUntilMs_{0}; // steady clock, ms; 0 when relaying
    std::mutex lostMutex_;
    QByteArray lostWords_; // LoseEveryRequest: the requests meant; empty when none
    bool lostSilently_ = false;
    std::atomic<int> lost_{0};
    std::vector<Pair> pairs_; // the relay thread's own
    std::thread thread_;
};

// The connections' wait limit for one test; the program's own again when it ends.
class ScopedWaitLimit {
public:
    explicit ScopedWaitLimit(int seconds);
    ~ScopedWaitLimit();
    ScopedWaitLimit(const ScopedWaitLimit&) = delete;
    ScopedWaitLimit& operator=(const ScopedWaitLimit&) = delete;
};
