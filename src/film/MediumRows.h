#pragma once
// The id of a new medium, the guards that keep a medium with films or loans (and a contact with loans, a
// collection with media), and the removal of a medium's rows with its covers and disc prints. The film delete
// takes a film's medium with its last film through these; the medium's own rules build its delete on them.
#include <QString>
#include <QStringList>
#include <QVariant>

class Connection;

namespace MediumRules {

// The id for a new medium: above every medium id and above every id that rows of loans, loan history,
// covers, prints or films still name, so a new medium never inherits the rows of a deleted one. -1 when a
// statement failed. Every new medium takes its id from here (a writer that adds media inside a transaction
// of its own through a claim made before it, FilmSave::HeldIds).
qint64 NextMediumId(Connection& conn);
// A medium an editor is about to make holds its id from the editor's opening: a print row without a file is
// written under it, which every client's NextMediumId passes over and no picture list shows (IdClaim).
// -1 with *error when a statement failed.
qint64 ClaimMediumId(Connection& conn, QString* error);
// Gives up a claimed id whose medium this client did not save (its claim rows go).
void ReleaseMediumId(Connection& conn, const QString& mediumId);
// The statement that removes the claim once the medium's row holds the id (run with the row's insert).
QString DropMediumClaimSql(const QString& mediumId);

// The captions of a medium's columns as its editors show them ("Název média"); each column made from a
// field (the index letter, the region flags) takes that field's caption. The captions of the columns, each
// once, in the order given.
QString FieldCaption(const QString& column);
QStringList FieldCaptions(const QStringList& columns);

// How the medium's editors (its own and the film editor's medium page) show a column of the medium row they
// write, for the question after another user's save (RowCheck::ShownValue). The index letter of the name
// and the region text are made from fields (the region text in a form of each editor's own): they are not
// compared; the region is compared by its nine flags.
QVariant ShownValue(const QString& column, const QVariant& value);

// Answers of the count guards: a count that cannot be read is its own answer, so callers refuse.
enum class Guard { No, Yes, Failed };
Guard CountMediumFilms(Connection& conn, const QString& mediumId);
Guard CountMediumLoans(Connection& conn, const QString& mediumId);
Guard CountContactLoans(Connection& conn, const QString& contactId);
Guard CountCollectionMedia(Connection& conn, const QString& collectionId);

struct DeleteOutcome {
    enum Result { Deleted, HasFilms, HasLoans, GuardFailed, Failed };
    Result result = Failed;
    QString error;
    QStringList removedFiles; // picture files removed after the rows were gone
};

// The rows of a medium inside a transaction the caller holds, which it commits or rolls back: the guards,
// then the cover, print and medium rows. The picture files of the removed rows are collected for
// RemovePictureFiles, which runs after the caller's commit and gives the files it removed.
struct PictureFiles {
    QStringList covers, prints;
};
DeleteOutcome::Result DeleteMediumRows(Connection& conn, const QString& mediumId, PictureFiles* files);
QStringList RemovePictureFiles(Connection& conn, const PictureFiles& files, const QString& pictureBase);

} // namespace MediumRules
