/*
 * Checks the picture navigator widget: what its counter and buttons show, which path its model
 * yields and whether a picture, a placeholder or nothing is displayed. One test hands rows to the
 * widget directly, without a database; the other runs per database provider and lets the widget
 * load rows and image files prepared by a fixture. The fixture's Make must succeed before the
 * widget loads from its connection. Both tests reduce the widget to one short string, so a single
 * comparison covers the counter and the buttons after a move.
 */
#include "pictures/PictureNavigator.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Film 7 has three covers (the second file is missing from the folder), medium 4 one cover and film 8
// none; the cover rows of the medium and of a collection share the table with the film's.
struct Pictures {
    // Members are destroyed in reverse order, so the connection goes before the picture folder and
    // the database it was opened on.
    TestEnv::TempDatabase db;
    QTemporaryDir dir;
    Connection conn;
    QString base;
    explicit Pictures(const QString& provider) : db(provider) {}

    // Stops at the first step that fails and returns false.
    bool Make(QString* error) {
        if (!TestDb::OpenWithSchema(conn, db, error)) return false;
        // A path prefix, not a folder: the suffix is appended directly, giving ".../katalog_obal".
        base = dir.path() + QStringLiteral("/katalog");
        QDir().mkpath(base + QStringLiteral("_obal"));
        // QImage picks the format from the suffix of the name, so one helper writes both JPEG and
        // PNG.
        auto picture = [this](const QString& name, QColor colour) {
            QImage image(30, 40, QImage::Format_RGB32);
            image.fill(colour);
            return image.save(base + QStringLiteral("_obal/") + name);
        };
        if (!picture(QStringLiteral("000007_1.jpg"), Qt::red) ||
            !picture(QStringLiteral("000007_3.png"), Qt::blue) ||
            !picture(QStringLiteral("000004_1m.jpg"), Qt::green)) {
            *error = QStringLiteral("pictures not written");
            return false;
        }
        // Each row has one owner column that is not 0. The medium and the collection both use id
        // 4, so only the column tells their covers apart.
        const QStringList rows = {
            "insert into obaly (id,film_id,medium_id,kolekce_id,file) values (1,7,0,0,'000007_1.jpg')",
            "insert into obaly (id,film_id,medium_id,kolekce_id,file) values (2,7,0,0,'000007_2.jpg')",
            "insert into obaly (id,film_id,medium_id,kolekce_id,file) values (3,7,0,0,'000007_3.png')",
            "insert into obaly (id,film_id,medium_id,kolekce_id,file) values (4,0,4,0,'000004_1m.jpg')",
            "insert into obaly (id,film_id,medium_id,kolekce_id,file) values (5,0,0,4,'../000004_1k.jpg')",
        };
        for (const QString& sql : rows)
            if (!conn.Exec(sql)) {
                *error = sql + QStringLiteral(": ") + conn.LastError();
                return false;
            }
        return true;
    }
};

// "counter first prior next last slideshow" of the widget, buttons as 1/0.
QString State(const PictureNavigator& nav) {
    auto on = [](QToolButton* b) { return b->isEnabled() ? QStringLiteral("1") : QStringLiteral("0"); };
    // For example "2 z 3 1111 1" is the second of three pictures with all five buttons enabled;
    // the counter label itself supplies "2 z 3".
    return nav.CounterLabel()->text() + QLatin1Char(' ') + on(nav.FirstButton()) + on(nav.PriorButton()) +
           on(nav.NextButton()) + on(nav.LastButton()) + QLatin1Char(' ') + on(nav.SlideshowButton());
}

} // namespace

class PictureNavigatorTest : public QObject {
    Q_OBJECT
private slots:
    void moving() {
        PictureNavigator nav;
        QCOMPARE(State(nav), QStringLiteral("0 z 0 0000 0"));
        QVERIFY(nav.Model().CurrentPath().isEmpty());

        // A single picture is first and last at once, so the four moving buttons are off while the
        // slideshow stays on. The file need not exist, since only the path is compared.
        nav.SetRows(QStringLiteral("/nikde/katalog"), PictureKind::Gallery, QStringLiteral("3"),
                    {{"1", "a.jpg"}});
        QCOMPARE(State(nav), QStringLiteral("1 z 1 0000 1"));
        QCOMPARE(nav.Model().CurrentPath(), QStringLiteral("/nikde/katalog_galerie/a.jpg"));

        nav.SetRows(QStringLiteral("/nikde/katalog"), PictureKind::Gallery, QStringLiteral("3"),
                    {{"1", "a.jpg"}, {"2", "b.jpg"}, {"3", "c.jpg"}});
        QCOMPARE(State(nav), QStringLiteral("1 z 3 0011 1"));
        nav.NextButton()->click();
        QCOMPARE(State(nav), QStringLiteral("2 z 3 1111 1"));
        nav.NextButton()->click();
        QCOMPARE(State(nav), QStringLiteral("3 z 3 1100 1"));
        nav.NextButton()->click(); // disabled: nothing moves
        // The index counts from 0, so 2 belongs to the counter text "3 z 3".
        QCOMPARE(nav.Model().Index(), 2);
        nav.FirstButton()->click();
        QCOMPARE(State(nav), QStringLiteral("1 z 3 0011 1"));
        // Going to the end and one step back lands on 2 only if both clicks worked.
        nav.LastButton()->click();
        nav.PriorButton()->click();
        QCOMPARE(State(nav), QStringLiteral("2 z 3 1111 1"));

        nav.Clear();
        QCOMPARE(State(nav), QStringLiteral("0 z 0 0000 0"));
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Nothing);
    }

    void loadAndShow_data() { TestEnv::AddProviderRows(); }
    void loadAndShow() {
        QFETCH(QString, provider);
        Pictures p(provider);
        // Comes before Make, which goes straight to opening the database.
        TAVRINO_REQUIRE_DB(p.db);
        QString error;
        QVERIFY2(p.Make(&error), qPrintable(error));

        PictureNavigator nav;
        QVERIFY(nav.Load(p.conn, p.base, PictureKind::FilmCover, QStringLiteral("7")));
        QCOMPARE(State(nav), QStringLiteral("1 z 3 0011 1"));
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Picture);
        // JPEG is lossy, so the colour is tested against a threshold instead of exactly 255.
        QCOMPARE(nav.Picture().toImage().pixelColor(5, 5).red() > 200, true);

        // A row whose file is gone: the counter follows the row and the placeholder replaces the picture.
        nav.NextButton()->click();
        QCOMPARE(State(nav), QStringLiteral("2 z 3 1111 1"));
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Placeholder);
        QVERIFY(nav.Picture().isNull());
        nav.NextButton()->click();
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Picture);
        QCOMPARE(nav.Picture().toImage().pixelColor(5, 5).blue() > 200, true);
        QCOMPARE(nav.Model().Paths().size(), 3);

        // Another owner: the medium's cover only, never the film's rows; a collection's stored name that
        // leads out of its folder gives no path and shows the placeholder.
        QVERIFY(nav.Load(p.conn, p.base, PictureKind::MediumCover, QStringLiteral("4")));
        QCOMPARE(State(nav), QStringLiteral("1 z 1 0000 1"));
        QCOMPARE(nav.Model().Rows().first().file, QStringLiteral("000004_1m.jpg"));
        QVERIFY(nav.Load(p.conn, p.base, PictureKind::CollectionCover, QStringLiteral("4")));
        QVERIFY(nav.Model().CurrentPath().isEmpty());
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Placeholder);

        // An owner without pictures and an id that is no number: empty, nothing shown.
        QVERIFY(nav.Load(p.conn, p.base, PictureKind::FilmCover, QStringLiteral("8")));
        // Load still returns true when the owner has no rows; an empty result is not an error.
        QCOMPARE(State(nav), QStringLiteral("0 z 0 0000 0"));
        QCOMPARE(nav.WhatIsShown(), PictureNavigator::Shown::Nothing);
        // The placeholder of the collection loaded just before must not linger in the label.
        QVERIFY(nav.ImageLabel()->pixmap().isNull());
        // Put into a where clause as it stands, this text would match every row; a count of 0
        // shows that it did not widen the query.
        QVERIFY(nav.Load(p.conn, p.base, PictureKind::FilmCover, QStringLiteral("7 or 1=1")));
        QCOMPARE(nav.Model().Count(), 0);
    }
};

// Q_OBJECT in a .cpp file needs the moc output included after the class, hence the include that
// follows.
TAVRINO_TEST(PictureNavigatorTest)
#include "PictureNavigatorTest.moc"
