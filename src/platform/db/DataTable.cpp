#include "platform/db/DataTable.h"

#include "platform/DateText.h"
#include "platform/db/Connection.h"
#include "platform/db/ServerRows.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sqlite3.h>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// UTF-8 to UTF-16 into a buffer of at least `bytes` units; returns the units written. A broken sequence
// gives U+FFFD for its first byte. Loading a list spends much of its time here: runs of ASCII go sixteen
// bytes at a time, and the two-byte letters of Czech have a short path of their own.
int DecodeUtf8(const unsigned char* s, int bytes, char16_t* out) {
    char16_t* o = out;
    int i = 0;
    while (i < bytes) {
        if (i + 16 <= bytes) {
            uint64_t a, b;
            std::memcpy(&a, s + i, 8);
            std::memcpy(&b, s + i + 8, 8);
            if (((a | b) & 0x8080808080808080ull) == 0) {
                for (int k = 0; k < 16; ++k)
                    o[k] = s[i + k];
                o += 16;
                i += 16;
                continue;
            }
        }
        const int stop = std::min(bytes, i + 16);
        while (i < stop) {
            const unsigned char c = s[i];
            if (c < 0x80) {
                *o++ = c;
                ++i;
                continue;
            }
            if (c >= 0xC2 && c < 0xE0 && i + 1 < bytes && (s[i + 1] & 0xC0) == 0x80) {
                *o++ = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
                i += 2;
                continue;
            }
            char32_t cp;
            int need;
            if ((c & 0xF0) == 0xE0) {
                cp = c & 0x0F;
                need = 2;
            } else if ((c & 0xF8) == 0xF0) {
                cp = c & 0x07;
                need = 3;
            } else {
                *o++ = 0xFFFD;
                ++i;
                continue;
            }
            bool ok = true;
            for (int k = 1; ok && k <= need; ++k) {
                if (i + k >= bytes || (s[i + k] & 0xC0) != 0x80)
                    ok = false;
                else
                    cp = (cp << 6) | (s[i + k] & 0x3F);
            }
            if (!ok || cp > 0x10FFFF || (need == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
                (need == 3 && cp < 0x10000)) {
                *o++ = 0xFFFD;
                ++i;
                continue;
            }
            if (cp >= 0x10000) {
                cp -= 0x10000;
                *o++ = char16_t(0xD800 + (cp >> 10));
                *o++ = char16_t(0xDC00 + (cp & 0x3FF));
            } else {
                *o++ = char16_t(cp);
            }
            i += need + 1;
        }
    }
    return int(o - out);
}

bool ReadDigits(QStringView s, int* pos, int minDigits, int maxDigits, int* value) {
    int v = 0, n = 0;
    while (*pos < s.size() && n < maxDigits && s[*pos].isDigit()) {
        v = v * 10 + s[*pos].digitValue();
        ++*pos;
        ++n;
    }
    if (n < minDigits) return false;
    *value = v;
    return true;
}

// "yyyy-M-d" at the start of the text, followed by nothing, a blank or "T".
std::optional<QDate> ParseIsoDate(QStringView s, int* end) {
    int pos = 0, y, m, d;
    if (!ReadDigits(s, &pos, 4, 4, &y) || pos >= s.size() || s[pos] != QLatin1Char('-')) return std::nullopt;
    ++pos;
    if (!ReadDigits(s, &pos, 1, 2, &m) || pos >= s.size() || s[pos] != QLatin1Char('-')) return std::nullopt;
    ++pos;
    if (!ReadDigits(s, &pos, 1, 2, &d)) return std::nullopt;
    if (pos < s.size() && s[pos] != QLatin1Char(' ') && s[pos] != QLatin1Char('T')) return std::nullopt;
    const QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    if (end) *end = pos;
    return date;
}

std::optional<QTime> ParseClock(QStringView s) {
    s = s.trimmed();
    int pos = 0, h, mi, sec = 0;
    if (!ReadDigits(s, &pos, 1, 2, &h) || pos >= s.size() || s[pos] != QLatin1Char(':')) return std::nullopt;
    ++pos;
    if (!ReadDigits(s, &pos, 2, 2, &mi)) return std::nullopt;
    int ms = 0;
    if (pos < s.size() && s[pos] == QLatin1Char(':')) {
        ++pos;
        if (!ReadDigits(s, &pos, 2, 2, &sec)) return std::nullopt;
        if (pos < s.size() && s[pos] == QLatin1Char('.')) {
            ++pos;
            int frac = 0, digits = pos;
            ReadDigits(s, &pos, 1, 3, &frac);
            digits = pos - digits;
            while (digits++ < 3)
                frac *= 10;
            ms = frac;
            while (pos < s.size() && s[pos].isDigit())
                ++pos;
        }
    }
    if (pos != s.size()) return std::nullopt;
    const QTime t(h, mi, sec, ms);
    if (!t.isValid()) return std::nullopt;
    return t;
}

std::optional<double> ParseNumber(QStringView s) {
    s = s.trimmed();
    if (s.isEmpty()) return std::nullopt;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

bool FitsInt64(double v) {
    // 2^63 is exact as a double; every double below it in magnitude converts without overflow.
    return v >= -9223372036854775808.0 && v < 9223372036854775808.0;
}

// Whether a number of an integer column is whole: an SQLite column keeps whatever another program stored in
// it (12.5 in an integer column), and such a value is shown, exported and read as the real it is.
bool WholeOfInteger(double v) {
    return v == std::floor(v) && FitsInt64(v);
}

QString NumberText(double v, FieldKind kind) {
    // A value outside the 64-bit range (a real stored in an integer column of SQLite) is shown as it is.
    if ((kind == FieldKind::Integer && WholeOfInteger(v)) || (v == std::floor(v) && std::fabs(v) < 9.0e15))
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

std::optional<FieldKind> KindFromDeclaredType(const char* decl) {
    if (!decl) return std::nullopt;
    const QByteArray d = QByteArray(decl).toLower();
    if (d.contains("int") || d.contains("bool")) return FieldKind::Integer;
    if (d.contains("char") || d.contains("clob") || d.contains("text")) return FieldKind::Text;
    if (d.contains("blob") || d.contains("bytea")) return FieldKind::Blob;
    if (d.contains("real") || d.contains("floa") || d.contains("doub") || d.contains("numeric") ||
        d.contains("decimal"))
        return FieldKind::Real;
    if (d.contains("datetime") || d.contains("timestamp")) return FieldKind::DateTime;
    if (d.contains("date")) return FieldKind::Date;
    if (d.contains("time")) return FieldKind::Time;
    return std::nullopt;
}

std::optional<FieldKind> KindFromMetaType(int id) {
    switch (id) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
        return FieldKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldKind::Real;
    case QMetaType::QDate:
        return FieldKind::Date;
    case QMetaType::QDateTime:
        return FieldKind::DateTime;
    case QMetaType::QTime:
        return FieldKind::Time;
    case QMetaType::QByteArray:
        return FieldKind::Blob;
    case QMetaType::QString:
        return FieldKind::Text;
    default:
        return std::nullopt;
    }
}

// Binds numbers, texts and nulls to the "?" placeholders in order.
bool BindSqlite(sqlite3_stmt* st, const QVariantList& values) {
    for (int i = 0; i < int(values.size()); ++i) {
        const QVariant& v = values[i];
        int rc;
        switch (v.isNull() ? QMetaType::UnknownType : v.metaType().id()) {
        case QMetaType::UnknownType:
            rc = sqlite3_bind_null(st, i + 1);
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        default: {
            const QByteArray text = v.toString().toUtf8();
            rc = sqlite3_bind_text(st, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

bool LoadSqlite(sqlite3* db, const QString& sql, const QVariantList& values, Table* t, QString* error) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK ||
        !BindSqlite(st, values)) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_finalize(st);
        return false;
    }
    const int n = sqlite3_column_count(st);
    // A column is large: moving them all as the vector grows was a good part of a one-row query.
    t->columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        t->AddColumn(QString::fromUtf8(sqlite3_column_name(st, i)),
                     KindFromDeclaredType(sqlite3_column_decltype(st, i)));
    // The connection's lock is taken once for the whole read rather than once per call below (several per
    // cell); the reads themselves go through the cell's value, which needs no lock of its own.
    struct Lock {
        sqlite3_mutex* mutex;
        explicit Lock(sqlite3_mutex* m) : mutex(m) { sqlite3_mutex_enter(mutex); }
        ~Lock() { sqlite3_mutex_leave(mutex); }
    } lock(sqlite3_db_mutex(db)); // null (no lock) in single-threaded builds of the library
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // The row is added column by column as its cells are read (as AddRow would), so that each column is
        // visited once a row.
        const int r = t->rows++;
        t->alive.push_back(true);
        for (int i = 0; i < n; ++i) {
            Column& c = t->columns[size_t(i)];
            c.Grow(r + 1);
            sqlite3_value* v = sqlite3_column_value(st, i);
            const int type = sqlite3_value_type(v);
            if (type == SQLITE_NULL) continue; // a new row starts null
            if (!c.kindKnown)
                c.SetKind(type == SQLITE_INTEGER ? FieldKind::Integer
                          : type == SQLITE_FLOAT ? FieldKind::Real
                          : type == SQLITE_BLOB  ? FieldKind::Blob
                                                 : FieldKind::Text);
            switch (type) {
            case SQLITE_INTEGER:
                c.SetNumber(r, double(sqlite3_value_int64(v)));
                break;
            case SQLITE_FLOAT:
                c.SetNumber(r, sqlite3_value_double(v));
                break;
            case SQLITE_TEXT: {
                const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
                c.SetTextUtf8(r, p, sqlite3_value_bytes(v));
                break;
            }
            default: {
                const void* p = sqlite3_value_blob(v);
                const int bytes = sqlite3_value_bytes(v);
                c.SetBlob(r, QByteArray(static_cast<const char*>(p), bytes));
                break;
            }
            }
        }
    }
    if (rc != SQLITE_DONE) *error = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

sqlite3* SqliteHandle(Connection* connection) {
    if (!connection->IsSQLite() || !connection->Database().driver()) return nullptr;
    const QVariant v = connection->Database().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

namespace {
// One UTF-16 unit folded: Latin letters (Czech ones included) from a table, the rest from Qt; a surrogate,
// or a unit whose folded form lies outside the basic plane, stays as it is.
char16_t FoldUnit(char16_t c) {
    static const auto latin = [] {
        std::array<char16_t, 0x250> t{};
        for (char32_t c = 0; c < t.size(); ++c)
            t[c] = char16_t(QChar::toCaseFolded(c));
        return t;
    }();
    if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    if (c < latin.size()) return latin[c];
    if (c >= 0xD800 && c <= 0xDFFF) return c;
    const char32_t f = QChar::toCaseFolded(char32_t(c));
    return f <= 0xFFFF ? char16_t(f) : c;
}

int Utf8Length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

char* PutUtf8(char32_t c, char* o) {
    if (c < 0x80) {
        *o++ = char(c);
    } else if (c < 0x800) {
        *o++ = char(0xC0 | (c >> 6));
        *o++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = char(0xE0 | (c >> 12));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    } else {
        *o++ = char(0xF0 | (c >> 18));
        *o++ = char(0x80 | ((c >> 12) & 0x3F));
        *o++ = char(0x80 | ((c >> 6) & 0x3F));
        *o++ = char(0x80 | (c & 0x3F));
    }
    return o;
}

// UTF-16 as UTF-8, at most three bytes a unit; a lone surrogate gets three bytes of its own.
int EncodeUtf8(const char16_t* in, int length, char* out) {
    char* o = out;
    for (int i = 0; i < length; ++i) {
        char32_t c = in[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (in[++i] - 0xDC00);
        o = PutUtf8(c, o);
    }
    return int(o - out);
}

// The bit 0x80 of every byte from A to Z in eight bytes, bytes of 0x80 and above left out.
inline uint64_t AsciiUpper(uint64_t w) {
    const uint64_t x = w & 0x7F7F7F7F7F7F7F7Full;
    return (x + 0x3F3F3F3F3F3F3F3Full) & ~(x + 0x2525252525252525ull) & ~w & 0x8080808080808080ull;
}

// One character of two to four bytes at s[i] (i < n) folded into out when it is not null. Its length, or -1
// when it is not well-formed or its folded form has another length. `changed` is set when it changes.
inline int FoldWide(const unsigned char* s, uint32_t i, uint32_t n, char* out, int* changed) {
    // Two-byte characters (Czech letters among them) folded by one look-up; 0 where the folded form has
    // another length.
    static const auto twoBytes = [] {
        std::array<char16_t, 0x800> t{};
        for (char32_t c = 0x80; c < t.size(); ++c) {
            const char16_t f = FoldUnit(char16_t(c));
            t[c] = Utf8Length(f) == 2 ? f : 0;
        }
        return t;
    }();
    const unsigned char c = s[i];
    if (c >= 0xC2 && c < 0xE0) {
        if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80) return -1;
        const char16_t cp = char16_t(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
        const char16_t f = twoBytes[cp];
        if (!f) return -1;
        if (f != cp) {
            *changed = 1;
            if (!out) return 2;
            out[i] = char(0xC0 | (f >> 6));
            out[i + 1] = char(0x80 | (f & 0x3F));
        } else if (out) {
            out[i] = char(c);
            out[i + 1] = char(s[i + 1]);
        }
        return 2;
    }
    int need;
    char32_t cp;
    if ((c & 0xF0) == 0xE0) {
        need = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        need = 3;
        cp = c & 0x07;
    } else {
        return -1;
    }
    if (i + uint32_t(need) >= n) return -1;
    for (int k = 1; k <= need; ++k) {
        if ((s[i + uint32_t(k)] & 0xC0) != 0x80) return -1;
        cp = (cp << 6) | (s[i + uint32_t(k)] & 0x3F);
    }
    if (Utf8Length(cp) != need + 1 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return -1;
    const char32_t f = cp < 0x10000 ? FoldUnit(char16_t(cp)) : cp;
    if (f != cp) {
        if (Utf8Length(f) != need + 1) return -1;
        *changed = 1;
        if (out) PutUtf8(f, out + i);
    } else if (out) {
        std::memcpy(out + i, s + i, size_t(need) + 1);
    }
    return need + 1;
}

// Folds well-formed UTF-8 as FoldCase folds its UTF-16 form, into out when it is not null (the same
// length). 0: folding changes nothing; 1: it changes something; -1: the text is not well-formed UTF-8 or a
// character's folded form has another length, so it cannot be folded in place.
int FoldUtf8(const unsigned char* s, uint32_t n, char* out) {
    int changed = 0;
    uint32_t i = 0;
    // Eight bytes at a time: the ASCII letters among them by one sum, then only the characters that start
    // with a high byte one by one (in Czech text, most words have one or two).
    while (i + 8 <= n) {
        uint64_t w;
        std::memcpy(&w, s + i, 8);
        const uint64_t upper = AsciiUpper(w);
        changed |= upper != 0;
        if (out) {
            const uint64_t lower = w | (upper >> 2);
            std::memcpy(out + i, &lower, 8);
        }
        uint64_t high = w & 0x8080808080808080ull;
        uint32_t done = i; // the end of the last character folded; a high byte before it continues it
        while (high) {
            const uint32_t at = i + uint32_t(std::countr_zero(high)) / 8;
            high &= high - 1;
            if (at < done) continue;
            const int length = FoldWide(s, at, n, out, &changed);
            if (length < 0) return -1;
            done = at + uint32_t(length);
        }
        i = std::max(i + 8, done);
    }
    for (; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            const bool upper = unsigned(c - 'A') < 26u;
            changed |= upper;
            if (out) out[i] = char(upper ? c + 32 : c);
            ++i;
            continue;
        }
        const int length = FoldWide(s, i, n, out, &changed);
        if (length < 0) return -1;
        i += uint32_t(length);
    }
    return changed;
}

// FoldUtf8(s, n, nullptr), for reading whole columns: runs of ASCII go eight bytes at a time, and the
// two-byte characters (most others in Czech text) by one look-up of what folding does to them.
int FoldStatus(const unsigned char* s, uint32_t n) {
    // Per two-byte character: 0 folding keeps it, 1 changes it, 2 gives it another length.
    static const auto twoBytes = [] {
        std::array<uint8_t, 0x800> t{};
        for (char32_t c = 0x80; c < t.size(); ++c) {
            const char16_t f = FoldUnit(char16_t(c));
            t[c] = f == c ? 0 : Utf8Length(f) == 2 ? 1 : 2;
        }
        return t;
    }();
    int changed = 0;
    uint32_t i = 0;
    while (i < n) {
        if (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            const uint64_t high = w & 0x8080808080808080ull;
            if (high == 0) {
                changed |= AsciiUpper(w) != 0;
                i += 8;
                continue;
            }
            const int ascii = std::countr_zero(high) / 8; // the bytes before the first high one
            if (ascii > 0) {
                changed |= AsciiUpper(w & ((uint64_t(1) << (8 * ascii)) - 1)) != 0;
                i += uint32_t(ascii);
            }
        }
        const unsigned char c = s[i];
        if (c < 0x80) {
            changed |= unsigned(c - 'A') < 26u;
            ++i;
        } else if (c >= 0xC2 && c < 0xE0) {
            if (i + 1 >= n || (s[i + 1] & 0xC0) != 0x80) return -1;
            const uint8_t fold = twoBytes[((c & 0x1F) << 6) | (s[i + 1] & 0x3F)];
            if (fold == 2) return -1;
            changed |= fold;
            i += 2;
        } else {
            const int length = FoldWide(s, i, n, nullptr, &changed);
            if (length < 0) return -1;
            i += uint32_t(length);
        }
    }
    return changed;
}

// The CharBits of a text, and bit 32 set when it has a capital letter A to Z.
uint64_t TextBits(const char* text, uint32_t length) {
    static const auto table = [] {
        std::array<uint64_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[size_t(c)] = CharBit(static_cast<unsigned char>(c)) | (uint64_t(c >= 'A' && c <= 'Z') << 32);
        return t;
    }();
    // Four bytes a step, each into a word of its own: one chain of "or"s would wait on itself.
    uint64_t b0 = 0, b1 = 0, b2 = 0, b3 = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    uint32_t i = 0;
    for (; i + 4 <= length; i += 4) {
        b0 |= table[s[i]];
        b1 |= table[s[i + 1]];
        b2 |= table[s[i + 2]];
        b3 |= table[s[i + 3]];
    }
    for (; i < length; ++i)
        b0 |= table[s[i]];
    return b0 | b1 | b2 | b3;
}

uint32_t CharBits(const char* text, uint32_t length) {
    return uint32_t(TextBits(text, length));
}
} // namespace

void FoldOnRead(const char* raw, uint32_t length, char* out) {
    FoldUtf8(reinterpret_cast<const unsigned char*>(raw), length, out);
}

bool FoldedStartsWith(const char* raw, const char* folded, size_t length) {
    const auto* s = reinterpret_cast<const unsigned char*>(raw);
    int changed = 0;
    char bytes[4];
    for (size_t j = 0; j < length;) {
        const unsigned char c = s[j];
        if (c < 0x80) {
            if (char(unsigned(c - 'A') < 26u ? c + 32 : c) != folded[j]) return false;
            ++j;
            continue;
        }
        // The character folded on its own; none inside a character, or where it would not end in the text.
        const int n = FoldWide(s + j, 0, uint32_t(length - j), bytes, &changed);
        if (n < 0 || std::memcmp(bytes, folded + j, size_t(n)) != 0) return false;
        j += size_t(n);
    }
    return true;
}

void FoldCase(const char16_t* in, int length, char16_t* out) {
    for (int i = 0; i < length; ++i)
        out[i] = FoldUnit(in[i]);
}

std::string FoldedUtf8(QStringView text) {
    std::u16string units(size_t(text.size()), u'\0');
    FoldCase(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()), units.data());
    std::string out(units.size() * 3, '\0');
    out.resize(size_t(EncodeUtf8(units.data(), int(units.size()), out.data())));
    return out;
}

std::optional<qint64> ParseDateText(QStringView text) {
    text = text.trimmed();
    if (auto d = ParseIsoDate(text, nullptr)) return d->toJulianDay();
    const QDate d = DateText::Parse(text.toString());
    if (d.isValid()) return d.toJulianDay();
    return std::nullopt;
}

std::optional<qint64> ParseDateTimeText(QStringView text) {
    text = text.trimmed();
    int end = 0;
    if (auto d = ParseIsoDate(text, &end)) {
        QTime time(0, 0);
        if (end < text.size()) {
            auto t = ParseClock(text.mid(end + 1));
            if (!t) return std::nullopt;
            time = *t;
        }
        return QDateTime(*d, time).toMSecsSinceEpoch();
    }
    const int blank = int(text.indexOf(QLatin1Char(' ')));
    const QDate d = DateText::Parse((blank < 0 ? text : text.left(blank)).toString());
    if (!d.isValid()) return std::nullopt;
    QTime time(0, 0);
    if (blank >= 0) {
        auto t = ParseClock(text.mid(blank + 1));
        if (!t) return std::nullopt;
        time = *t;
    }
    return QDateTime(d, time).toMSecsSinceEpoch();
}

std::optional<qint64> ParseTimeText(QStringView text) {
    if (auto t = ParseClock(text)) return t->msecsSinceStartOfDay();
    return std::nullopt;
}

// --- Text blocks -------------------------------------------------------------------------------------------

void* AllocateTextBlock(size_t bytes) {
    constexpr size_t huge = size_t(2) << 20;
    void* p = nullptr;
    // Aligned, so that a system that gives huge pages wherever it can (and has them free) backs the block
    // with one. It is not asked for them (MADV_HUGEPAGE): a system that gives them only when asked then
    // compacts its memory within the page fault to find one, and on a machine whose memory is taken by its
    // file cache that cost the launch of 50 000 films a tenth of its processor time.
    if (bytes == huge) p = std::aligned_alloc(huge, huge);
    if (!p) p = std::malloc(std::max<size_t>(bytes, 2));
    if (!p) throw std::bad_alloc();
    return p;
}

void ReleasePages(void* from, size_t bytes) {
    static const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(from) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(from) + bytes) & ~(page - 1);
    // A few pages are not worth the call (a query of a few rows leaves a few in every table).
    if (end > begin && end - begin >= 16 * page)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED);
}

void ChunkMemory::ReleaseUnused() {
    if (pieces_.empty()) return;
    Piece& p = pieces_.back();
    ReleasePages(p.data.get() + p.used, p.size - p.used);
}

char* ChunkMemory::NewPiece(size_t bytes) {
    // 16 KB, 256 KB, then 2 MB: the smaller pieces are faulted in page by page, those of 2 MB may take huge
    // pages (see AllocateTextBlock).
    size_t size = pieces_.empty() ? size_t(16) << 10 : std::min(size_t(2) << 20, pieces_.back().size * 16);
    while (size < bytes)
        size *= 2;
    Piece piece;
    piece.data.reset(static_cast<char*>(AllocateTextBlock(size)));
    piece.size = size;
    pieces_.push_back(std::move(piece));
    return pieces_.back().data.get();
}

void* ChunkMemory::Allocate(size_t bytes) {
    bytes = (bytes + 63) & ~size_t(63);
    if (pieces_.empty() || pieces_.back().used + bytes > pieces_.back().size) NewPiece(bytes);
    Piece& p = pieces_.back();
    char* at = p.data.get() + p.used;
    p.used += bytes;
    std::memset(at, 0, bytes);
    return at;
}

char* ChunkMemory::AllocateRoom(size_t least, size_t most, size_t* got) {
    least = (least + 63) & ~size_t(63);
    most = std::max(least, (most + 63) & ~size_t(63));
    const size_t left = pieces_.empty() ? 0 : pieces_.back().size - pieces_.back().used;
    size_t take = most;
    if (left < most) {
        if (left >= least && left >= most / 4)
            take = left; // the rest of the piece (a multiple of 64 bytes, as every piece and chunk is)
        else
            NewPiece(most);
    }
    Piece& p = pieces_.back();
    char* at = p.data.get() + p.used;
    p.used += take;
    *got = take;
    return at;
}

// --- Column ------------------------------------------------------------------------------------------------

void Column::SetKind(FieldKind k) {
    kind = k;
    kindKnown = true;
}

void Column::EnsureTextSlots() {
    if (off.size() < state.size()) {
        off.resize(state.size());
        len.resize(state.size());
    }
}

void Column::SetNull(int r) {
    state[size_t(r)] = CellState::Null;
}

void Column::StoreBytes(int r, const char* utf8, int bytes) {
    EnsureTextSlots();
    if (shareSource && StoreShared(r, utf8, uint32_t(bytes))) return;
    const uint32_t at = chars.Append(utf8, uint32_t(bytes));
    off[size_t(r)] = at;
    len[size_t(r)] = uint32_t(bytes);
    state[size_t(r)] = kind == FieldKind::Text ? CellState::Value : CellState::Text;
    if (gathered.on) Gather(r, at, utf8, uint32_t(bytes), false);
}

// While loading: the text is read in the share source's bytes when it is the start of that column's text of
// the same row, ending where a character ends (so that it is as well-formed as that text).
bool Column::StoreShared(int r, const char* utf8, uint32_t bytes) {
    const Column& s = *shareSource;
    const size_t row = size_t(r);
    if (kind != FieldKind::Text || s.kind != FieldKind::Text || s.off.size() <= row ||
        s.state[row] != CellState::Value || s.len[row] < bytes)
        return false;
    const char* text = s.chars.At(s.off[row]);
    if (bytes < s.len[row] && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) return false;
    if (std::memcmp(text, utf8, bytes) != 0) return false;
    off[row] = s.off[row];
    len[row] = bytes;
    state[row] = CellState::Value;
    if (sharedRows.size() < RowWords(row + 1)) sharedRows.resize(RowWords(row + 1), 0);
    SetRowBit(sharedRows, row);
    if (gathered.on) Gather(r, s.off[row], utf8, bytes, true);
    return true;
}

void Column::FinishSharing() {
    if (!shareSource) return;
    const Arena<char>& source = shareSource->chars;
    shareSource = nullptr;
    std::vector<uint64_t> shared;
    shared.swap(sharedRows);
    if (shared.empty()) return;
    const size_t n = std::min(size_t(Rows()), off.size());
    const auto isShared = [&](size_t r) { return r < shared.size() * 64 && RowBit(shared, r); };
    const size_t front = source.BlockCount();
    if (chars.ShareInFront(source)) {
        // The own texts' blocks moved up behind the shared ones.
        const uint32_t moved = uint32_t(front) << Arena<char>::PlaceBits;
        for (size_t r = 0; r < n; ++r)
            if (state[r] != CellState::Null && !isShared(r)) off[r] = off[r] + moved;
        sharedBlocks = front;
        if (gathered.on) {
            std::vector<char> folds = std::move(gathered.sharedBlockFolds);
            folds.resize(front, 0);
            folds.insert(folds.end(), gathered.blockFolds.begin(), gathered.blockFolds.end());
            gathered.blockFolds = std::move(folds);
            gathered.sharedBlockFolds.clear();
        }
        return;
    }
    // Too many blocks for an offset to name: the shared texts are copied after all.
    for (size_t r = 0; r < n; ++r)
        if (isShared(r)) off[r] = chars.Append(source.At(off[r]), len[r]);
    gathered = Gathered();
}

// As BuildFolded reads a column whose texts fold in place (see FoldAtLoaded), for one text as it is stored.
// A text that is well-formed on its own neither starts inside a character nor leaves one open, so the texts
// of a block fold in place exactly when each of them does.
void Column::Gather(int r, uint32_t at, const char* utf8, uint32_t bytes, bool shared) {
    const uint64_t read = TextBits(utf8, bytes);
    const uint32_t bits = uint32_t(read);
    // A text of ASCII alone changes when it has a capital letter.
    const int fold = bits & CharBit(0x80) ? FoldStatus(reinterpret_cast<const unsigned char*>(utf8), bytes)
                                          : int(read >> 32);
    if (fold < 0 || kind != FieldKind::Text) {
        gathered = Gathered();
        return;
    }
    Gathered& g = gathered;
    const size_t block = at >> Arena<char>::PlaceBits;
    std::vector<char>& folds = shared ? g.sharedBlockFolds : g.blockFolds;
    if (folds.size() <= block) folds.resize(block + 1, 0);
    folds[block] |= char(fold);
    // Rows come in order, so this is nearly always an append (a row without a text leaves a gap of 0).
    if (g.bits.size() < size_t(r)) g.bits.resize(size_t(r), 0);
    if (g.bits.size() == size_t(r))
        g.bits.push_back(bits);
    else
        g.bits[size_t(r)] = bits;
    g.all |= bits;
    g.bytes += bytes;
}

void Column::SetNumber(int r, double v) {
    if (!kindKnown) SetKind(v == std::floor(v) ? FieldKind::Integer : FieldKind::Real);
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Real:
        NumSlot(r) = v;
        state[size_t(r)] = CellState::Value;
        return;
    case FieldKind::Blob:
        BlobSlot(r) = NumberText(v, FieldKind::Real).toUtf8();
        state[size_t(r)] = CellState::Value;
        return;
    default: {
        const QByteArray s = NumberText(v, FieldKind::Real).toUtf8();
        StoreBytes(r, s.constData(), int(s.size()));
        return;
    }
    }
}

void Column::SetTextUtf8(int r, const char* utf8, int bytes) {
    if (!kindKnown) SetKind(FieldKind::Text);
    if (kind == FieldKind::Text) {
        // Kept as the database gave it; it is decoded when it is read or filtered.
        StoreBytes(r, utf8, bytes);
        return;
    }
    if (kind == FieldKind::Date) {
        // The common case of a date column in SQLite: "yyyy-MM-dd", read without building a string.
        const auto* s = reinterpret_cast<const unsigned char*>(utf8);
        if (bytes >= 10 && s[4] == '-' && s[7] == '-' && (bytes == 10 || s[10] == ' ' || s[10] == 'T')) {
            bool digits = true;
            for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
                digits = digits && s[i] >= '0' && s[i] <= '9';
            if (digits) {
                const QDate d((s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0'),
                              (s[5] - '0') * 10 + (s[6] - '0'), (s[8] - '0') * 10 + (s[9] - '0'));
                if (d.isValid()) {
                    NumSlot(r) = double(d.toJulianDay());
                    state[size_t(r)] = CellState::Value;
                    return;
                }
            }
        }
    }
    if (kind == FieldKind::Blob) {
        BlobSlot(r) = QByteArray(utf8, bytes);
        state[size_t(r)] = CellState::Value;
        return;
    }
    const QString s = QString::fromUtf8(utf8, bytes);
    SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
}

void Column::SetText(int r, const char16_t* text, int length) {
    if (!kindKnown) SetKind(FieldKind::Text);
    const QStringView view(text, length);
    std::optional<double> v;
    switch (kind) {
    case FieldKind::Text: {
        const QByteArray bytes = view.toUtf8();
        StoreBytes(r, bytes.constData(), int(bytes.size()));
        return;
    }
    case FieldKind::Blob:
        BlobSlot(r) = view.toUtf8();
        state[size_t(r)] = CellState::Value;
        return;
    case FieldKind::Integer:
    case FieldKind::Real:
        v = ParseNumber(view);
        break;
    case FieldKind::Date:
        if (auto d = ParseDateText(view)) v = double(*d);
        break;
    case FieldKind::DateTime:
        if (auto d = ParseDateTimeText(view)) v = double(*d);
        break;
    case FieldKind::Time:
        if (auto d = ParseTimeText(view)) v = double(*d);
        break;
    }
    if (v) {
        NumSlot(r) = *v;
        state[size_t(r)] = CellState::Value;
    } else {
        const QByteArray bytes = view.toUtf8();
        StoreBytes(r, bytes.constData(), int(bytes.size()));
    }
}

void Column::SetBlob(int r, const QByteArray& bytes) {
    if (!kindKnown) SetKind(FieldKind::Blob);
    if (kind == FieldKind::Blob) {
        BlobSlot(r) = bytes;
        state[size_t(r)] = CellState::Value;
        return;
    }
    SetTextUtf8(r, bytes.constData(), int(bytes.size()));
}

void Column::SetVariant(int r, const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        SetNull(r);
        return;
    }
    const int type = v.metaType().id();
    if (!kindKnown) {
        if (auto k = KindFromMetaType(type))
            SetKind(*k);
        else
            SetKind(FieldKind::Text);
    }
    switch (type) {
    case QMetaType::QString: {
        const QString s = v.toString();
        SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
        return;
    }
    case QMetaType::QByteArray:
        SetBlob(r, v.toByteArray());
        return;
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (!d.isValid()) return SetNull(r);
        if (kind == FieldKind::Date || kind == FieldKind::DateTime) {
            NumSlot(r) = kind == FieldKind::Date ? double(d.toJulianDay())
                                                 : double(QDateTime(d, QTime(0, 0)).toMSecsSinceEpoch());
            state[size_t(r)] = CellState::Value;
            return;
        }
        const QString s = d.toString(Qt::ISODate);
        SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
        return;
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (!dt.isValid()) return SetNull(r);
        if (kind == FieldKind::DateTime || kind == FieldKind::Date) {
            NumSlot(r) =
                kind == FieldKind::Date ? double(dt.date().toJulianDay()) : double(dt.toMSecsSinceEpoch());
            state[size_t(r)] = CellState::Value;
            return;
        }
        const QString s = dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
        return;
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid()) return SetNull(r);
        if (kind == FieldKind::Time) {
            NumSlot(r) = double(t.msecsSinceStartOfDay());
            state[size_t(r)] = CellState::Value;
            return;
        }
        const QString s = t.toString(QStringLiteral("hh:mm:ss"));
        SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
        return;
    }
    default:
        if (KindFromMetaType(type) == FieldKind::Integer || KindFromMetaType(type) == FieldKind::Real) {
            SetNumber(r, v.toDouble());
            return;
        }
        const QString s = v.toString();
        SetText(r, reinterpret_cast<const char16_t*>(s.utf16()), int(s.size()));
    }
}

void Column::DropCaches() const {
    gathered = Gathered();
    foldedValid = false;
    foldedAtLoaded = false;
    folded.Clear();
    foldedOnRead.clear();
    foldedSpans.clear();
    spansInRowOrder = false;
    foldedOff.clear();
    foldedLen.clear();
    foldedChars.clear();
    foldedCharsAll = 0;
    foldedBytes = 0;
    numbersValid = false;
    numbers.clear();
    sortKeys.clear();
    lastContains.clear();
    lastContainsRows.clear();
    followOf.clear();
    searchRows.clear();
}

void Column::ReleaseCaches() const {
    DropCaches();
    folded = Arena<char>();
    std::vector<char>().swap(foldedOnRead);
    std::vector<Span>().swap(foldedSpans);
    std::vector<uint32_t>().swap(foldedOff);
    std::vector<uint32_t>().swap(foldedLen);
    std::vector<uint32_t>().swap(foldedChars);
    std::vector<std::optional<QCollatorSortKey>>().swap(sortKeys);
    std::string().swap(lastContains);
    std::vector<uint64_t>().swap(lastContainsRows);
    std::string().swap(followOf);
    std::vector<uint32_t>().swap(follow);
    std::vector<uint64_t>().swap(searchRows);
}

QString Column::TextOf(int r) const {
    if (state[size_t(r)] == CellState::Null || off.size() <= size_t(r)) return QString();
    return QString::fromUtf8(chars.At(off[size_t(r)]), qsizetype(len[size_t(r)]));
}

QByteArray Column::BytesOf(int r) const {
    if (state[size_t(r)] == CellState::Null || off.size() <= size_t(r)) return QByteArray();
    return QByteArray::fromRawData(chars.At(off[size_t(r)]), qsizetype(len[size_t(r)]));
}

QVariant Column::Value(int r) const {
    const CellState s = state[size_t(r)];
    if (s == CellState::Text) return TextOf(r);
    if (s == CellState::Null) {
        switch (kind) {
        case FieldKind::Integer:
            return QVariant(QMetaType(QMetaType::LongLong));
        case FieldKind::Real:
            return QVariant(QMetaType(QMetaType::Double));
        case FieldKind::Date:
            return QVariant(QMetaType(QMetaType::QDate));
        case FieldKind::DateTime:
            return QVariant(QMetaType(QMetaType::QDateTime));
        case FieldKind::Time:
            return QVariant(QMetaType(QMetaType::QTime));
        case FieldKind::Blob:
            return QVariant(QMetaType(QMetaType::QByteArray));
        case FieldKind::Text:
            return QVariant(QMetaType(QMetaType::QString));
        }
    }
    const double v = UsesNum() ? num[size_t(r)] : 0;
    switch (kind) {
    case FieldKind::Integer:
        return WholeOfInteger(v) ? QVariant(qlonglong(v)) : QVariant(v);
    case FieldKind::Real:
        return QVariant(v);
    case FieldKind::Date:
        return QVariant(QDate::fromJulianDay(qint64(v)));
    case FieldKind::DateTime:
        return QVariant(QDateTime::fromMSecsSinceEpoch(qint64(v)));
    case FieldKind::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(v)));
    case FieldKind::Blob:
        return QVariant(blobs[size_t(r)]);
    case FieldKind::Text:
        return QVariant(TextOf(r));
    }
    return {};
}

QString Column::DisplayText(int r) const {
    const CellState s = state[size_t(r)];
    if (s == CellState::Null) return QString();
    if (s == CellState::Text || kind == FieldKind::Text) return TextOf(r);
    const double v = UsesNum() ? num[size_t(r)] : 0;
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Real:
        return NumberText(v, kind);
    case FieldKind::Date:
        return DateText::Format(QDate::fromJulianDay(qint64(v)));
    case FieldKind::DateTime:
        return DateText::FormatDateTime(QDateTime::fromMSecsSinceEpoch(qint64(v)));
    case FieldKind::Time:
        return QTime::fromMSecsSinceStartOfDay(int(v)).toString(QStringLiteral("h:mm:ss"));
    case FieldKind::Blob:
        return QString::fromUtf8(blobs[size_t(r)]);
    case FieldKind::Text:
        break;
    }
    return QString();
}

QString Column::FilterText(int r) const {
    if (state[size_t(r)] == CellState::Value && UsesNum() && !IsNumeric()) {
        const double v = num[size_t(r)];
        if (kind == FieldKind::Date) return QDate::fromJulianDay(qint64(v)).toString(Qt::ISODate);
        if (kind == FieldKind::DateTime)
            return QDateTime::fromMSecsSinceEpoch(qint64(v)).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        return QTime::fromMSecsSinceStartOfDay(int(v)).toString(QStringLiteral("hh:mm:ss"));
    }
    return DisplayText(r);
}

void Column::FoldRow(int r) const {
    const CellState s = state[size_t(r)];
    foldedOff[size_t(r)] = 0;
    foldedLen[size_t(r)] = 0;
    if (!foldedChars.empty()) foldedChars[size_t(r)] = 0;
    if (s == CellState::Null) return;
    // Decoded and folded as UTF-16 (at most one unit per byte of a loaded text), then written as UTF-8.
    thread_local std::u16string units;
    if (s == CellState::Text || kind == FieldKind::Text) {
        const uint32_t bytes = len[size_t(r)];
        units.resize(bytes);
        units.resize(size_t(DecodeUtf8(reinterpret_cast<const unsigned char*>(chars.At(off[size_t(r)])),
                                       int(bytes), units.data())));
    } else {
        const QString text = FilterText(r);
        units.assign(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()));
    }
    FoldCase(units.data(), int(units.size()), units.data());
    uint32_t at;
    char* out = folded.Reserve(uint32_t(units.size() * 3), &at);
    const uint32_t written = uint32_t(EncodeUtf8(units.data(), int(units.size()), out));
    folded.Commit(written);
    foldedOff[size_t(r)] = at;
    foldedLen[size_t(r)] = written;
    const uint32_t bits = CharBits(out, written);
    if (!foldedChars.empty()) foldedChars[size_t(r)] = bits;
    foldedCharsAll |= bits;
    foldedBytes += written;
}

// The folded form of a text column block by block, so that every text keeps its offset and the column's
// off and len serve it too; every block is read in place, one that folding changes folded as it is read.
// False (nothing kept) when some text cannot be folded so (see FoldUtf8), or a null cell names a text.
bool Column::FoldAtLoaded() const {
    // The rows after the last text stored are null and have no place (see EnsureTextSlots).
    const size_t n = std::min(size_t(Rows()), off.size());
    for (size_t r = 0; r < n; ++r) {
        if (state[r] == CellState::Null) {
            if (off[r] != 0 || len[r] != 0) return false;
        } else if (len[r] > 0 && (static_cast<unsigned char>(*chars.At(off[r])) & 0xC0) == 0x80) {
            return false; // a text that starts inside a character
        }
    }
    for (size_t b = 0; b < chars.BlockCount(); ++b) {
        const auto* in = reinterpret_cast<const unsigned char*>(chars.BlockData(b));
        const uint32_t used = chars.BlockUsed(b);
        const int fold = FoldStatus(in, used);
        if (fold < 0) {
            folded.Clear();
            foldedOnRead.clear();
            return false;
        }
        folded.AddShared(chars, b);
        foldedOnRead.push_back(char(fold > 0));
    }
    return true;
}

namespace {
std::atomic<unsigned char> readSum{0}; // what BuildFolded read through, kept so that the reading stays
} // namespace

void Column::BuildFolded() const {
    if (foldedValid) return;
    const size_t n = size_t(Rows());
    folded.Clear();
    foldedOnRead.clear();
    foldedOff.clear();
    foldedLen.clear();
    foldedChars.clear();
    foldedCharsAll = 0;
    foldedBytes = 0;
    if (kind == FieldKind::Text && gathered.on) {
        // Gathered by the load: the blocks are read in place, and the texts lie in row order as stored.
        foldedAtLoaded = true;
        for (size_t b = 0; b < chars.BlockCount(); ++b) {
            folded.AddShared(chars, b);
            foldedOnRead.push_back(b < gathered.blockFolds.size() ? gathered.blockFolds[b] : char(0));
        }
        foldedBytes = gathered.bytes;
        foldedCharsAll = gathered.all;
        if (foldedBytes > 0) {
            foldedChars.swap(gathered.bits);
            foldedChars.resize(n, 0);
        }
        gathered = Gathered();
        // Texts read in another column's blocks lie before the column's own: BuildFoldedSpans tells.
        spansInRowOrder = sharedBlocks == 0;
        // The texts have not been read since the load, and the next keys search them: read through now (a
        // byte per cache line), the search finds them in the processor's caches rather than waiting on memory
        // for each cell.
        unsigned char sum = 0;
        for (size_t b = 0; b < chars.BlockCount(); ++b) {
            const auto* data = reinterpret_cast<const unsigned char*>(chars.BlockData(b));
            for (uint32_t i = 0; i < chars.BlockUsed(b); i += 64)
                sum ^= data[i];
        }
        readSum.store(sum, std::memory_order_relaxed);
        foldedValid = true;
        return;
    }
    foldedAtLoaded = kind == FieldKind::Text && FoldAtLoaded();
    if (foldedAtLoaded) {
        // Folding keeps every text's length: a column of empty cells is known before any bits are made.
        for (size_t r = 0; r < std::min(n, off.size()); ++r)
            if (state[r] != CellState::Null) foldedBytes += len[r];
        if (foldedBytes > 0) {
            foldedChars.assign(n, 0);
            for (size_t r = 0; r < n; ++r) {
                if (state[r] == CellState::Null) continue;
                foldedChars[r] = CharBits(folded.At(off[r]), len[r]);
                foldedCharsAll |= foldedChars[r];
            }
        }
    } else {
        foldedOff.assign(n, 0);
        foldedLen.assign(n, 0);
        foldedChars.assign(n, 0);
        for (size_t r = 0; r < n; ++r)
            FoldRow(int(r));
    }
    if (foldedBytes == 0) std::vector<uint32_t>().swap(foldedChars);
    foldedValid = true;
}

double Column::NumberOf(int r) const {
    const CellState s = state[size_t(r)];
    if (s == CellState::Null) return std::numeric_limits<double>::quiet_NaN();
    if (s == CellState::Value && IsNumeric()) return num[size_t(r)];
    if (auto v = ParseNumber(TextOf(r))) return *v;
    return std::numeric_limits<double>::quiet_NaN();
}

void Column::RefreshCaches(int r, const QCollator& collator) const {
    const size_t n = size_t(Rows());
    gathered = Gathered(); // it does not know the row's new text
    if (foldedValid) {
        if (foldedAtLoaded) {
            // The row's new text is not in the copy: every row gets its own place in it from now on.
            foldedOff.assign(n, 0);
            foldedLen.assign(n, 0);
            for (size_t i = 0; i < std::min(n, off.size()); ++i)
                if (state[i] != CellState::Null) {
                    foldedOff[i] = off[i];
                    foldedLen[i] = len[i];
                }
            foldedAtLoaded = false;
        } else if (foldedOff.size() < n) {
            foldedOff.resize(n);
            foldedLen.resize(n);
        }
        if (!foldedChars.empty()) foldedChars.resize(n);
        FoldRow(r); // the old text stays unused in the copy (and in foldedBytes, foldedCharsAll)
        foldedSpans.clear();
        spansInRowOrder = false;
    }
    lastContains.clear();
    lastContainsRows.clear();
    followOf.clear();
    if (numbersValid) {
        numbers.resize(n);
        numbers[size_t(r)] = NumberOf(r);
    }
    if (!sortKeys.empty()) {
        sortKeys.resize(n);
        sortKeys[size_t(r)].reset();
        if (kind == FieldKind::Text && state[size_t(r)] == CellState::Value)
            sortKeys[size_t(r)] = collator.sortKey(TextOf(r));
    }
}

void Column::BuildFoldedSpans() const {
    if (SpansReady()) return;
    const int n = Rows();
    uint32_t last = 0;
    bool inOrder = true;
    for (int r = 0; r < n && inOrder; ++r) {
        if (state[size_t(r)] == CellState::Null) continue;
        inOrder = FoldedOff(size_t(r)) >= last;
        last = FoldedOff(size_t(r));
    }
    if (inOrder) {
        spansInRowOrder = true;
        return;
    }
    foldedSpans.reserve(size_t(n));
    for (int r = 0; r < n; ++r) {
        if (state[size_t(r)] == CellState::Null) continue;
        foldedSpans.push_back(Span{FoldedOff(size_t(r)), FoldedLen(size_t(r)), r});
    }
    // Rows folded again later have their texts further on; the others are in order already. The block
    // stands in the high bits of an offset, so offsets order as places do.
    const auto byStart = [](const Span& a, const Span& b) { return a.at < b.at; };
    if (!std::is_sorted(foldedSpans.begin(), foldedSpans.end(), byStart))
        std::sort(foldedSpans.begin(), foldedSpans.end(), byStart);
}

void Column::BuildNumbers() const {
    if (numbersValid) return;
    const int n = Rows();
    numbers.clear();
    numbers.resize(size_t(n));
    for (int r = 0; r < n; ++r)
        numbers[size_t(r)] = NumberOf(r);
    numbersValid = true;
}

void Column::CopyCell(int r, const Column& from, int fromRow) {
    const size_t f = size_t(fromRow);
    switch (from.state[f]) {
    case CellState::Null:
        state[size_t(r)] = CellState::Null;
        return;
    case CellState::Text: // a text in a column of another kind stays a text
        StoreBytes(r, from.chars.At(from.off[f]), int(from.len[f]));
        return;
    case CellState::Value:
        break;
    }
    switch (kind) {
    case FieldKind::Text:
        StoreBytes(r, from.chars.At(from.off[f]), int(from.len[f]));
        return;
    case FieldKind::Blob:
        BlobSlot(r) = from.blobs[f];
        break;
    default:
        NumSlot(r) = from.num[f];
        break;
    }
    state[size_t(r)] = CellState::Value;
}

// --- Table -------------------------------------------------------------------------------------------------

void CopyTableRows(const Table& from, const std::vector<int>& rows, const std::vector<int>& columns,
                   Table* into) {
    *into = Table();
    for (int f : columns) {
        const Column& c = from.columns[size_t(f)];
        into->AddColumn(c.name, c.kindKnown ? std::optional<FieldKind>(c.kind) : std::nullopt);
    }
    const int n = int(rows.size());
    into->rows = n;
    into->alive.assign(size_t(n), true);
    // A column at a time: each reads and writes its own memory in order.
    for (size_t i = 0; i < columns.size(); ++i) {
        Column& to = into->columns[i];
        const Column& c = from.columns[size_t(columns[i])];
        to.Grow(n);
        for (int r = 0; r < n; ++r)
            to.CopyCell(r, c, rows[size_t(r)]);
    }
    into->ReleaseUnused();
}

int Table::AddRow() {
    ++rows;
    for (Column& c : columns)
        c.Grow(rows);
    alive.push_back(true);
    return rows - 1;
}

int Table::FieldIndex(const QString& name) const {
    return index.value(name.toLower(), -1);
}

void Table::AddColumn(const QString& name, std::optional<FieldKind> kind) {
    Column c;
    c.name = name;
    c.state.SetMemory(memory.get());
    c.num.SetMemory(memory.get());
    c.off.SetMemory(memory.get());
    c.len.SetMemory(memory.get());
    c.chars.SetMemory(memory.get());
    if (kind) c.SetKind(*kind);
    c.gathered.on = (!kind || *kind == FieldKind::Text) && searched.contains(name, Qt::CaseInsensitive);
    columns.push_back(std::move(c));
    const QString key = name.toLower();
    if (!index.contains(key)) index.insert(key, int(columns.size()) - 1);
    // A column may share the texts of one given before it that keeps its own; the columns may have moved
    // as the vector grew.
    if (sharedTexts.isEmpty()) return;
    for (Column& each : columns) {
        const auto source = sharedTexts.constFind(each.name.toLower());
        const int from = source == sharedTexts.constEnd() ? -1 : FieldIndex(*source);
        const bool before = from >= 0 && &columns[size_t(from)] < &each; // its cell of a row is stored first
        const bool owns = before && !sharedTexts.contains(columns[size_t(from)].name.toLower());
        each.shareSource = owns ? &columns[size_t(from)] : nullptr;
    }
}

void Table::FinishSharing() {
    for (Column& c : columns)
        c.FinishSharing();
}

void Table::ReleaseUnused() {
    memory->ReleaseUnused();
    for (Column& c : columns)
        c.chars.ReleaseUnused();
}

void Table::DropCaches() const {
    for (const Column& c : columns)
        c.DropCaches();
}

namespace {

bool LoadServerRows(Connection* connection, const QString& sql, const QVariantList& values, Table* into,
                    QString* error, QString* code);

bool LoadRows(Connection* connection, const QString& sql, const QVariantList& values, Table* into,
              QString* error) {
    // A read starts from an empty table that keeps what its list asked of it.
    const QStringList searched = std::move(into->searched);
    const QHash<QString, QString> sharedTexts = std::move(into->sharedTexts);
    const auto empty = [&] {
        *into = Table();
        into->searched = searched;
        into->sharedTexts = sharedTexts;
    };
    empty();
    if (!connection || !connection->IsOpen()) {
        *error = QStringLiteral("Databáze není otevřená");
        return false;
    }
    if (sqlite3* handle = SqliteHandle(connection)) return LoadSqlite(handle, sql, values, into, error);
    if (!connection->Ready()) {
        *error = connection->LastError();
        return false;
    }
    // The rows are read on the driver's handle, outside the connection's own statements: bounded as theirs.
    const auto read = [&] {
        Connection::Wait wait(*connection);
        QString code;
        if (wait.Run([&] { return LoadServerRows(connection, sql, values, into, error, &code); }))
            return true;
        wait.Broke(error, code);
        return false;
    };
    if (read()) return true;
    // A read that found the connection closed runs once more on a new one, as the connection's own do; one
    // the server answered with an error is not sent again.
    if (!connection->ReadAgainAfterLoss(sql)) {
        *error = connection->LastError(); // why connecting again failed, when it was tried
        return false;
    }
    empty();
    error->clear();
    return read();
}

bool LoadServerRows(Connection* connection, const QString& sql, const QVariantList& values, Table* into,
                    QString* error, QString* code) {
    if (values.isEmpty())
        if (const std::optional<bool> read = ServerRows::Load(connection, sql, into, error, code)) {
            if (!*read) *error = connection->ReaderFailed(*error, *code);
            return *read;
        }
    bool ok = false;
    QSqlQuery q;
    if (connection->IsPostgreSQL() && !connection->InTransaction()) {
        // Read row by row as the server sends them: a result fetched whole first would sit beside the loaded
        // list until the end (twice the list's memory at the peak). Nothing else runs on the connection until
        // the last row is read, and outside a transaction no savepoint statement follows this one.
        q = QSqlQuery(connection->Database());
        q.setForwardOnly(true);
        if (values.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            for (const QVariant& v : values)
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        if (!ok) {
            *code = q.lastError().nativeErrorCode();
            *error = connection->ReaderFailed(q.lastError().text(), *code);
            return false;
        }
    } else {
        q = values.isEmpty() ? connection->Select(sql, &ok) : connection->Select(sql, values, &ok);
        if (!ok) {
            *error = connection->LastError();
            return false;
        }
    }
    const QSqlRecord rec = q.record();
    const int n = rec.count();
    into->columns.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        into->AddColumn(rec.fieldName(i), KindFromMetaType(rec.field(i).metaType().id()));
    while (q.next()) {
        const int r = into->AddRow();
        for (int i = 0; i < n; ++i)
            into->columns[size_t(i)].SetVariant(r, q.value(i));
    }
    // A streamed result can fail after its first rows (a value the statement cannot compute further on).
    if (q.lastError().isValid()) {
        *code = q.lastError().nativeErrorCode();
        *error = connection->ReaderFailed(q.lastError().text(), *code);
        *into = Table();
        return false;
    }
    return true;
}

} // namespace

bool LoadTable(Connection* connection, const QString& sql, Table* into, QString* error) {
    return LoadTable(connection, sql, {}, into, error);
}

bool LoadTable(Connection* connection, const QString& sql, const QVariantList& values, Table* into,
               QString* error) {
    const bool read = LoadRows(connection, sql, values, into, error);
    into->FinishSharing(); // the rows read before a failure read right too
    if (!read) return false;
    into->ReleaseUnused();
    return true;
}
