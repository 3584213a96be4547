/*
 * Builds a current catalogue, fills it and then drops what later format steps added. Make needs
 * all columns present while it inserts, so the removal comes last. Read turns a query's result
 * into one string that a test can compare.
 */
#include "support/OldCatalogue.h"

#include "db/DataAccess.h"
#include "db/Schema.h"
#include "platform/db/Connection.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

namespace OldCatalogue {

namespace {
// What each upgrade step adds, as "table.column" or "table" for a whole table.
const char* const kAdded[10][8] = {
    {"kolekce.nakupni_cena", "medium.delka", "kolekce.delka"},
    {"film.shlednuto_datum", "film.shlednuto_krat"},
    {"potisky", "medium.jepotisk"},
    {},
    {},
    {"c_zeme.z_zkratka", "c_zeme.t_zkratka"},
    {"c_typ.barva", "c_status.barva", "c_lokace.barva", "c_stav.barva", "c_zanr.barva", "medium.jeobal",
     "kolekce.jeobal"},
    {"zakaznik.web"},
    {"medium.regiona", "medium.regionb", "medium.regionc"},
    {"film.vlajecky", "medium.vlajecky", "kolekce.vlajecky", "zakaznik.vlajecky"},
};

// These run in order against the full schema, so they may name columns that are dropped
// afterwards, and medium 1 goes in before the film that names it. They hold Czech letters and are
// read as UTF-8.
const char* const kRows[] = {
    "insert into kolekce (id, nazev, n, nakupni_cena, delka, jeobal, vlajecky) values "
    "(1, 'Trilogie', 'T', 5, 7, 1, '11111111')",
    "insert into medium (id, nazev, n, delka, jepotisk, regiona, regionb, regionc, jeobal, vlajecky) values "
    "(1, 'DVD 1', 'D', 7, 1, 1, 1, 1, 1, '11111111')",
    "insert into film (id, medium_id, nazev, datum, shlednuto, shlednuto_datum, shlednuto_krat, vlajecky) "
    "values "
    "(1, 1, 'Pelíšky', '2011-08-05', 3, '2001-01-01', 9, '11111111')",
    "insert into zakaznik (jmeno, prijmeni, web, vlajecky) values ('Jan', 'Novák', 'x', '11111111')",
    "insert into c_zeme (id, nazev, zkratka, dvd_nazev, z_nazev, t_nazev, z_zkratka, t_zkratka) values "
    "(31, 'Bulharsko', 'BG', 'Bulharsky', 'bulharsky', 'bulharsky', 'q', 'q')",
    "insert into c_zeme (id, nazev, zkratka, dvd_nazev, z_nazev, t_nazev, z_zkratka, t_zkratka) values "
    "(162, 'Norsko', 'NO', 'Norsk', 'norsky', 'norsky', 'q', 'q')",
    "insert into c_zeme (id, nazev, zkratka, dvd_nazev, z_nazev, t_nazev, z_zkratka, t_zkratka) values "
    "(211, 'Švédsko', 'SE', 'Svenska', 'švédsky', 'švédsky', 'q', 'q')",
    "insert into c_zeme (id, nazev, zkratka, dvd_nazev, z_nazev, t_nazev, z_zkratka, t_zkratka) values "
    "(271, 'nezjištěno', 'x', '', 'nezjištěno', 'nezjištěno t', 'q', 'q')",
    "insert into c_zeme (id, nazev, zkratka, dvd_nazev, z_nazev, t_nazev, z_zkratka, t_zkratka) values "
    "(999, 'Jinde', 'XX', '', '', '', 'q', 'q')",
    "insert into c_typ (nazev, pozice, stav, barva) values ('film', 1, 1, 'clRed')",
    "insert into c_stav (nazev, pozice, stav, barva) values ('nové', 1, 1, 'clRed')",
};

// Returns false so that a caller can report and fail in one expression; the statement goes before
// the database's message.
bool Fail(Connection& conn, const QString& sql, QString* error) {
    if (error) *error = sql + QLatin1Char('\n') + conn.LastError();
    return false;
}
} // namespace

bool Make(Connection& conn, const Options& o, QString* error) {
    if (!Schema::CreateSchema(conn, QStringLiteral("x"), {}, error)) return false;
    auto run = [&](const QString& sql) { return conn.Exec(sql) || Fail(conn, sql, error); };
    // The version written comes from the options alone and is not derived from the step, so a
    // caller sets both to agree. The defaults give ('11', '0', '7', '0').
    if (!run(QStringLiteral("insert into info (dbmajorver, dbminorver, appmajorver, appminorver) values "
                            "('11', '%1', '%2', '0')")
                 .arg(o.dbMinor, o.appMajor)))
        return false;
    for (const char* sql : kRows)
        if (!run(QString::fromUtf8(sql))) return false;
    // Step n is at index n - 1. With o.step 7 this undoes steps 10, 9 and 8 and keeps 1 to 7; with
    // 10 it removes nothing.
    for (int step = 10; step > o.step; --step) {
        for (const char* added : kAdded[step - 1]) {
            // Shorter lists are padded with null pointers, so the first null ends a step; steps 4
            // and 5 remove nothing.
            if (!added) break;
            const QString what = QLatin1String(added);
            // Leaves step 6 half present: z_zkratka still goes.
            if (what == QLatin1String("c_zeme.t_zkratka") && o.keepTZkratka) continue;
            // A dot tells a column from a table: "medium.delka" becomes ALTER TABLE medium DROP
            // COLUMN delka, and "potisky" becomes DROP TABLE potisky.
            const QString sql =
                what.contains(QLatin1Char('.'))
                    ? QStringLiteral("ALTER TABLE %1 DROP COLUMN %2")
                          .arg(what.section(QLatin1Char('.'), 0, 0), what.section(QLatin1Char('.'), 1))
                    : QStringLiteral("DROP TABLE %1").arg(what);
            if (!run(sql)) return false;
        }
    }
    return true;
}

// A failed query comes back as text, so a comparison shows the database's message. Rows (1, NULL)
// and (2, 'a') read "1|NULL;2|a"; no rows give an empty string. Separators inside values are not
// escaped.
QString Read(Connection& conn, const QString& sql) {
    bool ok = false;
    QSqlQuery q = conn.Select(sql, &ok);
    if (!ok) return QStringLiteral("FAILED: ") + conn.LastError();
    QStringList rows;
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i) {
            // Null is tested first, since toString would make it look like an empty text.
            const QVariant v = q.value(i);
            if (v.isNull())
                values << QStringLiteral("NULL");
            else if (v.typeId() == QMetaType::QDate)
                values << v.toDate().toString(Qt::ISODate);
            else
                values << v.toString();
        }
        rows << values.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';'));
}

} // namespace OldCatalogue
