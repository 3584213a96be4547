/*
 * Turns the state of filter controls, ticked choices, letters and typed searches into filter
 * expression text. Choices make a round trip: the item functions read a code list, the picked
 * entries become an OR expression, and that text comes back in the film state, where
 * FilmFilterExpression brackets it and joins it to the other conditions. The film expression and
 * the panel expressions share the same small builders for flags, text matches and dates. No filter
 * state is kept here between calls, but the functions that read genres, audio languages or
 * subtitles do change the filtering of the data set they are given.
 */
#include "catalogue/ListFilterTexts.h"

#include "db/DataAccess.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"

namespace ListFilterTexts {

QString Literal(const QString& text) {
    return FilterExpression::EscapeText(text);
}

// Works on its own copy of the text. "ŘÍMSKÝ" becomes "ŘÍmskÝ": only the unaccented M, S and K
// fall in the range, and adding 32 turns 'M' (77) into 'm' (109).
QString LowerAscii(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() + 32);
    return text;
}

QString TextFieldColumn(FilmFilterState::TextField field) {
    // Indexed by the enum value, so the names must stay in the order of TextField.
    static const char* const columns[FilmFilterState::TextFieldCount] = {
        "nazev", "original_nazev", "rezie", "zeme", "rok", "typ", "umisteni", "status", "edice", "herci"};
    return QString::fromLatin1(columns[field]);
}

namespace {
// " vlajecky like '1_1_____'" for the flag buttons that are on; empty when none is.
QString FlagCondition(const std::array<bool, 8>& flags) {
    bool anyFlag = false;
    QString pattern;
    for (bool on : flags) {
        anyFlag = anyFlag || on;
        pattern += on ? QLatin1Char('1') : QLatin1Char('_');
    }
    return anyFlag ? QLatin1String(" vlajecky like '") + pattern + QLatin1Char('\'') : QString();
}

// Appends conditions with " and " between them.
struct Conditions {
    QString out;
    void Add(const QString& condition) {
        // Skipping empty text lets callers pass a condition that may be absent, such as the result
        // of FlagCondition, without leaving a stray " and ".
        if (condition.isEmpty()) return;
        if (!out.isEmpty()) out += QLatin1String(" and ");
        out += condition;
    }
};

// The typed text may stand anywhere in the column. For nazev and "rain" the result is " nazev like
// '%rain%' "; the outer blanks belong to the text, so a joined expression has two blanks on either
// side of "and". An empty text gives '%%', which sets no particular text to look for.
QString LikeCondition(const QString& column, const QString& typed) {
    return QLatin1Char(' ') + column + QLatin1String(" like '%") + Literal(typed) + QLatin1String("%' ");
}

// The comparison is strict: with newDays 10 and today 20 May the limit is 10 May, and a row must
// be later than that.
QString NewsCondition(const QDate& today, int newDays) {
    return QLatin1String(" datum > '") + DataAccess::DateToSql(today.addDays(-newDays)) + QLatin1String("' ");
}
} // namespace

// The sequence of the calls below is the sequence in the result. The reports receive the same
// text, so moving a call changes their input even where the selected rows stay the same.
QString FilmFilterExpression(const FilmFilterState& s, const QDate& today, int newDays) {
    Conditions conditions;
    auto add = [&conditions](const QString& condition) { conditions.Add(condition); };
    // A reference to the growing text, so it already holds everything added by the time it is
    // returned as a copy.
    const QString& out = conditions.out;
    auto text = [&](FilmFilterState::TextField f) {
        if (s.texts[f].ticked) add(LikeCondition(TextFieldColumn(f), s.texts[f].text));
    };
    using F = FilmFilterState;

    add(FlagCondition(s.flags));
    text(F::Nazev);
    if (s.novinky) add(NewsCondition(today, newDays));
    // The text fields are split into groups because the news condition follows Nazev and the
    // number condition follows Rok.
    for (F::TextField f : {F::Onazev, F::Rezie, F::Zeme, F::Rok})
        text(f);
    if (s.cislo)
        add(QLatin1String(" cislo ") + s.cisloOp + QLatin1String(" '") + QString::number(s.cisloValue) +
            QLatin1String("' "));
    for (F::TextField f : {F::Typ, F::Umisteni, F::Status, F::Edice, F::Herci})
        text(f);
    // In the order of the YesNo enum. The first two boxes look for a set mark, the last three for
    // a missing one: ticking Booklet finds films whose jebooklet is '0'.
    static const char* const yesNo[F::YesNoCount] = {" pujceno = '1'", " reserve = '1'", " jebooklet = '0'",
                                                     " jeobal = '0'", " shlednuto = '0'"};
    for (int i = 0; i < F::YesNoCount; ++i)
        if (s.yesNo[size_t(i)]) add(QString::fromLatin1(yesNo[i]));
    // The choice texts can contain OR, which binds more weakly than "and". Without the brackets,
    // "a and x OR y" would let through rows that match y but not a.
    if (s.zanr) add(QLatin1String(" (") + s.genreFilter + QLatin1String(") "));
    if (s.zvuk) add(QLatin1String(" (") + s.audioFilter + QLatin1String(") "));
    if (s.titulky) add(QLatin1String(" (") + s.subtitleFilter + QLatin1String(") "));
    return out;
}

// Anything other than ">" and "<" leads to ">", so an empty or unknown operator also enters the
// cycle there.
QString NextComparison(const QString& op) {
    if (op == QLatin1String(">")) return QStringLiteral("<");
    if (op == QLatin1String("<")) return QStringLiteral("=");
    return QStringLiteral(">");
}

// ---- choices ----

namespace {
int Field(const DataSet& set, const char* name) {
    return set.FieldIndex(QString::fromLatin1(name));
}
} // namespace

// Row numbers refer to the filtered view, so the filter must be on before the rows are counted and
// stay on until they are read. Switching it off at the end leaves the filter text set but
// inactive.
QList<ChoiceItem> GenreItems(DataSet& genres) {
    QList<ChoiceItem> items;
    genres.SetFilter(QStringLiteral(" stav='1'"));
    genres.SetFiltered(true);
    const int name = Field(genres, "nazev"), id = Field(genres, "id");
    // A missing name column gives an empty list instead of reading rows.
    for (int r = 0; name >= 0 && r < genres.RecordCount(); ++r)
        items.append({genres.RowText(r, name), genres.RowValue(r, id).toInt(), 0});
    genres.SetFiltered(false);
    return items;
}

// Ticked "Drama" and "Western" with ids 3 and 7 give "f_zanr.zanr_id =3 OR f_zanr.zanr_id =7", in
// the order of the ticks. A name that is not found adds nothing, and if none is found the result
// is empty.
QString GenreFilterText(DataSet& genres, const QStringList& tickedNames) {
    // The search has to see the whole list, whatever filter an earlier use left on.
    genres.SetFiltered(false);
    const int name = Field(genres, "nazev"), id = Field(genres, "id");
    QString out;
    for (const QString& ticked : tickedNames) {
        for (int r = 0; name >= 0 && r < genres.RecordCount(); ++r) {
            if (genres.RowText(r, name).compare(ticked, Qt::CaseInsensitive) != 0) continue;
            if (!out.isEmpty()) out += QLatin1String(" OR ");
            out += QLatin1String("f_zanr.zanr_id =") + QString::number(genres.RowValue(r, id).toLongLong());
            // Stops at the first genre of that name, so a duplicate name does not add a second id.
            break;
        }
    }
    return out;
}

QList<ChoiceItem> AudioItems(DataSet& audioLanguages, bool abbreviations) {
    QList<ChoiceItem> items;
    DataSet& q = audioLanguages;
    q.SetFiltered(false);
    // The setting picks the column for the language part only; the channel is shown by its name
    // either way.
    const int id = Field(q, "id"), channel = Field(q, "kanal_id"), channelName = Field(q, "kanal_nazev"),
              language = Field(q, abbreviations ? "z_zkratka" : "z_nazev");
    for (int r = 0; id >= 0 && r < q.RecordCount(); ++r) {
        ChoiceItem item{q.RowText(r, channelName) + QLatin1Char(' ') + q.RowText(r, language),
                        q.RowValue(r, id).toInt(), q.RowValue(r, channel).toInt()};
        // Prepending reverses the special languages: if the rows arrive as 271, 272, 273, the list
        // starts with 273, 272, 271. The others keep the order of the data set.
        if (item.id >= 271 && item.id <= 273)
            items.prepend(item);
        else
            items.append(item);
    }
    return items;
}

// A choice is a pair, so id and channel are tested together: id 12 on channel 3 gives "
// (f_zvuk.zvuk_id ='12' and f_zvuk.kanal_id ='3') ". Testing them apart would also match the
// language on another channel.
QString AudioFilterText(const QList<ChoiceItem>& ticked) {
    QString out;
    for (const ChoiceItem& item : ticked) {
        if (!out.isEmpty()) out += QLatin1String(" OR ");
        out += QStringLiteral(" (f_zvuk.zvuk_id ='%1' and f_zvuk.kanal_id ='%2') ")
                   .arg(item.id)
                   .arg(item.channel);
    }
    return out;
}

// Uses the same filter-on, read, filter-off sequence as GenreItems, but on the stav_tit mark and
// with a choice between short and full names.
QList<ChoiceItem> SubtitleItems(DataSet& countries, bool abbreviations) {
    QList<ChoiceItem> items;
    countries.SetFilter(QStringLiteral(" stav_tit='1'"));
    countries.SetFiltered(true);
    const int id = Field(countries, "id"), name = Field(countries, abbreviations ? "t_zkratka" : "t_nazev");
    for (int r = 0; id >= 0 && r < countries.RecordCount(); ++r)
        items.append({countries.RowText(r, name), countries.RowValue(r, id).toInt(), 0});
    countries.SetFiltered(false);
    return items;
}

// Each part begins with a blank, so two choices are joined with two blanks after OR. No ticks give
// an empty text.
QString SubtitleFilterText(const QList<ChoiceItem>& ticked) {
    QString out;
    for (const ChoiceItem& item : ticked) {
        if (!out.isEmpty()) out += QLatin1String(" OR ");
        out += QStringLiteral(" f_tit.tit_id ='%1'").arg(item.id);
    }
    return out;
}

// ---- letters ----

const QStringList& LetterCaptions() {
    // Built once on the first call and then shared by reference. The position is the button index:
    // CH is 8, right after H, "#" is 27 and "0" is 28.
    static const QStringList captions = {
        QStringLiteral("A"),  QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
        QStringLiteral("E"),  QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"),
        QStringLiteral("CH"), QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("K"),
        QStringLiteral("L"),  QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"),
        QStringLiteral("P"),  QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("S"),
        QStringLiteral("T"),  QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("W"),
        QStringLiteral("X"),  QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("#"),
        QStringLiteral("0"),  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
        QStringLiteral("4"),  QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
        QStringLiteral("8"),  QStringLiteral("9")};
    return captions;
}

// Compares the whole value of n, so "CH" becomes n = 'ch' and is kept apart from 'c' and 'h'. "#"
// covers the digits 1 to 9; the caption "0" has its own expression.
QString LetterExpression(const QString& caption) {
    if (caption == QLatin1String("#"))
        return QStringLiteral("n = '1' or n = '2' or n = '3' or n = '4' or n = '5' or n = '6' or n = '7' or "
                              "n = '8'  or n = '9'");
    return QLatin1String("n = '") + caption.toLower() + QLatin1Char('\'');
}

// ---- quick search ----

const QStringList& SearchColumns(ListKind list) {
    // The order here is the order of the OR parts in the expression. d_nazev is the folded name
    // column, which SearchExpression treats differently from the others.
    static const QStringList films = {
        QStringLiteral("nazev"),         QStringLiteral("d_nazev"),    QStringLiteral("original_nazev"),
        QStringLiteral("rezie"),         QStringLiteral("zeme"),       QStringLiteral("kolekce_nazev"),
        QStringLiteral("kolekce_tema"),  QStringLiteral("vinfo"),      QStringLiteral("svinfo"),
        QStringLiteral("namet"),         QStringLiteral("scenar"),     QStringLiteral("kamera"),
        QStringLiteral("hudba"),         QStringLiteral("zvuk"),       QStringLiteral("zanr"),
        QStringLiteral("zvuky"),         QStringLiteral("titulky"),    QStringLiteral("v_text1"),
        QStringLiteral("v_text2"),       QStringLiteral("v_text3"),    QStringLiteral("v_text4"),
        QStringLiteral("umisteni"),      QStringLiteral("edice"),      QStringLiteral("norma_obrazu"),
        QStringLiteral("format_obrazu"), QStringLiteral("status"),     QStringLiteral("carovy_kod"),
        QStringLiteral("herci"),         QStringLiteral("hlavni_role")};
    static const QStringList media = {QStringLiteral("nazev"),         QStringLiteral("carovy_kod"),
                                      QStringLiteral("typ"),           QStringLiteral("lokace"),
                                      QStringLiteral("kolekce_nazev"), QStringLiteral("kolekce_tema"),
                                      QStringLiteral("medium"),        QStringLiteral("stav")};
    static const QStringList collections = {QStringLiteral("nazev"), QStringLiteral("carovy_kod"),
                                            QStringLiteral("tema")};
    static const QStringList contacts = {
        QStringLiteral("jmeno"), QStringLiteral("prijmeni"), QStringLiteral("carovy_kod"),
        QStringLiteral("ulice"), QStringLiteral("obec"),     QStringLiteral("psc"),
        QStringLiteral("icq"),   QStringLiteral("email"),    QStringLiteral("telefon")};
    switch (list) {
    case ListKind::Films:
        return films;
    case ListKind::Media:
        return media;
    case ListKind::Collections:
        return collections;
    // Contacts leave the switch and take the return below it, so the function also has a result
    // for a value outside the enum.
    case ListKind::Contacts:
        break;
    }
    return contacts;
}

// Matches when any searched column contains the text. Only the film expression is bracketed as a
// whole; the others come back as a bare chain of "or", so a caller joining one with "and" has to
// add the brackets.
QString SearchExpression(ListKind list, const QString& typed) {
    if (list == ListKind::Films) {
        // Only A-Z are lowered: the filter ignores case anyway, and the folded name column is compared with
        // the folded text, so that "rimsky" finds "Římský".
        const QString s = Literal(LowerAscii(typed));
        // Folding is applied to the already escaped text and used for d_nazev alone; the other
        // columns are compared with the accents as typed.
        const QString f = DataAccess::FoldDiacritics(s);
        QStringList parts;
        for (const QString& column : SearchColumns(list))
            parts << column + QLatin1String(" like '%") + (column == QLatin1String("d_nazev") ? f : s) +
                         QLatin1String("%'");
        return QLatin1Char('(') + parts.join(QLatin1String(" OR ")) + QLatin1Char(')');
    }
    const QString s = Literal(typed);
    QStringList parts;
    for (const QString& column : SearchColumns(list))
        parts << column + QLatin1String(" like '%") + s + QLatin1String("%'");
    QString out = parts.join(QLatin1String(" or "));
    // A whole number also finds the row of that number: media by its value (007 finds 7), collections by the
    // text as typed.
    bool isNumber = false;
    // The conversion also fails for a number beyond the int range, so 2147483648 is searched as
    // text only. Zero is left out as well: "0" adds no number condition.
    const int number = typed.toInt(&isNumber);
    if (isNumber && number != 0) {
        // For "007" media get cislo = '7' and collections cislo = '007'. The raw typed text can
        // stand between apostrophes here because a text that converts to a number contains none.
        if (list == ListKind::Media)
            out += QLatin1String(" or cislo = '") + QString::number(number) + QLatin1String("' ");
        else if (list == ListKind::Collections)
            out += QLatin1String(" or cislo = '") + typed + QLatin1String("' ");
    }
    return out;
}

// ---- panels of the media, collection and contact lists ----

int PanelTextCount(ListKind list) {
    // The three count functions must agree with the slot enums of PanelFilterState; a new slot has
    // to be counted here too. Films return zero in each, since their panel has its own state type.
    return list == ListKind::Collections ? 1 : list == ListKind::Films ? 0 : 2;
}

int PanelYesNoCount(ListKind list) {
    switch (list) {
    case ListKind::Media:
        return 5;
    case ListKind::Collections:
        return 1;
    case ListKind::Contacts:
        return 2;
    case ListKind::Films:
        break;
    }
    return 0;
}

int PanelNumberCount(ListKind list) {
    return list == ListKind::Collections ? 2 : 0;
}

// The same slot number means different columns: slot 1 is carovy_kod for media and contacts, slot
// 0 is nazev for media and prijmeni for contacts.
QString PanelTextColumn(ListKind list, int text) {
    switch (list) {
    case ListKind::Media:
        return text == PanelFilterState::MCkod ? QStringLiteral("carovy_kod") : QStringLiteral("nazev");
    case ListKind::Collections:
        return QStringLiteral("nazev");
    case ListKind::Contacts:
        return text == PanelFilterState::ZCkod ? QStringLiteral("carovy_kod") : QStringLiteral("prijmeni");
    case ListKind::Films:
        break;
    }
    return QString();
}

// The list decides how the shared slots are read: yesNo[0] is MNovinky for media, KKomplet for
// collections and ZPujceno for contacts. A state filled for one list must therefore not be passed
// with another. For films only the flag condition can appear.
QString PanelFilterExpression(ListKind list, const PanelFilterState& s, const QDate& today, int newDays) {
    using P = PanelFilterState;
    Conditions c;
    auto text = [&](int t) {
        if (s.texts[size_t(t)].ticked)
            c.Add(LikeCondition(PanelTextColumn(list, t), s.texts[size_t(t)].text));
    };
    auto yesNo = [&](int box, const char* condition) {
        if (s.yesNo[size_t(box)]) c.Add(QString::fromLatin1(condition));
    };
    // Operator and value come from the slot, the column from the caller: KVkolekci ticked with its
    // initial ">" and 0 gives " pocetmedii > '0' ".
    auto number = [&](int n, const char* column) {
        const P::NumberCondition& num = s.numbers[size_t(n)];
        if (num.ticked)
            c.Add(QLatin1Char(' ') + QLatin1String(column) + QLatin1Char(' ') + num.op + QLatin1String(" '") +
                  QString::number(num.value) + QLatin1String("' "));
    };
    c.Add(FlagCondition(s.flags));
    switch (list) {
    case ListKind::Media:
        text(P::MNazev);
        // Handled apart from the other boxes because its condition is calculated from today and
        // newDays instead of being a fixed text.
        if (s.yesNo[P::MNovinky]) c.Add(NewsCondition(today, newDays));
        text(P::MCkod);
        // Lent and reserved hold counts here, so any piece out counts.
        yesNo(P::MPujceno, " pujceno > '0' ");
        yesNo(P::MReserve, " reserve > '0' ");
        // The two film-count boxes exclude each other: with both ticked, no medium can match. One
        // holding exactly one film matches neither.
        yesNo(P::MZadnyfilm, " pocetfilmu = '0' ");
        yesNo(P::MVice, " pocetfilmu > '1' ");
        break;
    case ListKind::Collections:
        number(P::KVkolekci, "pocetmedii");
        number(P::KCislo, "cislo");
        text(P::KNazev);
        yesNo(P::KKomplet, " kompletni='1' ");
        break;
    case ListKind::Contacts:
        text(P::ZPrijmeni);
        text(P::ZCkod);
        // Contacts keep these counts in columns of their own, aktpujc and aktreserve, so the media
        // conditions cannot be reused.
        yesNo(P::ZPujceno, " aktpujc > '0' ");
        yesNo(P::ZReserve, " aktreserve > '0' ");
        break;
    case ListKind::Films:
        break;
    }
    return c.out;
}

} // namespace ListFilterTexts
