#pragma once
// Copying films and contacts from one open catalogue into another, on any two providers. Each copied film
// gets a new medium of its own, named after it, with the film's links, people, bonus items, prizes, booklet
// and pictures. Code-list values cross by name; countries, languages, channels and bonus kinds keep their id
// only where the target's row of that id has the same name. Texts are written with the target's rules.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;
class QSqlRecord;
class TMyAppConfig;

namespace Transfer {

// One side of a copy: its connection and its picture base (TDbConfig::PictureBase, "" for none).
struct Catalogue {
    Connection* conn = nullptr;
    QString pictureBase;
};

// The numbers the next copied film and its medium take in the target; each grows by one per copied film.
struct Counters {
    qint64 mediumNumber = 1;
    qint64 mediumTypeNumber = 1;
    qint64 filmNumber = 1;
    qint64 filmTypeNumber = 1;
    void Advance();
};
// Raises DataAccess::DbError when a number cannot be read.
Counters TakeCounters(Connection& target);

// Whether the target holds a film of that name, or of that original name when it is not empty. A check
// that fails counts as no duplicate.
bool IsDuplicate(Connection& target, const QString& name, const QString& originalName);

struct FilmCopy {
    bool ok = false;
    QString error;
    qint64 filmId = -1;   // the new film in the target
    qint64 mediumId = -1; // its new medium
    qint64 sourceMediumId = -1;
    QStringList pictureWarnings; // pictures that could not be copied ("file: reason")
    // Of those, the ones whose file is there in the source: a move that deleted the source film would lose
    // them, so it keeps the film.
    QStringList picturesLeftBehind;
};

// Copies one film into the target in one transaction; the new film row is read back before this reports
// success. progress(percent) follows the stages.
FilmCopy CopyFilm(const Catalogue& source, const Catalogue& target, const TMyAppConfig& config,
                  const QDate& today, qint64 filmId, const Counters& counters,
                  const std::function<void(int)>& progress = {});

// After a complete copy of a move: deletes the film from the source, unless its medium is lent or reserved.
enum class SourceDelete { Deleted, Lent, PicturesLeftBehind, Failed };
SourceDelete DeleteCopiedFilm(const Catalogue& source, qint64 filmId, qint64 mediumId, QString* error);
// The end of a move for one copied film: a film whose pictures did not all arrive stays in the source (its
// files would be gone with it); any other is deleted as above.
SourceDelete FinishMove(const Catalogue& source, qint64 filmId, const FilmCopy& copy, QString* error);

// The end message of a copy or move: n films copied, m of them kept in the source because they are lent.
QString FilmsMessage(bool move, int n, int m, const QString& targetCaption);

// The statement that copies one contact row (the columns of zakaznik) into the target.
QString ContactInsertStatement(const Connection& target, const QSqlRecord& contact, const QDate& today);

struct ContactCopy {
    int copied = 0;
    QStringList failed; // "name: reason" per contact that did not arrive
};
ContactCopy CopyContacts(Connection& source, Connection& target, const QStringList& contactIds,
                         const QDate& today);

} // namespace Transfer
