/*
 * Checks the thirteen-character location code in both directions, parts to text and text to parts,
 * and the c_barcode rows that supply its part numbers. The build and decode tests are plain string
 * checks fed from tables, and limits ties the highest part numbers to the places a code offers.
 * The two database tests run once for each provider row on a catalogue they change as they go, so
 * their steps depend on the order they stand in.
 */
#include "media/BarcodeRules.h"
#include "MediaFixture.h"
#include "support/TestRegistry.h"

#include <QTest>

using TestDb::Value;

class BarcodeRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Pieces are padded to 2, 2, 2, 1 and 1 places, then four for the number, and a check digit
    // follows. For the example, the digits of 020103120057 weighted 1, 3, 1, 3 and so on add up to
    // 51; 9 more reaches the next ten, so the code ends in 9.
    void build_data() {
        QTest::addColumn<QStringList>("parts"); // room, place, shelf, row, box numbers
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("fits");
        const QStringList example = {"2", "1", "3", "1", "2"};
        QTest::newRow("example") << example << "57"
                                 << "0201031200579" << true;
        QTest::newRow("all zero") << QStringList{"0", "0", "0", "0", "0"} << "0"
                                  << "0000000000000" << true;
        QTest::newRow("two-digit parts") << QStringList{"99", "8", "99", "3", "9"} << "1"
                                         << "9908993900011" << true;
        // Build keeps the first four characters, 1234, and still returns a full code with check
        // digit 3. NumberFits is what tells a caller that digits were lost.
        QTest::newRow("number cut to four") << example << "123456"
                                            << "0201031212343" << false;
        QTest::newRow("number of four") << example << "9999"
                                        << "0201031299993" << true;
        QTest::newRow("empty number") << example << ""
                                      << "0201031200005" << true;
        // The letter stays in the padded piece 005a but adds nothing to the sum: 25 from the parts
        // plus 5 makes 30, so the check digit is 0. NumberFits accepts it, so it does not test for
        // digits.
        QTest::newRow("non-digit counts 0") << example << "5a"
                                            << "02010312005a0" << true;
        // Pieces that do not make twelve characters get no check digit and are not cut.
        QTest::newRow("row of two digits") << QStringList{"2", "1", "3", "12", "2"} << "57"
                                           << "0201031220057" << true;
        // The three-digit room makes the pieces thirteen characters long by themselves, so a code
        // of full length does not prove that its last character is a check digit.
        QTest::newRow("room of three digits") << QStringList{"100", "1", "3", "1", "2"} << "57"
                                              << "1000103120057" << true;
        QTest::newRow("kind without parts") << QStringList{"2", "1", "3", "1", ""} << "57"
                                            << "02010310057" << true;
    }
    void build() {
        QFETCH(QStringList, parts);
        QFETCH(QString, number);
        QFETCH(QString, code);
        QFETCH(bool, fits);
        // The loop reads parts[i] without a size test, so a row above needs an entry for each part
        // kind, even if it is an empty string.
        std::array<QString, LocationBarcode::PartKinds> numbers;
        for (int i = 0; i < LocationBarcode::PartKinds; ++i)
            numbers[size_t(i)] = parts[i];
        QCOMPARE(LocationBarcode::Build(numbers, number), code);
        QCOMPARE(LocationBarcode::NumberFits(number), fits);
    }

    // A code is cut at fixed places: two characters each for room, place and shelf, one each for
    // row and box, then four for the number. A bad piece spoils just itself; the pieces behind it
    // are still read from their own places.
    void decode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("parts"); // each kind's number, or "-" for a piece that names no part
        QTest::addColumn<QString>("number");
        QTest::newRow("example") << "0201031200579"
                                 << "2 1 3 1 2"
                                 << "0057";
        // These twelve digits call for a 9, yet the result equals that of the right code: Decode
        // does not refuse a wrong check digit.
        QTest::newRow("wrong check digit") << "0201031200571"
                                           << "2 1 3 1 2"
                                           << "0057";
        QTest::newRow("leading zeros dropped") << "0409000912345"
                                               << "4 9 0 0 9"
                                               << "1234";
        QTest::newRow("letters in the room") << "0x01031200579"
                                             << "- 1 3 1 2"
                                             << "0057";
        QTest::newRow("space in the shelf") << "02010 1200579"
                                            << "2 1 - 1 2"
                                            << "0057";
        QTest::newRow("letter as row") << "020103A200579"
                                       << "2 1 3 - 2"
                                       << "0057";
        // A general text-to-integer conversion would read +1 as 1, so the characters themselves
        // must be digits. The number is not tested this way and keeps its space.
        QTest::newRow("sign is no digit") << "+1010312005 9"
                                          << "- 1 3 1 2"
                                          << "005 ";
        QTest::newRow("twelve characters") << "020103120057"
                                           << "2 1 3 1 2"
                                           << "0057";
        // The shelf piece has one of its two characters, a 0, and counts as no part rather than as
        // shelf 0.
        QTest::newRow("cut short") << "02010"
                                   << "2 1 - - -"
                                   << "";
        QTest::newRow("empty") << ""
                               << "- - - - -"
                               << "";
    }
    void decode() {
        QFETCH(QString, code);
        QFETCH(QString, parts);
        QFETCH(QString, number);
        const LocationBarcode::Decoded d = LocationBarcode::Decode(code);
        QStringList got;
        for (const LocationBarcode::Piece& p : d.parts)
            got << (p.valid ? QString::number(p.number) : QStringLiteral("-"));
        QCOMPARE(got.join(' '), parts);
        QCOMPARE(d.number, number);
        QCOMPARE(d.parts[0].text, code.left(2)); // shown as scanned
    }

    // A number above the limit would take an extra place and shift the pieces after it, as the
    // three-digit room in build_data does, and Decode would then cut the code in the wrong places.
    void limits() {
        for (int type = 0; type < 3; ++type)
            QCOMPARE(BarcodeParts::MaxNumber(type), 99);
        // Rows and boxes have one place in the code.
        QCOMPARE(BarcodeParts::MaxNumber(3), 9);
        QCOMPARE(BarcodeParts::MaxNumber(4), 9);
    }

    // Proposal, the duplicate test on adding and on editing, and the last part kept.
    void partEditor_data() { TestEnv::AddProviderRows(); }
    // SavePart adds a row when the id is empty and edits the row with that id otherwise. An add
    // hands back the new id, which the later steps use; the edits pass null for it.
    void partEditor() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        using BarcodeParts::Outcome;
        int proposed = 0;
        QString error;
        QVERIFY2(BarcodeParts::ProposeNumber(conn, 0, &proposed, &error), qPrintable(error));
        QCOMPARE(proposed, 5); // rooms 0 to 4 ship with a new catalogue
        // Without any row of the type the proposal is 1, although the shipped rooms start at 0.
        QVERIFY(conn.Exec("delete from c_barcode where typ=3"));
        QVERIFY(BarcodeParts::ProposeNumber(conn, 3, &proposed, &error));
        QCOMPARE(proposed, 1);

        const QString count = "select count(*) from c_barcode where typ=0";
        QString id;
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, QString(), "Sklep", 2, &id, &error)),
                 int(Outcome::Duplicate));
        QCOMPARE(Value(conn, count), QString("5"));
        QCOMPARE(Value(conn, "select nazev from c_barcode where typ=0 and cislo=2"),
                 QString::fromUtf8("obyvák"));
        // The same number in another type is no duplicate.
        QCOMPARE(int(BarcodeParts::SavePart(conn, 1, QString(), "Regál", 5, &id, &error)),
                 int(Outcome::Done));
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, QString(), "Dětský 'pokoj'", 5, &id, &error)),
                 int(Outcome::Done));
        QCOMPARE(Value(conn, "select nazev from c_barcode where id=" + id),
                 QString::fromUtf8("Dětský 'pokoj'"));
        QCOMPARE(Value(conn, "select cislo from c_barcode where id=" + id), QString("5"));
        QCOMPARE(Value(conn, "select typ from c_barcode where id=" + id), QString("0"));

        // Editing: another part's number is refused, the part's own number is kept.
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, id, "Půda", 1, nullptr, &error)),
                 int(Outcome::Duplicate));
        QCOMPARE(Value(conn, "select nazev from c_barcode where id=" + id),
                 QString::fromUtf8("Dětský 'pokoj'"));
        // Number 5 is held by this very row, so the duplicate test has to leave the edited id out;
        // otherwise a part could not be renamed without changing its number.
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, id, "Půda", 5, nullptr, &error)), int(Outcome::Done));
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, id, "Půda", 7, nullptr, &error)), int(Outcome::Done));
        QCOMPARE(Value(conn, "select nazev from c_barcode where id=" + id), QString::fromUtf8("Půda"));
        QCOMPARE(Value(conn, "select cislo from c_barcode where id=" + id), QString("7"));
        QCOMPARE(Value(conn, count), QString("6"));

        // Two parts: the first goes, the second stays.
        QVERIFY(conn.Exec("delete from c_barcode where typ=4 and cislo>1"));
        const QString box0 = Value(conn, "select id from c_barcode where typ=4 and cislo=0");
        const QString box1 = Value(conn, "select id from c_barcode where typ=4 and cislo=1");
        QCOMPARE(int(BarcodeParts::DeletePart(conn, 4, box0, &error)), int(Outcome::Done));
        QCOMPARE(int(BarcodeParts::DeletePart(conn, 4, box1, &error)), int(Outcome::LastPart));
        QCOMPARE(Value(conn, "select count(*) from c_barcode where typ=4"), QString("1"));
        // An id of another type deletes nothing.
        QCOMPARE(int(BarcodeParts::DeletePart(conn, 0, box1, &error)), int(Outcome::Done));
        // The delete matches id and type together and answers Done even when it finds no row. Six
        // rooms exist, so the last-part rule does not step in first.
        QCOMPARE(Value(conn, "select count(*) from c_barcode where typ=4"), QString("1"));
    }

    // A failing statement is reported, not taken for a free number.
    void failuresAreReported_data() { TestEnv::AddProviderRows(); }
    void failuresAreReported() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        QVERIFY(conn.Exec("drop table c_barcode"));
        int proposed = 0;
        QString error;
        QVERIFY(!BarcodeParts::ProposeNumber(conn, 0, &proposed, &error));
        QVERIFY(!error.isEmpty());
        error.clear();
        QCOMPARE(int(BarcodeParts::SavePart(conn, 0, QString(), "x", 1, nullptr, &error)),
                 int(BarcodeParts::Outcome::Failed));
        QVERIFY(!error.isEmpty());
        // A failed save must not leave a transaction open, or later statements on this connection
        // would run inside it.
        QVERIFY(!conn.InTransaction());
    }
};

TAVRINO_TEST(BarcodeRulesTest)
#include "BarcodeRulesTest.moc"
