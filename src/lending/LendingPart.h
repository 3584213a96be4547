#pragma once
// The database window's lending part: the handlers, actions, menus and state that lending adds to the window.
// Created by the window assembly when the window is made; reaches the window through the reference it is
// given. Its actions, menus and controls belong to the window's widgets, as the window finds them by name.
#include <QDate>
#include <QObject>
#include <QString>
#include <QTime>
#include <memory>

class DataSet;
class MediumLoans;
class OverdueCheck;
class QAction;
class QMenu;
class QRadioButton;
class QTimer;
class QToolBar;
class TFdb;

class LendingPart : public QObject {
    Q_OBJECT
public:
    explicit LendingPart(TFdb& db);
    ~LendingPart() override;

    TFdb& db;

    // ---- loans and reservations ----
    // Each runs as one transaction on the window's connection and then brings the medium and film lists up
    // to date; none shows a message except the reliability question. Ids are the texts the lists give.
    bool CheckContactReliable(const QString& contactId);
    // 0 lent, 1 no piece available, 2 declined at the reliability question, 3 failed (LoanError).
    int LendMedium(const QString& mediumId, const QString& contactId, float price);
    // 0 done, 1 nothing to do (the item is closed already, or no such medium), 2 failed (LoanError).
    int ReserveMedium(const QString& mediumId, const QString& contactId, float price);
    int ReturnMedium(const QString& loanId, const QString& mediumId, const QString& contactId,
                     const QDate& loanDate, const QTime& loanTime, float price);
    // The contact, date, time and price are taken so that callers fill both closing operations alike.
    int CancelReservation(const QString& reservationId, const QString& mediumId, const QString& contactId,
                          const QDate& date, const QTime& time, float price);
    void RefreshAfterLoanChange(const QString& mediumId);
    QString LoanError; // why the last loan operation failed

    // ---- contact page: adding, editing and deleting contacts ----
    QToolBar* ATBzakaznik = nullptr;
    QAction* SBaddzakaznik = nullptr;    // "F5 Přidat"
    QAction* SBeditujzakaznik = nullptr; // "F4 Editovat"
    QAction* SBsmazzakaznik = nullptr;   // "Smazat"
    QAction* PMZaddzakaznik = nullptr;
    QAction* PMZeditzakaznik = nullptr;
    QAction* PMZsmazzakaznik = nullptr;
    // Adds a contact when the sender is SBaddzakaznik or PMZaddzakaznik, else edits the current one.
    void SBaddzakaznikClick(QObject* sender);
    void SBeditujzakaznikClick();
    void SBsmazzakaznikClick();
    // Lending from the contact page and from the film list.
    QAction* SBZpujcit = nullptr;   // "F11 Půjčit"
    QAction* SBZvratit = nullptr;   // "F12 Vrátit"
    QAction* SBZreserve = nullptr;  // "Rezervovat"
    QAction* SBZprychle = nullptr;  // "Ctrl+F11 Půjčit rychle"
    QAction* SBZvrychle = nullptr;  // "Ctrl+F12 Vrátit rychle"
    QAction* SBZreserver = nullptr; // "Rezervovat rychle"
    QAction* PMZpujcit = nullptr;
    QAction* PMZvratit = nullptr;
    QAction* Pjitfilm1 = nullptr; // film list: "Půjčit film"
    void SBZpujcitClick();
    void SBZreserveClick();
    void SBZvratitClick();
    void SBZprychleClick();
    void SBZvrychleClick();
    void SBZreserverClick();
    void Pjitfilm1Click();
    // The commands that need a contact are enabled while the contact list has rows.
    void UpdateContactCommands();

    // ---- the lending page: the contact's loans and the loan overviews ----
    DataSet* UQzakpujc = nullptr; // the current contact's open loans and reservations
    QRadioButton* RBzakpujcpujcene = nullptr;
    QRadioButton* RBzakpujcreserve = nullptr;
    QRadioButton* RBzakpujcvse = nullptr;
    QRadioButton* RBppf_pujcene = nullptr;
    QRadioButton* RBppf_rezervovane = nullptr;
    QRadioButton* RBppf_vse = nullptr;
    QRadioButton* RBppz_pujcene = nullptr;
    QRadioButton* RBppz_rezervovane = nullptr;
    QRadioButton* RBppz_vse = nullptr;
    QMenu* PMzakpujc = nullptr;
    QAction* PMPPFvratit = nullptr;     // "Vrátit film"
    QAction* PMPPFzrusit = nullptr;     // "Zrušit rezervaci"
    QAction* PMPPZvratit = nullptr;     // "Vrátit médium"
    QAction* PMPPZzrusit = nullptr;     // "Zrušit rezervaci"
    QAction* PMZAKPUJCvratit = nullptr; // "Vrátit film"
    QAction* PMZAKPUJCzrusit = nullptr; // "Zrušit rezervaci"
    QAction* PMZhistorie = nullptr;     // contact list: "Historie výpůjček"
    QAction* PMFhistorie = nullptr;     // film list: "Historie půjčení"
    QAction* PMMhistorie = nullptr;     // medium list: "Historie půjčení média"
    // The overviews follow the page of the lending page chosen: "Přehled ..." opens its list, "Statistika"
    // shows today's figures on its first visit, "Kontakty" the current contact's loans.
    void PCpujcovnaChange();
    // Reloads the current contact's loans with the filter chosen (nothing while there are no contacts).
    void RefreshContactLoans();
    void UQzakaznikAfterScroll();
    // The return and cancel items follow the kind of the list's current row.
    void UQppfAfterScroll();
    void UQppzAfterScroll();
    void UQzakpujcAfterScroll();
    void PMPPFvratitClick();
    void PMPPFzrusitClick();
    void PMPPZvratitClick();
    void PMPPZzrusitClick();
    void PMZAKPUJCvratitClick();
    void PMZAKPUJCzrusitClick();
    void PMZhistorieClick();
    void PMFhistorieClick();
    void PMMhistorieClick(); // the loan history of the current medium
    // The statistics page shows today's figures on its first visit; the statistics come with the reports.
    bool StatisticsShown = false;
    void ShowTodayStatistics();

    // ---- overdue-loan check ----
    QTimer* ThreadTimer = nullptr; // enabled by the opening protocol once the window is shown
    QTimer* TimerVypExe = nullptr; // the hand-over to the user-interface thread
    std::unique_ptr<OverdueCheck> ThreadVyp;
    void ThreadTimerTimer();
    void TimerVypExeTimer();
    void ShowOverdueLoans(); // the overdue-loans window
    // A run still going is told to stop and waited for; its result is dropped.
    void StopOverdueCheck();

    // ---- construction, in the order the window assembly runs them ----
    void CreateOverdueCheck();
    void CreateContactCommands();
    // The loan lists, after the window's selection commands: the contact's loans, the two overviews, the
    // histories in the lists' menus, then the lists following the lending page and the current contact.
    void CreateContactLoans();
    void CreateFilmLoanOverview();
    void CreateMediumLoanOverview();
    void CreateLoanHistories();
    void FollowLendingPage();
    // The medium editor's loan group lends and returns through this part once the media part holds it.
    void AttachMediumLoans();

private:
    std::unique_ptr<MediumLoans> mediumLoans_;
};

// The lending part's steps of a database window's assembly.
void CreateLendingPart(TFdb& db);            // the part and its overdue check
void CreateLendingContactCommands(TFdb& db); // the contact page's commands, after the list filters
void CreateLendingOverviews(TFdb& db);       // the loan lists and histories, after the list commands
void StopLendingPart(TFdb& db);              // on close, a running overdue check stops
