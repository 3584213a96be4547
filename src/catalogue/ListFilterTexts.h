#pragma once
// The filter expressions the database window writes for its four main lists: the film filter panel and flag
// buttons, the genre / audio / subtitle choices, the A-Z letters and the quick search. Only texts here: the
// expressions go to the lists' client filters and, byte for byte, to the reports, so their blanks matter.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class DataSet;

namespace ListFilterTexts {

// A typed text made fit to stand between apostrophes in a filter expression: leading and trailing characters
// with a code of 32 or less removed, apostrophes doubled. Backslashes stay single on every provider: the
// expression is evaluated on the loaded rows, never by the server.
QString Literal(const QString& text);
// Lowers A-Z only: accented capitals stay as typed (the filters compare without regard to case anyway).
QString LowerAscii(QString text);

// ---- film filter panel ----
struct FilmFilterState {
    // The text conditions, in the order of the expression.
    enum TextField { Nazev, Onazev, Rezie, Zeme, Rok, Typ, Umisteni, Status, Edice, Herci, TextFieldCount };
    enum YesNo { Pujcene, Reserve, Booklet, Obal, Neshledle, YesNoCount };
    struct TextCondition {
        bool ticked = false;
        QString text;
    };

    std::array<bool, 8> flags{};
    std::array<TextCondition, TextFieldCount> texts;
    bool novinky = false;
    bool cislo = false;
    QString cisloOp = QStringLiteral("="); // "=", ">" or "<"
    int cisloValue = 0;
    std::array<bool, YesNoCount> yesNo{};
    bool zanr = false, zvuk = false, titulky = false;
    QString genreFilter, audioFilter, subtitleFilter; // empty whenever their box is unticked
};

// The column a text condition searches.
QString TextFieldColumn(FilmFilterState::TextField field);
// The whole expression of the panel and the flag buttons; empty when nothing is on. `today` and `newDays`
// give the date of the news condition.
QString FilmFilterExpression(const FilmFilterState& state, const QDate& today, int newDays);
// The comparison after this one: "=" -> ">" -> "<" -> "=".
QString NextComparison(const QString& op);

// ---- genre, audio and subtitle choices (items of the check-list picker) ----
struct ChoiceItem {
    QString text;
    int id = 0;      // genre or language id
    int channel = 0; // audio: the channel id
};
// The active genres (stav='1') in the list's order. The code list's client filter is left off.
QList<ChoiceItem> GenreItems(DataSet& genres);
// "f_zanr.zanr_id =<id>" per ticked name, joined by " OR "; each id is that of the first genre (in the list's
// order, inactive ones too) whose name equals the text without regard to case.
QString GenreFilterText(DataSet& genres, const QStringList& tickedNames);
// Channel name, blank, language; the three special languages (271 to 273) go to the top, each before all
// items added so far.
QList<ChoiceItem> AudioItems(DataSet& audioLanguages, bool abbreviations);
QString AudioFilterText(const QList<ChoiceItem>& ticked);
// The languages in use for subtitles (stav_tit='1'); the code list's client filter is left off.
QList<ChoiceItem> SubtitleItems(DataSet& countries, bool abbreviations);
QString SubtitleFilterText(const QList<ChoiceItem>& ticked);

// ---- A-Z letter bars ----
// The 38 letter captions in bar order: A..H, CH, I..Z, #, 0..9.
const QStringList& LetterCaptions();
QString LetterExpression(const QString& caption);

// ---- quick search ----
enum class ListKind { Films, Media, Collections, Contacts };
// The search expression for a typed text that is not empty.
QString SearchExpression(ListKind list, const QString& typed);
// The searched columns of a list, in the order of the expression.
const QStringList& SearchColumns(ListKind list);

// ---- filter panels of the media, collection and contact lists ----
// One state shape serves the three panels; the enums below say which slot is which control of which list.
struct PanelFilterState {
    // media: texts MNazev, MCkod; yes/no MNovinky, MPujceno, MReserve, MZadnyfilm, MVice
    enum MediumText { MNazev, MCkod };
    enum MediumYesNo { MNovinky, MPujceno, MReserve, MZadnyfilm, MVice };
    // collections: text KNazev; yes/no KKomplet; numbers KVkolekci (media in the collection), KCislo
    enum CollectionText { KNazev };
    enum CollectionYesNo { KKomplet };
    enum CollectionNumber { KVkolekci, KCislo };
    // contacts: texts ZPrijmeni, ZCkod; yes/no ZPujceno, ZReserve
    enum ContactText { ZPrijmeni, ZCkod };
    enum ContactYesNo { ZPujceno, ZReserve };

    struct NumberCondition {
        bool ticked = false;
        QString op; // ">", "<" or "="
        int value = 0;
    };

    std::array<bool, 8> flags{};
    std::array<FilmFilterState::TextCondition, 2> texts;
    std::array<bool, 5> yesNo{};
    std::array<NumberCondition, 2> numbers{
        {{false, QStringLiteral(">"), 0}, {false, QStringLiteral("="), 0}}};
};
// How many slots of each kind a list's panel has.
int PanelTextCount(ListKind list);
int PanelYesNoCount(ListKind list);
int PanelNumberCount(ListKind list);
// The column a text condition of the panel searches.
QString PanelTextColumn(ListKind list, int text);
// The whole expression of a panel and its list's flag buttons; empty when nothing is on. `today` and
// `newDays` give the date of the media's news condition.
QString PanelFilterExpression(ListKind list, const PanelFilterState& state, const QDate& today, int newDays);

} // namespace ListFilterTexts
