#pragma once
// The database window's reports part: the handlers, actions, menus and state that reports adds to the window.
// Created by the window assembly when the window is made; reaches the window through the reference it is
// given.
#include <QObject>
#include <memory>

class DetailPageServices;
class QAction;
class LoanStatisticsPage;
class SqlManagerPage;
class TFdb;

class ReportsPart : public QObject {
    Q_OBJECT
public:
    explicit ReportsPart(TFdb& db);
    ~ReportsPart() override;

    TFdb& db;
    QAction* PMFexportxls = nullptr;              // the film list's simple XLS export
    LoanStatisticsPage* LoanStatistics = nullptr; // the lending page "Statistika"
    SqlManagerPage* SqlManager = nullptr;         // the page "SQL manažer", hidden until Ctrl+Alt+P
    // "F8 Export do xls" of the film, medium, collection, contact, loaned-film and loaned-medium lists.
    QAction* XlsTemplateExports[6] = {};

private:
    // The film detail's style chooser and print, attached to the film part while this part lives.
    std::unique_ptr<DetailPageServices> detailServices_;
};

// The reports part's steps of a database window's assembly.
void CreateReportsPart(TFdb& db); // last
void ShowReportsPart(TFdb& db);   // the SQL manager's favourites, as the window is shown
