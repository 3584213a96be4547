/*
 * Holds the database rules around a medium: reserving its id, checking what still refers to it,
 * deleting it with its pictures, and naming its columns for the user. A new id is held by a claim
 * row in potisky until it is released or dropped. Deletion has two steps: DeleteMediumRows checks
 * the guards, removes the rows and collects the picture names, then RemovePictureFiles takes those
 * names and removes files that no row uses any more. The caption and value functions need no
 * connection.
 */
#include "film/MediumRows.h"

#include "db/DataAccess.h"
#include "db/RowCheck.h"
#include "film/IdClaim.h"
#include "pictures/PictureStore.h"
#include "platform/db/Connection.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace MediumRules {

namespace {

// Answers in three ways, so that a query that failed is never taken for a count of zero. Only the
// id is escaped; table and column go in as they are and are literals in the callers here.
Guard Count(Connection& conn, const QString& table, const QString& column, const QString& id) {
    bool ok = false;
    QSqlQuery q = conn.Select(QStringLiteral("select count(*) as max from %1 where %2='%3'")
                                  .arg(table, column, DataAccess::EscapeSqlText(conn, id)),
                              &ok);
    if (!ok) return Guard::Failed;
    return q.next() && q.value(0).toLongLong() > 0 ? Guard::Yes : Guard::No;
}

} // namespace

// Turns the DbError exception into -1, so a failed read comes back as a value. In this form the
// function can also be handed to IdClaim::Claim as the source of ids.
qint64 NextMediumId(Connection& conn) {
    try {
        return DataAccess::NextMediumId(conn);
    } catch (const DataAccess::DbError&) {
        return -1;
    }
}

namespace {
// A claim is a row of potisky that has a medium_id but no file; the missing file tells it from the
// row of a stored print. Claiming, releasing and dropping must all use this one shape, or a claim
// would not be found again.
const IdClaim::Shape kMediumClaim{QStringLiteral("potisky"), QStringLiteral("medium_id"),
                                  QStringLiteral("medium"), QStringLiteral("file is null")};
} // namespace

qint64 ClaimMediumId(Connection& conn, QString* error) {
    return IdClaim::Claim(conn, kMediumClaim, NextMediumId, error);
}

void ReleaseMediumId(Connection& conn, const QString& mediumId) {
    IdClaim::Release(conn, kMediumClaim, mediumId);
}

// Only builds the statement, so the caller decides when it runs. For 12 it reads: delete from
// potisky where medium_id=12 and file is null. Prints that have a file are kept. A text that is no
// number becomes 0.
QString DropMediumClaimSql(const QString& mediumId) {
    // Only a whole number goes into the statement; anything else names no claim.
    return QStringLiteral("delete from %1 where %2=%3 and %4")
        .arg(kMediumClaim.claimTable, kMediumClaim.ownerColumn, QString::number(mediumId.toLongLong()),
             kMediumClaim.claimMark);
}

Guard CountMediumFilms(Connection& conn, const QString& mediumId) {
    return Count(conn, QStringLiteral("film"), QStringLiteral("medium_id"), mediumId);
}

// Has no condition on the state of a loan: each z_item row of the medium counts, and a single one
// blocks DeleteMediumRows.
Guard CountMediumLoans(Connection& conn, const QString& mediumId) {
    return Count(conn, QStringLiteral("z_item"), QStringLiteral("medium_id"), mediumId);
}

// Looks in the same loan table as CountMediumLoans, but by the contact's column.
Guard CountContactLoans(Connection& conn, const QString& contactId) {
    return Count(conn, QStringLiteral("z_item"), QStringLiteral("zakaznik_id"), contactId);
}

// The link is kept on the medium, so a collection is in use while some medium row names it in
// kolekce_id.
Guard CountCollectionMedia(Connection& conn, const QString& collectionId) {
    return Count(conn, QStringLiteral("medium"), QStringLiteral("kolekce_id"), collectionId);
}

// Nothing is deleted until both guards have answered No; a guard that could not be read stops the
// deletion as well. The function opens no transaction, so a caller that needs all or nothing has
// to provide one. The files argument must not be null, and its names should be used only after
// Deleted, since a later failure can leave it partly filled.
DeleteOutcome::Result DeleteMediumRows(Connection& conn, const QString& mediumId, PictureFiles* files) {
    const QString id = DataAccess::EscapeSqlText(conn, mediumId);
    switch (CountMediumFilms(conn, mediumId)) {
    case Guard::Yes:
        return DeleteOutcome::HasFilms;
    case Guard::Failed:
        return DeleteOutcome::GuardFailed;
    case Guard::No:
        break;
    }
    switch (CountMediumLoans(conn, mediumId)) {
    case Guard::Yes:
        return DeleteOutcome::HasLoans;
    case Guard::Failed:
        return DeleteOutcome::GuardFailed;
    case Guard::No:
        break;
    }
    // Ties each picture table to the list that receives its file names, so covers and prints stay
    // apart for RemovePictureFiles.
    const std::pair<const char*, QStringList*> pictures[] = {{"obaly", &files->covers},
                                                             {"potisky", &files->prints}};
    for (auto [table, names] : pictures) {
        bool ok = false;
        QSqlQuery q = conn.Select(
            QStringLiteral("select file from %1 where medium_id='%2'").arg(QLatin1String(table), id), &ok);
        if (!ok) return DeleteOutcome::Failed;
        // The names have to be read before the delete below, which removes the rows holding them.
        // A row without a file, such as a claim in potisky, adds an empty string.
        while (q.next())
            *names << q.value(0).toString();
        if (!conn.Exec(QStringLiteral("delete from %1 where medium_id='%2'").arg(QLatin1String(table), id)))
            return DeleteOutcome::Failed;
    }
    // The medium goes last, after the picture rows that refer to it.
    if (!conn.Exec(QStringLiteral("delete from medium where id='%1'").arg(id))) return DeleteOutcome::Failed;
    return DeleteOutcome::Deleted;
}

// Call it after the rows are deleted: while the medium's own rows still name a file, it counts as
// used. Without a picture folder nothing is removed and the list is empty.
QStringList RemovePictureFiles(Connection& conn, const PictureFiles& files, const QString& pictureBase) {
    if (pictureBase.isEmpty()) return {};
    // A file is removed only when no row names it any more (a copied medium may share it).
    PictureStore store(conn, pictureBase);
    return store.RemoveUnsharedFiles(QStringLiteral("obaly"), QStringLiteral("_obal"), files.covers) +
           store.RemoveUnsharedFiles(QStringLiteral("potisky"), QStringLiteral("_potisk"), files.prints);
}

// Several columns may share a caption, as nazev and n do. A column that starts with region and is
// not in the table gives Region, so regiona and region5 read the same; any other unknown column is
// returned under its own name.
QString FieldCaption(const QString& column) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("nazev"), QStringLiteral("Název média")},
        {QStringLiteral("n"), QStringLiteral("Název média")},
        {QStringLiteral("datum"), QStringLiteral("Datum založení")},
        {QStringLiteral("cislo"), QStringLiteral("Čislo média")},
        {QStringLiteral("vlicislo"), QStringLiteral("Číslo/typ média")},
        {QStringLiteral("carovy_kod"), QStringLiteral("Čárový kód")},
        {QStringLiteral("typ_id"), QStringLiteral("Typ média")},
        {QStringLiteral("lokace_id"), QStringLiteral("Umístění")},
        {QStringLiteral("medium_id"), QStringLiteral("Medium")},
        {QStringLiteral("menu_id"), QStringLiteral("Menu")},
        {QStringLiteral("stav_id"), QStringLiteral("Stav média")},
        {QStringLiteral("copyprotected"), QStringLiteral("Chráněno proti kopírování")},
        {QStringLiteral("vyrazeno"), QStringLiteral("Vyřazeno")},
        {QStringLiteral("velikost"), QStringLiteral("Velikost média")},
        {QStringLiteral("ksmedii"), QStringLiteral("Ks médií")},
        {QStringLiteral("delka"), QStringLiteral("Délka média")},
        {QStringLiteral("jepotisk"), QStringLiteral("Potisky")},
        {QStringLiteral("jeobal"), QStringLiteral("Obaly média")},
        {QStringLiteral("dks"), QStringLiteral("Ks k půjčení")},
        {QStringLiteral("ks"), QStringLiteral("Ks k půjčení")},
        {QStringLiteral("pujcovne"), QStringLiteral("Cena za půjčení")},
        {QStringLiteral("nakupni_cena"), QStringLiteral("Nákupní cena")}};
    const auto found = captions.constFind(column);
    if (found != captions.constEnd()) return *found;
    if (column.startsWith(QLatin1String("region"))) return QStringLiteral("Region");
    return column;
}

// Picks the display form by column name. Whatever is not listed is shown as a number, id columns
// such as typ_id included, so a new text, date or flag column has to be added here.
QVariant ShownValue(const QString& column, const QVariant& value) {
    static const QSet<QString> texts{QStringLiteral("nazev"), QStringLiteral("carovy_kod")};
    static const QSet<QString> flags{
        QStringLiteral("copyprotected"), QStringLiteral("vyrazeno"), QStringLiteral("jepotisk"),
        QStringLiteral("jeobal"),        QStringLiteral("region1"),  QStringLiteral("region2"),
        QStringLiteral("region3"),       QStringLiteral("region4"),  QStringLiteral("region5"),
        QStringLiteral("region6"),       QStringLiteral("regiona"),  QStringLiteral("regionb"),
        QStringLiteral("regionc")};
    // Compares the whole name: region alone gives no value, while region1 or regiona goes on to
    // the flags.
    if (column == QLatin1String("n") || column == QLatin1String("region")) return QVariant();
    if (column == QLatin1String("datum")) return RowCheck::Shown::Date(value);
    if (texts.contains(column)) return RowCheck::Shown::Text(value);
    if (flags.contains(column)) return RowCheck::Shown::Flag(value);
    return RowCheck::Shown::Number(value);
}

// Keeps the order of first appearance and drops repeats: nazev, n, region1, region2 gives two
// captions, Název média and Region.
QStringList FieldCaptions(const QStringList& columns) {
    QStringList out;
    for (const QString& column : columns) {
        const QString caption = FieldCaption(column);
        if (!out.contains(caption)) out << caption;
    }
    return out;
}

} // namespace MediumRules
