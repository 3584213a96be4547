/*
 * Checks the settings object end to end: the folders it makes, the values it loads, the file it
 * saves and what it reports when saving fails. AllKeys turns the production key table into rows of
 * text getters and setters, so that one loop can compare or change the fields of those keys,
 * whatever their C++ type. Config prepares a settings object over temporary folders in the order
 * that matters: paths, then passphrase, then Load by the test itself. Tests then write app.ini
 * bytes by hand or let Save and SaveXlsChecks produce them, and read the result back through the
 * object, a second object or IniFile.
 */
#include "settings/Appconfig.h"
#include "platform/Ini.h"
#include "platform/TextEncoding.h"
#include "platform/crypto/StoredPassword.h"
#include "settings/ConfigKeys.h"
#include "support/DialogScript.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

namespace {

// One app.ini key of the settings' key table: where it lives, its kind, its default (with {P} program folder,
// {D} documents folder, {B} backup folder as built, {H} the service's home page), and its field as text.
struct KeyRow {
    QString section;
    QString key;
    char type; // s text, c colour, p password, i integer, b flag, f number
    QString def;
    // Text is the common form for QString, bool, int and float fields, so a row can be compared
    // with its default without knowing the field's type.
    std::function<QString(const TMyAppConfig&)> get;
    std::function<void(TMyAppConfig&, const QString&)> set;
};

// Gives flags the same "1" and "0" that the table uses for their defaults, so both sides of a
// comparison are spelled alike.
QString B(bool v) {
    return v ? "1" : "0";
}

// Every key but the detail template's file (a path under the detail folder; see detailFileReducedToItsName).
std::vector<KeyRow> AllKeys() {
    using ConfigKeys::Kind;
    std::vector<KeyRow> rows;
    for (const ConfigKeys::Key& k : ConfigKeys::All()) {
        if (k.kind == Kind::DetailFile) continue;
        // A kind missing from this map makes types.at below throw, so a new kind must be given a
        // letter here before any test using the rows can run.
        static const std::map<Kind, char> types = {{Kind::Text, 's'},     {Kind::Colour, 'c'},
                                                   {Kind::Password, 'p'}, {Kind::Integer, 'i'},
                                                   {Kind::Flag, 'b'},     {Kind::Number, 'f'}};
        // Both lambdas capture this copy by value, so a row stays usable after the loop variable
        // is gone.
        const ConfigKeys::AnyField field = k.field;
        auto get = [field](const TMyAppConfig& c) {
            return std::visit(
                [&c](const auto& at) -> QString {
                    // The table's accessor wants a non-const object even for reading. The cast
                    // only satisfies that signature: the value is bound to a const reference and
                    // nothing is written.
                    const auto& v = at(const_cast<TMyAppConfig&>(c));
                    using T = std::decay_t<decltype(v)>;
                    // The branches are chosen at compile time for each field type the variant can
                    // hold. decay_t strips const and the reference first, otherwise no is_same_v
                    // test would match.
                    if constexpr (std::is_same_v<T, QString>)
                        return v;
                    else if constexpr (std::is_same_v<T, bool>)
                        return B(v);
                    else
                        return QString::number(v);
                },
                field);
        };
        // The reverse of get, with no error reporting: only "1" sets a flag, and text that is no
        // number becomes 0. Callers must therefore pass text that fits the row's type.
        auto set = [field](TMyAppConfig& c, const QString& text) {
            std::visit(
                [&](const auto& at) {
                    auto& v = at(c);
                    using T = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<T, QString>)
                        v = text;
                    else if constexpr (std::is_same_v<T, bool>)
                        v = text == "1";
                    else if constexpr (std::is_same_v<T, int>)
                        v = text.toInt();
                    else
                        v = text.toFloat();
                },
                field);
        };
        rows.push_back({k.section, k.name, types.at(k.kind), k.defaultText, get, set});
    }
    return rows;
}

// Turns a table default into the value expected for this object. The backup folder comes as an
// argument because Load may already have replaced c.BackupFolder, while {B} means the one SetPaths
// built.
QString Expand(const QString& def, const TMyAppConfig& c, const QString& builtBackup) {
    QString s = def;
    s.replace("{P}", c.ProgramFolder).replace("{D}", c.DocumentsFolder).replace("{B}", builtBackup);
    s.replace("{H}", c.ServiceHomeUrl);
    return s;
}

// A settings object as the main window builds it, over temporary folders.
struct Config {
    // Declared before c and so destroyed after it: the folders object outlives the settings whose
    // paths point into it.
    TestEnv::TempFolders folders;
    TMyAppConfig c;
    QString builtBackup;
    Config() {
        // SetPaths must come first, because PassphrasePart is cut from ProgramFolder. Appending
        // the part before the paths are set would give a passphrase that does not depend on the
        // program folder.
        c.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        c.Passphrase += c.PassphrasePart();
        c.ServiceHomeUrl = "http://127.0.0.1:1/";
        // Taken before any Load, since a zaloha key in app.ini replaces BackupFolder and the built
        // path could not be read from c afterwards.
        builtBackup = c.BackupFolder;
    }
    // Replaces the whole file, as WriteOnly truncates it: keys from an earlier Write or Save are
    // gone, which the reload in detailFileReducedToItsName depends on. The bytes go out unchanged,
    // so the caller picks encoding and line ends. The file is closed when f goes out of scope,
    // before the test calls Load.
    void Write(const QByteArray& bytes) {
        QFile f(c.AppIniFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};

// Every file below the root, as "relative path" -> is folder, to compare two states of a tree.
QStringList Tree(const QString& root) {
    QStringList out;
    // Hidden is asked for so that an unexpected dot file shows up as a difference too.
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // The final "/" keeps a folder distinct from a file of the same name. Only names and kinds
        // are compared, not file contents.
        out << QDir(root).relativeFilePath(p) + (QFileInfo(p).isDir() ? "/" : "");
    }
    // QDirIterator promises no order, so lists are comparable only once sorted. Expected lists
    // must be sorted the same way.
    out.sort();
    return out;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for its
// namesake, which then runs once per row. The class has no fields: tests share nothing through it
// and build their own settings objects.
class AppconfigTest : public QObject {
    Q_OBJECT
private slots:
    // In normal mode settings go under the data folder and exports and backups under the documents
    // folder, each inside its own "Tavrino 2011" level. The program folder is only read from.
    void foldersNormalMode() {
        TestEnv::TempFolders folders;
        TMyAppConfig c;
        c.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        const QString s = folders.DataFolder() + "/Tavrino 2011/";
        const QString d = folders.DocumentsFolder() + "/Tavrino 2011/";
        QCOMPARE(c.SettingsFolder, s);
        QCOMPARE(c.DocumentsFolder, d);
        QCOMPARE(c.ProgramFolder, folders.ProgramFolder());
        // The last export folder starts as the settings folder itself, not as ExportFolder, which
        // lies under the documents.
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
        // A path held in a field does not mean its folder was made: tag/ and report/help/ are
        // named in these two fields but are absent from the tree expected below.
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
        // Program files may be installed where the user cannot write, so normal mode must leave
        // nothing there.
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
        // A new object over the same folders stands for the next program start. Folders that
        // already exist must be accepted, and the tree must come out identical.
        TMyAppConfig again;
        again.SetPaths(false, folders.ProgramFolder(), folders.DataFolder(), folders.DocumentsFolder());
        QCOMPARE(Tree(folders.Root()), before);
        QCOMPARE(again.ReportContactFolder, c.ReportContactFolder);
    }

    // With the first argument true, the program folder serves as both settings and documents
    // folder, with no "Tavrino 2011" level between. The data and documents folders passed in are
    // then left untouched, as the last two checks confirm.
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
        // Checks the outermost level that had to be made and one of the innermost, so that a
        // private settings folder inside an open parent would not pass.
        for (const QString& f : {folders.Root() + "/nowhere", absent + "/Tavrino 2011/pripojeni"})
            QVERIFY2(QFileInfo(f).isDir() && !(QFileInfo(f).permissions() & others), qPrintable(f));
        // A base that cannot be made (a file stands in its way) leaves every path set and nothing thrown.
        QFile blocker(folders.Root() + "/soubor");
        // Opening for writing creates an empty file. A plain file cannot have children, so making
        // "deeper" below it fails whatever rights the user has.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TMyAppConfig d;
        const QString blocked = folders.Root() + "/soubor/deeper";
        d.SetPaths(false, folders.ProgramFolder(), blocked, blocked);
        QCOMPARE(d.AppIniFile, blocked + "/Tavrino 2011/app.ini");
        d.Load(); // a missing file gives the defaults
        // 13 is the default of styler, the same number the "blank value" row of numbersAndFlags
        // expects.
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

    // The part starts at the third character and is at most 30 long. "/opt/tavrino/" loses "/o"
    // and gives "pt/tavrino/"; the long path gives exactly 30 characters and stops inside
    // "tavrino". On a drive path the letter and colon fall away, so the same folder on C: and D:
    // gives the same part.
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
        // Set directly, without SetPaths, so no folders are made and the made-up paths need not
        // exist.
        c.ProgramFolder = program;
        QCOMPARE(c.PassphrasePart(), part);
        // Asking for the part does not change Passphrase: it is still the bare default word until
        // the caller appends the part, as Config does.
        QCOMPARE(c.Passphrase, TMyAppConfig::DefaultPassphraseWord());
        QCOMPARE(c.Passphrase.size(), 8);
        c.SetDatabaseVersion(11, 10);
        QCOMPARE(c.DbMajorVersion, 11);
        QCOMPARE(c.DbMinorVersion, 10);
    }

    void defaults_data() {
        QTest::addColumn<QByteArray>("file"); // null: no app.ini
        // A null array and an empty one differ here: null leaves app.ini absent, while "" writes a
        // file of zero bytes. Both must load as defaults.
        QTest::newRow("absent") << QByteArray();
        QTest::newRow("empty") << QByteArray("");
        // Hand-edited: every section present in another letter case, text keys missing, every number and flag
        // key holding something that is not a number.
        QByteArray edited;
        QString last;
        for (const KeyRow& k : AllKeys()) {
            // A header is written whenever the section changes from the row before, so keys land
            // under their own section as long as the table keeps its order.
            if (k.section != last) edited += "[" + k.section.toUpper().toUtf8() + "]\r\n";
            last = k.section;
            // Text, colour and password keys are left out because any text would be a valid value
            // for them. For these three kinds "ano" cannot be read as a number, so the default
            // must win, even for a flag whose default is 1.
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
        // Compares as text, with the default's placeholders filled in from the same object after
        // Load.
        for (const KeyRow& k : AllKeys())
            QVERIFY2(k.get(cfg.c) == Expand(k.def, cfg.c, cfg.builtBackup),
                     qPrintable(k.section + "/" + k.key + " = " + k.get(cfg.c)));
        QCOMPARE(cfg.c.DetailTemplateFile, cfg.c.DetailFolder + "klapka.html");
        QCOMPARE(cfg.c.HtmlExportPath, cfg.c.DocumentsFolder + "export"); // no final "/", unlike ExportFolder
        // The nine user field names double as captions of export columns 50 to 58: name 4, for
        // example, is the caption of column 54.
        for (int i = 0; i < 9; ++i)
            QCOMPARE(cfg.c.XlsColumns[50 + i].Caption, cfg.c.UserFieldNames[i]);
    }

    // The file a first start leaves behind: every section and key with its default, in the order written.
    // Folders and the service's address stand as {B}, {D}, {P} and {H}.
    void firstSaveWritesTheDefaults() {
        Config cfg;
        cfg.c.Load();
        QVERIFY(cfg.c.Save());
        // Save does not write the xlscheck section, so the full file appears only after both
        // calls.
        QVERIFY(cfg.c.SaveXlsChecks());
        QString text = ReadTextFileAnyEncoding(cfg.c.AppIniFile);
        // The backup folder has to be replaced first. It lies inside the documents folder, so
        // replacing that one earlier would turn it into "{D}zaloha/" and {B} would never be found.
        text.replace(cfg.builtBackup, "{B}")
            .replace(cfg.c.DocumentsFolder, "{D}")
            .replace(cfg.c.ProgramFolder, "{P}")
            .replace(cfg.c.ServiceHomeUrl, "{H}");
        const QString golden =
            ReadTextFileAnyEncoding(QStringLiteral(TAVRINO_SOURCE_DIR "/tests/settings/app-defaults.ini"));
        QVERIFY(!golden.isEmpty());
        // The saved file has CRLF line ends and the reference file has LF, so each is split by its
        // own.
        const QStringList got = text.split("\r\n"), want = golden.split("\n");
        // Runs to the longer list. value(i) gives an empty string past the end, so surplus text on
        // either side fails at its own line instead of being skipped or read out of range.
        for (int i = 0; i < std::max(got.size(), want.size()); ++i)
            QCOMPARE(got.value(i), want.value(i));
    }

    void numbersAndFlags_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("styler");
        QTest::addColumn<bool>("autoopen");
        QTest::newRow("decimal") << "styler=7\r\nautoopen=0" << 7 << false;
        // 0x1F is 16 + 15 = 31.
        QTest::newRow("hexadecimal") << "styler=0x1F\r\nautoopen=1" << 31 << true;
        QTest::newRow("any non-zero flag is true") << "styler=-3\r\nautoopen=5" << -3 << true;
        // A key with nothing after "=" counts as not set, so both fields fall back to their
        // defaults, 13 and true.
        QTest::newRow("blank value") << "styler=\r\nautoopen=" << 13 << true;
        QTest::newRow("keys in other case") << "STYLER=2\r\nAutoOpen=0" << 2 << false;
    }
    void numbersAndFlags() {
        QFETCH(QString, line);
        QFETCH(int, styler);
        QFETCH(bool, autoopen);
        Config cfg;
        // The section is written with a capital letter here, while other tests use "nobecne", so
        // the rows also need section names to match in any letter case.
        cfg.Write(("[Nobecne]\r\n" + line + "\r\n").toUtf8());
        cfg.c.Load();
        QCOMPARE(cfg.c.Styler, styler);
        QCOMPARE(cfg.c.AutoOpen, autoopen);
    }

    void saveAndLoadKeepsEverything() {
        Config cfg;
        // Starts from the defaults, so that every value set below is known to differ from what a
        // failed read would leave.
        cfg.c.Load();
        // A value unlike the default for every key.
        int n = 0;
        for (const KeyRow& k : AllKeys()) {
            // The running number makes texts, passwords and most integers unique, so two keys that
            // swapped places in the file would be noticed.
            ++n;
            QString v;
            switch (k.type) {
            case 'i':
                // Integers become 1001, 1002 and so on by position in the table, except this key,
                // which gets the small value 4.
                v = QString::number(k.key == "vhvhodnoceni" ? 4 : 1000 + n);
                break;
            case 'b':
                // Flipping the default means a flag that was never saved or read cannot pass by
                // accident.
                v = k.def == "1" ? "0" : "1";
                break;
            case 'f':
                // 12.75 is exact in binary, so it goes through float and text without rounding and
                // the strings match.
                v = "12.75";
                break;
            case 'c':
                // Alternates a hexadecimal colour with accented free text: a colour field must
                // keep either one exactly as it stands.
                v = n % 2 ? "$00123456" : "nějaká barva";
                break;
            case 'p':
                // All passwords start with the same accented words, which the search for clear
                // text below relies on.
                v = QString::fromUtf8("heslo ř%1").arg(n);
                break;
            default:
                v = QString::fromUtf8("hodnota č. %1 ").arg(n).trimmed();
                break;
            }
            k.set(cfg.c, v);
        }
        // AllKeys leaves this field out, so it is changed and checked by hand. Its folder must be
        // DetailFolder, since only the file name is saved.
        cfg.c.DetailTemplateFile = cfg.c.DetailFolder + "vlastni.html";
        QVERIFY(cfg.c.Save());
        QVERIFY(cfg.c.SaveXlsChecks());

        TMyAppConfig again;
        again.SetPaths(false, cfg.folders.ProgramFolder(), cfg.folders.DataFolder(),
                       cfg.folders.DocumentsFolder());
        // Stored passwords are encrypted with the passphrase, so the second object needs the same
        // one before Load. SetPaths alone leaves it at the default word.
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

    // Column ticks are saved only on request. Save neither creates the xlscheck section nor
    // updates one that is already there.
    void saveLeavesXlsChecksAlone() {
        Config cfg;
        cfg.c.Load();
        cfg.c.XlsColumns[3].Selected = false;
        QVERIFY(cfg.c.Save());
        IniFile ini(cfg.c.AppIniFile);
        QVERIFY(!ini.SectionExists("xlscheck"));
        QVERIFY(cfg.c.SaveXlsChecks());
        // Memory now says 3 on and 4 off, the opposite of the file. After Save the file must still
        // hold 3=0 and 4=1 from the SaveXlsChecks call.
        cfg.c.XlsColumns[3].Selected = true;
        cfg.c.XlsColumns[4].Selected = false;
        QVERIFY(cfg.c.Save()); // keeps the ticks written before
        // ini was built before the ticks were written, so it has to read the file again.
        ini.Reload();
        QCOMPARE(ini.ReadString("xlscheck", "3"), QString("0"));
        QCOMPARE(ini.ReadString("xlscheck", "4"), QString("1"));
        QVERIFY(ini.ValueExists("nobecne", "styler"));
    }

    // Load joins the stored text to the detail folder, subfolder included, but Save keeps only the
    // last part: "sub/moje.html" is written back as "moje.html". The backup folder is an absolute
    // path and is taken as it stands.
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
        // The password is encrypted with the passphrase that Load will use, so this depends on
        // Config having completed it.
        const QString text =
            QString::fromUtf8("[nobecne]\r\nmena=Kč\r\ngrid_tema=Office 2007\r\nautoopen_password=") +
            EncryptStoredPassword(cfg.c.Passphrase, pw) +
            QString::fromUtf8("\r\n[barcode]\r\n2=Polička horní\r\n[vlastnip]\r\n4=Cena v Kč\r\n"
                              "[nfilm]\r\nvhvhodnoceni=1\r\nbppodklad=$00FFEEDD\r\n");
        // In windows-1250 "č" is the single byte 0xE8, here followed by a line end, which is
        // malformed as UTF-8. Correct accents below show that the file was not simply taken for
        // UTF-8.
        cfg.Write(ToWindows1250(text));
        cfg.c.Load();
        QCOMPARE(cfg.c.Currency, QString::fromUtf8("Kč"));
        QCOMPARE(cfg.c.GridTheme, QString("Office 2007"));
        QCOMPARE(cfg.c.AutoOpenPassword, pw);
        QCOMPARE(cfg.c.BarcodeCaptions[2], QString::fromUtf8("Polička horní"));
        QCOMPARE(cfg.c.UserFieldNames[4], QString::fromUtf8("Cena v Kč"));
        // Key 4 of vlastnip reaches two places: the user field name and, at 50 + 4, the export
        // column caption.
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
        // Redirected only after Load, so the values are in order and the path alone makes the
        // write fail. A file as parent also stops a user whom folder permissions would not hold
        // back.
        cfg.c.AppIniFile = blocker.fileName() + "/app.ini";
        DialogScript script;
        // Must be in place before Save: the failure raises a message, and with nobody to press OK
        // the test would wait on it.
        script.AutoOkMessages();
        QVERIFY(!cfg.c.Save());
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().contains("app.ini"));
        // Each failing call returns false and raises one message of its own, so the total goes
        // from 1 to 2.
        QVERIFY(!cfg.c.SaveXlsChecks());
        QCOMPARE(script.MessageTexts().size(), 2);
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// has to come after the class.
TAVRINO_TEST(AppconfigTest)
#include "AppconfigTest.moc"
