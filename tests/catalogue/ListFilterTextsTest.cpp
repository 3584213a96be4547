/*
 * Checks the functions that turn filter settings and typed text into filter expressions, with no
 * database or window involved. Film panel rows each carry a small function that changes a fresh
 * state, and the resulting text is compared whole. Letters and quick searches are checked the same
 * way, some of them only by their beginning, end or number of conditions. Whether the expressions
 * select the right rows is left to ListFiltersTest.
 */
#include "catalogue/ListFilterTexts.h"
#include "support/TestRegistry.h"

#include <QTest>
#include <functional>

using namespace ListFilterTexts;
using S = FilmFilterState;

// Qt must know this type before a test data column can hold it and QFETCH can read it back.
Q_DECLARE_METATYPE(std::function<void(FilmFilterState&)>)

// The expressions go to the reports byte for byte, so they are pinned with their blanks.
class ListFilterTextsTest : public QObject {
    Q_OBJECT
    using Setup = std::function<void(FilmFilterState&)>;

private slots:
    // Each setup starts from a default state, so a row names only what it switches on. The lambdas
    // are wrapped in Setup because a value streamed into a row must have exactly the column's
    // type.
    void filmExpression_data() {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing on") << Setup([](S&) {}) << "";
        // Flags count from 0 and places in the pattern from 1: flags[1] puts "1" in the second of
        // eight places.
        QTest::newRow("flag 2") << Setup([](S& s) { s.flags[1] = true; }) << " vlajecky like '_1______'";
        // All flags share one pattern, while the name is a condition of its own. The double blank
        // after "and" arises because the name condition begins with a blank.
        QTest::newRow("flags 1 and 3, name alien") << Setup([](S& s) {
            s.flags[0] = s.flags[2] = true;
            s.texts[S::Nazev] = {true, QStringLiteral(" alien ")};
        }) << " vlajecky like '1_1_____' and  nazev like '%alien%' ";
        // A ticked box counts even when trimming leaves nothing; '%%' then matches every value
        // except NULL.
        QTest::newRow("blanks only") << Setup([](S& s) {
            s.texts[S::Nazev] = {true, QStringLiteral("   ")};
        }) << " nazev like '%%' ";
        // Only the apostrophe is doubled. The percent sign and underscore go through and so act as
        // wildcards in what the user types.
        QTest::newRow("apostrophe, wildcards and backslash kept") << Setup([](S& s) {
            s.texts[S::Herci] = {true, QStringLiteral("Tom's 5_%\\")};
        }) << " herci like '%Tom''s 5_%\\%' ";
        // Ten days before 10 August 2011 is 31 July; the comparison is strict, so a film dated 31
        // July is not news.
        QTest::newRow("news") << Setup([](S& s) { s.novinky = true; }) << " datum > '2011-07-31' ";
        QTest::newRow("number") << Setup([](S& s) {
            s.cislo = true;
            s.cisloOp = QStringLiteral(">");
            s.cisloValue = 120;
        }) << " cislo > '120' ";
        QTest::newRow("unticked text ignored") << Setup([](S& s) {
            s.texts[S::Rok] = {false, QStringLiteral("199")};
        }) << "";
        // Pins the order of the conditions, which is not that of the text fields: the date follows
        // x0 and the number follows x4. The number's operator and value are left at their
        // defaults, hence cislo = '0'.
        QTest::newRow("every condition in order")
            << Setup([](S& s) {
                   s.flags[7] = true;
                   for (int f = 0; f < S::TextFieldCount; ++f)
                       s.texts[size_t(f)] = {true, QStringLiteral("x%1").arg(f)};
                   s.novinky = s.cislo = true;
                   // One switch does not mean one value: pujceno and reserve ask for '1', while
                   // jebooklet, jeobal and shlednuto ask for '0'.
                   s.yesNo.fill(true);
                   s.zanr = s.zvuk = s.titulky = true;
                   // The choices come in as ready text containing OR, so the result must put each
                   // in brackets; otherwise the OR would reach past the neighbouring "and"
                   // conditions.
                   s.genreFilter = QStringLiteral("f_zanr.zanr_id =6 OR f_zanr.zanr_id =11");
                   s.audioFilter = QStringLiteral(" (f_zvuk.zvuk_id ='58' and f_zvuk.kanal_id ='2') ");
                   s.subtitleFilter = QStringLiteral(" f_tit.tit_id ='58'");
               })
            << " vlajecky like '_______1' and  nazev like '%x0%'  and  datum > '2011-07-31'  and "
               " original_nazev like '%x1%'  and  rezie like '%x2%'  and  zeme like '%x3%'  and "
               " rok like '%x4%'  and  cislo = '0'  and  typ like '%x5%'  and  umisteni like '%x6%'  and "
               " status like '%x7%'  and  edice like '%x8%'  and  herci like '%x9%'  and  pujceno = '1' and "
               " reserve = '1' and  jebooklet = '0' and  jeobal = '0' and  shlednuto = '0' and "
               " (f_zanr.zanr_id =6 OR f_zanr.zanr_id =11)  and  ( (f_zvuk.zvuk_id ='58' and "
               "f_zvuk.kanal_id ='2') )  and  ( f_tit.tit_id ='58') ";
    }
    void filmExpression() {
        QFETCH(Setup, setup);
        QFETCH(QString, expected);
        FilmFilterState s;
        setup(s);
        QCOMPARE(FilmFilterExpression(s, QDate(2011, 8, 10), 10), expected);
    }

    void comparisonCycle() {
        QCOMPARE(NextComparison("="), QString(">"));
        QCOMPARE(NextComparison(">"), QString("<"));
        QCOMPARE(NextComparison("<"), QString("="));
    }

    // The 38 captions are 26 letters, CH, "#" and ten digits. CH follows H at index 8, "#" is at
    // 27 and "0" at 28, and buttons are addressed by these indexes.
    void letters() {
        const QStringList& c = LetterCaptions();
        QCOMPARE(c.size(), 38);
        QCOMPARE(c.mid(7, 3), QStringList({"H", "CH", "I"}));
        QCOMPARE(c.mid(26, 3), QStringList({"Z", "#", "0"}));
        QCOMPARE(c.last(), QString("9"));
        QCOMPARE(LetterExpression("A"), QString("n = 'a'"));
        QCOMPARE(LetterExpression("CH"), QString("n = 'ch'"));
        QCOMPARE(LetterExpression("0"), QString("n = '0'"));
        // "#" stands for 1 to 9 only, since "0" has its own button: "1984" falls under "#" but
        // "007" under "0". The uneven blanks are part of the expected text.
        QCOMPARE(LetterExpression("#"),
                 QString("n = '1' or n = '2' or n = '3' or n = '4' or n = '5' or n = '6' "
                         "or n = '7' or n = '8'  or n = '9'"));
    }

    // The typed text is trimmed and its apostrophe doubled; only d_nazev gets it without accents,
    // with the case kept. The 28 ORs join 29 conditions, which is why a search for blanks gives
    // '%%' 29 times.
    void filmSearch() {
        const QString e = SearchExpression(ListKind::Films, QString::fromUtf8("  Říms'KÝ "));
        QVERIFY(e.startsWith(QString::fromUtf8("(nazev like '%Říms''kÝ%' OR d_nazev like '%Rims''kY%' OR "
                                               "original_nazev like '%Říms''kÝ%' OR ")));
        QVERIFY(e.endsWith(QString::fromUtf8(" OR hlavni_role like '%Říms''kÝ%')")));
        QCOMPARE(e.count(" OR "), 28);
        QVERIFY(!e.contains(" info like"));
        QCOMPARE(SearchExpression(ListKind::Films, "   ").count("like '%%'"), 29);
    }

    // An expected text starting with "... " is compared with the end of the result only.
    void otherSearches_data() {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("media number")
            << 1 << "12"
            << "nazev like '%12%' or carovy_kod like '%12%' or typ like '%12%' or lokace "
               "like '%12%' or kolekce_nazev like '%12%' or kolekce_tema like '%12%' or "
               "medium like '%12%' or stav like '%12%' or cislo = '12' ";
        // Media searches add a number condition with leading zeros dropped, "007" becoming 7, but
        // none when the number is 0 or the text is not numeric.
        QTest::newRow("media 007") << 1 << "007"
                                   << "... or cislo = '7' ";
        QTest::newRow("media 0") << 1 << "0"
                                 << "... or stav like '%0%'";
        QTest::newRow("media text") << 1 << "abc"
                                    << "... or stav like '%abc%'";
        // Collections keep the digits as typed, '012', unlike media.
        QTest::newRow("collection 012")
            << 2 << "012"
            << "nazev like '%012%' or carovy_kod like '%012%' or tema like '%012%' or "
               "cislo = '012' ";
        QTest::newRow("contact apostrophe")
            << 3 << " O'B "
            << "jmeno like '%O''B%' or prijmeni like '%O''B%' or carovy_kod like "
               "'%O''B%' or ulice like '%O''B%' or obec like '%O''B%' or psc like "
               "'%O''B%' or icq like '%O''B%' or email like '%O''B%' or telefon "
               "like '%O''B%'";
        // Contacts get no number condition, so the text must end with the telephone.
        QTest::newRow("contact number") << 3 << "12"
                                        << "... or telefon like '%12%'";
    }
    void otherSearches() {
        QFETCH(int, list);
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString e = SearchExpression(ListKind(list), typed);
        // mid(4) cuts off the marker, three dots and a blank, before comparing.
        if (expected.startsWith("... "))
            QVERIFY2(e.endsWith(expected.mid(4)), qPrintable(e));
        else
            QCOMPARE(e, expected);
    }
};

TAVRINO_TEST(ListFilterTextsTest)
#include "ListFilterTextsTest.moc"
