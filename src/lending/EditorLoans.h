#pragma once
// The quick loan group of the medium editor lends and returns through the window's lending part.
#include "film/MediumLoans.h"

class EditorLoans final : public MediumLoans {
public:
    bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee,
              const QDate& from, const QDate& until) override;
    bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) override;
};
