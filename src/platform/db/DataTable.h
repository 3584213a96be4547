#pragma once
// Column-wise storage of loaded rows, shared by DataSet and its filter. Texts of a column live in one
// character buffer, numbers and dates in one array, so that loading 50 000 rows does not allocate per cell.
#include "platform/db/DataSet.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class Connection;

// Texts of one column, appended into blocks that never move, so that a growing column is not copied again
// and again. Blocks grow from 4 K to 1 M characters, so a code list stays small and a film list of 50 000
// rows lives in a few large blocks (which the kernel may back with huge pages). An offset holds the block in
// its top 12 bits and the place in the block in the low 20; a text longer than a block gets a block of its
// own.
class TextArena {
public:
    static constexpr uint32_t PlaceBits = 20;
    static constexpr uint32_t MaxBlock = 1u << PlaceBits;

    // Room for up to `length` characters at the end; Commit tells how many were written.
    char16_t* Reserve(uint32_t length, uint32_t* offset);
    void Commit(uint32_t written) { blocks_[pending_].used += written; }
    uint32_t Append(const char16_t* text, uint32_t length);
    const char16_t* At(uint32_t offset) const {
        return blocks_[offset >> PlaceBits].data.get() + (offset & (MaxBlock - 1));
    }
    // The same texts at the same offsets, case-folded.
    void FoldInto(TextArena* out) const;
    size_t BlockCount() const { return blocks_.size(); }
    const char16_t* BlockData(size_t b) const { return blocks_[b].data.get(); }
    uint32_t BlockUsed(size_t b) const { return blocks_[b].used; }
    void Clear() { blocks_.clear(); }

private:
    struct Free {
        void operator()(char16_t* p) const;
    };
    struct Block {
        std::unique_ptr<char16_t, Free> data;
        uint32_t capacity = 0;
        uint32_t used = 0;
        bool own = false; // holds one long text
    };
    static Block NewBlock(uint32_t capacity);
    std::vector<Block> blocks_;
    size_t pending_ = 0; // the block of the last Reserve
};

// A column's values by row, in chunks of 1024 rows that never move: adding rows one by one neither copies
// nor clears what is there. New cells read as zero.
template <class T> class RowVector {
public:
    static constexpr size_t ChunkBits = 10;
    static constexpr size_t ChunkSize = size_t(1) << ChunkBits;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void resize(size_t n) {
        while (chunks_.size() * ChunkSize < n)
            chunks_.emplace_back(new T[ChunkSize]());
        size_ = n;
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
    }
    T& operator[](size_t i) { return chunks_[i >> ChunkBits][i & (ChunkSize - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> ChunkBits][i & (ChunkSize - 1)]; }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    size_t size_ = 0;
};

enum class CellState : uint8_t {
    Null,
    Value, // a value of the column's kind
    Text   // a text in a column of another kind that does not read as one (kept as text)
};

struct Column {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool kindKnown = false; // false until a value shows the kind of an expression column

    RowVector<CellState> state; // CellState::Null is zero
    RowVector<double> num;   // Integer, Real; Date as Julian day; DateTime as ms since the epoch; Time as ms
    RowVector<uint32_t> off; // Text cells (and Text-state cells of other kinds) in chars
    RowVector<uint32_t> len;
    TextArena chars;
    RowVector<QByteArray> blobs;

    // Caches for filtering and sorting, dropped whenever a cell changes.
    mutable bool foldedValid = false;
    mutable TextArena folded; // case-folded text form of every cell (Text columns: at the offsets of chars)
    mutable std::vector<uint32_t> foldedOff;
    mutable std::vector<uint32_t> foldedLen;
    mutable bool numbersValid = false;
    // Where each cell's folded text lies, ordered by place: (block << 32 | place), end, row.
    struct Span {
        uint64_t start;
        uint64_t end;
        int row;
    };
    mutable std::vector<Span> foldedSpans;
    mutable RowVector<double> numbers; // the text of a Text column read as a number (NaN when it is none)
    mutable std::vector<std::optional<QCollatorSortKey>> sortKeys;

    int Rows() const { return int(state.size()); }
    bool IsNumeric() const { return kind == FieldKind::Integer || kind == FieldKind::Real; }
    bool UsesNum() const { return kind != FieldKind::Text && kind != FieldKind::Blob; }

    void SetKind(FieldKind k);
    // Called for every column of every row while loading, so kept inline.
    void Grow(int rows) {
        const size_t n = size_t(rows);
        state.resize(n);
        if (!kindKnown) return;
        if (UsesNum()) num.resize(n);
        if (kind == FieldKind::Text || !off.empty()) {
            off.resize(n);
            len.resize(n);
        }
        if (kind == FieldKind::Blob) blobs.resize(n);
    }
    void SetNull(int r);
    void SetNumber(int r, double v);                      // an integer or real value
    void SetTextUtf8(int r, const char* utf8, int bytes); // a text as read from the database
    void SetText(int r, const char16_t* text, int length);
    void SetBlob(int r, const QByteArray& bytes);
    void SetVariant(int r, const QVariant& v);
    void DropCaches() const;

    QStringView TextView(int r) const; // Text cells and Text-state cells
    QVariant Value(int r) const;
    QString DisplayText(int r) const;
    QString FilterText(int r) const; // the text a "like" sees: dates as yyyy-MM-dd
    void BuildFolded() const;
    void BuildFoldedSpans() const; // after BuildFolded
    void BuildNumbers() const;

private:
    void EnsureTextSlots();
    void StoreChars(int r, const char16_t* text, int length);
};

struct Table {
    std::vector<Column> columns;
    QHash<QString, int> index; // lower-case name -> first column of that name
    int rows = 0;
    std::vector<bool> alive; // false for a row that left the list

    int AddRow();
    int FieldIndex(const QString& name) const;
    void AddColumn(const QString& name, std::optional<FieldKind> kind);
    void DropCaches() const;
};

// Loads the statement's result whole into the table. SQLite is read through the driver's own handle, without
// a value object per cell; the server providers through the Qt driver.
bool LoadTable(Connection* connection, const QString& sql, Table* into, QString* error);

// Case folding for comparisons that ignore letter case: every UTF-16 unit on its own (Czech letters
// included), accents kept.
void FoldCase(const char16_t* in, int length, char16_t* out);
// Dates in texts: "yyyy-MM-dd" (a time after it is ignored), else d.M.yyyy; nullopt when none.
std::optional<qint64> ParseDateText(QStringView text);
std::optional<qint64> ParseDateTimeText(QStringView text); // ms since the epoch, local time
std::optional<qint64> ParseTimeText(QStringView text);     // ms since midnight
