#pragma once
// The database window's print commands ("F6 Tisk" of each page and the "Tisk" items of the list menus): each
// opens the report window on its page's folder of templates with the window's report variables.
#include <QObject>

class QAction;
class QToolBar;
class TFdb;

// Puts a page's print or export command on the page's tool bar among the list's own commands: before the
// bar's first separator (what follows it works on other things, such as the media of a collection), or last.
void AddListCommand(QToolBar* bar, QAction* command);

class ReportPrintButtons : public QObject {
    Q_OBJECT
public:
    ReportPrintButtons(TFdb& db, QObject* parent);

    QAction *SBtiskfilm = nullptr, *SBtiskmedium = nullptr, *SBtiskkolekce = nullptr,
            *SBtiskzakaznik = nullptr, *SBtiskppf = nullptr, *SBtiskppz = nullptr, *SBtiskstat = nullptr;
    QAction *PMFtisk = nullptr, *TiskMediumPM = nullptr, *TiskKolekcePM = nullptr;

    void SBtiskfilmClick();
    void SBtiskmediumClick();
    void SBtiskkolekceClick();
    void SBtiskzakaznikClick();
    void SBtiskppfClick();
    void SBtiskppzClick();
    void SBtiskstatClick();
    void TiskKolekcePMClick() { SBtiskkolekceClick(); }
    void TiskMediumPMClick() { SBtiskmediumClick(); }

private:
    void Open(QString folder);
    TFdb& db;
};
