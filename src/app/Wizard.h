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

    // The panel's resize reaches the event filter while the constructor still makes the controls.
    QWidget* AdvPanel1 = nullptr;
    QLabel* Ilogo = nullptr;
    QGroupBox *GBdb = nullptr, *GBimport = nullptr, *GBspeed = nullptr;
    QToolButton *SBnewdb = nullptr, *SBotevridb = nullptr, *SBconnect = nullptr, *SBotevriposledni = nullptr,
                *SBukazkova = nullptr, *SBimport = nullptr, *SBimportz5 = nullptr;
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
