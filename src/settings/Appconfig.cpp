#include "settings/Appconfig.h"

#include "platform/Ini.h"
#include "platform/crypto/StoredPassword.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <charconv>

namespace {
const QString kProductFolder = QStringLiteral("Tavrino 2011/");

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// "folder" + "/" unless it ends in one already.
QString WithSlash(const QString& folder) {
    if (folder.endsWith(QLatin1Char('/'))) return folder;
    return folder + QLatin1Char('/');
}

QString Key(int i) {
    return QString::number(i);
}

QString FloatText(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// The four lists share how their sort start and colours are stored.
void LoadListLook(const IniFile& ini, const QString& sec, TListLook& l, const QString& background,
                  const QString& text) {
    l.SortColumn = ini.ReadInteger(sec, QStringLiteral("raditpodle"), 0);
    l.SortDirection = ini.ReadInteger(sec, QStringLiteral("raditsmer"), 0);
    l.StartAtFirst = ini.ReadBool(sec, QStringLiteral("nazacatek"), true);
    l.UseColours = ini.ReadBool(sec, QStringLiteral("usebp"), false);
    l.Background = ini.ReadString(sec, QStringLiteral("bppodklad"), background);
    l.TextColour = ini.ReadString(sec, QStringLiteral("bptext"), text);
    l.AltBackground = ini.ReadString(sec, QStringLiteral("bpapodklad"), QStringLiteral("0x00F0E2D8"));
    l.AltTextColour = ini.ReadString(sec, QStringLiteral("bpatext"), QStringLiteral("clBlack"));
    l.UseStateColours = ini.ReadBool(sec, QStringLiteral("usebr"), false);
}

void SaveListLook(IniFile& ini, const QString& sec, const TListLook& l) {
    ini.WriteInteger(sec, QStringLiteral("raditpodle"), l.SortColumn);
    ini.WriteInteger(sec, QStringLiteral("raditsmer"), l.SortDirection);
    ini.WriteBool(sec, QStringLiteral("nazacatek"), l.StartAtFirst);
    ini.WriteBool(sec, QStringLiteral("usebp"), l.UseColours);
    ini.WriteString(sec, QStringLiteral("bppodklad"), l.Background);
    ini.WriteString(sec, QStringLiteral("bptext"), l.TextColour);
    ini.WriteString(sec, QStringLiteral("bpapodklad"), l.AltBackground);
    ini.WriteString(sec, QStringLiteral("bpatext"), l.AltTextColour);
    ini.WriteBool(sec, QStringLiteral("usebr"), l.UseStateColours);
}
} // namespace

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

void TMyAppConfig::SetPaths(bool portable, const QString& programFolder, const QString& commonDataFolder,
                            const QString& documentsFolder) {
    QString d = WithSlash(documentsFolder) + kProductFolder;
    // The whole path: on a fresh account the data and documents folders themselves may not exist yet. The
    // settings first, so that a level the two share is private too.
    QString s = WithSlash(commonDataFolder) + kProductFolder;
    if (!portable) MakePrivateFolder(s);
    if (!portable) QDir().mkpath(d);

    ProgramFolder = WithSlash(programFolder);
    if (portable) {
        s = ProgramFolder;
        d = ProgramFolder;
    }
    DocumentsFolder = d;
    DemoFolder = s + QStringLiteral("demo/");
    SettingsFolder = s;
    LastExportFolder = s;

    SetFolder(ExportFolder, d + QStringLiteral("export/"));
    SetFolder(BackupFolder, d + QStringLiteral("zaloha/"));
    SetSettingsFolder(TempFolder, s + QStringLiteral("temp/"));
    SetSettingsFolder(ConnectionsFolder, s + QStringLiteral("pripojeni/"));
    SetSettingsFolder(SqlFavouritesFolder, s + QStringLiteral("oblibenesql/"));
    SetSettingsFolder(DetailFolder, s + QStringLiteral("detail/"));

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

QString TMyAppConfig::PassphrasePart() const {
    // Leaves out the first two characters (a drive and its colon on the program's first platform), so a move
    // to another drive keeps the stored passwords readable.
    return ProgramFolder.mid(2, 30);
}

void TMyAppConfig::Load() {
    IniFile ini(AppIniFile);

    QString sec = QStringLiteral("xlscheck");
    for (int i = 0; i < XlsColumnCount; ++i)
        XlsColumns[i].Selected = ini.ReadBool(sec, Key(i), true);
    sec = QStringLiteral("speedfile");
    for (int i = 0; i < 7; ++i)
        SpeedFiles[i] = ini.ReadString(sec, Key(i), QString());
    sec = QStringLiteral("prehledact");
    for (int i = 0; i < 8; ++i)
        OverviewLayouts[i] = ini.ReadString(sec, Key(i), QStringLiteral("default.pini"));
    ShowAllReports = ini.ReadBool(QStringLiteral("report"), QStringLiteral("checkvse"), false);

    sec = QStringLiteral("apppath");
    LastEmailFolder = ini.ReadString(sec, QStringLiteral("email"), ProgramFolder);
    LastDbOpenFolder = ini.ReadString(sec, QStringLiteral("dbopen"), DocumentsFolder);
    LastHtmlOpenFolder = ini.ReadString(sec, QStringLiteral("htmlopen"), DocumentsFolder);
    LastImportOldDbFolder = ini.ReadString(sec, QStringLiteral("ImportOldDb"), DocumentsFolder);
    LastPictureFolder = ini.ReadString(sec, QStringLiteral("obaly"), ProgramFolder);
    LastVideoFolder = ini.ReadString(sec, QStringLiteral("avi"), ProgramFolder);
    LastDvdFolder = ini.ReadString(sec, QStringLiteral("dvd"), QStringLiteral("e:\\video_ts\\"));
    LastBlurayFolder = ini.ReadString(sec, QStringLiteral("bluray"), QStringLiteral("E:\\bdmv\\"));
    BackupFolder = ini.ReadString(sec, QStringLiteral("zaloha"), BackupFolder);
    LastImportFileFolder = ini.ReadString(sec, QStringLiteral("importfile"), ProgramFolder);
    LastPictureExportFolder = ini.ReadString(sec, QStringLiteral("exporth"), ProgramFolder);

    sec = QStringLiteral("htmlexport");
    HtmlExportStyle = ini.ReadString(sec, QStringLiteral("actualstyle"), QStringLiteral("klapka.html"));
    HtmlExportAutoOpen = ini.ReadBool(sec, QStringLiteral("autoopen"), true);
    HtmlExportResize = ini.ReadBool(sec, QStringLiteral("resize"), false);
    HtmlExportBookletWidth = ini.ReadInteger(sec, QStringLiteral("bw"), 155);
    HtmlExportBookletHeight = ini.ReadInteger(sec, QStringLiteral("bh"), 212);
    HtmlExportCoverWidth = ini.ReadInteger(sec, QStringLiteral("ow"), 265);
    HtmlExportCoverHeight = ini.ReadInteger(sec, QStringLiteral("oh"), 210);
    HtmlExportPageSize = ini.ReadInteger(sec, QStringLiteral("pz"), 25);
    HtmlExportPath = ini.ReadString(sec, QStringLiteral("path"), DocumentsFolder + QStringLiteral("export"));

    for (int i = 0; i < 8; ++i) {
        FavouriteLinks[i].Url =
            ini.ReadString(QStringLiteral("oo_odkaz"), Key(i), i == 0 ? ServiceHomeUrl : QString());
        FavouriteLinks[i].Caption = ini.ReadString(QStringLiteral("oo_popis"), Key(i),
                                                   i == 0 ? S("KVL – katalog filmů") : S("Nevyplněno"));
    }

    sec = QStringLiteral("nobecne");
    IconSet = ini.ReadInteger(sec, QStringLiteral("iconset"), 1);
    Currency = ini.ReadString(sec, QStringLiteral("mena"), S("Kč"));
    ExternalBrowser = ini.ReadBool(sec, QStringLiteral("externiprohlizec"), false);
    UseDetailStyle = ini.ReadBool(sec, QStringLiteral("usestyl"), true);
    Styler = ini.ReadInteger(sec, QStringLiteral("styler"), 13);
    AutoOpen = ini.ReadBool(sec, QStringLiteral("autoopen"), true);
    AutoOpenType = ini.ReadInteger(sec, QStringLiteral("autoopen_typ"), 0);
    AutoOpenFile = ini.ReadString(sec, QStringLiteral("autoopen_file"), QString());
    AutoOpenServer = ini.ReadString(sec, QStringLiteral("autoopen_server"), QStringLiteral("localhost"));
    AutoOpenPort = ini.ReadInteger(sec, QStringLiteral("autoopen_port"), 0);
    AutoOpenUser = ini.ReadString(sec, QStringLiteral("autoopen_jmeno"), QStringLiteral("filmy"));
    AutoOpenPassword = DecryptStoredPassword(
        Passphrase, ini.ReadString(sec, QStringLiteral("autoopen_password"), QString()));
    StartPage = ini.ReadInteger(sec, QStringLiteral("zalozka"), 0);
    NewDays = ini.ReadInteger(sec, QStringLiteral("novinky"), 10);
    WarnOverdueLoans = ini.ReadBool(sec, QStringLiteral("vypujcky"), true);
    OverdueDays = ini.ReadInteger(sec, QStringLiteral("vypujckydny"), 7);
    CheckNewVersion = ini.ReadBool(sec, QStringLiteral("overitnovouverzi"), true);
    GridTheme = ini.ReadString(sec, QStringLiteral("grid_tema"), S("Standartní"));
    GridAlignment = ini.ReadInteger(sec, QStringLiteral("grid_zarovnani"), 0);
    GridFontStyle = ini.ReadInteger(sec, QStringLiteral("grid_styl"), 0);
    GridFont = ini.ReadString(sec, QStringLiteral("grid_font"), QStringLiteral("Tahoma"));
    GridFontSize = ini.ReadInteger(sec, QStringLiteral("grid_velikost"), 8);
    GridRowHeight = ini.ReadInteger(sec, QStringLiteral("grid_vyska"), 16);

    sec = QStringLiteral("nvzhled");
    for (int i = 0; i < 6; ++i)
        ShowPages[i] = ini.ReadBool(sec, QStringLiteral("zalozky") + Key(i), true);
    for (int i = 0; i < 8; ++i)
        ShowFilmPages[i] = ini.ReadBool(sec, QStringLiteral("zalozkyfilm") + Key(i), true);

    sec = QStringLiteral("proxy");
    UseProxy = ini.ReadBool(sec, QStringLiteral("useproxy"), false);
    UseProxyPass = ini.ReadBool(sec, QStringLiteral("useproxypass"), false);
    ProxyPassword =
        DecryptStoredPassword(Passphrase, ini.ReadString(sec, QStringLiteral("proxy_password"), QString()));
    ProxyHost = ini.ReadString(sec, QStringLiteral("proxy_ip"), QString());
    ProxyPort = ini.ReadString(sec, QStringLiteral("proxy_port"), QStringLiteral("3128"));
    ProxyUser = ini.ReadString(sec, QStringLiteral("proxy_name"), QString());

    sec = QStringLiteral("smtp");
    UseSmtpPass = ini.ReadBool(sec, QStringLiteral("usesmtppass"), false);
    SmtpHost = ini.ReadString(sec, QStringLiteral("smtp_host"), QString());
    SmtpPort = ini.ReadString(sec, QStringLiteral("smtp_port"), QStringLiteral("25"));
    SmtpUser = ini.ReadString(sec, QStringLiteral("smtp_name"), QString());
    SmtpPassword =
        DecryptStoredPassword(Passphrase, ini.ReadString(sec, QStringLiteral("smtp_password"), QString()));
    SmtpEmail = ini.ReadString(sec, QStringLiteral("smtp_email"), QString());
    SmtpSenderName = ini.ReadString(sec, QStringLiteral("smtp_jemail"), QString());
    SmtpSsl = ini.ReadBool(sec, QStringLiteral("smtp_ssl"), false);

    sec = QStringLiteral("ftp");
    FtpHost = ini.ReadString(sec, QStringLiteral("ftp_host"), QString());
    FtpPort = ini.ReadInteger(sec, QStringLiteral("ftp_port"), 21);
    FtpUser = ini.ReadString(sec, QStringLiteral("ftp_name"), QString());
    FtpPassword =
        DecryptStoredPassword(Passphrase, ini.ReadString(sec, QStringLiteral("ftp_password"), QString()));
    FtpFolder = ini.ReadString(sec, QStringLiteral("ftp_folder"), QString());
    FtpPassive = ini.ReadBool(sec, QStringLiteral("ftp_passive"), false);

    sec = QStringLiteral("barcode");
    const QString barcodeDefaults[5] = {S("Místnost"), S("Umístění"), S("Polička"), S("Řada"), S("Krabička")};
    for (int i = 0; i < 5; ++i)
        BarcodeCaptions[i] = ini.ReadString(sec, Key(i), barcodeDefaults[i]);
    for (int i = 0; i < 5; ++i)
        BarcodeNumbers[i] = ini.ReadInteger(sec, QStringLiteral("d") + Key(i), 0);

    sec = QStringLiteral("nfilm");
    DetailTemplateFile =
        DetailFolder + ini.ReadString(sec, QStringLiteral("detailfile"), QStringLiteral("klapka.html"));
    FilmUpperCase = ini.ReadBool(sec, QStringLiteral("upper"), false);
    FilmCheckDouble = ini.ReadBool(sec, QStringLiteral("checkdouble"), true);
    CountryDisplay = ini.ReadInteger(sec, QStringLiteral("zemenazev"), 0);
    SubtitlesAsAbbrev = ini.ReadBool(sec, QStringLiteral("titzkratka"), false);
    AudioAsAbbrev = ini.ReadBool(sec, QStringLiteral("zvukyzkratka"), false);
    // The film list's plain colours default to light text on black, unlike the other three lists.
    LoadListLook(ini, sec, FilmList, QStringLiteral("clBlack"), QStringLiteral("clWhite"));
    FilmLentColour = ini.ReadString(sec, QStringLiteral("brpujcene"), QStringLiteral("clRed"));
    FilmReservedColour = ini.ReadString(sec, QStringLiteral("brreserve"), QStringLiteral("clYellow"));
    FilmSeenColour = ini.ReadString(sec, QStringLiteral("brshlednute"), QStringLiteral("clGray"));
    FilmNewColour = ini.ReadString(sec, QStringLiteral("brnovinky"), QStringLiteral("clGreen"));
    FilmColourByType = ini.ReadBool(sec, QStringLiteral("usebr_typ"), true);
    FilmColourByStatus = ini.ReadBool(sec, QStringLiteral("usebr_status"), true);
    FilmColourByGenre = ini.ReadBool(sec, QStringLiteral("usebr_zanr"), false);

    sec = QStringLiteral("vlastnip");
    const QString userFieldDefaults[9] = {
        S("Vlastní ano/ne 1"),   S("Vlastní ano/ne 2"),     S("Vlastní ano/ne 3"),
        S("Vlastní celé číslo"), S("Vlastní reálné číslo"), S("Vlastní text 1"),
        S("Vlastní text 2"),     S("Vlastní text 3"),       S("Vlastní text 4")};
    for (int i = 0; i < 9; ++i)
        UserFieldNames[i] = ini.ReadString(sec, Key(i), userFieldDefaults[i]);
    for (int i = 0; i < 9; ++i)
        XlsColumns[50 + i].Caption = UserFieldNames[i];

    sec = QStringLiteral("nfilm");
    NewFilmType = ini.ReadString(sec, QStringLiteral("vhtyp"), QStringLiteral("DVD"));
    NewFilmMenu = ini.ReadString(sec, QStringLiteral("vhfilm"), QStringLiteral("s menu"));
    NewFilmPictureFormat = ini.ReadString(sec, QStringLiteral("vhfobrazu"), QStringLiteral("4:3 (1.33:1)"));
    NewFilmPictureNorm = ini.ReadString(sec, QStringLiteral("vhnobrazu"), QStringLiteral("Pal"));
    NewFilmStatus = ini.ReadString(sec, QStringLiteral("vhstatus"), QStringLiteral("N/A"));
    NewFilmEdition = ini.ReadString(sec, QStringLiteral("vhedice"), QStringLiteral("N/A"));
    NewFilmDistributor = ini.ReadString(sec, QStringLiteral("vhdistributor"), QStringLiteral("N/A"));
    NewFilmQuality = ini.ReadInteger(sec, QStringLiteral("vhkvalita"), 100);
    NewFilmSeen = ini.ReadBool(sec, QStringLiteral("vhshlednuto"), true);
    NewFilmRating = ini.ReadInteger(sec, QStringLiteral("vhvhodnoceni"), 0);

    sec = QStringLiteral("nmedium");
    LoadListLook(ini, sec, MediumList, QStringLiteral("clWhite"), QStringLiteral("clBlack"));
    MediumLentColour = ini.ReadString(sec, QStringLiteral("brpujcene"), QStringLiteral("clRed"));
    MediumReservedColour = ini.ReadString(sec, QStringLiteral("brreserve"), QStringLiteral("clYellow"));
    MediumColourByType = ini.ReadBool(sec, QStringLiteral("usebr_typ"), true);
    MediumColourByLocation = ini.ReadBool(sec, QStringLiteral("usebr_lokace"), true);
    MediumColourByCondition = ini.ReadBool(sec, QStringLiteral("usebr_stav"), true);
    NewMediumType = ini.ReadString(sec, QStringLiteral("vhtyp"), QStringLiteral("DVD"));
    NewMediumKind = ini.ReadString(sec, QStringLiteral("vhmedium"), S("Originál"));
    NewMediumLocation = ini.ReadString(sec, QStringLiteral("vhumisteni"), QStringLiteral("Doma"));
    NewMediumCondition = ini.ReadString(sec, QStringLiteral("vhstav"), S("Nové"));
    NewMediumQuality = ini.ReadInteger(sec, QStringLiteral("vhkvalita"), 100);
    for (int i = 0; i < 6; ++i)
        NewMediumRegions[i] = ini.ReadBool(sec, QStringLiteral("vhr") + Key(i + 1), true);
    NewMediumSize = ini.ReadInteger(sec, QStringLiteral("vhvelikost"), 0);
    NewMediumDiscs = ini.ReadInteger(sec, QStringLiteral("vhksmedii"), 1);
    NewMediumCopyProtected = ini.ReadBool(sec, QStringLiteral("vhcopy"), false);
    NewMediumWithdrawn = ini.ReadBool(sec, QStringLiteral("vhvyrazeno"), false);
    NewMediumPrice = float(ini.ReadFloat(sec, QStringLiteral("vhnc"), 0));
    NewMediumRentalFee = float(ini.ReadFloat(sec, QStringLiteral("vhpc"), 0));
    NewMediumPieces = ini.ReadInteger(sec, QStringLiteral("vhksp"), 1);

    sec = QStringLiteral("nkolekce");
    LoadListLook(ini, sec, CollectionList, QStringLiteral("clWhite"), QStringLiteral("clBlack"));
    CollectionCompleteColour = ini.ReadString(sec, QStringLiteral("brkompletni"), QStringLiteral("clGreen"));
    NewCollectionComplete = ini.ReadBool(sec, QStringLiteral("vhkompletni"), false);

    sec = QStringLiteral("NZakaznik");
    LoadListLook(ini, sec, ContactList, QStringLiteral("clWhite"), QStringLiteral("clBlack"));
    ContactReliableColour = ini.ReadString(sec, QStringLiteral("brspolehlivy"), QStringLiteral("clGreen"));
    NewContactReliable = ini.ReadBool(sec, QStringLiteral("vhspolehlivy"), true);
    NewContactNews = ini.ReadBool(sec, QStringLiteral("vhnovinky"), false);
    NewContactDiscount = ini.ReadInteger(sec, QStringLiteral("vhsleva"), 0);

    sec = QStringLiteral("NTVspion");
    TvRemindersActive = ini.ReadBool(sec, QStringLiteral("active"), true);
    TvRemindersNext24h = ini.ReadBool(sec, QStringLiteral("24"), true);
}

bool TMyAppConfig::Save() {
    IniFile ini(AppIniFile); // keeps [xlscheck] and whatever else the file holds

    QString sec = QStringLiteral("speedfile");
    for (int i = 0; i < 7; ++i)
        ini.WriteString(sec, Key(i), SpeedFiles[i]);
    sec = QStringLiteral("prehledact");
    for (int i = 0; i < 8; ++i)
        ini.WriteString(sec, Key(i), OverviewLayouts[i]);
    ini.WriteBool(QStringLiteral("report"), QStringLiteral("checkvse"), ShowAllReports);

    sec = QStringLiteral("apppath");
    ini.WriteString(sec, QStringLiteral("email"), LastEmailFolder);
    ini.WriteString(sec, QStringLiteral("dbopen"), LastDbOpenFolder);
    ini.WriteString(sec, QStringLiteral("htmlopen"), LastHtmlOpenFolder);
    ini.WriteString(sec, QStringLiteral("ImportOldDb"), LastImportOldDbFolder);
    ini.WriteString(sec, QStringLiteral("obaly"), LastPictureFolder);
    ini.WriteString(sec, QStringLiteral("avi"), LastVideoFolder);
    ini.WriteString(sec, QStringLiteral("dvd"), LastDvdFolder);
    ini.WriteString(sec, QStringLiteral("bluray"), LastBlurayFolder);
    ini.WriteString(sec, QStringLiteral("zaloha"), BackupFolder);
    ini.WriteString(sec, QStringLiteral("importfile"), LastImportFileFolder);
    ini.WriteString(sec, QStringLiteral("exporth"), LastPictureExportFolder);

    sec = QStringLiteral("htmlexport");
    ini.WriteString(sec, QStringLiteral("actualstyle"), HtmlExportStyle);
    ini.WriteBool(sec, QStringLiteral("autoopen"), HtmlExportAutoOpen);
    ini.WriteBool(sec, QStringLiteral("resize"), HtmlExportResize);
    ini.WriteInteger(sec, QStringLiteral("bw"), HtmlExportBookletWidth);
    ini.WriteInteger(sec, QStringLiteral("bh"), HtmlExportBookletHeight);
    ini.WriteInteger(sec, QStringLiteral("ow"), HtmlExportCoverWidth);
    ini.WriteInteger(sec, QStringLiteral("oh"), HtmlExportCoverHeight);
    ini.WriteInteger(sec, QStringLiteral("pz"), HtmlExportPageSize);
    ini.WriteString(sec, QStringLiteral("path"), HtmlExportPath);

    for (int i = 0; i < 8; ++i)
        ini.WriteString(QStringLiteral("oo_odkaz"), Key(i), FavouriteLinks[i].Url);
    for (int i = 0; i < 8; ++i)
        ini.WriteString(QStringLiteral("oo_popis"), Key(i), FavouriteLinks[i].Caption);

    sec = QStringLiteral("nobecne");
    ini.WriteInteger(sec, QStringLiteral("iconset"), IconSet);
    ini.WriteString(sec, QStringLiteral("mena"), Currency);
    ini.WriteBool(sec, QStringLiteral("externiprohlizec"), ExternalBrowser);
    ini.WriteBool(sec, QStringLiteral("usestyl"), UseDetailStyle);
    ini.WriteInteger(sec, QStringLiteral("styler"), Styler);
    ini.WriteBool(sec, QStringLiteral("autoopen"), AutoOpen);
    ini.WriteInteger(sec, QStringLiteral("autoopen_typ"), AutoOpenType);
    ini.WriteString(sec, QStringLiteral("autoopen_file"), AutoOpenFile);
    ini.WriteString(sec, QStringLiteral("autoopen_server"), AutoOpenServer);
    ini.WriteInteger(sec, QStringLiteral("autoopen_port"), AutoOpenPort);
    ini.WriteString(sec, QStringLiteral("autoopen_jmeno"), AutoOpenUser);
    ini.WriteString(sec, QStringLiteral("autoopen_password"),
                    EncryptStoredPassword(Passphrase, AutoOpenPassword));
    ini.WriteInteger(sec, QStringLiteral("zalozka"), StartPage);
    ini.WriteInteger(sec, QStringLiteral("novinky"), NewDays);
    ini.WriteBool(sec, QStringLiteral("vypujcky"), WarnOverdueLoans);
    ini.WriteInteger(sec, QStringLiteral("vypujckydny"), OverdueDays);
    ini.WriteBool(sec, QStringLiteral("overitnovouverzi"), CheckNewVersion);
    ini.WriteString(sec, QStringLiteral("grid_tema"), GridTheme);
    ini.WriteInteger(sec, QStringLiteral("grid_zarovnani"), GridAlignment);
    ini.WriteInteger(sec, QStringLiteral("grid_styl"), GridFontStyle);
    ini.WriteString(sec, QStringLiteral("grid_font"), GridFont);
    ini.WriteInteger(sec, QStringLiteral("grid_velikost"), GridFontSize);
    ini.WriteInteger(sec, QStringLiteral("grid_vyska"), GridRowHeight);

    sec = QStringLiteral("nvzhled");
    for (int i = 0; i < 6; ++i)
        ini.WriteBool(sec, QStringLiteral("zalozky") + Key(i), ShowPages[i]);
    for (int i = 0; i < 8; ++i)
        ini.WriteBool(sec, QStringLiteral("zalozkyfilm") + Key(i), ShowFilmPages[i]);

    sec = QStringLiteral("proxy");
    ini.WriteBool(sec, QStringLiteral("useproxy"), UseProxy);
    ini.WriteBool(sec, QStringLiteral("useproxypass"), UseProxyPass);
    ini.WriteString(sec, QStringLiteral("proxy_password"), EncryptStoredPassword(Passphrase, ProxyPassword));
    ini.WriteString(sec, QStringLiteral("proxy_ip"), ProxyHost);
    ini.WriteString(sec, QStringLiteral("proxy_port"), ProxyPort);
    ini.WriteString(sec, QStringLiteral("proxy_name"), ProxyUser);

    sec = QStringLiteral("smtp");
    ini.WriteBool(sec, QStringLiteral("usesmtppass"), UseSmtpPass);
    ini.WriteString(sec, QStringLiteral("smtp_host"), SmtpHost);
    ini.WriteString(sec, QStringLiteral("smtp_port"), SmtpPort);
    ini.WriteString(sec, QStringLiteral("smtp_name"), SmtpUser);
    ini.WriteString(sec, QStringLiteral("smtp_password"), EncryptStoredPassword(Passphrase, SmtpPassword));
    ini.WriteString(sec, QStringLiteral("smtp_email"), SmtpEmail);
    ini.WriteString(sec, QStringLiteral("smtp_jemail"), SmtpSenderName);
    ini.WriteBool(sec, QStringLiteral("smtp_ssl"), SmtpSsl);

    sec = QStringLiteral("ftp");
    ini.WriteString(sec, QStringLiteral("ftp_host"), FtpHost);
    ini.WriteInteger(sec, QStringLiteral("ftp_port"), FtpPort);
    ini.WriteString(sec, QStringLiteral("ftp_name"), FtpUser);
    ini.WriteString(sec, QStringLiteral("ftp_password"), EncryptStoredPassword(Passphrase, FtpPassword));
    ini.WriteString(sec, QStringLiteral("ftp_folder"), FtpFolder);
    ini.WriteBool(sec, QStringLiteral("ftp_passive"), FtpPassive);

    sec = QStringLiteral("barcode");
    for (int i = 0; i < 5; ++i)
        ini.WriteString(sec, Key(i), BarcodeCaptions[i]);
    for (int i = 0; i < 5; ++i)
        ini.WriteInteger(sec, QStringLiteral("d") + Key(i), BarcodeNumbers[i]);

    sec = QStringLiteral("nfilm");
    ini.WriteString(sec, QStringLiteral("detailfile"), QFileInfo(DetailTemplateFile).fileName());
    ini.WriteBool(sec, QStringLiteral("upper"), FilmUpperCase);
    ini.WriteBool(sec, QStringLiteral("checkdouble"), FilmCheckDouble);
    ini.WriteInteger(sec, QStringLiteral("zemenazev"), CountryDisplay);
    ini.WriteBool(sec, QStringLiteral("titzkratka"), SubtitlesAsAbbrev);
    ini.WriteBool(sec, QStringLiteral("zvukyzkratka"), AudioAsAbbrev);
    SaveListLook(ini, sec, FilmList);
    ini.WriteString(sec, QStringLiteral("brpujcene"), FilmLentColour);
    ini.WriteString(sec, QStringLiteral("brreserve"), FilmReservedColour);
    ini.WriteString(sec, QStringLiteral("brshlednute"), FilmSeenColour);
    ini.WriteString(sec, QStringLiteral("brnovinky"), FilmNewColour);
    ini.WriteBool(sec, QStringLiteral("usebr_typ"), FilmColourByType);
    ini.WriteBool(sec, QStringLiteral("usebr_status"), FilmColourByStatus);
    ini.WriteBool(sec, QStringLiteral("usebr_zanr"), FilmColourByGenre);

    sec = QStringLiteral("vlastnip");
    for (int i = 0; i < 9; ++i)
        ini.WriteString(sec, Key(i), UserFieldNames[i]);

    sec = QStringLiteral("nfilm");
    ini.WriteString(sec, QStringLiteral("vhtyp"), NewFilmType);
    ini.WriteString(sec, QStringLiteral("vhfilm"), NewFilmMenu);
    ini.WriteString(sec, QStringLiteral("vhfobrazu"), NewFilmPictureFormat);
    ini.WriteString(sec, QStringLiteral("vhnobrazu"), NewFilmPictureNorm);
    ini.WriteString(sec, QStringLiteral("vhstatus"), NewFilmStatus);
    ini.WriteString(sec, QStringLiteral("vhedice"), NewFilmEdition);
    ini.WriteString(sec, QStringLiteral("vhdistributor"), NewFilmDistributor);
    ini.WriteInteger(sec, QStringLiteral("vhkvalita"), NewFilmQuality);
    ini.WriteBool(sec, QStringLiteral("vhshlednuto"), NewFilmSeen);
    ini.WriteInteger(sec, QStringLiteral("vhvhodnoceni"), NewFilmRating);

    sec = QStringLiteral("nmedium");
    SaveListLook(ini, sec, MediumList);
    ini.WriteString(sec, QStringLiteral("brpujcene"), MediumLentColour);
    ini.WriteString(sec, QStringLiteral("brreserve"), MediumReservedColour);
    ini.WriteBool(sec, QStringLiteral("usebr_typ"), MediumColourByType);
    ini.WriteBool(sec, QStringLiteral("usebr_lokace"), MediumColourByLocation);
    ini.WriteBool(sec, QStringLiteral("usebr_stav"), MediumColourByCondition);
    ini.WriteString(sec, QStringLiteral("vhtyp"), NewMediumType);
    ini.WriteString(sec, QStringLiteral("vhmedium"), NewMediumKind);
    ini.WriteString(sec, QStringLiteral("vhumisteni"), NewMediumLocation);
    ini.WriteString(sec, QStringLiteral("vhstav"), NewMediumCondition);
    ini.WriteInteger(sec, QStringLiteral("vhkvalita"), NewMediumQuality);
    for (int i = 0; i < 6; ++i)
        ini.WriteBool(sec, QStringLiteral("vhr") + Key(i + 1), NewMediumRegions[i]);
    ini.WriteInteger(sec, QStringLiteral("vhvelikost"), NewMediumSize);
    ini.WriteInteger(sec, QStringLiteral("vhksmedii"), NewMediumDiscs);
    ini.WriteBool(sec, QStringLiteral("vhcopy"), NewMediumCopyProtected);
    ini.WriteBool(sec, QStringLiteral("vhvyrazeno"), NewMediumWithdrawn);
    ini.WriteString(sec, QStringLiteral("vhnc"), FloatText(NewMediumPrice));
    ini.WriteString(sec, QStringLiteral("vhpc"), FloatText(NewMediumRentalFee));
    ini.WriteInteger(sec, QStringLiteral("vhksp"), NewMediumPieces);

    sec = QStringLiteral("nkolekce");
    SaveListLook(ini, sec, CollectionList);
    ini.WriteString(sec, QStringLiteral("brkompletni"), CollectionCompleteColour);
    ini.WriteBool(sec, QStringLiteral("vhkompletni"), NewCollectionComplete);

    sec = QStringLiteral("NZakaznik");
    SaveListLook(ini, sec, ContactList);
    ini.WriteString(sec, QStringLiteral("brspolehlivy"), ContactReliableColour);
    ini.WriteBool(sec, QStringLiteral("vhspolehlivy"), NewContactReliable);
    ini.WriteBool(sec, QStringLiteral("vhnovinky"), NewContactNews);
    ini.WriteInteger(sec, QStringLiteral("vhsleva"), NewContactDiscount);

    sec = QStringLiteral("NTVspion");
    ini.WriteBool(sec, QStringLiteral("active"), TvRemindersActive);
    ini.WriteBool(sec, QStringLiteral("24"), TvRemindersNext24h);

    if (!ini.UpdatePrivateFile()) {
        ReportSaveFailure();
        return false;
    }
    return true;
}

bool TMyAppConfig::SaveXlsChecks() {
    IniFile ini(AppIniFile);
    for (int i = 0; i < XlsColumnCount; ++i)
        ini.WriteBool(QStringLiteral("xlscheck"), Key(i), XlsColumns[i].Selected);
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
    auto fill = [](auto& table, const Row* rows, int count) {
        for (int i = 0; i < count; ++i)
            table[i] = TListColumn{QString::fromUtf8(rows[i].field), QString::fromUtf8(rows[i].caption),
                                   rows[i].kind};
    };
    fill(FilmColumns, film, FilmColumnCount - 1);
    FilmColumns[FilmColumnCount - 1] = TListColumn{}; // the lists end with an empty entry
    fill(MediumColumns, medium, MediumColumnCount);
    fill(CollectionColumns, collection, CollectionColumnCount);
    fill(ContactColumns, contact, ContactColumnCount);

    static const char* const operators[13] = {"<",          "<=",       "=",        ">=",         ">",
                                              "obsahuje",   "ano",      "ne",       "nevyplněný", "vyplněný",
                                              "neobsahuje", "končí na", "začíná na"};
    for (int i = 0; i < 13; ++i)
        FilterOperators[i] = QString::fromUtf8(operators[i]);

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
    for (int i = 0; i < XlsColumnCount; ++i) {
        XlsColumns[i].Selected = true;
        XlsColumns[i].Caption = xls[i] ? QString::fromUtf8(xls[i]) : UserFieldNames[i - 50];
    }
}

void TMyAppConfig::SetupHttpClient(HttpClient& client) const {
    client.ConnectTimeoutMs = 5000;
    client.UseProxy = false;
    client.ProxyBasicAuth = false;
    client.ProxyUser.clear();
    client.ProxyPassword.clear();
    if (!UseProxy) return;
    client.UseProxy = true;
    client.ProxyHost = ProxyHost;
    bool ok = false;
    const int port = ProxyPort.toInt(&ok);
    client.ProxyPort = ok ? port : 3128;
    if (UseProxyPass) {
        client.ProxyBasicAuth = true;
        client.ProxyUser = ProxyUser;
        client.ProxyPassword = ProxyPassword;
    }
}
