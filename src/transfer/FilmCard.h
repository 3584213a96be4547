#pragma once
// The film card: one film of a catalogue with its medium, links, people, bonus items, prizes and booklet in a
// small SQLite file (".kf7") that another catalogue adds as a new film on a new medium. Code-list values
// travel as names and people as names with their online ids, so no id of the saving catalogue is in a card.
//
// Both directions work on connections only: the saving catalogue's, the card's own (a second SQLite
// connection for each card, opened for one save or one read) and the receiving catalogue's.
#include <QDate>
#include <QString>
#include <QStringList>

class Connection;
class TMyAppConfig;

namespace FilmCard {

// The card's tables in their order of creation, with their columns and declared types.
const QStringList& SchemaStatements();

// A text as a card stores it: every leading and trailing character up to the blank removed; nothing else
// changes (apostrophes and backslashes stay single).
QString CardText(const QString& text);

// The file name proposed for a film's card, and the path with ".kf7" added unless it names "kf7" already.
QString ProposedFileName(const QString& filmName);
QString WithCardExtension(const QString& path);

// Writes the film to a new card at path (a file there is replaced). False with *error when the card could
// not be made whole; nothing is left at the path then.
bool SaveCard(Connection& source, const QString& filmId, const QString& path, const QDate& today,
              QString* error);

struct AddOutcome {
    enum Result {
        Added,    // the film is in the catalogue
        NotACard, // no card, or a card of another format: nothing written
        Failed    // a statement failed: nothing written (error says which)
    };
    Result result = Failed;
    QString error;
    qint64 filmId = -1;
    qint64 mediumId = -1;
};

// Adds the card's film to the catalogue on a new medium, in one transaction: either everything of the
// film arrives or nothing does.
AddOutcome AddFromCard(Connection& target, const TMyAppConfig& config, const QString& path,
                       const QDate& today);

// A card's date or number as the saving system wrote it ("24.12.2010", "12,50") or in ISO and dot form;
// an unreadable date gives an invalid QDate, an unreadable number an empty text.
QDate CardDate(const QString& text);
QString CardNumber(const QString& text);

} // namespace FilmCard
