/*
 * Checks the rules beneath the code-list editors directly on a catalogue, without any dialog:
 * saving, numbering, swapping, and deleting with a guard against removing rows still in use.
 * SaveRow and SaveCountry insert when the id is empty and update otherwise, handing a new id back
 * through a pointer. The delete calls answer with an Outcome that keeps apart a row in use, a
 * failed statement and a finished deletion. The tests run once for each provider row, so the same
 * rules must hold on every database listed there.
 */
#include "db/CodeListRules.h"
#include "MediaFixture.h"
#include "support/TestRegistry.h"

#include <QSqlQuery>
#include <QTest>

using namespace CodeListRules;
using TestDb::FirstId;
using TestDb::Value;

class CodeListRulesTest : public QObject {
    Q_OBJECT
private slots:
    // Every code list of the editor: a row is added at the next position, edited in place, the list is
    // renumbered in the order given, and a row that a film, medium, link, prize or bonus uses is kept.
    void everyCodeListAddsEditsRenumbersAndKeepsUsedRows_data() { TestEnv::AddProviderRows(); }
    void everyCodeListAddsEditsRenumbersAndKeepsUsedRows() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        QCOMPARE(int(CodeLists().size()), 15);
        for (const CodeListInfo& info : CodeLists()) {
            const QString t = QString::fromLatin1(info.table);
            const QString where = QStringLiteral(" (table %1)").arg(t);
            // Read before the insert, since the new row must get exactly this position. A value
            // above 1 shows that the list already holds numbered rows.
            const qint64 next = NextPosition(conn, t);
            QVERIFY2(next > 1, qPrintable(where));

            // The blanks around the name must be gone in the database, which the select on nazev
            // below confirms. The row is not marked active here, so the stav of 1 comes from the
            // default of Row.
            Row row;
            row.nazev = QStringLiteral("  Nová položka ");
            row.vlastniNazev = QStringLiteral("Vlastní");
            row.zkratka = QStringLiteral("NP");
            row.barva = QStringLiteral("$00D8E2F0");
            QString id, error;
            QVERIFY2(SaveRow(conn, t, QString(), row, info.abbreviation, info.colour, &id, &error),
                     qPrintable(error + where));
            // Table and column are filled in later, so one pattern serves for every column
            // checked. The id is appended as plain digits and brings in no place marker of its
            // own.
            const QString sel = QStringLiteral("select %2 from %1 where id=") + id;
            QCOMPARE(Value(conn, sel.arg(t, "nazev")), QString::fromUtf8("Nová položka"));
            QCOMPARE(Value(conn, sel.arg(t, "pozice")), QString::number(next));
            QCOMPARE(Value(conn, sel.arg(t, "stav")), QString("1"));
            if (info.colour) QCOMPARE(Value(conn, sel.arg(t, "barva")), QString("$00D8E2F0"));
            if (info.abbreviation) QCOMPARE(Value(conn, sel.arg(t, "zkratka")), QString("NP"));

            row.nazev = QStringLiteral("Přejmenovaná");
            row.active = false;
            QVERIFY2(SaveRow(conn, t, id, row, info.abbreviation, info.colour, nullptr, &error),
                     qPrintable(error + where));
            QCOMPARE(Value(conn, sel.arg(t, "nazev")), QString::fromUtf8("Přejmenovaná"));
            QCOMPARE(Value(conn, sel.arg(t, "stav")), QString("0"));
            QCOMPARE(Value(conn, sel.arg(t, "pozice")), QString::number(next)); // kept

            // Renumbered with the new row first.
            QStringList ids = {id};
            bool ok = false;
            QSqlQuery q =
                conn.Select(QStringLiteral("select id from %1 where id<>%2 order by id").arg(t, id), &ok);
            while (q.next())
                ids << q.value(0).toString();
            QVERIFY2(Renumber(conn, t, ids, &error), qPrintable(error + where));
            QCOMPARE(Value(conn, sel.arg(t, "pozice")), QString("1"));
            QCOMPARE(Value(conn, QStringLiteral("select pozice from %1 where id=%2").arg(t, ids.last())),
                     QString::number(ids.size()));

            // Relies on the catalogue using the first row of every list somewhere. If that use is
            // taken out of the test data, DeleteRow removes the row and this check fails.
            const QString used = FirstId(conn, t);
            QCOMPARE(int(DeleteRow(conn, t, used, &error)), int(Outcome::InUse));
            QCOMPARE(Value(conn, QStringLiteral("select count(*) from %1 where id=%2").arg(t, used)),
                     QString("1"));
            QCOMPARE(int(DeleteRow(conn, t, id, &error)), int(Outcome::Done));
            QCOMPARE(Value(conn, sel.arg(t, "nazev")), QString("<none>"));
        }
    }

    void nextPosition_data() { TestEnv::AddProviderRows(); }
    void nextPosition() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        const QString t = QStringLiteral("c_format");
        QVERIFY(conn.Exec("delete from c_format"));
        QCOMPARE(NextPosition(conn, t), qint64(1)); // no rows
        // SQLite can store an empty string in a number column, so that case is tried there; the
        // other databases get a second NULL instead.
        const QString emptyPosition = conn.IsSQLite() ? QStringLiteral("''") : QStringLiteral("NULL");
        for (const QString& p : {QStringLiteral("0"), QStringLiteral("NULL"), emptyPosition})
            QVERIFY(conn.Exec(
                QStringLiteral("insert into c_format (nazev,stav,pozice) values ('x',1,%1)").arg(p)));
        QCOMPARE(NextPosition(conn, t), qint64(1)); // zeros and empty positions count as none
        for (const char* p : {"3", "7", "2"})
            QVERIFY(conn.Exec(
                QStringLiteral("insert into c_format (nazev,stav,pozice) values ('y',1,%1)").arg(p)));
        // The answer is one above the highest position, 7, and not the first free number, which
        // would be 1 here.
        QCOMPARE(NextPosition(conn, t), qint64(8)); // gaps are kept
        // A table that cannot be read gives the same 1 as an empty list, so the result cannot be
        // used to detect an error.
        QCOMPARE(NextPosition(conn, QStringLiteral("neni_tabulka")), qint64(1));
    }

    void swapPositions_data() { TestEnv::AddProviderRows(); }
    void swapPositions() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        QVERIFY(conn.Exec("delete from c_norma"));
        QVERIFY(conn.Exec("insert into c_norma (id,nazev,stav,pozice) values (901,'a',1,4)"));
        QVERIFY(conn.Exec("insert into c_norma (id,nazev,stav,pozice) values (902,'b',1,0)"));
        QString error;
        // Each id is passed with its present position and receives the other's. So 902 takes the
        // 4, while 901 would take 0 and is raised to 1.
        QVERIFY(SwapPositions(conn, "c_norma", "901", 4, "902", 0, &error));
        QCOMPARE(Value(conn, "select pozice from c_norma where id=902"), QString("4"));
        QCOMPARE(Value(conn, "select pozice from c_norma where id=901"), QString("1")); // below 1 counts as 1
        // A row moved past the end of the list is its own neighbour.
        QVERIFY(SwapPositions(conn, "c_norma", "902", 4, "902", 4, &error));
        QCOMPARE(Value(conn, "select pozice from c_norma where id=902"), QString("4"));
    }

    // A use that cannot be counted keeps the row.
    void deleteKeepsRowWhenUseCannotBeCounted_data() { TestEnv::AddProviderRows(); }
    void deleteKeepsRowWhenUseCannotBeCounted() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        Row row;
        row.nazev = QStringLiteral("Nepoužitá");
        QString id, error;
        QVERIFY(SaveRow(conn, "c_soutez", QString(), row, false, false, &id, &error));
        // Prizes refer to this list, so without their table the use cannot be counted. The new row
        // has no use at all, and reading the failed count as zero would delete it.
        QVERIFY(conn.Exec("drop table ceny"));
        QCOMPARE(int(DeleteRow(conn, "c_soutez", id, &error)), int(Outcome::Failed));
        QVERIFY(!error.isEmpty());
        QCOMPARE(Value(conn, "select nazev from c_soutez where id=" + id), QString::fromUtf8("Nepoužitá"));
    }

    void countries_data() { TestEnv::AddProviderRows(); }
    void countries() {
        QFETCH(QString, provider);
        MEDIA_CATALOGUE(tmp, conn, provider);
        // The two calls stand on either side of the boundary: 273 is the last protected id.
        QVERIFY(IsShippedCountry(273));
        QVERIFY(!IsShippedCountry(274));
        QString error;
        // A shipped country keeps its name and abbreviation; the rest is saved.
        const QString name = Value(conn, "select nazev from c_zeme where id=61");
        const QString abbreviation = Value(conn, "select zkratka from c_zeme where id=61");
        CountryRow row;
        row.nazev = QStringLiteral("Jiný název");
        row.zkratka = QStringLiteral("XX");
        row.vlastniNazev = QStringLiteral("Čechy");
        row.zNazev = QStringLiteral("česky");
        row.zZkratka = QStringLiteral("cz");
        row.tNazev = QStringLiteral("české");
        row.tZkratka = QStringLiteral("cz");
        row.country = false;
        row.audio = true;
        row.subtitles = true;
        // The save succeeds although name and abbreviation are not taken over; a caller gets no
        // error that tells of it. The three flags go to separate columns, here checked with stav 0
        // and stav_tit 1.
        QVERIFY2(SaveCountry(conn, "61", row, nullptr, &error), qPrintable(error));
        QCOMPARE(Value(conn, "select nazev from c_zeme where id=61"), name);
        QCOMPARE(Value(conn, "select zkratka from c_zeme where id=61"), abbreviation);
        QCOMPARE(Value(conn, "select vlastni_nazev from c_zeme where id=61"), QString::fromUtf8("Čechy"));
        QCOMPARE(Value(conn, "select stav from c_zeme where id=61"), QString("0"));
        QCOMPARE(Value(conn, "select stav_tit from c_zeme where id=61"), QString("1"));

        // An own country comes after the shipped ones and has no position.
        QString id;
        // The same row that could not rename country 61 now adds a country, and this time its name
        // is stored.
        QVERIFY2(SaveCountry(conn, QString(), row, &id, &error), qPrintable(error));
        QVERIFY2(id.toLongLong() > 273, qPrintable(id));
        QCOMPARE(Value(conn, "select nazev from c_zeme where id=" + id), QString::fromUtf8("Jiný název"));
        QCOMPARE(Value(conn, "select count(*) from c_zeme where pozice is null and id=" + id), QString("1"));

        // A protected country answers Failed, not InUse, because the refusal does not depend on
        // whether a film uses it.
        QCOMPARE(int(DeleteCountry(conn, "273", &error)), int(Outcome::Failed));
        QCOMPARE(Value(conn, "select count(*) from c_zeme where id=273"), QString("1"));
        // One film with subtitles in this language is enough to keep the country. Once that link
        // is removed the same call succeeds, so the use is counted anew at each attempt.
        QVERIFY(conn.Exec("insert into f_tit (film_id,tit_id) values (1," + id + ")"));
        QCOMPARE(int(DeleteCountry(conn, id, &error)), int(Outcome::InUse));
        QVERIFY(conn.Exec("delete from f_tit where tit_id=" + id));
        QCOMPARE(int(DeleteCountry(conn, id, &error)), int(Outcome::Done));
        QCOMPARE(Value(conn, "select count(*) from c_zeme where id=" + id), QString("0"));
    }
};

TAVRINO_TEST(CodeListRulesTest)
#include "CodeListRulesTest.moc"
