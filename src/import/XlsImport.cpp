/*
 * Turns spreadsheet rows into database records, either media with films or contacts, steered by
 * row 1 of the sheet, whose cells begin with the number of the field their column fills. A film
 * row passes through FilmRowFields, which lays its cells over defaults, and then through
 * WriteFilmRow in a transaction of its own; a failure is thrown there, and ImportFilms rolls back,
 * clears the code-list cache and goes on with the next row. Contacts take one insert a row and
 * share one transaction. Data is read from row 2 on, so the mapping row must be in place before an
 * import starts.
 */
#include "import/XlsImport.h"
#include "db/CodeListCache.h"
#include "db/CodeListRows.h"
#include "db/DataAccess.h"
#include "platform/DateText.h"
#include "platform/db/Connection.h"
#include "platform/xls/XlsSheetReader.h"
#include "settings/Appconfig.h"
#include "settings/Messages.h"

#include <cmath>

namespace XlsImport {

namespace {

// Whole numbers as a spreadsheet cell or a user writes them; a decimal such as "7,5" is not one.
bool ParseWhole(const QString& text, qint64* value) {
    bool ok = false;
    *value = text.trimmed().toLongLong(&ok);
    return ok;
}

// Takes a comma or a point as the decimal mark: "7,5" gives 7.5, while "1,234.5" becomes "1.234.5"
// and is refused.
bool ParseDecimal(const QString& text, double* value) {
    bool ok = false;
    *value = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && std::isfinite(*value);
}

// A statement of the row failed; the reason is the database's.
struct RowFailure {
    QString reason;
};

// Writes one row's medium, film, booklet row and links; raises RowFailure with the database's reason at the
// first statement that fails, so that the caller undoes the whole row.
void WriteFilmRow(Connection& conn, Import::CodeListCache& lists,
                  const std::array<QString, LastFilmField + 1>& f, Import::TImportMedium medium,
                  Import::TImportFilm film) {
    // The reason is read at the moment of the throw, before the caller's rollback can change the
    // connection's last error.
    auto failed = [&conn]() { return RowFailure{conn.LastError()}; };
    // Every code list but the countries adds a name it lacks, so "-1" means the insert was refused.
    auto code = [&](const QString& table, const QString& name) {
        const QString id = lists.Id(table, name);
        if (id == QLatin1String("-1")) throw failed();
        return id;
    };
    QString mediumType, filmType;
    // Either type stands in for the other: with only field 3 filled the film takes the medium's
    // type, and with field 3 empty the medium takes the type from field 10.
    if (!f[3].isEmpty()) {
        mediumType = code(QStringLiteral("c_typ"), f[3]);
        filmType = f[10].isEmpty() ? mediumType : code(QStringLiteral("c_typ"), f[10]);
    } else {
        filmType = code(QStringLiteral("c_typ"), f[10]);
        mediumType = filmType;
    }
    // Every code() call comes before the medium and film are inserted. Names added to the lists on
    // the way belong to the row's transaction and go back with it.
    const QString location = code(QStringLiteral("c_lokace"), f[5]);
    const QString mediumKind = code(QStringLiteral("c_medium"), QString());
    // FilmRowFields has already put today's date here for an unmapped or unreadable cell, so no
    // second fallback is needed. The one date serves both the medium and the film, as entry and as
    // edit date.
    const QString entryDate = DataAccess::DateToSql(DateText::Parse(f[1]));

    // The medium and film are this call's own copies of the defaults, so what is not set below
    // keeps its default and nothing of this row passes to the next. The film refers to this id, so
    // it must be set first.
    medium.id = QString::number(DataAccess::NextMediumId(conn));
    medium.datum = entryDate;
    medium.datum_editace = entryDate;
    medium.cislo = f[0];
    medium.vlicislo = f[0];
    medium.nazev = f[8];
    medium.carovy_kod = f[2];
    medium.ksmedii = f[4];
    medium.nakupni_cena = f[38];
    medium.pujcovne = f[39];
    medium.typ_id = mediumType;
    medium.lokace_id = location;
    medium.medium_id = mediumKind;
    medium.menu_id = code(QStringLiteral("c_menu"), f[34]);

    film.norma_id = code(QStringLiteral("c_norma"), f[31]);
    film.format_id = code(QStringLiteral("c_format"), f[32]);
    film.distributor_id = code(QStringLiteral("c_distributor"), f[30]);
    film.status_id = code(QStringLiteral("c_status"), f[47]);
    film.edice_id = code(QStringLiteral("c_edice"), f[59]);
    qint64 number = 0;
    // Field 15 is of the text kind and arrives as typed: "95" gives 95, but "95 min" is not a
    // whole number and gives 0.
    film.delka = QString::number(ParseWhole(f[15], &number) ? number : 0);
    qint64 rating = f[28].toLongLong();
    // Ratings up to 10 are taken as a scale of ten and brought to a hundred: 7 becomes 70 and 10
    // becomes 100, while 11 and 85 stay as they are.
    if (rating <= 10) rating *= 10;

    film.id = QString::number(DataAccess::NextFilmId(conn));
    film.medium_id = medium.id;
    film.kvl_id = QStringLiteral("0");
    film.typ_id = filmType;
    film.datum = entryDate;
    film.datum_editace = entryDate;
    film.cislo = f[6];
    film.vlicislo = f[6];
    film.nazev = f[8];
    film.original_nazev = f[9];
    film.rok = f[14];
    film.info = f[16];
    film.rezie = f[17];
    film.zanr = f[11];
    film.titulky = f[13];
    film.zvuky = f[12];
    film.zeme = f[20];
    film.herci = f[19];
    film.hlavni_role = f[18];
    film.distributor = f[30];
    film.namet = f[21];
    film.scenar = f[22];
    film.kamera = f[23];
    film.hudba = f[24];
    film.zvuk = f[25];
    film.vinfo = f[26];
    film.hodnoceni = QString::number(rating);
    film.vhodnoceni = f[29];
    // Only the exact text "ANO" in capitals marks the film as seen; "ano" or "1" gives 0.
    film.shlednuto = f[27] == QLatin1String("ANO") ? QStringLiteral("1") : QStringLiteral("0");
    film.kvalita = f[33];
    film.url = f[35];
    film.stat = f[48];
    film.cstat = f[49];
    film.fvidea = f[40];
    film.vkb = f[41];
    film.faudia = f[42];
    film.akb = f[43];
    film.rozliseni = f[44];
    film.framerate = f[45];
    film.velikost = f[46];
    film.file.clear();
    film.file_path.clear();

    // The chain stops at the first failure, so the last error is still that statement's. The order
    // follows the references: the film names the medium's id and the booklet row names the film's.
    if (!Import::InsertMediumRecord(conn, medium) || !Import::InsertFilmRecord(conn, film) ||
        !conn.Exec(QStringLiteral("insert into booklet (film_id) values (%1)").arg(film.id)))
        throw failed();

    CodeListRows::NameIndex* names = lists.Names();
    if (!CodeListRows::LinkFilmAudio(conn, f[12], film.id, names) ||
        !CodeListRows::LinkFilmSubtitles(conn, f[13], film.id, names) ||
        !CodeListRows::LinkFilmGenres(
            conn, [&](const QString& name) { return lists.Id(QStringLiteral("c_zanr"), name, true); }, f[11],
            film.id))
        throw failed();
    // A country the catalogue does not know is not linked (it is never added either): a link to a row that
    // is not there would name no country or, later, a wrong one. Its name stays in the film's zeme text.
    QStringList countries;
    CodeListRows::SplitTrimmedList(f[20], countries);
    for (const QString& name : std::as_const(countries)) {
        // Looked up directly and not through code(), which would fail the whole row on "-1".
        const QString id = lists.Id(QStringLiteral("c_zeme"), name, true);
        if (id.toLongLong() > 0 &&
            !DataAccess::ExecSql(
                conn,
                QStringLiteral("insert into f_zeme (zeme_id,film_id) VALUES ('%1','%2')").arg(id, film.id)))
            throw failed();
    }
    if (!CodeListRows::LinkFilmCrew(conn, f[17], film.id, 5, names) ||
        !CodeListRows::LinkFilmActors(conn, f[19], film.id, f[18], names))
        throw failed();
    // Fields 21 to 25 match professions 0 to 4, so profession 2 reads field 23. The same texts
    // also stand in the film's own columns, set above.
    for (int profession = 0; profession <= 4; ++profession)
        if (!CodeListRows::LinkFilmCrew(conn, f[size_t(21 + profession)], film.id, profession, names))
            throw failed();
}

} // namespace

// MappingIndex reads the number back, so the semicolon after it must stay. A further semicolon in
// the caption does no harm, because the first one counts.
QString FieldItem(int index, const QString& caption) {
    return QString::number(index) + QStringLiteral("; ") + caption;
}

QStringList FilmFieldItems(const TMyAppConfig& config) {
    QStringList items;
    for (int k = 0; k < FilmFieldCount; ++k)
        items << FieldItem(k, config.XlsColumns[size_t(k)].Caption);
    return items;
}

QStringList ContactFieldItems() {
    QStringList items;
    // Messages 95 to 105 caption fields 0 to 10; the last field, 11, has its fixed caption below.
    for (int k = 0; k < ContactFieldCount - 1; ++k)
        items << FieldItem(k, MessageText(95 + k));
    items << FieldItem(ContactFieldCount - 1, QStringLiteral("WWW"));
    return items;
}

int MappingIndex(const QString& cell) {
    const qsizetype semicolon = cell.indexOf(QLatin1Char(';'));
    if (semicolon < 0) return -1;
    bool ok = false;
    // A negative number comes through as written, "-5; x" giving -5, so callers test for an index
    // below 0 and not just for -1.
    const int index = cell.left(semicolon).trimmed().toInt(&ok);
    return ok ? index : -1;
}

void InsertMappingRow(XlsSheet& sheet, const QStringList& items) {
    const int columns = sheet.ColumnCount();
    // Pushes the sheet's own rows down by one, which is why both imports begin at row 2.
    sheet.InsertRow(1);
    for (int k = 0; k < items.size() && k < columns; ++k)
        sheet.SetCell(1, k + 1, items[k]);
}

// The kind decides what Normalise puts in place of an unusable cell. A field not listed here is
// text and keeps whatever was typed, only trimmed.
Kind FilmFieldKind(int index) {
    switch (index) {
    case 0:
    case 4:
    case 6:
    case 14:
    case 28:
    case 29:
    case 33:
    case 46:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
        return Kind::Integer;
    case 38:
    case 39:
    case 54:
        return Kind::Number;
    case 1:
    case 7:
        return Kind::Date;
    default:
        return Kind::Text;
    }
}

// Never fails: an unusable cell becomes the fallback of its kind. As an integer "007" gives "7"
// and "7,5" gives "0".
QString Normalise(Kind kind, const QString& text, const QDate& today) {
    switch (kind) {
    case Kind::Integer: {
        qint64 value = 0;
        return QString::number(ParseWhole(text, &value) ? value : 0);
    }
    case Kind::Number: {
        double value = 0;
        return XlsSheet::NumberCellText(ParseDecimal(text, &value) ? value : 0.0);
    }
    case Kind::Date: {
        const QDate date = DateText::Parse(text.trimmed());
        return DateText::Format(date.isValid() ? date : today);
    }
    case Kind::Text:
        break;
    }
    return text.trimmed();
}

std::array<QString, LastFilmField + 1> FilmRowFields(const XlsSheet& sheet, int row, const QDate& today) {
    std::array<QString, LastFilmField + 1> f;
    // Sheet row 2 is the first data row and gets number 1. This holds only while no column is
    // mapped to the field: a mapped but empty cell gives "0" instead.
    f[0] = f[6] = QString::number(row - 1);
    f[1] = f[7] = DateText::Format(today);
    for (int k : {4, 14, 28, 29, 33, 38, 39, 48, 49})
        f[size_t(k)] = QStringLiteral("0");
    for (int c = 1; c <= sheet.ColumnCount(); ++c) {
        const int index = MappingIndex(sheet.Cell(1, c));
        // Keeps the index inside the array, which ends at LastFilmField. When two columns name the
        // same field, the one further right wins.
        if (index < 0 || index > LastFilmField) continue;
        f[size_t(index)] = Normalise(FilmFieldKind(index), sheet.Cell(row, c), today);
    }
    return f;
}

Result ImportFilms(Connection& conn, const TMyAppConfig& config, const XlsSheet& sheet, const QDate& today,
                   const Progress& progress, const Import::CodeListAdded& added) {
    Result result;
    Import::TImportFilm filmDefaults;
    Import::TImportMedium mediumDefaults;
    try {
        Import::SetFilmRecordDefaults(conn, config, today, filmDefaults, added);
        Import::SetMediumRecordDefaults(conn, config, today, mediumDefaults, added);
    } catch (const DataAccess::DbError& e) {
        // Without the new records' code-list rows no row can be written: every row with a name is reported
        // as not written, with the database's words, instead of the error leaving the import's window.
        for (int r = 2; r <= sheet.RowCount(); ++r) {
            const auto fields = FilmRowFields(sheet, r, today);
            if (fields[8].isEmpty() && fields[9].isEmpty()) {
                ++result.skipped;
            } else if (result.failed++ == 0) {
                // The count is compared before it grows, so only the first failed row leaves its
                // number and reason.
                result.firstFailedRow = r;
                result.firstFailure = QString::fromStdString(e.what());
            }
        }
        return result;
    }
    Import::CodeListCache lists(conn, added);
    for (int r = 2; r <= sheet.RowCount(); ++r) {
        const auto fields = FilmRowFields(sheet, r, today);
        if (fields[8].isEmpty() && fields[9].isEmpty()) {
            ++result.skipped;
            continue;
        }
        // Skipped rows are not announced. The name is empty for a row that has only an original
        // name.
        if (progress) progress(r, fields[8]);
        // A row is written whole, so that no film is left without its medium or its links, and no links
        // without a film.
        QString reason;
        bool ok = conn.Begin();
        if (ok) {
            try {
                WriteFilmRow(conn, lists, fields, mediumDefaults, filmDefaults);
            } catch (const RowFailure& e) {
                ok = false;
                reason = e.reason;
            } catch (const DataAccess::DbError& e) {
                ok = false;
                reason = QString::fromStdString(e.what());
            }
        }
        if (ok && conn.Commit()) {
            ++result.written;
        } else {
            // Still empty when Begin or Commit failed, as neither throws here. It has to be read
            // before the rollback, which may replace the last error.
            if (reason.isEmpty()) reason = conn.LastError();
            // When Begin itself failed there may be no transaction to undo.
            if (conn.InTransaction()) conn.Rollback();
            // The rollback also removes code-list names this row had added; ids remembered for
            // them would point the following rows at records that no longer exist.
            lists.Forget();
            if (result.failed++ == 0) {
                result.firstFailedRow = r;
                result.firstFailure = reason;
            }
        }
    }
    return result;
}

QString ContactInsertStatement(const Connection& conn, const std::array<QString, ContactFieldCount>& fields,
                               const QDate& today) {
    QStringList values;
    // The order is that of the column list below, from jmeno to telefon, and not that of the field
    // numbers: web, info and telefon take fields 11, 10 and 9. Change both together.
    for (int k : {2, 3, 1, 4, 5, 6, 7, 8, 11, 10, 9})
        values << DataAccess::EscapeSqlText(conn, fields[size_t(k)]);
    const QDate date = DateText::Parse(fields[0]);
    return QStringLiteral("insert into zakaznik (jmeno,prijmeni,carovy_kod,ulice,obec,psc,email,icq,web,info,"
                          "telefon,stat,cstat,ok,datum,datum_editace) VALUES ('") +
           values.join(QStringLiteral("','")) + QStringLiteral("','0','0','1','") +
           DataAccess::DateToSql(date.isValid() ? date : today) + QStringLiteral("','") +
           DataAccess::DateToSql(today) + QStringLiteral("')");
}

Result ImportContacts(Connection& conn, const XlsSheet& sheet, const QDate& today, const Progress& progress) {
    Result result;
    // If no transaction can be opened the rows are still written, each on its own, and the commit
    // at the end is left out.
    const bool transaction = conn.Begin();
    for (int r = 2; r <= sheet.RowCount(); ++r) {
        std::array<QString, ContactFieldCount> fields;
        fields[0] = DateText::Format(today);
        for (int c = 1; c <= sheet.ColumnCount(); ++c) {
            const int index = MappingIndex(sheet.Cell(1, c));
            if (index < 0 || index >= ContactFieldCount) continue;
            // Only the date is normalised; other cells are taken as they stand, without trimming.
            fields[size_t(index)] =
                index == 0 ? Normalise(Kind::Date, sheet.Cell(r, c), today) : sheet.Cell(r, c);
        }
        if (progress) progress(r, QString());
        // A failing row undoes only itself; the others are committed after the last row.
        if (conn.Exec(ContactInsertStatement(conn, fields, today)))
            ++result.written;
        else
            ++result.failed;
    }
    if (transaction && !conn.Commit()) {
        // Without the commit none of the rows counts as written: 8 written and 2 failed become 0
        // and 10.
        result.failed += result.written;
        result.written = 0;
    }
    return result;
}

QString ResultText(const Result& result) {
    QString text = QStringLiteral("Import skončil. Zapsáno řádků: %1.").arg(result.written);
    if (result.failed > 0) {
        text += QStringLiteral("\nŘádků, které se nepodařilo zapsat: %1.").arg(result.failed);
        // Contacts are only counted, so their row number stays 0 and this line is left out. The
        // reason is filled in last, so that a "%1" within it is not taken for a placeholder.
        if (result.firstFailedRow > 0)
            text += QStringLiteral("\nŘádek %1 nebyl zapsán: %2")
                        .arg(result.firstFailedRow)
                        .arg(result.firstFailure);
    }
    return text;
}

} // namespace XlsImport
