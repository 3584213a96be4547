/*
 * Checks a film's small detail window at two levels: data-driven slots feed plain values to the
 * MiniDetail helpers for flag positions, picture size and service links, and a dialog slot runs
 * the real window on a catalogue for each provider row. The dialog slot writes its film rows and
 * booklets first, then opens the main window, moves its film list to a film and opens the detail
 * from there. DialogScript answers the modal dialog through a callback, where the widgets are
 * compared. Values needed after the dialog closes leave the callback through captured locals.
 */
#include "film/MiniDetail.h"
#include "SwapFixture.h"
#include "db/Dbhlavni.h"
#include "film/FilmPart.h"
#include "film/Minid.h"
#include "platform/db/DataSet.h"
#include "platform/ui/CellColours.h"
#include "support/DialogScript.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using Positions = std::array<int, MiniDetail::FlagCount>;
// QFETCH and addColumn need the array type registered with Qt. The alias is needed as well,
// because the comma in the template arguments would split the macro's argument.
Q_DECLARE_METATYPE(Positions)

namespace {

QByteArray Jpeg(int width, int height) {
    return ImageBytes(width, height, Qt::darkCyan);
}

bool StoreBooklet(Connection& conn, int filmId, const QByteArray& bytes) {
    return conn.WritePicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                             QStringLiteral("film_id=%1").arg(filmId), bytes);
}

// Gives the x of each flag label, or -1 for a hidden one, the same form as the expected rows of
// flagPositions. isVisibleTo asks about the label relative to the dialog, so the answer does not
// depend on the dialog itself being on screen.
Positions ShownFlags(const TFminid& d) {
    Positions left;
    for (int k = 0; k < MiniDetail::FlagCount; ++k)
        left[size_t(k)] = d.FI[size_t(k)]->isVisibleTo(&d) ? d.FI[size_t(k)]->x() : -1;
    return left;
}

} // namespace

class MiniDetailTest : public QObject {
    Q_OBJECT
private slots:
    void flagPositions_data() {
        QTest::addColumn<QString>("vlajecky");
        QTest::addColumn<Positions>("left");
        const int h = -1;
        QTest::newRow("first and last") << "10000001" << Positions{292, h, h, h, h, h, h, 312};
        QTest::newRow("too short") << "1" << Positions{h, h, h, h, h, h, h, h};
        // Text shorter than eight characters shows no flag at all, even when every character
        // present is set.
        QTest::newRow("seven of eight") << "1111111" << Positions{h, h, h, h, h, h, h, h};
        QTest::newRow("none set") << "00000000" << Positions{h, h, h, h, h, h, h, h};
        // Places start at 292 and step by 20, so the eighth flag lands at 292 + 7 * 20 = 432.
        QTest::newRow("all set") << "11111111" << Positions{292, 312, 332, 352, 372, 392, 412, 432};
        // Flags 1 and 3 take the first two places, 292 and 312, since unset flags leave no gap.
        // The ones at positions 8 and 9 lie past the eighth flag and are ignored.
        QTest::newRow("longer text, gaps closed") << "0101000011" << Positions{h, 292, h, 312, h, h, h, h};
    }
    void flagPositions() {
        QFETCH(QString, vlajecky);
        QFETCH(Positions, left);
        QCOMPARE(MiniDetail::FlagPositions(vlajecky), left);
    }

    void pictureSize_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("smaller: own size") << QSize(100, 120) << QSize(276, 380) << QSize(100, 120);
        // The tighter side decides: the width would need a factor of 1/2 and the height 1/4, so
        // 552x1520 becomes 138x380.
        QTest::newRow("taller: scaled to height") << QSize(552, 1520) << QSize(276, 380) << QSize(138, 380);
        QTest::newRow("wider: scaled to width") << QSize(1104, 380) << QSize(276, 380) << QSize(276, 95);
        QTest::newRow("one side as large: scaled") << QSize(276, 100) << QSize(276, 380) << QSize(276, 100);
        QTest::newRow("one side larger") << QSize(100, 760) << QSize(276, 380) << QSize(50, 380);
        // A default QSize is invalid (-1 by -1), not 0x0, and has to come back unchanged.
        QTest::newRow("no picture") << QSize() << QSize(276, 380) << QSize();
    }
    void pictureSize() {
        QFETCH(QSize, picture);
        QFETCH(QSize, area);
        QFETCH(QSize, shown);
        QCOMPARE(MiniDetail::PictureSize(picture, area), shown);
    }

    void serviceLinks() {
        for (const char* none : {"-1", "0", "", " ", "abc", "-7"})
            QVERIFY2(!MiniDetail::ShowsServiceLinks(QString::fromLatin1(none)), none);
        QVERIFY(MiniDetail::ShowsServiceLinks(QStringLiteral("12345")));
        QVERIFY(MiniDetail::ShowsServiceLinks(QStringLiteral("1")));
    }

    // The dialog on every provider: a film with values, flags, an online id and a 100x120 booklet, then a
    // film whose booklet is no picture (shown in the same dialog, so a stale picture would stay).
    void dialog_data() { TestEnv::AddProviderRows(); }
    void dialog() {
        QFETCH(QString, provider);
        SWAP_CATALOGUE(tmp, conn, provider);
        QVERIFY(conn.Exec(QStringLiteral(
            "update film set kvl_id=12345,original_nazev='Kolya',delka=105,rok=1996,rezie='Jan Svěrák',"
            "zanr='Drama',zvuky='5.1 česky',titulky='anglické',vlajecky='10000001',info='Řádek 1\nŘádek 2' "
            "where id=1")));
        // The second film has an id that hides the links and flag text that is too short, so
        // reusing the dialog must hide what the first film showed.
        QVERIFY(conn.Exec(QStringLiteral("update film set kvl_id=-1,vlajecky='1' where id=2")));
        QVERIFY2(StoreBooklet(conn, 1, Jpeg(100, 120)), qPrintable(conn.LastError()));
        QVERIFY2(StoreBooklet(conn, 2, QByteArray("no picture at all", 17)), qPrintable(conn.LastError()));
        QCOMPARE(MiniDetail::ReadBooklet(conn, 3), QByteArray()); // an empty booklet

        SwapFixture::Window w;
        QVERIFY(w.Open(tmp));
        DataSet& films = *w.db->UQfilm;
        QVERIFY(films.Locate(QStringLiteral("id"), 1));
        QStringList opened;
        QObject::connect(
            w.db->Film, &FilmPart::servicePageRequested,
            [&](const QString& page, const QString& id) { opened << page + QLatin1Char(':') + id; });

        DialogScript script;
        bool checked = false;
        script.ModalOf<TFminid>([&](TFminid& d) {
            d.FormShow();
            // QCOMPARE and QVERIFY leave the enclosing function with a bare return, which a lambda
            // returning int cannot contain. The inner lambda takes that return, so the outer one
            // still hands back a dialog result after a failure.
            [&] {
                QCOMPARE(d.Lnazev->text(), QStringLiteral("Kolja"));
                QCOMPARE(d.Loriginal_nazev->text(), QStringLiteral("Kolya"));
                QCOMPARE(d.Lrezie->text(), QStringLiteral("Jan Svěrák"));
                QCOMPARE(d.Ldelka->text(), QStringLiteral("105"));
                QCOMPARE(d.Lrok->text(), QStringLiteral("1996"));
                QCOMPARE(d.Lzvuky->text(), QStringLiteral("5.1 česky"));
                QCOMPARE(d.REinfo->toPlainText(), QStringLiteral("Řádek 1\nŘádek 2"));
                // The parentheses keep the macro from splitting the braced list at its commas.
                QCOMPARE(ShownFlags(d), (Positions{292, -1, -1, -1, -1, -1, -1, 312}));
                // Each flag shows the picture the lists draw for it.
                for (int k = 0; k < MiniDetail::FlagCount; ++k)
                    QCOMPARE(d.FI[size_t(k)]->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
                             CellColours::FlagIcon(k).convertToFormat(QImage::Format_ARGB32));
                QVERIFY(d.Lkvl->isVisibleTo(&d) && d.Lkkvl->isVisibleTo(&d));
                QCOMPARE(d.Ibooklet->pixmap().size(), QSize(100, 120));
                d.LkkvlClick();
                d.LkvlClick();

                // The list moves while the dialog stays open, and the second FormShow refills the
                // same widgets from the new current row.
                QVERIFY(films.Locate(QStringLiteral("id"), 2));
                d.FormShow();
                QCOMPARE(d.Lnazev->text(), QStringLiteral("Amadeus"));
                QCOMPARE(ShownFlags(d), (Positions{-1, -1, -1, -1, -1, -1, -1, -1}));
                QVERIFY(!d.Lkvl->isVisibleTo(&d) && !d.Lkkvl->isVisibleTo(&d));
                QVERIFY(d.Ibooklet->pixmap().isNull());
                // Reached once all comparisons above have passed, so the check after the click
                // also catches a callback that never ran.
                checked = true;
            }();
            return int(QDialog::Accepted);
        });
        w.db->Film->PMFminidetailClick();
        QVERIFY(checked);
        QVERIFY(script.Unexpected.isEmpty());
        // The order follows the clicks: Lkkvl asked for page 3 first, then Lkvl for page 2, both
        // with the first film's online id.
        QCOMPARE(opened, QStringList({QStringLiteral("3:12345"), QStringLiteral("2:12345")}));

        // Enter on the film grid opens it too.
        QString shownName;
        script.ModalOf<TFminid>([&](TFminid& d) {
            d.FormShow();
            shownName = d.Lnazev->text();
            return int(QDialog::Accepted);
        });
        QVERIFY(films.Locate(QStringLiteral("id"), 4));
        QTest::keyClick(w.db->DBGfilm, Qt::Key_Return);
        QCOMPARE(shownName, QStringLiteral("Cesta"));
    }
};

TAVRINO_TEST(MiniDetailTest)
#include "MiniDetailTest.moc"
