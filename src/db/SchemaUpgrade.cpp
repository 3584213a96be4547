/*
 * Decides whether a catalogue may be opened and brings an older one up to date step by step. The
 * check reads the version row of info, turns away a foreign database or another major version, and
 * hands the rest to the upgrade loop. For each step still due, the loop makes a fresh StepRunner,
 * lets RunStep issue the statements through it, and writes the new version number through the same
 * runner. The runner remembers the first failure and turns later calls into no-ops, so success is
 * tested once, at the end of the step.
 */
#include "db/SchemaUpgrade.h"

#include "db/DataAccess.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>

namespace SchemaUpgrade {

namespace {

// Runs the statements of one step. A column or table that the database already has is left as it is,
// together with the statements that fill it (they belong to its first addition); every other failure ends
// the step.
class StepRunner {
public:
    explicit StepRunner(Connection& conn) : conn_(conn) {}

    bool Ok() const { return ok_; }
    const QString& Error() const { return error_; }

    // "ALTER TABLE t ADD c type;" unless the column is there; Then() statements follow it only when it ran.
    void AddColumn(const QString& table, const QString& column, const QString& type) {
        // Cleared before the early return, so that a Then() after a skipped column does not act on
        // the result of an earlier AddColumn().
        lastAdded_ = false;
        if (!ok_ || Exists(QStringLiteral("select %1 from %2 where 1=0").arg(column, table))) return;
        lastAdded_ = Run(QStringLiteral("ALTER TABLE %1 ADD %2 %3;").arg(table, column, type));
    }
    // The flag holds until the next AddColumn(), so several Then() calls can follow one addition.
    // After one of them fails, Run() holds back the rest.
    void Then(const QString& sql) {
        if (lastAdded_) Run(sql);
    }
    // A table that is there already keeps its rows and definition.
    void CreateTable(const QString& table, const QString& sql) {
        if (!ok_ || Exists(QStringLiteral("select * from %1 where 1=0").arg(table))) return;
        Run(sql);
    }
    void CreateIndex(const QString& table, const QString& index, const QString& sql) {
        if (!ok_ || IndexExists(table, index)) return;
        Run(sql);
    }
    // Once a statement has failed, later ones are not sent, so error_ keeps the first failure and
    // not one that merely follows from it.
    bool Run(const QString& sql) {
        if (!ok_) return false;
        if (DataAccess::ExecSql(conn_, sql)) return true;
        ok_ = false;
        error_ = sql + QLatin1Char('\n') + conn_.LastError();
        return false;
    }

private:
    // Existence is tested by whether the probe runs at all: "where 1=0" returns no rows, but the
    // server must still resolve the table and column names. A probe that fails for another reason
    // also counts as "not there"; the statement that follows then reports the trouble.
    bool Exists(const QString& probe) {
        bool ran = false;
        conn_.Select(probe, &ran);
        return ran;
    }
    // MySQL index names are unique only within a table, so the table is part of that test; the
    // other two keep them unique per schema or database. PostgreSQL stores unquoted names in lower
    // case, hence toLower(). When the lookup itself fails the answer is false, and CREATE INDEX is
    // tried.
    bool IndexExists(const QString& table, const QString& index) {
        QString sql;
        if (conn_.IsMySQL())
            sql = QStringLiteral("select index_name from information_schema.statistics where "
                                 "table_schema=database() and table_name='%1' and index_name='%2'")
                      .arg(table, index);
        else if (conn_.IsSQLite())
            sql =
                QStringLiteral("select name from sqlite_master where type='index' and name='%1'").arg(index);
        else
            sql = QStringLiteral("select indexname from pg_indexes where schemaname=current_schema() and "
                                 "indexname='%1'")
                      .arg(index.toLower());
        bool ran = false;
        QSqlQuery q = conn_.Select(sql, &ran);
        return ran && q.next();
    }

    Connection& conn_;
    // Goes from true to false at most once; a new step starts with a new runner.
    bool ok_ = true;
    bool lastAdded_ = false;
    QString error_;
};

// One row of c_zeme: id selects it, code goes into both z_zkratka and t_zkratka, name into
// dvd_nazev.
struct Language {
    int id;
    const char* code;
    const char* name;
};

// The languages whose codes and English names the sixth step fills, in the order it writes them.
const Language kLanguages[] = {
    {31, "bg", "Bulgarian"},   {55, "hr", "Croatian"}, {88, "el", "Greek"},      {102, "is", "Icelandic"},
    {127, "lt", "Lithuanian"}, {193, "ar", "Arabic"},  {201, "sl", "Slovenian"}, {44, "zh", "Chinese"},
    {58, "cz", "Czech"},       {60, "da", "Danish"},   {151, "nl", "Dutch"},     {230, "en", "English"},
    {68, "et", "Estonian"},    {75, "fr", "French"},   {84, "de", "German"},     {103, "hi", "Hindi"},
    {101, "hu", "Hungarian"},  {109, "it", "Italian"}, {162, "nb", "Norwegian"}, {175, "pl", "Polish"},
    {183, "ru", "Russian"},    {195, "sr", "Serbian"}, {199, "sk", "Slovak"},    {205, "es", "Spanish"},
    {211, "sv", "Swedish"},    {115, "th", "Thai"},    {222, "tr", "Turkish"},
};

// Reports nothing itself: the outcome stays in s, which the caller must ask. Column additions come
// before the statements that read or fill those columns. A released step should keep its number,
// because databases record the steps they have by it.
void RunStep(int step, StepRunner& s, const QString& provider) {
    // Carries its own SQL quotes, so it goes into the statement as it is.
    const QString zero = QStringLiteral("'0'");
    switch (step) {
    case 1:
        s.AddColumn(QStringLiteral("kolekce"), QStringLiteral("nakupni_cena"), QStringLiteral("float"));
        // ADD leaves the new column null in the rows already there; this gives them a zero.
        s.Then(QStringLiteral("UPDATE kolekce set nakupni_cena='0';"));
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("delka"), QStringLiteral("integer"));
        s.Then(QStringLiteral("UPDATE medium set delka='0';"));
        s.AddColumn(QStringLiteral("kolekce"), QStringLiteral("delka"), QStringLiteral("integer"));
        s.Then(QStringLiteral("UPDATE kolekce set delka='0';"));
        break;
    case 2:
        s.AddColumn(QStringLiteral("film"), QStringLiteral("shlednuto_datum"), QStringLiteral("date"));
        // The new columns start from data the row already has: the date from datum, the count from
        // shlednuto.
        s.Then(QStringLiteral("UPDATE film set shlednuto_datum=datum;"));
        s.AddColumn(QStringLiteral("film"), QStringLiteral("shlednuto_krat"), QStringLiteral("integer"));
        s.Then(QStringLiteral("UPDATE film set shlednuto_krat=shlednuto;"));
        break;
    case 3:
        // The type and suffix of id differ between database servers, so they come from Schema; the
        // other columns are written the same for each.
        s.CreateTable(QStringLiteral("potisky"),
                      QStringLiteral("create table potisky ( id ") + Schema::IdType(provider) +
                          Schema::IdSuffix(provider) +
                          QStringLiteral(", file varchar(255), typ integer, poradi integer,default_medium "
                                         "integer,default_kolekce integer, medium_id integer, kolekce_id "
                                         "integer)"));
        s.CreateIndex(QStringLiteral("potisky"), QStringLiteral("potisky_medium_id"),
                      QStringLiteral("CREATE INDEX potisky_medium_id ON potisky(medium_id  ASC)"));
        s.CreateIndex(QStringLiteral("potisky"), QStringLiteral("potisky_kolekce_id"),
                      QStringLiteral("CREATE INDEX potisky_kolekce_id ON potisky(kolekce_id  ASC)"));
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("jepotisk"), QStringLiteral("integer"));
        s.Then(QStringLiteral("UPDATE medium set jepotisk='0';"));
        break;
    case 4:
        // Run() and not Then(), because this step adds no column. The values are constants, so
        // repeating the updates changes nothing more.
        s.Run(QStringLiteral("update c_zeme set dvd_nazev='Swedish' where id='211'"));
        for (const char* id : {"271", "272", "273"})
            s.Run(QStringLiteral("update c_zeme set zkratka='N/A' where id='%1'").arg(QLatin1String(id)));
        break;
    case 5:
        s.Run(QStringLiteral("update c_zeme set dvd_nazev='Norwegian' where id='162'"));
        break;
    case 6:
        s.AddColumn(QStringLiteral("c_zeme"), QStringLiteral("z_zkratka"), QStringLiteral("varchar(15)"));
        // Copies the old code into each row first; the language loop below then overwrites the
        // rows it knows, so the order matters.
        s.Then(QStringLiteral("update c_zeme set z_zkratka=zkratka;"));
        s.AddColumn(QStringLiteral("c_zeme"), QStringLiteral("t_zkratka"), QStringLiteral("varchar(15)"));
        s.Then(QStringLiteral("update c_zeme set t_zkratka=zkratka;"));
        // These updates hang on the addition of t_zkratka, the last AddColumn() before them. For
        // the first entry, row 31 gets 'bg' in both code columns and 'Bulgarian' in dvd_nazev.
        for (const Language& l : kLanguages)
            s.Then(QStringLiteral(
                       "update c_zeme set z_zkratka='%1', t_zkratka='%1' , dvd_nazev='%2' where id='%3';")
                       .arg(QLatin1String(l.code), QLatin1String(l.name))
                       .arg(l.id));
        // These three rows take their names as codes, replacing what the copy above put there.
        for (const char* id : {"271", "272", "273"})
            s.Then(QStringLiteral("update c_zeme set z_zkratka=z_nazev, t_zkratka=t_nazev where id='%1';")
                       .arg(QLatin1String(id)));
        break;
    case 7:
        for (const char* table : {"c_typ", "c_status", "c_lokace", "c_stav", "c_zanr"}) {
            s.AddColumn(QLatin1String(table), QStringLiteral("barva"), QStringLiteral("varchar(30)"));
            // Code lists keep colours by their names; white is "clWhite".
            s.Then(QStringLiteral("update %1 set barva='clWhite'").arg(QLatin1String(table)));
        }
        // No Then() follows, so existing rows keep null in jeobal.
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("jeobal"), QStringLiteral("integer"));
        s.AddColumn(QStringLiteral("kolekce"), QStringLiteral("jeobal"), QStringLiteral("integer"));
        break;
    case 8:
        s.AddColumn(QStringLiteral("zakaznik"), QStringLiteral("web"), QStringLiteral("varchar(255)"));
        break;
    case 9:
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("regiona"), QStringLiteral("integer"));
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("regionb"), QStringLiteral("integer"));
        s.AddColumn(QStringLiteral("medium"), QStringLiteral("regionc"), QStringLiteral("integer"));
        // One statement fills three columns, so it must wait until the last of them exists; it
        // runs only when regionc was added now.
        s.Then(QStringLiteral("UPDATE medium set regiona=%1,regionb=%1,regionc=%1;").arg(zero));
        break;
    case 10:
        for (const char* table : {"film", "medium", "kolekce", "zakaznik"}) {
            s.AddColumn(QLatin1String(table), QStringLiteral("vlajecky"), QStringLiteral("varchar(40)"));
            s.Then(QStringLiteral("UPDATE %1 set vlajecky='00000000';").arg(QLatin1String(table)));
        }
        break;
    default:
        break;
    }
}

} // namespace

int StepNumber(const QString& minorVersion) {
    bool isNumber = false;
    const int n = minorVersion.toInt(&isNumber);
    // With the fallback of 1, step 1 counts as done and the upgrade starts at step 2. Both "" and
    // "10a" end here.
    return isNumber ? n : 1;
}

Result UpgradeDatabase(Connection& conn, const QString& minorVersion, int targetMajor, int targetMinor,
                       const StepDone& stepDone) {
    Result result;
    const int from = StepNumber(minorVersion);
    for (int step = 1; step <= StepCount; ++step) {
        // With "7" recorded, steps 1 to 7 are skipped and 8, 9 and 10 run, recording 8, 9 and
        // targetMinor.
        if (from >= step) continue;
        StepRunner s(conn);
        // When this returns false the step still runs, but the commit and rollback below are left
        // out.
        const bool inOwnTransaction = DataAccess::BeginTransaction(conn);
        RunStep(step, s, conn.ProviderName());
        // targetMinor must not be below StepCount, or the next opening would run the last steps
        // again.
        const int minor = step == StepCount ? targetMinor : step;
        // Goes through s, so a failed step is not recorded, and the number is committed together
        // with the changes it stands for.
        s.Run(QStringLiteral("update info set dbmajorver='%1', dbminorver='%2'").arg(targetMajor).arg(minor));
        if (s.Ok() && inOwnTransaction && !DataAccess::CommitTransaction(conn))
            s.Run(QStringLiteral("COMMIT")); // records why the commit failed
        if (!s.Ok()) {
            if (inOwnTransaction) DataAccess::RollbackTransaction(conn);
            result.verdict = Verdict::Failed;
            result.failedStep = step;
            // The text was stored when the statement failed, so the rollback above cannot replace
            // it.
            result.error = s.Error();
            return result;
        }
        result.verdict = Verdict::Upgraded;
        if (stepDone) stepDone(step);
    }
    // Still Current when the recorded number was 10 or higher.
    return result;
}

Result CheckDatabaseVersion(Connection& conn, int targetMajor, int targetMinor, const StepDone& stepDone) {
    Result result;
    bool ran = false;
    // Names all three columns, so an info table lacking one of them also counts as unreadable.
    QSqlQuery q = conn.Select(QStringLiteral("select dbmajorver,dbminorver,appmajorver from info"), &ran);
    // A file without a readable `info` is no catalogue of ours; opening it would only fail later, or
    // worse, let the program write its tables into somebody else's database.
    if (!ran) {
        result.verdict = Verdict::NotCatalogue;
        return result;
    }
    if (!q.next()) return result; // a catalogue whose owner row is missing opens as it is
    const QString minor = q.value(1).toString();
    const QString appMajor = q.value(2).toString();
    // The values are copied out above; the read of info is closed before the upgrade updates that
    // table.
    q.finish();
    // Compared as text: "7" passes, while a null or "07" is refused.
    if (appMajor != QLatin1String(ProgramMajorVersion)) {
        result.verdict = Verdict::Refused;
        return result;
    }
    return UpgradeDatabase(conn, minor, targetMajor, targetMinor, stepDone);
}

} // namespace SchemaUpgrade
