#include "lending/LendingPart.h"

#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "film/MediumLoans.h"
#include "lending/EditorLoans.h"
#include "lending/OverdueCheck.h"

LendingPart::LendingPart(TFdb& window) : QObject(&window), db(window) {}

LendingPart::~LendingPart() {
    // The film and medium editors lend no more through a part that is gone.
    if (db.Film && db.Film->Loans == mediumLoans_.get()) db.Film->Loans = nullptr;
    // The worker is stopped and waited for before it goes; its result is dropped.
    if (ThreadVyp) {
        ThreadVyp->Terminate();
        ThreadVyp->WaitFor();
    }
}

void LendingPart::AttachMediumLoans() {
    if (!db.Film) return;
    if (!mediumLoans_) mediumLoans_ = std::make_unique<EditorLoans>();
    db.Film->Loans = mediumLoans_.get();
}

// ---- the window's assembly steps ----

void CreateLendingPart(TFdb& db) {
    db.Lending = new LendingPart(db);
    db.AddPart(db.Lending);
    db.Lending->CreateOverdueCheck();
}

void CreateLendingContactCommands(TFdb& db) {
    db.Lending->CreateContactCommands();
}

void CreateLendingOverviews(TFdb& db) {
    LendingPart& part = *db.Lending;
    part.CreateContactLoans();
    part.CreateFilmLoanOverview();
    part.CreateMediumLoanOverview();
    part.CreateLoanHistories();
    part.FollowLendingPage();
    // The media part has been made with the window's controls by now.
    part.AttachMediumLoans();
}

void StopLendingPart(TFdb& db) {
    if (db.Lending) db.Lending->StopOverdueCheck();
}
