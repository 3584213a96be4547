#include "platform/db/Connection.h"
#include "platform/db/NoCaseCollator.h"
#include "platform/db/ServerRows.h"
#include "platform/db/StatementLog.h"
#include "platform/db/TablesAside.h"

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QCollator>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {
QString NewConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("tavrino-%1").arg(counter.fetchAndAddRelaxed(1));
}

// SQLite's own NOCASE folds only ASCII letters and orders by code, so "Čas" and "čas" differ and "Žena"
// sorts before "auto". The program's statements say "collate NOCASE" wherever a name is compared, so
// the Czech comparison takes that name on every handle: case ignored, accents kept, Czech order.
// It is registered for UTF-8, the encoding of our files: SQLite prefers the built-in comparison of the
// database's own encoding over one registered for another.
int CompareCzechNoCase(void* collator, int len1, const void* s1, int len2, const void* s2) {
    return static_cast<QCollator*>(collator)->compare(QString::fromUtf8(static_cast<const char*>(s1), len1),
                                                      QString::fromUtf8(static_cast<const char*>(s2), len2));
}
void DestroyCollator(void* collator) {
    delete static_cast<QCollator*>(collator);
}

// The detail of a server failure on one line: the server's (or its client library's) own words. Qt's drivers
// put a sentence of their own after them ("QMYSQL: Unable to execute query", translated), which says only
// that the call failed, as the Czech sentence before the detail does already.
QString ServerWords(const QString& errorText) {
    QString words = errorText.simplified();
    for (const char* driver : {"QMYSQL: ", "QPSQL: "}) {
        const int at = words.lastIndexOf(QLatin1String(driver));
        if (at == 0 || (at > 0 && words.at(at - 1) == QLatin1Char(' '))) words.truncate(at);
    }
    return words.trimmed();
}
} // namespace

namespace {
thread_local QStringList* statementLog = nullptr;
QAtomicInt waitLimitSeconds = Connection::kDefaultWaitLimitSeconds;
// The connection whose call the current (helper) thread makes while the connection's own thread waits.
thread_local const Connection* callingFor = nullptr;
Connection::WaitWindow& WaitWindowHook() {
    static Connection::WaitWindow window;
    return window;
}

// Whether the server ended the connection while it was idle: it closed its end, or spoke unasked, which it
// does only to say that it ends the session. A call made then sends its statement nowhere.
bool ServerEnded(int socket) {
    if (socket < 0) return false;
    pollfd idle{socket, POLLIN | POLLRDHUP, 0};
    return ::poll(&idle, 1, 0) > 0 && (idle.revents & (POLLIN | POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// What the window that shows a wait for the server says.
QString WaitText(const QString& server) {
    return QStringLiteral("Čekám na odpověď serveru %1…").arg(server);
}

// Why an opening failed whose wait the user gave up.
QString OpenGivenUpText(const ConnectionParams& params) {
    return QStringLiteral("Čekání na odpověď serveru %1 bylo zrušeno, spojení s ním nebylo navázáno.")
        .arg(Connection::ServerName(params));
}

// The helper threads of the user-interface thread's calls. One is enough but while a wait handles events, a
// window may wait on another connection: it gets a thread of its own.
QThreadPool* CallThreads() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool(); // outlives the application
        p->setMaxThreadCount(8);
        // Every call has ended as the program ends but an opening whose wait the user gave up, bounded by the
        // connect time-out: it lets go of its driver while the program's database registry still stands.
        if (QCoreApplication::instance()) qAddPostRoutine([] { CallThreads()->waitForDone(); });
        return p;
    }();
    return pool;
}
// The threads that end the sessions of lost connections (and ask the server whom a wait holds). The program
// waits for them as it ends: each is bounded by the connect time-out and a short statement. One that waits in
// vain for a network that carries nothing does not hold up the next, which may find it carrying again.
QThreadPool* SessionEnders() {
    static QThreadPool* const pool = [] {
        auto* p = new QThreadPool(); // outlives the application; its work is waited for when that ends
        p->setMaxThreadCount(8);
        if (QCoreApplication::instance()) qAddPostRoutine([] { SessionEnders()->waitForDone(); });
        return p;
    }();
    return pool;
}
} // namespace

struct Connection::StopSwitch::State {
    std::mutex mutex;
    bool stopped = false;
    // What wakes the call under way, while one runs.
    std::function<void()> wake;
};

Connection::StopSwitch::StopSwitch() : state_(std::make_shared<State>()) {}

void Connection::StopSwitch::Stop() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    state_->stopped = true;
    if (state_->wake) state_->wake();
}

bool Connection::StopSwitch::Stopped() const {
    const std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->stopped;
}

// While a call runs, a stop shuts the connection's socket down: the client library's wait wakes to a closed
// connection and returns. The socket is held through a descriptor of its own, so that the number shut down
// is this socket's even when the library closes its own descriptor as the call fails and another thread's
// next socket takes that number.
class Connection::StopReach {
public:
    StopReach(std::shared_ptr<StopSwitch::State> state, int socket) : state_(std::move(state)) {
        if (!state_) return;
        const std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->stopped) {
            refused_ = true;
            return;
        }
        if (socket >= 0) own_ = ::fcntl(socket, F_DUPFD_CLOEXEC, 0);
        if (own_ >= 0) state_->wake = [own = own_] { ::shutdown(own, SHUT_RDWR); };
    }
    ~StopReach() {
        if (!state_) return;
        const std::lock_guard<std::mutex> lock(state_->mutex);
        state_->wake = nullptr;
        if (own_ >= 0) ::close(own_);
    }
    StopReach(const StopReach&) = delete;
    StopReach& operator=(const StopReach&) = delete;
    // Thrown before the call: it is not made.
    bool Refused() const { return refused_; }
    bool Stopped() const {
        if (!state_) return false;
        const std::lock_guard<std::mutex> lock(state_->mutex);
        return state_->stopped;
    }
    // A stop wakes the waiting thread this way (a call with no socket yet, run beside it), after the socket;
    // at once when it came since the call began.
    void WakeAlso(std::function<void()> wake) {
        if (!state_) return;
        const std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->stopped) {
            wake();
            return;
        }
        state_->wake = [shut = std::move(state_->wake), wake = std::move(wake)] {
            if (shut) shut();
            wake();
        };
    }

private:
    std::shared_ptr<StopSwitch::State> state_;
    int own_ = -1;
    bool refused_ = false;
};

bool Connection::StopThrown() const {
    if (!stopSwitch_) return false;
    const std::lock_guard<std::mutex> lock(stopSwitch_->mutex);
    return stopSwitch_->stopped;
}

int Connection::WaitLimitSeconds() {
    return waitLimitSeconds.loadRelaxed();
}

void Connection::SetWaitLimitSeconds(int seconds) {
    waitLimitSeconds.storeRelaxed(seconds > 0 ? seconds : kDefaultWaitLimitSeconds);
}

void Connection::InstallWaitWindow(WaitWindow window) {
    WaitWindowHook() = std::move(window);
}

void StatementLog::Set(QStringList* log) {
    statementLog = log;
}

Connection::Connection() : name_(NewConnectionName()) {}

Connection::~Connection() {
    Close();
    db_ = QSqlDatabase();
    if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

bool Connection::Open(const ConnectionParams& params, bool create) {
    Close();
    params_ = params;
    lastError_.clear();
    openGivenUp_ = false;
    lastInsertId_ = -1;
    lastInsertIdPending_ = false;
    waitLimitSeconds_ = ender_ ? kConnectTimeoutSeconds : WaitLimitSeconds();
    owner_ = QThread::currentThread();
    QString driver;
    if (params.provider == QLatin1String("SQLite"))
        driver = QStringLiteral("QSQLITE");
    else if (params.provider == QLatin1String("MySQL"))
        driver = QStringLiteral("QMYSQL");
    else
        driver = QStringLiteral("QPSQL");
    if (driver == QLatin1String("QSQLITE") && !create && !QFileInfo::exists(params.database)) {
        SetError(QStringLiteral("Soubor databáze neexistuje: ") + params.database);
        return false;
    }
    if (QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).driverName() != driver) {
        db_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(name_);
    }
    db_ = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                        : QSqlDatabase::addDatabase(driver, name_);
    db_.setDatabaseName(params.database);
    const bool server = driver != QLatin1String("QSQLITE");
    if (server) {
        db_.setHostName(params.server);
        db_.setPort(params.port > 0 ? params.port : -1);
        db_.setUserName(params.user);
        db_.setPassword(params.password);
        db_.setConnectOptions(ConnectOptions(driver, waitLimitSeconds_));
    }
    QElapsedTimer opening;
    opening.start();
    // A server that takes the connection and says nothing holds the opening up to the time-out: a wait as
    // any other, so that the windows keep painting and show whom the program waits for. Its "Zrušit" has no
    // connection to close yet, so the opening runs on a handle of its own that the user may leave behind:
    // when it ends, its helper thread closes whatever it opened and lets the connection's old name go.
    struct Opening {
        QSqlDatabase handle;
        QString name;
        bool left = false;
        ~Opening() {
            handle = QSqlDatabase();
            if (left) QSqlDatabase::removeDatabase(name);
        }
    };
    auto attempt = std::make_shared<Opening>();
    attempt->handle = db_;
    attempt->name = name_;
    Wait wait(*this);
    if (!wait.RunOrLeave([attempt] { return attempt->handle.open(); })) {
        if (wait.Left()) {
            db_ = QSqlDatabase();
            name_ = NewConnectionName();
            attempt->left = true;
            openGivenUp_ = true;
            SetError(OpenGivenUpText(params));
            return false;
        }
        if (StopThrown()) {
            SetError(OpenGivenUpText(params));
            return false;
        }
        if (!server) SetError(db_.lastError().text());
        // The drivers report a time-out in their own words, each differently; the time it took says it for
        // both.
        else if (opening.elapsed() >= kConnectTimeoutSeconds * 1000 - 250)
            SetError(QStringLiteral("Server %1 neodpověděl do %2 s.")
                         .arg(ServerName(params))
                         .arg(kConnectTimeoutSeconds));
        else
            SetError(ConnectFailure(params, db_.lastError()));
        return false;
    }
    bool ready = driver == QLatin1String("QSQLITE") ? RegisterCollation() : SetSessionModes();
    // A statement that asks for a file of this computer (LOAD DATA LOCAL) gets none: the server would have
    // it read whatever file a statement names.
    if (ready && driver == QLatin1String("QMYSQL") && !ServerRows::RefuseLocalFiles(this)) {
        SetError(QStringLiteral("Spojení se serverem %1 nelze zabezpečit.").arg(ServerName(params)));
        ready = false;
    }
    if (ready && oneStatementPerCall_) ready = RefuseMultiStatements();
    if (!ready) {
        const QString why = lastError_;
        openGivenUp_ = WaitCancelled();
        Close();
        SetError(why);
        return false;
    }
    if (server) session_ = CurrentSession();
    // Nothing reads a catalogue before its gate: a restore another program runs is waited for, one whose
    // program is gone is finished. A connection that only ends another's session, or asks whom another's
    // wait holds, reads nothing of it.
    gateNotice_.clear();
    if (server && !gateless_ && !ender_) {
        QString why;
        if (!TablesAside::Gate(*this, &gateNotice_, &why)) {
            openGivenUp_ = WaitCancelled();
            Close();
            SetError(why);
            return false;
        }
    }
    return true;
}

bool Connection::SetSessionModes() {
    // A server that quietly cut a text or turned a bad number into 0 would report a lost value as saved;
    // in strict mode the statement fails and the caller sees it. Texts are escaped on the premise that a
    // backslash escapes in a MySQL literal and quotes stand for quotes (no ANSI_QUOTES), and that a
    // backslash in a PostgreSQL literal is an ordinary character there.
    if (IsMySQL())
        return RawExec(QStringLiteral("SET NAMES utf8mb4")) &&
               RawExec(QStringLiteral("SET SESSION sql_mode='STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,"
                                      "NO_ENGINE_SUBSTITUTION'"));
    // A save that meets a row another session holds waits for it as long as MariaDB waits by default (its
    // innodb_lock_wait_timeout), then fails saying so, where PostgreSQL would wait without an end.
    if (IsPostgreSQL())
        return RawExec(QStringLiteral("SET standard_conforming_strings = on")) &&
               RawExec(QStringLiteral("SET lock_timeout = '%1s'").arg(kLockWaitSeconds));
    return true;
}

bool Connection::RefuseMultiStatements() {
    oneStatementPerCall_ = true;
    if (!IsMySQL() || !db_.isOpen()) return true;
    if (ServerRows::SingleStatements(this)) return true;
    SetError(QStringLiteral("Spojení se serverem %1 nelze omezit na jeden příkaz.").arg(ServerName(params_)));
    return false;
}

QString Connection::ConnectOptions(const QString& driver) {
    return ConnectOptions(driver, WaitLimitSeconds());
}

QString Connection::ConnectOptions(const QString& driver, int waitLimitSeconds) {
    // MariaDB's client bounds by it both the connection and the wait for the server's first packet, so a
    // port that takes the connection and never answers fails too; libpq bounds the whole start-up by it.
    // After that MariaDB's client bounds each read and write by its own time-outs. libpq has none (and a
    // server whose process is stopped still has its kernel acknowledge data and keep-alives, so neither TCP
    // option would end the wait): a Wait bounds it instead.
    if (driver == QLatin1String("QMYSQL"))
        return QStringLiteral(
                   "MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
            .arg(kConnectTimeoutSeconds)
            .arg(waitLimitSeconds);
    if (driver == QLatin1String("QPSQL"))
        return QStringLiteral("connect_timeout=%1").arg(kConnectTimeoutSeconds);
    return QString();
}

QString Connection::ConnectFailure(const ConnectionParams& params, const QSqlError& error) {
    // The client libraries' own words, in English, follow as the detail; the known causes get a sentence.
    const QString detail = ServerWords(error.text());
    const QString code = error.nativeErrorCode();
    auto says = [&](const char* words) { return detail.contains(QLatin1String(words), Qt::CaseInsensitive); };
    const QString server = ServerName(params);
    QString sentence;
    if (code == QLatin1String("1045") || says("password authentication failed") ||
        (says("role \"") && says("does not exist")))
        sentence = QStringLiteral("Server %1 nepřijal jméno %2 nebo heslo.").arg(server, params.user);
    else if (code == QLatin1String("1049") || (says("database \"") && says("does not exist")))
        sentence = QStringLiteral("Databáze %1 na serveru %2 neexistuje.").arg(params.database, server);
    else if (code == QLatin1String("2005") || says("could not translate host name"))
        sentence = QStringLiteral("Server %1 nebyl nalezen.").arg(server);
    else if (code == QLatin1String("2002") || code == QLatin1String("2003") || says("connection refused"))
        sentence =
            QStringLiteral("Server %1 nepřijímá spojení: neběží, nebo čeká na jiném portu.").arg(server);
    else
        sentence = QStringLiteral("Spojení se serverem %1 se nepodařilo.").arg(server);
    return detail.isEmpty() ? sentence : sentence + QLatin1Char('\n') + detail;
}

QString Connection::ServerName(const ConnectionParams& params) {
    const QString host = params.server.isEmpty() ? QStringLiteral("localhost") : params.server;
    return params.port > 0 ? host + QLatin1Char(':') + QString::number(params.port) : host;
}

bool Connection::RegisterCollation() {
    const QVariant handle = db_.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) {
        SetError(QStringLiteral("SQLite: chybí spojení pro porovnávání textů"));
        return false;
    }
    sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
    auto* collator = new QCollator(NoCaseCollator());
    const int rc =
        sqlite3_create_collation_v2(h, "NOCASE", SQLITE_UTF8, collator, CompareCzechNoCase, DestroyCollator);
    if (rc != SQLITE_OK) {
        delete collator; // not taken over when registering fails
        SetError(QString::fromUtf8(sqlite3_errstr(rc)));
        return false;
    }
    return true;
}

void Connection::Close() {
    if (db_.isValid() && db_.isOpen()) db_.close();
    inTransaction_ = false;
    lost_ = false;
    session_ = Session();
}

Connection::Session Connection::CurrentSession() {
    // MariaDB counts session ids from one again when it starts, and each server counts its own: an id goes
    // with the server (one address may lead to several) and the second it started. PostgreSQL reuses process
    // ids, told apart by when the session began. A server that tells neither leaves the session unknown, and
    // nothing is ended for it.
    const QString sql =
        IsMySQL()
            ? QStringLiteral(
                  "select connection_id(), cast(unix_timestamp() - s.variable_value as signed), "
                  "concat_ws(' ', @@hostname, @@port, @@datadir, @@server_id, (select variable_value from "
                  "information_schema.global_variables where variable_name = 'SERVER_UID')) "
                  "from information_schema.global_status s where s.variable_name = 'UPTIME'")
            : QStringLiteral("select pg_backend_pid(), backend_start::text "
                             "from pg_stat_activity where pid = pg_backend_pid()");
    Session session;
    QSqlQuery q(db_);
    Wait wait(*this);
    if (wait.Run([&q, &sql] { return q.exec(sql) && q.next(); })) {
        session.id = q.value(0).toLongLong();
        session.since = q.value(1).toString();
        if (IsMySQL()) session.server = q.value(2).toString();
    } else if (q.lastError().isValid()) {
        QString why = q.lastError().text();
        wait.Broke(&why, q.lastError().nativeErrorCode());
    }
    return session;
}

void Connection::EndSessionSoon(const ConnectionParams& params, const Session& session) {
    // Off the thread that lost it, which goes on at once: a server that is gone, or a network that carries
    // nothing, costs the helper no more than the connect time-out and as long again for the statement.
    SessionEnders()->start([params, session] {
        Connection helper;
        helper.ender_ = true;
        if (helper.Open(params)) helper.EndSession(session);
    });
}

void Connection::EndSession(const Session& session) {
    if (session.id < 0 || session_.id < 0 || session.id == session_.id) return;
    QSqlQuery q(db_);
    bool ran = false;
    {
        Wait wait(*this);
        if (IsMySQL()) {
            // An id of another server, or of an earlier run of this one, would end someone else's session.
            if (!SameServerRun(session, session_)) return;
            const QString kill = QStringLiteral("kill connection %1").arg(session.id);
            ran = wait.Run([&q, &kill] { return q.exec(kill); });
        } else {
            ran = wait.Run([&q, &session] {
                if (!q.prepare(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                              "where pid = ? and backend_start = cast(? as timestamptz)")))
                    return false;
                q.addBindValue(session.id);
                q.addBindValue(session.since);
                return q.exec();
            });
        }
        // A session already gone, or one the account may not end, is no reason to fail: a refusal is
        // ignored unless it broke the new connection too.
        if (!ran) {
            QString why = q.lastError().text();
            wait.Broke(&why, q.lastError().nativeErrorCode());
        }
    }
}

bool Connection::SameServerRun(const Session& earlier, const Session& now) {
    // Ids are unique within one run of one server: the same server and the same start (to the second the
    // two readings of the server's uptime may differ by) make the id that of the session. Servers started
    // in the same second behind one address differ in what the server says of itself.
    if (earlier.server.isEmpty() || earlier.server != now.server) return false;
    bool good = false, same = false;
    const qint64 then = earlier.since.toLongLong(&good);
    const qint64 started = now.since.toLongLong(&same);
    return good && same && qAbs(started - then) <= 1;
}

Connection::SessionState Connection::WaitUntilGone(const Session& session, int atMostMs) {
    if (session.id < 0 || IsSQLite()) return SessionState::Gone;
    if (!OwnThread() || !Ready()) return SessionState::Failed;
    if (IsMySQL() && session_.id >= 0 && !SameServerRun(session, session_)) {
        // Another server behind the same address tells nothing of the session, and its id there is someone
        // else's.
        if (session.server != session_.server) {
            SetError(QStringLiteral("Spojení na adrese %1 vede k jinému serveru než spojení, na jehož konec "
                                    "program čeká: nelze zjistit, zda jeho server spojení ukončil.")
                         .arg(ServerName(params_)));
            return SessionState::Failed;
        }
        // A server started since has ended every session of its former run.
        return SessionState::Gone;
    }
    const QString sql =
        IsMySQL() ? QStringLiteral("select count(*) from information_schema.processlist where id = ?")
                  : QStringLiteral("select count(*) from pg_stat_activity "
                                   "where pid = ? and backend_start = cast(? as timestamptz)");
    QVariantList values{session.id};
    if (IsPostgreSQL()) values << session.since;
    // One wait for the whole look, which the user sees and may end as any other.
    QSqlQuery q(db_);
    bool kept = false;
    const ConnectionParams params = params_;
    Wait wait(*this);
    const bool ran = wait.Run([&] {
        QElapsedTimer clock;
        clock.start();
        for (bool ending = false;; ending = true) {
            if (!q.prepare(sql)) return false;
            for (const QVariant& value : std::as_const(values))
                q.addBindValue(value);
            if (!q.exec() || !q.next()) return false;
            kept = q.value(0).toLongLong() > 0;
            q.finish();
            if (!kept || clock.elapsed() >= atMostMs) return true;
            // The ends sent so far may have been lost on the way as the session's own connection was: a
            // session still there is ended again, from a fresh short connection, within this wait.
            if (!ending) EndSessionSoon(params, session);
            QThread::msleep(50);
        }
    });
    if (!ran) {
        QString why = q.lastError().text();
        SetError(wait.Broke(&why, q.lastError().nativeErrorCode()) ? why : StatementFailure(q.lastError()));
        return SessionState::Failed;
    }
    return kept ? SessionState::Kept : SessionState::Gone;
}

bool Connection::Reconnect() {
    const Session predecessor = predecessor_;
    const ConnectionParams params = params_;
    if (!Open(params)) return false;
    predecessor_ = Session();
    // From a connection of its own: a network that lost the end sent before may lose this one too, and the
    // statement the user waits for would wait for it as long as for any other.
    if (predecessor.id >= 0) EndSessionSoon(params, predecessor);
    return true;
}

bool Connection::IsOpen() const {
    // A lost connection is still the one its owner opened: the next statement connects it again.
    return beside_ || lost_ || (db_.isValid() && db_.isOpen());
}

QString Connection::LastError() const {
    return Refused() ? BusyText() : lastError_;
}

bool Connection::CallsFromHere() const {
    return callingFor == this || QThread::currentThread() == owner_;
}

QString Connection::BusyText() const {
    return QStringLiteral("Program ještě čeká na odpověď serveru %1 na předchozí příkaz.")
        .arg(ServerName(params_));
}

bool Connection::Refused() const {
    // A timer or a window's event handled while the connection's own thread waits for the server would run
    // its statement in the middle of another one (and inside its transaction).
    return beside_ && callingFor != this;
}

QString Connection::LostText() const {
    return QStringLiteral("Spojení se serverem %1 bylo přerušeno.").arg(ServerName(params_));
}

bool Connection::Ready() {
    if (Refused()) return false; // LastError() says why
    if (!lost_) return true;
    if (inTransaction_) {
        SetError(LostText() + QStringLiteral(" Rozpracovaná změna nebyla uložena."));
        return false;
    }
    // A connection is opened again by its own thread only, where its driver belongs.
    if (callingFor == this) {
        SetError(lossText_);
        return false;
    }
    // The rest of the action that lost the connection fails at once: a hanging server would otherwise cost
    // each of its statements a connect time-out. The next action, once events ran, tries again.
    if (*holdOff_ && holdOffClock_.elapsed() < 30000) {
        SetError(lossText_);
        return false;
    }
    if (Reconnect()) return true;
    StillLost();
    return false;
}

void Connection::StillLost() {
    // Still the connection to connect again at the next action; until then the rest of this one fails at
    // once, saying why.
    QString why = lastError_;
    if (!why.endsWith(AgainText())) why += AgainText();
    lost_ = true;
    lossText_ = why;
    SetError(why);
    HoldOff();
}

QString Connection::AgainText() {
    return QStringLiteral("\nPři další akci se program k serveru připojí znovu.");
}

namespace {
// Ends the hold once the thread's events run again at the level of the loop that started the action: the loop
// of a window the action shows meanwhile (a message box, the wait window) runs them too, but the user can
// start nothing else there, so the statements after it are still the same action's. The thread's event
// dispatcher says each time it takes up its events, before it hands any of them out: the first time it does
// so at the action's level (or outside it) the action is over, however busy the machine, and the user's next
// click already connects again. Nothing wakes on a clock meanwhile. A thread without events leaves the hold
// to its own bound.
void EndHoldWhenActionEnds(std::shared_ptr<bool> flag, int loopLevel) {
    QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return;
    struct Watch {
        QMetaObject::Connection awake, blocking;
    };
    const auto watch = std::make_shared<Watch>();
    const auto look = [flag = std::move(flag), loopLevel, watch] {
        if (QThread::currentThread()->loopLevel() > loopLevel) return;
        *flag = false;
        QObject::disconnect(std::exchange(watch->awake, {}));
        QObject::disconnect(std::exchange(watch->blocking, {}));
    };
    // A pass that waits for events says so before it waits; one that does not, as it begins.
    watch->awake = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, look);
    watch->blocking = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, look);
}
} // namespace

void Connection::HoldOff() {
    *holdOff_ = true;
    holdOffClock_.start();
    // A helper thread handles no events: the waiting thread ends the hold, once the call is back.
    if (callingFor != this) EndHoldWhenActionEnds(holdOff_, QThread::currentThread()->loopLevel());
}

void Connection::Wrote() {
    if (*wrote_) return;
    *wrote_ = true;
    QTimer::singleShot(0, [flag = wrote_] { *flag = false; });
}

bool Connection::MayReadAgain(const QString& sql) const {
    // Only a statement that never reached the server: one the server answered (with an error too) or began
    // (its answer lost, or late) would be run a second time, with a second wait for what held it up.
    // What the action wrote before is gone with a transaction or would be read back from a connection that
    // no longer knows it. The connection is opened again by its own thread, once the call is back there.
    return lost_ && lossFoundClosed_ && !inTransaction_ && !*wrote_ && IsRead(sql) && callingFor != this;
}

bool Connection::ReadAgainAfterLoss(const QString& sql) {
    if (!OwnThread() || !MayReadAgain(sql)) return false;
    if (Reconnect()) return true;
    StillLost();
    return false;
}

bool Connection::IsRead(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("select"), Qt::CaseInsensitive);
}

Connection::Wait::Wait(Connection& connection)
    : connection_(connection),
      watch_(ServerRows::PgSocket(&connection), connection.waitLimitSeconds_ * 1000) {
    clock_.start();
}

bool Connection::Wait::Run(const std::function<bool()>& call) {
    return RunBeside(call, false);
}

bool Connection::Wait::RunOrLeave(std::function<bool()> call) {
    return RunBeside(std::move(call), true);
}

bool Connection::Wait::RunBeside(std::function<bool()> call, bool mayLeave) {
    Connection& c = connection_;
    if (c.IsSQLite()) return call();
    // Taken before the call: the socket is the library's while the call runs.
    const int socket = ServerRows::Socket(&c);
    foundClosed_ = ServerEnded(socket);
    StopReach reach(c.stopSwitch_, socket);
    if (reach.Refused()) {
        cancelled_ = true;
        return false;
    }
    const WaitWindow& window = WaitWindowHook();
    const bool shown = window.waitsBeside && window.show && window.waitsBeside();
    // An opening that a stop may end has no socket yet to shut down: it runs beside the thread that waits for
    // it, window or none, and a stop leaves it there.
    const bool leftOnStop = mayLeave && c.stopSwitch_;
    if (!shown && !leftOnStop) {
        const bool ok = call();
        if (reach.Stopped()) {
            cancelled_ = true;
            // An answer that came just as the stop did: its connection, shut down, is given up all the same.
            if (ok && socket >= 0) {
                QString why;
                Broke(&why);
            }
        }
        return ok;
    }
    // Shared by both threads: the call and what it holds go with the last of them, also when this one has
    // gone on without it.
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        std::function<bool()> call;
        bool done = false;
        bool ok = false;
        bool left = false;
    };
    const auto state = std::make_shared<State>();
    state->call = std::move(call);
    // A call that may be left behind is no call of the connection's: the connection may be gone when it ends.
    QStringList* const log = mayLeave ? nullptr : statementLog;
    const Connection* const calling = mayLeave ? nullptr : &c;
    c.beside_ = true;
    CallThreads()->start([state, calling, log] {
        statementLog = log;
        callingFor = calling;
        const bool ok = state->call();
        callingFor = nullptr;
        statementLog = nullptr;
        std::lock_guard<std::mutex> lock(state->mutex);
        state->ok = ok;
        state->done = true;
        state->ended.notify_all();
    });
    if (leftOnStop)
        reach.WakeAlso([state] {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->done) state->left = true;
            state->ended.notify_all();
        });
    const auto over = [&state] {
        std::lock_guard<std::mutex> lock(state->mutex);
        return state->done || state->left;
    };
    {
        // An answer in time shows nothing and lets no event in between.
        std::unique_lock<std::mutex> lock(state->mutex);
        state->ended.wait_for(lock, std::chrono::milliseconds(kWaitWindowAfterMs),
                              [&state] { return state->done || state->left; });
    }
    if (!over()) {
        if (shown)
            window.show(c.WaitWindowText(), over, [this, socket, &state, mayLeave] {
                // The library's wait wakes to a closed connection and returns.
                cancelled_ = true;
                if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
                // One that has no connection yet to close is not waited for.
                std::lock_guard<std::mutex> lock(state->mutex);
                if (mayLeave && !state->done) state->left = true;
            });
        std::unique_lock<std::mutex> lock(state->mutex);
        state->ended.wait(lock, [&state] { return state->done || state->left; });
    }
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        left_ = state->left;
    }
    c.beside_ = false;
    if (reach.Stopped()) cancelled_ = true;
    if (left_) return false;
    // A call that lost the connection on the helper thread left the end of the hold to this thread.
    if (c.lost_ && *c.holdOff_) c.HoldOff();
    // An answer that came just as the user gave up: its connection, shut down, is given up all the same.
    if (cancelled_ && state->ok && socket >= 0) {
        QString why;
        Broke(&why);
    }
    return state->ok;
}

qsizetype Connection::Wait::RunSeries(qsizetype count, const std::function<bool(qsizetype)>& call,
                                      const std::function<void(qsizetype)>& answered) {
    Connection& c = connection_;
    // The caller hears of every hundredth part of the series, and of its end.
    const qsizetype step = std::max<qsizetype>(count / 100, 1);
    const WaitWindow& window = WaitWindowHook();
    const int socket = c.IsSQLite() ? -1 : ServerRows::Socket(&c);
    if (!c.IsSQLite()) foundClosed_ = ServerEnded(socket);
    StopReach reach(c.stopSwitch_, socket);
    if (reach.Refused()) {
        cancelled_ = true;
        return 0;
    }
    if (c.IsSQLite() || !window.waitsBeside || !window.show || !window.waitsBeside()) {
        qsizetype i = 0;
        for (; i < count; ++i) {
            if (!call(i)) break;
            if (answered && ((i + 1) % step == 0 || i + 1 == count)) answered(i + 1);
        }
        if (reach.Stopped()) {
            cancelled_ = true;
            if (i == count && socket >= 0) {
                QString why;
                Broke(&why);
            }
        }
        return i;
    }
    using Clock = std::chrono::steady_clock;
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        qsizetype running = 0;   // the call under way
        Clock::time_point since; // when it began
        qsizetype answered = 0;  // told to the waiting thread, at each step and at the end
        bool over = false;
    };
    const auto state = std::make_shared<State>();
    state->since = Clock::now();
    QStringList* const log = statementLog;
    c.beside_ = true;
    // All calls on one helper thread, which the waiting thread hears from only at each step: handing each
    // call over on its own would cost a quick statement as much as the server takes for it.
    CallThreads()->start([state, &call, &c, log, count, step] {
        statementLog = log;
        callingFor = &c;
        qsizetype i = 0;
        for (; i < count; ++i) {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->running = i;
                state->since = Clock::now();
            }
            if (!call(i)) break;
            if ((i + 1) % step == 0 && i + 1 < count) {
                std::lock_guard<std::mutex> lock(state->mutex);
                state->answered = i + 1;
                state->changed.notify_all();
            }
        }
        callingFor = nullptr;
        statementLog = nullptr;
        std::lock_guard<std::mutex> lock(state->mutex);
        state->answered = i;
        state->over = true;
        state->changed.notify_all();
    });
    qsizetype told = 0;
    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        const qsizetype running = state->running;
        const Clock::time_point due = state->since + std::chrono::milliseconds(kWaitWindowAfterMs);
        // A call answered in time shows nothing and lets no event in between.
        state->changed.wait_until(
            lock, due, [&] { return state->over || state->answered != told || state->running != running; });
        if (state->answered != told) {
            told = state->answered;
            if (answered) {
                lock.unlock();
                answered(told);
                lock.lock();
            }
            continue;
        }
        if (state->over) break;
        if (state->running != running || Clock::now() < due) continue;
        // This call waits for the server: the window shows until it is answered.
        lock.unlock();
        window.show(
            c.WaitWindowText(),
            [state, running] {
                std::lock_guard<std::mutex> lock(state->mutex);
                return state->over || state->running != running;
            },
            [this, socket] {
                // The library's wait wakes to a closed connection and returns.
                cancelled_ = true;
                if (socket >= 0) ::shutdown(socket, SHUT_RDWR);
            });
        lock.lock();
    }
    const qsizetype reached = state->answered;
    lock.unlock();
    c.beside_ = false;
    if (reach.Stopped()) cancelled_ = true;
    // A call that lost the connection on the helper thread left the end of the hold to this thread.
    if (c.lost_ && *c.holdOff_) c.HoldOff();
    // An answer that came just as the user gave up: its connection, shut down, is given up all the same.
    if (cancelled_ && reached == count && socket >= 0) {
        QString why;
        Broke(&why);
    }
    return reached;
}

std::function<QString()> Connection::WaitWindowText() {
    if (!waitText_.isEmpty()) return [text = waitText_] { return text; };
    const QString plain = WaitText(ServerName(params_));
    // PostgreSQL tells whom a session waits for: while a restore another user runs holds the tables, the
    // window says so once the server has told it, asked from a short connection of its own.
    if (!IsPostgreSQL() || session_.id < 0 || ender_) return [plain] { return plain; };
    struct Told {
        std::mutex mutex;
        QString text;
    };
    const auto told = std::make_shared<Told>();
    told->text = plain;
    SessionEnders()->start([params = params_, waiting = session_.id, told] {
        Connection asker;
        asker.ender_ = true;
        bool held = false;
        QString ignored;
        if (!asker.Open(params) || !TablesAside::HoldsUp(asker, waiting, &held, &ignored) || !held) return;
        const std::lock_guard<std::mutex> lock(told->mutex);
        told->text = TablesAside::HeldUpWaitText(ServerName(params));
    });
    return [told] {
        const std::lock_guard<std::mutex> lock(told->mutex);
        return told->text;
    };
}

bool Connection::WaitForOthers(const std::function<bool(int ms)>& endedWithin,
                               const std::function<QString()>& text, const std::function<void()>& stop) {
    // A wait that ends in time shows nothing and lets no event in between.
    if (endedWithin(kWaitWindowAfterMs)) return true;
    const WaitWindow& window = WaitWindowHook();
    bool stopped = false;
    if (window.waitsBeside && window.show && window.waitsBeside()) {
        // What the window's events would run on this connection meanwhile is refused, as during its own call.
        const bool wasBeside = beside_;
        beside_ = true;
        window.show(
            text ? text : WaitWindowText(), [&endedWithin] { return endedWithin(0); },
            [&stopped, &stop] {
                if (std::exchange(stopped, true)) return;
                stop();
            });
        beside_ = wasBeside;
    }
    while (!endedWithin(kWaitWindowAfterMs)) {
    }
    return !stopped;
}

bool Connection::Wait::Broke(QString* error, const QString& nativeCode) {
    Connection& c = connection_;
    if (c.IsSQLite()) return false;
    if (c.lost_) {
        // A wait inside this one found it and said so.
        *error = c.lossText_;
        return true;
    }
    const bool fired = watch_.Fired();
    const bool broken = cancelled_ || fired || ServerRows::HandleBroken(&c) ||
                        nativeCode == QLatin1String("2006") || nativeCode == QLatin1String("2013") ||
                        nativeCode == QLatin1String("2055");
    if (!broken) return false;
    // MariaDB's client says a read that timed out in the words of any other lost connection: the time it
    // took tells them apart.
    const bool timedOut = fired || clock_.elapsed() >= c.waitLimitSeconds_ * 1000 - 250;
    const QString detail = ServerWords(*error);
    if (cancelled_)
        *error = QStringLiteral("Čekání na odpověď serveru %1 bylo zrušeno, spojení s ním bylo přerušeno.")
                     .arg(ServerName(c.params_));
    else if (timedOut)
        *error = QStringLiteral("Server %1 neodpověděl do %2 s, spojení s ním bylo přerušeno.")
                     .arg(ServerName(c.params_))
                     .arg(c.waitLimitSeconds_);
    else
        *error = c.LostText() + (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail);
    if (c.inTransaction_) *error += QStringLiteral("\nRozpracovaná změna nebyla uložena.");
    *error += AgainText();
    c.lost_ = true;
    c.lossTimedOut_ = timedOut;
    c.lossCancelled_ = cancelled_;
    c.lossFoundClosed_ = foundClosed_ && !timedOut && !cancelled_;
    // The server may keep the session, and its transaction's row locks, until it learns that nobody is at the
    // other end (a network that stalled keeps it waiting for its own time-out): it is ended from a connection
    // of its own at once, and once more when this one connects again, should that have failed.
    // A helper that ends a session holds nothing: its own is left to the server.
    if (c.session_.id >= 0 && !c.ender_) {
        c.predecessor_ = c.session_;
        EndSessionSoon(c.params_, c.session_);
    }
    // A reader on the driver's handle keeps its own error: the connection tells it too, so that the rest of
    // the action, refused at once, says why.
    c.lossText_ = *error;
    c.SetError(*error);
    c.HoldOff();
    return true;
}

bool Connection::OwnThread() {
    if (callingFor == this) return true; // the helper thread of a call, inside it
    if (QThread::currentThread() == owner_) return !Refused();
    // Not recorded in LastError(): that belongs to the owning thread.
    qWarning("Connection %s used outside the thread that opened it", qPrintable(name_));
    return false;
}

bool Connection::Exec(const QString& sql) {
    if (!OwnThread() || !Ready()) return false;
    Wrote();
    QSqlQuery q(db_);
    if (!RunStatement(q, sql)) return false;
    AfterExec(q, sql);
    return true;
}

bool Connection::Exec(const QString& sql, const QVariantList& values) {
    if (!OwnThread() || !Ready()) return false;
    Wrote();
    QSqlQuery q(db_);
    if (!RunStatement(q, sql, &values)) return false;
    AfterExec(q, sql);
    return true;
}

bool Connection::ExecBytes(const QByteArray& statement) {
    qsizetype failed = 0;
    return ExecBytesSeries({statement}, {}, &failed);
}

bool Connection::ExecBytesSeries(const QList<QByteArray>& statements,
                                 const std::function<void(qsizetype done)>& progress, qsizetype* failed) {
    return ExecBytesSeries(
        statements.size(), [&statements](qsizetype i) { return statements[i]; }, progress, failed);
}

bool Connection::ExecBytesSeries(qsizetype count, const std::function<SeriesStatement(qsizetype)>& statements,
                                 const std::function<void(qsizetype done)>& progress, qsizetype* failed) {
    *failed = 0;
    const QString notUtf8 = QStringLiteral("Příkaz není zapsán v kódování UTF-8.");
    if (IsSQLite()) {
        for (qsizetype i = 0; i < count; ++i) {
            const SeriesStatement sent = statements(i);
            const QByteArray& statement = sent.statement;
            *failed = i;
            if (sent.copyRows || !sent.byteaValues.isEmpty()) {
                SetError(QStringLiteral("SQLite takes no copy and no bound bytes here"));
                return false;
            }
            if (!statement.isValidUtf8()) {
                SetError(notUtf8);
                return false;
            }
            // The driver sends a text as UTF-8: these very bytes.
            if (!Exec(QString::fromUtf8(statement))) return false;
            if (progress) progress(i + 1);
        }
        return true;
    }
    if (!OwnThread() || !Ready()) return false;
    // Each goes straight to the client library: no driver query object, no text decoded and encoded again,
    // no savepoint around it on PostgreSQL.
    Wrote();
    const bool mysql = IsMySQL();
    QString why, code;
    bool unreadable = false;
    Wait wait(*this);
    const qsizetype reached = wait.RunSeries(
        count,
        [&](qsizetype i) {
            const SeriesStatement sent = statements(i);
            const QByteArray& statement = sent.statement;
            if (statementLog) statementLog->append(QString::fromUtf8(statement));
            if (!mysql && (!statement.isValidUtf8() || (sent.copyRows && !sent.copyRows->isValidUtf8()))) {
                unreadable = true;
                return false;
            }
            if (mysql && (sent.copyRows || !sent.byteaValues.isEmpty())) {
                why = QStringLiteral("MySQL takes no copy and no bound bytes here");
                return false;
            }
            return mysql ? ServerRows::RunBytes(this, statement, &why, &code)
                         : ServerRows::RunPgBytes(this, statement, sent.copyRows ? &*sent.copyRows : nullptr,
                                                  &why, &code, sent.byteaValues);
        },
        progress);
    rowsAffected_ = -1;
    if (reached == count) return true;
    *failed = reached;
    if (unreadable)
        SetError(notUtf8);
    else if (wait.Broke(&why, code))
        SetError(why);
    else
        ReaderFailed(why, code);
    return false;
}

void Connection::AfterExec(QSqlQuery& q, const QString& sql) {
    rowsAffected_ = q.numRowsAffected();
    if (IsPostgreSQL()) {
        // The driver's own lookup runs "select lastval()", which fails when no sequence was used and so
        // would break an open transaction; the id is asked for only when someone wants it.
        if (IsInsert(sql)) lastInsertIdPending_ = true;
    } else {
        const QVariant id = q.lastInsertId();
        if (id.isValid()) lastInsertId_ = id.toLongLong();
    }
}

QSqlQuery Connection::Select(const QString& sql, bool* ok) {
    return RunSelect(sql, nullptr, ok);
}

QSqlQuery Connection::Select(const QString& sql, const QVariantList& values, bool* ok) {
    return RunSelect(sql, &values, ok);
}

QSqlQuery Connection::RunSelect(const QString& sql, const QVariantList* values, bool* ok) {
    if (!OwnThread() || !Ready()) {
        if (ok) *ok = false;
        return QSqlQuery();
    }
    if (!IsRead(sql)) Wrote();
    QSqlQuery q(db_);
    // PostgreSQL streams a forward-only result and drops its unread rows when the next statement runs;
    // there the result is fetched whole, as the other two drivers do anyway.
    q.setForwardOnly(!IsPostgreSQL());
    bool good = RunStatement(q, sql, values);
    if (!good && MayReadAgain(sql)) {
        q = QSqlQuery(); // nothing left on the handle that connecting again closes
        if (ReadAgainAfterLoss(sql)) {
            q = QSqlQuery(db_);
            q.setForwardOnly(!IsPostgreSQL());
            good = RunStatement(q, sql, values);
        }
    }
    if (ok) *ok = good;
    return q;
}

bool Connection::IsInsert(const QString& sql) {
    return sql.trimmed().startsWith(QLatin1String("insert"), Qt::CaseInsensitive);
}

bool Connection::RunStatement(QSqlQuery& q, const QString& sql, const QVariantList* values) {
    // Inside a transaction PostgreSQL refuses every further statement once one has failed. The other
    // providers undo only the failed statement, and callers rely on that (a statement allowed to fail, a
    // rollback decided by the caller), so each statement runs under its own savepoint there.
    const bool guard = inTransaction_ && IsPostgreSQL();
    if (statementLog) statementLog->append(sql);
    if (guard && !RawExec(QStringLiteral("SAVEPOINT tavrino_stmt"))) return false;
    Wait wait(*this);
    const bool good = wait.Run([&q, &sql, values] {
        if (!values) return q.exec(sql);
        if (!q.prepare(sql)) return false;
        for (const QVariant& v : *values)
            q.addBindValue(v);
        return q.exec();
    });
    if (!good) {
        QString why = q.lastError().text();
        if (wait.Broke(&why, q.lastError().nativeErrorCode())) {
            SetError(why);
            return false;
        }
        SetError(StatementFailure(q.lastError()));
        if (guard) {
            const QString why = lastError_;
            RawExec(QStringLiteral("ROLLBACK TO SAVEPOINT tavrino_stmt"));
            SetError(why);
        }
        return false;
    }
    if (guard) RawExec(QStringLiteral("RELEASE SAVEPOINT tavrino_stmt"));
    return true;
}

bool Connection::RawExec(const QString& sql) {
    QSqlQuery q(db_);
    Wait wait(*this);
    if (wait.Run([&q, &sql] { return q.exec(sql); })) return true;
    QString why = q.lastError().text();
    SetError(wait.Broke(&why, q.lastError().nativeErrorCode()) ? why : StatementFailure(q.lastError()));
    return false;
}

QString Connection::ReaderFailed(const QString& libraryText, const QString& code) {
    SetError(StatementFailure(QSqlError(QString(), libraryText, QSqlError::StatementError, code)));
    return lastError_;
}

// The error of the database's own last call (a transaction command), in Czech when it broke the connection.
QString Connection::DriverFailure(Wait& wait) {
    QString why = db_.lastError().text();
    return wait.Broke(&why, db_.lastError().nativeErrorCode()) ? why : StatementFailure(db_.lastError());
}

QString Connection::StatementFailure(const QSqlError& error) const {
    const QString code = error.nativeErrorCode();
    // A row another session holds in its transaction: MariaDB gives up after innodb_lock_wait_timeout,
    // PostgreSQL after the lock_timeout each connection sets (the error of a statement time-out, too).
    const bool lockWait =
        (IsMySQL() && code == QLatin1String("1205")) ||
        (IsPostgreSQL() &&
         (code == QLatin1String("55P03") ||
          (code == QLatin1String("57014") && error.databaseText().contains(QLatin1String("timeout")))));
    if (lockWait)
        return QStringLiteral("Záznam má právě rozpracovaný jiný uživatel nebo jiná otevřená kopie programu. "
                              "Zkuste to prosím znovu za chvíli.");
    return IsSQLite() ? error.text() : ServerWords(error.text());
}

bool Connection::Begin() {
    if (!OwnThread() || !Ready()) return false;
    Wrote();
    Wait wait(*this);
    if (!wait.Run([this] { return db_.transaction(); })) {
        SetError(DriverFailure(wait));
        return false;
    }
    inTransaction_ = true;
    return true;
}

bool Connection::BeginSnapshot() {
    if (IsSQLite()) return Begin();
    if (!OwnThread() || !Ready()) return false;
    Wrote();
    bool ok = false;
    if (IsMySQL()) {
        // The level holds for the next transaction only; READ ONLY where the server takes it (MySQL 5.6,
        // MariaDB 10.0 on), which changes no row either way.
        ok = RawExec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ")) &&
             (RawExec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT, READ ONLY")) ||
              (!lost_ && RawExec(QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"))));
    } else {
        ok = RawExec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    }
    if (ok) inTransaction_ = true;
    return ok;
}

bool Connection::Commit() {
    if (!OwnThread()) return false;
    commitOutcomeUnknown_ = false;
    if (lost_) {
        // The server dropped the work with the connection; nothing is committed.
        SetError(LostText() + QStringLiteral(" Změna nebyla uložena."));
        inTransaction_ = false;
        return false;
    }
    Wait wait(*this);
    const bool ok = wait.Run([this] { return db_.commit(); });
    if (!ok) {
        // A commit that failed may leave the transaction open (SQLite when the file is busy); end it, so
        // that nothing of a change reported as failed can be committed later by someone else's bracket.
        inTransaction_ = false;
        // The library's own words only: the driver's sentence before them says the commit failed.
        const QString detail = db_.lastError().databaseText().simplified();
        const QString why = DriverFailure(wait);
        if (!lost_) {
            // The server still answers, but it may be slow to: this wait is shown and can be ended too.
            Wait undo(*this);
            undo.Run([this] { return db_.rollback(); });
            SetError(why);
        } else {
            // The commit may have reached the server and been done there before the answer was lost.
            QString unknown =
                lossCancelled_
                    ? QStringLiteral(
                          "Čekání na odpověď serveru %1 na zápis změny bylo zrušeno, spojení s ním "
                          "bylo přerušeno.")
                          .arg(ServerName(params_))
                : lossTimedOut_
                    ? QStringLiteral(
                          "Server %1 neodpověděl do %2 s na zápis změny, spojení s ním bylo přerušeno.")
                          .arg(ServerName(params_))
                          .arg(waitLimitSeconds_)
                    : QStringLiteral("Spojení se serverem %1 bylo přerušeno během zápisu změny.")
                              .arg(ServerName(params_)) +
                          (detail.isEmpty() ? QString() : QLatin1Char('\n') + detail);
            unknown +=
                QStringLiteral("\nNelze poznat, zda server změnu stihl uložit. Při další akci se program k "
                               "serveru připojí znovu; podívejte se pak, zda změna v katalogu je, a jen "
                               "pokud chybí, proveďte ji znovu.");
            lossText_ = unknown;
            SetError(unknown);
            commitOutcomeUnknown_ = true;
            lostCommitSession_ = session_;
        }
    }
    inTransaction_ = false;
    return ok;
}

bool Connection::Rollback() {
    if (!OwnThread()) return false;
    inTransaction_ = false;
    // A lost connection took the transaction with it: there is nothing left to undo.
    if (lost_) return true;
    Wait wait(*this);
    const bool ok = wait.Run([this] { return db_.rollback(); });
    if (!ok) SetError(DriverFailure(wait));
    return ok;
}

qint64 Connection::LastInsertId() {
    if (!OwnThread()) return -1;
    if (lastInsertIdPending_) {
        lastInsertIdPending_ = false;
        QSqlQuery q(db_);
        // An insert that used no sequence leaves lastval() undefined: an error, not an id.
        if (RunStatement(q, QStringLiteral("select lastval()")) && q.next())
            lastInsertId_ = q.value(0).toLongLong();
        else
            lastInsertId_ = -1;
    }
    return lastInsertId_;
}

QString Connection::PictureBytesExpression(const QString& column) const {
    return IsPostgreSQL() ? QStringLiteral("lo_get(%1)").arg(column) : column;
}

QByteArray Connection::ReadPicture(const QString& table, const QString& column, const QString& condition,
                                   bool* ok) {
    bool good = false;
    QSqlQuery q = Select(
        QStringLiteral("select %1 from %2 where %3").arg(PictureBytesExpression(column), table, condition),
        &good);
    if (ok) *ok = good;
    if (!good || !q.next()) return {};
    return q.value(0).toByteArray();
}

bool Connection::WritePicture(const QString& table, const QString& column, const QString& condition,
                              const QByteArray& bytes) {
    if (!OwnThread()) return false;
    const QVariant value = bytes.isEmpty() ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(bytes);
    if (!IsPostgreSQL())
        return Exec(QStringLiteral("update %1 set %2 = ? where %3").arg(table, column, condition), {value});

    // The oid column only names a large object: the new bytes become a new object, and the objects the
    // rows named before are removed once no row names them (a copied row may share one).
    const bool own = !inTransaction_;
    if (own && !Begin()) return false;
    auto fail = [&] {
        const QString why = lastError_;
        if (own) Rollback();
        SetError(why);
        return false;
    };
    bool good = false;
    QList<qint64> old;
    {
        QSqlQuery q = Select(
            QStringLiteral("select %1 from %2 where (%3) and %1 is not null").arg(column, table, condition),
            &good);
        if (!good) return fail();
        while (q.next())
            old << q.value(0).toLongLong();
    }
    const QString update =
        bytes.isEmpty()
            ? QStringLiteral("update %1 set %2 = null where %3").arg(table, column, condition)
            : QStringLiteral("update %1 set %2 = lo_from_bytea(0, ?) where %3").arg(table, column, condition);
    if (!(bytes.isEmpty() ? Exec(update) : Exec(update, {value}))) return fail();
    for (qint64 oid : old) {
        // A failed clean-up leaves an orphan object behind but the picture itself is written.
        Select(QStringLiteral("select lo_unlink(%1) where not exists (select 1 from %2 where %3 = %1) "
                              "and exists (select 1 from pg_largeobject_metadata where oid = %1)")
                   .arg(oid)
                   .arg(table, column));
    }
    if (own && !Commit()) return false;
    return true;
}
