#pragma once
// The bars and the panel through which the user narrows the main lists of the database window: the A-Z
// letter bars, the quick-search edits with their "F10" end buttons, the film filter tool bar with its flag
// buttons and the "Další filtry" popup. They are thin: every click or change calls ListOverview or
// FilmFilter, and they show the state again when those say it changed.
#include "catalogue/ListFilters.h"

#include <QDialog>
#include <QFrame>
#include <QToolBar>
#include <array>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

// The check-list picker: a list of texts to tick and "OK"; closing the window returns the ticks as they are.
class TFvyberLB : public QDialog {
    Q_OBJECT
public:
    explicit TFvyberLB(QWidget* parent = nullptr);
    void SetItems(const QStringList& items);
    QList<int> Ticked() const;

    QListWidget* LB = nullptr;
    QPushButton* SBok = nullptr;
};

// Runs the picker modally through the dialog seam.
QList<int> PickFromList(QWidget* parent, const QStringList& items);

// An A-Z bar: 38 letter buttons and "Vše", one of them pressed.
class LetterBar : public QToolBar {
    Q_OBJECT
public:
    // names: the bar, its first letter button, its "Vše" button.
    LetterBar(ListOverview* overview, const char* barName, const QString& caption, const char* firstName,
              const char* allName, QWidget* parent = nullptr);
    QToolButton* Letter(int index) const { return letters_.at(size_t(index)); }
    QToolButton* All() const { return all_; }

private:
    void Show();
    ListOverview* overview_;
    std::array<QToolButton*, 38> letters_{};
    QToolButton* all_ = nullptr;
};

// The quick-search edit ("hledej...") and its "F10" end button, put on a tool bar.
class SearchControls : public QObject {
    Q_OBJECT
public:
    SearchControls(ListOverview* overview, QToolBar* bar, const char* editName, const char* endName);
    QLineEdit* Edit() const { return edit_; }
    QToolButton* End() const { return end_; }

private:
    void Show();
    ListOverview* overview_;
    QLineEdit* edit_ = nullptr;
    QToolButton* end_ = nullptr;
};

// The film panel PFdalsifiltry: text conditions, yes/no boxes, number comparison, genre / audio / subtitle
// choices.
class FilmFilterPanel : public QFrame {
    Q_OBJECT
public:
    FilmFilterPanel(FilmFilter* filter, QWidget* parent = nullptr);
    using State = ListFilterTexts::FilmFilterState;

    std::array<QCheckBox*, State::TextFieldCount> textBoxes{};
    std::array<QLineEdit*, State::TextFieldCount> textEdits{};
    QCheckBox* CheckFnovinky = nullptr;
    QCheckBox* CheckFFcislo = nullptr;
    QPushButton* LFFcislo = nullptr;
    QSpinBox* SEFFcislo = nullptr;
    std::array<QCheckBox*, State::YesNoCount> yesNoBoxes{};
    QCheckBox* CheckFFzanr = nullptr;
    QCheckBox* CheckFFzvuk = nullptr;
    QCheckBox* CheckFFtitle = nullptr;
    QPushButton* SBFvfok = nullptr;

    void Show();

private:
    FilmFilter* filter_;
};

// The film filter tool bar ATBfilm2 with the quick search, "Deaktivuj filtry", the flag buttons and
// "F9 Další filtry", which opens the panel in a popup under the anchor edit Efilmfiltr.
class FilmFilterBar : public QToolBar {
    Q_OBJECT
public:
    FilmFilterBar(FilmFilter* filter, ListOverview* overview, QWidget* parent = nullptr);
    SearchControls* Search() const { return search_; }
    FilmFilterPanel* Panel() const { return panel_; }
    QFrame* Popup() const { return popup_; }
    QToolButton* SBFdefiltr = nullptr;
    QToolButton* SBFFvlastni = nullptr;
    std::array<QToolButton*, 8> flagButtons{};
    QToolButton* SBFdalsifiltry = nullptr;
    QLineEdit* Efilmfiltr = nullptr;
    void ShowPopup();

private:
    void Show();
    FilmFilter* filter_;
    SearchControls* search_ = nullptr;
    QFrame* popup_ = nullptr;
    FilmFilterPanel* panel_ = nullptr;
};

// The panel of the media, collection or contact list (PMdalsifiltry, PKdalsifiltry, PZdalsifiltry).
class PanelFilterPanel : public QFrame {
    Q_OBJECT
public:
    PanelFilterPanel(PanelFilter* filter, QWidget* parent = nullptr);

    std::array<QCheckBox*, 2> textBoxes{};
    std::array<QLineEdit*, 2> textEdits{};
    std::array<QCheckBox*, 5> yesNoBoxes{};
    std::array<QCheckBox*, 2> numberBoxes{};
    std::array<QPushButton*, 2> comparisons{}; // LFKvkolekci, LFKcislo
    std::array<QSpinBox*, 2> numbers{};        // SEFKmedii, SEFKcislo
    QPushButton* OkButton = nullptr;           // SBMvfok, SBKvfok, SBZvfok

    void Show();

private:
    PanelFilter* filter_;
};

// What the media, collection and contact filter bars get beside their quick search: "F10 Deaktivuj filtry",
// "F12 Vlastní filtry", the eight flag buttons and "F9 Další filtry" with its popup under the anchor edit.
class PanelFilterControls : public QObject {
    Q_OBJECT
public:
    PanelFilterControls(PanelFilter* filter, QToolBar* bar);
    QToolButton* Defiltr = nullptr; // SBMdefiltr, SBKdefiltr, SBZdefiltr
    QToolButton* Vlastni = nullptr; // SBFMvlastni, SBFKvlastni, SBFZvlastni
    std::array<QToolButton*, 8> flagButtons{};
    QToolButton* Dalsi = nullptr; // SBMdalsifiltry, SBKdalsifiltry, SBZdalsifiltry
    QLineEdit* Anchor = nullptr;  // Efiltrmedium, Efiltrkolekce, Efiltrzakaznik
    QFrame* Popup() const { return popup_; }
    PanelFilterPanel* Panel() const { return panel_; }
    void ShowPopup();

private:
    void Show();
    PanelFilter* filter_;
    QFrame* popup_ = nullptr;
    PanelFilterPanel* panel_ = nullptr;
};
