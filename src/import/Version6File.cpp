#include "import/Version6File.h"

#include "platform/db/SqliteErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>
#include <utility>

namespace Version6 {

namespace {

// UTF-8 that SQLite and this program read alike, so that its bytes may stand for its text as they are:
// well formed, no surrogate halves, nothing beyond U+10FFFF, no U+FFFE or U+FFFF (which SQLite reads as
// U+FFFD) and no byte order mark in front (which the text would lose).
bool Plain(const unsigned char* s, qsizetype size) {
    if (size >= 3 && s[0] == 0xEF && s[1] == 0xBB && s[2] == 0xBF) return false;
    qsizetype i = 0;
    while (i < size) {
        // Most text is ASCII: eight bytes at a time while none has its top bit set.
        while (i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            i += 8;
        }
        if (i >= size) break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + more >= size) return false;
        for (int k = 1; k <= more; ++k) {
            const unsigned char next = s[i + k];
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        if ((more == 2 && code < 0x800) || (more == 3 && (code < 0x10000 || code > 0x10FFFF)) ||
            (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF)
            return false;
        i += more + 1;
    }
    return true;
}

// The last error of the file in Czech, with the library's text as the detail where it helps.
QString Message(sqlite3* db) {
    return SqliteErrors::Explain(sqlite3_extended_errcode(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

} // namespace

OldRows::OldRows(sqlite3_stmt* stmt) : stmt_(stmt) {
    const int count = sqlite3_column_count(stmt_);
    for (int i = 0; i < count; ++i) {
        // Names as the statement gives them, without double quotes; a repeated name stands for its last
        // column.
        QByteArray name(sqlite3_column_name(stmt_, i));
        names_ << name.replace('"', QByteArray());
        columns_.insert(name, i);
    }
}

OldRows::~OldRows() {
    sqlite3_finalize(stmt_);
}

OldRows::OldRows(OldRows&& other) noexcept
    : stmt_(std::exchange(other.stmt_, nullptr)), columns_(std::move(other.columns_)),
      names_(std::move(other.names_)), remembered_(std::exchange(other.remembered_, {})) {}

OldRows& OldRows::operator=(OldRows&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(stmt_);
        stmt_ = std::exchange(other.stmt_, nullptr);
        columns_ = std::move(other.columns_);
        names_ = std::move(other.names_);
        remembered_ = std::exchange(other.remembered_, {});
    }
    return *this;
}

bool OldRows::Next() {
    if (!stmt_) return false;
    const int result = sqlite3_step(stmt_);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    const QString message = Message(sqlite3_db_handle(stmt_));
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
    throw Error(QStringLiteral("čtení starší databáze selhalo, ") + message);
}

bool OldRows::Has(const char* column) const {
    return Lookup(column) >= 0;
}

int OldRows::Lookup(const char* column) const {
    const auto at = quintptr(column);
    Remembered& r = remembered_[(at ^ (at >> 7)) % remembered_.size()];
    // The same place may hold another name later: the name itself decides.
    if (r.column == column && std::strcmp(names_.at(r.index).constData(), column) == 0) return r.index;
    const int index = Index(QByteArray::fromRawData(column, qsizetype(std::strlen(column))));
    if (index >= 0) r = {column, index};
    return index;
}

int OldRows::Required(const char* column) const {
    const int index = Lookup(column);
    if (index < 0)
        throw Error(QStringLiteral("ve starší databázi chybí sloupec ") + QString::fromUtf8(column));
    return index;
}

QString OldRows::TextAt(int index) const {
    switch (sqlite3_column_type(stmt_, index)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt_, index));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt_, index)).toString();
    case SQLITE_NULL:
        return QString();
    case SQLITE_BLOB:
        return QString::fromUtf8(static_cast<const char*>(sqlite3_column_blob(stmt_, index)),
                                 sqlite3_column_bytes(stmt_, index));
    default:
        break;
    }
    const auto* text = sqlite3_column_text(stmt_, index);
    const int size = sqlite3_column_bytes(stmt_, index);
    if (Plain(text, size)) return QString::fromUtf8(reinterpret_cast<const char*>(text), size);
    // Anything else reads as SQLite turns it into UTF-16.
    const auto* wide = static_cast<const QChar*>(sqlite3_column_text16(stmt_, index));
    return QString(wide, sqlite3_column_bytes16(stmt_, index) / qsizetype(sizeof(QChar)));
}

QString OldRows::Text(const char* column) const {
    return TextAt(Required(column));
}

QString OldRows::Text(const QString& column) const {
    return Text(column.toUtf8().constData());
}

QString OldRows::Optional(const char* column, const QString& fallback) const {
    const int index = Lookup(column);
    return index < 0 ? fallback : TextAt(index);
}

bool OldRows::Whole(const char* column, qint64* value) const {
    const int index = Required(column);
    if (sqlite3_column_type(stmt_, index) != SQLITE_INTEGER) return false;
    *value = sqlite3_column_int64(stmt_, index);
    return true;
}

bool OldRows::Number(const char* column, double* value) const {
    const int index = Required(column);
    const int type = sqlite3_column_type(stmt_, index);
    // The text of either reads back as the same number: a whole number's digits, a real number's shortest
    // form.
    if (type == SQLITE_INTEGER)
        *value = double(sqlite3_column_int64(stmt_, index));
    else if (type == SQLITE_FLOAT)
        *value = sqlite3_column_double(stmt_, index);
    else
        return false;
    return true;
}

bool OldRows::Utf8(const char* column, QByteArrayView* bytes) const {
    const int index = Required(column);
    if (sqlite3_column_type(stmt_, index) != SQLITE_TEXT) return false;
    const auto* text = sqlite3_column_text(stmt_, index);
    const int size = sqlite3_column_bytes(stmt_, index);
    if (!Plain(text, size)) return false;
    *bytes = QByteArrayView(text, size);
    return true;
}

OldFile::~OldFile() {
    Close();
}

bool OldFile::Open(const QString& path, QString* error) {
    Close();
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("soubor neexistuje");
        return false;
    }
    // Only the conversion reads it, from one thread: its calls need no lock of their own.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        *error = db_ ? Message(db_) : SqliteErrors::Reason(SQLITE_CANTOPEN, QString());
        Close();
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    // The old file is read through SQLite's own page cache, which stays small: mapped into memory, a large
    // file would stay in the program's memory whole until the conversion ends.
    // SQLite opens any file; only the first read shows whether it is a database at all.
    for (const char* table : {"film", "zaznam", "info"}) {
        OldRows rows;
        if (!Select(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"), &rows,
                    {QString::fromLatin1(table)})) {
            *error = Message(db_);
            Close();
            return false;
        }
        bool found = false;
        try {
            found = rows.Next() && rows.Text("count(*)").toInt() > 0;
        } catch (const Error& e) {
            *error = e.Message();
            Close();
            return false;
        }
        if (!found) {
            *error = QStringLiteral("je to databáze SQLite, ale chybí v ní tabulka ") + QLatin1String(table);
            Close();
            return false;
        }
    }
    return true;
}

void OldFile::Close() {
    // Rows still open keep the file until they are gone.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool OldFile::HasTable(const QString& table) {
    OldRows rows;
    try {
        return Select(QStringLiteral("select count(*) from sqlite_master where type='table' and name=?"),
                      &rows, {table}) &&
               rows.Next() && rows.Text("count(*)").toInt() > 0;
    } catch (const Error&) {
        return false;
    }
}

sqlite3_stmt* OldFile::Prepare(const QString& sql, const QVariantList& values, QString* error) {
    if (!db_) {
        *error = QStringLiteral("starší databáze není otevřena");
        return nullptr;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
        *error = Message(db_);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values.at(i);
        int bound = SQLITE_OK;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            bound = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            bound = sqlite3_bind_double(stmt, i + 1, v.toDouble());
            break;
        default:
            const QString s = v.toString();
            if (v.isNull() || s.isNull()) {
                bound = sqlite3_bind_null(stmt, i + 1);
            } else {
                bound = sqlite3_bind_text16(stmt, i + 1, s.utf16(), int(s.size() * sizeof(QChar)),
                                            SQLITE_TRANSIENT);
            }
        }
        if (bound != SQLITE_OK) {
            *error = Message(db_);
            sqlite3_finalize(stmt);
            return nullptr;
        }
    }
    return stmt;
}

bool OldFile::Select(const QString& sql, OldRows* rows, const QVariantList& values) {
    QString error;
    sqlite3_stmt* stmt = Prepare(sql, values, &error);
    *rows = stmt ? OldRows(stmt) : OldRows();
    return stmt != nullptr;
}

OldRows OldFile::Required(const QString& sql) {
    QString error;
    sqlite3_stmt* stmt = Prepare(sql, {}, &error);
    if (!stmt) throw Error(QStringLiteral("ve starší databázi nelze číst, ") + error);
    return OldRows(stmt);
}

} // namespace Version6
