#pragma once
// The colours of every film's genres, read once with the film list and kept per film, so that painting the
// genre column runs no statement and never disturbs a query another command has open.
#include <QHash>
#include <QString>
#include <QStringList>

class Connection;

class GenreColours {
public:
    // Reads the genre colours of all films; false (and the cache empty) when the statement failed.
    bool Load(Connection& db);
    // Reads again the colours of one film, after its row was read again.
    bool RefreshFilm(Connection& db, qint64 filmId);
    // The colour texts of the film's genres, in the order of its genre links.
    QStringList Colours(qint64 filmId) const { return colours_.value(filmId); }
    void Clear() {
        colours_.clear();
        loaded_ = false;
    }
    bool IsLoaded() const { return loaded_; }

private:
    QHash<qint64, QStringList> colours_;
    bool loaded_ = false;
};
