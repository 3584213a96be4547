/*
 * Turns the edits of the code lists and of the country table into SQL on the caller's Connection.
 * Table and column names cannot be bound as values, so they are checked against fixed lists or
 * written out as literals before they become part of a statement; ids go in as parsed positive
 * numbers, while texts and flags are bound. A write checks its arguments first, then runs its
 * statements through Run inside InTransaction, which decides between commit and rollback. Deleting
 * also depends on ReferencingColumns, the one place that knows which columns point at which table.
 */
#include "db/CodeListRules.h"

#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QVariant>
#include <functional>

namespace CodeListRules {
namespace {
// Ids reach the statements as numbers: a text that is no positive number names no row.
bool ToId(const QString& text, qint64* id) {
    // " 12 " gives 12 and true; "", "0", "-5" and "12a" give false. The caller may use *id only
    // after true.
    bool ok = false;
    *id = text.trimmed().toLongLong(&ok);
    return ok && *id > 0;
}

// Guards the functions that put the table name into statement text. c_zeme is added by hand
// because it is not in CodeLists: its rows have other columns and are saved by SaveCountry.
bool IsEditableTable(const QString& table) {
    return FindCodeList(table) || table == QLatin1String("c_zeme");
}

// Runs body inside one transaction: committed when it returns true, rolled back otherwise.
bool InTransaction(Connection& conn, QString* error, const std::function<bool()>& body) {
    // When no transaction could be opened, body is not run and there is nothing to roll back.
    if (!conn.Begin()) {
        if (error) *error = conn.LastError();
        return false;
    }
    // A failed commit takes the same path as a failed body, so true means that the changes are
    // committed.
    if (body() && conn.Commit()) return true;
    // A message that body has already set is kept, which is why the callers clear *error before
    // they start. LastError is read before Rollback, while it still belongs to the step that
    // failed.
    if (error && error->isEmpty()) *error = conn.LastError();
    conn.Rollback();
    return false;
}

// The values fill the ? marks of sql in order, so a caller must build its columns and values in
// step.
bool Run(Connection& conn, const QString& sql, const QVariantList& values, QString* error) {
    if (conn.Exec(sql, values)) return true;
    if (error) *error = conn.LastError();
    return false;
}

// Texts are stored trimmed, as every text the editors write.
QVariant Text(const QString& s) {
    return QVariant(s.trimmed());
}

int Flag(bool on) {
    return on ? 1 : 0;
}
} // namespace

// The list is built on the first call and never changes afterwards, so the pointers that
// FindCodeList returns into it stay valid.
const std::vector<CodeListInfo>& CodeLists() {
    static const std::vector<CodeListInfo> lists = {
        {"c_zanr", "Žánr", true, true},
        {"c_kanal", "Kanály", true, false},
        {"c_typ", "Typ", false, true},
        {"c_format", "Formát obrazu", false, false},
        {"c_norma", "Norma obrazu", false, false},
        {"c_menu", "Film/menu", false, false},
        {"c_status", "Status", false, true},
        {"c_distributor", "Distributor", false, false},
        {"c_bonus", "Bonus", false, false},
        {"c_soutez", "Soutěž", false, false},
        {"c_kategorie", "Kategorie soutěže", false, false},
        {"c_medium", "Médium", false, false},
        {"c_edice", "Edice", false, false},
        {"c_lokace", "Umístění", false, true},
        {"c_stav", "Stav média", false, true},
    };
    return lists;
}

const CodeListInfo* FindCodeList(const QString& table) {
    for (const CodeListInfo& c : CodeLists())
        if (table == QLatin1String(c.table)) return &c;
    // A null pointer also serves as the "no" of IsEditableTable and SaveRow, so a table is opened
    // to the general editor by adding it to CodeLists.
    return nullptr;
}

// A column missing here is not counted by IsUsed, and DeleteRow would then remove a row that is
// still referred to. Any new column that holds a code-list id has to be added.
QStringList ReferencingColumns(const QString& table) {
    static const struct {
        const char* table;
        const char* columns;
    } refs[] = {
        {"c_zanr", "f_zanr.zanr_id"},
        {"c_kanal", "f_zvuk.kanal_id"},
        {"c_typ", "film.typ_id medium.typ_id"},
        {"c_format", "film.format_id"},
        {"c_norma", "film.norma_id"},
        {"c_menu", "medium.menu_id"},
        {"c_status", "film.status_id"},
        {"c_distributor", "film.distributor_id"},
        {"c_bonus", "bonus.zanr_id"},
        {"c_soutez", "ceny.soutez_id"},
        {"c_kategorie", "ceny.kategorie_id"},
        {"c_medium", "medium.medium_id"},
        {"c_edice", "film.edice_id"},
        {"c_lokace", "medium.lokace_id"},
        {"c_stav", "medium.stav_id"},
        {"c_zeme", "f_zeme.zeme_id f_zvuk.zvuk_id f_tit.tit_id"},
        {"lide", "f_lide.lide_id f_herci.lide_id"},
    };
    // The columns of one table are separated by a single space: "film.typ_id medium.typ_id"
    // becomes a list of two entries, each split again at the dot by IsUsed.
    for (const auto& r : refs)
        if (table == QLatin1String(r.table)) return QString::fromLatin1(r.columns).split(QLatin1Char(' '));
    // DeleteRow takes the empty list as a refusal, so a table without an entry cannot have its
    // rows deleted.
    return {};
}

qint64 NextPosition(Connection& conn, const QString& table) {
    if (!IsEditableTable(table)) return 1;
    bool ok = false;
    QSqlQuery q = conn.Select(
        QStringLiteral("select max(cast(pozice as integer)) as max from %1 where pozice > 0").arg(table),
        &ok);
    // max() over no rows still returns one row, holding null, hence the separate test for null.
    // With positions 1, 2 and 7 the result is 8; gaps are not filled.
    if (!ok || !q.next() || q.value(0).isNull()) return 1;
    bool number = false;
    const qint64 max = q.value(0).toString().trimmed().toLongLong(&number);
    return number && max > 0 ? max + 1 : 1;
}

bool IsUsed(Connection& conn, const QString& table, const QString& id, bool* ok) {
    *ok = true;
    qint64 n = 0;
    // An id that names no row cannot be referred to, so this is a plain "not used" and *ok stays
    // true.
    if (!ToId(id, &n)) return false;
    for (const QString& ref : ReferencingColumns(table)) {
        const QString refTable = ref.section(QLatin1Char('.'), 0, 0);
        const QString refColumn = ref.section(QLatin1Char('.'), 1, 1);
        bool ran = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select count(*) from %1 where %2=%3").arg(refTable, refColumn).arg(n), &ran);
        if (!ran || !q.next()) {
            *ok = false;
            // A failed count answers "used", so a caller that ignores *ok still keeps the row.
            return true;
        }
        // One reference is enough; the remaining tables are not asked.
        if (q.value(0).toLongLong() > 0) return true;
    }
    return false;
}

// withAbbreviation and withColour are not compared with the table's entry in CodeLists: the caller
// must ask only for columns the table has, or the statement names an unknown one.
bool SaveRow(Connection& conn, const QString& table, const QString& id, const Row& row, bool withAbbreviation,
             bool withColour, QString* newId, QString* error) {
    if (error) error->clear();
    if (!FindCodeList(table)) {
        if (error) *error = QStringLiteral("Neznámý číselník %1").arg(table);
        return false;
    }
    qint64 n = 0;
    const bool existing = !id.trimmed().isEmpty();
    // A blank id means a new row, but a text that is present and not a positive number is refused
    // instead of being taken for one.
    if (existing && !ToId(id, &n)) {
        if (error) *error = QStringLiteral("Neplatné id %1").arg(id);
        return false;
    }
    QStringList columns = {QStringLiteral("nazev"), QStringLiteral("vlastni_nazev"), QStringLiteral("stav")};
    QVariantList values = {Text(row.nazev), Text(row.vlastniNazev), Flag(row.active)};
    if (withAbbreviation) {
        columns << QStringLiteral("zkratka");
        values << Text(row.zkratka);
    }
    if (withColour) {
        columns << QStringLiteral("barva");
        // Unlike the texts above, barva is bound exactly as given, without trimming.
        values << row.barva;
    }
    return InTransaction(conn, error, [&] {
        if (existing) {
            QStringList sets;
            for (const QString& c : columns)
                sets << c + QStringLiteral("=?");
            // The names are filled in first and the id last. For id 7 of c_typ without the
            // optional columns this gives "update c_typ set nazev=?,vlastni_nazev=?,stav=? where
            // id=7".
            return Run(
                conn,
                QStringLiteral("update %1 set %2 where id=%3").arg(table, sets.join(QLatin1Char(','))).arg(n),
                values, error);
        }
        columns << QStringLiteral("pozice");
        values << NextPosition(conn, table);
        // Counted after pozice was appended, so that marks, columns and values agree: a new row
        // with zkratka but no barva has five of each.
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        if (!Run(conn,
                 QStringLiteral("insert into %1 (%2) values (%3)")
                     .arg(table, columns.join(QLatin1Char(',')), marks),
                 values, error))
            return false;
        // Set before the commit, so *newId counts only when SaveRow returns true.
        if (newId) *newId = QString::number(conn.LastInsertId());
        return true;
    });
}

Outcome DeleteRow(Connection& conn, const QString& table, const QString& id, QString* error) {
    if (error) error->clear();
    qint64 n = 0;
    // The test is ReferencingColumns and not IsEditableTable, so rows of lide can be deleted here
    // too, although SaveRow refuses that table.
    if (ReferencingColumns(table).isEmpty() || !ToId(id, &n)) {
        if (error) *error = QStringLiteral("Neplatný řádek %1 %2").arg(table, id);
        return Outcome::Failed;
    }
    // Stays Failed when the transaction cannot be opened, because the body that changes it is then
    // never run.
    Outcome outcome = Outcome::Failed;
    // The count and the delete share a transaction, so a reference written meanwhile by another client of
    // a server database is not lost on a row that no longer exists.
    const bool committed = InTransaction(conn, error, [&] {
        bool counted = true;
        if (IsUsed(conn, table, id, &counted)) {
            outcome = counted ? Outcome::InUse : Outcome::Failed;
            if (!counted && error) *error = conn.LastError();
            // Returning false ends the transaction by rollback; the reason travels in outcome,
            // since InTransaction knows only success and failure.
            return false;
        }
        if (!Run(conn, QStringLiteral("delete from %1 where id=%2").arg(table).arg(n), {}, error))
            return false;
        outcome = Outcome::Done;
        return true;
    });
    // The body sets Done before the commit, so a commit that fails has to take it back.
    if (outcome == Outcome::Done && !committed) outcome = Outcome::Failed;
    return outcome;
}

bool Renumber(Connection& conn, const QString& table, const QStringList& idsInOrder, QString* error) {
    if (error) error->clear();
    if (!IsEditableTable(table)) return false;
    return InTransaction(conn, error, [&] {
        for (int i = 0; i < idsInOrder.size(); ++i) {
            qint64 n = 0;
            // A skipped id still uses up its number: for "5", "x", "9" row 5 gets 1 and row 9 gets
            // 3. The order is kept.
            if (!ToId(idsInOrder[i], &n)) continue;
            if (!Run(conn, QStringLiteral("update %1 set pozice=%2 where id=%3").arg(table).arg(i + 1).arg(n),
                     {}, error))
                return false;
        }
        return true;
    });
}

bool SwapPositions(Connection& conn, const QString& table, const QString& id, qint64 position,
                   const QString& otherId, qint64 otherPosition, QString* error) {
    if (error) error->clear();
    qint64 a = 0, b = 0;
    // Arguments refused here return false with *error empty, as no statement was run.
    if (!IsEditableTable(table) || !ToId(id, &a) || !ToId(otherId, &b)) return false;
    if (otherPosition < 1) otherPosition = 1;
    return InTransaction(conn, error, [&] {
        // With position 4 and otherPosition 3, the neighbour b gets 4 and the row a gets 3. Both
        // updates share the transaction, so a failure of the second also undoes the first.
        return Run(conn, QStringLiteral("update %1 set pozice=? where id=%2").arg(table).arg(b), {position},
                   error) &&
               Run(conn, QStringLiteral("update %1 set pozice=? where id=%2").arg(table).arg(a),
                   {otherPosition}, error);
    });
}

bool SetFlag(Connection& conn, const QString& table, const QString& id, const QString& column, bool on,
             QString* error) {
    if (error) error->clear();
    qint64 n = 0;
    // The column name becomes part of the statement, so only these names pass: stav for every
    // editable table, the other two for c_zeme alone.
    const bool knownColumn = column == QLatin1String("stav") ||
                             (table == QLatin1String("c_zeme") &&
                              (column == QLatin1String("stav_zvuk") || column == QLatin1String("stav_tit")));
    if (!IsEditableTable(table) || !knownColumn || !ToId(id, &n)) return false;
    return InTransaction(conn, error, [&] {
        return Run(conn, QStringLiteral("update %1 set %2=? where id=%3").arg(table, column).arg(n),
                   {Flag(on)}, error);
    });
}

bool IsShippedCountry(qint64 id) {
    // 273 is still shipped, 274 is the user's own. Zero would count as shipped too, so callers ask
    // only about ids that ToId accepted.
    return id <= LastShippedCountryId;
}

bool SaveCountry(Connection& conn, const QString& id, const CountryRow& row, QString* newId, QString* error) {
    if (error) error->clear();
    qint64 n = 0;
    const bool existing = !id.trimmed().isEmpty();
    if (existing && !ToId(id, &n)) {
        if (error) *error = QStringLiteral("Neplatné id %1").arg(id);
        return false;
    }
    QStringList columns = {QStringLiteral("vlastni_nazev"), QStringLiteral("z_nazev"),
                           QStringLiteral("t_nazev"),       QStringLiteral("z_zkratka"),
                           QStringLiteral("t_zkratka"),     QStringLiteral("stav"),
                           QStringLiteral("stav_zvuk"),     QStringLiteral("stav_tit")};
    QVariantList values = {Text(row.vlastniNazev), Text(row.zNazev),  Text(row.tNazev), Text(row.zZkratka),
                           Text(row.tZkratka),     Flag(row.country), Flag(row.audio),  Flag(row.subtitles)};
    // The name and abbreviation of a shipped country stay as shipped: other rows match countries by them.
    if (!existing || !IsShippedCountry(n)) {
        columns << QStringLiteral("nazev") << QStringLiteral("zkratka");
        values << Text(row.nazev) << Text(row.zkratka);
    }
    return InTransaction(conn, error, [&] {
        if (existing) {
            QStringList sets;
            for (const QString& c : columns)
                sets << c + QStringLiteral("=?");
            return Run(
                conn,
                QStringLiteral("update c_zeme set %1 where id=%2").arg(sets.join(QLatin1Char(','))).arg(n),
                values, error);
        }
        const QString marks = QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','));
        if (!Run(conn,
                 QStringLiteral("insert into c_zeme (%1) values (%2)")
                     .arg(columns.join(QLatin1Char(',')), marks),
                 values, error))
            return false;
        if (newId) *newId = QString::number(conn.LastInsertId());
        return true;
    });
}

Outcome DeleteCountry(Connection& conn, const QString& id, QString* error) {
    qint64 n = 0;
    // An id that is no number passes this test and is refused by DeleteRow with its own message.
    if (ToId(id, &n) && IsShippedCountry(n)) {
        if (error) *error = QStringLiteral("Nelze mazat vložené země, jen vlastní přidané");
        return Outcome::Failed;
    }
    return DeleteRow(conn, QStringLiteral("c_zeme"), id, error);
}

} // namespace CodeListRules
