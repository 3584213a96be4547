#include "lending/EditorLoans.h"

#include "db/Dbhlavni.h"
#include "lending/LendingGrid.h"
#include "media/MediaPart.h"
#include "media/MediumEditorServices.h"
#include "media/MediumLoans.h"
#include "platform/db/DataSet.h"
#include "platform/ui/Dialogs.h"
#include "settings/Messages.h"

namespace EditorLoans {

namespace {
// The editors' dates take no part: a loan records the moment it is made, and no due date is kept.
bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee, const QDate&,
          const QDate&) {
    if (contactId < 0) return false;
    const int result = db.LendMedium(mediumId, QString::number(contactId), float(fee));
    if (result == 3) Ui::Message(editor, db.LoanError, MessageText(1), Ui::Icon::Warning);
    return result == 0;
}

// The item is read from the database, not from the editor's list, so a loan closed elsewhere meanwhile is
// not returned twice. A reservation is not a loan: returning it would count a piece that never left.
bool Return(QWidget* editor, TFdb& db, const QString&, qint64 loanId) {
    if (!db.OpenQuery(db.UQdotaz,
                      QStringLiteral("select * from z_item where id=") + QString::number(loanId)) ||
        db.UQdotaz->IsEmpty()) {
        db.UQdotaz->Close();
        return false;
    }
    DataSet& item = *db.UQdotaz;
    const bool reservation = item.Int(QStringLiteral("reserve")) != 0;
    const QString mediumId = item.Text(QStringLiteral("medium_id"));
    const QString contactId = item.Text(QStringLiteral("zakaznik_id"));
    const QDate date = item.Date(QStringLiteral("datum_pujcky"));
    const QTime time = LendingGrid::LoanTime(item, QStringLiteral("cas_pujcky"));
    const float price = float(item.Real(QStringLiteral("pujcovne")));
    item.Close();
    if (reservation) {
        Ui::Message(editor,
                    QStringLiteral("Vybraná položka je rezervace, ne výpůjčka; rezervaci zrušíte v "
                                   "přehledu výpůjček."),
                    MessageText(1), Ui::Icon::Information);
        return false;
    }
    const int result = db.ReturnMedium(QString::number(loanId), mediumId, contactId, date, time, price);
    if (result == 2) Ui::Message(editor, db.LoanError, MessageText(1), Ui::Icon::Warning);
    return result == 0;
}
} // namespace

// The medium editor's loans are the same operations.
class MediumEditorLoans : public MediumLoans {
public:
    bool Lend(QWidget* editor, TFdb& db, const QString& mediumId, int contactId, double fee,
              const QDate& from, const QDate& until) override {
        return EditorLoans::Lend(editor, db, mediumId, contactId, fee, from, until);
    }
    bool Return(QWidget* editor, TFdb& db, const QString& mediumId, qint64 loanId) override {
        return EditorLoans::Return(editor, db, mediumId, loanId);
    }
};

void Install() {
    MediumEditorServices::SetLending(&Lend, &Return);
}

void AttachToMedia(TFdb& db) {
    static MediumEditorLoans loans;
    if (db.Media) db.Media->Loans = &loans;
}

} // namespace EditorLoans
