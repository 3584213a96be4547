#pragma once
// What the film editor's loan group needs of lending: the quick loan of the film's medium and the return of
// one of its loans. Lending sits above film and implements this; the film part holds it once lending has
// attached it, and without it the editor lends nothing.
#include <QDate>
#include <QString>

class QWidget;
class TFdb;

class FilmLoans {
public:
    virtual ~FilmLoans() = default;
    // Lends the medium to the contact; true when the loan was made.
    virtual bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee,
                      const QDate& from, const QDate& until) = 0;
    // Ends one loan of the medium (an id of z_item); true when it was ended.
    virtual bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) = 0;
};
