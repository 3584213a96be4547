#pragma once
// What the medium editor needs of lending: the quick loan and return of its lending page. That part installs
// its handlers here; until they are installed, the editor's command says that it is not available and
// changes nothing.
#include <QDate>
#include <QString>
#include <QStringList>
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

bool HasLending();
bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until);
bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId);

} // namespace MediumEditorServices
