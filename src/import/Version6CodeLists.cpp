// The version-6 conversion's first steps: the code lists and genres, the owner's information and the barcode
// parts.
#include "import/Version6ConversionInternal.h"

#include "db/DataAccess.h"
#include "db/ImportRecords.h"

namespace Version6 {

// Copies ten simple lists, each in a transaction of its own. Rows keep their old ids, so that ids
// stored in other converted rows still point at the same entries.
void Conversion::CodeLists() {
    // The old table's name comes first, the new list's second. The new names are also among the
    // tables MoveIdCounters handles, so a list added here needs its place there too.
    static const char* const pairs[10][2] = {{"bonzanr", "c_bonus"}, {"distributor", "c_distributor"},
                                             {"edice", "c_edice"},   {"format", "c_format"},
                                             {"norma", "c_norma"},   {"lokace", "c_lokace"},
                                             {"medium", "c_medium"}, {"menu", "c_menu"},
                                             {"status", "c_status"}, {"typ", "c_typ"}};
    for (int position = 0; position < 10; ++position) {
        const QString oldTable = QLatin1String(pairs[position][0]);
        const QString list = QLatin1String(pairs[position][1]);
        // The percentage runs from 2 for the first list to 20 for the tenth (2 * 9 + 2).
        Progress(QStringLiteral("Převádím tabulku ") + list, 2 * position + 2);
        OldRows rows;
        // A list the old file lacks keeps the rows the new catalogue was created with.
        if (!old_.Select(QStringLiteral("select * from ") + oldTable, &rows)) continue;
        // Deleting comes only after the old table has been read successfully, and before any
        // insert, because the old ids could collide with those of the rows the catalogue was
        // created with.
        DataAccess::ExecSql(conn_, QStringLiteral("delete from ") + list + QLatin1Char(';'));
        Begin();
        while (rows.Next()) {
            const QString name = rows.Text("nazev");
            // The values must follow the order of the column list. The old name fills both nazev
            // and vlastni_nazev, and stav is 1 for every row.
            Write(list,
                  QStringLiteral("insert into ") + list +
                      QStringLiteral(" (id,nazev,vlastni_nazev,pozice,stav) values "),
                  Row().Whole(rows, "id").Text(name).Text(name).Whole(rows, "pozice").Fixed("1"));
        }
        // Commit first writes out the rows still queued by Write, so the next list starts with
        // none left over.
        Commit();
    }
}

// Works like one round of CodeLists, but has no branch for carrying on without the old table. The
// old ids are kept here as well, and dvd_nazev is left empty.
void Conversion::Genres() {
    Progress(QStringLiteral("Převádím tabulku c_zanr"), 2);
    OldRows rows = old_.Required(QStringLiteral("select * from zanr"));
    DataAccess::ExecSql(conn_, QStringLiteral("delete from c_zanr;"));
    Begin();
    while (rows.Next()) {
        const QString name = rows.Text("nazev");
        Write(QStringLiteral("c_zanr"),
              QStringLiteral(
                  "insert into c_zanr (id,dvd_nazev,nazev,vlastni_nazev,zkratka,pozice,stav) values "),
              Row()
                  .Whole(rows, "id")
                  .Fixed("")
                  .Text(name)
                  .Text(name)
                  .Text(rows, "zkratka")
                  .Whole(rows, "pozice")
                  .Fixed("1"));
    }
    Commit();
}

// Takes over the first row of the old info table and ignores further ones. With no row at all, the
// text fields are written empty.
void Conversion::Info() {
    Progress(QStringLiteral("Převádím tabulku info"), 25);
    OldRows rows = old_.Required(QStringLiteral("select * from info"));
    const bool has = rows.Next();
    auto text = [&](const char* column) { return has ? rows.Text(QLatin1String(column)) : QString(); };
    // env_.today is a valid date by now: the constructor puts in the current date when the caller
    // gave none.
    const QDate reset = OldDate(has ? rows.Optional("reset", QString()) : QString(), env_.today);
    // The address came later: without all three columns it is left empty.
    const bool address = has && rows.Has("ulice") && rows.Has("obec") && rows.Has("psc");
    // The values become part of the statement's text, so each goes through Import::Literal for the
    // target's provider; an apostrophe in a name put in raw would end the string early.
    auto lit = [&](const QString& v) { return Import::Literal(provider_, Import::FieldKind::Text, v); };
    // An update without a condition: it relies on the new catalogue already having its info row,
    // and would write nothing into an empty table.
    Write(QStringLiteral("info"),
          QStringLiteral("update info set reset ='") + DataAccess::DateToSql(reset) +
              QStringLiteral("', jmeno=") + lit(text("jmeno")) + QStringLiteral(", prijmeni=") +
              lit(text("prijmeni")) + QStringLiteral(", email=") + lit(text("email")) +
              QStringLiteral(", icq=") + lit(text("icq")) + QStringLiteral(", www=") + lit(text("www")) +
              QStringLiteral(", ulice=") + lit(address ? text("ulice") : QString()) +
              QStringLiteral(", obec=") + lit(address ? text("obec") : QString()) + QStringLiteral(", psc=") +
              lit(address ? text("psc") : QString()));
}

// The old barcode table is optional. When it can't be selected, the step returns before the delete
// and before a transaction is begun, so c_barcode keeps its rows. Otherwise they are replaced by
// the old ones under their old ids.
void Conversion::Barcodes() {
    Progress(QStringLiteral("Převádím tabulku barcode"), 23);
    OldRows rows;
    if (!old_.Select(QStringLiteral("select * from barcode"), &rows)) return;
    DataAccess::ExecSql(conn_, QStringLiteral("delete from c_barcode;"));
    Begin();
    while (rows.Next())
        Write(QStringLiteral("c_barcode"),
              QStringLiteral("insert into c_barcode (id,nazev,cislo,typ) values "),
              Row().Whole(rows, "id").Text(rows, "nazev").Whole(rows, "cislo").Whole(rows, "typ"));
    Commit();
}

} // namespace Version6
