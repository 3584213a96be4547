/*
 * Reads booklet pictures by film id and keeps scaled copies for views that ask while painting.
 * Picture answers from images_ or none_, or reads the bytes on the calling thread and hands the
 * decoding to the pool. The result returns to the cache's thread through a queued call to Arrived,
 * which stores it and emits Ready so that the view asks again. The sets and counters are touched
 * on that thread only, so they need no lock.
 */
#include "catalogue/ViewBookletSource.h"

#include "platform/db/Connection.h"

#include <QCoreApplication>
#include <QPainter>
#include <QTimer>
#include <utility>

StoredBookletSource::StoredBookletSource(Connection* conn) : conn_(conn) {}

QByteArray StoredBookletSource::Booklet(qint64 filmId) {
    // An empty answer makes the cache take the film for one without a picture.
    if (!conn_ || !conn_->IsOpen() || filmId <= 0) return {};
    return conn_->ReadPicture(QStringLiteral("booklet"), QStringLiteral("booklet"),
                              QStringLiteral("film_id=%1").arg(filmId));
}

bool StoredBookletSource::Readable() const {
    // Having no connection counts as readable: waiting would not help, and Booklet then answers
    // empty.
    return !conn_ || !conn_->WaitsForServer();
}

BookletCache::BookletCache(std::shared_ptr<ViewBookletSource> source, qint64 maxBytes, QObject* parent)
    : QObject(parent), source_(std::move(source)) {
    // Costs are in kB: the default 96 MB gives 98304. The lower bound of 1 keeps a tiny limit from
    // becoming zero.
    images_.setMaxCost(int(qMax<qint64>(1, maxBytes / 1024)));
    // Two decoders keep a screen of new tiles quick without taking the machine from the user.
    pool_.setMaxThreadCount(2);
}

BookletCache::~BookletCache() {
    // The workers post their results to this object: none may still be running when it goes.
    pool_.waitForDone();
}

QString BookletCache::Key(qint64 filmId, const QSize& size) {
    // Film 12 at 65 by 96 gives "12:65x96". Forget relies on the colon, which keeps film 12 from
    // matching film 123.
    return QStringLiteral("%1:%2x%3").arg(filmId).arg(size.width()).arg(size.height());
}

// Uses no member, so it can run on a worker. An invalid or empty size keeps the picture's own
// size; a 200 by 400 picture asked for at 65 by 96 becomes 48 by 96.
QImage BookletCache::Decode(const QByteArray& bytes, const QSize& size) {
    QImage image;
    if (bytes.isEmpty() || !image.loadFromData(bytes)) return {};
    if (size.isValid() && !size.isEmpty() && image.size() != size)
        image = image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

void BookletCache::Store(const QString& key, const QImage& image) {
    images_.insert(key, new QImage(image), int(qMax<qint64>(1, image.sizeInBytes() / 1024)));
}

QImage BookletCache::Picture(qint64 filmId, const QSize& size, State* state) {
    auto answer = [&](State s) {
        if (state) *state = s;
        return QImage();
    };
    // A film in none_ is answered for any size without another read.
    if (!source_ || filmId <= 0 || none_.contains(filmId)) return answer(State::None);
    const QString key = Key(filmId, size);
    if (QImage* hit = images_.object(key)) {
        if (state) *state = State::Shown;
        return *hit;
    }
    // Repeated paints must not start a second decode of the same key.
    if (pending_.contains(key)) return answer(State::Pending);
    if (!source_->Readable()) {
        AskAgain(filmId);
        return answer(State::Pending);
    }
    const QByteArray bytes = source_->Booklet(filmId);
    if (bytes.isEmpty()) {
        none_.insert(filmId);
        return answer(State::None);
    }
    pending_.insert(key);
    // Copied now, so that Arrived can tell whether Clear or Forget ran while the decode was under
    // way.
    const quint64 epoch = epoch_, generation = generation_;
    pool_.start([this, bytes, size, epoch, generation, filmId, key] {
        const QImage image = Decode(bytes, size);
        QMetaObject::invokeMethod(
            this, [=, this] { Arrived(epoch, generation, filmId, key, image); }, Qt::QueuedConnection);
    });
    return answer(State::Pending);
}

void BookletCache::Arrived(quint64 epoch, quint64 generation, qint64 filmId, const QString& key,
                           const QImage& image) {
    // A result started before the cache was cleared, or before its film was forgotten, is stale.
    if (epoch != epoch_) return;
    const auto forgotten = forgotten_.constFind(filmId);
    // A decode started at generation 1 is dropped if Forget then recorded 1; one started
    // afterwards carries 2 and passes.
    if (forgotten != forgotten_.constEnd() && *forgotten >= generation) return;
    pending_.remove(key);
    if (image.isNull())
        none_.insert(filmId);
    else
        Store(key, image);
    emit Ready(filmId);
}

QImage BookletCache::PictureNow(qint64 filmId, const QSize& size) {
    if (!source_ || filmId <= 0 || none_.contains(filmId)) return {};
    const QString key = Key(filmId, size);
    if (QImage* hit = images_.object(key)) return *hit;
    // Unlike Picture, this queues no later Ready; the film is not remembered as empty, so the next
    // call tries again.
    if (!source_->Readable()) return {};
    const QImage image = Decode(source_->Booklet(filmId), size);
    if (image.isNull()) {
        none_.insert(filmId);
        return {};
    }
    Store(key, image);
    return image;
}

void BookletCache::AskAgain(qint64 filmId) {
    // Only the first film starts the timer; those added within the 200 ms share it.
    if (unread_.isEmpty())
        QTimer::singleShot(200, this, [this] {
            // The set is emptied before the signals go out, so a view that asks again during Ready
            // starts a new timer instead of changing the set being walked.
            const QSet<qint64> films = std::exchange(unread_, {});
            for (qint64 id : films)
                emit Ready(id);
        });
    unread_.insert(filmId);
}

void BookletCache::Forget(qint64 filmId) {
    none_.remove(filmId);
    forgotten_.insert(filmId, generation_);
    const QString prefix = QStringLiteral("%1:").arg(filmId);
    for (const QString& key : images_.keys())
        if (key.startsWith(prefix)) images_.remove(key);
    // Removing the pending keys lets the next Picture start a fresh decode at once.
    for (auto it = pending_.begin(); it != pending_.end();)
        it = it->startsWith(prefix) ? pending_.erase(it) : std::next(it);
    // Decodes started from now on are fresh.
    ++generation_;
}

void BookletCache::Clear() {
    images_.clear();
    none_.clear();
    pending_.clear();
    // The new epoch alone turns away older decodes, so the records of forgotten films can go.
    forgotten_.clear();
    ++epoch_;
}

// Call it on the cache's own thread; Ready is emitted from within this call.
void BookletCache::WaitForPending() {
    pool_.waitForDone();
    // The results are queued to this thread: take them in.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

QImage BookletCache::Placeholder(const QSize& size) {
    static QCache<QString, QImage> made(32);
    const QString key = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    if (QImage* hit = made.object(key)) return *hit;
    QImage image(size.isEmpty() ? QSize(65, 96) : size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xe4, 0xe4, 0xe4));
    QPainter p(&image);
    p.setPen(QColor(0xa0, 0xa0, 0xa0));
    p.drawRect(image.rect().adjusted(0, 0, -1, -1));
    // A strip of film across the middle: a frame with sprocket holes above and below.
    const int w = image.width(), h = image.height();
    // For 65 by 96 the strip starts at 10, 32 and measures 44 by 32. Holes are then 4 wide, at x
    // 14, 22, 30, 38 and 46.
    const QRect strip(w / 6, h / 2 - w / 4, w - w / 3, w / 2);
    p.fillRect(strip, QColor(0x90, 0x90, 0x90));
    const int hole = qMax(2, strip.height() / 8);
    for (int x = strip.left() + hole; x + hole < strip.right(); x += hole * 2) {
        p.fillRect(QRect(x, strip.top() + hole / 2, hole, hole), QColor(0xe4, 0xe4, 0xe4));
        p.fillRect(QRect(x, strip.bottom() - hole - hole / 2 + 1, hole, hole), QColor(0xe4, 0xe4, 0xe4));
    }
    p.end();
    made.insert(key, new QImage(image));
    return image;
}
