#pragma once
// Loans and reservations of whole media: lend, reserve, return and cancel, each one transaction on the
// connection it is given. "Now" comes from the program's clock. Ids travel as the decimal texts the lists
// give; a text that is no whole number is refused before anything is written.
//
// A change is made exactly once: lending takes a piece only while one is left, and returning or cancelling
// an item that is already closed changes nothing, so a double click, a stale list or one row per film of a
// medium never counts a piece or a history row twice. A failing statement rolls the whole change back.
#include <QDate>
#include <QString>
#include <QTime>
#include <functional>

class Connection;

class LoanBook {
public:
    // LendMedium's results; the first three are the values the callers have always tested.
    enum LendResult { Lent = 0, NoPiece = 1, Declined = 2, LendFailed = 3 };
    enum class Outcome {
        Done,    // written
        Nothing, // nothing to do: the item is closed already, or the medium does not exist
        Failed,  // a statement failed; nothing of the change is left (LastError tells why)
    };
    // Asked when the contact is recorded as unreliable; true goes on.
    using Question = std::function<bool()>;

    explicit LoanBook(Connection& connection);

    // True unless the contact's row says "unreliable" (ok 0 or empty) and the question answers no. A contact
    // without a row, or a failing look-up, asks nothing.
    bool CheckContactReliable(const QString& contactId, const Question& ask);

    // Lends one piece of the medium. The pieces are counted in the database, not in any list: a medium with
    // no piece left (or no row) gives NoPiece without a question or a write. A contact without a row (deleted
    // elsewhere) gives LendFailed and writes nothing.
    LendResult LendMedium(const QString& mediumId, const QString& contactId, float price,
                          const Question& ask);
    // Reserves the medium for the contact, whatever its pieces; Nothing when the medium has no row, Failed
    // (nothing written) when the contact has none.
    Outcome ReserveMedium(const QString& mediumId, const QString& contactId, float price);
    // Closes an open loan (not a reservation) and writes it into the history with the loan's own date,
    // time and price.
    Outcome ReturnMedium(const QString& loanId, const QString& mediumId, const QString& contactId,
                         const QDate& loanDate, const QTime& loanTime, float price);
    // Closes an open reservation (not a loan).
    Outcome CancelReservation(const QString& reservationId, const QString& mediumId);

    // Deletes the contact in one statement, and only while no loan or reservation names it: Nothing when it
    // has some (or is gone already).
    Outcome DeleteContact(const QString& contactId);

    QString LastError() const { return error_; }

    // Times are written zero-padded with colons, whatever the locale, so that they sort as texts and every
    // provider's TIME column takes them.
    static QString TimeToSql(const QTime& time);

private:
    bool Ids(std::initializer_list<const QString*> ids);
    bool Run(const QString& sql);
    // Inside the transaction: false (with the error set) when the contact has no row. The row stays locked
    // until the commit, so that a delete on another connection waits and then sees the loan.
    bool ContactExists(const QString& contactId);
    Outcome Fail();
    Connection& conn_;
    QString error_;
};
