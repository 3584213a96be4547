#pragma once
// Column-wise storage of loaded rows, shared by DataSet and its filter. Texts of a column live in one
// character buffer, numbers and dates in one array, so that loading 50 000 rows does not allocate per cell.
#include "platform/db/DataSet.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class Connection;

// Memory for the row chunks and the texts of one table: pieces that grow from 16 KB to 2 MB (which the kernel
// may back with huge pages, so that loading a long list takes few page faults: a fault costs about as much
// as filling the page it brings), handed out in order and freed with the table.
class ChunkMemory {
public:
    void* Allocate(size_t bytes); // zeroed
    // Room for texts, not zeroed: `most` bytes, or what the last piece has left when that is at least
    // `least` and not much less than `most` (a piece is not left with a large unused end). Tells how much.
    char* AllocateRoom(size_t least, size_t most, size_t* got);
    void ReleaseUnused(); // the room after the last chunk, as Arena::ReleaseUnused

private:
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    struct Piece {
        std::unique_ptr<char, Free> data;
        size_t size = 0;
        size_t used = 0;
    };
    char* NewPiece(size_t bytes);
    std::vector<Piece> pieces_;
};

// Texts of one column, appended into blocks that never move, so that a growing column is not copied again
// and again. Blocks grow from 256 units to 2 MB, so a query of one row stays small and a film list of 50 000
// rows lives in a few large blocks (which the kernel may back with huge pages). An offset holds the block in
// its top bits and the place in the block in the low PlaceBits; a text longer than a block gets a block of
// its own. Loaded texts are kept as the database gave them (UTF-8), and so are the case-folded copies for
// filtering. Memory for a text block; blocks of 2 MB are aligned for a huge page.
void* AllocateTextBlock(size_t bytes);
// The whole pages within [from, from + bytes) go back to the system (when there are more than a few); they
// read as zeros when used again. For the room a loaded table leaves at the end of its last block: a large
// block may be backed by huge pages, which are resident whole once touched.
void ReleasePages(void* from, size_t bytes);

template <class Ch> class Arena {
public:
    static constexpr uint32_t PlaceBits = sizeof(Ch) == 1 ? 21 : 20;
    static constexpr uint32_t MaxBlock = 1u << PlaceBits; // 2 MB

    // The blocks smaller than the largest size then come from the table's memory, beside those of the
    // other columns, rather than each from the heap: the texts of a long list's many short columns share
    // its huge pages instead of faulting in page by page. Such a block may be smaller than asked for.
    void SetMemory(ChunkMemory* memory) { memory_ = memory; }

    // Room for up to `length` units at the end; Commit tells how many were written.
    Ch* Reserve(uint32_t length, uint32_t* offset) {
        if (blocks_.size() >= (size_t(1) << (32 - PlaceBits)))
            throw std::length_error("column text too long");
        if (length >= MaxBlock) {
            blocks_.push_back(NewBlock(length, length, false));
            blocks_.back().own = true;
        } else if (blocks_.empty() || blocks_.back().own ||
                   blocks_.back().used + length > blocks_.back().capacity ||
                   blocks_.back().used >= MaxBlock) {
            // A full block of the largest size has no place left that an offset can name, not even for an
            // empty text: its place would spill into the block bits and point past the last block.
            uint32_t capacity = next_;
            while (capacity < length)
                capacity *= 2;
            blocks_.push_back(NewBlock(capacity, std::max(length, 1u), memory_ && capacity < MaxBlock));
            next_ = std::min(MaxBlock, capacity * 2);
        }
        pending_ = blocks_.size() - 1;
        Block& b = blocks_.back();
        *offset = (uint32_t(pending_) << PlaceBits) + b.used;
        return b.room + b.used;
    }
    void Commit(uint32_t written) { blocks_[pending_].used += written; }
    uint32_t Append(const Ch* text, uint32_t length) {
        uint32_t offset;
        Ch* at = Reserve(length, &offset);
        std::copy(text, text + length, at);
        Commit(length);
        return offset;
    }
    const Ch* At(uint32_t offset) const {
        return blocks_[offset >> PlaceBits].begin + (offset & (MaxBlock - 1));
    }
    // Block b of another arena as it stands, read in place: `other` must keep it unchanged for as long as
    // this arena uses it. A text then has the same offset in both.
    void AddShared(const Arena& other, size_t b) {
        Block shared;
        shared.begin = other.BlockData(b);
        shared.capacity = shared.used = other.BlockUsed(b);
        shared.own = true;
        blocks_.push_back(std::move(shared));
    }
    // Once the texts are loaded: the room after the last text goes back until texts are appended again.
    void ReleaseUnused() {
        if (blocks_.empty() || !blocks_.back().room) return;
        Block& b = blocks_.back();
        ReleasePages(b.room + b.used, size_t(b.capacity - b.used) * sizeof(Ch));
    }
    // Every block of another arena as it stands, read in place, put before this arena's own blocks (which
    // move up by as many block numbers): `other` must keep them unchanged for as long as this arena uses
    // them. False (nothing changed) when the offsets could not name them all.
    bool ShareInFront(const Arena& other) {
        if (other.blocks_.size() + blocks_.size() > (size_t(1) << (32 - PlaceBits))) return false;
        std::vector<Block> front(other.blocks_.size());
        for (size_t b = 0; b < front.size(); ++b) {
            front[b].begin = other.BlockData(b);
            front[b].capacity = front[b].used = other.BlockUsed(b);
            front[b].own = true;
        }
        blocks_.insert(blocks_.begin(), std::make_move_iterator(front.begin()),
                       std::make_move_iterator(front.end()));
        pending_ += front.size();
        return true;
    }
    size_t BlockCount() const { return blocks_.size(); }
    const Ch* BlockData(size_t b) const { return blocks_[b].begin; }
    uint32_t BlockUsed(size_t b) const { return blocks_[b].used; }
    void Clear() { // memory from the table's ChunkMemory stays with the table
        blocks_.clear();
        next_ = FirstBlock;
    }

private:
    static constexpr uint32_t FirstBlock = 256;
    struct Free {
        void operator()(Ch* p) const { std::free(p); }
    };
    struct Block {
        std::unique_ptr<Ch, Free> data; // null for a block of another arena or of the table's memory
        Ch* room = nullptr;             // where texts are written; null for a block of another arena
        const Ch* begin = nullptr;
        uint32_t capacity = 0;
        uint32_t used = 0;
        bool own = false; // holds one long text, or was filled whole: nothing is appended to it
    };
    // A block of `capacity` units, or of at least `least` from the table's memory when `pooled`.
    Block NewBlock(uint32_t capacity, uint32_t least, bool pooled) {
        Block b;
        if (pooled) {
            size_t got = 0;
            b.room = reinterpret_cast<Ch*>(
                memory_->AllocateRoom(size_t(least) * sizeof(Ch), size_t(capacity) * sizeof(Ch), &got));
            b.capacity = uint32_t(got / sizeof(Ch));
        } else {
            b.data.reset(static_cast<Ch*>(AllocateTextBlock(size_t(capacity) * sizeof(Ch))));
            b.room = b.data.get();
            b.capacity = capacity;
        }
        b.begin = b.room;
        return b;
    }
    std::vector<Block> blocks_;
    size_t pending_ = 0;         // the block of the last Reserve
    uint32_t next_ = FirstBlock; // the size of the next block
    ChunkMemory* memory_ = nullptr;
};

// The rows of a row vector's first chunk once it must hold n: twice what it holds, at least `first`, doubled
// again until n fit, and never more than a full chunk.
inline size_t FirstChunkRows(size_t capacity, size_t n, size_t first, size_t full) {
    size_t rows = std::max(first, capacity * 2);
    while (rows < n && rows < full)
        rows *= 2;
    return std::min(rows, full);
}

// A column's values by row, in chunks of 1024 rows that never move once full: adding rows one by one neither
// copies nor clears what is there. The first chunk starts at 16 rows and doubles until it is full (its cells
// copied each time, fewer than 1024 in all), so that a query of one row does not take and clear room for a
// thousand in every column. New cells read as zero. The chunks come from the table's ChunkMemory when one is
// set (plain values only), else from the heap.
template <class T> class RowVector {
public:
    static constexpr size_t ChunkBits = 10;
    static constexpr size_t ChunkSize = size_t(1) << ChunkBits;
    static constexpr size_t FirstChunk = 16;

    void SetMemory(ChunkMemory* memory) {
        static_assert(std::is_trivially_copyable_v<T>);
        memory_ = memory;
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    void resize(size_t n) {
        if (n > capacity_) Reserve(n);
        size_ = n;
    }
    void clear() { // memory from the table's ChunkMemory stays with the table
        chunks_.clear();
        owned_.clear();
        size_ = 0;
        capacity_ = 0;
    }
    T& operator[](size_t i) { return chunks_[i >> ChunkBits][i & (ChunkSize - 1)]; }
    const T& operator[](size_t i) const { return chunks_[i >> ChunkBits][i & (ChunkSize - 1)]; }

private:
    T* NewChunk(size_t rows) {
        if (memory_) return static_cast<T*>(memory_->Allocate(sizeof(T) * rows));
        owned_.emplace_back(new T[rows]());
        return owned_.back().get();
    }
    void Reserve(size_t n) {
        if (capacity_ < ChunkSize) {
            // The first chunk moves into one large enough for n rows, up to a full one. A chunk it leaves
            // in the table's memory is freed with the table.
            const size_t rows = FirstChunkRows(capacity_, n, FirstChunk, ChunkSize);
            T* chunk = NewChunk(rows);
            if (!chunks_.empty()) {
                std::move(chunks_[0], chunks_[0] + std::min(size_, capacity_), chunk);
                chunks_[0] = chunk;
                if (!memory_) owned_.erase(owned_.begin()); // the old first chunk; the new one is last
            } else {
                chunks_.push_back(chunk);
            }
            capacity_ = rows;
        }
        while (capacity_ < n) {
            chunks_.push_back(NewChunk(ChunkSize));
            capacity_ += ChunkSize;
        }
    }

    std::vector<T*> chunks_;
    std::vector<std::unique_ptr<T[]>> owned_;
    ChunkMemory* memory_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

// The writable element that a row vector's operator[] gives: it reads as the value, and a value written to
// it goes through the vector's Set.
template <class Vector, class Value> class WriteRef {
public:
    WriteRef(Vector* v, size_t i) : v_(v), i_(i) {}
    WriteRef& operator=(Value value) {
        v_->Set(i_, value);
        return *this;
    }
    WriteRef& operator=(const WriteRef& other) { return *this = Value(other); }
    operator Value() const { return std::as_const(*v_)[i_]; }

private:
    Vector* v_;
    size_t i_;
};

// Values of a wide type held in a narrow one for as long as every value stored fits it exactly, which halves
// the columns of a long list that hold ids, years, counts and day numbers (as doubles) or the lengths of
// texts (as 32-bit numbers). With a third, narrowest type the vector starts in that one, so that years,
// ticks, counts and small code ids take two bytes a row. A value that does not fit turns the whole vector to
// the narrowest type that holds it and every value before it; the narrower chunks it leaves in the table's
// memory go with the table. Reading gives a value, not a reference: a cell is written through the reference
// object that the writable operator[] gives, or through Set.
template <class Wide, class Narrow, class Narrowest = Narrow> class NarrowingRowVector {
public:
    static constexpr size_t ChunkBits = 10;
    static constexpr size_t ChunkSize = size_t(1) << ChunkBits;
    static constexpr size_t FirstChunk = 16;

    using Ref = WriteRef<NarrowingRowVector, Wide>;

    NarrowingRowVector() = default;
    NarrowingRowVector(NarrowingRowVector&&) noexcept = default;
    NarrowingRowVector& operator=(NarrowingRowVector&&) noexcept = default;

    void SetMemory(ChunkMemory* memory) { memory_ = memory; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool IsNarrow() const { return level_ != WideLevel; }
    size_t CellBytes() const {
        return level_ == WideLevel     ? sizeof(Wide)
               : level_ == NarrowLevel ? sizeof(Narrow)
                                       : sizeof(Narrowest);
    }
    void resize(size_t n) {
        if (n > capacity_) Reserve(n);
        size_ = n;
    }
    void clear() {
        chunks_.clear();
        owned_.clear();
        size_ = 0;
        capacity_ = 0;
        level_ = FirstLevel;
    }
    Wide operator[](size_t i) const {
        const void* chunk = chunks_[i >> ChunkBits];
        const size_t at = i & (ChunkSize - 1);
        if (level_ == WideLevel) return static_cast<const Wide*>(chunk)[at];
        if (HasNarrowest && level_ == NarrowestLevel) return Wide(static_cast<const Narrowest*>(chunk)[at]);
        return Wide(static_cast<const Narrow*>(chunk)[at]);
    }
    Ref operator[](size_t i) { return Ref(this, i); }
    // f(first row, cells, count) for each chunk of the first n rows, the cells in the type they are kept in:
    // a loop over a whole column then decides the type once a chunk rather than once a cell.
    template <class F> void ForEachChunk(size_t n, F&& f) const {
        for (size_t c = 0, first = 0; first < n; ++c) {
            const size_t rows = std::min(ChunkRows(c), n - first);
            if (level_ == WideLevel)
                f(first, static_cast<const Wide*>(chunks_[c]), rows);
            else if (HasNarrowest && level_ == NarrowestLevel)
                f(first, static_cast<const Narrowest*>(chunks_[c]), rows);
            else
                f(first, static_cast<const Narrow*>(chunks_[c]), rows);
            first += rows;
        }
    }
    void Set(size_t i, Wide value) {
        if (level_ != WideLevel) {
            if (HasNarrowest && level_ == NarrowestLevel) {
                if (Fits<Narrowest>(value)) {
                    Cell<Narrowest>(i) = Narrowest(value);
                    return;
                }
                Widen(Fits<Narrow>(value) ? NarrowLevel : WideLevel);
            }
            if (level_ == NarrowLevel) {
                if (Fits<Narrow>(value)) {
                    Cell<Narrow>(i) = Narrow(value);
                    return;
                }
                Widen(WideLevel);
            }
        }
        Cell<Wide>(i) = value;
    }

private:
    static constexpr bool HasNarrowest = !std::is_same_v<Narrow, Narrowest>;
    static constexpr int NarrowestLevel = 0, NarrowLevel = 1, WideLevel = 2;
    static constexpr int FirstLevel = HasNarrowest ? NarrowestLevel : NarrowLevel;

    template <class T> static bool Fits(Wide v) {
        if constexpr (std::is_floating_point_v<Wide>) {
            // Not NaN, whole, in range, and not the zero with a sign (which a narrow zero would lose).
            return v >= Wide(std::numeric_limits<T>::min()) && v <= Wide(std::numeric_limits<T>::max()) &&
                   Wide(T(v)) == v && !(v == 0 && std::signbit(v));
        } else {
            static_assert(std::is_unsigned_v<Wide> && std::is_unsigned_v<T>);
            return v <= Wide(std::numeric_limits<T>::max());
        }
    }
    template <class T> T& Cell(size_t i) {
        return static_cast<T*>(chunks_[i >> ChunkBits])[i & (ChunkSize - 1)];
    }
    size_t ChunkRows(size_t c) const { return c == 0 ? std::min(capacity_, ChunkSize) : ChunkSize; }
    void* NewChunk(size_t rows) {
        const size_t bytes = rows * CellBytes();
        if (memory_) return memory_->Allocate(bytes);
        owned_.emplace_back(new char[bytes]());
        return owned_.back().get();
    }
    void Reserve(size_t n) {
        if (capacity_ < ChunkSize) {
            const size_t rows = FirstChunkRows(capacity_, n, FirstChunk, ChunkSize);
            void* chunk = NewChunk(rows);
            if (!chunks_.empty()) {
                std::memcpy(chunk, chunks_[0], std::min(size_, capacity_) * CellBytes());
                chunks_[0] = chunk;
                if (!memory_) owned_.erase(owned_.begin()); // the old first chunk; the new one is last
            } else {
                chunks_.push_back(chunk);
            }
            capacity_ = rows;
        }
        while (capacity_ < n) {
            chunks_.push_back(NewChunk(ChunkSize));
            capacity_ += ChunkSize;
        }
    }
    // Every chunk again in the type of the level, values kept.
    void Widen(int level) {
        std::vector<std::unique_ptr<char[]>> oldOwned;
        oldOwned.swap(owned_);
        const int from = level_;
        level_ = level;
        for (size_t c = 0; c < chunks_.size(); ++c) {
            const size_t rows = ChunkRows(c);
            void* wider = NewChunk(rows);
            if (HasNarrowest && from == NarrowestLevel)
                Copy(static_cast<const Narrowest*>(chunks_[c]), rows, wider);
            else
                Copy(static_cast<const Narrow*>(chunks_[c]), rows, wider);
            chunks_[c] = wider;
        }
    }
    template <class T> void Copy(const T* cells, size_t rows, void* into) const {
        if (level_ == WideLevel)
            std::copy(cells, cells + rows, static_cast<Wide*>(into));
        else
            std::copy(cells, cells + rows, static_cast<Narrow*>(into));
    }

    std::vector<void*> chunks_;
    std::vector<std::unique_ptr<char[]>> owned_; // in the order of chunks_ when there is no table memory
    ChunkMemory* memory_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    int level_ = FirstLevel;
};

// Offsets of a column's texts by row (see Arena). The texts of a chunk of rows are stored one after another
// as the list loads, so the offsets of a column of short texts lie close together there: a chunk keeps them
// as 16 bits each, the distance from a base of its own, while every offset set in it lies within 64 KB from
// the first one, and only the chunk where one does not (a long text, a new block, a text stored after the
// load) is held at 32 bits again. A narrow cell holds the distance plus one and a zero holds offset 0, what a
// cell never set reads as: the null cells, whose offsets are never set, and offsets of 0 never turn a chunk
// wide.
class OffsetRowVector {
public:
    static constexpr size_t ChunkBits = 10;
    static constexpr size_t ChunkSize = size_t(1) << ChunkBits;
    static constexpr size_t FirstChunk = 16;

    using Ref = WriteRef<OffsetRowVector, uint32_t>;

    void SetMemory(ChunkMemory* memory) { memory_ = memory; }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool IsNarrow(size_t chunk) const { return !chunks_[chunk].wide; }
    void resize(size_t n) {
        if (n > capacity_) Reserve(n);
        size_ = n;
    }
    void clear() {
        chunks_.clear();
        size_ = 0;
        capacity_ = 0;
    }
    uint32_t operator[](size_t i) const {
        const Chunk& c = chunks_[i >> ChunkBits];
        const size_t at = i & (ChunkSize - 1);
        if (c.wide) return static_cast<const uint32_t*>(c.cells)[at];
        const uint32_t d = static_cast<const uint16_t*>(c.cells)[at];
        return d == 0 ? 0 : c.bias + d;
    }
    Ref operator[](size_t i) { return Ref(this, i); }
    void Set(size_t i, uint32_t value) {
        Chunk& c = chunks_[i >> ChunkBits];
        const size_t at = i & (ChunkSize - 1);
        if (!c.wide) {
            if (value == 0) {
                static_cast<uint16_t*>(c.cells)[at] = 0;
                return;
            }
            if (!c.based) { // the first offset the chunk holds is its base
                c.bias = value - 1;
                c.based = true;
            }
            const uint32_t d = value - c.bias; // modulo 2^32, as it is read
            if (d - 1 < 0xFFFF) {
                static_cast<uint16_t*>(c.cells)[at] = uint16_t(d);
                return;
            }
            Widen(i >> ChunkBits);
        }
        static_cast<uint32_t*>(c.cells)[at] = value;
    }

private:
    struct Chunk {
        void* cells = nullptr;
        std::unique_ptr<char[]> owned; // the cells when there is no table memory
        uint32_t bias = 0;             // a narrow cell d other than 0 reads as bias + d
        bool based = false;            // bias is set, by the first offset other than 0
        bool wide = false;             // the cells are the offsets themselves
    };
    size_t ChunkRows(size_t c) const { return c == 0 ? std::min(capacity_, ChunkSize) : ChunkSize; }
    Chunk NewChunk(size_t rows, bool wide) {
        Chunk c;
        const size_t bytes = rows * (wide ? sizeof(uint32_t) : sizeof(uint16_t));
        if (memory_) {
            c.cells = memory_->Allocate(bytes);
        } else {
            c.owned.reset(new char[bytes]());
            c.cells = c.owned.get();
        }
        c.wide = wide;
        return c;
    }
    void Reserve(size_t n) {
        if (capacity_ < ChunkSize) {
            // As RowVector: the first chunk moves into a larger one, wide or narrow as it is.
            const size_t rows = FirstChunkRows(capacity_, n, FirstChunk, ChunkSize);
            if (chunks_.empty()) {
                chunks_.push_back(NewChunk(rows, false));
            } else {
                Chunk& first = chunks_[0];
                Chunk grown = NewChunk(rows, first.wide);
                std::memcpy(grown.cells, first.cells,
                            std::min(size_, capacity_) * (first.wide ? sizeof(uint32_t) : sizeof(uint16_t)));
                grown.bias = first.bias;
                grown.based = first.based;
                first = std::move(grown);
            }
            capacity_ = rows;
        }
        while (capacity_ < n) {
            chunks_.push_back(NewChunk(ChunkSize, false));
            capacity_ += ChunkSize;
        }
    }
    // Chunk c again as the offsets themselves, values kept; narrow cells it leaves in the table's memory
    // go with the table.
    void Widen(size_t c) {
        const size_t rows = ChunkRows(c);
        Chunk wide = NewChunk(rows, true);
        const auto* narrow = static_cast<const uint16_t*>(chunks_[c].cells);
        auto* cells = static_cast<uint32_t*>(wide.cells);
        for (size_t i = 0; i < rows; ++i)
            cells[i] = narrow[i] == 0 ? 0 : chunks_[c].bias + narrow[i];
        chunks_[c] = std::move(wide);
    }

    std::vector<Chunk> chunks_;
    ChunkMemory* memory_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

template <> class RowVector<double> : public NarrowingRowVector<double, int32_t, int16_t> {};
template <> class RowVector<uint32_t> : public NarrowingRowVector<uint32_t, uint16_t> {};

enum class CellState : uint8_t {
    Null,
    Value, // a value of the column's kind
    Text   // a text in a column of another kind that does not read as one (kept as text)
};

// Cell states by row. While the cells are values (or texts) up to some row and null after it, as a list
// loads row by row and as a column that is always filled or always empty stays, no state is held per row;
// the first cell that breaks that run gives every row its own.
template <> class RowVector<CellState> {
public:
    using Ref = WriteRef<RowVector, CellState>;

    RowVector() = default;
    RowVector(RowVector&&) noexcept = default;
    RowVector& operator=(RowVector&&) noexcept = default;

    void SetMemory(ChunkMemory* memory) { cells_.SetMemory(memory); }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool HoldsRows() const { return !run_; }
    void resize(size_t n) {
        if (run_)
            runEnd_ = std::min(runEnd_, n);
        else
            cells_.resize(n);
        size_ = n;
    }
    void clear() {
        cells_.clear();
        run_ = true;
        runEnd_ = 0;
        runState_ = CellState::Null;
        size_ = 0;
    }
    CellState operator[](size_t i) const {
        if (run_) return i < runEnd_ ? runState_ : CellState::Null;
        return CellState(cells_[i]);
    }
    Ref operator[](size_t i) { return Ref(this, i); }
    void Set(size_t i, CellState s) {
        if (run_) {
            if (i < runEnd_ ? s == runState_ : s == CellState::Null) return;
            if (i == runEnd_ && (runEnd_ == 0 || s == runState_)) {
                runState_ = s;
                ++runEnd_;
                return;
            }
            cells_.resize(size_);
            for (size_t r = 0; r < runEnd_; ++r)
                cells_[r] = uint8_t(runState_);
            run_ = false;
        }
        cells_[i] = uint8_t(s);
    }

private:
    RowVector<uint8_t> cells_; // once the run is broken
    bool run_ = true;
    size_t runEnd_ = 0; // rows [0, runEnd_) hold runState_, the rest are null
    CellState runState_ = CellState::Null;
    size_t size_ = 0;
};

struct Column {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool kindKnown = false; // false until a value shows the kind of an expression column

    RowVector<CellState> state; // CellState::Null is zero
    RowVector<double> num; // Integer, Real; Date as Julian day; DateTime as ms since the epoch; Time as ms
    OffsetRowVector off;   // Text cells (and Text-state cells of other kinds) in chars
    RowVector<uint32_t> len;
    Arena<char> chars; // UTF-8
    RowVector<QByteArray> blobs;

    // Caches for filtering and sorting, dropped whenever a cell changes.
    mutable bool foldedValid = false;
    // The case-folded text form of every cell (UTF-8). A text column's copy usually lies at the loaded
    // texts' own offsets (off, len), its blocks being those of `chars` read in place; else (other kinds,
    // texts whose folded form has another length, rows read again) at foldedOff/foldedLen. A block that
    // folding would change is not copied but folded as it is read (see FoldsOnRead): a copy of the texts of
    // every searched column cost a quarter of the list's memory, reading them folded costs a keystroke
    // little.
    mutable Arena<char> folded;
    mutable std::vector<char> foldedOnRead; // per block of `folded`: its texts are read folded
    bool FoldsOnRead(uint32_t offset) const {
        const size_t b = offset >> Arena<char>::PlaceBits;
        return b < foldedOnRead.size() && foldedOnRead[b];
    }
    mutable bool foldedAtLoaded = false;
    mutable std::vector<uint32_t> foldedOff;
    mutable std::vector<uint32_t> foldedLen;
    uint32_t FoldedOff(size_t r) const { return foldedAtLoaded ? off[r] : foldedOff[r]; }
    uint32_t FoldedLen(size_t r) const { return foldedAtLoaded ? len[r] : foldedLen[r]; }
    // Per row, the CharBit of every byte of the folded text: a cell that lacks a bit of a text cannot
    // contain it, and for a single letter the bit alone answers. None when no cell holds a text
    // (foldedBytes, the length of all folded texts, is 0); foldedCharsAll holds the bits of every cell.
    mutable std::vector<uint32_t> foldedChars;
    mutable uint32_t foldedCharsAll = 0;
    mutable size_t foldedBytes = 0;
    // What BuildFolded needs of a text column the list searches (Table::searched), gathered while its texts
    // are stored by the load, each one read once while it is at hand: every row's CharBits and, per block of
    // `chars`, whether folding changes a text of it. BuildFolded then reads no text again, so a key typed
    // straight after a load does not wait for the searched columns to be read through. Given up (`on`
    // false) for a text that cannot be folded in place; dropped with the caches, as a changed cell makes it
    // stale, and taken over by BuildFolded.
    struct Gathered {
        bool on = false;
        std::vector<char> blockFolds;       // per block of `chars`
        std::vector<uint32_t> bits;         // per row, up to the last text stored
        std::vector<char> sharedBlockFolds; // per block of `shareSource` for the texts read there
        uint32_t all = 0;
        size_t bytes = 0;
    };
    mutable Gathered gathered;
    // A column whose texts are often the start of another column's text of the same row (a short form of a
    // long text) keeps such a text as a view into the other column's bytes rather than as a copy. While the
    // rows load, `shareSource` is that column and a shared cell's offset is the other column's; FinishSharing
    // then puts the other column's blocks in front of this one's own (sharedBlocks of them), read in place.
    // Nothing is ever written into them: a text stored later goes into this column's own blocks.
    const Column* shareSource = nullptr;
    std::vector<uint64_t> sharedRows; // while loading: a bit per row whose text is the other column's
    size_t sharedBlocks = 0;
    mutable bool numbersValid = false;
    // Where each cell's folded text lies, ordered by place: its offset in `folded`, its length and its row
    // (twelve bytes a row: with one for every searched column, a wider span cost more than the texts).
    struct Span {
        uint32_t at;
        uint32_t length;
        int row;
        // The place as (block << 32 | place in the block), so that a match's place compares directly.
        uint64_t Start() const {
            using Folded = Arena<char>;
            return (uint64_t(at >> Folded::PlaceBits) << 32) | (at & (Folded::MaxBlock - 1));
        }
        uint64_t End() const { return Start() + length; }
    };
    // Kept only when the texts do not lie in row order (rows folded again after a change); in row order the
    // spans are FoldedOff and FoldedLen themselves, null rows reading as empty spans at the start.
    mutable std::vector<Span> foldedSpans;
    mutable bool spansInRowOrder = false;
    bool SpansReady() const { return spansInRowOrder || !foldedSpans.empty(); }
    size_t SpanCount() const {
        if (!spansInRowOrder) return foldedSpans.size();
        return std::min(foldedAtLoaded ? off.size() : foldedOff.size(), size_t(Rows()));
    }
    Span SpanAt(size_t i) const {
        return spansInRowOrder ? Span{FoldedOff(i), FoldedLen(i), int(i)} : foldedSpans[i];
    }
    mutable RowVector<double> numbers; // the text of a Text column read as a number (NaN when it is none)
    // The last text searched for anywhere in the column's cells ("like '%x%'") and the rows that held it:
    // while the user types on, a longer text can only be in those rows.
    mutable std::string lastContains;
    mutable std::vector<uint64_t> lastContainsRows; // a bit per row (RowBit): held it
    // What follows that text in each row that held it: the CharBit of the byte after every place it stands
    // (nothing where a cell ends with it), made on a worker thread while the user pauses. The next key
    // usually types one letter on, and these bits then answer it without reading the texts. Valid while
    // followOf is lastContains.
    mutable std::string followOf;
    mutable std::vector<uint32_t> follow;
    // Room for the rows of the next search, kept between keystrokes: fresh memory costs a page fault per
    // page, which is most of a keystroke.
    mutable std::vector<uint64_t> searchRows;
    mutable std::vector<std::optional<QCollatorSortKey>> sortKeys;

    int Rows() const { return int(state.size()); }
    bool IsNumeric() const { return kind == FieldKind::Integer || kind == FieldKind::Real; }
    bool UsesNum() const { return kind != FieldKind::Text && kind != FieldKind::Blob; }

    void SetKind(FieldKind k);
    // Called for every column of every row while loading, so kept inline. Only the states grow with the rows:
    // the values of a row are given room when the first of them is stored, so that a column whose cells are
    // all null (many a catalogue leaves whole columns empty) takes no room for them. A value is read only
    // where the state says one was stored.
    void Grow(int rows) { state.resize(size_t(rows)); }
    // The room for row r's number, given on first use (see Grow).
    RowVector<double>::Ref NumSlot(int r) {
        if (num.size() <= size_t(r)) num.resize(state.size());
        return num[size_t(r)];
    }
    void SetNull(int r);
    void SetNumber(int r, double v);                      // an integer or real value
    void SetTextUtf8(int r, const char* utf8, int bytes); // a text as read from the database
    void SetText(int r, const char16_t* text, int length);
    void SetBlob(int r, const QByteArray& bytes);
    void SetVariant(int r, const QVariant& v);
    void CopyCell(int r, const Column& from, int fromRow); // of a column of the same kind
    void DropCaches() const;
    // DropCaches, and their memory goes back too (a list about to be read again would hold it meanwhile).
    void ReleaseCaches() const;
    // Once the rows are loaded: the texts read in the share source's bytes keep them (see shareSource).
    void FinishSharing();

    QString TextOf(int r) const;     // Text cells and Text-state cells
    QByteArray BytesOf(int r) const; // the same as UTF-8, without a copy (valid while the column lives)
    QVariant Value(int r) const;
    QString DisplayText(int r) const;
    QString FilterText(int r) const; // the text a "like" sees: dates as yyyy-MM-dd
    void BuildFolded() const;
    void BuildFoldedSpans() const; // after BuildFolded
    // Brings the caches that exist up to date after row r was read again or added.
    void RefreshCaches(int r, const QCollator& collator) const;
    void BuildNumbers() const;

private:
    void EnsureTextSlots();
    QByteArray& BlobSlot(int r) {
        if (blobs.size() <= size_t(r)) blobs.resize(state.size());
        return blobs[size_t(r)];
    }
    void StoreBytes(int r, const char* utf8, int bytes);
    void Gather(int r, uint32_t at, const char* utf8, uint32_t bytes, bool shared);
    bool StoreShared(int r, const char* utf8, uint32_t bytes);
    void FoldRow(int r) const;
    bool FoldAtLoaded() const;
    double NumberOf(int r) const;
};

struct Table {
    std::unique_ptr<ChunkMemory> memory = std::make_unique<ChunkMemory>(); // before the columns that use it
    std::vector<Column> columns;
    QHash<QString, int> index; // lower-case name -> first column of that name
    int rows = 0;
    std::vector<bool> alive; // false for a row that left the list
    // The columns a list searches on every key: set before LoadTable (which keeps it), their search copies
    // are gathered as the rows load (see Column::Gathered).
    QStringList searched;
    // Text columns that may keep their texts in another column's bytes (see Column::shareSource): lower-case
    // column name -> the name of the column whose text a cell often starts, which the statement gives before
    // it. Set before LoadTable, which keeps it.
    QHash<QString, QString> sharedTexts;

    int AddRow();
    int FieldIndex(const QString& name) const;
    void AddColumn(const QString& name, std::optional<FieldKind> kind);
    void FinishSharing(); // once the rows are loaded (Column::FinishSharing)
    void DropCaches() const;
    // DropCaches, and their memory goes back too (a list about to be read again would hold it meanwhile).
    void ReleaseCaches() const;
    // Once the rows are loaded: the room the last blocks of texts and cells have left goes back.
    void ReleaseUnused();
};

// A table of these columns of `from` holding copies of these rows, in this order.
void CopyTableRows(const Table& from, const std::vector<int>& rows, const std::vector<int>& columns,
                   Table* into);

// Loads the statement's result whole into the table. SQLite is read through the driver's own handle, without
// a value object per cell; the server providers through the Qt driver.
bool LoadTable(Connection* connection, const QString& sql, Table* into, QString* error);
// The same with values bound to the "?" placeholders of the statement (numbers, texts, null).
bool LoadTable(Connection* connection, const QString& sql, const QVariantList& values, Table* into,
               QString* error);

// The bit of a byte of folded text in Column::foldedChars: a to z have a bit of their own (A to Z share
// theirs, for texts read folded), the other ASCII bytes share five, and every byte of a character beyond
// ASCII has the last: folding keeps a character's length, but not always its bytes.
inline uint32_t CharBit(unsigned char c) {
    if (c >= 'a' && c <= 'z') return uint32_t(1) << (c - 'a');
    if (c >= 'A' && c <= 'Z') return uint32_t(1) << (c - 'A');
    if (c >= 0x80) return uint32_t(1) << 31;
    return uint32_t(1) << (26 + c % 5);
}
inline bool HasOwnCharBit(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

// Sets of rows as a bit per row, 64 rows to a word: the searches of a column keep a few such sets between
// keystrokes, and a byte per row made them cost more than the texts of short columns.
inline size_t RowWords(size_t rows) {
    return (rows + 63) / 64;
}
inline bool RowBit(const std::vector<uint64_t>& bits, size_t r) {
    return (bits[r >> 6] >> (r & 63)) & 1;
}
inline void SetRowBit(std::vector<uint64_t>& bits, size_t r) {
    bits[r >> 6] |= uint64_t(1) << (r & 63);
}

// Case folding for comparisons that ignore letter case: every UTF-16 unit on its own (Czech letters
// included), accents kept.
void FoldCase(const char16_t* in, int length, char16_t* out);
// For a block of Column::folded read folded (whose characters keep their length when folded): the folded
// form of `length` bytes from a character's start into out, and whether the folded form of the text at
// `raw` starts with the `length` bytes of `folded` (false when raw is inside a character).
void FoldOnRead(const char* raw, uint32_t length, char* out);
bool FoldedStartsWith(const char* raw, const char* folded, size_t length);
// The folded text in UTF-8 as the filter compares it (a lone surrogate as its own three bytes, so that every
// UTF-16 unit keeps a form of its own).
std::string FoldedUtf8(QStringView text);
// Dates in texts: "yyyy-MM-dd" (a time after it is ignored), else d.M.yyyy; nullopt when none.
std::optional<qint64> ParseDateText(QStringView text);
std::optional<qint64> ParseDateTimeText(QStringView text); // ms since the epoch, local time
std::optional<qint64> ParseTimeText(QStringView text);     // ms since midnight
