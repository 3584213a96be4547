#pragma once
// Booklet pictures of films decoded for tiles of one size. A picture is read from the booklet source only
// when its tile is painted the first time and decoded already scaled down (a JPEG decodes at a fraction of
// its size then) on a worker thread, so that scrolling never waits for a decoder; the tile is painted again
// when its picture is ready. Decoded pictures are kept in a cache bounded by memory, so that scrolling back
// costs nothing and a long list never holds all of its pictures decoded.
#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <functional>
#include <memory>

class BookletSource;

class BookletTiles : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, None, Loading };

    explicit BookletTiles(std::shared_ptr<BookletSource> source, qint64 maxBytes = 96ll * 1024 * 1024,
                          QObject* parent = nullptr);
    ~BookletTiles() override;

    // The film's picture fitted into the box with its aspect ratio kept. None: the film has no booklet (or
    // its bytes are no picture); Loading: it is being decoded and PictureReady follows.
    State Picture(qint64 filmId, const QSize& box, QImage* picture);
    // Decode on the calling thread instead (tools that want every picture at once).
    bool Asynchronous = true;
    // The pictures of changed rows are decoded again.
    void Clear();
    int Decoded() const { return decoded_; } // pictures decoded so far (not cache hits)
    int Pending() const { return int(pending_.size()); }
    // Decodes the bytes into the box (any thread).
    static QImage Decode(const QByteArray& bytes, const QSize& box);

signals:
    void PictureReady(qint64 filmId);

private:
    void Store(qint64 filmId, const QImage& image);
    std::shared_ptr<BookletSource> source_;
    QCache<qint64, QImage> cache_;
    QSet<qint64> pending_;
    QSize box_;
    int generation_ = 0; // pictures decoded for an older box or before Clear() are dropped
    int decoded_ = 0;
};
