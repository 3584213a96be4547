/*
 * Keeps one pair of lending handlers for the whole process and passes loans and returns on to
 * them, so the calling editor needs no link to the lending code.
 */
#include "media/MediumEditorServices.h"

namespace MediumEditorServices {
namespace {
struct Handlers {
    LendHandler lend;
    ReturnHandler giveBack;
};
Handlers& Installed() {
    static Handlers h;
    return h;
}
} // namespace

void SetLending(LendHandler lend, ReturnHandler giveBack) {
    Installed().lend = std::move(lend);
    Installed().giveBack = std::move(giveBack);
}

bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate& from,
          const QDate& until) {
    // Until SetLending has run the handler is empty: the test gives false, while calling it would
    // throw std::bad_function_call.
    return Installed().lend && Installed().lend(editor, db, mediumId, contactId, fee, from, until);
}

bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) {
    return Installed().giveBack && Installed().giveBack(editor, db, mediumId, loanId);
}

} // namespace MediumEditorServices
