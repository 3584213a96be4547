#pragma once
// Where the film views get a film's booklet picture: by the film's id, read from the catalogue when a view
// shows it. The loaded lists never carry the pictures (only whether a film has one), so a catalogue where
// every film has its booklet scanned costs no more memory or time to open than one without.
#include <QByteArray>
#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QThreadPool>
#include <memory>

class Connection;

class ViewBookletSource {
public:
    virtual ~ViewBookletSource() = default;
    // The picture's bytes, empty when the film has none.
    virtual QByteArray Booklet(qint64 filmId) = 0;
    // False for a while when nothing can be read (the catalogue's connection waits for its server on another
    // call): a film is then not taken for one without a picture, it is asked for again later.
    virtual bool Readable() const { return true; }
};

// Reads a booklet from the catalogue by film id (one indexed row; the cache remembers films without one).
class StoredBookletSource : public ViewBookletSource {
public:
    explicit StoredBookletSource(Connection* conn);
    QByteArray Booklet(qint64 filmId) override;
    bool Readable() const override;

private:
    Connection* conn_;
};

// Booklet pictures scaled for a view, by film id and size. A view asks while it paints: a cached picture
// comes back at once; otherwise the bytes are read (on the calling thread, which owns the connection),
// decoded and scaled on a worker thread, and Ready(filmId) tells the view to paint again. The cache is
// bounded by the memory its pictures take, so scrolling through any number of films keeps it small.
class BookletCache : public QObject {
    Q_OBJECT
public:
    explicit BookletCache(std::shared_ptr<ViewBookletSource> source, qint64 maxBytes = qint64(96) << 20,
                          QObject* parent = nullptr);
    ~BookletCache() override;

    enum class State { Shown, Pending, None };
    // The picture scaled to fit size (aspect kept). State None: the film has no booklet or its bytes are no
    // picture; Pending: the picture is being decoded and Ready follows.
    QImage Picture(qint64 filmId, const QSize& size, State* state = nullptr);
    // The same, decoded on the calling thread: for a window that shows one picture.
    QImage PictureNow(qint64 filmId, const QSize& size);
    // A film's booklet changed: its pictures are read again when next shown.
    void Forget(qint64 filmId);
    void Clear();
    // Waits until the pictures being decoded have arrived (tests, benchmarks).
    void WaitForPending();
    int PendingCount() const { return int(pending_.size()); }

    // What a view shows for a film without a booklet: a grey frame with a strip of film.
    static QImage Placeholder(const QSize& size);

signals:
    void Ready(qint64 filmId);

private:
    static QString Key(qint64 filmId, const QSize& size);
    static QImage Decode(const QByteArray& bytes, const QSize& size);
    void Store(const QString& key, const QImage& image);
    void Arrived(quint64 epoch, quint64 generation, qint64 filmId, const QString& key, const QImage& image);
    void AskAgain(qint64 filmId);

    std::shared_ptr<ViewBookletSource> source_;
    QCache<QString, QImage> images_; // cost in kB
    QSet<qint64> none_;              // films known to have no picture
    QSet<QString> pending_;
    QSet<qint64> unread_; // films asked for while the source could not be read: Ready follows later
    QHash<qint64, quint64> forgotten_; // film -> generation at which it was forgotten
    quint64 generation_ = 1;           // counts forgettings: a decode older than its film's is stale
    quint64 epoch_ = 1;                // counts clearings
    QThreadPool pool_;
};
