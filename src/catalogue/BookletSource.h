#pragma once
// Where the film views get a film's booklet picture: by the film's id, as the stored bytes (JPEG, PNG ...).
// The lists carry the pictures today; a source that reads them on demand can take this one's place.
#include <QByteArray>
#include <QHash>

class DataSet;

class BookletSource {
public:
    virtual ~BookletSource() = default;
    // The picture's bytes, empty when the film has none.
    virtual QByteArray Booklet(qint64 filmId) = 0;
};

// Reads the booklet from the loaded film list's field bookletobr.
class ListBookletSource : public BookletSource {
public:
    explicit ListBookletSource(DataSet* films);
    QByteArray Booklet(qint64 filmId) override;
    // The list's rows changed: the places of the films are found again.
    void Invalidate() { rowOf_.clear(); }

private:
    DataSet* films_;
    QHash<qint64, int> rowOf_; // film id -> row of the list as it is shown
};
