#pragma once
// What the collection editor and the collection page write: the row of a collection (one transaction per
// save), its deletion, putting media in and taking them out, their order within the collection, and the
// covers a new collection leaves behind when it is not saved.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class Connection;

namespace CollectionRules {

// The columns of one collection that the editor saves.
struct CollectionValues {
    bool hasCovers = false;
    double nakupniCena = 0;
    int delka = 0;
    QDate datum;
    QDate datumEditace;
    qint64 cislo = 0;
    bool kompletni = false;
    QString nazev;
    QString tema;
    QString carovyKod;
    QString info;
};

// The description cut for the list column: every line followed by a line break, the first 251 characters.
QString InfoText(const QString& info);
// "set jeobal='…', nakupni_cena='…', … info_text='…'" with the texts escaped for the provider.
QString AssignmentText(const QString& provider, const CollectionValues& values);

// The columns the editor's save writes with values of the user's (not the edit date).
QStringList EditedColumns();

struct Outcome {
    bool ok = false;
    QString error;        // the database's message, or why the save was refused
    bool changed = false; // another user changed the collection since it was read; nothing was written
    bool deleted = false; // the collection is gone; nothing was written
};
// Writes the collection in one transaction: a new one is inserted under the id it was reserved with (its
// covers are already stored under it), then updated. One that exists already is compared first with the
// row as read (RowCheck::Read; empty compares nothing): a change by someone else since stops the save
// unless overwrite is set. Any failure rolls everything back.
Outcome Save(Connection& conn, const CollectionValues& values, const QString& id, bool existing,
             const QVariantMap& read = {}, bool overwrite = false);
// The id for a new collection: above every collection id and every id that covers or media still name, so
// a new collection never inherits rows of a deleted or cancelled one. -1 when a statement failed.
qint64 NextCollectionId(Connection& conn);

enum class DeleteResult { Deleted, HasMedia, Failed };
struct DeleteOutcome {
    DeleteResult result = DeleteResult::Failed;
    QString error;
};
// Deletes a collection that holds no media, with its cover rows (one transaction); afterwards the cover
// files no other row names are removed from pictureBase + "_obal".
DeleteOutcome Delete(Connection& conn, const QString& collectionId, const QString& pictureBase);
// Removes the cover rows of a new collection that was not saved, then their files no other row names.
Outcome DiscardCovers(Connection& conn, const QString& collectionId, const QString& pictureBase);

// Puts the media into the collection in the given order, each after the collection's current last medium.
Outcome PutMedia(Connection& conn, const QString& collectionId, const QStringList& mediumIds);
// Takes the media out of their collection; their places stay.
Outcome TakeOutMedia(Connection& conn, const QStringList& mediumIds);
// Numbers the media 1 to n in the order given.
Outcome Renumber(Connection& conn, const QStringList& mediumIds);
// Exchanges the places of two media: a gets b's place (below 1 becomes 1), b gets a's place. a may be b.
Outcome SwapPlaces(Connection& conn, const QString& a, qint64 placeA, const QString& b, qint64 placeB);

// Sums over the collection's media; 0 without media. ok is false when the statement failed.
qint64 SumLengths(Connection& conn, const QString& collectionId, bool* ok = nullptr);
double SumPrices(Connection& conn, const QString& collectionId, bool* ok = nullptr);

} // namespace CollectionRules
