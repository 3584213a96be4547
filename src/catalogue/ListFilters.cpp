/*
 * Keeps one filter at a time in force on a loaded list that the quick search, the letter bar and a
 * filter panel all write to. ListOverview holds the search text and the active letter. FilmFilter
 * and PanelFilter hold a State, build an expression from it and pass it to ApplyPanelExpression,
 * which first ends the search and drops the letter. In the other direction the overview calls the
 * two hooks that the panel's constructor installed, so the panel empties itself before a search or
 * letter filters. Order matters throughout: switching one writer off clears the list's filter text
 * and would wipe an expression written before it.
 */
#include "catalogue/ListFilters.h"

#include "platform/Clock.h"
#include "platform/db/DataSet.h"

#include <algorithm>

using namespace ListFilterTexts;

namespace {
// The id of the current row, null when the list has no rows.
QVariant CurrentId(const DataSet& list) {
    return list.IsEmpty() ? QVariant() : list.Value(QStringLiteral("id"));
}

// A null id means that no row was current when it was taken, so nothing is sought. The result of
// Locate is not looked at, so callers cannot count on the row being found.
void LocateId(DataSet& list, const QVariant& id) {
    if (!id.isNull()) list.Locate(QStringLiteral("id"), id);
}

// A filter panel's expression in force on its list, or the list unfiltered for an empty one. switching (may
// be null) is set while the filter is being switched on. True when the expression filters.
bool ApplyPanelExpression(ListOverview& overview, const QString& expression, bool* switching) {
    DataSet& list = *overview.List();
    // The panel has nothing to say, so the list shows all its rows. The false returned here
    // becomes the caller's filtersOffEnabled_.
    if (expression.isEmpty()) {
        list.SetFilter(expression);
        list.SetFiltered(false);
        return false;
    }
    // Has to come before SetFilter below: EndSearch clears the list's filter text and would take
    // the panel's new expression with it.
    if (overview.SearchActive()) overview.EndSearch();
    // The letter bar shows the letter whose filter is in force; the panel's expression replaces it.
    overview.LetterReplaced();
    list.SetFilter(expression);
    // Raised only around SetFiltered(true), so handlers that run during the switch can tell it
    // from an ordinary scroll.
    if (switching) *switching = true;
    list.SetFiltered(true);
    if (switching) *switching = false;
    return true;
}
} // namespace

// ---- ListOverview ----

ListOverview::ListOverview(ListKind kind, DataSet* list, QObject* parent)
    : QObject(parent), kind_(kind), list_(list) {
    // The search runs on every keystroke; what it needs of its columns is made ready after each load.
    list_->SetPreparedFields(SearchColumns(kind_));
}

// An empty text ends the filtering, any other text replaces whatever filter is in force. For a
// text the panel is switched off first, because its FiltersOff clears the filter that is written
// after it.
void ListOverview::SearchTextChanged(const QString& text) {
    searchText_ = text;
    if (text.isEmpty()) {
        list_->SetFilter(QString());
        list_->SetFiltered(false);
        searchActive_ = false;
        emit Changed();
        return;
    }
    if (filtersOffEnabled && filtersOffEnabled() && clickFiltersOff) clickFiltersOff();
    list_->SetFilter(SearchExpression(kind_, text));
    // The search replaces the letter directly instead of through LetterReplaced, as Changed()
    // follows below anyway.
    letter_ = -1;
    list_->SetFiltered(true);
    searchActive_ = true;
    emit Changed();
}

// The current id is read while the filter still holds and sought again once all rows are back.
// Listeners get Changed() twice, first from SearchTextChanged and then when the row has been
// restored.
void ListOverview::EndSearch() {
    const QVariant id = CurrentId(*list_);
    SearchTextChanged(QString());
    list_->SetFiltered(false);
    searchActive_ = false;
    LocateId(*list_, id);
    emit Changed();
}

// Other writers are switched off before the letter is looked at, since both FiltersOff and
// EndSearch clear the filter text. An index outside the captions does nothing, not even that.
void ListOverview::LetterClicked(int index) {
    const QStringList& captions = LetterCaptions();
    if (index < 0 || index >= captions.size()) return;
    if (filtersOffEnabled && filtersOffEnabled() && clickFiltersOff) clickFiltersOff();
    if (searchActive_) EndSearch();
    // A second click on the same letter releases it: with letter 3 in force, a click on 3 sets -1
    // and shows all rows. Only the filter switch goes off here, the expression text stays in the
    // list.
    if (letter_ == index) {
        letter_ = -1;
        list_->SetFiltered(false);
        if (afterLetter) afterLetter();
        emit Changed();
        return;
    }
    letter_ = index;
    list_->SetFilter(LetterExpression(captions.at(index)));
    list_->SetFiltered(true);
    if (afterLetter) afterLetter();
    emit Changed();
}

// Like releasing a letter, but whatever writer was in force: panel and search are ended too, and
// the list is left unfiltered.
void ListOverview::AllClicked() {
    letter_ = -1;
    if (filtersOffEnabled && filtersOffEnabled() && clickFiltersOff) clickFiltersOff();
    if (searchActive_) EndSearch();
    list_->SetFiltered(false);
    emit Changed();
}

// Changes the bar's state only. The list is left alone because the caller is about to write its
// own filter, and without an active letter no signal goes out.
void ListOverview::LetterReplaced() {
    if (letter_ < 0) return;
    letter_ = -1;
    emit Changed();
}

// ---- FilmFilter ----

FilmFilter::FilmFilter(ListOverview* overview, Context context, QObject* parent)
    : QObject(parent), overview_(overview), context_(std::move(context)) {
    // The panel's text conditions and flags re-filter on every keystroke and click too.
    QStringList prepared = SearchColumns(ListKind::Films);
    // Begins with the search columns, so that one prepared set serves both the search and the
    // panel. A text column that the search already uses is not listed twice.
    for (int f = 0; f < State::TextFieldCount; ++f)
        if (!prepared.contains(TextFieldColumn(State::TextField(f))))
            prepared << TextFieldColumn(State::TextField(f));
    // Its genre, audio and subtitle conditions read the link tables.
    prepared << QStringLiteral("vlajecky") << QStringLiteral("f_zanr.zanr_id")
             << QStringLiteral("f_zvuk.zvuk_id") << QStringLiteral("f_tit.tit_id");
    overview_->List()->SetPreparedFields(prepared);
    // Both hooks hold a bare this, so the overview must not call them after this object is gone.
    overview_->filtersOffEnabled = [this] { return filtersOffEnabled_; };
    overview_->clickFiltersOff = [this] { FiltersOff(); };
}

// Built anew from the state at every call, so the result follows today's date and the current
// settings. Without a today function in the context the clock is asked.
QString FilmFilter::Expression() const {
    return FilmFilterExpression(state_, context_.today ? context_.today() : Clock::Today(),
                                CurrentSettings().newDays);
}

void FilmFilter::Apply() {
    filtersOffEnabled_ = ApplyPanelExpression(*overview_, Expression(), nullptr);
    emit Changed();
}

// Flags are the indexes 0 to 7. A click toggles one of them and filters again at once; any other
// index is ignored.
void FilmFilter::FlagClicked(int flag) {
    if (flag < 0 || flag >= 8) return;
    state_.flags[size_t(flag)] = !state_.flags[size_t(flag)];
    Apply();
}

void FilmFilter::TextChanged(State::TextField field, const QString& text) {
    state_.texts[field].text = text;
    state_.texts[field].ticked = !text.isEmpty();
    Apply();
}

// Ticking asks for the focus and keeps the text, unticking empties it. So a box that is ticked
// again starts with an empty text.
void FilmFilter::TextTicked(State::TextField field, bool ticked) {
    state_.texts[field].ticked = ticked;
    if (ticked)
        emit FocusText(field);
    else
        state_.texts[field].text.clear();
    Apply();
}

void FilmFilter::NewsTicked(bool ticked) {
    state_.novinky = ticked;
    Apply();
}

void FilmFilter::YesNoTicked(State::YesNo box, bool ticked) {
    state_.yesNo[size_t(box)] = ticked;
    Apply();
}

void FilmFilter::NumberTicked(bool ticked) {
    state_.cislo = ticked;
    if (ticked) emit FocusNumber();
    Apply();
}

// A changed number ticks its box, so the condition takes effect without a separate click.
// ComparisonClicked does the same.
void FilmFilter::NumberChanged(int value) {
    state_.cisloValue = value;
    state_.cislo = true;
    Apply();
}

void FilmFilter::ComparisonClicked() {
    state_.cisloOp = NextComparison(state_.cisloOp);
    state_.cislo = true;
    Apply();
}

QStringList FilmFilter::Texts(const QList<Item>& items) const {
    QStringList texts;
    for (const Item& item : items)
        texts << item.text;
    return texts;
}

// Cleans up the picker's answer so that callers can index items without checks: sorted, without
// repeats, within range. With 5 items, an answer of 3, 1, 3, 9 becomes 1, 3. No picker counts as
// nothing chosen.
QList<int> FilmFilter::Pick(const QList<Item>& items) const {
    QList<int> ticked = context_.pick ? context_.pick(Texts(items)) : QList<int>();
    std::sort(ticked.begin(), ticked.end());
    ticked.erase(std::unique(ticked.begin(), ticked.end()), ticked.end());
    ticked.removeIf([&](int i) { return i < 0 || i >= items.size(); });
    return ticked;
}

// The old choice is dropped first, so a repeated tick starts afresh and an untick leaves no genre
// condition. Without a genre code list the box cannot go on.
void FilmFilter::GenreTicked(bool ticked) {
    state_.genreFilter.clear();
    state_.zanr = ticked && context_.genres;
    if (state_.zanr) {
        const QList<Item> items = GenreItems(*context_.genres);
        QStringList names;
        for (int i : Pick(items))
            names << items.at(i).text;
        state_.genreFilter = GenreFilterText(*context_.genres, names);
        // Nothing chosen: the box goes off again, and the filter is applied without a genre condition.
        state_.zanr = !state_.genreFilter.isEmpty();
    }
    Apply();
}

// Works as GenreTicked does, but hands over whole items instead of names. An empty choice switches
// the box off again before Apply reads the state.
void FilmFilter::AudioTicked(bool ticked) {
    state_.audioFilter.clear();
    state_.zvuk = ticked && context_.audioLanguages;
    if (state_.zvuk) {
        const QList<Item> items = AudioItems(*context_.audioLanguages, CurrentSettings().audioAbbreviations);
        QList<Item> chosen;
        for (int i : Pick(items))
            chosen << items.at(i);
        state_.audioFilter = AudioFilterText(chosen);
        state_.zvuk = !state_.audioFilter.isEmpty();
    }
    Apply();
}

void FilmFilter::SubtitleTicked(bool ticked) {
    state_.subtitleFilter.clear();
    state_.titulky = ticked && context_.countries;
    if (state_.titulky) {
        const QList<Item> items = SubtitleItems(*context_.countries, CurrentSettings().subtitleAbbreviations);
        QList<Item> chosen;
        for (int i : Pick(items))
            chosen << items.at(i);
        state_.subtitleFilter = SubtitleFilterText(chosen);
        state_.titulky = !state_.subtitleFilter.isEmpty();
    }
    Apply();
}

// Only the panel's own state is brought into line; the list's filter is not touched here. Calling
// Apply instead would overwrite the saved expression with that of the emptied panel.
void FilmFilter::SavedFilterApplied(const QString& name) {
    savedName_ = name;
    // The saved expression replaced the panel's: its boxes and flag buttons no longer filter, so none
    // shows as on (the comparison and the number stay, as "Deaktivuj filtry" keeps them).
    State cleared;
    cleared.cisloOp = state_.cisloOp;
    cleared.cisloValue = state_.cisloValue;
    state_ = cleared;
    filtersOffEnabled_ = true;
    emit Changed();
}

// Writes to the list directly and not through Apply, which could end a search that is calling this
// very method. The current id is taken before the filter goes and located after.
void FilmFilter::FiltersOff() {
    savedName_.clear();
    DataSet& list = *overview_->List();
    const QVariant id = CurrentId(list);
    list.SetFilter(QString());
    list.SetFiltered(false);
    State cleared;
    cleared.cisloOp = state_.cisloOp;
    cleared.cisloValue = state_.cisloValue;
    state_ = cleared;
    filtersOffEnabled_ = false;
    LocateId(list, id);
    emit Changed();
}

// ---- PanelFilter ----

PanelFilter::PanelFilter(ListOverview* overview, Context context, QObject* parent)
    : QObject(parent), overview_(overview), context_(std::move(context)) {
    QStringList prepared = SearchColumns(Kind());
    for (int t = 0; t < PanelTextCount(Kind()); ++t)
        if (!prepared.contains(PanelTextColumn(Kind(), t))) prepared << PanelTextColumn(Kind(), t);
    prepared << QStringLiteral("vlajecky");
    overview_->List()->SetPreparedFields(prepared);
    overview_->filtersOffEnabled = [this] { return filtersOffEnabled_; };
    overview_->clickFiltersOff = [this] { FiltersOff(); };
}

QString PanelFilter::Expression() const {
    return PanelFilterExpression(Kind(), state_, context_.today ? context_.today() : Clock::Today(),
                                 context_.newDays ? context_.newDays() : 10);
}

// The state of the off button is settled before afterApply runs, and Changed() comes last, so
// listeners see the result of both.
void PanelFilter::Apply() {
    filtersOffEnabled_ = ApplyPanelExpression(*overview_, Expression(), context_.switching);
    if (context_.afterApply) context_.afterApply();
    emit Changed();
}

void PanelFilter::FlagClicked(int flag) {
    if (flag < 0 || flag >= 8) return;
    state_.flags[size_t(flag)] = !state_.flags[size_t(flag)];
    Apply();
}

// The index is checked against the number of text conditions of this kind of list, because the
// state's array is shared by all kinds.
void PanelFilter::TextChanged(int text, const QString& value) {
    if (text < 0 || text >= PanelTextCount(Kind())) return;
    state_.texts[size_t(text)].text = value;
    state_.texts[size_t(text)].ticked = !value.isEmpty();
    Apply();
}

void PanelFilter::TextTicked(int text, bool ticked) {
    if (text < 0 || text >= PanelTextCount(Kind())) return;
    state_.texts[size_t(text)].ticked = ticked;
    if (ticked)
        emit FocusText(text);
    else
        state_.texts[size_t(text)].text.clear();
    Apply();
}

void PanelFilter::YesNoTicked(int box, bool ticked) {
    if (box < 0 || box >= PanelYesNoCount(Kind())) return;
    state_.yesNo[size_t(box)] = ticked;
    Apply();
}

void PanelFilter::NumberTicked(int number, bool ticked) {
    if (number < 0 || number >= PanelNumberCount(Kind())) return;
    state_.numbers[size_t(number)].ticked = ticked;
    if (ticked) emit FocusNumber(number);
    Apply();
}

// Sets the value and ticks the box in one step, then filters once.
void PanelFilter::NumberChanged(int number, int value) {
    if (number < 0 || number >= PanelNumberCount(Kind())) return;
    state_.numbers[size_t(number)].value = value;
    state_.numbers[size_t(number)].ticked = true;
    Apply();
}

void PanelFilter::ComparisonClicked(int number) {
    if (number < 0 || number >= PanelNumberCount(Kind())) return;
    State::NumberCondition& n = state_.numbers[size_t(number)];
    n.op = NextComparison(n.op);
    n.ticked = true;
    Apply();
}

void PanelFilter::SavedFilterApplied() {
    // The saved expression replaced the panel's: no box or flag button shows as on any more.
    State cleared;
    // The comparison and value of each number survive the reset, while its tick falls back to the
    // default. A box ticked later resumes with the same comparison and value.
    for (size_t n = 0; n < cleared.numbers.size(); ++n) {
        cleared.numbers[n].op = state_.numbers[n].op;
        cleared.numbers[n].value = state_.numbers[n].value;
    }
    state_ = cleared;
    filtersOffEnabled_ = true;
    emit Changed();
}

void PanelFilter::FiltersOff() {
    DataSet& list = *overview_->List();
    const QVariant id = CurrentId(list);
    list.SetFilter(QString());
    list.SetFiltered(false);
    // Every box goes off, also the yes/no boxes: a box left ticked would not filter now, yet would come
    // back into force with the next unrelated click.
    State cleared;
    for (size_t n = 0; n < cleared.numbers.size(); ++n) {
        cleared.numbers[n].op = state_.numbers[n].op;
        cleared.numbers[n].value = state_.numbers[n].value;
    }
    state_ = cleared;
    filtersOffEnabled_ = false;
    // Clears the flag as well, so it cannot stay set and hold back the list's after-scroll work.
    if (context_.switching) *context_.switching = false;
    LocateId(list, id);
    emit SwitchedOff();
    emit Changed();
}
