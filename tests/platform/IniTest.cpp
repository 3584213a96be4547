#include "platform/Ini.h"
#include "platform/DateText.h"
#include "platform/TextEncoding.h"
#include "support/TestRegistry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <iconv.h>

class IniTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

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
        QCOMPARE(ini.ReadString("OBECNE", "klic", "x"), QString::fromUtf8("hodnota, s čárkou = a rovnítkem"));
        QCOMPARE(ini.ReadInteger("obecne", "CISLO", 7), 31);
        QCOMPARE(ini.ReadInteger("obecne", "spatne", 7), 7);
        QCOMPARE(ini.ReadInteger("obecne", "prazdne", 7), 7);
        QCOMPARE(ini.ReadInteger("obecne", "zaporne", 7), -5);
        QCOMPARE(ini.ReadInteger("obecne", "dolar", 7), 16);
        QCOMPARE(ini.ReadInteger("obecne", "chybi", 7), 7);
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
        QString path = dir.path() + "/sub/folder/b.ini";
        IniFile ini(path);
        ini.WriteString("B", "z", "1");
        ini.WriteString("A", "y", "text = with, signs");
        ini.WriteBool("b", "X", true);
        ini.WriteString("b", "Z", "2");
        QVERIFY(ini.UpdateFile());
        IniFile back(path);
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
        IniFile utf(Write("utf.ini", "\xEF\xBB\xBF[s]\nk=" + czech.toUtf8() + "\n"));
        QCOMPARE(utf.ReadString("s", "k"), czech);
    }

    void interruptedSaveLeavesOldFile() {
        QString path = Write("keep.ini", "[s]\r\nk=stary\r\n");
        IniFile ini(path);
        ini.WriteString("s", "k", "novy");
        // The folder becomes read-only, so the temporary file cannot be made: the save fails before any
        // rename.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        const bool isRoot = ::geteuid() == 0;
        const bool saved = ini.UpdateFile();
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (!isRoot) QVERIFY(!saved);
        if (!saved) QCOMPARE(IniFile(path).ReadString("s", "k"), QString("stary"));
        // Writing to a path whose parent is a file fails and reports it.
        IniFile bad(path + "/x.ini");
        bad.WriteString("s", "k", "v");
        QVERIFY(!bad.UpdateFile());
        QCOMPARE(IniFile(path).ReadString("s", "k"), saved ? QString("novy") : QString("stary"));
    }

    void windows1250MatchesIconv() {
        iconv_t cd = iconv_open("UTF-8", "WINDOWS-1250");
        QVERIFY(cd != iconv_t(-1));
        for (int b = 0x80; b < 0x100; ++b) {
            char in[1] = {char(b)};
            char out[8] = {};
            char* ip = in;
            char* op = out;
            size_t il = 1, ol = sizeof out;
            size_t r = iconv(cd, &ip, &il, &op, &ol);
            QString mine = FromWindows1250(QByteArray(1, char(b)));
            if (r == size_t(-1)) {
                QCOMPARE(mine, QString(QChar(0xFFFD)));
            } else {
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
        QTest::newRow("with time") << "01.03.2024 10:00:00" << QDate(2024, 3, 1);
        QTest::newRow("two-digit year") << "5.6.99" << QDate(1999, 6, 5);
        QTest::newRow("not a date") << "2024-13-45" << QDate();
        QTest::newRow("invalid day") << "31.2.2024" << QDate();
    }
    void datesUseDotsDayFirst() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(DateText::Parse(text), date);
        if (date.isValid()) QCOMPARE(DateText::Parse(DateText::Format(date)), date);
    }
    void dateFormat() {
        QCOMPARE(DateText::Format(QDate(2024, 3, 1)), QString("1.3.2024"));
        QCOMPARE(DateText::Format(QDate(999, 1, 2)), QString("2.1.0999"));
    }
};

TAVRINO_TEST(IniTest)
#include "IniTest.moc"
