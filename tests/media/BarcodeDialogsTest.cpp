/*
 * Tests the location barcode dialogs on a temporary catalogue: TFbarcode as generator, decoder and
 * caption editor, and TFaddbarcode, which edits the parts a code is built from. A code has
 * thirteen characters: room, place and shelf with two each, row and box with one each, four for
 * the medium's number and a check digit. The modal dialogs are driven by callbacks that
 * DialogScript runs while the MediaCommands call is waiting, so a callback is registered before
 * the call and must close its dialog.
 */
#include "MediaFixture.h"
#include "db/Dbhlavni.h"
#include "media/Addbarcode.h"
#include "media/Barcode.h"
#include "media/MediaCommands.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/DialogScript.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using MediaFixture::Value;

namespace {
// A database window on a catalogue with the default barcode parts:
//   rooms 0 N/A, 1 pracovna, 2 obyvák, 3 chodba, 4 ložnice; places 0 N/A, 1 skříň, ...;
//   shelves 0 N/A, 1 spodní, 2 prostřední, 3 horní, ...; rows 0 N/A, 1 přední, 2 prostřední, 3 zadní;
//   boxes 0 "7 mm (ultraslim)", 1 "9 mm (slim)", 2 "14 mm (standard)", ...
struct Catalogue {
    // Declared before win, so it is destroyed after it: the database object holds a pointer to
    // these settings, set by OPEN_CATALOGUE.
    TMyAppConfig config;
    MediaFixture::Window win;
    TFdb& db() { return *win.db; }
};

QStringList Shown(const std::array<QComboBox*, 5>& combos) {
    QStringList out;
    for (QComboBox* c : combos)
        out << c->currentText();
    return out;
}
QStringList Shown(const std::array<QLineEdit*, 5>& edits) {
    QStringList out;
    for (QLineEdit* e : edits)
        out << e->text();
    return out;
}
} // namespace

// A macro and not a function, because QVERIFY returns from the function it stands in and must end
// the test itself. tmp is declared ahead of the catalogue and so outlives its window, and the
// filling connection is gone before the window opens. Tests that want other BarcodeNumbers assign
// them afterwards, or Load would replace them. Use it once per function, as it declares names in
// the test's scope.
#define OPEN_CATALOGUE(cat, provider)                                                                        \
    TestEnv::TempDatabase tmp(provider);                                                                     \
    TAVRINO_REQUIRE_DB(tmp);                                                                                 \
    {                                                                                                        \
        Connection fill;                                                                                     \
        QVERIFY(fill.Open(MediaFixture::ParamsOf(tmp), true));                                               \
        QString error;                                                                                       \
        QVERIFY2(MediaFixture::Make(fill, &error), qPrintable(error));                                       \
    }                                                                                                        \
    Catalogue cat;                                                                                           \
    QVERIFY(cat.win.Open(tmp));                                                                              \
    cat.config.Load();                                                                                       \
    cat.db().Config = &cat.config

class BarcodeDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // The generator offers the parts saved last time, builds the code as parts and number change, warns
    // when the number does not fit and remembers the parts it saved with.
    void generator_data() { TestEnv::AddProviderRows(); }
    void generator() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(cat, provider);
        cat.config.BarcodeNumbers = {2, 1, 3, 1, 2};
        DialogScript script;
        script.ModalOf<TFbarcode>([&](TFbarcode& d) {
            d.show();
            // The checks sit in a lambda of their own because a failing QVERIFY or QCOMPARE
            // executes a bare return, which does not fit a callback that returns a result. It also
            // leaves only the inner lambda, so the dialog is still closed below and the test
            // cannot hang on it.
            [&] {
                QVERIFY(!d.PC->isTabVisible(d.PC->indexOf(d.TSdekoder)));
                QCOMPARE(Shown(d.PartCombos),
                         QStringList({QString::fromUtf8("obyvák"), QString::fromUtf8("skříň"), "horní",
                                      QString::fromUtf8("přední"), "14 mm (standard)"}));
                QCOMPARE(d.GeneratorLabels[0]->text(), QString::fromUtf8("Místnost"));
                // The saved numbers {2, 1, 3, 1, 2} give 02 01 03 1 2, then 0057 for medium 57.
                // The last digit follows EAN-13: the odd places add up to 6, the even ones to 15,
                // times 3 is 45; 51 needs 9 to reach 60.
                QCOMPARE(d.Evysledek->text(), QString("0201031200579"));
                QVERIFY(d.Lvarovani->isHidden());
                d.PartCombos[0]->setCurrentIndex(4); // ložnice
                // Room 4 instead of 2 raises the weighted sum by 2 times 3 to 57, so the check
                // digit becomes 3.
                QCOMPARE(d.Evysledek->text(), QString("0401031200573"));
                d.Ecislomedia->setText("123456");
                // The number has four places, so 123456 is cut to 1234 and the warning names what
                // is left. The last digit is taken from the result, which limits the comparison to
                // the first twelve.
                QCOMPARE(d.Evysledek->text(), QString("040103121234") + d.Evysledek->text().right(1));
                QVERIFY(!d.Lvarovani->isHidden());
                QVERIFY(d.Lvarovani->text().contains("1234"));
                d.Ecislomedia->setText("");
                // An empty number is filled up with zeros and raises no warning.
                QCOMPARE(d.Evysledek->text().mid(8, 4), QString("0000"));
                QVERIFY(d.Lvarovani->isHidden());
                d.Ecislomedia->setText("57");
            }();
            d.SBsave->click();
            return d.result();
        });
        QString code;
        // "neúplný" is no full code, so the parts start from the saved numbers and not from the
        // text.
        QVERIFY(MediaCommands::GenerateLocationBarcode(nullptr, cat.db(), "neúplný", "57", &code));
        QCOMPARE(code, QString("0401031200573"));
        QCOMPARE(cat.config.BarcodeNumbers, (std::array<int, 5>{4, 1, 3, 1, 2}));
        QVERIFY(script.Unexpected.isEmpty());
    }

    // A full code sets the parts it names; a piece that names no part leaves the first part of its kind. A
    // short code uses the parts saved last time, the parts numbered 0 when none were saved. Closing without
    // saving hands nothing back.
    void generatorPresets_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Ten characters are compared: the five parts and the first two digits of 0057. Here 03 02
        // 02 0 3 is followed by 00.
        QTest::newRow("full code") << "0302020300579"
                                   << "0302020300";
        // Piece by piece: 09 is no known room and becomes 00, 02 and 02 stay, A is no row and
        // becomes 0, 3 stays.
        QTest::newRow("unknown room, letter as row") << "090202A300579"
                                                     << "0002020300";
        QTest::newRow("short code, nothing saved") << "12345"
                                                   << "0000000000";
    }
    void generatorPresets() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        OPEN_CATALOGUE(cat, QStringLiteral("SQLite"));
        // All zero, so any other part number in the result must come from the code itself.
        cat.config.BarcodeNumbers = {0, 0, 0, 0, 0};
        DialogScript script;
        script.ModalOf<TFbarcode>([&](TFbarcode& d) {
            d.show();
            [&] { QCOMPARE(d.Evysledek->text().left(10), expected); }();
            d.close();
            return d.result();
        });
        QString result = "unchanged";
        QVERIFY(!MediaCommands::GenerateLocationBarcode(nullptr, cat.db(), code, "57", &result));
        QCOMPARE(result, QString("unchanged"));
        QCOMPARE(cat.config.BarcodeNumbers, (std::array<int, 5>{0, 0, 0, 0, 0}));
    }

    // The decoder shows the code as given, the part of each piece or that none was found, and the number
    // of characters 9-12.
    void decoder_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("parts");
        QTest::addColumn<QString>("number");
        QTest::newRow("example") << "0201031200579"
                                 << QString::fromUtf8("obyvák|skříň|horní|přední|14 mm (standard)") << "0057";
        QTest::newRow("wrong check digit, other number")
            << "0201031201231" << QString::fromUtf8("obyvák|skříň|horní|přední|14 mm (standard)") << "0123";
        // Split as 09, x1, 03, 9, 8, 0057, 9: only shelf 03 is found, and the other pieces are
        // shown in brackets as they were read.
        QTest::newRow("unknown and unreadable pieces")
            << "09x1039800579"
            << QString::fromUtf8("nenalezeno (09)|nenalezeno (x1)|horní|nenalezeno (9)|nenalezeno (8)")
            << "0057";
    }
    void decoder() {
        QFETCH(QString, code);
        QFETCH(QString, parts);
        QFETCH(QString, number);
        OPEN_CATALOGUE(cat, QStringLiteral("SQLite"));
        DialogScript script;
        // The command returns nothing, so without this flag the test would pass even if no dialog
        // opened.
        bool ran = false;
        script.ModalOf<TFbarcode>([&](TFbarcode& d) {
            d.show();
            ran = true;
            [&] {
                QCOMPARE(d.PC->currentWidget(), d.TSdekoder);
                QVERIFY(!d.PC->isTabVisible(d.PC->indexOf(d.TSgenerator)));
                QVERIFY(!d.PC->isTabVisible(d.PC->indexOf(d.TSnastav)));
                QCOMPARE(d.Evstup->text(), code);
                QCOMPARE(Shown(d.DecodedParts).join('|'), parts);
                // The property has to agree with the text in both directions, set for missing
                // parts and clear for found ones.
                for (QLineEdit* e : d.DecodedParts)
                    QCOMPARE(e->property("notFound").toBool(), e->text().startsWith("nenalezeno"));
                // Taken from the code and not from the 57 given to the command, as the row with
                // 0123 shows.
                QCOMPARE(d.EDcislomedia->text(), number);
            }();
            d.SBstorno->click();
            return d.result();
        });
        MediaCommands::DecodeLocationBarcode(nullptr, cat.db(), code, "57");
        QVERIFY(ran);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Only a code of thirteen characters reaches the decoder.
    void decoderRefusesOtherLengths() {
        OPEN_CATALOGUE(cat, QStringLiteral("SQLite"));
        for (const char* code : {"020103120057", "", "02010312005790"}) {
            DialogScript script;
            script.AutoOkMessages();
            MediaCommands::DecodeLocationBarcode(nullptr, cat.db(), code, "57");
            QCOMPARE(script.MessageTexts(), QStringList{MessageText(161)});
            QCOMPARE(script.Asked.first().caption, MessageText(1));
            QCOMPARE(script.Asked.size(), 1); // no dialog
        }
    }

    // A new caption shows on both pages at once and in the settings; the field labels stay.
    void captions() {
        OPEN_CATALOGUE(cat, QStringLiteral("SQLite"));
        // Built directly instead of through MediaCommands, so it is shown without blocking and
        // needs no script.
        TFbarcode d(nullptr, cat.db(), cat.config);
        d.show();
        QCOMPARE(d.CaptionEdits[4]->text(), QString::fromUtf8("Krabička"));
        d.CaptionEdits[0]->setText("Pokoj");
        d.SBsavenast->click();
        QCOMPARE(d.GeneratorLabels[0]->text(), QString("Pokoj"));
        QCOMPARE(d.DecoderLabels[0]->text(), QString("Pokoj"));
        QCOMPARE(cat.config.BarcodeCaptions[0], QString("Pokoj"));
        QCOMPARE(cat.config.BarcodeCaptions[1], QString::fromUtf8("Umístění"));
        QVERIFY(d.isVisible()); // stays open
        // Saving captions is separate from saving a barcode and must not set Saved.
        QVERIFY(!d.Saved);
    }

    // The part editor: proposal, refused duplicates on add and edit, the edited part saved even after
    // another row became current, limits, keys off while editing, and the last part kept.
    void partEditor_data() { TestEnv::AddProviderRows(); }
    void partEditor() {
        QFETCH(QString, provider);
        OPEN_CATALOGUE(cat, provider);
        Connection& conn = *cat.db().UniDatabase;
        DialogScript script;
        script.AutoOkMessages();
        {
            // The last argument is typ in c_barcode. Rooms have two places in the code, hence the
            // limit of 99.
            TFaddbarcode e(nullptr, conn, 0);
            e.show();
            QCOMPARE(e.UQbarcode->RecordCount(), 5);
            QCOMPARE(e.SEkod->maximum(), 99);
            e.TBpridat->trigger();
            // Rooms 0 to 4 exist, so 5 is the first free number.
            QCOMPARE(e.SEkod->value(), 5);
            QVERIFY(!e.TBsmazat->isEnabled() && !e.DeleteKey->isEnabled());
            e.Enazev->setText("Sklep");
            // 2 belongs to obyvák. A refused save must keep the panel open so that the entry can
            // be corrected.
            e.SEkod->setValue(2);
            e.SBsave->click();
            QCOMPARE(script.MessageTexts(), QStringList{QString::fromUtf8("Číslo je duplicitní")});
            QVERIFY(e.PanelOpen);
            e.SEkod->setValue(7);
            e.SBsave->click();
            QVERIFY(!e.PanelOpen);
            QCOMPARE(e.UQbarcode->Text("nazev"), QString("Sklep")); // the new part is current
            QCOMPARE(Value(conn, "select cislo from c_barcode where typ=0 and nazev='Sklep'"), QString("7"));

            // Edit "obyvák" (2), move to another row, try another part's number, then a free one.
            QVERIFY(e.UQbarcode->Locate("cislo", 2));
            e.TBeditovat->trigger();
            QCOMPARE(e.Enazev->text(), QString::fromUtf8("obyvák"));
            // From here the current row (3) differs from the row being edited (2). The save must
            // go to the row that editing began with, or chodba would be overwritten; the last
            // query in this block checks that.
            QVERIFY(e.UQbarcode->Locate("cislo", 3));
            e.DeleteKey->trigger(); // F8 does nothing while editing
            QCOMPARE(Value(conn, "select count(*) from c_barcode where typ=0"), QString("6"));
            e.Enazev->setText("Obývací pokoj");
            // 1 is taken by pracovna, so this brings the second duplicate message.
            e.SEkod->setValue(1);
            e.SBsave->click();
            QCOMPARE(script.MessageTexts().size(), 2);
            QVERIFY(e.PanelOpen);
            e.SEkod->setValue(8);
            e.SBsave->click();
            QVERIFY(!e.PanelOpen);
            QCOMPARE(Value(conn, "select nazev from c_barcode where typ=0 and cislo=8"),
                     QString::fromUtf8("Obývací pokoj"));
            QCOMPARE(Value(conn, "select nazev from c_barcode where typ=0 and cislo=3"), QString("chodba"));
        }
        {
            // Leaves boxes 0 and 1: the first deletion is allowed, the second meets the last part
            // and is refused.
            QVERIFY(conn.Exec("delete from c_barcode where typ=4 and cislo>1"));
            TFaddbarcode e(nullptr, conn, 4);
            e.show();
            QCOMPARE(e.SEkod->maximum(), 9);
            script.Button(QMessageBox::Yes);
            e.DeleteKey->trigger();
            QCOMPARE(script.Asked.last().text, QString::fromUtf8("Opravdu chcete smazat 7 mm (ultraslim)?"));
            QCOMPARE(e.UQbarcode->RecordCount(), 1);
            e.TBsmazat->trigger();
            QCOMPARE(script.MessageTexts().last(),
                     QString::fromUtf8("Záznam nejde smazat, musí být alespoň jeden."));
            QCOMPARE(Value(conn, "select count(*) from c_barcode where typ=4"), QString("1"));
        }
        TFaddbarcode rows(nullptr, conn, 3);
        QCOMPARE(rows.SEkod->maximum(), 9); // one place in the code, like boxes
        QVERIFY(script.Unexpected.isEmpty());
    }
};

TAVRINO_TEST(BarcodeDialogsTest)
#include "BarcodeDialogsTest.moc"
