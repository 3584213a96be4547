#pragma once
// The start page "Začínáme ...": a child tab of the main window with large buttons for every way to a
// database, bound to the main window's actions, and seven quick-open slots.
#include <QStringList>
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QMenu;
class QAction;
class QToolButton;

class TFwizard : public QWidget {
    Q_OBJECT
public:
    explicit TFwizard(QWidget* parent = nullptr);

    QWidget* AdvPanel1;
    QLabel* Ilogo;
    QGroupBox *GBdb, *GBimport, *GBspeed;
    QToolButton *SBnewdb, *SBotevridb, *SBconnect, *SBotevriposledni, *SBukazkova, *SBimport, *SBimportz5;
    std::array<QToolButton*, 7> SBspeed{};
    std::array<QMenu*, 7> PMspeed{};
    std::array<QAction*, 7> PMrunspeed{};
    std::array<QAction*, 7> PMnastavspeed{};
    // The note lines under the title "Rychlá volba" of each slot button's hint.
    std::array<QStringList, 7> SpeedHintNotes;

    void ApplyIcons();
    // Centres the content for a panel width.
    void AdvPanel1CanResize(int width);
    void IlogoClick();

public slots:
    // Runs each time the page becomes the active child window.
    void FormActivate();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateSpeedHint(int i);
};
