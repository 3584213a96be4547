#include "db/Dbhlavni.h"
#include "film/Addfilm.h"
#include "film/FilmDetailPage.h"
#include "film/FilmPart.h"
#include "film/Minid.h"
#include "media/Addmedium.h"
#include "online/Nactiuloz.h"
#include "online/Najit.h"
#include "platform/Launcher.h"
#include "platform/TextEncoding.h"
#include "platform/db/DataSet.h"
#include "settings/Appconfig.h"
#include "support/DialogScript.h"
#include "support/FakeKvlService.h"
#include "support/FilmFixture.h"
#include "support/TestDb.h"
#include "support/TestEnv.h"
#include "support/TestImages.h"
#include "support/TestRegistry.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {
// The film on the service: a genre new to the code list with an apostrophe and a known one in other
// letter case, a country by its own name and one the list lacks, a new distributor, a screenplay author who
// also plays (both new to the catalogue), a new actor of three words listed twice, five cast entries and a
// cover.
QByteArray KoljaOnService(const QString& site) {
    return ToWindows1250(
        QStringLiteral("%#%jmeno_filmu#Kolja (Svěrák)$$\n%#%originalni_jmeno#Kolya$$\n%#%rok#1996x$$\n"
                       "%#%delka#105$$\n%#%hodnoceni#8.4$$\n%#%distributor#Nový distributor$$\n"
                       "%#%1popis#První popis$$\n%#%2popis#Druhý popis$$\n"
                       "%#%zanr1#Rock'n'roll$$\n%#%zanr2#Komedie$$\n%#%zeme1#Česko$$\n%#%zeme2#Atlantida$$\n"
                       "%#%rezie#Jan Svěrák@ID21%%$$\n%#%scenar#Petr Jarchovský@ID22%%$$\n"
                       "%#%hraje#Petr Jarchovský@ID22@ROLEFrantišek Louka%%Jan Novák Starší@ID23@ROLEKolja%%"
                       "Jan Novák Starší@ID23@ROLEdvojník%%Libuše Šafránková@ID24@ROLEKlára%%"
                       "Ondřej Vetchý@ID25@ROLEBroňa%%$$\n%#%obrazek1#") +
        site + QStringLiteral("/img/1.jpg$$\n"));
}

struct Online {
    FakeKvlService fake;
    TMyAppConfig config;
    explicit Online(TFdb& db) {
        config.Load();
        config.ServiceBaseUrl = fake.BaseUrl();
        config.ServiceEmail = QStringLiteral("jan@kino.cz");
        db.Config = &config;
        fake.SetSearch(QStringLiteral("Kolja"), "%#%Kolja%%Kolya%%4711%%1996%%84X###\n");
        fake.SetFilm(QStringLiteral("4711"), KoljaOnService(fake.SiteUrl()));
        fake.SetPicture(1, ImageBytes(60, 90, Qt::darkGreen));
    }
};

// The search, the pick of the only hit and the review, answered in turn; review decides the ticks.
void ScriptSearch(DialogScript& script, std::function<void(TFnactiuloz&)> review) {
    script.ModalOf<TFnajit>([](TFnajit& search) {
        search.SBhledejClick();
        return search.result();
    });
    script.ModalOf<TFvyberkvl>([](TFvyberkvl& pick) {
        pick.SBokClick();
        return pick.result();
    });
    script.ModalOf<TFnactiuloz>([review](TFnactiuloz& r) {
        review(r);
        r.SBsaveClick();
        return r.result();
    });
}

// Every column of every row: columns joined by a tab, rows by a line break.
QString AllColumns(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("<error>");
    QStringList rows;
    while (q.next()) {
        QStringList row;
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c).toString();
        rows << row.join(QLatin1Char('\t'));
    }
    return rows.join(QLatin1Char('\n'));
}

// The film's link rows, to compare before and after.
QString Links(Connection& conn, const QString& film) {
    return AllColumns(conn, "select zanr_id from f_zanr where film_id=" + film + " order by zanr_id") +
           " | " +
           AllColumns(conn, "select zeme_id from f_zeme where film_id=" + film + " order by zeme_id") +
           " | " +
           AllColumns(conn, "select lide_id, profese from f_lide where film_id=" + film +
                                " order by lide_id, profese") +
           " | " +
           AllColumns(conn, "select lide_id, role, hlavni from f_herci where film_id=" + film +
                                " order by lide_id, role");
}

int ModalCount(const DialogScript& script) {
    int n = 0;
    for (const Ui::Request& r : script.Asked)
        n += r.kind == Ui::Request::Modal ? 1 : 0;
    return n;
}

QSize PictureSize(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}
} // namespace

class OnlineEditorTest : public QObject {
    Q_OBJECT
private slots:
    // F8 on an existing film with everything ticked: the controls, the code lists, the people and the links
    // as fetched, the cover as the booklet; "Storno" then leaves every link and the booklet as they were.
    void f8ThenStorno_data() { TestEnv::AddProviderRows(); }
    void f8ThenStorno() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Online online(*w.db);
        const QString before = Links(conn, "1");
        const QByteArray bookletBefore = conn.ReadPicture("booklet", "booklet", "film_id=1");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText("Kolja");
            ScriptSearch(script, [](TFnactiuloz& r) { r.SBadd->click(); });
            d.SBkvlClick();
            [&] {
                QCOMPARE(d.Enazev->text(), QStringLiteral("Kolja (Svěrák)"));
                QCOMPARE(d.Eoriginal_nazev->text(), QStringLiteral("Kolya"));
                QCOMPARE(d.SErok->value(), 1900); // "1996x" is no year
                QCOMPARE(d.SEdelka->value(), 105);
                QCOMPARE(d.SEhodnoceni->value(), 84);
                QCOMPARE(d.KvlId, 4711);
                QVERIFY(d.SBakt->isEnabled());
                QCOMPARE(d.CBdistributor->currentText(), QStringLiteral("Nový distributor"));
                QCOMPARE(d.DistributorId,
                         TestDb::Value(conn, "select id from c_distributor where nazev='Nový distributor'"));
                QVERIFY(d.HasBooklet);
                QCOMPARE(PictureSize(d.BookletBytes), QSize(60, 90));

                const QString rock = TestDb::Value(conn, "select id from c_zanr where nazev='Rock''n''roll'");
                const QString comedy = TestDb::Value(conn, "select id from c_zanr where nazev='komedie'");
                QVERIFY(!rock.isEmpty() && !comedy.isEmpty());
                QCOMPARE(TestDb::Count(conn, "select count(*) from c_zanr where nazev like 'Rock%'"), 1);
                QCOMPARE(AllColumns(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id"),
                         AllColumns(conn, "select id from c_zanr where id in (" + rock + "," + comedy +
                                              ") order by id"));
                // The country by its own name, made active; the missing one linked as -1.
                QCOMPARE(AllColumns(conn, "select zeme_id from f_zeme where film_id=1 order by zeme_id"),
                         QStringLiteral("-1\n58"));
                QCOMPARE(TestDb::Value(conn, "select stav from c_zeme where id=58"), QStringLiteral("1"));
                // One person per name: the author plays too, the actor listed twice is one row.
                QCOMPARE(TestDb::Value(conn, "select count(*) from lide where jmeno='Jan Novák' and "
                                             "prijmeni='Starší'"),
                         QStringLiteral("1"));
                const QString author =
                    TestDb::Value(conn, "select id from lide where jmeno='Petr' and prijmeni='Jarchovský'");
                QCOMPARE(TestDb::Value(conn, "select kvl_id from lide where id=" + author),
                         QStringLiteral("22"));
                QCOMPARE(TestDb::Value(conn, "select profese from lide where id=" + author),
                         QStringLiteral("1"));
                QCOMPARE(AllColumns(conn,
                                    "select lide_id, profese from f_lide where film_id=1 and profese in "
                                    "('1') order by lide_id"),
                         author + "\t1");
                QStringList cast =
                    AllColumns(conn, "select role, hlavni from f_herci where film_id=1").split('\n');
                cast.sort();
                QCOMPARE(cast, QStringList(
                                   {"Broňa\t0", "František Louka\t1", "Klára\t0", "Kolja\t1", "dvojník\t1"}));
                QCOMPARE(TestDb::Value(conn, "select f.lide_id from f_herci f where f.film_id=1 and "
                                             "f.role='František Louka'"),
                         author);
                // The lists show what was linked.
                QVERIFY(!d.LBzanr->findItems(QStringLiteral("Rock'n'roll"), Qt::MatchExactly).isEmpty());
            }();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(Links(conn, "1"), before);
        QCOMPARE(conn.ReadPicture("booklet", "booklet", "film_id=1"), bookletBefore);
        QCOMPARE(TestDb::Value(conn, "select kvl_id from film where id=1"), QStringLiteral("-1"));
        QCOMPARE(script.PendingAnswers(), 0);
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // "F7 Přidat z KVL": the timer starts the search on the new film's name; a tick or an F8 while it runs
    // starts nothing; saving keeps the online id and the booklet.
    void newFilmFromService_data() { TestEnv::AddProviderRows(); }
    void newFilmFromService() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Online online(*w.db);
        DialogScript script;
        QString filmId;
        int searches = 0;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText("Kolja");
            filmId = d.FilmId;
            script.ModalOf<TFnajit>([&](TFnajit& search) {
                ++searches;
                d.TimerNetTimer(); // a tick while the command runs
                d.SBkvlClick();    // and F8
                search.SBhledejClick();
                return search.result();
            });
            script.ModalOf<TFvyberkvl>([](TFvyberkvl& pick) {
                pick.SBokClick();
                return pick.result();
            });
            script.ModalOf<TFnactiuloz>([](TFnactiuloz& r) {
                r.SetAllChecks(false);
                r.Checkcover1->setChecked(true);
                r.Checkname->setChecked(true);
                r.SBsaveClick();
                return r.result();
            });
            [&] { QTRY_VERIFY_WITH_TIMEOUT(searches == 1 && !d.OnlineCommandRunning, 5000); }();
            d.SBulozClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBpridatfilmkvl");
        QCOMPARE(searches, 1);
        QCOMPARE(AllColumns(conn, "select nazev, kvl_id from film where id=" + filmId),
                 QStringLiteral("Kolja (Svěrák)\t4711"));
        QCOMPARE(PictureSize(conn.ReadPicture("booklet", "booklet", "film_id=" + filmId)), QSize(60, 90));
        // Nothing else was ticked: no people and no links.
        QCOMPARE(TestDb::Count(conn, "select count(*) from f_herci where film_id=" + filmId), 0);
        QCOMPARE(TestDb::Count(conn, "select count(*) from lide where prijmeni='Jarchovský'"), 0);
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // "F6 Aktualizovat z KVL" by the film's online id: only the ticked kinds of links are replaced (the
    // screenplay here, not the director); a failed fetch applies nothing and enables the command again.
    void f6UpdatesTickedLinksOnly_data() { TestEnv::AddProviderRows(); }
    void f6UpdatesTickedLinksOnly() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Online online(*w.db);
        const QString directors =
            AllColumns(conn, "select lide_id from f_lide where film_id=1 and profese=5");
        const QString genres =
            AllColumns(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.KvlId = 4711;
            script.ModalOf<TFnactiuloz>([](TFnactiuloz& r) {
                r.SetAllChecks(false);
                r.Checkscenar->setChecked(true);
                r.SBsaveClick();
                return r.result();
            });
            d.SBaktClick();
            [&] {
                QVERIFY(d.SBakt->isEnabled());
                QCOMPARE(AllColumns(conn, "select lide_id from f_lide where film_id=1 and profese=5"),
                         directors);
                QCOMPARE(AllColumns(conn,
                                    "select l.prijmeni from f_lide f join lide l on l.id=f.lide_id where "
                                    "f.film_id=1 and f.profese=1"),
                         QStringLiteral("Jarchovský"));
                QCOMPARE(AllColumns(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id"),
                         genres);
            }();
            // The service does not know the film now.
            online.fake.SetFilm(QStringLiteral("999"), "NOFILM");
            d.KvlId = 999;
            d.SBaktClick();
            [&] {
                QVERIFY(d.SBakt->isEnabled());
                QCOMPARE(script.MessageTexts(), QStringList{"Nenalezeno"});
            }();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // F6 with everything ticked on a catalogue that refuses new people: the crew and the cast are not
    // written, and no cast or crew link names a person that is not there.
    void refusedPeopleLeftOut_data() { TestEnv::AddProviderRows(); }
    void refusedPeopleLeftOut() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Online online(*w.db);
        QString error;
        QVERIFY2(TestDb::RefuseInsertsAfter(conn, "lide", TestDb::Count(conn, "select count(*) from lide"),
                                            &error),
                 qPrintable(error));
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.KvlId = 4711;
            script.ModalOf<TFnactiuloz>([](TFnactiuloz& r) {
                r.SetAllChecks(true);
                r.SBsaveClick();
                return r.result();
            });
            d.SBaktClick();
            [&] {
                QCOMPARE(TestDb::Count(conn,
                                       "select count(*) from f_herci where film_id=1 and lide_id not in "
                                       "(select id from lide)"),
                         0);
                QCOMPARE(TestDb::Count(conn, "select count(*) from f_lide where film_id=1 and lide_id not in "
                                             "(select id from lide)"),
                         0);
                // Česko is known, the new genres were added: the film keeps its other links.
                QVERIFY(TestDb::Count(conn, "select count(*) from f_zanr where film_id=1") >= 2);
            }();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Unexpected.size(), 0);
    }

    // F6 where one kind of links cannot be written, because a statement or the commit fails: that kind stays
    // as it was (nothing of it half replaced), the other ticked kinds are written, and the user reads in
    // Czech which part was not written and which was.
    void f6PartNotWritten_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("failing");
        for (const char* provider : {"SQLite", "MySQL", "PostgreSQL"})
            QTest::newRow(qPrintable(QString::fromLatin1(provider) + " statement"))
                << provider << "statement";
        QTest::newRow("SQLite commit") << "SQLite"
                                       << "commit";
        QTest::newRow("PostgreSQL commit") << "PostgreSQL"
                                           << "commit";
    }
    void f6PartNotWritten() {
        QFETCH(QString, provider);
        QFETCH(QString, failing);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Online online(*w.db);
        const bool atCommit = failing == "commit";
        const auto cast = [&conn] {
            return AllColumns(
                conn, "select lide_id, role, hlavni from f_herci where film_id=1 order by lide_id, role");
        };
        const auto genres = [&conn] {
            return AllColumns(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
        };
        const QString castBefore = cast(), genresBefore = genres();
        QVERIFY(!castBefore.isEmpty() && !genresBefore.isEmpty());
        // A statement: the cast is refused its first row. The commit: the genres are written and then refused
        // at the commit (a file another reader holds, a check the server defers to the commit).
        Connection reader;
        QString error;
        if (!atCommit) {
            QVERIFY2(TestDb::RefuseInsertsAfter(conn, "f_herci", 0, &error), qPrintable(error));
        } else if (provider == "SQLite") {
            QVERIFY(reader.Open(tmp.Connection()));
            QVERIFY(reader.Begin());
            QCOMPARE(TestDb::Count(reader, "select count(*) from film"), 2);
        } else {
            QVERIFY2(
                conn.Exec("CREATE FUNCTION refuse_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                          "RAISE EXCEPTION 'f_zanr refuses the commit'; END $$") &&
                    conn.Exec("CREATE CONSTRAINT TRIGGER refuse_commit AFTER INSERT ON f_zanr DEFERRABLE "
                              "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION refuse_commit()"),
                qPrintable(conn.LastError()));
        }
        // What F6 left, read before the editor's Storno puts back what it wrote.
        QStringList messages;
        QString castAfter, genresAfter, crewAfter;
        int rockAfter = -1;
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.KvlId = 4711;
            script.ModalOf<TFnactiuloz>([atCommit](TFnactiuloz& r) {
                // At the commit only the genres, so that one part waits for the busy file.
                r.SetAllChecks(!atCommit);
                r.Checkkategorie->setChecked(true);
                r.Checkcover1->setChecked(false);
                r.SBsaveClick();
                return r.result();
            });
            d.SBaktClick();
            messages = script.MessageTexts();
            castAfter = cast();
            genresAfter = genres();
            crewAfter =
                AllColumns(conn, "select l.prijmeni from f_lide f join lide l on l.id=f.lide_id where "
                                 "f.film_id=1 and f.profese=1");
            rockAfter = TestDb::Count(conn, "select count(*) from c_zanr where nazev like 'Rock%'");
            if (reader.IsOpen()) reader.Rollback();
            if (!atCommit)
                conn.Exec(provider == "PostgreSQL" ? "DROP TRIGGER refuse_f_herci ON f_herci"
                                                   : "DROP TRIGGER refuse_f_herci");
            else if (provider == "PostgreSQL")
                conn.Exec("DROP TRIGGER refuse_commit ON f_zanr");
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(script.Unexpected.size(), 0);
        QVERIFY2(messages.size() == 1, qPrintable(messages.join(" || ")));
        const QString& text = messages.first();
        QVERIFY2(
            text.startsWith(QString::fromUtf8("Údaje z KVL se nepodařilo zapsat celé.\n\n"
                                              "Nezapsáno (u filmu zůstalo, jak bylo): ") +
                            (atCommit ? QString::fromUtf8("Žánr.\nOstatní") : QString("Herci.\nZapsáno: "))),
            qPrintable(text));
        QVERIFY2(text.contains(QString::fromUtf8("\n\nDůvod: ")), qPrintable(text));
        QCOMPARE(castAfter, castBefore);
        if (atCommit) {
            QCOMPARE(genresAfter, genresBefore);
            // The genre added on the way went with the rest.
            QCOMPARE(rockAfter, 0);
        } else {
            QVERIFY2(
                text.contains(QString::fromUtf8("Zapsáno: Distributor, Žánr, Stát, Námět, Scénář, Kamera, "
                                                "Hudba, Zvuk, Režie.")),
                qPrintable(text));
            QVERIFY(genresAfter != genresBefore);
            QCOMPARE(rockAfter, 1);
            QCOMPARE(crewAfter, QStringLiteral("Jarchovský"));
        }
        // Storno put back what F6 wrote, and said nothing more.
        QCOMPARE(script.MessageTexts().size(), 1);
        QCOMPARE(cast(), castBefore);
        QCOMPARE(genres(), genresBefore);
    }

    // The commands and links of the service carry their captions: "… z KVL", and the film pages' links.
    void serviceCaptions() {
        FILM_WINDOW(tmp, w, "SQLite");
        TFdb& db = *w.db;
        Online online(db);
        TFaddfilm editor(&db, db, online.config);
        QCOMPARE(editor.SBkvl->text(), QString::fromUtf8("F8 Načíst z KVL"));
        QCOMPARE(editor.SBakt->text(), QString::fromUtf8("F6 Aktualizovat z KVL"));
        QCOMPARE(db.Film->SBpridatfilmkvl->text(), QString::fromUtf8("F7 Přidat z KVL"));
        TFaddmedium medium(&db, db, online.config);
        QCOMPARE(medium.SBpridatkvl->text(), QString::fromUtf8("F8 Přidat z KVL"));
        const FilmDetailPage& detail = *db.Film->TSfilmdetail;
        QCOMPARE(detail.Ldurl->text(), QString::fromUtf8("Stránky filmu na KVL"));
        QCOMPARE(detail.Ldkurl->text(), QString::fromUtf8("Komentáře k filmu na KVL"));
        QCOMPARE(detail.Ldkadd->text(), QString::fromUtf8("Přidat komentář k filmu na KVL"));
        QCOMPARE(detail.Ldhodadd->text(), QString::fromUtf8("Shlédnout trailer na KVL"));
        QCOMPARE(db.Film->PCfilm->tabText(db.Film->PCfilm->indexOf(db.Film->TSprofil)),
                 QString::fromUtf8("Profil filmu na KVL"));
        TFminid mini(&db, db);
        QVERIFY2(mini.Lkvl->text().contains(QString::fromUtf8(">Stránky filmu na KVL<")),
                 qPrintable(mini.Lkvl->text()));
        QVERIFY2(mini.Lkkvl->text().contains(QString::fromUtf8(">Komentáře k filmu na KVL<")),
                 qPrintable(mini.Lkkvl->text()));
    }

    // Without the account the window's check refuses, and F8 and F6 ask the service nothing.
    void onlineCommandsWaitForTheAccount() {
        FILM_WINDOW(tmp, w, "SQLite");
        Online online(*w.db);
        int asked = 0;
        w.db->Film->SetServiceAccountCheck([&asked](QWidget*) {
            ++asked;
            return false;
        });
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText("Kolja");
            d.KvlId = 4711;
            d.SBkvlClick();
            d.SBaktClick();
            d.LosfClick();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        QCOMPARE(asked, 3);
        QCOMPARE(ModalCount(script), 1); // the editor only: no search, no review
        QVERIFY(online.fake.Requests().isEmpty());
    }

    // The favourite links on the picture tool bars, and the film's pages on the service by its online id.
    void links() {
        FILM_WINDOW(tmp, w, "SQLite");
        Online online(*w.db);
        QTemporaryDir folder;
        const QUrl folderUrl = QUrl::fromLocalFile(folder.path());
        online.config.FavouriteLinks[1] = {folderUrl.toString(), QString()};
        online.config.FavouriteLinks[2] = {QStringLiteral("https://obaly.example/"), QStringLiteral("Obaly")};
        QList<QUrl> opened;
        Launcher::SetHandler([&opened](const QUrl& url) { opened << url; });
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            [&] {
                for (QToolButton* b : {d.SBbro, d.SB2, d.AdvToolBarButton24, d.AdvToolBarButton13, d.SB3}) {
                    QVERIFY(b);
                    QCOMPARE(b->menu(), d.PMro);
                }
                QCOMPARE(d.FavouriteLinkItems[1]->text(), folderUrl.toString());
                QCOMPARE(d.FavouriteLinkItems[2]->text(), QStringLiteral("Obaly"));
            }();
            d.FavouriteLinkItems[1]->trigger(); // a folder: the desktop's program for it
            d.FavouriteLinkItems[2]->trigger();
            d.LokfClick();
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick("SBeditujfilm");
        Launcher::SetHandler({});
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened[0], folderUrl);
        QCOMPARE(opened[1], QUrl("https://obaly.example/"));
        QVERIFY(opened[2].toString().endsWith("&kam=3&id=-1"));
    }
};

TAVRINO_TEST(OnlineEditorTest)
#include "OnlineEditorTest.moc"
