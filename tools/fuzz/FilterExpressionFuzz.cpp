// Fuzz target: a filter text is parsed, compiled against a small loaded film list (with its link table) and
// evaluated on every row. Any input must end in a result or a "Chyba filtru" error, never in a crash.
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/FilterExpression.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {
Connection* conn = nullptr;
DataSet* films = nullptr;

void Setup() {
    static int argc = 1;
    static char name[] = "filter_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    conn = new Connection;
    ConnectionParams p;
    p.provider = QStringLiteral("SQLite");
    p.database = dir.path() + QStringLiteral("/fuzz.kvl7");
    if (!conn->Open(p, true)) std::abort();
    const char* statements[] = {
        "create table film (id integer primary key, nazev varchar(80), rok integer, datum date, cena float, "
        "poznamka text)",
        "create table f_zanr (id integer, film_id integer, zanr_id integer)",
        "insert into film values (1, 'Alien', 1979, '2011-08-05', 4.5, 'x')",
        "insert into film values (2, 'Pelíšky', 1999, NULL, NULL, '')",
        "insert into film values (3, 'Tom''s Diner 🎬', NULL, '2011-01-01', 2.25, NULL)",
        "insert into film values (4, '', -5, '1900-01-01', 1e300, '%_')",
        "insert into f_zanr values (1, 1, 3), (2, 2, 3), (3, 2, 7)",
    };
    for (const char* s : statements)
        if (!conn->Exec(QString::fromUtf8(s))) std::abort();
    films = new DataSet;
    films->SetConnection(conn);
    films->SetSql(QStringLiteral("select id, nazev, rok, datum, cena, poznamka from film order by id"));
    if (!films->Open()) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const FilterExpression::ParseResult parsed = FilterExpression::Parse(text);
    if (!parsed.Ok() && (parsed.errorPosition < 0 || parsed.errorPosition > text.size())) std::abort();
    films->SetFiltered(false);
    if (films->SetFilter(text) && films->SetFiltered(true)) {
        for (films->First(); !films->Eof(); films->Next())
            (void)films->Text(QStringLiteral("nazev"));
    }
    return 0;
}
