// The film editor's "Rychlé půjčení": the medium's open loans, and a loan to a contact or a return, made at
// once.
#include "film/Addfilm.h"

#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "film/MediumLoans.h"
#include "platform/db/DataSet.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QTableView>

bool TFaddfilm::LoadMediumLoans() {
    bool whole = false;
    const qint64 medium = MediumId.trimmed().toLongLong(&whole);
    return DbWindow.OpenQuery(UQvypujcky,
                              QStringLiteral("select i.*,z.jmeno,z.prijmeni from z_item as i, zakaznik as z "
                                             "where i.zakaznik_id=z.id and i.medium_id=") +
                                  QString::number(whole ? medium : -1));
}

void TFaddfilm::UpdateLoanGroup() {
    LoadMediumLoans();
    // A medium that is not saved yet has no row to lend: the loan waits for the first save.
    bool whole = false;
    const qint64 medium = MediumId.trimmed().toLongLong(&whole);
    const bool mediumStored =
        whole &&
        DbWindow.QueryHasRows(QStringLiteral("select id from medium where id=") + QString::number(medium));
    SBpujcit->setEnabled(MediumPiecesIn > 0 && HasContacts && mediumStored);
    const bool somethingOut = MediumPiecesIn != MediumPiecesForLoan;
    const bool rows = UQvypujcky->IsOpen() && UQvypujcky->RecordCount() > 0;
    SBvratit->setEnabled(somethingOut && rows);
    DBvypujcky->setEnabled(somethingOut && rows);
}

void TFaddfilm::SBpujcitClick() {
    if (!SBpujcit->isEnabled() || DBzakaznik->currentIndex() < 0) return;
    // The pieces the editor holds change only for a loan that was really made.
    MediumLoans* loans = DbWindow.Film ? DbWindow.Film->Loans : nullptr;
    if (!loans || !loans->Lend(this, DbWindow, MediumId, DBzakaznik->currentData().toInt(), SEpc->value(),
                               Dod->date(), Ddo->date()))
        return;
    --MediumPiecesIn;
    LoanChanged = true;
    UpdateLoanGroup();
}

void TFaddfilm::SBvratitClick() {
    if (!UQvypujcky->IsOpen() || UQvypujcky->RecordCount() == 0) return;
    MediumLoans* loans = DbWindow.Film ? DbWindow.Film->Loans : nullptr;
    if (!loans || !loans->Return(this, DbWindow, MediumId, UQvypujcky->Int(QStringLiteral("id")))) return;
    ++MediumPiecesIn;
    LoanChanged = true;
    UpdateLoanGroup();
}
