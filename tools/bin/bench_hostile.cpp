// Benchmark of the readers that take hostile input: times
//   (a) parsing an INI text of 100 000 keys in one section, and of 100 000 sections;
//   (b) setting a filter nested to the deepest level allowed, and one of 20 000 conditions joined by "or",
//       on a loaded list of 1 000 rows.
// Both must grow linearly with the input. Usage: bench_hostile
#include "platform/Ini.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
double Ms(const std::function<void()>& f) {
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    for (int n : {25000, 50000, 100000}) {
        QString keys = QStringLiteral("[s]\n"), sections;
        for (int i = 0; i < n; ++i) {
            keys += QStringLiteral("klic%1=%1\n").arg(i);
            sections += QStringLiteral("[s%1]\nk=%1\n").arg(i);
        }
        IniFile a, b;
        const double keyMs = Ms([&] { a.ParseText(keys); });
        const double sectionMs = Ms([&] { b.ParseText(sections); });
        std::printf("INI %6d keys: %8.1f ms   %6d sections: %8.1f ms\n", n, keyMs, n, sectionMs);
    }

    QTemporaryDir dir;
    Connection conn;
    ConnectionParams p;
    p.provider = QStringLiteral("SQLite");
    p.database = dir.path() + QStringLiteral("/bench.kvl7");
    if (!conn.Open(p, true) || !conn.Exec(QStringLiteral("create table film (id integer, rok integer)")))
        return 1;
    conn.Begin();
    for (int i = 0; i < 1000; ++i)
        conn.Exec(QStringLiteral("insert into film values (%1, %2)").arg(i).arg(1900 + i % 120));
    conn.Commit();
    DataSet set;
    set.SetConnection(&conn);
    set.SetSql(QStringLiteral("select id, rok from film"));
    if (!set.Open()) return 1;
    for (int depth : {50, 100, FilterExpression::MaxNestingDepth}) {
        QString f = QStringLiteral("rok > 1990");
        for (int i = 1; i < depth; ++i)
            f = (i % 2 ? QStringLiteral("(id > 0 and ") : QStringLiteral("(rok > 1990 or ")) + f +
                QLatin1Char(')');
        f = QLatin1Char('(') + f + QLatin1Char(')');
        const double ms = Ms([&] { set.SetFilter(f) && set.SetFiltered(true); });
        std::printf("filter nested %3d levels: %8.2f ms, %d rows\n", depth, ms, set.RecordCount());
    }
    for (int n : {5000, 10000, 20000}) {
        QStringList terms;
        for (int i = 0; i < n; ++i)
            terms << QStringLiteral("id = %1").arg(i);
        const QString f = terms.join(QStringLiteral(" or "));
        const double ms = Ms([&] { set.SetFilter(f) && set.SetFiltered(true); });
        std::printf("filter of %5d conditions: %8.2f ms, %d rows\n", n, ms, set.RecordCount());
    }
    return 0;
}
