/*
 * Checks how IniFile reads, changes and saves settings, together with the text encoding and date
 * helpers next to it. Most slots either write exact bytes to a file in the shared temporary folder
 * or feed text to ParseText, then read values back through a second IniFile or the same one.
 * Changes made by the write and erase calls stay in memory until UpdateFile or UpdatePrivateFile
 * saves them. The folder is shared by the slots, so a slot that changes its permissions has to
 * restore them.
 */
#include "platform/Ini.h"
#include "platform/DateText.h"
#include "platform/TextEncoding.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <iconv.h>
#include <limits>

class IniTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Takes bytes and not text, so that a test controls the encoding and the line ends. The file
    // is closed when the function returns, so the content is complete before an IniFile reads the
    // returned path.
    QString Write(const QString& name, const QByteArray& bytes) {
        QString path = dir.path() + QLatin1Char('/') + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

private slots:
    void readsWindowsRules() {
        IniFile ini(Write("a.ini", "; comment\r\n[Obecne]\r\n  Klic = hodnota, s čárkou = a rovnítkem  \r\n"
                                   "cislo=0x1F\r\nspatne=12abc\r\nprazdne=\r\nzaporne=-5\r\ndolar=$10\r\n"
                                   "klic=druhy\r\n[obecne]\r\nnavic=1\r\n"));
        // Shows several rules at once: letter case is ignored, spaces around key and value are
        // dropped, the first equals sign splits the line, and the later "klic=druhy" does not
        // replace the first value.
        QCOMPARE(ini.ReadString("OBECNE", "klic", "x"), QString::fromUtf8("hodnota, s čárkou = a rovnítkem"));
        QCOMPARE(ini.ReadInteger("obecne", "CISLO", 7), 31);
        // "12abc" gives the default and not 12: a number counts only as a whole.
        QCOMPARE(ini.ReadInteger("obecne", "spatne", 7), 7);
        QCOMPARE(ini.ReadInteger("obecne", "prazdne", 7), 7);
        QCOMPARE(ini.ReadInteger("obecne", "zaporne", 7), -5);
        // A dollar sign marks hexadecimal as 0x does, so $10 is 16.
        QCOMPARE(ini.ReadInteger("obecne", "dolar", 7), 16);
        QCOMPARE(ini.ReadInteger("obecne", "chybi", 7), 7);
        // The key exists, so its empty text is returned and not the default. Read as an integer
        // above, the same key gives the default.
        QCOMPARE(ini.ReadString("obecne", "prazdne", "x"), QString(""));
        QCOMPARE(ini.ReadString("obecne", "navic", "x"),
                 QString("1")); // a repeated section adds to the first
        QCOMPARE(ini.ReadSections().size(), 1);
    }

    void readsBooleans_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("def");
        QTest::addColumn<bool>("expected");
        QTest::newRow("1") << "1" << false << true;
        QTest::newRow("0") << "0" << true << false;
        // Any number other than zero is true; text that is no number leaves the default.
        QTest::newRow("2") << "2" << false << true;
        QTest::newRow("-1") << "-1" << false << true;
        QTest::newRow("text keeps default true") << "ano" << true << true;
        QTest::newRow("text keeps default false") << "ano" << false << false;
        QTest::newRow("hex") << "0x0" << true << false;
    }
    void readsBooleans() {
        QFETCH(QString, value);
        QFETCH(bool, def);
        QFETCH(bool, expected);
        IniFile ini;
        ini.ParseText("[s]\nk=" + value + "\n");
        QCOMPARE(ini.ReadBool("s", "k", def), expected);
    }

    void writesAndKeepsOrder() {
        // The two folders do not exist yet, so saving has to create them.
        QString path = dir.path() + "/sub/folder/b.ini";
        IniFile ini(path);
        ini.WriteString("B", "z", "1");
        ini.WriteString("A", "y", "text = with, signs");
        ini.WriteBool("b", "X", true);
        // Changes the value of "z" in place: the key keeps its first spelling and position, as the
        // read after saving shows.
        ini.WriteString("b", "Z", "2");
        QVERIFY(ini.UpdateFile());
        IniFile back(path);
        // Sections come back in the order they were first written, B before A, and not sorted.
        QCOMPARE(back.ReadSections(), QStringList({"B", "A"}));
        QCOMPARE(back.ReadSection("b"), QStringList({"z", "X"}));
        QCOMPARE(back.ReadString("b", "z"), QString("2"));
        QCOMPARE(back.ReadString("a", "y"), QString("text = with, signs"));
        back.EraseSection("a");
        back.DeleteKey("B", "x");
        QVERIFY(!back.SectionExists("A"));
        QVERIFY(!back.ValueExists("B", "X"));
    }

    void readsWindows1250AndUtf8() {
        // "Příliš žluťoučký kůň" in windows-1250
        const QString czech = QString::fromUtf8("Příliš žluťoučký kůň úpěl ďábelské ódy");
        IniFile cp(Write("cp.ini", "[s]\r\nk=" + ToWindows1250(czech) + "\r\n"));
        QCOMPARE(cp.ReadString("s", "k"), czech);
        // The byte order mark stands before the first section header and has to be skipped, or
        // "[s]" would not be recognised as a section.
        IniFile utf(Write("utf.ini", "\xEF\xBB\xBF[s]\nk=" + czech.toUtf8() + "\n"));
        QCOMPARE(utf.ReadString("s", "k"), czech);
    }

    // One stray windows-1250 line (an edit with an old editor) leaves the UTF-8 lines UTF-8, and a save and
    // reload changes no value.
    void mixedEncodingsLineByLine() {
        const QString czech = QString::fromUtf8("Příliš žluťoučký kůň");
        // The encoding is decided line by line. Taking the whole file as windows-1250 because of
        // the one odd line would garble the two UTF-8 values.
        const QString path =
            Write("mixed.ini", "[s]\r\nutf=" + czech.toUtf8() + "\r\ncp=" + ToWindows1250(czech) +
                                   "\r\nemoji=" + QString::fromUtf8("🎬 kůň").toUtf8() + "\r\n");
        IniFile ini(path);
        QCOMPARE(ini.ReadString("s", "utf"), czech);
        QCOMPARE(ini.ReadString("s", "cp"), czech);
        // The emoji has no windows-1250 form, so saving in that encoding would lose it.
        QCOMPARE(ini.ReadString("s", "emoji"), QString::fromUtf8("🎬 kůň"));
        ini.WriteString("s", "new", "x");
        QVERIFY(ini.UpdateFile());
        IniFile back(path);
        for (const char* key : {"utf", "cp", "emoji"})
            QCOMPARE(back.ReadString("s", key), ini.ReadString("s", key));
    }

    // Numbers wrap to 32 bits as the Windows reader does, the most negative one included.
    void integersAtTheEdges_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("most negative") << "-2147483648" << std::numeric_limits<int>::min();
        QTest::newRow("most positive") << "2147483647" << std::numeric_limits<int>::max();
        // One above the largest value, 2147483648 is 0x80000000, which as a signed 32-bit number
        // is the smallest one.
        QTest::newRow("wraps over") << "2147483648" << std::numeric_limits<int>::min();
        QTest::newRow("all bits") << "4294967295" << -1;
        // The digits give 0xFFFFFFFF, which is -1 in 32 bits, and the minus sign turns that into
        // 1.
        QTest::newRow("negated all bits") << "-4294967295" << 1;
        QTest::newRow("negative hex") << "-0x80000000" << std::numeric_limits<int>::min();
        // This needs a 33rd bit. It is not cut down to 0 but counts as no number, so the default 7
        // used by the test comes back.
        QTest::newRow("beyond 32 bits") << "4294967296" << 7;
    }
    void integersAtTheEdges() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        IniFile ini;
        ini.ParseText("[s]\nk=" + text + "\n");
        QCOMPARE(ini.ReadInteger("s", "k", 7), expected);
    }

    // Many keys and sections keep their rules: the first of two equal keys wins, letter case is ignored,
    // and erasing keeps the others reachable.
    void manyKeysAndSections() {
        QString text = "[velka]\n";
        for (int i = 0; i < 20000; ++i)
            text += QString("Klic%1=%1\n").arg(i);
        // Equals "Klic5" but for letter case, so the section still has 20000 keys and the value
        // stays "5".
        text += "KLIC5=druhy\n";
        for (int i = 0; i < 20000; ++i)
            text += QString("[s%1]\nk=%1\n").arg(i);
        IniFile ini;
        ini.ParseText(text);
        QCOMPARE(ini.ReadSection("VELKA").size(), 20000);
        QCOMPARE(ini.ReadString("velka", "klic5"), QString("5"));
        QCOMPARE(ini.ReadInteger("S19999", "K", 0), 19999);
        ini.EraseSection("s0");
        ini.DeleteKey("velka", "klic0");
        QVERIFY(!ini.SectionExists("s0"));
        QCOMPARE(ini.ReadString("s1", "k"), QString("1"));
        QCOMPARE(ini.ReadString("velka", "klic19999"), QString("19999"));
        QVERIFY(!ini.ValueExists("velka", "klic0"));
        ini.WriteString("velka", "KLIC0", "zpet");
        // A deleted key that is written again is a new one: it goes to the end and takes the new
        // spelling.
        QCOMPARE(ini.ReadSection("velka").last(), QString("KLIC0"));
        // "velka" and 20000 numbered sections make 20001, less the erased "s0".
        QCOMPARE(ini.ReadSections().size(), 20000);
    }

    // A file that holds passwords is the owner's alone from its first byte; a settings folder is made with
    // every missing level, each for the owner alone.
    void privateFilesAndFolders() {
        const QString folder = dir.path() + "/nova/Tavrino 2011/pripojeni";
        QVERIFY(MakePrivateFolder(folder));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        // Checks the three new levels one by one, since a private last folder says nothing about
        // the ones above it.
        for (const QString& f : {dir.path() + "/nova", dir.path() + "/nova/Tavrino 2011", folder})
            QVERIFY2(!(QFileInfo(f).permissions() & others), qPrintable(f));
        QVERIFY(MakePrivateFolder(folder)); // an existing folder is no error
        IniFile ini(folder + "/pripojeni.ini");
        ini.WriteString("0", "heslo", "x");
        QVERIFY(ini.UpdatePrivateFile());
        QVERIFY(!(QFileInfo(ini.FileName()).permissions() & others));
        QVERIFY(ini.UpdatePrivateFile()); // and stays so when written again
        QVERIFY(!(QFileInfo(ini.FileName()).permissions() & others));
        QVERIFY(!MakePrivateFolder(ini.FileName() + "/pod")); // under a file there is no folder
    }

    void interruptedSaveLeavesOldFile() {
        QString path = Write("keep.ini", "[s]\r\nk=stary\r\n");
        IniFile ini(path);
        ini.WriteString("s", "k", "novy");
        // The folder becomes read-only, so the temporary file cannot be made: the save fails before any
        // rename.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        // Root may write in spite of the permissions, so the save can succeed there. The checks
        // below therefore follow the actual result.
        const bool isRoot = ::geteuid() == 0;
        const bool saved = ini.UpdateFile();
        // Restored before any check, because a failing QVERIFY leaves the slot at once and the
        // folder would stay read-only for the slots after it and for its own removal.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!isRoot) QVERIFY(!saved);
        if (!saved) QCOMPARE(IniFile(path).ReadString("s", "k"), QString("stary"));
        // Writing to a path whose parent is a file fails and reports it.
        IniFile bad(path + "/x.ini");
        bad.WriteString("s", "k", "v");
        QVERIFY(!bad.UpdateFile());
        // The failed save below a file must not have touched that file, so it still holds what the
        // first save left.
        QCOMPARE(IniFile(path).ReadString("s", "k"), saved ? QString("novy") : QString("stary"));
    }

    // Compares the project's own conversion with iconv for the upper 128 byte values; the lower
    // half is plain ASCII.
    void windows1250MatchesIconv() {
        iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
        QVERIFY(cd != iconv_t(-1));
        for (int b = 0x80; b < 0x100; ++b) {
            char in[1] = {char(b)};
            char out[8] = {};
            // iconv moves both pointers and lowers both counts, so they are set up anew for each
            // byte.
            char* ip = in;
            char* op = out;
            size_t il = 1, ol = sizeof out;
            size_t r = iconv(cd, &ip, &il, &op, &ol);
            QString mine = FromWindows1250(QByteArray(1, char(b)));
            if (r == size_t(-1)) {
                // iconv rejects bytes that the code page leaves undefined. They become the
                // replacement character, and since that cannot be turned back, the round trip is
                // checked only in the other branch.
                QCOMPARE(mine, QString(QChar(0xFFFD)));
            } else {
                // The distance the output pointer moved is the length of the UTF-8 text, for
                // example 2 for byte 0x8A, the letter Š.
                QCOMPARE(mine, QString::fromUtf8(out, int(op - out)));
                QCOMPARE(ToWindows1250(mine), QByteArray(1, char(b)));
            }
        }
        iconv_close(cd);
    }

    void datesUseDotsDayFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << "13.12.2026" << QDate(2026, 12, 13);
        QTest::newRow("short") << "1.3.2024" << QDate(2024, 3, 1);
        // The time after the date is ignored.
        QTest::newRow("with time") << "01.03.2024 10:00:00" << QDate(2024, 3, 1);
        QTest::newRow("two-digit year") << "5.6.99" << QDate(1999, 6, 5);
        QTest::newRow("not a date") << "2024-13-45" << QDate();
        // February has no 31st day. The result is an invalid date, not one moved on into March.
        QTest::newRow("invalid day") << "31.2.2024" << QDate();
    }
    void datesUseDotsDayFirst() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateText::Parse(text), date);
        // Formatting and parsing again must give the same date; an invalid date has no text to go
        // through this.
        if (date.isValid()) QCOMPARE(DateText::Parse(DateText::Format(date)), date);
    }
    void dateFormat() {
        QCOMPARE(DateText::Format(QDate(2024, 3, 1)), QString("1.3.2024"));
        // Day and month have no leading zeros, but the year is filled up to four digits.
        QCOMPARE(DateText::Format(QDate(999, 1, 2)), QString("2.1.0999"));
    }
};

TAVRINO_TEST(IniTest)
#include "IniTest.moc"
