#include "MediumFixture.h"
#include "db/Dbhlavni.h"
#include "db/LostCommit.h"
#include "film/FilmPart.h"
#include "film/MediumLoans.h"
#include "film/MediumRows.h"
#include "media/Addmedium.h"
#include "media/Barcode.h"
#include "media/MediaPart.h"
#include "platform/Clock.h"
#include "platform/db/DataSet.h"
#include "platform/ui/PlacementStorage.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"
#include "support/CaptionCheck.h"
#include "support/DialogScript.h"
#include "support/FakeCodeLists.h"
#include "support/LostCommitCases.h"
#include "support/StallProxy.h"
#include "support/TestEnv.h"
#include "support/TestRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

const QDate kToday(2026, 12, 13);

// A database window on the media catalogue with the default settings.
struct Window : MediumFixture::Window {
    bool AtMedium(qint64 id) { return w->UQmedium->Locate(QStringLiteral("id"), id); }
};

bool Ticked(const TFaddmedium& e, int item) {
    return e.LEregionList->item(item)->checkState() == Qt::Checked;
}

#define OPEN_WINDOW(win, provider)                                                                           \
    MAKE_MEDIUM_CATALOGUE(db, provider, QString());                                                          \
    Window win;                                                                                              \
    QVERIFY(win.Open(db))

} // namespace

class MediumEditorTest : public QObject {
    Q_OBJECT
private slots:
    void init() { Clock::SetFixed(QDateTime(kToday, QTime(12, 0))); }
    void cleanup() { Clock::Reset(); }

    // Editing keeps the stored prices with their cents; too few pieces are refused with the window open,
    // and the pieces that are lent stay lent.
    void editPiecesAndPrices_data() { TestEnv::AddProviderRows(); }
    void editPiecesAndPrices() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        QVERIFY(win.AtMedium(1));
        DataSet* films = win.w->UQfilm;
        QVERIFY(films->SetFilter(QStringLiteral("id > 100")));
        QVERIFY(films->SetFiltered(true));
        DialogScript script;
        script.AutoOkMessages();
        bool refusedStayedOpen = false;
        bool filmFilterOff = false;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            QTest::qWait(0);
            [&] {
                QVERIFY(e.ExistingMedium);
                QCOMPARE(e.MediumId, QStringLiteral("1"));
                QCOMPARE(e.SEnc->value(), 249.99);
                QCOMPARE(e.SEpc->value(), 15.5);
                QCOMPARE(e.SEdks->value(), 3);
                QVERIFY(Ticked(e, 2) && !Ticked(e, 0) && !Ticked(e, 1));
                QCOMPARE(e.CBmenu->currentText(), QStringLiteral("s menu"));
                QCOMPARE(e.Leditovano->text(), QStringLiteral("Editováno 3.2.2021"));
                QCOMPARE(e.UQmediumfilm->RecordCount(), 1); // its film
            }();
            // Every film of the medium can be found in the film list while the editor is open.
            filmFilterOff = !films->Filtered() && films->RecordCount() == 1;
            e.SEdks->setValue(1);
            e.SBsave->click();
            refusedStayedOpen = !e.Saved && e.isVisible();
            e.SEdks->setValue(2);
            e.Enazev->setText(QStringLiteral("Rock'n'roll"));
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QVERIFY(refusedStayedOpen);
        QVERIFY(filmFilterOff);
        QCOMPARE(script.MessageTexts(), QStringList{MessageText(133)});
        // The film list got its filter back, and its film shows the medium's new pieces.
        QCOMPARE(films->Filter(), QStringLiteral("id > 100"));
        QVERIFY(films->Filtered());
        films->SetFiltered(false);
        QVERIFY(films->Locate("id", 1));
        QCOMPARE(films->Text("kdispozici"), QStringLiteral("0 z 2"));
        QCOMPARE(win.Value("select dks from medium where id=1").toInt(), 2);
        QCOMPARE(win.Value("select ks from medium where id=1").toInt(), 0);
        QCOMPARE(win.Value("select nakupni_cena from medium where id=1").toDouble(), 249.99);
        QCOMPARE(win.Value("select nazev from medium where id=1"), QStringLiteral("Rock'n'roll"));
        QCOMPARE(win.Value("select datum_editace from medium where id=1").left(10),
                 QStringLiteral("2026-12-13"));
        // The list shows the saved row.
        QVERIFY(win.AtMedium(1));
        QCOMPARE(win.w->UQmedium->Text("nazev"), QStringLiteral("Rock'n'roll"));
    }

    // Prices of every kind a catalogue may hold (cents that single precision holds only nearly, more digits
    // than it holds, beyond the fields' range, NULL) are listed as stored, the editor shows them as near as
    // its fields can, and a save that changes only the name leaves every stored bit as it was.
    void unchangedPricesStay_data() { TestDb::AddEdgeNumberRows(); }
    void unchangedPricesStay() {
        QFETCH(QString, provider);
        QFETCH(QString, stored);
        OPEN_WINDOW(win, provider);
        Connection& conn = *win.w->UniDatabase;
        QVERIFY(conn.Exec(
            QStringLiteral("update medium set nakupni_cena=%1, pujcovne=%1 where id=1").arg(stored)));
        const QString price = TestDb::StoredExact(conn, "nakupni_cena", "medium where id=1");
        const QString fee = TestDb::StoredExact(conn, "pujcovne", "medium where id=1");
        DataSet* media = win.w->UQmedium;
        QVERIFY(media->Refresh());
        QVERIFY(win.AtMedium(1));
        const QString listed = media->Text("nakupni_cena");
        QVERIFY2(TestDb::ShowsNearest(listed.toDouble(), stored), qPrintable(listed));
        QVERIFY2(TestDb::ShowsNearest(media->Text("pujcovne").toDouble(), stored),
                 qPrintable(media->Text("pujcovne")));
        const QString cents = QStringLiteral("nakupni_cena > 12345.669 and nakupni_cena < 12345.671");
        QVERIFY(media->SetFilter(cents));
        QVERIFY(media->SetFiltered(true));
        QCOMPARE(media->RecordCount(), TestDb::Count(conn, "select count(*) from medium where " + cents));
        QCOMPARE(media->RecordCount(), stored == "12345.67" ? 1 : 0);
        QVERIFY(media->SetFiltered(false));
        QVERIFY(win.AtMedium(1));
        DialogScript script;
        script.AutoOkMessages();
        QStringList notNearest;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            QTest::qWait(0);
            for (const QDoubleSpinBox* field : {e.SEnc, e.SEpc})
                if (!TestDb::ShowsNearest(field->value(), stored, field->minimum(), field->maximum()))
                    notNearest << field->objectName();
            e.Enazev->setText(QStringLiteral("Jen název"));
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QCOMPARE(script.MessageTexts(), QStringList());
        QCOMPARE(notNearest, QStringList());
        QCOMPARE(win.Value("select nazev from medium where id=1"), QStringLiteral("Jen název"));
        QCOMPARE(TestDb::StoredExact(conn, "nakupni_cena", "medium where id=1"), price);
        QCOMPARE(TestDb::StoredExact(conn, "pujcovne", "medium where id=1"), fee);
        QVERIFY(win.AtMedium(1));
        QCOMPARE(media->Text("nakupni_cena"), listed);

        // A price the user changes is written as typed, to the last digit the column holds.
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            QTest::qWait(0);
            e.SEpc->setValue(16777217);
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QCOMPARE(script.MessageTexts(), QStringList());
        QCOMPARE(TestDb::StoredExact(conn, "pujcovne", "medium where id=1"),
                 conn.IsMySQL() ? QStringLiteral("16777216") : QStringLiteral("16777217"));
        QCOMPARE(TestDb::StoredExact(conn, "nakupni_cena", "medium where id=1"), price);
    }

    // A new medium: defaults from the settings, an id that no row names, F2 only while "Uložit" is enabled.
    void newMedium_data() { TestEnv::AddProviderRows(); }
    void newMedium() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        win.config.NewMediumPrice = 99.9f;
        DialogScript script;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            QTest::qWait(0);
            [&] {
                QVERIFY(!e.ExistingMedium);
                QCOMPARE(e.MediumId, QStringLiteral("7")); // loan history names medium 6
                QCOMPARE(e.SEcislo->value(), 5);
                QCOMPARE(e.CBtyp->currentText(), QStringLiteral("DVD"));
                QCOMPARE(e.SEcislotyp->value(), 3); // DVDs have 1 and 2
                QCOMPARE(e.CBmenu->currentText(), QStringLiteral("s menu"));
                QCOMPARE(e.CBstav->currentText(), QStringLiteral("Nové"));
                QCOMPARE(e.SEdks->value(), 1);
                QCOMPARE(e.SEnc->value(), 99.9);
                QVERIFY(e.Leditovano->isHidden());
                // Every region allowed: "Bez omezení" alone.
                QVERIFY(Ticked(e, 0));
                for (int i = 1; i <= 6; ++i)
                    QVERIFY(!Ticked(e, i));
                QCOMPARE(e.UQmediumfilm->RecordCount(), 0);
            }();
            // Choosing another type proposes the next number within it.
            e.CBtyp->setCurrentIndex(1);
            emit e.CBtyp->activated(1);
            [&] { QCOMPARE(e.SEcislotyp->value(), 8); }();
            e.Enazev->setText(QStringLiteral("Nový disk"));
            auto* f2 = e.findChild<QAction*>(QStringLiteral("F1"));
            e.SBsave->setEnabled(false);
            f2->trigger();
            const bool savedWhileDisabled = e.Saved;
            e.SBsave->setEnabled(true);
            f2->trigger();
            [&] { QVERIFY(!savedWhileDisabled); }();
            return e.result();
        });
        win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        QCOMPARE(win.Value("select nazev from medium where id=7"), QStringLiteral("Nový disk"));
        QCOMPARE(win.Value("select typ_id from medium where id=7").toInt(), 2);
        QCOMPARE(win.Value("select vlicislo from medium where id=7").toInt(), 8);
        QCOMPARE(win.Value("select kolekce_id from medium where id=7").toInt(), 0);
        QCOMPARE(win.Value("select region from medium where id=7"), QString());
        QCOMPARE(win.w->UQmedium->Int("id"), 7);
        QCOMPARE(win.w->UQmedium->RecordCount(), 5);

        // With a region not allowed by default, "Bez omezení" is cleared and the six mirror the settings.
        win.config.NewMediumRegions = {true, true, false, true, false, false};
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            [&] {
                QVERIFY(!Ticked(e, 0));
                for (int i = 1; i <= 6; ++i)
                    QCOMPARE(Ticked(e, i), win.config.NewMediumRegions[i - 1]);
            }();
            return int(QDialog::Rejected);
        });
        win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        QCOMPARE(win.w->UQmedium->RecordCount(), 5);
    }

    // Two clients' editors making media at once each hold an id of their own; "Storno" gives it up.
    void twoClientsMakingMedia_data() { TestEnv::AddProviderRows(); }
    void twoClientsMakingMedia() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        Connection other;
        QVERIFY(other.Open(db.Connection()));
        QString error;
        const qint64 theirs = MediumRules::ClaimMediumId(other, &error);
        QCOMPARE(theirs, 7);
        auto claims = [&](qint64 medium) {
            return win
                .Value(QStringLiteral("select count(*) from potisky where file is null and medium_id=%1")
                           .arg(medium))
                .toInt();
        };
        QStringList ids;
        DialogScript script;
        script.AutoOkMessages();
        auto open = [&](bool save) {
            script.ModalOf<TFaddmedium>([&, save](TFaddmedium& e) {
                e.show();
                ids << e.MediumId;
                if (!save) return int(QDialog::Rejected);
                // The other client's medium is saved meanwhile.
                other.Exec(QStringLiteral("insert into medium (id,kolekce_id,nazev) values (%1,0,'Cizí')")
                               .arg(theirs));
                e.Enazev->setText(QStringLiteral("Náš"));
                e.SBsave->click();
                return e.result();
            });
            win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        };
        open(true);
        QCOMPARE(ids, QStringList{"8"});
        QCOMPARE(win.Value("select nazev from medium where id=8"), QStringLiteral("Náš"));
        QCOMPARE(claims(8), 0);
        open(false);
        QCOMPARE(ids.last(), QString("9"));
        QCOMPARE(claims(9), 0);
        QCOMPARE(win.Value("select count(*) from medium where id=9").toInt(), 0);

        // A client that wrote a medium under the editor's id regardless keeps it; the save is refused and
        // the claim goes with "Storno".
        bool refused = false;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            ids << e.MediumId;
            other.Exec(QStringLiteral("insert into medium (id,kolekce_id,nazev) values (%1,0,'Vetřelec')")
                           .arg(e.MediumId));
            e.SBsave->click();
            refused = !e.Saved;
            return int(QDialog::Rejected);
        });
        win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        QVERIFY(refused);
        QCOMPARE(win.Value("select nazev from medium where id=" + ids.last()), QStringLiteral("Vetřelec"));
        QCOMPARE(claims(ids.last().toLongLong()), 0);
        QCOMPARE(script.Unexpected.size(), 0);
    }

    void newMediumInCollection_data() { TestEnv::AddProviderRows(); }
    void newMediumInCollection() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        QVERIFY(win.w->UQkolekce->Locate("id", 1));
        QObject collectionButton;
        collectionButton.setObjectName(QStringLiteral("SBKpridatmedium"));
        DialogScript script;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] {
                QVERIFY(e.IntoCollection);
                QCOMPARE(e.CollectionId, QStringLiteral("1"));
                QCOMPARE(e.Eckod->text(), QStringLiteral("1234"));
            }();
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AaddmediumExecute(&collectionButton);
        QCOMPARE(win.Value("select kolekce_id from medium where id=7").toInt(), 1);
        QCOMPARE(win.Value("select poradi from medium where id=7").toInt(), 5);
    }

    // The first medium of an empty catalogue, and a new medium while the list is filtered: both reload the
    // whole list.
    void newMediumReloadsList_data() { TestEnv::AddProviderRows(); }
    void newMediumReloadsList() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        TFdb& w = *win.w;
        for (const char* table : {"film", "booklet", "z_item", "z_historie", "obaly", "potisky", "medium"})
            QVERIFY(w.UniDatabase->Exec(QStringLiteral("delete from ") + table));
        QVERIFY(w.OpenMediumQuery());
        QCOMPARE(w.UQmedium->RecordCount(), 0);
        DialogScript script;
        auto save = [&](const QString& name) {
            script.ModalOf<TFaddmedium>([name](TFaddmedium& e) {
                e.show();
                e.Enazev->setText(name);
                e.SBsave->click();
                return e.result();
            });
            w.Media->AaddmediumExecute(w.Media->Aaddmedium);
        };
        save(QStringLiteral("První"));
        QCOMPARE(win.Value("select cislo from medium where id=1").toInt(), 1);
        QCOMPARE(w.UQmedium->RecordCount(), 1);
        QCOMPARE(w.UQmedium->Text("nazev"), QStringLiteral("První"));

        QVERIFY(w.UQmedium->SetFilter(QStringLiteral("typ_id = 2")));
        QVERIFY(w.UQmedium->SetFiltered(true));
        save(QStringLiteral("Druhé"));
        QCOMPARE(win.Value("select nazev from medium where id=2"), QStringLiteral("Druhé"));
        QVERIFY(w.UQmedium->Filtered());
        QCOMPARE(w.UQmedium->RecordCount(), 0); // both are DVDs
        w.UQmedium->SetFiltered(false);
        QCOMPARE(w.UQmedium->RecordCount(), 2);
        QVERIFY(script.Unexpected.isEmpty());
    }

    // A code list with no row in use: a new medium is refused rather than given an id that names no row,
    // an edited one keeps the id it has.
    void emptyCodeListWritesNoDanglingId_data() { TestEnv::AddProviderRows(); }
    void emptyCodeListWritesNoDanglingId() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        QVERIFY(win.w->UniDatabase->Exec(QStringLiteral("update c_menu set stav=0")));
        QVERIFY(win.w->OpenCodeListQuery(ListSql::CodeList::Menu));
        const QString menu = win.Value("select menu_id from medium where id=1");
        QVERIFY(menu.toInt() > 0);
        DialogScript script;
        script.AutoOkMessages();
        bool refusedStayedOpen = false;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            e.Enazev->setText(QStringLiteral("Bez menu"));
            e.SBsave->click();
            refusedStayedOpen = !e.Saved && e.isVisible();
            e.SBstorno->click();
            return e.result();
        });
        win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        QVERIFY(refusedStayedOpen);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().contains(QStringLiteral("„Menu“")));
        QCOMPARE(win.Value("select count(*) from medium where nazev='Bez menu'").toInt(), 0);

        QVERIFY(win.AtMedium(1));
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.Enazev->setText(QStringLiteral("Jen jméno"));
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QCOMPARE(win.Value("select nazev from medium where id=1"), QStringLiteral("Jen jméno"));
        QCOMPARE(win.Value("select menu_id from medium where id=1"), menu);
    }

    // A save that the database refuses is said, nothing is written and the editor stays open.
    void failedSaveKeepsEditorOpen_data() { TestEnv::AddProviderRows(); }
    void failedSaveKeepsEditorOpen() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        QVERIFY(win.AtMedium(4));
        DialogScript script;
        script.AutoOkMessages();
        bool stayedOpen = false;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            e.Enazev->setText(QStringLiteral("Ztracený"));
            e.Db.UniDatabase->Exec(QStringLiteral("alter table medium rename column vyrazeno to vyrazeno_x"));
            e.SBsave->click();
            stayedOpen = e.isVisible() && !e.Saved;
            e.SBstorno->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QVERIFY(stayedOpen);
        QCOMPARE(script.MessageTexts().size(), 1);
        QVERIFY(script.MessageTexts().first().startsWith(QStringLiteral("Médium se nepodařilo uložit")));
        QCOMPARE(win.Value("select nazev from medium where id=4"), QStringLiteral("Disk 4"));
    }

    // A save whose commit lost its answer on the way back may have been written: the user reads that nobody
    // can tell, not that the medium was not saved. The next save finds out, once the server let the lost
    // session go, from the row it made and the fields the user changed, and goes on from there: a new medium
    // is updated, not refused as an id already taken, and an edited one's own change is no other user's. A
    // row of that id another copy wrote is no medium of this editor's and stays as it is.
    // Another copy's save since changed the size and wrote the region text as this one did.
    void commitAnswerLost_data() { LostCommitCases::AddRows("medium"); }
    void commitAnswerLost() {
        QFETCH(QString, provider);
        QFETCH(bool, existing);
        QFETCH(bool, stored);
        QFETCH(QString, others);
        QFETCH(LostCommit::Found, found);
        OPEN_WINDOW(win, provider);
        MediumFixture::Db other(db);
        // The region text is made from the region flags at every save, whoever saves.
        QVERIFY(other.conn.Exec("update medium set region='', regiona=1, regionb=1 where id=4"));
        StallProxy proxy(db.Params().host, db.Params().port);
        QVERIFY(proxy.Port() > 0);
        Connection& conn = *win.w->UniDatabase;
        QVERIFY2(proxy.Open(conn, db.Connection()), qPrintable(conn.LastError()));
        QVERIFY(win.AtMedium(4));
        const QString media = other.Value("select count(*) from medium");
        const int size = other.Value("select velikost from medium where id=4").toInt();
        DialogScript script;
        script.AutoOkMessages();
        QStringList first;
        bool saved = false, othersWrote = true;
        QString id;
        int length = 0;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            e.Enazev->setText(QStringLiteral("Uložený"));
            if (stored)
                proxy.LoseAnswerTo("COMMIT");
            else
                proxy.LoseRequest("COMMIT");
            e.SBsave->click();
            first = script.MessageTexts();
            id = e.MediumId;
            // Each waits until the lost session let the row go.
            if (others == "id")
                othersWrote = other.conn.Exec("insert into medium (id, nazev) values (" + id +
                                              QString::fromUtf8(", 'Cizí')"));
            if (others == "save") {
                othersWrote =
                    other.conn.Exec("update medium set velikost=velikost+1, region='A, B' where id=4");
                script.Button(QMessageBox::Yes); // save over the other user's change: his size stays
            }
            QTest::qWait(50); // the user's next click
            length = e.SEdelka->value() + 5;
            e.SEdelka->setValue(length);
            if (e.isVisible()) e.SBsave->click();
            if (e.isVisible()) e.SBstorno->click();
            saved = e.Saved;
            return e.result();
        });
        if (existing)
            win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        else
            win.w->Media->AaddmediumExecute(win.w->Media->Aaddmedium);
        QVERIFY2(othersWrote, qPrintable(other.conn.LastError()));
        QCOMPARE(first.size(), 1);
        QVERIFY2(first.first().contains(QStringLiteral("Nelze poznat, zda server změnu stihl uložit.")),
                 qPrintable(first.first()));
        QVERIFY2(!first.first().contains(QStringLiteral("nepodařilo")), qPrintable(first.first()));
        const QStringList after = script.MessageTexts().mid(1);
        QCOMPARE(after.value(0), LostCommit::Text(found));
        QCOMPARE(after.size(), others == "save" ? 2 : 1); // and the question whether to save over it
        QVERIFY(script.Unexpected.isEmpty());
        QCOMPARE(saved, found != LostCommit::Found::Unknown);
        QCOMPARE(other.Value("select count(*) from medium").toInt(), media.toInt() + (existing ? 0 : 1));
        if (others == "id") {
            QCOMPARE(other.Value("select nazev from medium where id=" + id), QString::fromUtf8("Cizí"));
            return;
        }
        QCOMPARE(other.Value("select nazev from medium where id=" + id), QStringLiteral("Uložený"));
        QCOMPARE(other.Value("select delka from medium where id=" + id).toInt(), length);
        if (existing)
            QCOMPARE(other.Value("select velikost from medium where id=4").toInt(),
                     size + (others == "save" ? 1 : 0));
    }

    // Deleting from the list: a medium with films is refused with its message; of several selected media,
    // those with films are passed over, those lent are named, the others go.
    void deleteMedia_data() { TestEnv::AddProviderRows(); }
    void deleteMedia() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        TFdb& w = *win.w;
        QVERIFY(win.AtMedium(1));
        DialogScript script;
        script.Button(QMessageBox::Yes).AutoOkMessages();
        w.Media->AsmazmediumExecute();
        QCOMPARE(script.MessageTexts().last(), QStringLiteral("Médium nelze smazat, obsahuje filmy."));
        QCOMPARE(script.Asked.first().text, MessageText(127) + QStringLiteral(" Disk 1?"));

        auto* selection = w.DBGmedium->selectionModel();
        const int idField = w.UQmedium->FieldIndex("id");
        for (int row = 0; row < w.UQmedium->RecordCount(); ++row)
            if (w.UQmedium->RowText(row, idField) != QLatin1String("3"))
                selection->select(w.DBGmedium->model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        script.Button(QMessageBox::Yes);
        w.Media->AsmazmediumExecute();
        QCOMPARE(script.Asked.at(2).text,
                 MessageText(127) + QStringLiteral(" více médií současně? (3 médií)"));
        QCOMPARE(win.Value("select count(*) from medium where id in (1,2)").toInt(), 2);
        QCOMPARE(win.Value("select count(*) from medium where id=4").toInt(), 0);
        QVERIFY(script.MessageTexts().last().contains(QStringLiteral("Disk 2: Médium nelze smazat")));
        QVERIFY(!script.MessageTexts().last().contains(QStringLiteral("Disk 1")));
        QCOMPARE(w.UQmedium->RecordCount(), 3);

        // The medium after the deleted one becomes current.
        QVERIFY(w.UQmedium->SetIndexFieldNames(QStringLiteral("id ASC;")));
        QVERIFY(win.AtMedium(2));
        QVERIFY(w.UniDatabase->Exec(QStringLiteral("delete from z_item")));
        selection->clearSelection();
        script.Button(QMessageBox::Yes);
        w.Media->AsmazmediumExecute();
        QCOMPARE(win.Value("select count(*) from medium where id=2").toInt(), 0);
        QCOMPARE(w.UQmedium->Int("id"), 3);
    }

    // Pictures load on the first visit of their page, or by the save; the quick loan waits for lending;
    // the code-list buttons refill their combo; the barcode button fills the barcode.
    void pagesAndButtons_data() { TestEnv::AddProviderRows(); }
    void pagesAndButtons() {
        QFETCH(QString, provider);
        OPEN_WINDOW(win, provider);
        QStringList editedLists;
        FakeCodeLists editing;
        editing.edit = [&](const QString& table, bool, bool colour) {
            editedLists << table + (colour ? "+barva" : "");
            return win.w->UniDatabase->Exec(QStringLiteral("update c_typ set nazev='Blu-ray 3D' where id=2"));
        };
        CodeListEditing* const realEditing = win.w->CodeListEditor;
        win.w->CodeListEditor = &editing;
        QStringList loans;
        // Lending records each loan and makes its row; no return succeeds.
        struct RecordingLoans : MediumLoans {
            QStringList& loans;
            explicit RecordingLoans(QStringList& l) : loans(l) {}
            bool Lend(QWidget*, TFdb& db, const QString& medium, int contact, double fee, const QDate& from,
                      const QDate& until) override {
                loans << QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(medium)
                             .arg(contact)
                             .arg(fee)
                             .arg(from.toString("d.M."), until.toString("d.M."));
                return TestDb::Insert(*db.UniDatabase, "z_item",
                                      {{"zakaznik_id", contact}, {"medium_id", medium}, {"reserve", 0}});
            }
            bool Return(QWidget*, TFdb&, const QString&, qint64) override { return false; }
        } lending(loans);
        win.w->Film->Loans = &lending;
        // Location parts: rooms 0 and 2, one part of each other kind.
        for (const char* part :
             {"'N/A',0,0", "'obyvák',2,0", "'skříň',1,1", "'horní',3,2", "'přední',1,3", "'slim',2,4"})
            QVERIFY(
                win.w->UniDatabase->Exec(QStringLiteral("insert into c_barcode (nazev,cislo,typ) values (%1)")
                                             .arg(QString::fromUtf8(part))));
        QVERIFY(win.w->OpenBarcodePartQueries());
        QVERIFY(win.AtMedium(3));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] {
                QVERIFY(e.CoversPending && e.PrintsPending);
                e.PC->setCurrentWidget(e.TSobaly);
                QVERIFY(!e.CoversPending && e.PrintsPending);
                QCOMPARE(e.Lpocetobal->text(), QStringLiteral("1 z 2"));
                QVERIFY(e.Pspodek->isHidden());
                e.PC->setCurrentWidget(e.TSpujcovna);
                QVERIFY(!e.Pspodek->isHidden());
                QVERIFY(e.SBpujcit->isEnabled()); // one piece available, a contact to lend to
                QVERIFY(!e.SBvratit->isEnabled());
                e.SBpujcit->click();
                QCOMPARE(loans, QStringList{"3 1 0 13.12. 14.12."});
                QCOMPARE(e.AvailablePieces, 0);
                QVERIFY(e.LoanChanged);
                QVERIFY(!e.SBpujcit->isEnabled()); // nothing left to lend
                QVERIFY(e.SBvratit->isEnabled());
                e.SpeedButton1->click();
                QCOMPARE(editedLists, QStringList{"c_typ+barva"});
                QCOMPARE(e.CBtyp->currentText(), QStringLiteral("Blu-ray 3D"));
                // The barcode button: closed without saving, then saved with the parts chosen.
                script.ModalOf<TFbarcode>([](TFbarcode& d) {
                    d.show();
                    d.PartCombos[0]->setCurrentIndex(1);
                    return int(QDialog::Rejected);
                });
                e.SBbarcode->click();
                QCOMPARE(e.Eckod->text(), QString());
                script.ModalOf<TFbarcode>([](TFbarcode& d) {
                    d.show();
                    d.PartCombos[0]->setCurrentIndex(1); // obyvák, 2
                    d.SBsave->click();
                    return d.result();
                });
                e.SBbarcode->click();
                QCOMPARE(e.Eckod->text(), QStringLiteral("0201031200036"));
            }();
            e.SBsave->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        win.w->CodeListEditor = realEditing;
        win.w->Film->Loans = nullptr;
        QCOMPARE(win.Value("select carovy_kod from medium where id=3"), QStringLiteral("0201031200036"));
        // The prints were never shown, yet the save knows of them.
        QCOMPARE(win.Value("select jeobal from medium where id=3").toInt(), 1);
        QCOMPARE(win.Value("select jepotisk from medium where id=3").toInt(), 1);
        QCOMPARE(win.Value("select jeobal from medium where id=4").toInt(), 0);
    }

    // The editor keeps its size and its films bar's layout between openings.
    void keepsPlacementAndBars() {
        OPEN_WINDOW(win, QStringLiteral("SQLite"));
        QTemporaryDir dir;
        TAppIniStorage placements;
        placements.SetFileName(dir.path() + "/size.ini");
        win.w->Placements = &placements;
        win.config.DockIniFile = dir.path() + "/dock.ini";
        QVERIFY(win.AtMedium(4));
        DialogScript script;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            [&] { QCOMPARE(e.minimumSize(), QSize(792, 520)); }();
            e.resize(900, 640);
            e.SBstorno->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QVERIFY(placements.HasPlacement("Faddmedium\\"));
        QFile dock(dir.path() + "/dock.ini");
        QVERIFY(dock.open(QIODevice::ReadOnly));
        QVERIFY(dock.readAll().contains("[dpaddmedium]"));
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            [&] { QCOMPARE(e.size(), QSize(900, 640)); }();
            return int(QDialog::Rejected);
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
    }

    // At its opening size and at its minimum every page of the editor shows each caption whole, the long
    // region names included, and no control over another; the disc buttons are on view. (The films' grid
    // keeps the column widths its user gives it.)
    void pagesWholeAtOpeningAndMinimumSize() {
        constexpr unsigned Captions = CaptionCheck::Everything & ~CaptionCheck::Grids;
        OPEN_WINDOW(win, QStringLiteral("SQLite"));
        QVERIFY(win.AtMedium(3));
        DialogScript script;
        QStringList faults;
        script.ModalOf<TFaddmedium>([&](TFaddmedium& e) {
            e.show();
            if (!QTest::qWaitForWindowExposed(&e)) faults << "not shown";
            for (const QSize size : {e.size(), e.minimumSize()}) {
                e.resize(size);
                QApplication::processEvents();
                if (e.size() != size)
                    faults << QStringLiteral("not resized to %1×%2").arg(size.width()).arg(size.height());
                // F10 and F11 click the disc buttons only while they are on view, not in the bar's overflow.
                for (QToolButton* disc : {e.SBnacistzdvd, e.SBnacistzblueray})
                    if (!disc->isVisible())
                        faults << QStringLiteral("%1×%2: %3 hidden")
                                      .arg(size.width())
                                      .arg(size.height())
                                      .arg(disc->objectName());
                CaptionCheck::VisitPages(e, [&](const QString& page) {
                    const QString at =
                        QStringLiteral("%1×%2 %3: ").arg(size.width()).arg(size.height()).arg(page);
                    for (const QString& fault :
                         CaptionCheck::CutCaptions(e, Captions) + CaptionCheck::Overlaps(e))
                        faults << at + fault;
                });
            }
            e.SBstorno->click();
            return e.result();
        });
        win.w->Media->AeditmediumExecute(win.w->Media->Aeditmedium);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The page's commands, the status text and the navigator follow the current medium.
    void afterScroll() {
        OPEN_WINDOW(win, QStringLiteral("SQLite"));
        TFdb& w = *win.w;
        QSignalSpy status(&w, &TFdb::statusText);
        w.PC->setCurrentWidget(w.TSmedia);
        w.UQmedium->First();
        QCOMPARE(status.last().first().toString(), QStringLiteral("Počet zobrazených médií: <b>4</b>"));
        QCOMPARE(w.Media->LMDpocet->text(), QStringLiteral("1 z 4"));
        QVERIFY(!w.Media->SBMDfirst->isEnabled() && !w.Media->SBMDprior->isEnabled() &&
                w.Media->SBMDnext->isEnabled());
        w.Media->SBMDlast->trigger();
        QCOMPARE(w.Media->LMDpocet->text(), QStringLiteral("4 z 4"));
        QVERIFY(w.Media->SBMDfirst->isEnabled() && !w.Media->SBMDnext->isEnabled() &&
                !w.Media->SBMDlast->isEnabled());
        QVERIFY(w.Media->Aeditmedium->isEnabled() && w.Media->Asmazmedium->isEnabled());
        // Suppressed while a dialog walks the list.
        w.Media->SuppressMediumScroll = true;
        w.UQmedium->First();
        QCOMPARE(w.Media->LMDpocet->text(), QStringLiteral("4 z 4"));
        w.Media->SuppressMediumScroll = false;
        w.UQmedium->SetFilter(QStringLiteral("id > 100"));
        w.UQmedium->SetFiltered(true);
        QVERIFY(!w.Media->Aeditmedium->isEnabled() && !w.Media->Asmazmedium->isEnabled());
        QCOMPARE(w.Media->LMDpocet->text(), QStringLiteral("0 z 0"));
        // Editing an empty list does nothing.
        DialogScript script;
        w.Media->AeditmediumExecute(w.Media->Aeditmedium);
        QVERIFY(script.Asked.isEmpty());
    }
};

TAVRINO_TEST(MediumEditorTest)
#include "MediumEditorTest.moc"
