// The step driver of the version-6 conversion: the eighteen steps in their order, each in a transaction of
// its own, the first failure ending the conversion, and the serial counters moved past the converted ids.
#include "import/Version6Conversion.h"

#include "db/DataAccess.h"
#include "db/ImportRecords.h"
#include "import/Version6BookletSource.h"
#include "import/Version6ConversionInternal.h"
#include "platform/db/Connection.h"

#include <QSqlDriver>
#include <QVariant>
#include <functional>
#include <sqlite3.h>

namespace Version6 {

namespace {

// The value of a numeric setting of an SQLite file.
int PragmaValue(sqlite3* db, const char* name) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray sql = QByteArray("PRAGMA ") + name;
    int value = 0;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        value = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return value;
}

} // namespace

Conversion::Conversion(Connection& target, OldFile& old, Environment env)
    : conn_(target), old_(old), env_(std::move(env)), provider_(target.ProviderName()) {
    if (!env_.today.isValid()) env_.today = QDate::currentDate();
}

Conversion::~Conversion() {
    qDeleteAll(batches_);
}

void Conversion::Progress(const QString& text, int percent) {
    if (!text.isEmpty()) step_ = text;
    if (env_.progress) env_.progress(text, percent);
}

void Conversion::Begin() {
    if (!conn_.Begin())
        throw Error(QStringLiteral("transakci nové databáze nelze začít\nPodrobnosti: ") + conn_.LastError());
}

void Conversion::Commit() {
    WriteQueued(QString());
    if (!conn_.Commit())
        throw Error(QStringLiteral("transakci nové databáze nelze dokončit\nPodrobnosti: ") +
                    conn_.LastError());
}

QString Conversion::Decoded(const QString& text) const {
    return env_.decode ? env_.decode(text) : text;
}

Outcome Conversion::Run() {
    outcome_ = Outcome();
    sqlite_ = nullptr;
    if (conn_.IsSQLite() && conn_.Database().driver()) {
        const QVariant handle = conn_.Database().driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
            sqlite_ = *static_cast<sqlite3* const*>(handle.constData());
    }
    // The new file is filled from scratch and thrown away when the conversion fails, so nothing waits for
    // the disk while it is written; each step still commits or rolls back as a whole. Its own setting comes
    // back afterwards.
    const int synchronous = sqlite_ ? PragmaValue(sqlite_, "synchronous") : 0;
    if (sqlite_) sqlite3_exec(sqlite_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    bool disconnected = false;
    int number = 0;
    auto step = [&](int n, const std::function<void()>& body) {
        number = n;
        body();
    };
    try {
        step(1, [this] { CodeLists(); });
        step(2, [this] { Genres(); });
        step(3, [this] { Info(); });
        step(4, [this] { Barcodes(); });
        step(5, [this] { Media(); });
        step(6, [this] { Films(); });
        step(7, [&] {
            if (env_.booklets) env_.booklets->Disconnect();
            disconnected = true;
        });
        step(8, [this] { People(); });
        step(9, [this] { Contacts(); });
        step(10, [this] { PlainLinks("f_herci", 75); });
        step(11, [this] { PlainLinks("f_lide", 80); });
        step(12, [this] { PlainLinks("f_zanr", 85); });
        step(13, [this] { Countries(); });
        step(14, [this] { Subtitles(); });
        step(15, [this] { Audio(); });
        step(16, [this] { Loans(); });
        step(17, [this] { History(); });
        step(18, [this] { Collections(); });
    } catch (const std::exception& e) {
        // The queued rows of the failed step go with its transaction.
        for (Batch* batch : std::as_const(batches_)) {
            batch->rows = 0;
            batch->text.clear();
            batch->values.clear();
        }
        if (conn_.InTransaction()) conn_.Rollback();
        if (env_.booklets && !disconnected) env_.booklets->Disconnect();
        outcome_.ok = false;
        outcome_.failedStep = step_;
        outcome_.failedStepNumber = number;
        outcome_.error = QString::fromStdString(e.what());
    }
    for (auto* statements : {&prepared_, &inserts_}) {
        for (sqlite3_stmt* stmt : std::as_const(*statements))
            sqlite3_finalize(stmt);
        statements->clear();
    }
    for (Batch* batch : std::as_const(batches_))
        sqlite3_finalize(batch->statement);
    qDeleteAll(batches_);
    batches_.clear();
    if (sqlite_) {
        const QByteArray restore = "PRAGMA synchronous=" + QByteArray::number(synchronous);
        sqlite3_exec(sqlite_, restore.constData(), nullptr, nullptr, nullptr);
    }
    MoveIdCounters();
    return outcome_;
}

void Conversion::MoveIdCounters() {
    // Rows written with their old ids leave a serial counter behind them: move it past the largest id, or
    // the first row the user adds would take an id that is in use.
    if (!conn_.IsPostgreSQL()) return;
    for (const char* table : {"c_bonus",  "c_distributor", "c_edice",  "c_format", "c_norma", "c_lokace",
                              "c_medium", "c_menu",        "c_status", "c_typ",    "c_zanr",  "c_barcode",
                              "medium",   "film",          "lide",     "zakaznik", "f_herci", "f_lide",
                              "f_zanr",   "f_zeme",        "f_tit",    "f_zvuk",   "z_item",  "z_historie"})
        DataAccess::ExecSql(conn_, QStringLiteral("SELECT setval(pg_get_serial_sequence('%1','id'), "
                                                  "coalesce((select max(id) from %1),0)+1, false)")
                                       .arg(QLatin1String(table)));
}

} // namespace Version6
