#include "settings/Appconfig.h"
#include "app/Hlavni.h"
#include "platform/Ini.h"
#include "platform/TextEncoding.h"
#include "platform/crypto/StoredPassword.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <vector>

namespace {

// One app.ini key: where it lives, its kind, its default (with {P} program folder, {D} documents folder,
// {B} backup folder as built, {H} the service's home page), and how to reach its field.
struct KeyRow {
    QString section;
    QString key;
    char type; // s text, c colour, p password, i integer, b flag, f number
    QString def;
    std::function<QString(const TMyAppConfig&)> get;
    std::function<void(TMyAppConfig&, const QString&)> set;
};

QString B(bool v) {
    return v ? "1" : "0";
}

std::vector<KeyRow> AllKeys() {
    std::vector<KeyRow> k;
#define TXT(sec, key, type, def, field)                                                                      \
    k.push_back({sec, key, type, QString::fromUtf8(def), [](const TMyAppConfig& c) { return c.field; },      \
                 [](TMyAppConfig& c, const QString& v) { c.field = v; }})
#define INT(sec, key, def, field)                                                                            \
    k.push_back({sec, key, 'i', #def, [](const TMyAppConfig& c) { return QString::number(c.field); },        \
                 [](TMyAppConfig& c, const QString& v) { c.field = v.toInt(); }})
#define FLG(sec, key, def, field)                                                                            \
    k.push_back({sec, key, 'b', B(def), [](const TMyAppConfig& c) { return B(c.field); },                    \
                 [](TMyAppConfig& c, const QString& v) { c.field = v == "1"; }})
#define NUM(sec, key, def, field)                                                                            \
    k.push_back({sec, key, 'f', #def, [](const TMyAppConfig& c) { return QString::number(c.field); },        \
                 [](TMyAppConfig& c, const QString& v) { c.field = v.toFloat(); }})

    for (int i = 0; i < 66; ++i)
        k.push_back({"xlscheck", QString::number(i), 'b', "1",
                     [i](const TMyAppConfig& c) { return B(c.XlsColumns[i].Selected); },
                     [i](TMyAppConfig& c, const QString& v) { c.XlsColumns[i].Selected = v == "1"; }});
    for (int i = 0; i < 7; ++i)
        k.push_back({"speedfile", QString::number(i), 's', "",
                     [i](const TMyAppConfig& c) { return c.SpeedFiles[i]; },
                     [i](TMyAppConfig& c, const QString& v) { c.SpeedFiles[i] = v; }});
    for (int i = 0; i < 8; ++i)
        k.push_back({"prehledact", QString::number(i), 's', "default.pini",
                     [i](const TMyAppConfig& c) { return c.OverviewLayouts[i]; },
                     [i](TMyAppConfig& c, const QString& v) { c.OverviewLayouts[i] = v; }});
    FLG("report", "checkvse", false, ShowAllReports);
    TXT("apppath", "email", 's', "{P}", LastEmailFolder);
    TXT("apppath", "dbopen", 's', "{D}", LastDbOpenFolder);
    TXT("apppath", "htmlopen", 's', "{D}", LastHtmlOpenFolder);
    TXT("apppath", "ImportOldDb", 's', "{D}", LastImportOldDbFolder);
    TXT("apppath", "obaly", 's', "{P}", LastPictureFolder);
    TXT("apppath", "avi", 's', "{P}", LastVideoFolder);
    TXT("apppath", "dvd", 's', "e:\\video_ts\\", LastDvdFolder);
    TXT("apppath", "bluray", 's', "E:\\bdmv\\", LastBlurayFolder);
    TXT("apppath", "zaloha", 's', "{B}", BackupFolder);
    TXT("apppath", "importfile", 's', "{P}", LastImportFileFolder);
    TXT("apppath", "exporth", 's', "{P}", LastPictureExportFolder);
    TXT("htmlexport", "actualstyle", 's', "klapka.html", HtmlExportStyle);
    FLG("htmlexport", "autoopen", true, HtmlExportAutoOpen);
    FLG("htmlexport", "resize", false, HtmlExportResize);
    INT("htmlexport", "bw", 155, HtmlExportBookletWidth);
    INT("htmlexport", "bh", 212, HtmlExportBookletHeight);
    INT("htmlexport", "ow", 265, HtmlExportCoverWidth);
    INT("htmlexport", "oh", 210, HtmlExportCoverHeight);
    INT("htmlexport", "pz", 25, HtmlExportPageSize);
    TXT("htmlexport", "path", 's', "{D}export", HtmlExportPath);
    for (int i = 0; i < 8; ++i) {
        k.push_back({"oo_odkaz", QString::number(i), 's', i == 0 ? "{H}" : "",
                     [i](const TMyAppConfig& c) { return c.FavouriteLinks[i].Url; },
                     [i](TMyAppConfig& c, const QString& v) { c.FavouriteLinks[i].Url = v; }});
        k.push_back({"oo_popis", QString::number(i), 's',
                     i == 0 ? QString::fromUtf8("KVL – katalog filmů") : QString::fromUtf8("Nevyplněno"),
                     [i](const TMyAppConfig& c) { return c.FavouriteLinks[i].Caption; },
                     [i](TMyAppConfig& c, const QString& v) { c.FavouriteLinks[i].Caption = v; }});
    }
    INT("nobecne", "iconset", 1, IconSet);
    TXT("nobecne", "mena", 's', "Kč", Currency);
    FLG("nobecne", "externiprohlizec", false, ExternalBrowser);
    FLG("nobecne", "usestyl", true, UseDetailStyle);
    INT("nobecne", "styler", 13, Styler);
    FLG("nobecne", "autoopen", true, AutoOpen);
    INT("nobecne", "autoopen_typ", 0, AutoOpenType);
    TXT("nobecne", "autoopen_file", 's', "", AutoOpenFile);
    TXT("nobecne", "autoopen_server", 's', "localhost", AutoOpenServer);
    INT("nobecne", "autoopen_port", 0, AutoOpenPort);
    TXT("nobecne", "autoopen_jmeno", 's', "filmy", AutoOpenUser);
    TXT("nobecne", "autoopen_password", 'p', "", AutoOpenPassword);
    INT("nobecne", "zalozka", 0, StartPage);
    INT("nobecne", "novinky", 10, NewDays);
    FLG("nobecne", "vypujcky", true, WarnOverdueLoans);
    INT("nobecne", "vypujckydny", 7, OverdueDays);
    FLG("nobecne", "overitnovouverzi", true, CheckNewVersion);
    TXT("nobecne", "grid_tema", 's', "Standartní", GridTheme);
    INT("nobecne", "grid_zarovnani", 0, GridAlignment);
    INT("nobecne", "grid_styl", 0, GridFontStyle);
    TXT("nobecne", "grid_font", 's', "Tahoma", GridFont);
    INT("nobecne", "grid_velikost", 8, GridFontSize);
    INT("nobecne", "grid_vyska", 16, GridRowHeight);
    for (int i = 0; i < 6; ++i)
        k.push_back({"nvzhled", "zalozky" + QString::number(i), 'b', "1",
                     [i](const TMyAppConfig& c) { return B(c.ShowPages[i]); },
                     [i](TMyAppConfig& c, const QString& v) { c.ShowPages[i] = v == "1"; }});
    for (int i = 0; i < 8; ++i)
        k.push_back({"nvzhled", "zalozkyfilm" + QString::number(i), 'b', "1",
                     [i](const TMyAppConfig& c) { return B(c.ShowFilmPages[i]); },
                     [i](TMyAppConfig& c, const QString& v) { c.ShowFilmPages[i] = v == "1"; }});
    FLG("proxy", "useproxy", false, UseProxy);
    FLG("proxy", "useproxypass", false, UseProxyPass);
    TXT("proxy", "proxy_password", 'p', "", ProxyPassword);
    TXT("proxy", "proxy_ip", 's', "", ProxyHost);
    TXT("proxy", "proxy_port", 's', "3128", ProxyPort);
    TXT("proxy", "proxy_name", 's', "", ProxyUser);
    FLG("smtp", "usesmtppass", false, UseSmtpPass);
    TXT("smtp", "smtp_host", 's', "", SmtpHost);
    TXT("smtp", "smtp_port", 's', "25", SmtpPort);
    TXT("smtp", "smtp_name", 's', "", SmtpUser);
    TXT("smtp", "smtp_password", 'p', "", SmtpPassword);
    TXT("smtp", "smtp_email", 's', "", SmtpEmail);
    TXT("smtp", "smtp_jemail", 's', "", SmtpSenderName);
    FLG("smtp", "smtp_ssl", false, SmtpSsl);
    TXT("ftp", "ftp_host", 's', "", FtpHost);
    INT("ftp", "ftp_port", 21, FtpPort);
    TXT("ftp", "ftp_name", 's', "", FtpUser);
    TXT("ftp", "ftp_password", 'p', "", FtpPassword);
    TXT("ftp", "ftp_folder", 's', "", FtpFolder);
    FLG("ftp", "ftp_passive", false, FtpPassive);
    const char* barcode[5] = {"Místnost", "Umístění", "Polička", "Řada", "Krabička"};
    for (int i = 0; i < 5; ++i) {
        k.push_back({"barcode", QString::number(i), 's', QString::fromUtf8(barcode[i]),
                     [i](const TMyAppConfig& c) { return c.BarcodeCaptions[i]; },
                     [i](TMyAppConfig& c, const QString& v) { c.BarcodeCaptions[i] = v; }});
        k.push_back({"barcode", "d" + QString::number(i), 'i', "0",
                     [i](const TMyAppConfig& c) { return QString::number(c.BarcodeNumbers[i]); },
                     [i](TMyAppConfig& c, const QString& v) { c.BarcodeNumbers[i] = v.toInt(); }});
    }
    FLG("nfilm", "upper", false, FilmUpperCase);
    FLG("nfilm", "checkdouble", true, FilmCheckDouble);
    INT("nfilm", "zemenazev", 0, CountryDisplay);
    FLG("nfilm", "titzkratka", false, SubtitlesAsAbbrev);
    FLG("nfilm", "zvukyzkratka", false, AudioAsAbbrev);
    INT("nfilm", "raditpodle", 0, FilmList.SortColumn);
    INT("nfilm", "raditsmer", 0, FilmList.SortDirection);
    FLG("nfilm", "nazacatek", true, FilmList.StartAtFirst);
    FLG("nfilm", "usebp", false, FilmList.UseColours);
    TXT("nfilm", "bppodklad", 'c', "clBlack", FilmList.Background);
    TXT("nfilm", "bptext", 'c', "clWhite", FilmList.TextColour);
    TXT("nfilm", "bpapodklad", 'c', "0x00F0E2D8", FilmList.AltBackground);
    TXT("nfilm", "bpatext", 'c', "clBlack", FilmList.AltTextColour);
    FLG("nfilm", "usebr", false, FilmList.UseStateColours);
    TXT("nfilm", "brpujcene", 'c', "clRed", FilmLentColour);
    TXT("nfilm", "brreserve", 'c', "clYellow", FilmReservedColour);
    TXT("nfilm", "brshlednute", 'c', "clGray", FilmSeenColour);
    TXT("nfilm", "brnovinky", 'c', "clGreen", FilmNewColour);
    FLG("nfilm", "usebr_typ", true, FilmColourByType);
    FLG("nfilm", "usebr_status", true, FilmColourByStatus);
    FLG("nfilm", "usebr_zanr", false, FilmColourByGenre);
    const char* user[9] = {"Vlastní ano/ne 1",   "Vlastní ano/ne 2",     "Vlastní ano/ne 3",
                           "Vlastní celé číslo", "Vlastní reálné číslo", "Vlastní text 1",
                           "Vlastní text 2",     "Vlastní text 3",       "Vlastní text 4"};
    for (int i = 0; i < 9; ++i)
        k.push_back({"vlastnip", QString::number(i), 's', QString::fromUtf8(user[i]),
                     [i](const TMyAppConfig& c) { return c.UserFieldNames[i]; },
                     [i](TMyAppConfig& c, const QString& v) { c.UserFieldNames[i] = v; }});
    TXT("nfilm", "vhtyp", 's', "DVD", NewFilmType);
    TXT("nfilm", "vhfilm", 's', "s menu", NewFilmMenu);
    TXT("nfilm", "vhfobrazu", 's', "4:3 (1.33:1)", NewFilmPictureFormat);
    TXT("nfilm", "vhnobrazu", 's', "Pal", NewFilmPictureNorm);
    TXT("nfilm", "vhstatus", 's', "N/A", NewFilmStatus);
    TXT("nfilm", "vhedice", 's', "N/A", NewFilmEdition);
    TXT("nfilm", "vhdistributor", 's', "N/A", NewFilmDistributor);
    INT("nfilm", "vhkvalita", 100, NewFilmQuality);
    FLG("nfilm", "vhshlednuto", true, NewFilmSeen);
    INT("nfilm", "vhvhodnoceni", 0, NewFilmRating);
    INT("nmedium", "raditpodle", 0, MediumList.SortColumn);
    INT("nmedium", "raditsmer", 0, MediumList.SortDirection);
    FLG("nmedium", "nazacatek", true, MediumList.StartAtFirst);
    FLG("nmedium", "usebp", false, MediumList.UseColours);
    TXT("nmedium", "bppodklad", 'c', "clWhite", MediumList.Background);
    TXT("nmedium", "bptext", 'c', "clBlack", MediumList.TextColour);
    TXT("nmedium", "bpapodklad", 'c', "0x00F0E2D8", MediumList.AltBackground);
    TXT("nmedium", "bpatext", 'c', "clBlack", MediumList.AltTextColour);
    FLG("nmedium", "usebr", false, MediumList.UseStateColours);
    TXT("nmedium", "brpujcene", 'c', "clRed", MediumLentColour);
    TXT("nmedium", "brreserve", 'c', "clYellow", MediumReservedColour);
    FLG("nmedium", "usebr_typ", true, MediumColourByType);
    FLG("nmedium", "usebr_lokace", true, MediumColourByLocation);
    FLG("nmedium", "usebr_stav", true, MediumColourByCondition);
    TXT("nmedium", "vhtyp", 's', "DVD", NewMediumType);
    TXT("nmedium", "vhmedium", 's', "Originál", NewMediumKind);
    TXT("nmedium", "vhumisteni", 's', "Doma", NewMediumLocation);
    TXT("nmedium", "vhstav", 's', "Nové", NewMediumCondition);
    INT("nmedium", "vhkvalita", 100, NewMediumQuality);
    for (int i = 0; i < 6; ++i)
        k.push_back({"nmedium", "vhr" + QString::number(i + 1), 'b', "1",
                     [i](const TMyAppConfig& c) { return B(c.NewMediumRegions[i]); },
                     [i](TMyAppConfig& c, const QString& v) { c.NewMediumRegions[i] = v == "1"; }});
    INT("nmedium", "vhvelikost", 0, NewMediumSize);
    INT("nmedium", "vhksmedii", 1, NewMediumDiscs);
    FLG("nmedium", "vhcopy", false, NewMediumCopyProtected);
    FLG("nmedium", "vhvyrazeno", false, NewMediumWithdrawn);
    NUM("nmedium", "vhnc", 0, NewMediumPrice);
    NUM("nmedium", "vhpc", 0, NewMediumRentalFee);
    INT("nmedium", "vhksp", 1, NewMediumPieces);
    INT("nkolekce", "raditpodle", 0, CollectionList.SortColumn);
    INT("nkolekce", "raditsmer", 0, CollectionList.SortDirection);
    FLG("nkolekce", "nazacatek", true, CollectionList.StartAtFirst);
    FLG("nkolekce", "usebp", false, CollectionList.UseColours);
    TXT("nkolekce", "bppodklad", 'c', "clWhite", CollectionList.Background);
    TXT("nkolekce", "bptext", 'c', "clBlack", CollectionList.TextColour);
    TXT("nkolekce", "bpapodklad", 'c', "0x00F0E2D8", CollectionList.AltBackground);
    TXT("nkolekce", "bpatext", 'c', "clBlack", CollectionList.AltTextColour);
    FLG("nkolekce", "usebr", false, CollectionList.UseStateColours);
    TXT("nkolekce", "brkompletni", 'c', "clGreen", CollectionCompleteColour);
    FLG("nkolekce", "vhkompletni", false, NewCollectionComplete);
    INT("NZakaznik", "raditpodle", 0, ContactList.SortColumn);
    INT("NZakaznik", "raditsmer", 0, ContactList.SortDirection);
    FLG("NZakaznik", "nazacatek", true, ContactList.StartAtFirst);
    FLG("NZakaznik", "usebp", false, ContactList.UseColours);
    TXT("NZakaznik", "bppodklad", 'c', "clWhite", ContactList.Background);
    TXT("NZakaznik", "bptext", 'c', "clBlack", ContactList.TextColour);
    TXT("NZakaznik", "bpapodklad", 'c', "0x00F0E2D8", ContactList.AltBackground);
    TXT("NZakaznik", "bpatext", 'c', "clBlack", ContactList.AltTextColour);
    FLG("NZakaznik", "usebr", false, ContactList.UseStateColours);
    TXT("NZakaznik", "brspolehlivy", 'c', "clGreen", ContactReliableColour);
    FLG("NZakaznik", "vhspolehlivy", true, NewContactReliable);
    FLG("NZakaznik", "vhnovinky", false, NewContactNews);
    INT("NZakaznik", "vhsleva", 0, NewContactDiscount);
    FLG("NTVspion", "active", true, TvRemindersActive);
    FLG("NTVspion", "24", true, TvRemindersNext24h);
#undef TXT
#undef INT
#undef FLG
#undef NUM
    return k;
}

QString Expand(const QString& def, const TMyAppConfig& c, const QString& builtBackup) {
    QString s = def;
    s.replace("{P}", c.ProgramFolder).replace("{D}", c.DocumentsFolder).replace("{B}", builtBackup);
    s.replace("{H}", c.ServiceHomeUrl);
    return s;
}

// A settings object as the main window builds it, over temporary folders.
struct Config {
    TestEnv::TempFolders folders;
    TMyAppConfig c;
    QString builtBackup;
    Config() {
        c.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        c.Passphrase += c.PassphrasePart();
        c.ServiceHomeUrl = "http://127.0.0.1:1/";
        builtBackup = c.BackupFolder;
    }
    void Write(const QByteArray& bytes) {
        QFile f(c.AppIniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Every file below the root, as "relative path" -> is folder, to compare two states of a tree.
QStringList Tree(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        out << QDir(root).relativeFilePath(p) + (QFileInfo(p).isDir() ? "/" : "");
    }
    out.sort();
    return out;
}

} // namespace

class AppconfigTest : public QObject {
    Q_OBJECT
private slots:
    void foldersNormalMode() {
        TestEnv::TempFolders folders;
        TMyAppConfig c;
        c.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        const QString s = folders.DataFolder() + "/Tavrino 2011/";
        const QString d = folders.DocumentsFolder() + "/Tavrino 2011/";
        QCOMPARE(c.SettingsFolder, s);
        QCOMPARE(c.DocumentsFolder, d);
        QCOMPARE(c.ProgramFolder, folders.ProgramFolder());
        QCOMPARE(c.LastExportFolder, s);
        QCOMPARE(c.ExportFolder, d + "export/");
        QCOMPARE(c.BackupFolder, d + "zaloha/");
        QCOMPARE(c.AppIniFile, s + "app.ini");
        QCOMPARE(c.DefaultDockIniFile, folders.ProgramFolder() + "default/dock.ini");
        QCOMPARE(c.DefaultSizeIniFile, folders.ProgramFolder() + "default/size.ini");
        QCOMPARE(c.DefaultGridsIniFile, folders.ProgramFolder() + "default/grids.ini");
        QCOMPARE(c.DetailTemplateFile, s + "detail/klapka.html");
        QCOMPARE(c.DetailTempFile, s + "detail/temp.html");
        QCOMPARE(c.TempHtmlFile, s + "temp/temp.html");
        QCOMPARE(c.TavrTagFile, s + "tag/tavr.tag");
        QCOMPARE(c.HelpFolder, s + "report/help/");

        const QStringList settingsTree = {"detail/",
                                          "oblibenesql/",
                                          "pripojeni/",
                                          "prehledy/",
                                          "prehledy/film/",
                                          "prehledy/kolekce/",
                                          "prehledy/kolekcemedium/",
                                          "prehledy/medium/",
                                          "prehledy/mediumfilm/",
                                          "prehledy/ppf/",
                                          "prehledy/ppz/",
                                          "prehledy/zakaznik/",
                                          "report/",
                                          "report/film/",
                                          "report/film/vse/",
                                          "report/filmhtml/",
                                          "report/filmxls/",
                                          "report/kolekce/",
                                          "report/kolekce/vse/",
                                          "report/kolekcexls/",
                                          "report/medium/",
                                          "report/medium/vse/",
                                          "report/mediumxls/",
                                          "report/ppf/",
                                          "report/ppfxls/",
                                          "report/ppz/",
                                          "report/ppzxls/",
                                          "report/statistika/",
                                          "report/zakaznik/",
                                          "report/zakaznikxls/",
                                          "temp/",
                                          "vfiltr/",
                                          "vfiltr/film/",
                                          "vfiltr/kolekce/",
                                          "vfiltr/medium/",
                                          "vfiltr/zakaznik/",
                                          "vrazeni/",
                                          "vrazeni/film/",
                                          "vrazeni/kolekce/",
                                          "vrazeni/medium/",
                                          "vrazeni/zakaznik/"};
        QStringList expected = settingsTree;
        expected.sort();
        QCOMPARE(Tree(s), expected); // no demo/, report/help/ or tag/
        QCOMPARE(Tree(d), QStringList({"export/", "zaloha/"}));
        QVERIFY(Tree(folders.ProgramFolder()).isEmpty());

        // Every folder field of the table names a folder under its base and ends in "/".
        for (const QString* f : {&c.TempFolder, &c.ConnectionsFolder, &c.SqlFavouritesFolder, &c.DetailFolder,
                                 &c.OverviewFilmLoansFolder, &c.ReportMediumLoansXlsFolder,
                                 &c.SortContactFolder, &c.FilterCollectionFolder, &c.ReportFilmAllFolder})
            QVERIFY2(f->startsWith(s) && f->endsWith('/') && QFileInfo(*f).isDir(), qPrintable(*f));

        // The settings folder holds the stored passwords: only its owner may enter it.
        const QFile::Permissions p = QFileInfo(s).permissions();
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther)));

        // A second start changes nothing and raises nothing.
        const QStringList before = Tree(folders.Root());
        TMyAppConfig again;
        again.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        QCOMPARE(Tree(folders.Root()), before);
        QCOMPARE(again.ReportContactFolder, c.ReportContactFolder);
    }

    void foldersPortableMode() {
        TestEnv::TempFolders folders;
        TMyAppConfig c;
        c.SetPaths(true, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        const QString p = folders.ProgramFolder();
        QCOMPARE(c.SettingsFolder, p);
        QCOMPARE(c.DocumentsFolder, p);
        QCOMPARE(c.AppIniFile, p + "app.ini");
        QCOMPARE(c.TempFolder, p + "temp/");
        QCOMPARE(c.ExportFolder, p + "export/");
        QCOMPARE(c.BackupFolder, p + "zaloha/");
        QCOMPARE(c.DefaultDockIniFile, p + "default/dock.ini");
        QVERIFY(QFileInfo(p + "temp").isDir());
        QVERIFY(QFileInfo(p + "vrazeni/zakaznik").isDir());
        QVERIFY(!QFileInfo::exists(folders.DataFolder() + "/Tavrino 2011"));
        QVERIFY(!QFileInfo::exists(folders.DocumentsFolder() + "/Tavrino 2011"));
    }

    void missingParentIsNotAnError() {
        // On a fresh account the data folder itself may be missing: the settings folder is made with the
        // whole path, every level the owner's only.
        TestEnv::TempFolders folders;
        TMyAppConfig c;
        const QString absent = folders.Root() + "/nowhere/deeper";
        c.SetPaths(false, folders.ProgramFolder(), absent, absent);
        QCOMPARE(c.AppIniFile, absent + "/Tavrino 2011/app.ini");
        const auto others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const QString& f : {folders.Root() + "/nowhere", absent + "/Tavrino 2011/pripojeni"})
            QVERIFY2(QFileInfo(f).isDir() && !(QFileInfo(f).permissions() & others), qPrintable(f));
        // A base that cannot be made (a file stands in its way) leaves every path set and nothing thrown.
        QFile blocker(folders.Root() + "/soubor");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TMyAppConfig d;
        const QString blocked = folders.Root() + "/soubor/deeper";
        d.SetPaths(false, folders.ProgramFolder(), blocked, blocked);
        QCOMPARE(d.AppIniFile, blocked + "/Tavrino 2011/app.ini");
        d.Load(); // a missing file gives the defaults
        QCOMPARE(d.Styler, 13);
    }

    // In portable mode the settings live beside the program: their folders are the owner's only too.
    void portableSettingsFoldersArePrivate() {
        TestEnv::TempFolders folders;
        TMyAppConfig c;
        c.SetPaths(true, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        const auto others = QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
        for (const QString* f :
             {&c.ConnectionsFolder, &c.TempFolder, &c.ReportFilmFolder, &c.SortContactFolder})
            QVERIFY2(!(QFileInfo(*f).permissions() & others), qPrintable(*f));
    }

    void databaseVersionAndPassphrasePart_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("part");
        QTest::newRow("short") << "/opt/tavrino/"
                               << "pt/tavrino/";
        QTest::newRow("drive") << "C:/Tavrino/"
                               << "/Tavrino/";
        QTest::newRow("other drive, same part") << "D:/Tavrino/"
                                                << "/Tavrino/";
        QTest::newRow("long: characters 3 to 32") << "/home/uzivatel/programy/filmy/tavrino-2011/bin/"
                                                  << "ome/uzivatel/programy/filmy/ta";
    }
    void databaseVersionAndPassphrasePart() {
        QFETCH(QString, program);
        QFETCH(QString, part);
        TMyAppConfig c;
        c.ProgramFolder = program;
        QCOMPARE(c.PassphrasePart(), part);
        QCOMPARE(c.Passphrase, TMyAppConfig::DefaultPassphraseWord());
        QCOMPARE(c.Passphrase.size(), 8);
        c.SetDatabaseVersion(11, 10);
        QCOMPARE(c.DbMajorVersion, 11);
        QCOMPARE(c.DbMinorVersion, 10);
    }

    void defaults_data() {
        QTest::addColumn<QByteArray>("file"); // null: no app.ini
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        // Hand-edited: every section present in another letter case, text keys missing, every number and flag
        // key holding something that is not a number.
        QByteArray edited;
        QString last;
        for (const KeyRow& k : AllKeys()) {
            if (k.section != last) edited += "[" + k.section.toUpper().toUtf8() + "]\r\n";
            last = k.section;
            if (k.type == 'i' || k.type == 'b' || k.type == 'f')
                edited += k.key.toUpper().toUtf8() + "=ano\r\n";
        }
        QTest::newRow("hand-edited") << edited;
    }
    void defaults() {
        QFETCH(QByteArray, file);
        Config cfg;
        if (!file.isNull()) cfg.Write(file);
        cfg.c.Load();
        for (const KeyRow& k : AllKeys())
            QVERIFY2(k.get(cfg.c) == Expand(k.def, cfg.c, cfg.builtBackup),
                     qPrintable(k.section + "/" + k.key + " = " + k.get(cfg.c)));
        QCOMPARE(cfg.c.DetailTemplateFile, cfg.c.DetailFolder + "klapka.html");
        QCOMPARE(cfg.c.HtmlExportPath, cfg.c.DocumentsFolder + "export"); // no final "/", unlike ExportFolder
        for (int i = 0; i < 9; ++i)
            QCOMPARE(cfg.c.XlsColumns[50 + i].Caption, cfg.c.UserFieldNames[i]);
    }

    void numbersAndFlags_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("styler");
        QTest::addColumn<bool>("autoopen");
        QTest::newRow("decimal") << "styler=7\r\nautoopen=0" << 7 << false;
        QTest::newRow("hexadecimal") << "styler=0x1F\r\nautoopen=1" << 31 << true;
        QTest::newRow("any non-zero flag is true") << "styler=-3\r\nautoopen=5" << -3 << true;
        QTest::newRow("blank value") << "styler=\r\nautoopen=" << 13 << true;
        QTest::newRow("keys in other case") << "STYLER=2\r\nAutoOpen=0" << 2 << false;
    }
    void numbersAndFlags() {
        QFETCH(QString, line);
        QFETCH(int, styler);
        QFETCH(bool, autoopen);
        Config cfg;
        cfg.Write(("[Nobecne]\r\n" + line + "\r\n").toUtf8());
        cfg.c.Load();
        QCOMPARE(cfg.c.Styler, styler);
        QCOMPARE(cfg.c.AutoOpen, autoopen);
    }

    void saveAndLoadKeepsEverything() {
        Config cfg;
        cfg.c.Load();
        // A value unlike the default for every key.
        int n = 0;
        for (const KeyRow& k : AllKeys()) {
            ++n;
            QString v;
            switch (k.type) {
            case 'i':
                v = QString::number(k.key == "vhvhodnoceni" ? 4 : 1000 + n);
                break;
            case 'b':
                v = k.def == "1" ? "0" : "1";
                break;
            case 'f':
                v = "12.75";
                break;
            case 'c':
                v = n % 2 ? "$00123456" : "nějaká barva";
                break;
            case 'p':
                v = QString::fromUtf8("heslo ř%1").arg(n);
                break;
            default:
                v = QString::fromUtf8("hodnota č. %1 ").arg(n).trimmed();
                break;
            }
            k.set(cfg.c, v);
        }
        cfg.c.DetailTemplateFile = cfg.c.DetailFolder + "vlastni.html";
        QVERIFY(cfg.c.Save());
        QVERIFY(cfg.c.SaveXlsChecks());

        TMyAppConfig again;
        again.SetPaths(false, cfg.folders.ProgramFolder(), cfg.folders.DataFolder(),
                       cfg.folders.DocumentsFolder());
        again.Passphrase = cfg.c.Passphrase;
        again.Load();
        for (const KeyRow& k : AllKeys())
            QVERIFY2(k.get(again) == k.get(cfg.c), qPrintable(k.section + "/" + k.key + ": " + k.get(again)));
        QCOMPARE(again.DetailTemplateFile, again.DetailFolder + "vlastni.html");
        QCOMPARE(again.XlsColumns[54].Caption, cfg.c.UserFieldNames[4]); // the real-number caption, key "4"

        // Passwords never reach the file in the clear, and the file is the owner's only.
        const QString text = ReadTextFileAnyEncoding(cfg.c.AppIniFile);
        QVERIFY(!text.contains(cfg.c.ProxyPassword));
        QVERIFY(!text.contains(QString::fromUtf8("heslo ř")));
        const QFile::Permissions p = QFileInfo(cfg.c.AppIniFile).permissions();
        QVERIFY(!(p & (QFile::ReadGroup | QFile::ReadOther)));
    }

    void saveLeavesXlsChecksAlone() {
        Config cfg;
        cfg.c.Load();
        cfg.c.XlsColumns[3].Selected = false;
        QVERIFY(cfg.c.Save());
        IniFile ini(cfg.c.AppIniFile);
        QVERIFY(!ini.SectionExists("xlscheck"));
        QVERIFY(cfg.c.SaveXlsChecks());
        cfg.c.XlsColumns[3].Selected = true;
        cfg.c.XlsColumns[4].Selected = false;
        QVERIFY(cfg.c.Save()); // keeps the ticks written before
        ini.Reload();
        QCOMPARE(ini.ReadString("xlscheck", "3"), QString("0"));
        QCOMPARE(ini.ReadString("xlscheck", "4"), QString("1"));
        QVERIFY(ini.ValueExists("nobecne", "styler"));
    }

    void detailFileReducedToItsName() {
        Config cfg;
        cfg.Write("[nfilm]\r\ndetailfile=sub/moje.html\r\n[apppath]\r\nzaloha=/data/zalohy/\r\n");
        cfg.c.Load();
        QCOMPARE(cfg.c.DetailTemplateFile, cfg.c.DetailFolder + "sub/moje.html");
        QCOMPARE(cfg.c.BackupFolder, QString("/data/zalohy/"));
        QVERIFY(cfg.c.Save());
        QCOMPARE(IniFile(cfg.c.AppIniFile).ReadString("nfilm", "detailfile"), QString("moje.html"));

        // A reload after a settings restore replaces both again.
        cfg.Write("[nfilm]\r\ndetailfile=jiny.html\r\n");
        cfg.c.Load();
        QCOMPARE(cfg.c.DetailTemplateFile, cfg.c.DetailFolder + "jiny.html");
        QCOMPARE(cfg.c.BackupFolder, QString("/data/zalohy/")); // the default is the value held before
    }

    void windowsProgramFileLoads() {
        // The Windows program wrote windows-1250 with CRLF line ends.
        Config cfg;
        const QString pw = QString::fromUtf8("tajné");
        const QString text =
            QString::fromUtf8("[nobecne]\r\nmena=Kč\r\ngrid_tema=Office 2007\r\nautoopen_password=") +
            EncryptStoredPassword(cfg.c.Passphrase, pw) +
            QString::fromUtf8("\r\n[barcode]\r\n2=Polička horní\r\n[vlastnip]\r\n4=Cena v Kč\r\n"
                              "[nfilm]\r\nvhvhodnoceni=1\r\nbppodklad=$00FFEEDD\r\n");
        cfg.Write(ToWindows1250(text));
        cfg.c.Load();
        QCOMPARE(cfg.c.Currency, QString::fromUtf8("Kč"));
        QCOMPARE(cfg.c.GridTheme, QString("Office 2007"));
        QCOMPARE(cfg.c.AutoOpenPassword, pw);
        QCOMPARE(cfg.c.BarcodeCaptions[2], QString::fromUtf8("Polička horní"));
        QCOMPARE(cfg.c.UserFieldNames[4], QString::fromUtf8("Cena v Kč"));
        QCOMPARE(cfg.c.XlsColumns[54].Caption, QString::fromUtf8("Cena v Kč"));
        QCOMPARE(cfg.c.NewFilmRating, 1);
        QCOMPARE(cfg.c.FilmList.Background, QString("$00FFEEDD"));
    }

    void failedSaveIsReported() {
        Config cfg;
        cfg.c.Load();
        // A file where the settings folder should be: nothing can be written below it.
        QFile blocker(cfg.folders.Root() + "/blocker");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        cfg.c.AppIniFile = blocker.fileName() + "/app.ini";
        DialogScript script;
        script.AutoOkMessages();
        QVERIFY(!cfg.c.Save());
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().contains("app.ini"));
        QVERIFY(!cfg.c.SaveXlsChecks());
        QCOMPARE(script.MessageTexts().size(), 2);
    }

    void mainWindowBuildsTheSettings() {
        TestEnv::TempFolders folders;
        {
            TFTAVR w(folders.Environment());
            QVERIFY(w.AppConfig);
            QCOMPARE(w.AppConfig->DbMajorVersion, 11);
            QCOMPARE(w.AppConfig->DbMinorVersion, 10);
            QCOMPARE(w.AppConfig->Passphrase,
                     TMyAppConfig::DefaultPassphraseWord() + folders.ProgramFolder().mid(2, 30));
            QCOMPARE(w.AppConfig->SettingsFolder, folders.DataFolder() + "/Tavrino 2011/");
            QCOMPARE(w.AppConfig->FavouriteLinks[0].Url, QString("http://127.0.0.1:1/"));
            QCOMPARE(w.AppConfig->Styler, 13); // loaded
            w.AppConfig->Styler = 4;
            QVERIFY(w.AppConfig->Save());
        }
        TFTAVR w(folders.Environment());
        QCOMPARE(w.AppConfig->Styler, 4);

        // A deployment may set its own word; the default stays the built-in one.
        AppEnvironment env = folders.Environment();
        env.passphraseWord = "JinySlov";
        TFTAVR other(env);
        QVERIFY(other.AppConfig->Passphrase.startsWith("JinySlov"));
    }
};

TAVRINO_TEST(AppconfigTest)
#include "AppconfigTest.moc"
