/*
 * Checks the static text and path helpers of TFTAVR and the built-in tables of TMyAppConfig. The
 * helpers are called without a main window, with rows from the _data slot of the same name. The
 * table tests construct a settings object, load nothing into it and compare it with complete
 * literal copies. Position counts in these tables, so inserting or moving a column fails here even
 * when its text is right.
 */
#include "app/Hlavni.h"
#include "settings/Appconfig.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

class MainUtilsTest : public QObject {
    Q_OBJECT
private slots:
    void safeFileName_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        // Each of the seven characters becomes one underscore, so the name keeps its length.
        QTest::newRow("the seven characters") << "a*b\"c:d/e?f,g\\h"
                                              << "a_b_c_d_e_f_g_h";
        // The blank at the end is part of the expected name: nothing is trimmed.
        QTest::newRow("kept: < > | and blanks") << "Film <1> | dva "
                                                << "Film <1> | dva ";
        // Letters with diacritics pass unchanged. The colon and the question mark are replaced,
        // while the blank after the colon stays.
        QTest::newRow("Czech") << QString::fromUtf8("Pelíšky: 1999?") << QString::fromUtf8("Pelíšky_ 1999_");
        QTest::newRow("empty") << ""
                               << "";
    }
    void safeFileName() {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QCOMPARE(TFTAVR::SafeFileName(text), name);
    }

    void addTrailingBackslash_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        // Despite the method's name, the character added is a forward slash, and a path that
        // already ends in one is left as it is.
        QTest::newRow("without") << "/home/filmy"
                                 << "/home/filmy/";
        QTest::newRow("with") << "/home/filmy/"
                              << "/home/filmy/";
        // An empty path turns into the root folder, so a caller for whom empty means "not set" has
        // to test that before the call.
        QTest::newRow("empty") << ""
                               << "/";
    }
    void addTrailingBackslash() {
        QFETCH(QString, path);
        QFETCH(QString, result);
        QCOMPARE(TFTAVR::AddTrailingBackslash(path), result);
    }

    void folderExists() {
        QTemporaryDir dir;
        // A plain file gives a path that exists without being a folder, which must count as false.
        QFile f(dir.filePath("soubor"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(TFTAVR::FolderExists(dir.path()));
        // The form with a trailing slash, as AddTrailingBackslash returns it, has to be recognised
        // too.
        QVERIFY(TFTAVR::FolderExists(dir.path() + "/"));
        QVERIFY(!TFTAVR::FolderExists(f.fileName()));
        QVERIFY(!TFTAVR::FolderExists(dir.filePath("nic")));
        // A QDir made from an empty path stands for the current folder, so the empty text must be
        // ruled out separately.
        QVERIFY(!TFTAVR::FolderExists(""));
    }

    void wrapCData_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wrapped");
        QTest::addColumn<QString>("parsed"); // what an XML reader gets back
        // Empty text stays empty and does not become a CDATA section without content.
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("plain") << QString::fromUtf8("Pelíšky") << QString::fromUtf8("<![CDATA[Pelíšky]]>")
                               << QString::fromUtf8("Pelíšky");
        // The ampersand is escaped although XML does not decode entities inside CDATA. A reader
        // therefore gets the literal characters &amp; and must decode them itself.
        QTest::newRow("ampersand") << "Tom & Jerry"
                                   << "<![CDATA[Tom &amp; Jerry]]>"
                                   << "Tom &amp; Jerry";
        QTest::newRow("markup stays") << "<b>x</b>"
                                      << "<![CDATA[<b>x</b>]]>"
                                      << "<b>x</b>";
        // The marker ]]> would close the section early, so it is split over two: the first holds
        // a]] and the second >b, which read together give the text back.
        QTest::newRow("end marker inside") << "a]]>b"
                                           << "<![CDATA[a]]]]><![CDATA[>b]]>"
                                           << "a]]>b";
    }
    void wrapCData() {
        QFETCH(QString, text);
        QFETCH(QString, wrapped);
        QFETCH(QString, parsed);
        QCOMPARE(TFTAVR::WrapCData(text), wrapped);
        // Empty text has no wrapped form to parse, so the round trip is left out.
        if (text.isEmpty()) return;
        // The reader needs a root element around the sections; readElementText() then joins
        // neighbouring sections into one text.
        QXmlStreamReader xml("<v>" + wrapped + "</v>");
        QVERIFY(xml.readNextStartElement());
        QCOMPARE(xml.readElementText(), parsed);
        QVERIFY(!xml.hasError());
    }

    void makeBackupName_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("name");
        // Day.month.year turns into two digits each of month, day and year: 1.2.2011 gives 02, 01,
        // 11.
        QTest::newRow("1 February 2011") << "1.2.2011"
                                         << "020111";
        QTest::newRow("8 October 2011") << "8.10.2011"
                                        << "100811";
        QTest::newRow("leading zeros") << "05.03.2024"
                                       << "030524";
        QTest::newRow("end of year") << "31.12.1999"
                                     << "123199";
        // Only the last two digits of the year reach the name, so 11 and 2011 give the same
        // result.
        QTest::newRow("two-digit year") << "1.2.11"
                                        << "020111";
        // Text that is not a date gives the fixed name zal07 instead of an error.
        QTest::newRow("weekday") << QString::fromUtf8("pondělí") << "zal07";
        // An impossible day is refused and not rolled over; counting on to 3 March would have
        // given 030311.
        QTest::newRow("no such day") << "31.2.2011"
                                     << "zal07";
        QTest::newRow("empty") << ""
                               << "zal07";
    }
    void makeBackupName() {
        QFETCH(QString, date);
        QFETCH(QString, name);
        QString buffer = date;
        // The same string is input and output, so the function must finish reading the date before
        // it writes the name.
        QString& out = TFTAVR::MakeBackupName(buffer, buffer);
        QCOMPARE(&out, &buffer); // written into the buffer that held the date
        QCOMPARE(buffer, name);
    }

    // ---- fixed tables of the settings object ----

    void filmColumns() {
        // Default-constructed with nothing loaded, so the values compared are the built-in ones.
        const TMyAppConfig c;
        // In these rows kind 1 goes with numbers, 2 with yes/no fields, 3 with dates and 0 with
        // the rest. Column 51 is 0 here, although the medium table has 1 for the same field.
        struct Row {
            int index;
            const char* field;
            const char* caption;
            int kind;
        };
        const Row rows[] = {
            {0, "nazev", "Název", 0},
            {1, "original_nazev", "Původní název", 0},
            {2, "cislo", "Číslo", 1},
            {3, "typ", "Typ", 0},
            {4, "rezie", "Režie", 0},
            {5, "zeme", "Země", 0},
            {6, "rok", "Rok", 1},
            {7, "delka", "Délka", 1},
            {8, "herci", "Herci", 0},
            {9, "hlavni_role", "Hlavní role", 0},
            {10, "zanr", "Žánr", 0},
            {11, "zvuky", "Zvuky", 0},
            {12, "titulky", "Titulky", 0},
            {13, "namet", "Namet", 0},
            {14, "scenar", "Scénář", 0},
            {15, "kamera", "Kamera", 0},
            {16, "hudba", "Hudba", 0},
            {17, "zvuk", "Zvuk", 0},
            {18, "edice", "Edice", 0},
            {19, "distributor", "Distributor", 0},
            {20, "producent", "Producent", 0},
            {21, "info", "Obsah", 0},
            {22, "vinfo", "Poznámka", 0},
            {23, "svinfo", "Krátká poznámka", 0},
            {24, "kvalita", "Kvalita", 1},
            {25, "hodnoceni", "Hodnoceni", 1},
            {26, "vhodnoceni", "Vlastni hodnoceni", 1},
            {27, "shlednuto", "Shlednuto", 2},
            {28, "jeobal", "Obal?", 2},
            {29, "jebooklet", "Booklet?", 2},
            {30, "datum_editace", "Datum editace", 3},
            // The list query names these four columns so; the index and caption stay.
            {31, "norma_obrazu", "Norma obrazu", 0},
            {32, "format_obrazu", "Formát obrazu", 0},
            {33, "status", "Status", 0},
            {34, "v_check1", "Vlastní Ano/Ne 1", 2},
            {35, "v_check2", "Vlastní Ano/Ne 2", 2},
            {36, "v_check3", "Vlastní Ano/Ne 3", 2},
            {37, "v_cislo1", "Vlastní číslo 1", 1},
            {38, "v_cislo2", "Vlastní číslo 2", 1},
            {39, "v_text1", "Vlastní text 1", 0},
            {40, "v_text2", "Vlastní text 2", 0},
            {41, "v_text3", "Vlastní text 3", 0},
            {42, "v_text4", "Vlastní text 4", 0},
            {43, "ks", "Ks k dispozici", 1},
            {44, "dks", "Celkem ks", 1},
            {45, "carovy_kod", "Čárový kód", 0},
            {46, "umisteni", "Umístění", 0},
            {47, "m_medium", "Médium", 0},
            {48, "datum", "Datum vložení", 3},
            {49, "kolekce_nazev", "Kolekce", 0},
            {50, "kolekce_tema", "Téma", 0},
            {51, "vlicislo", "Číslo typu", 0},
            {52, "shlednuto_datum", "Datum shlédnutí", 3},
            {53, "shlednuto_krat", "Kolikrát shlédnuto", 1},
            {54, "", "", 0},
        };
        // The size comes first, because the loop below indexes up to 54, a last slot whose field
        // and caption are empty.
        QCOMPARE(int(c.FilmColumns.size()), 55);
        for (const Row& r : rows) {
            const TListColumn& col = c.FilmColumns[r.index];
            // Field, caption and kind are tested in one condition; the message names the index and
            // the field actually found.
            QVERIFY2(col.Field == r.field && col.Caption == QString::fromUtf8(r.caption) &&
                         col.Kind == r.kind,
                     qPrintable(QString::number(r.index) + " " + col.Field));
        }
    }

    void otherColumns() {
        const TMyAppConfig c;
        // Flattens a table to texts such as nazev|Název|0, so that one list comparison covers
        // content, order and length. The auto parameter lets tables of different container types
        // share it.
        auto joined = [](const auto& table) {
            QStringList out;
            for (const TListColumn& col : table)
                out << col.Field + "|" + col.Caption + "|" + QString::number(col.Kind);
            return out;
        };
        // Adjacent literals are joined before the split, so a caption may run over two source
        // lines. A semicolon inside a caption would break it apart.
        const QStringList medium =
            QString::fromUtf8(
                "nazev|Název|0;carovy_kod|Čárový "
                "kód|0;typ|Typ|0;lokace|Umístění|0;medium|Médium|0;cislo|Číslo|1;"
                "vlicislo|Číslo typu|1;ks|Ks|1;dks|Celkem "
                "ks|1;copyprotected|Copyprotected|2;pocetfilmu|Počet filmů|1;"
                "ksmedii|Ks medií|1;pujcovne|Půjčovné|1;reserve|Rezervováno|2;nakupni_cena|Nákupní cena|1;"
                "velikost|Velikost|1;region|Region|0;datum_editace|Datum editace|3;datum|Datum vložení|3;"
                "kolekce_nazev|Kolekce|0;kolekce_tema|Téma|0;delka|Délka|1;jepotisk|Potisk?|2")
                .split(';');
        const QStringList collection =
            QString::fromUtf8(
                "nazev|Název|0;cislo|Číslo|1;carovy_kod|Čárový kód|0;tema|Téma|0;kompletni|Kompletni|2;"
                "pocetmedii|Médií v kolekci|1;datum|Datum|3;datum_editace|Datum editace|3;delka|Délka|1")
                .split(';');
        const QStringList contact =
            QString::fromUtf8(
                "jmeno|Jméno|0;prijmeni|Příjmení|0;carovy_kod|Čárový "
                "kód|0;ulice|Ulice|0;obec|Obec|0;psc|PSČ|0;"
                "telefon|Telefon|0;email|Email|0;icq|ICQ|0;info|Info|0;cstat|Celkem půjčeno|1;"
                "stat|Půjčeno za období|1;datum|Datum|3;datum_editace|Datum editace|3;ok|Spolehlivý|0;"
                "novinky|Zasílat novinky|2;sleva|Sleva|1;web|WWW|0")
                .split(';');
        QCOMPARE(joined(c.MediumColumns), medium);
        QCOMPARE(joined(c.CollectionColumns), collection);
        QCOMPARE(joined(c.ContactColumns), contact);

        // The order is compared as well: < stands at 0 and > at 4, followed by the operators
        // written as words.
        QStringList ops(c.FilterOperators.begin(), c.FilterOperators.end());
        QCOMPARE(ops, QString::fromUtf8(
                          "<,<=,=,>=,>,obsahuje,ano,ne,nevyplněný,vyplněný,neobsahuje,končí na,začíná na")
                          .split(','));
        QVERIFY(c.DeleteEmptyMedium);
    }

    void xlsColumns() {
        TMyAppConfig c;
        QCOMPARE(int(c.XlsColumns.size()), 66);
        // split() keeps empty parts, so the ten semicolons after "Půjčeno celkem" (49) yield nine
        // empty captions, and "Edice" lands at 59.
        const QStringList fixed =
            QString::fromUtf8(
                "Číslo média;Datum vložení média;Čár. kód média;Typ média;Ks médií;Umístění;Číslo "
                "filmu;Datum vložení;"
                "Název;Původní název;Typ;Žánr;Zvuky;Titulky;Rok;Délka;Obsah;Režie;Hlavní "
                "role;Herci;Země;Námět;"
                "Scénář;Kamera;Hudba;Zvuk;Poznamka;Shlednuto;Hodnocení;Vl. hodnocení;Distributor;Norma "
                "obrazu;"
                "Formát obrazu;Kvalita;Menu;Url;Film na KVL;Komentáře na KVL;Cena;Půjčovné;Formát videa;"
                "Video v kbps;Formát audia;Audio v kbps;Rozliseni;Framerate;Velikost;Status;Půjčeno za "
                "období;"
                "Půjčeno celkem;;;;;;;;;;Edice;Medium;Soubor;Cesta;Kolekce;Č. typu;Č. typu medium")
                .split(';');
        // Guards the expected list itself: a lost semicolon would shift the captions and let the
        // loop index past the end.
        QCOMPARE(fixed.size(), 66);
        for (int i = 0; i < 66; ++i) {
            QCOMPARE(c.XlsColumns[i].Caption, fixed[i]); // 50..58 empty until the settings are loaded
            // Every column starts selected, those without a caption included.
            QVERIFY(c.XlsColumns[i].Selected);
        }
    }
};

TAVRINO_TEST(MainUtilsTest)
#include "MainUtilsTest.moc"
