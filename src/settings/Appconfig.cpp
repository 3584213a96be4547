/*
 * Builds the folder and file table, fills the fixed column tables, moves the user's settings
 * between memory and app.ini, and prepares HTTP clients for the proxy. The constructor sets up the
 * tables; SetPaths() must run before Load() or Save(), because it supplies the path of app.ini and
 * the folders that loading puts in front of stored names. LoadKey() and SaveKey() are mirror
 * images: each picks the ini call from the C++ type of the setting, and strings are also converted
 * by the kind of key. Passphrase has to hold the same value when passwords are written and when
 * they are read back.
 */
#include "settings/Appconfig.h"

#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"
#include "settings/ConfigKeys.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>
#include <type_traits>
#include <variant>

namespace {
// Ends in "/" so that subfolder names can be appended directly; every path built in SetPaths()
// counts on that.
const QString kProductFolder = QStringLiteral("Tavrino 2011/");

// For Czech literals: the bytes are decoded as UTF-8, whatever the system's own encoding is.
QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "folder" + "/" unless it ends in one already.
QString WithSlash(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

// to_chars without a precision writes the shortest text that reads back as the same float, with a
// decimal point in every locale. 0.1f becomes "0.1", where a detour through double could show
// 0.10000000149011612. It writes no terminating zero, so the length comes from r.ptr; 32 bytes are
// ample for the shortest form of a float.
QString FloatText(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// Reads one key into its setting; a missing or unreadable value gives the default.
void LoadKey(const IniFile& ini, const ConfigKeys::Key& key, TMyAppConfig& c) {
    using ConfigKeys::Kind;
    // key.field is a variant of accessors, one alternative per type of setting. The visitor is
    // compiled once for each, so the branch below is chosen at compile time.
    std::visit(
        [&](const auto& field) {
            // A reference into c: assigning to value changes the setting itself.
            auto& value = field(c);
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>) {
                // The default is expanded with the settings object as loaded so far and the
                // field's present value, so a value set by SetPaths() is still there to be used.
                // It takes the place of the stored text before the branches below, and so passes
                // through the same decryption or folder prefix as text from the file.
                const QString stored = ini.ReadString(key.section, key.name,
                                                      ConfigKeys::ExpandDefault(key.defaultText, c, value));
                // A DetailFile key holds a bare name: "klapka.html" becomes DetailFolder +
                // "klapka.html". The stored name thus stays valid when the settings folder moves,
                // provided DetailFolder is set before loading.
                if (key.kind == Kind::Password)
                    value = DecryptStoredPassword(c.Passphrase, stored);
                else if (key.kind == Kind::DetailFile)
                    value = c.DetailFolder + stored;
                else
                    value = stored;
            } else if constexpr (std::is_same_v<T, bool>) {
                // Only the exact text "1" in the key table means a default of true; "true" or an
                // empty text counts as false.
                value = ini.ReadBool(key.section, key.name, key.defaultText == QLatin1String("1"));
            } else if constexpr (std::is_same_v<T, int>) {
                // toInt() gives 0 for an empty or non-numeric default.
                value = ini.ReadInteger(key.section, key.name, key.defaultText.toInt());
            } else {
                // Takes whatever is not QString, bool or int, and narrows it to float. A setting
                // of a new type needs a branch of its own here and in SaveKey(), or it loses
                // precision.
                value = float(ini.ReadFloat(key.section, key.name, key.defaultText.toDouble()));
            }
        },
        key.field);
}

// The counterpart of LoadKey(). It changes no setting; c is not const because the accessors are
// the ones LoadKey() writes through.
void SaveKey(IniFile& ini, const ConfigKeys::Key& key, TMyAppConfig& c) {
    using ConfigKeys::Kind;
    std::visit(
        [&](const auto& field) {
            const auto& value = field(c);
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, QString>) {
                // Undoes the conversions of LoadKey(): a password is encrypted before it reaches
                // the ini object, and a DetailFile path is cut to its last part, so any folder
                // chosen outside DetailFolder is dropped.
                if (key.kind == Kind::Password)
                    ini.WriteString(key.section, key.name, EncryptStoredPassword(c.Passphrase, value));
                else if (key.kind == Kind::DetailFile)
                    ini.WriteString(key.section, key.name, QFileInfo(value).fileName());
                else
                    ini.WriteString(key.section, key.name, value);
            } else if constexpr (std::is_same_v<T, bool>) {
                ini.WriteBool(key.section, key.name, value);
            } else if constexpr (std::is_same_v<T, int>) {
                ini.WriteInteger(key.section, key.name, value);
            } else {
                // Written as text from FloatText() so that 12.9f is stored as "12.9" and not with
                // the extra digits of its double value.
                ini.WriteString(key.section, key.name, FloatText(value));
            }
        },
        key.field);
}
} // namespace

// The user field names are still empty at this point, so the XLS columns that follow them have
// blank captions until Load() runs.
TMyAppConfig::TMyAppConfig() {
    Passphrase = DefaultPassphraseWord();
    ServiceProtocolVersion = QStringLiteral("513");
    FillTables();
    DeleteEmptyMedium = true;
}

TMyAppConfig::~TMyAppConfig() = default;

QString TMyAppConfig::DefaultPassphraseWord() {
    return QStringLiteral("Kv7tR2m9");
}

void TMyAppConfig::SetFolder(QString& field, const QString& path) {
    field = path;
    QDir().mkdir(path); // one level only; an existing folder or a missing parent is not an error here
}

void TMyAppConfig::SetSettingsFolder(QString& field, const QString& path) {
    field = path;
    MakePrivateFolder(path); // a failure shows where the folder is written to
}

// Two bases carry the whole table: s for settings and d for documents. Normally each is the given
// folder plus the product folder, so "/home/jan/Documents" gives d = "/home/jan/Documents/Tavrino
// 2011/". In portable mode both become the program folder and the other two arguments have no
// effect.
void TMyAppConfig::SetPaths(bool portable, const QString& programFolder, const QString& commonDataFolder,
                            const QString& documentsFolder) {
    QString d = WithSlash(documentsFolder) + kProductFolder;
    // The whole path: on a fresh account the data and documents folders themselves may not exist yet. The
    // settings first, so that a level the two share is private too.
    QString s = WithSlash(commonDataFolder) + kProductFolder;
    if (!portable) MakePrivateFolder(s);
    if (!portable) QDir().mkpath(d);

    // Accepts the folder with or without its final "/". PassphrasePart() reads this field, so a
    // change of its form would also change the passphrase piece.
    ProgramFolder = WithSlash(programFolder);
    if (portable) {
        s = ProgramFolder;
        d = ProgramFolder;
    }
    DocumentsFolder = d;
    DemoFolder = s + QStringLiteral("demo/");
    SettingsFolder = s;
    LastExportFolder = s;

    // SetFolder() creates a single level, so these two need d to exist already; that is why the
    // documents path is made above.
    SetFolder(ExportFolder, d + QStringLiteral("export/"));
    SetFolder(BackupFolder, d + QStringLiteral("zaloha/"));
    SetSettingsFolder(TempFolder, s + QStringLiteral("temp/"));
    SetSettingsFolder(ConnectionsFolder, s + QStringLiteral("pripojeni/"));
    SetSettingsFolder(SqlFavouritesFolder, s + QStringLiteral("oblibenesql/"));
    SetSettingsFolder(DetailFolder, s + QStringLiteral("detail/"));

    // The parent has no field of its own, so it is created by itself before the folders inside it.
    // The vfiltr and vrazeni parents below follow the same pattern.
    MakePrivateFolder(s + QStringLiteral("prehledy/"));
    SetSettingsFolder(OverviewFilmFolder, s + QStringLiteral("prehledy/film/"));
    SetSettingsFolder(OverviewMediumFolder, s + QStringLiteral("prehledy/medium/"));
    SetSettingsFolder(OverviewMediumFilmFolder, s + QStringLiteral("prehledy/mediumfilm/"));
    SetSettingsFolder(OverviewCollectionFolder, s + QStringLiteral("prehledy/kolekce/"));
    SetSettingsFolder(OverviewCollectionMediumFolder, s + QStringLiteral("prehledy/kolekcemedium/"));
    SetSettingsFolder(OverviewContactFolder, s + QStringLiteral("prehledy/zakaznik/"));
    SetSettingsFolder(OverviewFilmLoansFolder, s + QStringLiteral("prehledy/ppf/"));
    SetSettingsFolder(OverviewMediumLoansFolder, s + QStringLiteral("prehledy/ppz/"));

    MakePrivateFolder(s + QStringLiteral("report/"));
    ReportFolder = s + QStringLiteral("report/");
    // Only the path is recorded; unlike its neighbours, the help folder is not created here.
    HelpFolder = s + QStringLiteral("report/help/");
    SetSettingsFolder(ReportFilmFolder, s + QStringLiteral("report/film/"));
    SetSettingsFolder(ReportFilmAllFolder, s + QStringLiteral("report/film/vse/"));
    SetSettingsFolder(ReportFilmXlsFolder, s + QStringLiteral("report/filmxls/"));
    SetSettingsFolder(ReportMediumXlsFolder, s + QStringLiteral("report/mediumxls/"));
    SetSettingsFolder(ReportCollectionXlsFolder, s + QStringLiteral("report/kolekcexls/"));
    SetSettingsFolder(ReportContactXlsFolder, s + QStringLiteral("report/zakaznikxls/"));
    SetSettingsFolder(ReportFilmLoansXlsFolder, s + QStringLiteral("report/ppfxls/"));
    SetSettingsFolder(ReportMediumLoansXlsFolder, s + QStringLiteral("report/ppzxls/"));
    SetSettingsFolder(ReportFilmHtmlFolder, s + QStringLiteral("report/filmhtml/"));
    SetSettingsFolder(ReportMediumFolder, s + QStringLiteral("report/medium/"));
    SetSettingsFolder(ReportMediumAllFolder, s + QStringLiteral("report/medium/vse/"));
    SetSettingsFolder(ReportCollectionFolder, s + QStringLiteral("report/kolekce/"));
    SetSettingsFolder(ReportCollectionAllFolder, s + QStringLiteral("report/kolekce/vse/"));
    SetSettingsFolder(ReportContactFolder, s + QStringLiteral("report/zakaznik/"));
    SetSettingsFolder(ReportStatisticsFolder, s + QStringLiteral("report/statistika/"));
    SetSettingsFolder(ReportFilmLoansFolder, s + QStringLiteral("report/ppf/"));
    SetSettingsFolder(ReportMediumLoansFolder, s + QStringLiteral("report/ppz/"));

    MakePrivateFolder(s + QStringLiteral("vfiltr/"));
    SetSettingsFolder(FilterFilmFolder, s + QStringLiteral("vfiltr/film/"));
    SetSettingsFolder(FilterMediumFolder, s + QStringLiteral("vfiltr/medium/"));
    SetSettingsFolder(FilterCollectionFolder, s + QStringLiteral("vfiltr/kolekce/"));
    SetSettingsFolder(FilterContactFolder, s + QStringLiteral("vfiltr/zakaznik/"));
    MakePrivateFolder(s + QStringLiteral("vrazeni/"));
    SetSettingsFolder(SortFilmFolder, s + QStringLiteral("vrazeni/film/"));
    SetSettingsFolder(SortMediumFolder, s + QStringLiteral("vrazeni/medium/"));
    SetSettingsFolder(SortCollectionFolder, s + QStringLiteral("vrazeni/kolekce/"));
    SetSettingsFolder(SortContactFolder, s + QStringLiteral("vrazeni/zakaznik/"));

    // From here on only names are set and no file is created. These lines must follow the folders
    // above, since TempFolder and DetailFolder are used in them. The default files lie in
    // "default/" under the program folder, which keeps them apart from the working copies even in
    // portable mode, where s is the program folder too.
    TempHtmlFile = TempFolder + QStringLiteral("temp.html");
    TavrTagFile = s + QStringLiteral("tag/tavr.tag");
    HtmlTagFile = s + QStringLiteral("tag/html.tag");
    SpecTagFile = s + QStringLiteral("tag/spec.tag");
    AppIniFile = s + QStringLiteral("app.ini");
    SizeIniFile = s + QStringLiteral("size.ini");
    DefaultSizeIniFile = ProgramFolder + QStringLiteral("default/size.ini");
    GridsIniFile = s + QStringLiteral("grids.ini");
    GridFontsIniFile = s + QStringLiteral("gridsfont.ini");
    DefaultGridsIniFile = ProgramFolder + QStringLiteral("default/grids.ini");
    DockIniFile = s + QStringLiteral("dock.ini");
    DefaultDockIniFile = ProgramFolder + QStringLiteral("default/dock.ini");
    ReportIniFile = s + QStringLiteral("report.ini");
    DetailTempFile = DetailFolder + QStringLiteral("temp.html");
    DetailTemplateFile = DetailFolder + QStringLiteral("klapka.html");
}

void TMyAppConfig::SetDatabaseVersion(int major, int minor) {
    DbMajorVersion = major;
    DbMinorVersion = minor;
}

// Example: "C:/Tavr/" and "D:/Tavr/" both give "/Tavr/". The result is empty until SetPaths() has
// set ProgramFolder.
QString TMyAppConfig::PassphrasePart() const {
    // Leaves out the first two characters (a drive and its colon on the program's first platform), so a move
    // to another drive keeps the stored passwords readable.
    return ProgramFolder.mid(2, 30);
}

// Needs SetPaths() and the final Passphrase first. Keys are read in table order, and each default
// is expanded against the settings read before it, so reordering the key table can change
// defaults.
void TMyAppConfig::Load() {
    const IniFile ini(AppIniFile);
    for (const ConfigKeys::Key& key : ConfigKeys::All())
        LoadKey(ini, key, *this);
    // Set after the loop, so this value holds whatever the keys brought in. The captions below
    // must wait for the loop as well, because it reads the user field names: name 3, for instance,
    // goes to XLS column 53.
    ServiceProtocolVersion = QStringLiteral("513");
    // The export offers the user-defined fields under their own captions.
    for (int i = 0; i < 9; ++i)
        XlsColumns[50 + i].Caption = UserFieldNames[i];
}

bool TMyAppConfig::Save() {
    IniFile ini(AppIniFile); // keeps [xlscheck] and whatever else the file holds
    for (const ConfigKeys::Key& key : ConfigKeys::All())
        if (!key.xlsChecks) SaveKey(ini, key, *this);
    // The single write calls are not checked; the outcome of this call alone decides the result.
    if (!ini.UpdatePrivateFile()) {
        ReportSaveFailure();
        return false;
    }
    return true;
}

// Its key filter is the exact opposite of the one in Save(), so each key is written by one of the
// two. Storing the ticks therefore leaves other settings changed in memory out of the file.
bool TMyAppConfig::SaveXlsChecks() {
    IniFile ini(AppIniFile);
    for (const ConfigKeys::Key& key : ConfigKeys::All())
        if (key.xlsChecks) SaveKey(ini, key, *this);
    if (!ini.UpdatePrivateFile()) {
        ReportSaveFailure();
        return false;
    }
    return true;
}

void TMyAppConfig::ReportSaveFailure() const {
    // A lost settings file would only show at the next start; tell the user while the values are still here.
    Ui::Message(nullptr,
                S("Nastavení se nepodařilo uložit do souboru ") + QDir::toNativeSeparators(AppIniFile),
                S("Chyba"), Ui::Icon::Warning);
}

void TMyAppConfig::FillTables() {
    struct Row {
        const char* field;
        const char* caption;
        qint8 kind;
    };
    // Rows are addressed by index (stored sort columns, saved filters, code-list rows of the filter dialog),
    // so their order is fixed. Each field is the column name the list query gives.
    static const Row film[FilmColumnCount - 1] = {
        {"nazev", "Název", 0},
        {"original_nazev", "Původní název", 0},
        {"cislo", "Číslo", 1},
        {"typ", "Typ", 0},
        {"rezie", "Režie", 0},
        {"zeme", "Země", 0},
        {"rok", "Rok", 1},
        {"delka", "Délka", 1},
        {"herci", "Herci", 0},
        {"hlavni_role", "Hlavní role", 0},
        {"zanr", "Žánr", 0},
        {"zvuky", "Zvuky", 0},
        {"titulky", "Titulky", 0},
        {"namet", "Namet", 0},
        {"scenar", "Scénář", 0},
        {"kamera", "Kamera", 0},
        {"hudba", "Hudba", 0},
        {"zvuk", "Zvuk", 0},
        {"edice", "Edice", 0},
        {"distributor", "Distributor", 0},
        {"producent", "Producent", 0},
        {"info", "Obsah", 0},
        {"vinfo", "Poznámka", 0},
        {"svinfo", "Krátká poznámka", 0},
        {"kvalita", "Kvalita", 1},
        {"hodnoceni", "Hodnoceni", 1},
        {"vhodnoceni", "Vlastni hodnoceni", 1},
        {"shlednuto", "Shlednuto", 2},
        {"jeobal", "Obal?", 2},
        {"jebooklet", "Booklet?", 2},
        {"datum_editace", "Datum editace", 3},
        {"norma_obrazu", "Norma obrazu", 0},
        {"format_obrazu", "Formát obrazu", 0},
        {"status", "Status", 0},
        {"v_check1", "Vlastní Ano/Ne 1", 2},
        {"v_check2", "Vlastní Ano/Ne 2", 2},
        {"v_check3", "Vlastní Ano/Ne 3", 2},
        {"v_cislo1", "Vlastní číslo 1", 1},
        {"v_cislo2", "Vlastní číslo 2", 1},
        {"v_text1", "Vlastní text 1", 0},
        {"v_text2", "Vlastní text 2", 0},
        {"v_text3", "Vlastní text 3", 0},
        {"v_text4", "Vlastní text 4", 0},
        {"ks", "Ks k dispozici", 1},
        {"dks", "Celkem ks", 1},
        {"carovy_kod", "Čárový kód", 0},
        {"umisteni", "Umístění", 0},
        {"m_medium", "Médium", 0},
        {"datum", "Datum vložení", 3},
        {"kolekce_nazev", "Kolekce", 0},
        {"kolekce_tema", "Téma", 0},
        {"vlicislo", "Číslo typu", 0},
        {"shlednuto_datum", "Datum shlédnutí", 3},
        {"shlednuto_krat", "Kolikrát shlédnuto", 1},
    };
    // The array takes its size from the header constant. A row too many does not compile, but a
    // row too few leaves null pointers that become a column with no name at the end, so change the
    // count and the rows together.
    static const Row medium[MediumColumnCount] = {
        {"nazev", "Název", 0},
        {"carovy_kod", "Čárový kód", 0},
        {"typ", "Typ", 0},
        {"lokace", "Umístění", 0},
        {"medium", "Médium", 0},
        {"cislo", "Číslo", 1},
        {"vlicislo", "Číslo typu", 1},
        {"ks", "Ks", 1},
        {"dks", "Celkem ks", 1},
        {"copyprotected", "Copyprotected", 2},
        {"pocetfilmu", "Počet filmů", 1},
        {"ksmedii", "Ks medií", 1},
        {"pujcovne", "Půjčovné", 1},
        {"reserve", "Rezervováno", 2},
        {"nakupni_cena", "Nákupní cena", 1},
        {"velikost", "Velikost", 1},
        {"region", "Region", 0},
        {"datum_editace", "Datum editace", 3},
        {"datum", "Datum vložení", 3},
        {"kolekce_nazev", "Kolekce", 0},
        {"kolekce_tema", "Téma", 0},
        {"delka", "Délka", 1},
        {"jepotisk", "Potisk?", 2},
    };
    // Two rows stand on each line; indexes run left to right, so "tema" is 3.
    static const Row collection[CollectionColumnCount] = {
        {"nazev", "Název", 0},           {"cislo", "Číslo", 1},
        {"carovy_kod", "Čárový kód", 0}, {"tema", "Téma", 0},
        {"kompletni", "Kompletni", 2},   {"pocetmedii", "Médií v kolekci", 1},
        {"datum", "Datum", 3},           {"datum_editace", "Datum editace", 3},
        {"delka", "Délka", 1},
    };
    static const Row contact[ContactColumnCount] = {
        {"jmeno", "Jméno", 0},
        {"prijmeni", "Příjmení", 0},
        {"carovy_kod", "Čárový kód", 0},
        {"ulice", "Ulice", 0},
        {"obec", "Obec", 0},
        {"psc", "PSČ", 0},
        {"telefon", "Telefon", 0},
        {"email", "Email", 0},
        {"icq", "ICQ", 0},
        {"info", "Info", 0},
        {"cstat", "Celkem půjčeno", 1},
        {"stat", "Půjčeno za období", 1},
        {"datum", "Datum", 3},
        {"datum_editace", "Datum editace", 3},
        {"ok", "Spolehlivý", 0},
        {"novinky", "Zasílat novinky", 2},
        {"sleva", "Sleva", 1},
        {"web", "WWW", 0},
    };
    // Generic because the four tables are arrays of different sizes. count must not exceed the
    // table's size, as the index is not checked.
    auto fill = [](auto& table, const Row* rows, int count) {
        for (int i = 0; i < count; ++i)
            table[i] = TListColumn{QString::fromUtf8(rows[i].field), QString::fromUtf8(rows[i].caption),
                                   rows[i].kind};
    };
    fill(FilmColumns, film, FilmColumnCount - 1);
    // Rows fill indexes 0 to 53, leaving 54 empty. The medium, collection and contact tables are
    // filled to their last entry, so a loop over those must stop at the array size.
    FilmColumns[FilmColumnCount - 1] = TListColumn{}; // the lists end with an empty entry
    fill(MediumColumns, medium, MediumColumnCount);
    fill(CollectionColumns, collection, CollectionColumnCount);
    fill(ContactColumns, contact, ContactColumnCount);

    // By index: 0 to 4 are the comparisons, 5 contains, 6 yes, 7 no, 8 not filled in, 9 filled in,
    // 10 does not contain, 11 ends with, 12 begins with.
    static const char* const operators[13] = {"<",          "<=",       "=",        ">=",         ">",
                                              "obsahuje",   "ano",      "ne",       "nevyplněný", "vyplněný",
                                              "neobsahuje", "končí na", "začíná na"};
    for (int i = 0; i < 13; ++i)
        FilterOperators[i] = QString::fromUtf8(operators[i]);

    // The position is also the key in [xlscheck], so a caption inserted in the middle would shift
    // the user's stored ticks to other columns.
    static const char* const xls[XlsColumnCount] = {
        "Číslo média", "Datum vložení média", "Čár. kód média", "Typ média", "Ks médií", "Umístění",
        "Číslo filmu", "Datum vložení", "Název", "Původní název", "Typ", "Žánr", "Zvuky", "Titulky", "Rok",
        "Délka", "Obsah", "Režie", "Hlavní role", "Herci", "Země", "Námět", "Scénář", "Kamera", "Hudba",
        "Zvuk", "Poznamka", "Shlednuto", "Hodnocení", "Vl. hodnocení", "Distributor", "Norma obrazu",
        "Formát obrazu", "Kvalita", "Menu", "Url", "Film na KVL", "Komentáře na KVL", "Cena", "Půjčovné",
        "Formát videa", "Video v kbps", "Formát audia", "Audio v kbps", "Rozliseni", "Framerate", "Velikost",
        "Status", "Půjčeno za období", "Půjčeno celkem",
        // 50..58 follow the captions of the user-defined film fields
        nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "Edice", "Medium",
        "Soubor", "Cesta", "Kolekce", "Č. typu", "Č. typu medium"};
    // A null caption means a user-defined field. The index i - 50 stays within the nine names only
    // while the nulls sit at exactly 50 to 58; Load() uses the same offset, so both must change
    // together.
    for (int i = 0; i < XlsColumnCount; ++i) {
        XlsColumns[i].Selected = true;
        XlsColumns[i].Caption = xls[i] ? QString::fromUtf8(xls[i]) : UserFieldNames[i - 50];
    }
}

void TMyAppConfig::SetupHttpClient(HttpClient& client) const {
    client.ConnectTimeoutMs = 5000;
    // Everything about the proxy login is reset first, so a client used before does not keep an
    // old user name or password once the proxy or its login is switched off.
    client.UseProxy = false;
    client.ProxyBasicAuth = false;
    client.ProxyUser.clear();
    client.ProxyPassword.clear();
    if (!UseProxy) return;
    client.UseProxy = true;
    client.ProxyHost = ProxyHost;
    bool ok = false;
    // The port is kept as text: "8080" gives 8080, while an empty or non-numeric text falls back
    // to 3128.
    const int port = ProxyPort.toInt(&ok);
    client.ProxyPort = ok ? port : 3128;
    // Without this switch the user name and password stay cleared, even when the settings still
    // hold them.
    if (UseProxyPass) {
        client.ProxyBasicAuth = true;
        client.ProxyUser = ProxyUser;
        client.ProxyPassword = ProxyPassword;
    }
}
