#pragma once
// What the loan groups of the film and medium editors need of lending: the quick loan of a medium and the
// return of one of its loans. Lending sits above both and implements this; the film part holds it once
// lending has attached it, and without it the editors lend nothing.
#include <QDate>
#include <QString>

class QWidget;
class TFdb;

class MediumLoans {
public:
    virtual ~MediumLoans() = default;
    // Lends the medium to the contact; true when the loan was made.
    virtual bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee,
                      const QDate& from, const QDate& until) = 0;
    // Ends one loan of the medium (an id of z_item); true when it was ended.
    virtual bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) = 0;
};
