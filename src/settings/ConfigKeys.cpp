/*
 * Builds the table that ties settings in app.ini to members of a TMyAppConfig. MakeKeys fills it
 * once through small helpers, and All hands out that one constant copy. A row holds no settings
 * object, only a function that takes one and returns a reference to the member, so the same row
 * can read or write whichever object is passed in. Defaults are kept as text, some with
 * placeholders, and ExpandDefault turns such a text into a real value once a settings object is
 * known. Row order matters, because the file is written in table order.
 */
#include "settings/ConfigKeys.h"

#include "settings/Appconfig.h"

namespace ConfigKeys {
namespace {

// Decodes as UTF-8 because several defaults hold Czech letters, such as "Kč", which a Latin-1
// reading would garble.
QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}
// Gives plain decimal text, used both for integer defaults and for key names that are array
// indexes: 3 becomes "3".
QString N(int i) {
    return QString::number(i);
}

// Appends the rows in the order they are to be written, so moving a statement here moves its key
// in the file. The field lambdas declare their result as auto&, which keeps it a reference to the
// member itself; a plain auto would yield a copy, and assigning through the row could not reach
// the setting.
std::vector<Key> MakeKeys() {
    std::vector<Key> k;
    using K = Kind;
    // Takes the kind as a parameter because Text, Colour, Password and DetailFile settings all
    // live in a QString. The compiler therefore cannot notice a wrong kind here, as the field type
    // is the same for the four.
    auto text = [&k](const char* sec, const QString& name, Kind kind, const QString& def, Field<QString> f) {
        k.push_back({QString::fromLatin1(sec), name, kind, def, std::move(f)});
    };
    // The default goes in as a number and is stored as text, so 155 becomes "155" and every row
    // has the same shape whatever its type.
    auto integer = [&k](const char* sec, const QString& name, int def, Field<int> f) {
        k.push_back({QString::fromLatin1(sec), name, Kind::Integer, N(def), std::move(f)});
    };
    // Stores true as "1" and false as "0", the two texts that Key documents for a flag default.
    auto flag = [&k](const char* sec, const QString& name, bool def, Field<bool> f) {
        k.push_back({QString::fromLatin1(sec), name, Kind::Flag, def ? S("1") : S("0"), std::move(f)});
    };
    // Has no default parameter: a real-number setting added through this helper starts from "0". A
    // different start value needs another parameter.
    auto number = [&k](const char* sec, const QString& name, Field<float> f) {
        k.push_back({QString::fromLatin1(sec), name, Kind::Number, S("0"), std::move(f)});
    };
// A setting that is a member (or a member of a member) of the settings object.
#define AT(member)                                                                                           \
    [](TMyAppConfig & c) -> auto& {                                                                          \
        return c.member;                                                                                     \
    }
// The same in an array, at index i of the loop around it.
#define AT_I(member)                                                                                         \
    [i](TMyAppConfig & c) -> auto& {                                                                         \
        return c.member;                                                                                     \
    }

    // Pushes the rows directly because the helpers leave xlsChecks at false, and the closing true
    // sets it here. That mark keeps these rows for SaveXlsChecks. The key names are the column
    // indexes, so reordering the XlsColumns array would attach stored ticks to other columns.
    for (int i = 0; i < TMyAppConfig::XlsColumnCount; ++i)
        k.push_back(
            {S("xlscheck"), N(i), Kind::Flag, S("1"), Field<bool>(AT_I(XlsColumns[i].Selected)), true});
    // The loop index is captured by value, so each row keeps its own i after the loop ends: the
    // row named "3" refers to SpeedFiles[3]. A capture by reference would dangle, since the table
    // outlives this function. The bound 7 is written out and has to agree with the array's size.
    for (int i = 0; i < 7; ++i)
        text("speedfile", N(i), K::Text, QString(), AT_I(SpeedFiles[i]));
    for (int i = 0; i < 8; ++i)
        text("prehledact", N(i), K::Text, S("default.pini"), AT_I(OverviewLayouts[i]));
    flag("report", S("checkvse"), false, AT(ShowAllReports));

    // The placeholders in this section stay as written in the table, since no settings object
    // exists at this point. ExpandDefault fills them in for a given one.
    text("apppath", S("email"), K::Text, S("{P}"), AT(LastEmailFolder));
    text("apppath", S("dbopen"), K::Text, S("{D}"), AT(LastDbOpenFolder));
    text("apppath", S("htmlopen"), K::Text, S("{D}"), AT(LastHtmlOpenFolder));
    text("apppath", S("ImportOldDb"), K::Text, S("{D}"), AT(LastImportOldDbFolder));
    text("apppath", S("obaly"), K::Text, S("{P}"), AT(LastPictureFolder));
    text("apppath", S("avi"), K::Text, S("{P}"), AT(LastVideoFolder));
    text("apppath", S("dvd"), K::Text, S("e:\\video_ts\\"), AT(LastDvdFolder));
    text("apppath", S("bluray"), K::Text, S("E:\\bdmv\\"), AT(LastBlurayFolder));
    text("apppath", S("zaloha"), K::Text, S("{B}"), AT(BackupFolder)); // the folder as built stays
    text("apppath", S("importfile"), K::Text, S("{P}"), AT(LastImportFileFolder));
    text("apppath", S("exporth"), K::Text, S("{P}"), AT(LastPictureExportFolder));

    text("htmlexport", S("actualstyle"), K::Text, S("klapka.html"), AT(HtmlExportStyle));
    flag("htmlexport", S("autoopen"), true, AT(HtmlExportAutoOpen));
    flag("htmlexport", S("resize"), false, AT(HtmlExportResize));
    integer("htmlexport", S("bw"), 155, AT(HtmlExportBookletWidth));
    integer("htmlexport", S("bh"), 212, AT(HtmlExportBookletHeight));
    integer("htmlexport", S("ow"), 265, AT(HtmlExportCoverWidth));
    integer("htmlexport", S("oh"), 210, AT(HtmlExportCoverHeight));
    integer("htmlexport", S("pz"), 25, AT(HtmlExportPageSize));
    // No final "/", unlike the export folder of the folder table.
    text("htmlexport", S("path"), K::Text, S("{D}export"), AT(HtmlExportPath));

    // Link "0" starts as the online service's home page.
    for (int i = 0; i < 8; ++i)
        text("oo_odkaz", N(i), K::Text, i == 0 ? S("{H}") : QString(), AT_I(FavouriteLinks[i].Url));
    // Caption i belongs to the address stored under the same number in oo_odkaz, so the two loops
    // must keep the same range and order. The captions of links 1 to 7 default to a non-empty
    // text, so FavouriteLinks::MenuCaption shows that text for them rather than the address.
    for (int i = 0; i < 8; ++i)
        text("oo_popis", N(i), K::Text, i == 0 ? S("KVL – katalog filmů") : S("Nevyplněno"),
             AT_I(FavouriteLinks[i].Caption));

    // The default 1 selects the Stroke lists in TIconLists; 2 would select Xmac and 0 Vista.
    integer("nobecne", S("iconset"), 1, AT(IconSet));
    text("nobecne", S("mena"), K::Text, S("Kč"), AT(Currency));
    flag("nobecne", S("externiprohlizec"), false, AT(ExternalBrowser));
    flag("nobecne", S("usestyl"), true, AT(UseDetailStyle));
    integer("nobecne", S("styler"), 13, AT(Styler));
    flag("nobecne", S("autoopen"), true, AT(AutoOpen));
    integer("nobecne", S("autoopen_typ"), 0, AT(AutoOpenType));
    text("nobecne", S("autoopen_file"), K::Text, QString(), AT(AutoOpenFile));
    text("nobecne", S("autoopen_server"), K::Text, S("localhost"), AT(AutoOpenServer));
    integer("nobecne", S("autoopen_port"), 0, AT(AutoOpenPort));
    text("nobecne", S("autoopen_jmeno"), K::Text, S("filmy"), AT(AutoOpenUser));
    // The Password kind is what marks the value for encrypted storage. The field is an ordinary
    // QString, so changing the kind to Text would still compile and would drop that mark.
    text("nobecne", S("autoopen_password"), K::Password, QString(), AT(AutoOpenPassword));
    integer("nobecne", S("zalozka"), 0, AT(StartPage));
    integer("nobecne", S("novinky"), 10, AT(NewDays));
    flag("nobecne", S("vypujcky"), true, AT(WarnOverdueLoans));
    integer("nobecne", S("vypujckydny"), 7, AT(OverdueDays));
    flag("nobecne", S("overitnovouverzi"), true, AT(CheckNewVersion));
    text("nobecne", S("grid_tema"), K::Text, S("Standartní"), AT(GridTheme));
    integer("nobecne", S("grid_zarovnani"), 0, AT(GridAlignment));
    integer("nobecne", S("grid_styl"), 0, AT(GridFontStyle));
    text("nobecne", S("grid_font"), K::Text, S("Tahoma"), AT(GridFont));
    integer("nobecne", S("grid_velikost"), 8, AT(GridFontSize));
    integer("nobecne", S("grid_vyska"), 16, AT(GridRowHeight));

    // The index is glued to the name, giving "zalozky0" to "zalozky5". The film pages below use
    // the longer prefix "zalozkyfilm", so the two runs share the section without a clash.
    for (int i = 0; i < 6; ++i)
        flag("nvzhled", S("zalozky") + N(i), true, AT_I(ShowPages[i]));
    for (int i = 0; i < 8; ++i)
        flag("nvzhled", S("zalozkyfilm") + N(i), true, AT_I(ShowFilmPages[i]));

    flag("proxy", S("useproxy"), false, AT(UseProxy));
    flag("proxy", S("useproxypass"), false, AT(UseProxyPass));
    text("proxy", S("proxy_password"), K::Password, QString(), AT(ProxyPassword));
    text("proxy", S("proxy_ip"), K::Text, QString(), AT(ProxyHost));
    // This port is held as text, as is smtp_port, while ftp_port and autoopen_port are integers.
    // The helper has to match the member's type, or the field does not convert.
    text("proxy", S("proxy_port"), K::Text, S("3128"), AT(ProxyPort));
    text("proxy", S("proxy_name"), K::Text, QString(), AT(ProxyUser));

    flag("smtp", S("usesmtppass"), false, AT(UseSmtpPass));
    text("smtp", S("smtp_host"), K::Text, QString(), AT(SmtpHost));
    text("smtp", S("smtp_port"), K::Text, S("25"), AT(SmtpPort));
    text("smtp", S("smtp_name"), K::Text, QString(), AT(SmtpUser));
    text("smtp", S("smtp_password"), K::Password, QString(), AT(SmtpPassword));
    text("smtp", S("smtp_email"), K::Text, QString(), AT(SmtpEmail));
    text("smtp", S("smtp_jemail"), K::Text, QString(), AT(SmtpSenderName));
    flag("smtp", S("smtp_ssl"), false, AT(SmtpSsl));

    // The account on the online film database service; the service's address is a setting so that a test
    // (or a mirror) can stand in for it.
    text("kvl", S("kvl_email"), K::Text, QString(), AT(ServiceEmail));
    text("kvl", S("kvl_password"), K::Password, QString(), AT(ServicePassword));
    text("kvl", S("kvl_server"), K::Text, S("https://localhost/tavr/aplikace_v2011"), AT(ServiceBaseUrl));

    text("ftp", S("ftp_host"), K::Text, QString(), AT(FtpHost));
    integer("ftp", S("ftp_port"), 21, AT(FtpPort));
    text("ftp", S("ftp_name"), K::Text, QString(), AT(FtpUser));
    text("ftp", S("ftp_password"), K::Password, QString(), AT(FtpPassword));
    text("ftp", S("ftp_folder"), K::Text, QString(), AT(FtpFolder));
    flag("ftp", S("ftp_passive"), false, AT(FtpPassive));
    flag("ftp", S("ftp_tls"), false, AT(FtpTls));

    // The position in this array is the key name: "Polička" at position 2 is the default of key
    // "2". Reordering the captions would change which stored caption replaces which default.
    const char* const barcode[5] = {"Místnost", "Umístění", "Polička", "Řada", "Krabička"};
    for (int i = 0; i < 5; ++i)
        text("barcode", N(i), K::Text, S(barcode[i]), AT_I(BarcodeCaptions[i]));
    // The prefix "d" keeps these names apart from the captions above in the same section: caption
    // 0 is stored as "0" and its number as "d0".
    for (int i = 0; i < 5; ++i)
        integer("barcode", S("d") + N(i), 0, AT_I(BarcodeNumbers[i]));

    // The four lists store their sort start and colours alike; the film list's plain colours default to
    // light text on black, unlike the other three lists.
    auto listLook = [&](const char* sec, Field<TListLook> look, const char* background,
                        const char* textColour) {
        // The lambdas reach a setting in two steps: look(c) picks the list's TListLook inside the
        // settings object, then the member is taken from it. They capture look by value because
        // the parameter is gone when listLook returns, while the rows remain. AT does not fit, as
        // the list is known only through look. The explicit reference return types keep the result
        // bound to the setting.
        integer(sec, S("raditpodle"), 0, [look](TMyAppConfig& c) -> int& { return look(c).SortColumn; });
        integer(sec, S("raditsmer"), 0, [look](TMyAppConfig& c) -> int& { return look(c).SortDirection; });
        flag(sec, S("nazacatek"), true, [look](TMyAppConfig& c) -> bool& { return look(c).StartAtFirst; });
        flag(sec, S("usebp"), false, [look](TMyAppConfig& c) -> bool& { return look(c).UseColours; });
        text(sec, S("bppodklad"), K::Colour, S(background),
             [look](TMyAppConfig& c) -> QString& { return look(c).Background; });
        text(sec, S("bptext"), K::Colour, S(textColour),
             [look](TMyAppConfig& c) -> QString& { return look(c).TextColour; });
        // The alternate-row colours take no parameter, so the four lists start with the same pair;
        // only the plain background and text differ by call.
        text(sec, S("bpapodklad"), K::Colour, S("0x00F0E2D8"),
             [look](TMyAppConfig& c) -> QString& { return look(c).AltBackground; });
        text(sec, S("bpatext"), K::Colour, S("clBlack"),
             [look](TMyAppConfig& c) -> QString& { return look(c).AltTextColour; });
        flag(sec, S("usebr"), false, [look](TMyAppConfig& c) -> bool& { return look(c).UseStateColours; });
    };

    text("nfilm", S("detailfile"), K::DetailFile, S("klapka.html"), AT(DetailTemplateFile));
    flag("nfilm", S("upper"), false, AT(FilmUpperCase));
    flag("nfilm", S("checkdouble"), true, AT(FilmCheckDouble));
    integer("nfilm", S("zemenazev"), 0, AT(CountryDisplay));
    flag("nfilm", S("titzkratka"), false, AT(SubtitlesAsAbbrev));
    flag("nfilm", S("zvukyzkratka"), false, AT(AudioAsAbbrev));
    // Inserts nine rows at this point, so in the file they fall between zvukyzkratka and
    // brpujcene. The section name passed here must match the surrounding rows, or the list's look
    // would land in another section.
    listLook("nfilm", AT(FilmList), "clBlack", "clWhite");
    text("nfilm", S("brpujcene"), K::Colour, S("clRed"), AT(FilmLentColour));
    text("nfilm", S("brreserve"), K::Colour, S("clYellow"), AT(FilmReservedColour));
    text("nfilm", S("brshlednute"), K::Colour, S("clGray"), AT(FilmSeenColour));
    text("nfilm", S("brnovinky"), K::Colour, S("clGreen"), AT(FilmNewColour));
    flag("nfilm", S("usebr_typ"), true, AT(FilmColourByType));
    flag("nfilm", S("usebr_status"), true, AT(FilmColourByStatus));
    flag("nfilm", S("usebr_zanr"), false, AT(FilmColourByGenre));

    // These names are matched by position to UserFieldNames. The fourth and fifth name a whole
    // number and a real number, so the order also carries the type that the user sees in the
    // caption.
    const char* const userFields[9] = {"Vlastní ano/ne 1",   "Vlastní ano/ne 2",     "Vlastní ano/ne 3",
                                       "Vlastní celé číslo", "Vlastní reálné číslo", "Vlastní text 1",
                                       "Vlastní text 2",     "Vlastní text 3",       "Vlastní text 4"};
    for (int i = 0; i < 9; ++i)
        text("vlastnip", N(i), K::Text, S(userFields[i]), AT_I(UserFieldNames[i]));

    // The nfilm section resumes here after the vlastnip rows, so the rows of one section are not
    // all adjacent in the table. Code that walks it cannot take a change of section to mean that
    // the earlier one is finished.
    text("nfilm", S("vhtyp"), K::Text, S("DVD"), AT(NewFilmType));
    text("nfilm", S("vhfilm"), K::Text, S("s menu"), AT(NewFilmMenu));
    text("nfilm", S("vhfobrazu"), K::Text, S("4:3 (1.33:1)"), AT(NewFilmPictureFormat));
    text("nfilm", S("vhnobrazu"), K::Text, S("Pal"), AT(NewFilmPictureNorm));
    text("nfilm", S("vhstatus"), K::Text, S("N/A"), AT(NewFilmStatus));
    text("nfilm", S("vhedice"), K::Text, S("N/A"), AT(NewFilmEdition));
    text("nfilm", S("vhdistributor"), K::Text, S("N/A"), AT(NewFilmDistributor));
    integer("nfilm", S("vhkvalita"), 100, AT(NewFilmQuality));
    flag("nfilm", S("vhshlednuto"), true, AT(NewFilmSeen));
    integer("nfilm", S("vhvhodnoceni"), 0, AT(NewFilmRating));

    listLook("nmedium", AT(MediumList), "clWhite", "clBlack");
    text("nmedium", S("brpujcene"), K::Colour, S("clRed"), AT(MediumLentColour));
    text("nmedium", S("brreserve"), K::Colour, S("clYellow"), AT(MediumReservedColour));
    flag("nmedium", S("usebr_typ"), true, AT(MediumColourByType));
    flag("nmedium", S("usebr_lokace"), true, AT(MediumColourByLocation));
    flag("nmedium", S("usebr_stav"), true, AT(MediumColourByCondition));
    text("nmedium", S("vhtyp"), K::Text, S("DVD"), AT(NewMediumType));
    text("nmedium", S("vhmedium"), K::Text, S("Originál"), AT(NewMediumKind));
    text("nmedium", S("vhumisteni"), K::Text, S("Doma"), AT(NewMediumLocation));
    text("nmedium", S("vhstav"), K::Text, S("Nové"), AT(NewMediumCondition));
    integer("nmedium", S("vhkvalita"), 100, AT(NewMediumQuality));
    // The key names count from 1 while the array counts from 0: "vhr1" holds NewMediumRegions[0]
    // and "vhr6" holds NewMediumRegions[5].
    for (int i = 0; i < 6; ++i)
        flag("nmedium", S("vhr") + N(i + 1), true, AT_I(NewMediumRegions[i]));
    integer("nmedium", S("vhvelikost"), 0, AT(NewMediumSize));
    integer("nmedium", S("vhksmedii"), 1, AT(NewMediumDiscs));
    flag("nmedium", S("vhcopy"), false, AT(NewMediumCopyProtected));
    flag("nmedium", S("vhvyrazeno"), false, AT(NewMediumWithdrawn));
    // The two amounts are float members and need the number helper; integer would not accept their
    // fields.
    number("nmedium", S("vhnc"), AT(NewMediumPrice));
    number("nmedium", S("vhpc"), AT(NewMediumRentalFee));
    integer("nmedium", S("vhksp"), 1, AT(NewMediumPieces));

    listLook("nkolekce", AT(CollectionList), "clWhite", "clBlack");
    text("nkolekce", S("brkompletni"), K::Colour, S("clGreen"), AT(CollectionCompleteColour));
    flag("nkolekce", S("vhkompletni"), false, AT(NewCollectionComplete));

    listLook("NZakaznik", AT(ContactList), "clWhite", "clBlack");
    text("NZakaznik", S("brspolehlivy"), K::Colour, S("clGreen"), AT(ContactReliableColour));
    flag("NZakaznik", S("vhspolehlivy"), true, AT(NewContactReliable));
    flag("NZakaznik", S("vhnovinky"), false, AT(NewContactNews));
    integer("NZakaznik", S("vhsleva"), 0, AT(NewContactDiscount));

    flag("NTVspion", S("active"), true, AT(TvRemindersActive));
    flag("NTVspion", S("24"), true, AT(TvRemindersNext24h));
#undef AT
#undef AT_I
    return k;
}

} // namespace

// The table is built on the first call and then kept until the program ends, so references and
// pointers to its rows stay valid. The language makes this first construction run once even if
// several threads call together.
const std::vector<Key>& All() {
    static const std::vector<Key> keys = MakeKeys();
    return keys;
}

// Returns a text without "{" unchanged, which covers colours, numbers and most names. Otherwise it
// works on a copy, so the shared table keeps its placeholders for the next settings object.
QString ExpandDefault(const QString& defaultText, const TMyAppConfig& config, const QString& before) {
    if (!defaultText.contains(QLatin1Char('{'))) return defaultText;
    QString s = defaultText;
    // Plain text replacement that adds no separator: with DocumentsFolder "C:/Docs/", "{D}export"
    // gives "C:/Docs/export", but without the final slash it gives "C:/Docsexport". {B} is
    // replaced last, so braces that happen to stand in the earlier value are not expanded in turn.
    s.replace(QLatin1String("{P}"), config.ProgramFolder)
        .replace(QLatin1String("{D}"), config.DocumentsFolder)
        .replace(QLatin1String("{H}"), config.ServiceHomeUrl)
        .replace(QLatin1String("{B}"), before);
    return s;
}

} // namespace ConfigKeys
