#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "media/Addmedium.h"
#include "media/MediaPart.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

struct Seen {
    bool mediumPageShown = true;
    bool editedLabelShown = true;
    bool oscar = false;
    QList<int> audioIds;
};

// Runs the film editor the medium editor opens: notes what it shows, types the name when one is given and
// saves.
void SaveInEditor(DialogScript& script, Seen* seen, const QString& name = {}) {
    script.ModalOf<TFaddfilm>([seen, name](TFaddfilm& d) {
        d.FormShow();
        seen->mediumPageShown = d.PCmain->isTabVisible(d.PCmain->indexOf(d.TSmedium));
        seen->editedLabelShown = !d.Leditovano->isHidden();
        seen->oscar = d.CheckOscar->isChecked();
        for (int i = 0; i < d.LBzvuky->count(); ++i)
            seen->audioIds << d.LBzvuky->item(i)->data(Qt::UserRole).toInt();
        if (!name.isEmpty()) d.Enazev->setText(name);
        d.SBulozClick();
        return d.result();
    });
}

} // namespace

class MediumFilmEditorTest : public QObject {
    Q_OBJECT
private slots:
    // A new film and a duplicate made in the medium editor go onto the edited medium at its next places;
    // an edit keeps what it did not change; the medium editor's list shows them afterwards.
    void filmsOfTheMedium_data() { TestEnv::AddProviderRows(); }
    void filmsOfTheMedium() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        Connection& conn = *db.UniDatabase;
        QVERIFY(conn.Exec("update film set poradi=id"));
        TMyAppConfig config;
        config.Load();
        config.FilmCheckDouble = false; // the duplicate shares Kolja's name
        db.Config = &config;
        TFaddmedium medium(&db, db, config);
        medium.MediumId = QStringLiteral("1");
        medium.ExistingMedium = true;
        QVERIFY(medium.LoadMediumFilms());
        const int mediaBefore = TestDb::Count(conn, "select count(*) from medium");

        DialogScript script;
        script.AutoOkMessages();
        Seen added;
        SaveInEditor(script, &added, QStringLiteral("Tmavomodrý svět"));
        medium.SBpridatfilm->click();
        QVERIFY(!added.mediumPageShown);
        QVERIFY(!added.editedLabelShown);
        // The audio list keeps its own order: the languages without a channel are not put on top.
        QList<int> languages;
        for (int row = 0; db.UQc_zvuk->MoveTo(row); ++row)
            languages << int(db.UQc_zvuk->Int(QStringLiteral("id")));
        QCOMPARE(added.audioIds, languages);
        QVERIFY(medium.FilmAdded);
        QCOMPARE(TestDb::Rows(conn, "select medium_id from film where nazev='Tmavomodrý svět'"),
                 QStringLiteral("1"));
        QCOMPARE(TestDb::Rows(conn, "select poradi from film where nazev='Tmavomodrý svět'"),
                 QStringLiteral("3"));
        QCOMPARE(medium.UQmediumfilm->RecordCount(), 3);

        // The duplicate of Kolja, with its countries, on the same medium.
        QVERIFY(medium.UQmediumfilm->Locate(QStringLiteral("id"), 1));
        Seen duplicated;
        SaveInEditor(script, &duplicated);
        medium.SBduplikujfilm->click();
        QVERIFY(!duplicated.mediumPageShown && !duplicated.editedLabelShown);
        const QString copy = TestDb::Rows(conn, "select max(id) from film");
        QCOMPARE(TestDb::Rows(conn, "select medium_id from film where id=" + copy), QStringLiteral("1"));
        QCOMPARE(TestDb::Count(conn, "select count(*) from f_zeme where film_id=" + copy), 2);
        QCOMPARE(TestDb::Count(conn, "select count(*) from medium"), mediaBefore);
        QCOMPARE(medium.UQmediumfilm->RecordCount(), 4);

        // Editing Kolja unchanged keeps its Oscar and age rating.
        QVERIFY(medium.UQmediumfilm->Locate(QStringLiteral("id"), 1));
        Seen edited;
        SaveInEditor(script, &edited);
        medium.SBeditujfilm->click();
        QVERIFY(edited.oscar);
        QCOMPARE(TestDb::Rows(conn, "select oscar from film where id=1"), QStringLiteral("1"));
        QCOMPARE(TestDb::Rows(conn, "select pristupnost from film where id=1"), QStringLiteral("16"));
        QCOMPARE(TestDb::Rows(conn, "select medium_id from film where id=1"), QStringLiteral("1"));
        QVERIFY(script.Unexpected.isEmpty());
    }

    // Opened from the medium list, the medium editor adds a film; after the medium is saved the film shows
    // in the editor's list and in the window's film list.
    void addedFilmShowsInBothLists_data() { TestEnv::AddProviderRows(); }
    void addedFilmShowsInBothLists() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        TFdb& db = *w.db;
        TMyAppConfig config;
        config.Load();
        db.Config = &config;
        QVERIFY(db.UQmedium->Locate(QStringLiteral("id"), 1));
        DialogScript script;
        script.AutoOkMessages();
        int inEditorList = 0;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            QTest::qWait(0);
            e.SBpridatfilm->click();
            inEditorList = e.UQmediumfilm->RecordCount();
            e.SBsave->click();
            return e.result();
        });
        Seen added;
        SaveInEditor(script, &added, QStringLiteral("Kuky se vrací"));
        db.Media->AeditmediumExecute(db.Media->Aeditmedium);
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(inEditorList, 3);
        QVERIFY(db.UQfilm->Locate(QStringLiteral("nazev"), QStringLiteral("Kuky se vrací")));
        QCOMPARE(db.UQfilm->Text(QStringLiteral("medium_id")), QStringLiteral("1"));
    }

    // A film whose booklet row is missing still opens with its own values.
    void filmWithoutBooklet() {
        FILM_WINDOW(tmp, w, QStringLiteral("SQLite"));
        TFdb& db = *w.db;
        QVERIFY(db.UniDatabase->Exec("delete from booklet where film_id=1"));
        TMyAppConfig config;
        config.Load();
        TFaddmedium medium(&db, db, config);
        medium.MediumId = QStringLiteral("1");
        QVERIFY(medium.LoadMediumFilms());
        QVERIFY(medium.UQmediumfilm->Locate(QStringLiteral("id"), 1));
        DialogScript script;
        QString name;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            name = d.Enazev->text();
            return int(QDialog::Rejected);
        });
        medium.SBeditujfilm->click();
        QCOMPARE(name, QStringLiteral("Kolja"));
    }
};

TAVRINO_TEST(MediumFilmEditorTest)
#include "MediumFilmEditorTest.moc"
