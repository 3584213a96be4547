#pragma once
// Booklet pictures of films decoded for tiles of one size: a picture is read from the booklet source and
// decoded only when its tile is painted the first time, already scaled down (a JPEG decodes at a fraction
// of its size then), and kept in a cache bounded by memory, so that scrolling back costs nothing and a
// long list never holds all of its pictures decoded.
#include <QCache>
#include <QImage>
#include <QSize>
#include <memory>

class BookletSource;

class BookletTiles {
public:
    explicit BookletTiles(std::shared_ptr<BookletSource> source, qint64 maxBytes = 96ll * 1024 * 1024);

    // The film's picture fitted into the box with its aspect ratio kept; a null image when the film has no
    // booklet or its bytes are no picture.
    QImage Picture(qint64 filmId, const QSize& box);
    // The pictures of another box size or of changed rows are decoded again.
    void Clear();
    int Decoded() const { return decoded_; } // pictures decoded so far (not cache hits)

private:
    std::shared_ptr<BookletSource> source_;
    QCache<qint64, QImage> cache_;
    QSize box_;
    int decoded_ = 0;
};
