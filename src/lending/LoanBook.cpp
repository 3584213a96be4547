/*
 * Turns loans, reservations, returns and cancellations of media into SQL on one shared connection.
 * A change first checks its id texts and rebuilds them as plain decimal numbers, then opens a
 * transaction, runs its statements through Run and commits. Where an item or piece may be gone
 * already, the first write carries the condition in its where clause, and the affected row count
 * decides whether the rest runs. The cause of a failure is kept in error_, which is cleared when
 * the next operation starts, so it must be read before then.
 */
#include "lending/LoanBook.h"

#include "db/DataAccess.h"
#include "platform/Clock.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace {
// Closes one quoted SQL value and opens the next, so the text around a list supplies only the
// outermost quotes: 7 and 12 joined by it inside ('...') give ('7','12').
const QString kSep = QStringLiteral("','");

// The z_item insert of a loan ('0') or a reservation ('1'); start and end repeat the same moment, as no
// due date is kept.
QString ItemInsert(const QString& contactId, const QString& mediumId, const QDateTime& now, float price,
                   const char* reserve) {
    const QString date = DataAccess::DateToSql(now.date());
    const QString time = LoanBook::TimeToSql(now.time());
    // The values are joined as they are, with no escaping, so both ids must already be rebuilt
    // numbers.
    return QStringLiteral(
               "insert into z_item (zakaznik_id,medium_id,datum_pujcky,cas_pujcky,reserve,datum_konce,"
               "cas_konce,pujcovne) values ('") +
           contactId + kSep + mediumId + kSep + date + kSep + time + kSep + QLatin1String(reserve) + kSep +
           date + kSep + time + kSep + DataAccess::FloatToSql(price) + QStringLiteral("')");
}
} // namespace

LoanBook::LoanBook(Connection& connection) : conn_(connection) {}

QString LoanBook::TimeToSql(const QTime& time) {
    // HH counts 0 to 23, so seven past three in the afternoon becomes 15:07:00.
    return time.toString(QStringLiteral("HH:mm:ss"));
}

// Ids are numbers in the database; normalising them here keeps any other text out of the statements.
bool LoanBook::Ids(std::initializer_list<const QString*> ids) {
    // Stops at the first text that is not a whole number: " 12 " passes, while an empty text,
    // "1.5" or "12a" is refused and quoted in the error. The texts themselves are not altered, so
    // a caller still has to rebuild them before putting them into SQL.
    for (const QString* id : ids) {
        bool ok = false;
        id->trimmed().toLongLong(&ok);
        if (!ok) {
            error_ = QStringLiteral("Neplatné číslo záznamu: \"%1\"").arg(*id);
            return false;
        }
    }
    return true;
}

// Records the error but does not roll back; inside a transaction the caller must follow a false
// result with Fail.
bool LoanBook::Run(const QString& sql) {
    if (DataAccess::ExecSql(conn_, sql)) return true;
    error_ = conn_.LastError();
    return false;
}

// Both callers run their update of medium before this check, which is what gives SQLite its write
// lock by then. The id is appended unquoted and must be a rebuilt number.
bool LoanBook::ContactExists(const QString& contactId) {
    // SQLite has no row locks; there the transaction already holds the database's write lock.
    const QString lock = conn_.IsSQLite() ? QString() : QStringLiteral(" for update");
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select id from zakaznik where id=") + contactId + lock, &ok);
    if (!ok) {
        error_ = conn_.LastError();
        return false;
    }
    if (q.next()) return true;
    error_ = QStringLiteral("Kontakt již v databázi není.");
    return false;
}

// For use after a successful Begin, once error_ holds the cause. The constant result lets callers
// end with "return Fail()"; LendMedium has a result type of its own and calls it only for the
// rollback.
LoanBook::Outcome LoanBook::Fail() {
    const QString why = error_;
    conn_.Rollback();
    error_ = why;
    return Outcome::Failed;
}

bool LoanBook::CheckContactReliable(const QString& contactId, const Question& ask) {
    error_.clear();
    if (!Ids({&contactId})) return true;
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select ok from zakaznik where id=") +
                                   QString::number(contactId.trimmed().toLongLong()),
                               &ok);
    if (!ok || !q.next()) return true;
    // An empty or null value converts to 0 and so counts as unreliable, while 1 passes without a
    // question.
    if (q.value(0).toString().trimmed().toLongLong() != 0) return true;
    // With no question supplied, an unreliable contact is accepted.
    return !ask || ask();
}

LoanBook::LendResult LoanBook::LendMedium(const QString& mediumIdText, const QString& contactIdText,
                                          float price, const Question& ask) {
    error_.clear();
    if (!Ids({&mediumIdText, &contactIdText})) return LendFailed;
    // Rebuilding from the number drops spaces and leading zeros: " 007 " goes into the statements
    // as 7.
    const QString mediumId = QString::number(mediumIdText.trimmed().toLongLong());
    const QString contactId = QString::number(contactIdText.trimmed().toLongLong());

    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select ks from medium where id=") + mediumId, &ok);
    if (!ok) {
        error_ = conn_.LastError();
        return LendFailed;
    }
    if (!q.next() || q.value(0).toString().trimmed().toLongLong() <= 0) return NoPiece;
    // Ends the select before the question and the transaction, so no open result is held during
    // either.
    q.finish();
    // Asked before Begin, so no transaction stays open while an answer is awaited.
    if (!CheckContactReliable(contactId, ask)) return Declined;

    // Read once, after the answer, so that date and time belong to the same moment.
    const QDateTime now = Clock::Now();
    if (!conn_.Begin()) {
        error_ = conn_.LastError();
        return LendFailed;
    }
    // The piece is taken first and only while one is left: someone else may have lent the last one since
    // it was counted above.
    if (!Run(QStringLiteral("update medium set ks=ks-1, pujceno='1' where id='%1' and ks>0").arg(mediumId))) {
        Fail();
        return LendFailed;
    }
    // With ks at 1, two callers can both pass the count above; the first update leaves 0, the
    // second matches no row and ends here as NoPiece. The count must be read before another
    // statement runs.
    if (conn_.RowsAffected() == 0) {
        conn_.Rollback();
        return NoPiece;
    }
    // The chain stops at the first failure, and the rollback then also gives the piece back. The
    // coalesce makes an empty counter start at 0, so a first loan gives 1 instead of null. The
    // film update reaches every film stored on the medium.
    if (!ContactExists(contactId) || !Run(ItemInsert(contactId, mediumId, now, price, "0")) ||
        !Run(QStringLiteral(
                 "update zakaznik set stat=coalesce(stat,0)+1, cstat=coalesce(cstat,0)+1 where id='%1'")
                 .arg(contactId)) ||
        !Run(QStringLiteral(
                 "update film set stat=coalesce(stat,0)+1, cstat=coalesce(cstat,0)+1 where medium_id='%1'")
                 .arg(mediumId))) {
        Fail();
        return LendFailed;
    }
    if (!conn_.Commit()) {
        error_ = conn_.LastError();
        return LendFailed;
    }
    return Lent;
}

LoanBook::Outcome LoanBook::ReserveMedium(const QString& mediumIdText, const QString& contactIdText,
                                          float price) {
    error_.clear();
    if (!Ids({&mediumIdText, &contactIdText})) return Outcome::Failed;
    const QString mediumId = QString::number(mediumIdText.trimmed().toLongLong());
    const QString contactId = QString::number(contactIdText.trimmed().toLongLong());
    // A reservation of a medium that does not exist would never be closed by anyone.
    bool ok = false;
    QSqlQuery q = conn_.Select(QStringLiteral("select id from medium where id=") + mediumId, &ok);
    if (!ok) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    // A missing medium ends here, before the transaction, so there is nothing to roll back.
    if (!q.next()) return Outcome::Nothing;
    q.finish();
    const QDateTime now = Clock::Now();
    if (!conn_.Begin()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    if (!Run(QStringLiteral("update medium set reserve='1' where id='%1'").arg(mediumId))) return Fail();
    // When the contact is gone, Fail also undoes the reserve mark set just above.
    if (!ContactExists(contactId)) return Fail();
    if (!Run(ItemInsert(contactId, mediumId, now, price, "1"))) return Fail();
    if (!conn_.Commit()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

LoanBook::Outcome LoanBook::ReturnMedium(const QString& loanIdText, const QString& mediumIdText,
                                         const QString& contactIdText, const QDate& loanDate,
                                         const QTime& loanTime, float price) {
    error_.clear();
    if (!Ids({&loanIdText, &mediumIdText, &contactIdText})) return Outcome::Failed;
    const QString loanId = QString::number(loanIdText.trimmed().toLongLong());
    const QString mediumId = QString::number(mediumIdText.trimmed().toLongLong());
    const QString contactId = QString::number(contactIdText.trimmed().toLongLong());
    const QDateTime now = Clock::Now();
    if (!conn_.Begin()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    // Only an open loan is returned, and only once: the piece comes back and the history row is written
    // only when this call closed the loan.
    if (!Run(QStringLiteral("delete from z_item where id=%1 and reserve=0").arg(loanId))) return Fail();
    if (conn_.RowsAffected() == 0) {
        conn_.Rollback();
        return Outcome::Nothing;
    }
    // The medium and contact come from the arguments, not from the deleted row, so the caller must
    // pass those of the same loan. The loan's own date and time go into datum and cas, the moment
    // of return into v_datum and v_cas.
    if (!Run(QStringLiteral("update medium set ks=ks+1, pujceno='0' where id=") + mediumId) ||
        !Run(QStringLiteral(
                 "insert into z_historie (medium_id,zakaznik_id, datum, cas,pujcovne,v_datum,v_cas) "
                 "values ('") +
             mediumId + kSep + contactId + kSep + DataAccess::DateToSql(loanDate) + kSep +
             TimeToSql(loanTime) + kSep + DataAccess::FloatToSql(price) + kSep +
             DataAccess::DateToSql(now.date()) + kSep + TimeToSql(now.time()) + QStringLiteral("')")))
        return Fail();
    if (!conn_.Commit()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

LoanBook::Outcome LoanBook::CancelReservation(const QString& reservationIdText, const QString& mediumIdText) {
    error_.clear();
    if (!Ids({&reservationIdText, &mediumIdText})) return Outcome::Failed;
    const QString reservationId = QString::number(reservationIdText.trimmed().toLongLong());
    const QString mediumId = QString::number(mediumIdText.trimmed().toLongLong());
    if (!conn_.Begin()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    // The reserve condition keeps a loan's id from being closed here; it matches no row and gives
    // Nothing.
    if (!Run(QStringLiteral("delete from z_item where id=%1 and reserve>0").arg(reservationId)))
        return Fail();
    if (conn_.RowsAffected() == 0) {
        conn_.Rollback();
        return Outcome::Nothing;
    }
    // Runs only after a reservation was really deleted, so a repeated cancel leaves the medium's
    // mark alone.
    if (!Run(QStringLiteral("update medium set reserve='0' where id=") + mediumId)) return Fail();
    if (!conn_.Commit()) {
        error_ = conn_.LastError();
        return Outcome::Failed;
    }
    return Outcome::Done;
}

LoanBook::Outcome LoanBook::DeleteContact(const QString& contactIdText) {
    error_.clear();
    if (!Ids({&contactIdText})) return Outcome::Failed;
    const QString contactId = QString::number(contactIdText.trimmed().toLongLong());
    // Check and delete share one statement, so no explicit transaction is opened and a failure
    // needs no rollback. The single arg call fills both places marked %1.
    if (!Run(QStringLiteral("delete from zakaznik where id=%1 and not exists "
                            "(select 1 from z_item where zakaznik_id=%1)")
                 .arg(contactId)))
        return Outcome::Failed;
    return conn_.RowsAffected() > 0 ? Outcome::Done : Outcome::Nothing;
}
