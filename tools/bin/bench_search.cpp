// Benchmark of the online search's hit list: a search answer of a given size (by default 5.3 MB, the size of
// a broad search on the service) is read into its hits, and the hits are put into the pick list, as the
// search dialog does after the answer has arrived.
// Usage: bench_search [megabytes] [repeats]
#include "BenchFigures.h"
#include "online/Najit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableWidget>
#include <QTextStream>
#include <vector>

namespace {

QTextStream out(stdout);

// Hits as the service writes them: a Czech name with numeric references, an original name (empty for every
// third hit), the online id, the year and the rating with its unit character, a line break between hits.
QString Answer(qsizetype bytes) {
    QString answer;
    answer.reserve(bytes + 256);
    for (int i = 0; answer.size() < bytes; ++i)
        answer +=
            QStringLiteral("%#%Pel&#237;&#353;ky a jin&#233; filmy s dlouh&#253;m n&#225;zvem %1%%%2%%%3%%"
                           "%4%%%5X###\n")
                .arg(i)
                .arg(i % 3 ? QStringLiteral("Cosy Dens and other films %1").arg(i) : QString())
                .arg(100000 + i)
                .arg(1930 + i % 90)
                .arg(i % 1000);
    return answer;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 5.3;
    const int repeats = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;
    const QString answer = Answer(qsizetype(megabytes * 1024 * 1024));
    out << "answer: " << answer.size() << " characters" << Qt::endl;

    std::vector<double> parse, beside, list;
    qsizetype hits = 0;
    for (int r = 0; r < repeats; ++r) {
        QElapsedTimer t;
        t.start();
        const QVector<NajitRules::Hit> parsed = NajitRules::ParseHits(answer);
        parse.push_back(double(t.nsecsElapsed()) / 1e6);
        hits = parsed.size();

        t.restart();
        const QVector<NajitRules::Hit> again = NajitRules::ParseHitsBeside(answer);
        beside.push_back(double(t.nsecsElapsed()) / 1e6);

        TFvyberkvl pick(nullptr);
        t.restart();
        pick.AddHits(again);
        pick.Ngrid->selectRow(0);
        list.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    out << "hits: " << hits << Qt::endl;
    out << BenchFigures::Summary("read the hits", parse, 30) << Qt::endl;
    out << BenchFigures::Summary("read them beside the window", beside, 30) << Qt::endl;
    out << BenchFigures::Summary("fill the pick list", list, 30) << Qt::endl;
    return 0;
}
