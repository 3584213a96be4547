#pragma once
// "Nastavení": a list of items with a tick each. The caller fills LBdbg and the ticks, runs the dialog
// modally, and reads the ticks by item index only when Saved is true.
#include <QDialog>

class QListWidget;
class QMenu;
class QPushButton;
class QAction;

class TFlbdbg : public QDialog {
    Q_OBJECT
public:
    explicit TFlbdbg(QWidget* parent = nullptr);

    QListWidget* LBdbg;
    QPushButton* SBadd;
    QPushButton* SBsubtract;
    QPushButton* SBsave;
    QPushButton* SBstorno;
    QMenu* PMhlavni;
    QAction* PMvse;
    QAction* PMzvse;
    QAction* Uloy1;
    bool Saved = false;

    // Helpers for callers: add an item with its tick, read a tick.
    void AddItem(const QString& text, bool checked);
    bool Checked(int index) const;

    void FormCreate();
    void FormShow();
    void SBaddClick();
    void SBsubtractClick();
    void SBsaveClick();
    void SBstornoClick();
    void PMvseClick();
    void PMzvseClick();
    void Uloy1Click();

protected:
    void showEvent(QShowEvent* event) override;
};
