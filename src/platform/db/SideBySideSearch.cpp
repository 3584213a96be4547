#include "platform/db/SideBySideSearch.h"

#include <QMutex>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <atomic>
#include <limits>

namespace RowConditions {

void SearchSideBySide(const std::vector<std::unique_ptr<Pred>>& items) {
    std::vector<ContainsPred*> waiting;
    QSet<const Column*> columns;
    bool distinct = true;
    for (const auto& item : items)
        if (auto* c = dynamic_cast<ContainsPred*>(item.get()); c && !c->ran) {
            waiting.push_back(c);
            distinct = distinct && !columns.contains(c->c);
            columns.insert(c->c);
        }
    if (!distinct || waiting.size() <= 1) {
        for (ContainsPred* c : waiting)
            c->Run();
        return;
    }
    // Columns not made ready yet (a key typed straight after a load) are made ready side by side first.
    std::vector<const Column*> unready;
    for (ContainsPred* p : waiting)
        if (!p->c->foldedValid) unready.push_back(p->c);
    if (unready.size() > 1)
        QtConcurrent::blockingMap(unready, [](const Column* c) {
            c->BuildFolded();
            c->BuildFoldedSpans();
        });
    struct Part {
        ContainsPred* p;
        size_t first, end, work;
    };
    std::vector<Part> parts;
    size_t total = 0;
    for (ContainsPred* p : waiting) {
        const size_t work = p->Plan();
        total += work;
        parts.push_back({p, 0, std::numeric_limits<size_t>::max(), work});
    }
    // About a quarter of a millisecond of searching for each thread, at most one per processor.
    constexpr size_t kThreadWork = size_t(1) << 18;
    const size_t threads = std::clamp<size_t>(total / kThreadWork, 1, size_t(QThread::idealThreadCount()));
    if (threads > 1) {
        // A column longer than a thread's share is searched in parts of about that share.
        const size_t share = total / threads + 1;
        std::vector<Part> split;
        for (const Part& part : parts) {
            const size_t pieces = part.work / share + 1;
            if (pieces < 2 || !part.p->Divisible()) {
                split.push_back(part);
                continue;
            }
            const size_t rows = part.p->c->SpanCount();
            const size_t step = (rows / pieces + 64) / 64 * 64;
            for (size_t first = 0; first < rows; first += step)
                split.push_back({part.p, first, std::min(rows, first + step), part.work / pieces});
        }
        parts.swap(split);
    }
    // The longest first, each taken by the next free thread: no long part is searched alone at the end
    // while the other threads wait. Only as many threads search as there is work for (the calling thread
    // among them), each taking the next part until none is left. The calling thread waits only for parts
    // being searched: a worker the system starts late (the processors busy with other programs, or the
    // pool with other work) finds none left and does nothing, and the key does not wait for it to start.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const Part& a, const Part& b) { return a.work > b.work; });
    struct Shared {
        std::vector<Part> parts;
        std::atomic<size_t> next{0};
        std::atomic<size_t> done{0};
        QMutex mutex;
        QWaitCondition allDone;
        void SearchParts() {
            for (size_t i; (i = next.fetch_add(1)) < parts.size();) {
                parts[i].p->Search(parts[i].first, parts[i].end);
                if (done.fetch_add(1) + 1 == parts.size()) {
                    QMutexLocker lock(&mutex);
                    allDone.wakeAll();
                }
            }
        }
    };
    // Shared with the workers, which may start after this search has ended (they then touch no part).
    const auto shared = std::make_shared<Shared>();
    shared->parts = std::move(parts);
    for (size_t t = 1; t < threads; ++t)
        QThreadPool::globalInstance()->start([shared] { shared->SearchParts(); });
    shared->SearchParts();
    {
        QMutexLocker lock(&shared->mutex);
        while (shared->done.load() < shared->parts.size())
            shared->allDone.wait(&shared->mutex);
    }
    for (ContainsPred* p : waiting)
        p->Finish();
}

} // namespace RowConditions
