// The lending part's loan handlers: each runs one operation of the loan book on the window's connection and
// brings the window's medium and film lists up to date.
#include "db/Dbhlavni.h"
#include "lending/LendingPart.h"
#include "lending/LoanBook.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

#include <QSqlQuery>

namespace {
LoanBook::Question AskReliable(QWidget* parent) {
    return [parent] {
        return Ui::Message(parent, MessageText(112), MessageText(1), Ui::Icon::None,
                           QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
}

int OutcomeCode(LoanBook::Outcome outcome) {
    switch (outcome) {
    case LoanBook::Outcome::Done:
        return 0;
    case LoanBook::Outcome::Nothing:
        return 1;
    case LoanBook::Outcome::Failed:
        break;
    }
    return 2;
}
} // namespace

bool LendingPart::CheckContactReliable(const QString& contactId) {
    LoanBook book(*db.UniDatabase);
    return book.CheckContactReliable(contactId, AskReliable(&db));
}

int LendingPart::LendMedium(const QString& mediumId, const QString& contactId, float price) {
    LoanBook book(*db.UniDatabase);
    const LoanBook::LendResult result = book.LendMedium(mediumId, contactId, price, AskReliable(&db));
    LoanError = book.LastError();
    if (result == LoanBook::Lent) RefreshAfterLoanChange(mediumId);
    return result;
}

int LendingPart::ReserveMedium(const QString& mediumId, const QString& contactId, float price) {
    LoanBook book(*db.UniDatabase);
    const LoanBook::Outcome outcome = book.ReserveMedium(mediumId, contactId, price);
    LoanError = book.LastError();
    if (outcome == LoanBook::Outcome::Done) RefreshAfterLoanChange(mediumId);
    return OutcomeCode(outcome);
}

int LendingPart::ReturnMedium(const QString& loanId, const QString& mediumId, const QString& contactId,
                              const QDate& loanDate, const QTime& loanTime, float price) {
    LoanBook book(*db.UniDatabase);
    const LoanBook::Outcome outcome =
        book.ReturnMedium(loanId, mediumId, contactId, loanDate, loanTime, price);
    LoanError = book.LastError();
    if (outcome == LoanBook::Outcome::Done) RefreshAfterLoanChange(mediumId);
    return OutcomeCode(outcome);
}

int LendingPart::CancelReservation(const QString& reservationId, const QString& mediumId, const QString&,
                                   const QDate&, const QTime&, float) {
    LoanBook book(*db.UniDatabase);
    const LoanBook::Outcome outcome = book.CancelReservation(reservationId, mediumId);
    LoanError = book.LastError();
    if (outcome == LoanBook::Outcome::Done) RefreshAfterLoanChange(mediumId);
    return OutcomeCode(outcome);
}

// Every film row carries its medium's pieces and flags, so the medium's row and its films' rows are read
// again. The medium is refreshed by its id even when a filter hides it from the list.
void LendingPart::RefreshAfterLoanChange(const QString& mediumId) {
    bool isNumber = false;
    const qint64 medium = mediumId.trimmed().toLongLong(&isNumber);
    if (!isNumber) return;
    if (db.UQmedium && db.UQmedium->IsOpen()) {
        db.UQmedium->Locate(QStringLiteral("id"), medium, db.LocateOptions);
        db.UQmedium->RefreshRow(medium);
    }
    if (!db.UQfilm || !db.UQfilm->IsOpen()) return;
    if (db.UQfilm->IsEmpty() || db.UQfilm->Filtered()) {
        db.UQfilm->Refresh();
        return;
    }
    bool ok = false;
    QSqlQuery q = db.UniDatabase->Select(
        QStringLiteral("select id from film where medium_id='%1'").arg(QString::number(medium)), &ok);
    QList<qint64> films;
    while (ok && q.next())
        films << q.value(0).toLongLong();
    for (qint64 film : films) {
        db.UQfilm->Locate(QStringLiteral("id"), film, db.LocateOptions);
        db.UQfilm->RefreshRow(film);
    }
    // The re-read rows take their sorted places.
    db.UQfilm->SetIndexFieldNames(db.UQfilm->IndexFieldNames());
}
