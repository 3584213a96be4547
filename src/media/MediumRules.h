#pragma once
// What the medium editor and the medium list write: the row of a medium with its regions and pieces, its
// save (one transaction: a new medium's insert, the update, its place in a collection), the guards that keep
// a medium with films or loans, and its deletion with its covers and disc prints.
#include "db/LostCommit.h"
#include "film/MediumRows.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <array>
#include <optional>

class Connection;

namespace MediumRules {

// Region columns in the order of the editor's list (items 1 to 9): region1..region6, regiona..regionc.
inline constexpr int RegionCount = 9;
using Regions = std::array<bool, RegionCount>;
QString RegionColumn(int index);
QString RegionLabel(int index); // "1".."6", "A", "B", "C"
// The labels of the ticked regions joined by ", ", empty when none is ticked.
QString RegionText(const Regions& ticked);

// Pieces for lending in all (dks) and available now (ks) move together, so the count of lent pieces stays.
// False (nothing changed) when the new total would leave fewer available pieces than none.
bool ApplyPieces(int newTotal, int& total, int& available);

// The columns of one medium that the editor saves.
struct MediumValues {
    QDate datum;
    QDate datumEditace;
    qint64 cislo = 0;
    QString carovyKod;
    QString menuId, typId, lokaceId, stavId, kindId; // code-list ids as texts
    bool copyProtected = false;
    bool vyrazeno = false;
    qint64 vlicislo = 0;
    int hasPrints = 0;
    int hasCovers = 0;
    int velikost = 0;
    int delka = 0;
    Regions regions{};
    int ksmedii = 0;
    double nakupniCena = 0;
    double pujcovne = 0;
    QString nazev;
    int ks = 0;
    int dks = 0;
    // For a medium that exists already: ks moves by this change of the total instead of being written, so
    // that loans and returns made since the editor read the medium (elsewhere, or by the editor itself
    // through the loan operations) stay counted.
    std::optional<int> ksChange;
    // For a medium that exists already: the number columns the user left as read, which are not written, so
    // that a stored value the editor's fields cannot hold (NULL, beyond their range) stays as it is.
    QStringList unchanged;
};

// "UPDATE medium SET" with the 33 assignments in their fixed order, texts escaped for the provider; an
// empty code-list id is written as NULL on the servers (their integer columns refuse an empty text). The
// columns to keep are left out.
QString UpdateStatement(const QString& provider, const MediumValues& values, const QString& mediumId,
                        const QStringList& keep = {});

// The columns the editor's save writes with values of the user's (the edit date and the available pieces,
// which move by their change, are not among them).
QStringList EditedColumns();

struct SaveRequest {
    bool existing = false;
    QString mediumId;
    bool intoCollection = false;
    QString collectionId;
};

struct Outcome {
    bool ok = false;
    QString error;        // the database's message when !ok, or what the user is told or asked
    bool changed = false; // another user changed the medium since it was read; nothing was written
    bool deleted = false; // another user deleted it; nothing was written
    // The columns the other user changed (with changed, or with ok after an overwrite), and the row as
    // stored when the save looked.
    QStringList changedColumns;
    QVariantMap stored;
    // When the commit's answer was lost: what the save wrote, for the next save to find out (LostCommit).
    LostCommit::Pending lost;
};

// Writes the medium in one transaction: a new medium is inserted (id, kolekce_id 0), updated and, when it
// goes into a collection, placed after the collection's last medium. A medium that exists already is
// compared first with the row as the editor read it (RowCheck::Read; empty compares nothing): a change by
// someone else since stops the save unless overwrite is set, a deleted medium stops it always. An overwrite
// writes what this user changed and keeps the other user's values in the fields this user left as read.
// Any failure rolls everything back.
Outcome Save(Connection& conn, const MediumValues& values, const SaveRequest& request,
             const QVariantMap& read = {}, bool overwrite = false);

// Deletes a medium that carries no films and has no open loans or reservations, with its cover and disc
// print rows, in one transaction. Afterwards the picture files of those rows are removed from
// pictureBase + "_obal" / "_potisk", each only when no other row names it and its name is a plain file name.
DeleteOutcome DeleteMedium(Connection& conn, const QString& mediumId, const QString& pictureBase);

// The message for a delete that was refused or failed; empty for Deleted.
QString DeleteMessage(const DeleteOutcome& outcome);

} // namespace MediumRules
