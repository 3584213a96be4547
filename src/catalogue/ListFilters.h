#pragma once
// The filter writers of one main list of the database window and how they switch each other off: the quick
// search, the A-Z letter bar and, for films, the filter panel with its flag buttons. Every click, tick and
// keystroke of the bars and the panel is one method here, whether the user or the program makes it; the
// widgets only call these and show the state again when Changed() is emitted. Everything filters the loaded
// rows of the list (DataSet), never with a statement.
#include "catalogue/ListFilterTexts.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class DataSet;

// Quick search and letter bar of one list.
class ListOverview : public QObject {
    Q_OBJECT
public:
    ListOverview(ListFilterTexts::ListKind kind, DataSet* list, QObject* parent = nullptr);

    ListFilterTexts::ListKind Kind() const { return kind_; }
    DataSet* List() const { return list_; }

    // The list's "Deaktivuj filtry": enabled() tells whether it is, click() switches the list's panel
    // filters off. Unset while the list has no panel.
    std::function<bool()> filtersOffEnabled;
    std::function<void()> clickFiltersOff;
    // Runs after a letter or a second click changed the filter (collections reopen the media of the
    // collection that is now current).
    std::function<void()> afterLetter;

    // ---- quick search ----
    // The edit's text changed (typed or set by the program).
    void SearchTextChanged(const QString& text);
    const QString& SearchText() const { return searchText_; }
    // The "F10" end button is enabled exactly while a search is in force.
    bool SearchActive() const { return searchActive_; }
    // The end button: empties the text, shows every row and keeps the row that was current.
    void EndSearch();

    // ---- letter bar ----
    // The index in ListFilterTexts::LetterCaptions() of the letter in force, -1 while "Vše" is pressed.
    int ActiveLetter() const { return letter_; }
    void LetterClicked(int index);
    void AllClicked();
    // Another writer replaced the list's filter: no letter is in force any more, "Vše" is pressed.
    void LetterReplaced();

signals:
    void Changed();

private:
    ListFilterTexts::ListKind kind_;
    DataSet* list_;
    QString searchText_;
    bool searchActive_ = false;
    int letter_ = -1;
};

// The film filter panel, the flag buttons and "Deaktivuj filtry" of the film list.
class FilmFilter : public QObject {
    Q_OBJECT
public:
    using State = ListFilterTexts::FilmFilterState;
    using Item = ListFilterTexts::ChoiceItem;
    // The check-list picker: the items to offer, the indexes of the items the user ticked (in list order).
    using Picker = std::function<QList<int>(const QStringList& items)>;

    // The settings the panel reads, at the moment it needs them.
    struct Settings {
        int newDays = 10; // a film is new while entered within so many days
        bool audioAbbreviations = false;
        bool subtitleAbbreviations = false;
    };
    struct Context {
        DataSet* genres = nullptr;         // code list of genres (id, nazev, stav)
        DataSet* audioLanguages = nullptr; // audio languages with channels
        DataSet* countries = nullptr;      // countries and subtitle languages
        std::function<Settings()> settings;
        std::function<QDate()> today;
        Picker pick;
    };

    FilmFilter(ListOverview* overview, Context context, QObject* parent = nullptr);

    const State& GetState() const { return state_; }
    bool FiltersOffEnabled() const { return filtersOffEnabled_; }
    // The expression that ApplyFilmFilter wrote last.
    QString Expression() const;
    void SetContext(const Context& context) { context_ = context; }

    // Builds the expression from the panel and flag buttons and applies it (ApplyFilmFilter).
    void Apply();
    void FlagClicked(int flag); // 0..7
    // A text edit of the panel changed: the box follows whether it holds a character.
    void TextChanged(State::TextField field, const QString& text);
    // A text box was ticked or unticked; unticking empties its edit.
    void TextTicked(State::TextField field, bool ticked);
    void NewsTicked(bool ticked);
    void YesNoTicked(State::YesNo box, bool ticked);
    void NumberTicked(bool ticked);
    void NumberChanged(int value);
    void ComparisonClicked();
    void GenreTicked(bool ticked);
    void AudioTicked(bool ticked);
    void SubtitleTicked(bool ticked);
    // "Deaktivuj filtry": every film filter off, the panel emptied (comparison and number kept), the film
    // that was current stays current.
    void FiltersOff();

signals:
    void Changed();
    // A box was ticked: the focus goes to its edit.
    void FocusText(ListFilterTexts::FilmFilterState::TextField field);
    void FocusNumber();

private:
    QStringList Texts(const QList<Item>& items) const;
    QList<int> Pick(const QList<Item>& items) const;
    Settings CurrentSettings() const { return context_.settings ? context_.settings() : Settings(); }

    ListOverview* overview_;
    Context context_;
    State state_;
    bool filtersOffEnabled_ = false;
};

// The filter panel, the flag buttons and "Deaktivuj filtry" of the media, collection or contact list.
class PanelFilter : public QObject {
    Q_OBJECT
public:
    using State = ListFilterTexts::PanelFilterState;
    struct Context {
        std::function<int()> newDays; // media: a medium is new while entered within so many days
        std::function<QDate()> today;
        // Runs after every application of the panel (media and collections: the list's after-scroll work).
        std::function<void()> afterApply;
        // Set while the filter is being switched on, so that the list's after-scroll work can wait for the
        // end of the switch (collections).
        bool* switching = nullptr;
    };

    PanelFilter(ListOverview* overview, Context context, QObject* parent = nullptr);

    ListFilterTexts::ListKind Kind() const { return overview_->Kind(); }
    const State& GetState() const { return state_; }
    bool FiltersOffEnabled() const { return filtersOffEnabled_; }
    QString Expression() const;
    void SetContext(const Context& context) { context_ = context; }

    // Builds the expression from the panel and the flag buttons and applies it.
    void Apply();
    void FlagClicked(int flag); // 0..7
    // A text edit changed: its box follows whether it holds a character.
    void TextChanged(int text, const QString& value);
    // A text box was ticked or unticked; unticking empties its edit.
    void TextTicked(int text, bool ticked);
    void YesNoTicked(int box, bool ticked);
    void NumberTicked(int number, bool ticked);
    // A spin edit changed, or its comparison label was clicked (">" -> "<" -> "=" -> ">"): both tick the box.
    void NumberChanged(int number, int value);
    void ComparisonClicked(int number);
    // "Deaktivuj filtry": the list's filter off, every box of the panel unticked and its edits emptied (the
    // comparisons and numbers kept), the flag buttons released; the row that was current stays current.
    void FiltersOff();

signals:
    void Changed();
    void FocusText(int text);
    void FocusNumber(int number);
    // "Deaktivuj filtry" ran: the saved filter's name shown on "Vlastní filtry" goes too.
    void SwitchedOff();

private:
    ListOverview* overview_;
    Context context_;
    State state_;
    bool filtersOffEnabled_ = false;
};
