#include "app/NastaveniForm.h"

#include "platform/ui/ColorText.h"
#include "settings/Appconfig.h"

namespace NastaveniForm {
namespace {

using CL = ListSql::CodeList;

// Simple items: one setting each, copied both ways as they are.
struct Simple {
    const char* item;
    std::function<QVariant(const TMyAppConfig&)> get;
    std::function<void(TMyAppConfig&, const QVariant&)> set;
};

#define BOOL_ITEM(name, field)                                                                               \
    Simple {                                                                                                 \
        name, [](const TMyAppConfig& c) { return QVariant(bool(c.field)); },                                 \
            [](TMyAppConfig& c, const QVariant& v) { c.field = v.toBool(); }                                 \
    }
#define INT_ITEM(name, field)                                                                                \
    Simple {                                                                                                 \
        name, [](const TMyAppConfig& c) { return QVariant(int(c.field)); },                                  \
            [](TMyAppConfig& c, const QVariant& v) { c.field = v.toInt(); }                                  \
    }
#define FLOAT_ITEM(name, field)                                                                              \
    Simple {                                                                                                 \
        name, [](const TMyAppConfig& c) { return QVariant(double(c.field)); },                               \
            [](TMyAppConfig& c, const QVariant& v) { c.field = float(v.toDouble()); }                        \
    }
#define TEXT_ITEM(name, field)                                                                               \
    Simple {                                                                                                 \
        name, [](const TMyAppConfig& c) { return QVariant(c.field); },                                       \
            [](TMyAppConfig& c, const QVariant& v) { c.field = v.toString(); }                               \
    }

const std::vector<Simple>& SimpleItems() {
    static const std::vector<Simple> items = {
        // Obecné
        BOOL_ITEM("NCheckOAutoOpenDb", AutoOpen),
        INT_ITEM("NSEONovinky", NewDays),
        BOOL_ITEM("NCheckOVypujcky", WarnOverdueLoans),
        INT_ITEM("NSEOVypujckyDny", OverdueDays),
        TEXT_ITEM("NEOzaloha", BackupFolder),
        BOOL_ITEM("NCheckOOveritNovouVerzi", CheckNewVersion),
        BOOL_ITEM("NCheckOExterniProhlizec", ExternalBrowser),
        TEXT_ITEM("NEOmena", Currency),
        // Vzhled
        BOOL_ITEM("NCheckVFilm", ShowPages[0]),
        BOOL_ITEM("NCheckVMedium", ShowPages[1]),
        BOOL_ITEM("NCheckVKolekce", ShowPages[2]),
        BOOL_ITEM("NCheckVPujcovna", ShowPages[3]),
        BOOL_ITEM("NCheckVKvl", ShowPages[4]),
        BOOL_ITEM("NCheckVTv", ShowPages[5]),
        BOOL_ITEM("NCheckVF1", ShowFilmPages[0]),
        BOOL_ITEM("NCheckVF2", ShowFilmPages[1]),
        BOOL_ITEM("NCheckVF3", ShowFilmPages[2]),
        BOOL_ITEM("NCheckVF4", ShowFilmPages[3]),
        BOOL_ITEM("NCheckVF41", ShowFilmPages[4]),
        BOOL_ITEM("NCheckVF5", ShowFilmPages[5]),
        BOOL_ITEM("NCheckVF6", ShowFilmPages[6]),
        BOOL_ITEM("NCheckVF7", ShowFilmPages[7]),
        // Databáze: Film
        TEXT_ITEM("EFvp1", UserFieldNames[0]),
        TEXT_ITEM("EFvp2", UserFieldNames[1]),
        TEXT_ITEM("EFvp3", UserFieldNames[2]),
        TEXT_ITEM("EFvp4", UserFieldNames[3]),
        TEXT_ITEM("EFvp5", UserFieldNames[4]),
        TEXT_ITEM("EFvp6", UserFieldNames[5]),
        TEXT_ITEM("EFvp7", UserFieldNames[6]),
        TEXT_ITEM("EFvp8", UserFieldNames[7]),
        TEXT_ITEM("EFvp9", UserFieldNames[8]),
        INT_ITEM("NSEFvhkvalita", NewFilmQuality),
        BOOL_ITEM("NCheckFvhshlednuto", NewFilmSeen),
        BOOL_ITEM("NCheckFdouble", FilmCheckDouble),
        BOOL_ITEM("NCheckFupper", FilmUpperCase),
        // Databáze: Médium
        INT_ITEM("NSEMvhkvalita", NewMediumQuality),
        BOOL_ITEM("NCheckMR1", NewMediumRegions[0]),
        BOOL_ITEM("NCheckMR2", NewMediumRegions[1]),
        BOOL_ITEM("NCheckMR3", NewMediumRegions[2]),
        BOOL_ITEM("NCheckMR4", NewMediumRegions[3]),
        BOOL_ITEM("NCheckMR5", NewMediumRegions[4]),
        BOOL_ITEM("NCheckMR6", NewMediumRegions[5]),
        INT_ITEM("NSEMvhvelikost", NewMediumSize),
        INT_ITEM("NSEMvhksmedii", NewMediumDiscs),
        BOOL_ITEM("NCheckMvhcopy", NewMediumCopyProtected),
        BOOL_ITEM("NCheckMvhvyrazeno", NewMediumWithdrawn),
        FLOAT_ITEM("NSEMvhnc", NewMediumPrice),
        FLOAT_ITEM("NSEMvhpc", NewMediumRentalFee),
        INT_ITEM("NSEMvhksp", NewMediumPieces),
        // Databáze: Kolekce, Kontakty
        BOOL_ITEM("NCheckKvhkompletni", NewCollectionComplete),
        BOOL_ITEM("NCheckZvhspolehlivy", NewContactReliable),
        BOOL_ITEM("NCheckZvhnovinky", NewContactNews),
        INT_ITEM("NSEZvhsleva", NewContactDiscount),
        // Přehledy
        BOOL_ITEM("NCheckFusebp", FilmList.UseColours),
        BOOL_ITEM("NCheckFusebr", FilmList.UseStateColours),
        BOOL_ITEM("CheckFBRtyp", FilmColourByType),
        BOOL_ITEM("CheckFBRstatus", FilmColourByStatus),
        BOOL_ITEM("CheckFBRzanr", FilmColourByGenre),
        BOOL_ITEM("CheckMusebp", MediumList.UseColours),
        BOOL_ITEM("CheckMusebr", MediumList.UseStateColours),
        BOOL_ITEM("CheckMBRtyp", MediumColourByType),
        BOOL_ITEM("CheckMBRlokace", MediumColourByLocation),
        BOOL_ITEM("CheckMBRstav", MediumColourByCondition),
        BOOL_ITEM("CheckKusebp", CollectionList.UseColours),
        BOOL_ITEM("CheckKusebr", CollectionList.UseStateColours),
        BOOL_ITEM("CheckZusebp", ContactList.UseColours),
        BOOL_ITEM("CheckZusebr", ContactList.UseStateColours),
        // Přehledy: Vše
        TEXT_ITEM("NFNHfont", GridFont),
        INT_ITEM("NSEHvelikost", GridFontSize),
        INT_ITEM("NSEHvyskaradku", GridRowHeight),
        // Připojení
        BOOL_ITEM("NCheckPuseproxy", UseProxy),
        TEXT_ITEM("EPhost", ProxyHost),
        TEXT_ITEM("NSEPport", ProxyPort),
        BOOL_ITEM("NCheckPovereni", UseProxyPass),
        TEXT_ITEM("EPjmeno", ProxyUser),
        TEXT_ITEM("EPheslo", ProxyPassword),
        TEXT_ITEM("EFhost", FtpHost),
        INT_ITEM("NSEFport", FtpPort),
        TEXT_ITEM("EFjmeno", FtpUser),
        TEXT_ITEM("EFheslo", FtpPassword),
        TEXT_ITEM("EFfolder", FtpFolder),
        BOOL_ITEM("NCheckFpassive", FtpPassive),
        TEXT_ITEM("EShost", SmtpHost),
        TEXT_ITEM("NSESport", SmtpPort),
        BOOL_ITEM("NCheckSover", UseSmtpPass),
        TEXT_ITEM("ESjmeno", SmtpUser),
        TEXT_ITEM("ESheslo", SmtpPassword),
        BOOL_ITEM("NCheckSssl", SmtpSsl),
        TEXT_ITEM("ESemail", SmtpEmail),
        TEXT_ITEM("ESjemail", SmtpSenderName),
        // Připojení: KVL (the password is kept encrypted like the other passwords)
        TEXT_ITEM("EKemail", ServiceEmail),
        TEXT_ITEM("EKheslo", ServicePassword),
        TEXT_ITEM("EKserver", ServiceBaseUrl),
        // TV špion
        BOOL_ITEM("NCheckTVactive", TvRemindersActive),
        BOOL_ITEM("NCheckTV24", TvRemindersNext24h),
    };
    return items;
}

// The default-value combos: a text setting whose lines come from a code list.
struct CodeCombo {
    const char* item;
    CL list;
    QString TMyAppConfig::*field;
};
const std::vector<CodeCombo>& CodeCombos() {
    static const std::vector<CodeCombo> combos = {
        {"NCBFvhtyp", CL::Typ, &TMyAppConfig::NewFilmType},
        {"NCBFvhfilm", CL::Menu, &TMyAppConfig::NewFilmMenu},
        {"NCBFvhfobrazu", CL::Format, &TMyAppConfig::NewFilmPictureFormat},
        {"NCBFvhnobrazu", CL::Norma, &TMyAppConfig::NewFilmPictureNorm},
        {"NCBFvhstatus", CL::Status, &TMyAppConfig::NewFilmStatus},
        {"NCBFvhedice", CL::Edice, &TMyAppConfig::NewFilmEdition},
        {"NCBFvhdistributor", CL::Distributor, &TMyAppConfig::NewFilmDistributor},
        {"NCBMvhtyp", CL::Typ, &TMyAppConfig::NewMediumType},
        {"NCBMvhmedium", CL::Medium, &TMyAppConfig::NewMediumKind},
        {"NCBMvhumisteni", CL::Lokace, &TMyAppConfig::NewMediumLocation},
        {"NCBMvhstav", CL::Stav, &TMyAppConfig::NewMediumCondition},
    };
    return combos;
}

// The four lists' sort start: "Podle" and "Směr" combos and the two start radios.
struct ListItems {
    QChar letter; // F, M, K, Z
    TListLook TMyAppConfig::*look;
};
const std::array<ListItems, 4>& Lists() {
    static const std::array<ListItems, 4> lists = {{{QLatin1Char('F'), &TMyAppConfig::FilmList},
                                                    {QLatin1Char('M'), &TMyAppConfig::MediumList},
                                                    {QLatin1Char('K'), &TMyAppConfig::CollectionList},
                                                    {QLatin1Char('Z'), &TMyAppConfig::ContactList}}};
    return lists;
}

template <size_t N> QStringList Captions(const std::array<TListColumn, N>& columns) {
    QStringList out;
    for (const TListColumn& c : columns)
        out << c.Caption;
    return out;
}

QStringList ColumnCaptions(const TMyAppConfig& c, QChar letter) {
    switch (letter.unicode()) {
    case 'F':
        return Captions(c.FilmColumns);
    case 'M':
        return Captions(c.MediumColumns);
    case 'K':
        return Captions(c.CollectionColumns);
    default:
        return Captions(c.ContactColumns);
    }
}

// The colour selectors: item name and its colour text in the settings.
struct Colour {
    const char* item;
    std::function<QString&(TMyAppConfig&)> field;
};
const std::vector<Colour>& Colours() {
    static const std::vector<Colour> colours = {
        {"NCFpodklad", [](TMyAppConfig& c) -> QString& { return c.FilmList.Background; }},
        {"NCFtext", [](TMyAppConfig& c) -> QString& { return c.FilmList.TextColour; }},
        {"NCFapodklad", [](TMyAppConfig& c) -> QString& { return c.FilmList.AltBackground; }},
        {"NCFatext", [](TMyAppConfig& c) -> QString& { return c.FilmList.AltTextColour; }},
        {"NCFbrpujcene", [](TMyAppConfig& c) -> QString& { return c.FilmLentColour; }},
        {"NCFbrreserve", [](TMyAppConfig& c) -> QString& { return c.FilmReservedColour; }},
        {"NCFbrshlednute", [](TMyAppConfig& c) -> QString& { return c.FilmSeenColour; }},
        {"NCFbrnovinky", [](TMyAppConfig& c) -> QString& { return c.FilmNewColour; }},
        {"NCMpodklad", [](TMyAppConfig& c) -> QString& { return c.MediumList.Background; }},
        {"NCMtext", [](TMyAppConfig& c) -> QString& { return c.MediumList.TextColour; }},
        {"NCMapodklad", [](TMyAppConfig& c) -> QString& { return c.MediumList.AltBackground; }},
        {"NCMatext", [](TMyAppConfig& c) -> QString& { return c.MediumList.AltTextColour; }},
        {"NCMbrpujcene", [](TMyAppConfig& c) -> QString& { return c.MediumLentColour; }},
        {"NCMbrreserve", [](TMyAppConfig& c) -> QString& { return c.MediumReservedColour; }},
        {"NCKpodklad", [](TMyAppConfig& c) -> QString& { return c.CollectionList.Background; }},
        {"NCKtext", [](TMyAppConfig& c) -> QString& { return c.CollectionList.TextColour; }},
        {"NCKapodklad", [](TMyAppConfig& c) -> QString& { return c.CollectionList.AltBackground; }},
        {"NCKatext", [](TMyAppConfig& c) -> QString& { return c.CollectionList.AltTextColour; }},
        {"NCKbrkompletni", [](TMyAppConfig& c) -> QString& { return c.CollectionCompleteColour; }},
        {"NCZpodklad", [](TMyAppConfig& c) -> QString& { return c.ContactList.Background; }},
        {"NCZtext", [](TMyAppConfig& c) -> QString& { return c.ContactList.TextColour; }},
        {"NCZapodklad", [](TMyAppConfig& c) -> QString& { return c.ContactList.AltBackground; }},
        {"NCZatext", [](TMyAppConfig& c) -> QString& { return c.ContactList.AltTextColour; }},
        {"NCZbrspolehlivy", [](TMyAppConfig& c) -> QString& { return c.ContactReliableColour; }},
    };
    return colours;
}

QString S(const char* latin) {
    return QLatin1String(latin);
}
QString Item(const char* prefix, QChar letter, const char* suffix) {
    return QLatin1String(prefix) + letter + QLatin1String(suffix);
}

const char* const kStartRadios[4] = {"NRadioOFilm", "NRadioOMedium", "NRadioOKolekce", "NRadioOZakaznik"};
const char* const kCountryRadios[3] = {"NRBFZ1", "NRBFZ2", "NRBFZ3"};

} // namespace

QStringList GridThemes() {
    return {QString::fromUtf8("Standartní"), QStringLiteral("Office 2007"), QStringLiteral("Office 2010"),
            QStringLiteral("Outlook"), QStringLiteral("Vista")};
}

QStringList ColourItems() {
    QStringList out;
    for (const Colour& c : Colours())
        out << S(c.item);
    return out;
}

TNastaveniForm Load(TMyAppConfig& config, const CodeListLines& codeLists) {
    TNastaveniForm f;
    for (const Simple& s : SimpleItems())
        f.Values.insert(S(s.item), s.get(config));

    // The page shown after opening: a stored number outside 0..3 ticks none.
    for (int i = 0; i < 4; ++i)
        f.Values.insert(S(kStartRadios[i]), config.StartPage == i);

    // Header look: a theme that is not one of the lines shows the first line.
    const QStringList themes = GridThemes();
    f.Lines.insert(S("NCBHtema"), themes);
    f.Values.insert(S("NCBHtema"), themes.contains(config.GridTheme) ? config.GridTheme : themes.first());
    // Style buttons bold, italic, underline as bits 0, 1, 2.
    f.Values.insert(S("NFSHstyl"), config.GridFontStyle == 1   ? 1
                                   : config.GridFontStyle == 2 ? 2
                                   : config.GridFontStyle == 3 ? 4
                                                               : 0);
    f.Values.insert(S("NAHzarovnani"), config.GridAlignment == 0 ? 0 : config.GridAlignment == 1 ? 1 : 2);

    const QStringList directions = {QString::fromUtf8("Vzestupně"), QStringLiteral("Sestupně")};
    for (const ListItems& l : Lists()) {
        const TListLook& look = config.*(l.look);
        f.Lines.insert(Item("NCB", l.letter, "raditpodle"), ColumnCaptions(config, l.letter));
        f.Values.insert(Item("NCB", l.letter, "raditpodle"), look.SortColumn);
        f.Lines.insert(Item("NCB", l.letter, "raditsmer"), directions);
        f.Values.insert(Item("NCB", l.letter, "raditsmer"), look.SortDirection);
        f.Values.insert(Item("NRB", l.letter, "nazacatek"), look.StartAtFirst);
        f.Values.insert(Item("NRB", l.letter, "nakonec"), !look.StartAtFirst);
    }

    for (const CodeCombo& c : CodeCombos()) {
        f.Lines.insert(S(c.item), codeLists ? codeLists(c.list) : QStringList());
        f.Values.insert(S(c.item), config.*(c.field));
    }

    // Own rating: above 5 becomes 5 in the settings themselves; buttons 0..4 are ratings 1..5, button 5 none.
    if (config.NewFilmRating > 5) config.NewFilmRating = 5;
    const int rating = config.NewFilmRating;
    f.Values.insert(S("NFvhodnoceni"), rating >= 1 && rating <= 5 ? rating - 1 : rating == 0 ? 5 : -1);

    for (int i = 0; i < 3; ++i)
        f.Values.insert(S(kCountryRadios[i]), config.CountryDisplay == i);
    f.Values.insert(S("NRBFT1"), !config.SubtitlesAsAbbrev);
    f.Values.insert(S("NRBFT2"), config.SubtitlesAsAbbrev);
    f.Values.insert(S("NRBFZVUKY1"), !config.AudioAsAbbrev);
    f.Values.insert(S("NRBFZVUKY2"), config.AudioAsAbbrev);

    bool allRegions = true;
    for (bool r : config.NewMediumRegions)
        allRegions = allRegions && r;
    f.Values.insert(S("NCheckMregion"), allRegions);

    for (const Colour& c : Colours()) {
        const QString text = c.field(config);
        f.LoadedColourTexts.insert(S(c.item), text);
        f.Values.insert(S(c.item), ColorText::ToColor(text));
    }
    return f;
}

bool Save(const TNastaveniForm& form, TMyAppConfig& config) {
    const auto& v = form.Values;
    auto has = [&v](const char* name) { return v.contains(S(name)); };
    auto flag = [&v](const QString& name) { return v.value(name).toBool(); };

    for (const Simple& s : SimpleItems())
        if (has(s.item)) s.set(config, v.value(S(s.item)));

    if (has("NFSHstyl")) {
        const int bits = v.value(S("NFSHstyl")).toInt();
        config.GridFontStyle = (bits & 1) ? 1 : (bits & 2) ? 2 : (bits & 4) ? 3 : 0;
    }
    if (has("NAHzarovnani")) {
        const int pressed = v.value(S("NAHzarovnani")).toInt();
        config.GridAlignment = pressed == 0 ? 0 : pressed == 1 ? 1 : 2;
    }
    if (has("NCBHtema")) config.GridTheme = v.value(S("NCBHtema")).toString();

    for (int i = 0; i < 4; ++i)
        if (flag(S(kStartRadios[i]))) {
            config.StartPage = i;
            break;
        }

    for (const ListItems& l : Lists()) {
        TListLook& look = config.*(l.look);
        // A line index of -1 (nothing shown) leaves the stored column and direction as they were.
        const int column = v.value(Item("NCB", l.letter, "raditpodle"), -1).toInt();
        if (column >= 0) look.SortColumn = column;
        const int direction = v.value(Item("NCB", l.letter, "raditsmer"), -1).toInt();
        if (direction >= 0) look.SortDirection = direction;
        if (v.contains(Item("NRB", l.letter, "nazacatek")))
            look.StartAtFirst = flag(Item("NRB", l.letter, "nazacatek"));
    }

    for (const CodeCombo& c : CodeCombos())
        if (has(c.item)) config.*(c.field) = v.value(S(c.item)).toString();
    // Blanks around an e-mail or an address are no part of them.
    config.ServiceEmail = config.ServiceEmail.trimmed();
    config.ServiceBaseUrl = config.ServiceBaseUrl.trimmed();

    if (has("NFvhodnoceni")) {
        const int pressed = v.value(S("NFvhodnoceni")).toInt();
        if (pressed >= 0 && pressed <= 4)
            config.NewFilmRating = pressed + 1;
        else if (pressed == 5)
            config.NewFilmRating = 0;
    }

    const int oldCountry = config.CountryDisplay;
    const bool oldSubtitles = config.SubtitlesAsAbbrev, oldAudio = config.AudioAsAbbrev;
    if (has("NRBFZ1")) config.CountryDisplay = flag(S("NRBFZ1")) ? 0 : flag(S("NRBFZ2")) ? 1 : 2;
    if (has("NRBFT2")) config.SubtitlesAsAbbrev = flag(S("NRBFT2"));
    if (has("NRBFZVUKY2")) config.AudioAsAbbrev = flag(S("NRBFZVUKY2"));

    for (const Colour& c : Colours()) {
        if (!has(c.item)) continue;
        const QColor colour = v.value(S(c.item)).value<QColor>();
        const QString loaded = form.LoadedColourTexts.value(S(c.item));
        // An unchanged colour keeps the text it was loaded from ("0x00F0E2D8" stays as written).
        if (form.LoadedColourTexts.contains(S(c.item)) && ColorText::ToColor(loaded) == colour) continue;
        if (colour.isValid()) c.field(config) = ColorText::FromColor(colour);
    }

    return config.CountryDisplay != oldCountry || config.SubtitlesAsAbbrev != oldSubtitles ||
           config.AudioAsAbbrev != oldAudio;
}

QStringList CopyTargets(QChar from) {
    const QStringList all = {QStringLiteral("Film"), QString::fromUtf8("Médium"), QStringLiteral("Kolekce"),
                             QStringLiteral("Kontakty")};
    QStringList out;
    const QString letters = QStringLiteral("FMKZ");
    for (int i = 0; i < 4; ++i)
        if (letters[i] != from) out << all[i];
    return out;
}

void CopyColours(TNastaveniForm& form, QChar from, int line) {
    const QString letters = QStringLiteral("FMKZ");
    QString targets = letters;
    targets.remove(from);
    if (line < 0 || line >= targets.size()) return;
    const QChar to = targets[line];
    for (const char* role : {"podklad", "text", "apodklad", "atext"})
        form.Values.insert(Item("NC", to, role), form.Values.value(Item("NC", from, role)));
    // Film and medium pages also share the lent and reserved state colours.
    const bool filmMedium = (from == QLatin1Char('F') && to == QLatin1Char('M')) ||
                            (from == QLatin1Char('M') && to == QLatin1Char('F'));
    if (filmMedium)
        for (const char* role : {"brpujcene", "brreserve"})
            form.Values.insert(Item("NC", to, role), form.Values.value(Item("NC", from, role)));
}

} // namespace NastaveniForm
