#pragma once
// One connection to a catalogue database, chosen by provider name: "SQLite" (database = file path), "MySQL"
// or "PostgreSQL". A connection belongs to the thread that opened it: used from another thread it refuses
// (false, empty result); a worker opens its own with the same parameters (Open(other.Params())).
#include "platform/db/SocketWatch.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QThread;

struct ConnectionParams {
    QString provider; // "SQLite", "MySQL" or "PostgreSQL"
    QString server;
    int port = 0; // 0: the driver's default port
    QString user;
    QString password;
    QString database; // file path for SQLite, database name on a server
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens (or reopens) the connection. An SQLite file is opened only when it exists unless create is set.
    // On SQLite, "collate NOCASE" compares Czech-aware and case-insensitively, with accents kept (Ch = ch,
    // Č = č, Á != A), and orders in Czech alphabetical order.
    // A server that does not answer (a firewall dropping packets, a host that is down, a port that takes the
    // connection and says nothing) fails the open after kConnectTimeoutSeconds; a user who gives up the wait
    // for it ("Zrušit") fails it at once, and LastError() says so. A server connection that fails leaves a
    // Czech LastError() that names the server. A MySQL connection sends the server no file of
    // this computer, whatever a statement asks for (LOAD DATA LOCAL fails).
    bool Open(const ConnectionParams& params, bool create = false);
    static constexpr int kConnectTimeoutSeconds = 5;
    // The options of a Qt SQL driver ("QMYSQL", "QPSQL") that bound the opening of a connection by
    // kConnectTimeoutSeconds, and on MySQL every later wait for the server by WaitLimitSeconds(); empty for
    // another driver. Every server connection of the program takes them.
    static QString ConnectOptions(const QString& driver);
    static QString ConnectOptions(const QString& driver, int waitLimitSeconds);
    // How long a statement waits for a row another session holds before it fails (MariaDB's own default;
    // PostgreSQL connections take it when they open).
    static constexpr int kLockWaitSeconds = 50;

    // Every wait on a server is bounded: a server that sends nothing for WaitLimitSeconds() while a
    // statement runs (it hangs, its host is gone, a firewall drops the connection) fails that statement with
    // a Czech LastError() naming the server, and the connection counts as lost (below). A long result that
    // keeps coming is not cut; the limit is far above what the longest silent statement of the program (a
    // bulk change of every film of a large catalogue) takes on a busy machine. A connection takes the limit
    // when it opens.
    static constexpr int kDefaultWaitLimitSeconds = 120;
    static int WaitLimitSeconds();
    // Tests shorten the limit; 0 or less gives the default back.
    static void SetWaitLimitSeconds(int seconds);

    // A server connection that broke (the server was restarted, went away or did not answer in time) fails
    // the statement that found it with a Czech LastError() naming the server. The next statement outside
    // a transaction connects again first, once; when that fails, it fails with the reason, and the one
    // after tries again. Inside a transaction what was done is gone with the connection: every further
    // statement and Commit() fail, until the caller's Rollback() ends it. The statements that follow a loss
    // before the thread's events run again (the rest of the same action) fail at once.
    // A read alone is spared that: a select outside a transaction, in an action that has written nothing
    // yet, that finds the connection closed before it is sent (the server restarted, or ended the session)
    // connects again and runs once more without a word, as it never reached the server. A write is never
    // run again, nor is a statement the server answered, with an error (a held row, a deadlock, any
    // refusal) or with an answer lost on its way back, nor one the server did not answer in time.
    // The session that the lost connection left on the server is ended at once from a short fresh connection
    // (off the calling thread, its opening and its statement each bounded by the connect time-out), and again
    // so when it connects again, where the account may end it: a session given up inside a transaction would
    // otherwise hold its row locks until the server's own time-out, and every save of those rows by another
    // user would wait for it. Ready() makes a lost connection usable again in that way; true when there is
    // nothing to do.
    bool Ready();
    // After a statement that ran and failed: whether it was such a read, and the connection is open again
    // for it to run once more.
    bool ReadAgainAfterLoss(const QString& sql);
    // A reader on the driver's handle whose statement failed on a connection that stands tells it here:
    // the connection keeps the reason as LastError(), worded as for its own statements (a held row in
    // Czech), and returns it. `code` is the server's code for the failure, as the driver gives it.
    QString ReaderFailed(const QString& libraryText, const QString& code);

    // A wait on the server of this connection, made around every call into the client library: the
    // connection's own statements make one, and so does a reader that uses the driver's handle itself.
    class Wait {
    public:
        explicit Wait(Connection& connection);
        // Makes the call into the client library. On the user-interface thread of a running application the
        // call runs on a helper thread while this one waits beside it: a server that does not answer within
        // kWaitWindowAfterMs brings up a window that names it and keeps the program's windows painting, and
        // its "Zrušit" gives the connection up (lost, as below), so that the call returns at once. Elsewhere
        // (a worker's own connection, SQLite) the call runs here as it is.
        bool Run(const std::function<bool()>& call);
        // The same for a call that holds whatever it uses itself (an opening on a handle of its own): there
        // "Zrušit" ends the wait at once and leaves the call to end on its helper thread, which lets go of
        // what the call holds once it returns. False then, and Left() says so.
        bool RunOrLeave(std::function<bool()> call);
        bool Left() const { return left_; }
        // Makes count calls one after another, until one returns false, as Run makes one: the window shows
        // while one call has waited kWaitWindowAfterMs and goes when it is answered. answered(n) hears on
        // this thread that n calls are done, at each hundredth part and at the end. The number of calls that
        // returned true.
        qsizetype RunSeries(qsizetype count, const std::function<bool(qsizetype)>& call,
                            const std::function<void(qsizetype)>& answered);
        // After a failure of what ran inside: whether it broke the connection. Then the connection is lost
        // and error, the library's text before, becomes the Czech text (that text as its detail line).
        bool Broke(QString* error, const QString& nativeCode = QString());

    private:
        bool RunBeside(std::function<bool()> call, bool mayLeave);
        bool RunHere(std::function<bool()> call, bool mayLeave, int socket);
        Connection& connection_;
        SocketWatch watch_;
        QElapsedTimer clock_;
        bool cancelled_ = false;
        bool left_ = false;
        // Whether the server had ended the connection before the call sent anything.
        bool foundClosed_ = false;
    };
    // How long a call waits for the server quietly before the window with "Zrušit" appears.
    static constexpr int kWaitWindowAfterMs = 1000;
    // The window a call waits behind. This layer opens no window of its own: the program installs one when it
    // starts. Without one every call runs on the thread that makes it, and nobody can end its wait.
    struct WaitWindow {
        // Whether a call made on the calling thread runs on a helper thread while this one waits beside it,
        // keeping its windows painting: the user-interface thread of a running application.
        std::function<bool()> waitsBeside;
        // Shows the window with text() at once and handles the thread's events until ended() says the call
        // is over; its "Zrušit" calls stop() once. text() is asked again while the window shows: the program
        // may learn what the server waits for only once the wait has begun.
        std::function<void(const std::function<QString()>& text, const std::function<bool()>& ended,
                           const std::function<void()>& stop)>
            show;
    };
    // Installed before the first connection opens, on the user-interface thread.
    static void InstallWaitWindow(WaitWindow window);
    // What the wait window says while a call of this connection waits, in place of the plain wait for its
    // server: a wait whose "Zrušit" leaves something the user must know of says so. Empty gives the plain
    // text back.
    void SetWaitText(const QString& text) { waitText_ = text; }
    const QString& OwnWaitText() const { return waitText_; }
    // Waits on this thread for work that other threads do on this connection's server, on sessions of their
    // own, as a call of the connection waits: quietly while endedWithin(kWaitWindowAfterMs) says the work
    // has not ended within that time, then (on the user-interface thread) behind the window that names the
    // server and says text(), asked again while it shows. Its "Zrušit" calls stop() once, which must end
    // the work at once (its sessions ended on the server); the window goes once the work has ended.
    // endedWithin(ms) waits up to ms for the work to end and tells whether it has. Elsewhere it waits for
    // the work alone. False when the user gave the wait up.
    bool WaitForOthers(const std::function<bool(int ms)>& endedWithin, const std::function<QString()>& text,
                       const std::function<void()>& stop);
    // Whether a call of the owning thread waits for the server (its window may show): meanwhile the
    // statements of other events on this connection are refused.
    bool WaitsForServer() const { return beside_; }
    // Whether the calling thread may use the driver's handle: the thread that opened the connection, or the
    // helper thread that makes a call for it while that thread waits.
    bool CallsFromHere() const;
    // "host:port" of a server connection's parameters, as messages name the server.
    static QString ServerName(const ConnectionParams& params);
    // A connection of a change that holds the catalogue's claim itself (TablesAside) opens without passing
    // the gate every other connection to a catalogue passes: it would wait for its own claim.
    void SetGateless(bool gateless) { gateless_ = gateless; }
    bool Gateless() const { return gateless_; }
    // What the gate finished as the connection last opened (a restore cut off, put back), for whoever opened
    // it to tell the user once: taking it clears it. Empty when there was nothing.
    QString TakeGateNotice() { return std::exchange(gateNotice_, QString()); }
    // Whether the connection was lost because the user ended a wait for its server ("Zrušit"), or its stop
    // switch was thrown.
    bool WaitCancelled() const { return lost_ && lossCancelled_; }
    // Whether the last Open failed because the user gave up its wait ("Zrušit"): the user's choice, no fault.
    bool OpenGivenUp() const { return openGivenUp_; }

    // Stops the work of a connection that another thread waits for (a worker told to stop, a helper of a
    // change given up), from any thread: the call the connection makes ends at once, as a wait the user gave
    // up does (the connection lost, its session ended on the server from a short connection of its own), and
    // every later call fails at once, an opening too. Nothing then waits for the server on its behalf.
    class StopSwitch {
    public:
        StopSwitch();
        void Stop() const;
        bool Stopped() const;

    private:
        friend class Connection;
        struct State;
        std::shared_ptr<State> state_;
    };
    // The connection obeys the switch from now on; set on its own thread, before it opens.
    void ObeyStop(const StopSwitch& stopSwitch) { stopSwitch_ = stopSwitch.state_; }
    void Close();
    bool IsOpen() const;
    const ConnectionParams& Params() const { return params_; }
    const QString& ProviderName() const { return params_.provider; }
    bool IsSQLite() const { return params_.provider == QLatin1String("SQLite"); }
    bool IsMySQL() const { return params_.provider == QLatin1String("MySQL"); }
    bool IsPostgreSQL() const { return params_.provider == QLatin1String("PostgreSQL"); }

    // Sets the modes every session of the program reads and writes in (Open sets them): on MySQL UTF-8 and
    // the strict mode, in which "x" is a text and a backslash escapes in it; on PostgreSQL texts in which a
    // backslash is a character, and the wait for a row another session holds. False with LastError().
    [[nodiscard]] bool SetSessionModes();
    // From now on the server takes one statement a call, also after the connection is opened again: on
    // MySQL the Qt driver lets a call hold several, which is turned off; on SQLite the driver runs the first
    // statement of a call only. PostgreSQL's driver sends what it is given as it is: there the caller sends
    // one statement a call. False with LastError() when the server refused it.
    [[nodiscard]] bool RefuseMultiStatements();
    // Runs one statement; false on failure (LastError() tells why). Inside a transaction a failed statement
    // undoes only itself on every provider; the transaction stays usable.
    bool Exec(const QString& sql);
    // The same with values bound to the "?" placeholders of the statement (texts, numbers, bytes, NULL).
    bool Exec(const QString& sql, const QVariantList& values);
    // Runs one statement given as its bytes, which reach the server as they are (on MySQL also bytes that
    // are not UTF-8, inside a text whose character set the session names); elsewhere they must be UTF-8.
    // Made for a long series run whole or not at all (a restore): on PostgreSQL the server takes one
    // statement in it alone, and inside a transaction a failed statement leaves the transaction failed, for
    // the caller to roll back (no savepoint of its own, unlike Exec).
    bool ExecBytes(const QByteArray& statement);
    // Runs the statements one a call as ExecBytes does, one after another until one fails, in one wait on the
    // server: the window that names the server shows only while one statement has waited kWaitWindowAfterMs
    // (a long series of quick statements shows none), and its "Zrušit" gives the connection up. progress
    // hears on this thread how many were done, at least at each hundredth part and at the end. False at the
    // first that failed, its index in *failed, LastError() telling why.
    bool ExecBytesSeries(const QList<QByteArray>& statements,
                         const std::function<void(qsizetype done)>& progress, qsizetype* failed);
    // A statement of a series; on PostgreSQL a "COPY … FROM STDIN" with the rows it reads, in COPY's text
    // form (ServerRows::RunPgBytes), which must be UTF-8 as the statement.
    struct SeriesStatement {
        SeriesStatement(QByteArray s = {}) : statement(std::move(s)) {}
        QByteArray statement;
        std::optional<QByteArray> copyRows;
        // PostgreSQL: bytes bound to the statement's $1, $2, … as bytea, sent as they are (no text of
        // them for the server to read and decode).
        QList<QByteArray> byteaValues;
    };
    // The same for count statements that statement(i) makes as they are sent, on the thread that sends them:
    // a long series never stands in memory whole.
    bool ExecBytesSeries(qsizetype count, const std::function<SeriesStatement(qsizetype)>& statement,
                         const std::function<void(qsizetype done)>& progress, qsizetype* failed);
    // Whether the connection was lost (its server gone, its wait given up) and is not connected again yet.
    bool IsLost() const { return lost_; }
    // Runs a query and leaves the whole result for reading forward; ok tells whether it ran. Other
    // statements may run on the connection while the result is being read.
    QSqlQuery Select(const QString& sql, bool* ok = nullptr);
    // The same with values bound to the "?" placeholders of the statement.
    QSqlQuery Select(const QString& sql, const QVariantList& values, bool* ok = nullptr);
    QString LastError() const;
    // The number of rows the last successful Exec inserted, changed or deleted (-1 when the driver cannot
    // tell). Idempotent changes test it: a row already gone means the change was made before.
    int RowsAffected() const { return rowsAffected_; }

    // A real transaction on every provider.
    bool Begin();
    // A connection lost while the commit was on its way leaves open whether the server wrote the change:
    // LastError() says so and how to find out, never that it was not written.
    bool Commit();
    // Whether the last Commit() was such a one: a caller that would say that its change failed leaves the
    // word to LastError().
    bool CommitOutcomeUnknown() const { return commitOutcomeUnknown_; }
    bool Rollback();
    bool InTransaction() const { return inTransaction_; }
    // A read-only transaction that sees the whole database as it was at its start, for a reader of many
    // tables that must not see another session's change half way: on MySQL REPEATABLE READ with a consistent
    // snapshot, on PostgreSQL REPEATABLE READ; ended by Rollback() (or Commit()). Call it outside a
    // transaction.
    bool BeginSnapshot();

    // The server's session of a connection: its id, and what tells it from a later session that took the
    // same id (a server started again counts ids anew). Unknown (id -1) where the server tells neither.
    struct Session {
        qint64 id = -1;
        QString since;
        // MySQL/MariaDB: what tells the server from another that the same address may lead to (a proxy
        // before several servers): its host name, port, data folder, server id and uid as it tells them.
        // MariaDB counts each server's ids on its own, so an id names a session of that server alone.
        QString server;
    };
    // Whether a MySQL/MariaDB session seen earlier is one of the same run of the same server as a session
    // seen now, so that its id still names it: the same server, started in the same second (the two readings
    // of the server's uptime may differ by one). (PostgreSQL names a session by its process id and the
    // moment it began, which each statement about it compares.)
    static bool SameServerRun(const Session& earlier, const Session& now);
    const Session& ServerSession() const { return session_; }
    // The session that sent the last commit whose answer was lost: as long as the server keeps it, the
    // commit may still be done.
    const Session& LostCommitSession() const { return lostCommitSession_; }
    enum class SessionState { Gone, Kept, Failed };
    // Whether the server still keeps the session, waiting up to atMostMs for it to go (a session given up is
    // ended when the connection is made again; the server may take a moment to let it go). A session still
    // there is ended once more, from a fresh short connection, within that wait: the ends sent before may
    // have been lost. Gone for an unknown session, whose end nobody can see; Failed when the server could
    // not be asked (LastError()).
    SessionState WaitUntilGone(const Session& session, int atMostMs);

    // The id that the database gave the row of the last insert on this connection; -1 when unknown (no
    // insert yet, or the insert took no automatic id).
    qint64 LastInsertId();

    // Picture columns hold bytes: a blob on SQLite and MySQL, an oid naming a large object on PostgreSQL.
    // The condition selects the row ("film_id=5"); it is built like any other statement text.
    // ReadPicture gives the bytes of the first row (empty when there is no row or no picture); ok is false
    // only when the statement failed.
    QByteArray ReadPicture(const QString& table, const QString& column, const QString& condition,
                           bool* ok = nullptr);
    // Replaces the picture of the rows; empty bytes clear it (NULL). On PostgreSQL the large object that
    // no row refers to any more is removed with it.
    bool WritePicture(const QString& table, const QString& column, const QString& condition,
                      const QByteArray& bytes);
    // The select-list expression that gives the bytes of a picture column in a query of one's own.
    QString PictureBytesExpression(const QString& column) const;

    QSqlDatabase& Database() { return db_; }
    const QString& ConnectionName() const { return name_; }

private:
    void SetError(const QString& e) { lastError_ = e; }
    QString LostText() const;
    QString BusyText() const;
    bool Refused() const;
    static QString ConnectFailure(const ConnectionParams& params, const QSqlError& error);
    // The text of a statement that failed on a connection that still stands: a row held by another session
    // in Czech, otherwise the server's own words without the driver's sentence.
    QString StatementFailure(const QSqlError& error) const;
    QString DriverFailure(Wait& wait);
    void HoldOff();
    void Wrote();
    bool Reconnect();
    void StillLost();
    // The line that ends the text of a lost connection.
    static QString AgainText();
    Session CurrentSession();
    void EndSession(const Session& session);
    // Ends the session from a fresh connection on a thread of its own, whose statement waits no longer for
    // the server than its opening may.
    static void EndSessionSoon(const ConnectionParams& params, const Session& session);
    bool OwnThread();
    bool RunStatement(QSqlQuery& q, const QString& sql, const QVariantList* values = nullptr);
    QSqlQuery RunSelect(const QString& sql, const QVariantList* values, bool* ok);
    bool RawExec(const QString& sql);
    void AfterExec(QSqlQuery& q, const QString& sql);
    bool RegisterCollation();
    static bool IsInsert(const QString& sql);
    static bool IsRead(const QString& sql);
    bool MayReadAgain(const QString& sql) const;

    ConnectionParams params_;
    QString name_;
    QSqlDatabase db_;
    QString lastError_;
    QThread* owner_ = nullptr;
    bool inTransaction_ = false;
    qint64 lastInsertId_ = -1;
    int rowsAffected_ = -1;
    bool lastInsertIdPending_ = false;
    bool lost_ = false;
    // Why the connection is lost: every statement refused until it connects again says it.
    QString lossText_;
    // Set while the action that lost the connection goes on; cleared when the thread's events run again.
    std::shared_ptr<bool> holdOff_ = std::make_shared<bool>(false);
    QElapsedTimer holdOffClock_;
    // Set by the first write of an action; cleared when the thread's events run again.
    std::shared_ptr<bool> wrote_ = std::make_shared<bool>(false);
    // Whether the loss was a server that stopped answering rather than a connection found closed.
    bool lossTimedOut_ = false;
    // Whether the loss was the user ending the wait for the server ("Zrušit").
    bool lossCancelled_ = false;
    // Whether the loss was a connection the server had closed before the statement was sent.
    bool lossFoundClosed_ = false;
    bool commitOutcomeUnknown_ = false;
    Session lostCommitSession_;
    Session session_;
    // The session a lost connection left behind, to end once connected again.
    Session predecessor_;
    int waitLimitSeconds_ = kDefaultWaitLimitSeconds;
    // Set while a call runs on a helper thread and the owning thread waits: what the owning thread's events
    // would run on the connection meanwhile is refused.
    bool beside_ = false;
    bool oneStatementPerCall_ = false;
    bool gateless_ = false;
    QString gateNotice_;
    bool openGivenUp_ = false;
    QString waitText_;
    // A short connection that ends another's session (or asks the server whom another's wait holds): its
    // waits are bounded by the connect time-out, and its own session is not ended when it is lost.
    bool ender_ = false;
    // The switch that stops this connection's calls from another thread; none for most.
    std::shared_ptr<StopSwitch::State> stopSwitch_;
    // Lets the stop switch reach one call (or series) while it runs.
    class StopReach;
    bool StopThrown() const;
    // What the wait window says while a call of this connection waits.
    std::function<QString()> WaitWindowText();
};
