#pragma once
// The database window's reports part: the handlers, actions, menus and state that reports adds to the window.
// Created by the reports hook when the window is made; reaches the window through the reference it is given.
#include <QObject>

class QAction;
class LoanStatisticsPage;
class TFdb;

class ReportsPart : public QObject {
    Q_OBJECT
public:
    explicit ReportsPart(TFdb& db);
    ~ReportsPart() override;

    TFdb& db;
    QAction* PMFexportxls = nullptr;              // the film list's simple XLS export
    LoanStatisticsPage* LoanStatistics = nullptr; // the lending page "Statistika"

    // The favourite statements of the SQL manager, filled as the window is shown.
    void FillSqlFavourites();
};
