/*
 * Collects report variables from an open main window and compares them with values read from that
 * same window. One test prepares filters, a sort and current rows in the lists, fills the set
 * through ReportCommands, and checks it entry by entry against a table. The other calls
 * ReportVariables::Collect directly on a database that has a schema but no rows. Both address
 * variables by position, so a change in the collecting order has to be carried into the table and
 * into the fixed indexes.
 */
#include "reports/ReportVariables.h"
#include "ReportFixture.h"
#include "db/Dbhlavni.h"
#include "platform/db/DataSet.h"
#include "reports/ReportCommands.h"
#include "support/TestDb.h"
#include "support/TestRegistry.h"

#include <QTest>

namespace {

// Keeps the order of the list and any repeats, so that a slice taken by position can be compared
// with the expected names.
QStringList Names(const QList<ReportVariable>& vars) {
    QStringList out;
    for (const ReportVariable& v : vars)
        out << v.Name;
    return out;
}

} // namespace

// Qt Test runs the private slots. A slot whose name ends in _data supplies the rows for the slot
// of the same name without that ending.
class ReportVariablesTest : public QObject {
    Q_OBJECT
private slots:
    void allVariablesOfAWindow_data() { TestEnv::AddProviderRows(); }
    void allVariablesOfAWindow() {
        QFETCH(QString, provider);
        // The macro brings tmp and w into this function; everything below reads them.
        REPORT_WINDOW(tmp, w, provider, 0);
        TFdb& db = *w.db;
        QVERIFY(db.OpenCollectionQuery() && db.OpenContactQuery());
        // The film list: a filter switched off whose text was kept, a sort, and a row chosen.
        QVERIFY(db.UQfilm->SetFilter(QStringLiteral("nazev like 'K%'")));
        // The closing semicolon is part of the text: filmy_orderby is expected to return it
        // unchanged.
        QVERIFY(db.UQfilm->SetIndexFieldNames(QStringLiteral("nazev asc;")));
        // The chosen row decides act_film_id, expected as 3 below, and its title is read again at
        // the end.
        QVERIFY(db.UQfilm->Locate(QStringLiteral("nazev"), QStringLiteral("Pelíšky")));
        // The medium list filtered to one row.
        QVERIFY(db.UQmedium->SetFilter(QStringLiteral("cislo = 3")));
        QVERIFY(db.UQmedium->SetFiltered(true));
        QCOMPARE(db.UQmedium->RecordCount(), 1);

        ReportVariableSet report;
        ReportCommands::SetReportVariables(db, report);
        // A second call replaces the first: one variable of each name.
        ReportCommands::SetReportVariables(db, report);
        const QList<ReportVariable>& vars = report.All();
        // The count is 11 general values, 4 current ids and 7 values for each of 4 lists: 11 + 4 +
        // 28 = 43. Appending on the second call would give 86.
        QCOMPARE(vars.size(), 43);

        const ConnectionParams& p = db.UniDatabase->Params();
        // Select and from are each followed by a space, so "S" and "F" give "S F ". The last space
        // stays although the where part is empty.
        auto sql = [](const QString& s, const QString& f) { return s + ' ' + f + ' '; };
        // The order of the rows is part of the check, because row i is compared with variable i.
        const struct {
            const char* name;
            const char* type;
            QVariant value;
        } expected[] = {
            {"exe_path", "string", w.config.ProgramFolder},
            {"ini_file", "string", w.config.SettingsFolder + "report.ini"},
            {"app_ver", "string", ReportVariables::ProgramVersionText()},
            {"db_filename", "string", tmp.Params().database},
            {"db_provider", "string", provider},
            {"db_server", "string", p.server},
            {"db_username", "string", p.user},
            {"db_password", "string", p.password},
            {"db_database", "string", p.database},
            {"db_port", "string", p.port},
            {"p_path", "string", db.DbConfig->PictureBase},
            {"act_film_id", "string", "3"},
            {"act_medium_id", "string", "3"},
            {"act_kolekce_id", "string", "1"},
            {"act_zakaznik_id", "string", db.UQzakaznik->Text("id")},
            {"filmy_sql", "string", sql(db.FilmSelect, db.FilmFrom)},
            {"filmy_select", "string", db.FilmSelect},
            {"filmy_from", "string", db.FilmFrom},
            {"filmy_where", "string", ""},
            {"filmy_filter", "string", "nazev like 'K%'"},
            {"filmy_filtered", "integer", 0},
            {"filmy_orderby", "string", "nazev asc;"},
            {"medium_sql", "string", sql(db.MediumSelect, db.MediumFrom)},
            {"medium_select", "string", db.MediumSelect},
            {"medium_from", "string", db.MediumFrom},
            {"medium_where", "string", ""},
            {"medium_filter", "string", "cislo = 3"},
            {"medium_filtered", "integer", 1},
            {"medium_orderby", "string", db.UQmedium->IndexFieldNames()},
            {"kolekce_sql", "string", sql(db.CollectionSelect, db.CollectionFrom)},
            {"kolekce_select", "string", db.CollectionSelect},
            {"kolekce_from", "string", db.CollectionFrom},
            {"kolekce_where", "string", ""},
            {"kolekce_filter", "string", ""},
            {"kolekce_filtered", "integer", 0},
            {"kolekce_orderby", "string", db.UQkolekce->IndexFieldNames()},
            {"zakaznik_sql", "string", sql(db.ContactSelect, db.ContactFrom)},
            {"zakaznik_select", "string", db.ContactSelect},
            {"zakaznik_from", "string", db.ContactFrom},
            {"zakaznik_where", "string", ""},
            {"zakaznik_filter", "string", ""},
            {"zakaznik_filtered", "integer", 0},
            {"zakaznik_orderby", "string", db.UQzakaznik->IndexFieldNames()},
        };
        // Together with the size check above, this keeps the index in the loop within both lists;
        // a failed QCOMPARE leaves the test at once.
        QCOMPARE(std::size(expected), size_t(43));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const ReportVariable& v = vars[int(i)];
            QCOMPARE(v.Name, QString::fromLatin1(expected[i].name));
            QCOMPARE(v.Type, QString::fromLatin1(expected[i].type));
            // Both sides are compared as text, so the number 0 and the string "0" would pass
            // alike. That is why the stored number types are checked separately below.
            QCOMPARE(v.Value.toString(), expected[i].value.toString());
        }
        // The table compares act_zakaznik_id with the window's own text, which would also match if
        // both were empty. This makes sure a contact was current.
        QVERIFY(!db.UQzakaznik->Text("id").isEmpty());
        // The port is a number under the type name "string"; the filtered switches are numbers too.
        QCOMPARE(report.Find("db_port")->Value.userType(), int(QMetaType::Int));
        QCOMPARE(report.Find("medium_filtered")->Value.userType(), int(QMetaType::Int));
        // The password is listed but never handed to a template.
        QVERIFY(report.Find("db_password")->Secret);
        // The table above found the real password in Value; Text is the way that holds it back.
        QCOMPARE(report.Text("db_password"), QString());
        QCOMPARE(report.Text("db_provider"), provider);
        QCOMPARE(report.IniFile, w.config.ReportIniFile);
        // Reading moved nothing.
        QCOMPARE(db.UQfilm->Text("nazev"), QStringLiteral("Pelíšky"));
    }

    void emptyListsGiveMinusOne() {
        TestEnv::TempDatabase tmp(QStringLiteral("SQLite"));
        TAVRINO_REQUIRE_DB(tmp);
        {
            // The connection lives in its own block, so it is destroyed before the window opens
            // the same database.
            Connection c;
            QString error;
            QVERIFY(TestDb::OpenWithSchema(c, tmp, &error));
        }
        auto db = TestDb::OpenWindow(tmp);
        QVERIFY(db);
        const QList<ReportVariable> vars = ReportVariables::Collect(*db, db->Settings(), "7.0");
        // Positions 11 to 14 follow the 11 general values. Checking the names first makes sure the
        // loop below looks at the current ids.
        QCOMPARE(Names(vars).mid(11, 4),
                 QStringList({"act_film_id", "act_medium_id", "act_kolekce_id", "act_zakaznik_id"}));
        for (int i = 11; i < 15; ++i)
            QCOMPARE(vars[i].Value.toString(), QStringLiteral("-1"));
        // A window without a description gives empty texts, not a failure.
        QCOMPARE(vars[3].Value.toString(), db->DbConfig ? db->DbConfig->Database : QString());
        // Position 15 is filmy_sql, the first value after the ids; its closing space shows that
        // the text is put together even with no films.
        QVERIFY(vars[15].Value.toString().endsWith(' '));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included here.
TAVRINO_TEST(ReportVariablesTest)
#include "ReportVariablesTest.moc"
