#include "pictures/BookletTiles.h"

#include "catalogue/BookletSource.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPointer>
#include <QThreadPool>

namespace {
// A couple of decoders keep up with scrolling and leave the other cores to the user-interface thread.
QThreadPool& DecoderPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}
} // namespace

BookletTiles::BookletTiles(std::shared_ptr<BookletSource> source, qint64 maxBytes, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // The cache counts in kilobytes so that its cost fits an int.
    cache_.setMaxCost(int(qMax<qint64>(1, maxBytes / 1024)));
}

BookletTiles::~BookletTiles() = default;

void BookletTiles::Clear() {
    cache_.clear();
    pending_.clear();
    ++generation_;
}

QImage BookletTiles::Decode(const QByteArray& bytes, const QSize& box) {
    QImage image;
    if (bytes.isEmpty() || box.isEmpty()) return image;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height()))
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio));
    if (reader.read(&image) && (image.width() > box.width() || image.height() > box.height()))
        image = image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void BookletTiles::Store(qint64 filmId, const QImage& image) {
    // A film without a picture is remembered too, so that its tile does not ask again.
    const qint64 bytesUsed = image.isNull() ? 64 : image.sizeInBytes();
    cache_.insert(filmId, new QImage(image), int(qMax<qint64>(1, bytesUsed / 1024)));
}

BookletTiles::State BookletTiles::Picture(qint64 filmId, const QSize& box, QImage* picture) {
    *picture = QImage();
    if (!source_ || filmId <= 0 || box.isEmpty()) return State::None;
    if (box != box_) {
        Clear();
        box_ = box;
    }
    if (QImage* hit = cache_.object(filmId)) {
        *picture = *hit;
        return hit->isNull() ? State::None : State::Ready;
    }
    if (pending_.contains(filmId)) return State::Loading;
    // The bytes are read here, on the thread that owns the list; only the decoding moves away.
    const QByteArray bytes = source_->Booklet(filmId);
    if (bytes.isEmpty()) {
        Store(filmId, QImage());
        return State::None;
    }
    ++decoded_;
    if (!Asynchronous) {
        *picture = Decode(bytes, box);
        Store(filmId, *picture);
        return picture->isNull() ? State::None : State::Ready;
    }
    pending_.insert(filmId);
    const int generation = generation_;
    QPointer<BookletTiles> self(this);
    DecoderPool().start([self, bytes, box, filmId, generation] {
        const QImage image = Decode(bytes, box);
        // Back on the user-interface thread; the tiles may be gone by then.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, image, filmId, generation] {
                if (!self || generation != self->generation_) return;
                self->pending_.remove(filmId);
                self->Store(filmId, image);
                emit self->PictureReady(filmId);
            },
            Qt::QueuedConnection);
    });
    return State::Loading;
}
