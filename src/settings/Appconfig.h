#pragma once
// The settings object: the table of folders and files the program keeps its settings, templates, layouts and
// exports in, the passphrase of stored passwords, the fixed column tables of the four lists, and the user's
// settings of app.ini. The main window owns the one instance and hands it to the windows it opens; a window
// that only reads the settings takes them as const. The app.ini keys and their defaults exist only in the key
// table (ConfigKeys.h), which Load() and Save() both walk.
#include <QString>
#include <array>

class HttpClient;

// A column of one of the four main lists offered for sorting and filtering; addressed by its row index,
// which is what the settings and the saved sort orders and filters store.
struct TListColumn {
    QString Field;   // column name in the list query's result
    QString Caption; // Czech caption shown to the user
    qint8 Kind = 0;  // 0 text, 1 number, 2 yes/no, 3 date
};

// A film field of the simple XLS export and of the XLS film import.
struct TXlsColumn {
    bool Selected = true; // ticked for the simple XLS export (app.ini [xlscheck])
    QString Caption;
};

struct TFavouriteLink {
    QString Url;     // [oo_odkaz]
    QString Caption; // [oo_popis]
};

// Sort start and colours that the four lists share (sections nfilm, nmedium, nkolekce, NZakaznik).
struct TListLook {
    int SortColumn = 0;           // raditpodle: row index into the list's column table
    int SortDirection = 0;        // raditsmer: 0 ascending, 1 descending
    bool StartAtFirst = true;     // nazacatek: stand on the first row after opening (false: the last)
    bool UseColours = false;      // usebp
    QString Background;           // bppodklad (colour text, kept as written)
    QString TextColour;           // bptext
    QString AltBackground;        // bpapodklad
    QString AltTextColour;        // bpatext
    bool UseStateColours = false; // usebr
};

class TMyAppConfig {
public:
    TMyAppConfig();
    virtual ~TMyAppConfig();

    // Stores the path in the field and creates that one folder level; a failure is not reported (the part
    // that writes into the folder meets it).
    virtual void SetFolder(QString& field, const QString& path);
    // The same for a folder of the settings: it and every missing level above it are made readable by the
    // owner alone, since the settings hold stored passwords.
    void SetSettingsFolder(QString& field, const QString& path);
    // Builds the folder and file table. Folders are given without a final "/" except programFolder, which
    // ends in one.
    virtual void SetPaths(bool portable, const QString& programFolder, const QString& commonDataFolder,
                          const QString& documentsFolder);
    virtual void SetDatabaseVersion(int major, int minor);
    // The program-folder piece of the stored-password passphrase: characters 3 to 32 of ProgramFolder.
    virtual QString PassphrasePart() const;
    // Writes the ticks of XlsColumns only ([xlscheck]). False (after telling the user) when it failed.
    virtual bool SaveXlsChecks();
    // Writes every setting except [xlscheck]. False (after telling the user) when the file could not be
    // written; the settings in memory are unchanged.
    virtual bool Save();
    // Reads app.ini; a missing file or key gives the default.
    virtual void Load();

    // The fixed word of the passphrase unless the deployment sets another (AppEnvironment::passphraseWord).
    static QString DefaultPassphraseWord();

    // Prepares an HTTP client for the next request: connect time-out 5000 ms and the proxy of the settings
    // (with basic authentication when set). Every download calls it first, so changed settings apply at once.
    void SetupHttpClient(HttpClient& client) const;

    // ---- folders (each ends in "/") and files ----
    QString ProgramFolder;
    QString SettingsFolder;
    QString DocumentsFolder;
    QString ExportFolder;
    QString BackupFolder; // replaced by [apppath] zaloha when loading
    QString DemoFolder;
    QString TempFolder;
    QString ConnectionsFolder;
    QString SqlFavouritesFolder;
    QString DetailFolder;
    QString OverviewFilmFolder;
    QString OverviewMediumFolder;
    QString OverviewMediumFilmFolder;
    QString OverviewCollectionFolder;
    QString OverviewCollectionMediumFolder;
    QString OverviewContactFolder;
    QString OverviewFilmLoansFolder;
    QString OverviewMediumLoansFolder;
    QString ReportFolder;
    QString HelpFolder;
    QString ReportFilmFolder;
    QString ReportFilmAllFolder;
    QString ReportFilmXlsFolder;
    QString ReportMediumXlsFolder;
    QString ReportCollectionXlsFolder;
    QString ReportContactXlsFolder;
    QString ReportFilmLoansXlsFolder;
    QString ReportMediumLoansXlsFolder;
    QString ReportFilmHtmlFolder;
    QString ReportMediumFolder;
    QString ReportMediumAllFolder;
    QString ReportCollectionFolder;
    QString ReportCollectionAllFolder;
    QString ReportContactFolder;
    QString ReportStatisticsFolder;
    QString ReportFilmLoansFolder;
    QString ReportMediumLoansFolder;
    QString FilterFilmFolder;
    QString FilterMediumFolder;
    QString FilterCollectionFolder;
    QString FilterContactFolder;
    QString SortFilmFolder;
    QString SortMediumFolder;
    QString SortCollectionFolder;
    QString SortContactFolder;

    QString AppIniFile;
    QString SizeIniFile;
    QString DefaultSizeIniFile;
    QString GridsIniFile;
    QString GridFontsIniFile;
    QString DefaultGridsIniFile;
    QString DockIniFile;
    QString DefaultDockIniFile;
    QString ReportIniFile;
    QString TavrTagFile;
    QString HtmlTagFile;
    QString SpecTagFile;
    QString TempHtmlFile;
    QString DetailTempFile;
    QString DetailTemplateFile; // DetailFolder + [nfilm] detailfile after loading

    // Run-time only, never stored.
    // The sort text chosen last in the sort-order picker, per list kind (films, media, collections,
    // contacts).
    std::array<QString, 4> ChosenSortOrder;
    QString LastExportFolder; // the XLS exports' last folder; starts as the settings folder
    // The folder an HTML export or a rendered detail page writes into, and the folder the picture tags of a
    // template write their pictures into; whoever renders sets them first.
    QString HtmlExportFolder;
    QString PictureExportFolder;
    // While set, the next statistics tag of a template computes the database's totals again (and clears it).
    bool StatisticsStale = true;

    // ---- database format of new databases ----
    qint32 DbMajorVersion = 0;
    qint32 DbMinorVersion = 0;

    // ---- stored passwords ----
    QString Passphrase; // memory only, never written anywhere

    // ---- the online film database service ([kvl]; the password stored encrypted only) ----
    QString ServiceEmail;                // kvl_email
    QString ServicePassword;             // kvl_password, in the clear in memory only
    QString ServiceBaseUrl;              // kvl_server: requests append ".php?akce=" and the code
    QString ServiceProtocolVersion;      // "513", not stored
    int ServiceRequestTimeoutMs = 60000; // how long one request to the service may take in all; not stored

    // ---- fixed tables (constructor) ----
    static constexpr int FilmColumnCount = 55;
    static constexpr int MediumColumnCount = 23;
    static constexpr int CollectionColumnCount = 9;
    static constexpr int ContactColumnCount = 18;
    static constexpr int XlsColumnCount = 66;
    std::array<TListColumn, FilmColumnCount> FilmColumns;
    std::array<TListColumn, MediumColumnCount> MediumColumns;
    std::array<TListColumn, CollectionColumnCount> CollectionColumns;
    std::array<TListColumn, ContactColumnCount> ContactColumns;
    std::array<QString, 13> FilterOperators;
    std::array<TXlsColumn, XlsColumnCount> XlsColumns; // ticks: [xlscheck] "0".."65"
    bool DeleteEmptyMedium = true;

    // ---- app.ini ----
    std::array<QString, 7> SpeedFiles;      // [speedfile] "0".."6": quick-open database files
    std::array<QString, 8> OverviewLayouts; // [prehledact] "0".."7": layout file of each overview
    bool ShowAllReports = false;            // [report] checkvse

    // [apppath]: folders last used by file dialogs
    QString LastEmailFolder;       // email
    QString LastDbOpenFolder;      // dbopen
    QString LastHtmlOpenFolder;    // htmlopen
    QString LastImportOldDbFolder; // ImportOldDb
    QString LastPictureFolder;     // obaly
    QString LastVideoFolder;       // avi
    QString LastDvdFolder;         // dvd
    QString LastBlurayFolder;      // bluray
    // zaloha -> BackupFolder
    QString LastImportFileFolder;    // importfile
    QString LastPictureExportFolder; // exporth

    // [htmlexport]
    QString HtmlExportStyle;         // actualstyle
    bool HtmlExportAutoOpen = true;  // autoopen
    bool HtmlExportResize = false;   // resize
    int HtmlExportBookletWidth = 0;  // bw
    int HtmlExportBookletHeight = 0; // bh
    int HtmlExportCoverWidth = 0;    // ow
    int HtmlExportCoverHeight = 0;   // oh
    int HtmlExportPageSize = 0;      // pz: records per page
    QString HtmlExportPath;          // path (no final "/")

    std::array<TFavouriteLink, 8> FavouriteLinks; // [oo_odkaz], [oo_popis] "0".."7"

    // [nobecne]
    int IconSet = 1;              // iconset
    QString Currency;             // mena
    bool ExternalBrowser = false; // externiprohlizec
    bool UseDetailStyle = true;   // usestyl
    int Styler = 13;              // styler
    bool AutoOpen = true;         // autoopen
    int AutoOpenType = 0;         // autoopen_typ: 0 file, 1 server
    QString AutoOpenFile;         // autoopen_file
    QString AutoOpenServer;       // autoopen_server
    int AutoOpenPort = 0;         // autoopen_port
    QString AutoOpenUser;         // autoopen_jmeno
    QString AutoOpenPassword;     // autoopen_password (stored encrypted)
    int StartPage = 0;            // zalozka
    int NewDays = 10;             // novinky
    bool WarnOverdueLoans = true; // vypujcky
    int OverdueDays = 7;          // vypujckydny
    bool CheckNewVersion = true;  // overitnovouverzi
    QString GridTheme;            // grid_tema
    int GridAlignment = 0;        // grid_zarovnani
    int GridFontStyle = 0;        // grid_styl
    QString GridFont;             // grid_font
    int GridFontSize = 8;         // grid_velikost
    int GridRowHeight = 16;       // grid_vyska

    // [nvzhled]
    std::array<bool, 6> ShowPages{};     // zalozky0..5
    std::array<bool, 8> ShowFilmPages{}; // zalozkyfilm0..7

    // [proxy]
    bool UseProxy = false;     // useproxy
    bool UseProxyPass = false; // useproxypass
    QString ProxyPassword;     // proxy_password (stored encrypted)
    QString ProxyHost;         // proxy_ip
    QString ProxyPort;         // proxy_port (text)
    QString ProxyUser;         // proxy_name

    // [smtp]
    bool UseSmtpPass = false; // usesmtppass
    QString SmtpHost;         // smtp_host
    QString SmtpPort;         // smtp_port (text)
    QString SmtpUser;         // smtp_name
    QString SmtpPassword;     // smtp_password (stored encrypted)
    QString SmtpEmail;        // smtp_email
    QString SmtpSenderName;   // smtp_jemail
    bool SmtpSsl = false;     // smtp_ssl

    // [ftp]
    QString FtpHost;         // ftp_host
    int FtpPort = 21;        // ftp_port
    QString FtpUser;         // ftp_name
    QString FtpPassword;     // ftp_password (stored encrypted)
    QString FtpFolder;       // ftp_folder
    bool FtpPassive = false; // ftp_passive
    bool FtpTls = false;     // ftp_tls: TLS required (else only tried first)

    // [barcode]
    std::array<QString, 5> BarcodeCaptions; // "0".."4"
    std::array<int, 5> BarcodeNumbers{};    // "d0".."d4"

    // [nfilm]
    TListLook FilmList;
    bool FilmUpperCase = false;     // upper
    bool FilmCheckDouble = true;    // checkdouble
    int CountryDisplay = 0;         // zemenazev: 0 name, 1 own name, 2 abbreviation
    bool SubtitlesAsAbbrev = false; // titzkratka
    bool AudioAsAbbrev = false;     // zvukyzkratka
    QString FilmLentColour;         // brpujcene
    QString FilmReservedColour;     // brreserve
    QString FilmSeenColour;         // brshlednute
    QString FilmNewColour;          // brnovinky
    bool FilmColourByType = true;   // usebr_typ
    bool FilmColourByStatus = true; // usebr_status
    bool FilmColourByGenre = false; // usebr_zanr
    // [vlastnip] "0".."8": captions of the user-defined film fields
    std::array<QString, 9> UserFieldNames;
    QString NewFilmType;          // vhtyp
    QString NewFilmMenu;          // vhfilm
    QString NewFilmPictureFormat; // vhfobrazu
    QString NewFilmPictureNorm;   // vhnobrazu
    QString NewFilmStatus;        // vhstatus
    QString NewFilmEdition;       // vhedice
    QString NewFilmDistributor;   // vhdistributor
    int NewFilmQuality = 100;     // vhkvalita
    bool NewFilmSeen = true;      // vhshlednuto
    int NewFilmRating = 0;        // vhvhodnoceni: 0 none, 1..5

    // [nmedium]
    TListLook MediumList;
    QString MediumLentColour;               // brpujcene
    QString MediumReservedColour;           // brreserve
    bool MediumColourByType = true;         // usebr_typ
    bool MediumColourByLocation = true;     // usebr_lokace
    bool MediumColourByCondition = true;    // usebr_stav
    QString NewMediumType;                  // vhtyp
    QString NewMediumKind;                  // vhmedium
    QString NewMediumLocation;              // vhumisteni
    QString NewMediumCondition;             // vhstav
    int NewMediumQuality = 100;             // vhkvalita
    std::array<bool, 6> NewMediumRegions{}; // vhr1..vhr6
    int NewMediumSize = 0;                  // vhvelikost
    int NewMediumDiscs = 1;                 // vhksmedii
    bool NewMediumCopyProtected = false;    // vhcopy
    bool NewMediumWithdrawn = false;        // vhvyrazeno
    float NewMediumPrice = 0;               // vhnc
    float NewMediumRentalFee = 0;           // vhpc
    int NewMediumPieces = 1;                // vhksp

    // [nkolekce]
    TListLook CollectionList;
    QString CollectionCompleteColour;   // brkompletni
    bool NewCollectionComplete = false; // vhkompletni

    // [NZakaznik]
    TListLook ContactList;
    QString ContactReliableColour;  // brspolehlivy
    bool NewContactReliable = true; // vhspolehlivy
    bool NewContactNews = false;    // vhnovinky
    int NewContactDiscount = 0;     // vhsleva

    // [NTVspion]
    bool TvRemindersActive = true;  // active
    bool TvRemindersNext24h = true; // 24

    // Run-time: the address of favourite link "0" before the user changes it (the online service's home
    // page); the main window sets it from the application information before loading.
    QString ServiceHomeUrl;
    // Run-time: the page-setup margins (left, top, right, bottom, millimetres), not stored in app.ini.
    std::array<double, 4> PageMargins{20, 20, 20, 20};

private:
    void ReportSaveFailure() const;
    void FillTables();
};
