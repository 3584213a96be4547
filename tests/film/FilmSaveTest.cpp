// Saving a film: the statement texts, and saves end to end from the film list on every provider.
#include "film/FilmSave.h"
#include "db/Dbhlavni.h"
#include "db/DefaultCodeLists.h"
#include "db/ImportRecords.h"
#include "film/Addfilm.h"
#include "film/FilmPart.h"
#include "film/MediumRows.h"
#include "film/VideoImport.h"
#include "pictures/PicturePage.h"
#include "platform/db/DataSet.h"
#include "platform/db/StatementLog.h"
#include "support/DialogScript.h"
#include "support/FilmFixture.h"
#include "support/TestRegistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QSqlRecord>
#include <QTest>
#include <QTextEdit>

using TestDb::Count;
using TestDb::Rows;
using namespace FilmSave;

namespace {

// Runs the editor from the film list; fill edits it and returns whether to save.
QString RunEditor(TFdb& db, const char* sender, const std::function<void(TFaddfilm&)>& fill, bool* saved) {
    DialogScript script;
    script.AutoOkMessages();
    QString filmId;
    script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
        d.FormShow();
        fill(d);
        d.SBulozClick();
        *saved = d.Saved;
        filmId = d.FilmId;
        if (!d.Saved) d.SBstornoClick();
        return d.result();
    });
    db.Film->SBpridatfilmClick(QString::fromLatin1(sender));
    return filmId + (script.MessageTexts().isEmpty() ? QString() : "|" + script.MessageTexts().join("|"));
}

void Tick(QListWidget* list, int row) {
    list->item(row)->setCheckState(Qt::Checked);
}

// Every column of every row, as far as the statement gives them.
QString AllColumns(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    QStringList rows;
    while (ok && q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << q.record().fieldName(i) + "=" + q.value(i).toString();
        rows << values.join(",");
    }
    return ok ? rows.join("\n") : "<error>";
}

QStringList Writes(const QStringList& log) {
    QStringList writes;
    for (const QString& sql : log)
        if (!sql.trimmed().startsWith("select", Qt::CaseInsensitive)) writes << sql;
    return writes;
}

} // namespace

class FilmSaveTest : public QObject {
    Q_OBJECT
private slots:
    void rules() {
        std::array<bool, 10> items{};
        items[2] = items[5] = items[8] = true;
        Regions r = RegionsOf(items);
        QCOMPARE(r.text, QString("25B"));
        QCOMPARE(r.flags, (std::array<bool, 9>{false, true, false, false, true, false, false, true, false}));
        items = {};
        items[0] = true;
        QCOMPARE(RegionsOf(items).text, QString());
        items[2] = true;
        r = RegionsOf(items);
        QCOMPARE(r.text, QString("2"));
        QVERIFY(std::all_of(r.flags.begin(), r.flags.end(), [](bool f) { return f; }));

        QCOMPARE(InfoText(QString(253, 'a')), QString(253, 'a') + "\r\n");
        QCOMPARE(InfoText(QString(254, 'a')), QString(252, 'a') + "...");
        QCOMPARE(JoinTexts({"a", "b", "cd"}), QString("ab, cd"));

        int dks = 3, ks = 1;
        QVERIFY(AdjustPieces(2, &dks, &ks));
        QCOMPARE(dks * 10 + ks, 20);
        dks = 3, ks = 1;
        QVERIFY(!AdjustPieces(1, &dks, &ks));
        QCOMPARE(dks * 10 + ks, 31);
    }

    // The statements in their column order, with the values escaped for the provider (the barcode too, but
    // untrimmed).
    void statements_data() { TestEnv::AddProviderRows(); }
    void statements() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        Connection conn;
        QVERIFY(conn.Open(tmp.Connection(), true));
        Input in;
        in.filmId = "7";
        in.mediumId = "3";
        in.today = QDate(2026, 12, 13);
        in.datum = QDate(2026, 1, 2);
        in.nazev = " Ocean's \\ Eleven ";
        in.info = QString(254, 'x');
        in.pristupnost = 15;
        in.carovyKod = " 12'3 ";
        in.regions[2] = in.regions[5] = in.regions[8] = true;
        in.nakupniCena = 249.99;
        const QString film = FilmStatement(conn, in, false);
        const QString slash = provider == "MySQL" ? "\\\\" : "\\";
        QVERIFY2(film.startsWith(
                     "UPDATE film SET kvl_id='-1',datum='2026-01-02',datum_editace='2026-12-13',cislo="),
                 qPrintable(film));
        QVERIFY(film.contains("nazev='Ocean''s " + slash + " Eleven',d_nazev="));
        QVERIFY(film.contains("info_text='" + QString(252, 'x') + "...'"));
        QVERIFY(film.contains("pristupnost='15',vlcena1='0',vlcena2='0',vlcena3='0',v_check1='0'"));
        QVERIFY(film.endsWith("hlavni_role='' WHERE id=7"));
        const QString medium = MediumStatement(conn, in, false, true);
        QVERIFY2(medium.startsWith("update medium set magic='0',datum="), qPrintable(medium));
        QVERIFY(medium.contains("carovy_kod=' 12''3 ',typ_id="));
        QVERIFY(medium.contains("region='25B',region1='0',region2='1',region3='0',region4='0',region5='1',"
                                "region6='0',regiona='0',regionb='1',regionc='0',medium_id="));
        QVERIFY(medium.contains("nakupni_cena='249.99'"));
        QVERIFY(medium.endsWith("dks='0' where id='3'"));
        // Only the links of the items the editor showed are rewritten.
        in.shownGenres = {1, 2};
        in.genres = {2};
        in.shownAudio = {{1, 5}, {1, 6}, {0, 271}};
        QCOMPARE(LinkStatements(in),
                 (QStringList{"DELETE FROM f_zanr WHERE film_id=7 AND zanr_id IN (1,2)",
                              "DELETE FROM f_zvuk WHERE film_id=7 AND ((kanal_id=0 AND zvuk_id IN (271)) OR "
                              "(kanal_id=1 AND zvuk_id IN (5,6)))",
                              "INSERT INTO f_zanr ( film_id , zanr_id ) VALUES (7,2)"}));
        QVERIFY(DuplicateSql(conn, "Ocean's", "").contains("nazev = 'Ocean''s' "));
    }

    // The barcode keeps its blanks and is escaped like every text: a lone surrogate half does not break the
    // statement, an apostrophe and a backslash are stored as typed.
    void barcodeStored_data() { TestEnv::AddProviderRows(); }
    void barcodeStored() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        Input in;
        in.mediumId = TestDb::FirstId(conn, "medium");
        in.today = in.mediumDatum = QDate(2026, 12, 13);
        in.mediumCislo = in.mediumVlicislo = "5";
        in.mediumTypeId = in.locationId = in.stateId = in.menuId = in.kindId = "1";
        in.carovyKod = QString(" 12'\\") + QChar(0xD800) + " ";
        QVERIFY2(conn.Exec(MediumStatement(conn, in, false, false)), qPrintable(conn.LastError()));
        QCOMPARE(Rows(conn, "select carovy_kod from medium where id=" + in.mediumId),
                 QString(" 12'\\") + QChar(QChar::ReplacementCharacter) + " ");
    }

    // The first film of an empty catalogue, with a name that needs escaping, then its edit and a duplicate
    // refused and accepted.
    void saveEndToEnd_data() { TestEnv::AddProviderRows(); }
    void saveEndToEnd() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        {
            Connection c;
            QVERIFY(c.Open(tmp.Connection(), true));
            QString error;
            QVERIFY2(Schema::CreateSchemaWithCodeLists(c, "t", "f", {}, &error) ==
                         Schema::CreationFailure::None,
                     qPrintable(error));
        }
        FilmFixture::Window w;
        QVERIFY(w.Open(tmp));
        Connection& conn = *w.db->UniDatabase;
        bool saved = false;
        QString result = RunEditor(
            *w.db, "SBpridatfilm",
            [](TFaddfilm& d) {
                d.Enazev->setText("Ocean's \\ Eleven");
                d.REobsah->setPlainText("Obsah");
                Tick(d.LBzanr, 0);
                Tick(d.LBzanr, 1);
            },
            &saved);
        QVERIFY2(saved, qPrintable(result));
        QCOMPARE(result, QString("1"));
        QCOMPARE(Rows(conn, "select nazev from film where id=1"), QString("Ocean's \\ Eleven"));
        QCOMPARE(Rows(conn, "select nazev from medium where id=1"), QString("Ocean's \\ Eleven"));
        QCOMPARE(Rows(conn, "select poradi from film where id=1"), QString("1"));
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=1"), 2);
        QCOMPARE(Count(conn, "select count(*) from booklet where film_id=1"), 1);
        QCOMPARE(w.db->UQfilm->RecordCount(), 1);

        result = RunEditor(
            *w.db, "SBeditujfilm",
            [](TFaddfilm& d) {
                d.Eoriginal_nazev->setText("Ocean's Eleven");
                d.LBzanr->item(0)->setCheckState(Qt::Unchecked);
            },
            &saved);
        QVERIFY2(saved, qPrintable(result));
        QCOMPARE(Rows(conn, "select original_nazev from film where id=1"), QString("Ocean's Eleven"));
        QCOMPARE(Count(conn, "select count(*) from f_zanr where film_id=1"), 1);
        QCOMPARE(Count(conn, "select count(*) from medium"), 1);

        // A second film of the same name: "No" writes nothing, "Yes" stores it on its own new medium.
        DialogScript script;
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            d.Enazev->setText("Ocean's \\ Eleven");
            d.SBulozClick();
            saved = d.Saved;
            d.SBstornoClick();
            return d.result();
        });
        script.Button(QMessageBox::No);
        w.db->Film->SBpridatfilmClick("SBpridatfilm");
        QVERIFY(!saved);
        QCOMPARE(script.Asked.size(), 2);
        QVERIFY(script.Asked[1].text.contains("Film číslo: "));
        QCOMPARE(Count(conn, "select count(*) from film"), 1);
        QCOMPARE(Count(conn, "select count(*) from medium"), 1);
    }

    // An unrelated edit keeps the links to a genre, country, subtitle language and sound channel that are no
    // longer in use (the editor does not show them), and the film's texts of its links still name them where
    // they stood; a shown item unticked still loses its link.
    void inactiveLinksKept_data() { TestEnv::AddProviderRows(); }
    void inactiveLinksKept() {
        QFETCH(QString, provider);
        TestEnv::TempDatabase tmp(provider);
        TAVRINO_REQUIRE_DB(tmp);
        auto edit = [](TFdb& db, const QString& name) {
            bool saved = false;
            const QString result = RunEditor(
                db, "SBeditujfilm",
                [&](TFaddfilm& d) {
                    d.Enazev->setText(name);
                    for (int i = 0; i < d.LEzeme->count(); ++i)
                        if (d.LEzeme->item(i)->data(Qt::UserRole).toInt() == 40)
                            d.LEzeme->item(i)->setCheckState(Qt::Unchecked);
                },
                &saved);
            return saved ? QString() : result + "|not saved";
        };
        const QString texts = "select zanr,zvuky,titulky,zeme from film where id=1";
        QString genre, channel, genres, textsWhileActive;
        {
            Connection c;
            QString error;
            QVERIFY2(c.Open(tmp.Connection(), true) && FilmFixture::Make(c, &error),
                     qPrintable(error + c.LastError()));
            genre = TestDb::Value(c, "select min(zanr_id) from f_zanr where film_id=1");
            channel = TestDb::Value(c, "select max(kanal_id) from f_zvuk where film_id=1");
            genres = Rows(c, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
            QVERIFY(c.Exec("update c_zeme set t_nazev='finské' where id=30"));
            // The same edit while every item is in use gives the texts the film keeps.
            {
                FilmFixture::Window w;
                QVERIFY(w.Open(tmp));
                QVERIFY(w.db->UQfilm->Locate("id", "1"));
                const QString failed = edit(*w.db, "Kolja");
                QVERIFY2(failed.isEmpty(), qPrintable(failed));
                textsWhileActive = AllColumns(c, texts);
            }
            QVERIFY(TestDb::Exec(
                c,
                {"update c_zanr set stav=0 where id=" + genre, "update c_zeme set stav=0 where id=20",
                 "update c_zeme set stav_tit=0 where id=30", "update c_kanal set stav=0 where id=" + channel},
                &error));
        }
        FilmFixture::Window w;
        QVERIFY(w.Open(tmp));
        Connection& c = *w.db->UniDatabase;
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        const QString failed = edit(*w.db, "Kolja (1996)");
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QCOMPARE(Rows(c, "select nazev from film where id=1"), QString("Kolja (1996)"));
        QCOMPARE(Rows(c, "select zanr_id from f_zanr where film_id=1 order by zanr_id"), genres);
        QCOMPARE(Rows(c, "select zeme_id from f_zeme where film_id=1"), QString("20"));
        QCOMPARE(Rows(c, "select tit_id from f_tit where film_id=1"), QString("30"));
        QCOMPARE(Count(c, "select count(*) from f_zvuk where film_id=1 and kanal_id=" + channel), 1);
        QCOMPARE(Count(c, "select count(*) from f_zvuk where film_id=1"), 2);
        QCOMPARE(AllColumns(c, texts), textsWhileActive);
        for (const char* column : {"zanr", "zvuky", "titulky", "zeme"})
            QVERIFY2(!Rows(c, QStringLiteral("select %1 from film where id=1").arg(column)).isEmpty(),
                     column);

        bool saved = false;
        // Saved again unchanged, the film writes nothing. (The first of these saves may still write the
        // region text: "Bez omezení" with B ticked reads back as A, B and C ticked.)
        QStringList log;
        for (int save = 0; save < 2; ++save) {
            log.clear();
            const QString again = RunEditor(
                *w.db, "SBeditujfilm", [&](TFaddfilm&) { StatementLog::Set(&log); }, &saved);
            StatementLog::Set(nullptr);
            QVERIFY2(saved, qPrintable(again));
        }
        QVERIFY2(!log.isEmpty(), "the log saw no statement");
        QVERIFY2(Writes(log).isEmpty(), qPrintable(Writes(log).join("\n")));
    }

    // A changed save writes only the columns and links that changed, and leaves the rows a rewrite of every
    // column and every shown link would leave; the same save again writes nothing.
    void onlyChangesWritten_data() { TestEnv::AddProviderRows(); }
    void onlyChangesWritten() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        const int genre = Count(conn, "select min(zanr_id) from f_zanr where film_id=1");
        const int channel0 = Count(conn, "select min(kanal_id) from f_zvuk where film_id=1");
        const int channel1 = Count(conn, "select max(kanal_id) from f_zvuk where film_id=1");
        Input in;
        in.filmId = in.mediumId = "1";
        in.existingFilm = true;
        in.today = QDate(2026, 12, 13);
        in.datum = in.mediumDatum = QDate(2026, 1, 2);
        in.cislo = in.vlicislo = in.mediumCislo = in.mediumVlicislo = "1";
        in.nazev = "Kolja";
        in.originalNazev = "Kolya";
        in.mediumNazev = "Disk";
        in.info = "Obsah\nfilmu";
        in.rok = 1996;
        in.delka = 105;
        in.distributorId = in.typeId = in.formatId = in.normId = in.statusId = in.editionId = "1";
        in.mediumTypeId = in.locationId = in.stateId = in.menuId = in.kindId = "1";
        in.regions[2] = in.regions[8] = true;
        in.nakupniCena = 249.99;
        in.ks = in.dks = 1;
        in.dksTyped = 2;
        in.shownGenres = {genre, genre + 1, genre + 2};
        in.genres = {genre + 1, genre + 2};
        in.shownAudio = {{channel0, FilmFixture::Language}, {channel1, FilmFixture::Language}};
        in.audio = {{channel1, FilmFixture::Language}};
        in.shownCountries = in.countries = {20, 40};
        in.shownSubtitles = {10, 30};
        in.subtitles = {10, 30};
        auto stored = [&] {
            return AllColumns(conn, "select * from film where id=1") + "\n" +
                   AllColumns(conn, "select * from medium where id=1") + "\n" +
                   Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id") + "/" +
                   Rows(conn, "select kanal_id from f_zvuk where film_id=1 order by kanal_id,zvuk_id") + "/" +
                   Rows(conn, "select tit_id from f_tit where film_id=1 order by tit_id") + "/" +
                   Rows(conn, "select zeme_id from f_zeme where film_id=1 order by zeme_id");
        };
        QStringList log;
        StatementLog::Set(&log);
        Progress progress;
        QString error;
        const Outcome first = Save(conn, &in, &progress, &error);
        StatementLog::Set(nullptr);
        QVERIFY2(first == Outcome::Saved, qPrintable(error));
        const QStringList writes = Writes(log);
        QCOMPARE(
            writes.filter("f_zanr"),
            (QStringList{QString("DELETE FROM f_zanr WHERE film_id=1 AND zanr_id IN (%1)").arg(genre),
                         QString("INSERT INTO f_zanr ( film_id , zanr_id ) VALUES (1,%1)").arg(genre + 2)}));
        QCOMPARE(writes.filter("f_zvuk").size(), 1);
        QCOMPARE(writes.filter("f_tit"), QStringList{"INSERT INTO f_tit ( film_id , tit_id ) VALUES (1,10)"});
        QCOMPARE(writes.filter("f_zeme"), QStringList());
        const QStringList medium = writes.filter("update medium");
        QCOMPARE(medium.size(), 1);
        QVERIFY2(medium[0].contains("ks=ks+1") && !medium[0].contains("nakupni_cena"), qPrintable(medium[0]));
        const QStringList film = writes.filter("update film");
        QCOMPARE(film.size(), 1);
        QVERIFY2(film[0].contains("datum_editace='2026-12-13'") && !film[0].contains("original_nazev"),
                 qPrintable(film[0]));
        QCOMPARE(TestDb::Value(conn, "select ks from medium where id=1"), QString("2"));
        const QString afterSave = stored();

        // Everything rewritten on top changes nothing.
        in.ksChange = 0;
        const bool print = Count(conn, "select count(*) from potisky where medium_id=1") > 0;
        const bool cover = Count(conn, "select count(*) from obaly where medium_id=1") > 0;
        const bool filmCover = Count(conn, "select count(*) from obaly where film_id=1") > 0;
        QStringList rewrite = LinkStatements(in);
        rewrite << MediumStatement(conn, in, print, cover) << FilmStatement(conn, in, filmCover);
        for (const QString& sql : rewrite)
            QVERIFY2(conn.Exec(sql), qPrintable(sql + conn.LastError()));
        QCOMPARE(stored(), afterSave);

        StatementLog::Set(&log);
        log.clear();
        const Outcome second = Save(conn, &in, &progress, &error);
        StatementLog::Set(nullptr);
        QVERIFY2(second == Outcome::Saved, qPrintable(error));
        QCOMPARE(Writes(log), QStringList());
        QCOMPARE(stored(), afterSave);
    }

    // Two clients making films at once on one catalogue: each editor holds an id of its own, so a save keeps
    // to its own rows and "Storno" takes away only what its editor wrote.
    void twoClientsMakingFilms_data() { TestEnv::AddProviderRows(); }
    void twoClientsMakingFilms() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        auto crew = [](Connection& c, const QString& film) {
            return c.Exec(
                QStringLiteral("insert into f_lide (film_id,lide_id,profese) values (%1,1,5)").arg(film));
        };
        // The other client's editor was opened first and has written a crew row at once.
        QString error;
        const QString theirs = QString::number(ClaimFilmId(other, &error));
        QVERIFY2(theirs.toInt() > 0, qPrintable(error));
        QVERIFY(crew(other, theirs));

        bool saved = false;
        QString ours;
        QString result = RunEditor(
            *w.db, "SBpridatfilm",
            [&](TFaddfilm& d) {
                ours = d.FilmId;
                QVERIFY(crew(conn, d.FilmId));
                // The other client saves its film meanwhile.
                QVERIFY(
                    other.Exec(QStringLiteral("insert into film (id,nazev) values (%1,'Cizí')").arg(theirs)));
                d.Enazev->setText("Náš");
            },
            &saved);
        QVERIFY2(saved, qPrintable(result));
        QVERIFY(ours != theirs);
        QCOMPARE(result, ours);
        QCOMPARE(Rows(conn, "select nazev from film where id=" + ours), QString("Náš"));
        QCOMPARE(Rows(conn, "select nazev from film where id=" + theirs), QString("Cizí"));
        for (const QString& film : {ours, theirs}) {
            QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=" + film), 1);
            QCOMPARE(Count(conn, "select count(*) from booklet where film_id=" + film), 1);
        }

        // "Storno" on a new film removes its own rows and nothing of a film another client saved.
        auto cancel = [&](const std::function<void(TFaddfilm&)>& meanwhile) {
            DialogScript script;
            script.AutoOkMessages();
            script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
                d.FormShow();
                ours = d.FilmId;
                crew(conn, d.FilmId);
                meanwhile(d);
                d.SBstornoClick();
                return d.result();
            });
            w.db->Film->SBpridatfilmClick(QStringLiteral("SBpridatfilm"));
        };
        const QString before = Rows(conn, "select id from film order by id");
        cancel([](TFaddfilm&) {});
        QCOMPARE(Rows(conn, "select id from film order by id"), before);
        QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=" + ours), 0);
        QCOMPARE(Count(conn, "select count(*) from booklet where film_id=" + ours), 0);
        QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=" + theirs), 1);

        // A client that took the editor's id regardless keeps its film and what it wrote under it.
        cancel([&](TFaddfilm& d) {
            other.Exec(QStringLiteral("insert into film (id,nazev) values (%1,'Vetřelec')").arg(d.FilmId));
        });
        QCOMPARE(Rows(conn, "select nazev from film where id=" + ours), QString("Vetřelec"));
    }

    // A writer that adds films in one transaction of its own (the video-file import) while another
    // client's editor claims a new film and medium: the writer claimed its ids before its transaction, so
    // the editor takes others and its save moves nothing of the imported films. On the servers the editor
    // claims while the import's transaction is open and has written its first film; SQLite lets no other
    // client write then, so there the editor claims before the import.
    void writerInTransactionTakesNoClaimedId_data() { TestEnv::AddProviderRows(); }
    void writerInTransactionTakesNoClaimedId() {
        QFETCH(QString, provider);
        TAVRINO_OPEN_CATALOGUE(tmp, conn, provider, FilmFixture::Make);
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        Input in;
        QString error;
        auto claim = [&] {
            in.filmId = QString::number(ClaimFilmId(other, &error));
            in.mediumId = QString::number(MediumRules::ClaimMediumId(other, &error));
            QVERIFY2(in.filmId.toInt() > 0 && in.mediumId.toInt() > 0, qPrintable(error));
        };
        const bool window = provider != "SQLite";
        if (!window) claim();
        QVector<VideoImport::Row> rows(2);
        rows[0].title = "Jaro";
        rows[1].title = "Léto";
        Import::TImportFilm film;
        Import::TImportMedium medium;
        const VideoImport::Result imported =
            VideoImport::Import(conn, film, medium, rows, [&](const QString& title) {
                if (window && title == "Léto") claim();
            });
        QVERIFY2(imported.ok(), qPrintable(imported.error));
        QCOMPARE(imported.imported, 2);

        in.today = in.datum = in.mediumDatum = QDate(2026, 12, 14);
        in.nazev = in.mediumNazev = "Náš";
        in.cislo = in.vlicislo = in.mediumCislo = in.mediumVlicislo = "90";
        in.distributorId = in.typeId = in.formatId = in.normId = in.statusId = in.editionId = "1";
        in.mediumTypeId = in.locationId = in.stateId = in.menuId = in.kindId = "1";
        in.dksTyped = 1;
        Progress progress;
        QVERIFY2(Save(other, &in, &progress, &error) == Outcome::Saved, qPrintable(error));
        const QStringList theirs =
            TestDb::Column(conn, "select id from film where nazev in ('Jaro','Léto') order by id");
        QCOMPARE(theirs.size(), 2);
        QVERIFY2(!theirs.contains(in.filmId), qPrintable(theirs.join(' ') + " / " + in.filmId));
        for (const QString& id : theirs + QStringList{in.filmId})
            QCOMPARE(Count(conn, "select count(*) from booklet where film_id=" + id), 1);
        QCOMPARE(Count(conn, "select count(*) from medium where id=" + in.mediumId), 1);
        QCOMPARE(Count(conn, "select count(*) from film where medium_id=" + in.mediumId), 1);
        QCOMPARE(Count(conn, "select count(*) from potisky where file is null"), 0);
    }

    // New media made by two clients at once: the film editor's new film and duplicate hold a medium id of
    // their own that no other client's new medium takes; the claim shows in no print list, goes with the
    // save, and "Storno" gives the id up.
    void twoClientsMakingMedia_data() { TestEnv::AddProviderRows(); }
    void twoClientsMakingMedia() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        auto claims = [&](const QString& medium) {
            return Count(conn, "select count(*) from potisky where file is null and medium_id=" + medium);
        };
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        for (const char* sender : {"SBpridatfilm", "SBduplikujfilm"}) {
            QString error;
            const QString theirs = QString::number(MediumRules::ClaimMediumId(other, &error));
            QVERIFY2(theirs.toInt() > 0, qPrintable(error));
            QString ours;
            bool saved = false;
            const QString film = RunEditor(
                *w.db, sender,
                [&](TFaddfilm& d) {
                    ours = d.MediumId;
                    QCOMPARE(claims(ours), 1);
                    QVERIFY(d.LoadMediumPrints());
                    QCOMPARE(d.PGpotisky->Counter->text(), QString("0 z 0"));
                    // The other client saves its medium meanwhile.
                    QVERIFY(other.Exec(
                        QStringLiteral("insert into medium (id,kolekce_id,nazev) values (%1,0,'Cizí')")
                            .arg(theirs)));
                    QVERIFY(other.Exec(MediumRules::DropMediumClaimSql(theirs)));
                    d.Enazev->setText(QStringLiteral("Nový %1").arg(sender));
                },
                &saved);
            QVERIFY2(saved, qPrintable(film));
            QVERIFY(ours != theirs);
            QCOMPARE(Rows(conn, "select medium_id from film where id=" + film), ours);
            QCOMPARE(Rows(conn, "select nazev from medium where id=" + theirs), QString("Cizí"));
            QCOMPARE(claims(ours), 0);
        }

        // "Storno" on a new film gives its medium's id up; an id that another client claimed meanwhile stays.
        QString error;
        QString theirs;
        QString ours;
        DialogScript script;
        script.AutoOkMessages();
        script.ModalOf<TFaddfilm>([&](TFaddfilm& d) {
            d.FormShow();
            ours = d.MediumId;
            theirs = QString::number(MediumRules::ClaimMediumId(other, &error));
            d.SBstornoClick();
            return d.result();
        });
        w.db->Film->SBpridatfilmClick(QStringLiteral("SBpridatfilm"));
        QVERIFY2(theirs.toLongLong() > ours.toLongLong(), qPrintable(error));
        QCOMPARE(claims(ours), 0);
        QCOMPARE(Count(conn, "select count(*) from medium where id=" + ours), 0);
        QCOMPARE(claims(theirs), 1);
        QCOMPARE(MediumRules::ClaimMediumId(conn, &error), theirs.toLongLong() + 1);
    }

    // A text longer than its column: the servers refuse it, nothing is half-written, the editor stays open.
    // A second client that took the new film's id meanwhile keeps its film; ours takes the next id.
    void failuresAndCollisions_data() { TestEnv::AddProviderRows(); }
    void failuresAndCollisions() {
        QFETCH(QString, provider);
        FILM_WINDOW(tmp, w, provider);
        Connection& conn = *w.db->UniDatabase;
        QVERIFY(w.db->UQfilm->Locate("id", "1"));
        bool saved = false;
        const QString genres = Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id");
        const QString result = RunEditor(
            *w.db, "SBeditujfilm",
            [](TFaddfilm& d) {
                d.Enazev->setText("Jiný název");
                d.LBzanr->item(5)->setCheckState(Qt::Checked);
                d.Eodkaz->setText(QString(300, 'u'));
            },
            &saved);
        if (provider == "SQLite") {
            QVERIFY(saved);
        } else {
            QVERIFY(!saved);
            QVERIFY(result.contains('|'));
            QCOMPARE(Rows(conn, "select nazev from film where id=1"), QString("Kolja"));
            QCOMPARE(Rows(conn, "select zanr_id from f_zanr where film_id=1 order by zanr_id"), genres);
        }

        Connection other;
        QVERIFY(other.Open(tmp.Connection()));
        const QString ours = RunEditor(
            *w.db, "SBpridatfilm",
            [&](TFaddfilm& d) {
                // Written at once under the id the editor was given.
                conn.Exec(QStringLiteral("insert into f_lide (film_id,lide_id,profese) values (%1,1,5)")
                              .arg(d.FilmId));
                QVERIFY(other.Exec(
                    QStringLiteral("insert into film (id,nazev) values (%1,'Cizí')").arg(d.FilmId)));
                QVERIFY(other.Exec(
                    QStringLiteral("insert into medium (id,nazev) values (%1,'Cizí')").arg(d.MediumId)));
                d.Enazev->setText("Náš");
            },
            &saved);
        QVERIFY2(saved, qPrintable(ours));
        QCOMPARE(ours, QString("4"));
        QCOMPARE(Rows(conn, "select nazev from film where id=3"), QString("Cizí"));
        QCOMPARE(Rows(conn, "select nazev from film where id=4"), QString("Náš"));
        QCOMPARE(Rows(conn, "select medium_id from film where id=4"), QString("3"));
        QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=4"), 1);
        QCOMPARE(Count(conn, "select count(*) from f_lide where film_id=3"), 0);
    }
};

TAVRINO_TEST(FilmSaveTest)
#include "FilmSaveTest.moc"
