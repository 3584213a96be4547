#include "pictures/BookletTiles.h"

#include "catalogue/BookletSource.h"

#include <QBuffer>
#include <QImageReader>

BookletTiles::BookletTiles(std::shared_ptr<BookletSource> source, qint64 maxBytes)
    : source_(std::move(source)) {
    // The cache counts in kilobytes so that its cost fits an int.
    cache_.setMaxCost(int(qMax<qint64>(1, maxBytes / 1024)));
}

void BookletTiles::Clear() {
    cache_.clear();
}

QImage BookletTiles::Picture(qint64 filmId, const QSize& box) {
    if (!source_ || filmId <= 0 || box.isEmpty()) return {};
    if (box != box_) {
        cache_.clear();
        box_ = box;
    }
    if (QImage* hit = cache_.object(filmId)) return *hit;
    QImage image;
    QByteArray bytes = source_->Booklet(filmId);
    if (!bytes.isEmpty()) {
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        const QSize full = reader.size();
        if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
            reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
        if (reader.read(&image) && (image.width() > box.width() || image.height() > box.height()))
            image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        ++decoded_;
    }
    // A film without a picture is remembered too, so that its tile does not ask again.
    const qint64 bytesUsed = image.isNull() ? 64 : image.sizeInBytes();
    cache_.insert(filmId, new QImage(image), int(qMax<qint64>(1, bytesUsed / 1024)));
    return image;
}
