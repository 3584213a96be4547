#pragma once
// What the film editor's lending page needs of lending: the quick loan and return of the film's medium.
// Lending installs its handlers here; the medium editor reaches lending through the media part instead.
#include <QDate>
#include <QString>
#include <functional>

class QWidget;
class TFdb;

namespace MediumEditorServices {

// Lends the medium to the contact; true when the loan was made.
using LendHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, int contactId,
                                       double fee, const QDate& from, const QDate& until)>;
// Ends one loan of the medium (an id of z_item); true when it was ended.
using ReturnHandler = std::function<bool(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId)>;

void SetLending(LendHandler lend, ReturnHandler giveBack);

bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until);
bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId);

} // namespace MediumEditorServices
