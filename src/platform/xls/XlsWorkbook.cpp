#include "platform/xls/XlsWorkbook.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// Record numbers of the workbook stream.
enum : quint16 {
    RecEof = 0x000A,
    RecCodePage = 0x0042,
    RecWindow1 = 0x003D,
    RecFont = 0x0031,
    RecXf = 0x00E0,
    RecStyle = 0x0293,
    RecBoundSheet = 0x0085,
    RecSst = 0x00FC,
    RecContinue = 0x003C,
    RecDimensions = 0x0200,
    RecColInfo = 0x007D,
    RecLabelSst = 0x00FD,
    RecNumber = 0x0203,
    RecBlank = 0x0201,
    RecWindow2 = 0x023E,
    RecBof = 0x0809,
};

constexpr int MaxRecordData = 8224;
constexpr int MaxTextLength = 32767; // the longest text a cell can hold
constexpr int FirstCellXf = 15;      // 15 style formats come first; the cell formats follow
constexpr qint64 SpillBytes = 1 << 20;

void U8(QByteArray& b, quint8 v) {
    b.append(char(v));
}
void U16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void U32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

void Record(QByteArray& out, quint16 id, const QByteArray& data) {
    U16(out, id);
    U16(out, quint16(data.size()));
    out.append(data);
}

bool IsWide(const QString& s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

void Chars(QByteArray& b, QStringView s, bool wide) {
    // An empty view may have no data at all, and the byte-order copy must not be handed a null source.
    if (s.isEmpty()) return;
    if (wide) {
        const qsizetype at = b.size();
        b.resize(at + s.size() * 2);
        qToLittleEndian<quint16>(s.utf16(), s.size(), b.data() + at);
    } else {
        const qsizetype at = b.size();
        b.resize(at + s.size());
        char* out = b.data() + at;
        for (QChar c : s)
            *out++ = char(c.unicode());
    }
}

// A text with a one-byte length, as sheet and font names are stored.
void ShortText(QByteArray& b, const QString& s) {
    bool wide = IsWide(s);
    U8(b, quint8(s.size()));
    U8(b, wide ? 1 : 0);
    Chars(b, s, wide);
}

QByteArray Bof(quint16 kind) {
    QByteArray d;
    U16(d, 0x0600); // this version of the format
    U16(d, kind);   // 0x0005 workbook globals, 0x0010 sheet
    U16(d, 0x0DBB);
    U16(d, 0x07CC);
    U32(d, 0);
    U32(d, 0x06);
    QByteArray r;
    Record(r, RecBof, d);
    return r;
}

QByteArray Font(bool bold) {
    QByteArray d;
    U16(d, 200);          // 10 points in twips
    U16(d, bold ? 1 : 0); // the old bold flag, which some readers still look at; not italic, not struck out
    U16(d, 0x7FFF);       // the window's text colour
    U16(d, bold ? 700 : 400);
    U16(d, 0); // no super- or subscript
    U8(d, 0);  // not underlined
    U8(d, 0);  // family
    U8(d, 0);  // character set: the texts are stored in Unicode anyway
    U8(d, 0);
    ShortText(d, QStringLiteral("Arial"));
    return d;
}

// Font index 4 does not exist in the format, so the bold font written fifth has index 5.
constexpr quint16 BoldFont = 5;
constexpr quint8 ThinLine = 1;
constexpr quint8 Black = 8;

QByteArray Xf(bool styleXf, quint16 font, bool borders, quint8 usedAttributes) {
    QByteArray d;
    U16(d, font);
    U16(d, 0);                         // the "General" number format
    U16(d, styleXf ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell format the Normal style
    U8(d, 0x20);                       // aligned to the bottom
    U8(d, 0);                          // no rotation
    U8(d, 0);                          // no indent
    U8(d, usedAttributes);
    quint32 lines = 0;
    quint32 colours = 0;
    if (borders) {
        lines = ThinLine | ThinLine << 4 | ThinLine << 8 | ThinLine << 12 | quint32(Black) << 16 |
                quint32(Black) << 23;
        colours = Black | Black << 7;
    }
    U32(d, lines);
    U32(d, colours);
    U16(d, 0x20C0); // pattern colours: the window's defaults
    return d;
}

} // namespace

// The shared string table. Each distinct text is kept once, already as the table stores it (its length in
// characters, a flag byte, the characters in one byte each or, with the flag 1, in two), one after another in
// the order of their numbers, in blocks that a text never crosses; a hash table finds a text again. A long
// export holds hundreds of thousands of distinct texts: kept as strings, each was a block of memory of its
// own, and the export spent most of its time (the more the busier the machine) on fresh memory.
struct XlsWorkbook::StringIndex {
    static constexpr qsizetype BlockBytes = qsizetype(1) << 20; // more than the longest text takes
    std::vector<QByteArray> blocks;
    std::vector<quint64> place; // per text: block << 32 | offset
    struct Slot {
        quint32 hash = 0;
        quint32 number = 0; // the text's number + 1; 0 for an empty slot
    };
    std::vector<Slot> buckets = std::vector<Slot>(1024);
    QByteArray entry; // the text being looked up, as the table stores it

    const char* At(quint32 number, qsizetype* size) const {
        const quint64 p = place[number];
        const QByteArray& b = blocks[size_t(p >> 32)];
        const char* at = b.constData() + (p & 0xFFFFFFFF);
        const quint16 length = qFromLittleEndian<quint16>(at);
        *size = 3 + qsizetype(length) * (at[2] ? 2 : 1);
        return at;
    }
    void Grow() {
        std::vector<Slot> bigger(buckets.size() * 2);
        const size_t mask = bigger.size() - 1;
        for (const Slot& s : buckets) {
            if (!s.number) continue;
            size_t i = s.hash & mask;
            while (bigger[i].number)
                i = (i + 1) & mask;
            bigger[i] = s;
        }
        buckets.swap(bigger);
    }
    // The number of the text in `entry`, added when it is new.
    quint32 Find(bool* added) {
        const quint32 hash = quint32(qHashBits(entry.constData(), size_t(entry.size())));
        const size_t mask = buckets.size() - 1;
        size_t i = hash & mask;
        for (; buckets[i].number; i = (i + 1) & mask) {
            if (buckets[i].hash != hash) continue;
            qsizetype size = 0;
            const char* at = At(buckets[i].number - 1, &size);
            if (size == entry.size() && std::memcmp(at, entry.constData(), size_t(size)) == 0) {
                *added = false;
                return buckets[i].number - 1;
            }
        }
        if (blocks.empty() || blocks.back().size() + entry.size() > BlockBytes) {
            blocks.emplace_back();
            blocks.back().reserve(BlockBytes);
        }
        const quint32 number = quint32(place.size());
        place.push_back(quint64(blocks.size() - 1) << 32 | quint64(blocks.back().size()));
        blocks.back().append(entry);
        buckets[i] = Slot{hash, number + 1};
        if (place.size() * 2 > buckets.size()) Grow();
        *added = true;
        return number;
    }
};

struct XlsWorkbook::Sheet {
    QString name;
    QByteArray cells; // finished cell records not yet spilled
    std::unique_ptr<QTemporaryFile> spill;
    qint64 spilledBytes = 0;
    bool empty = true;
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0; // 0-based, inclusive
    std::array<int, MaxColumns> textWidth{};
    std::array<int, MaxColumns> width{};
    std::array<bool, MaxColumns> used{};

    qint64 CellBytes() const { return spilledBytes + cells.size(); }
};

XlsWorkbook::XlsWorkbook(const QString& firstSheetName) : stringIndex(std::make_unique<StringIndex>()) {
    AddSheet(firstSheetName);
}

XlsWorkbook::~XlsWorkbook() = default;

XlsWorkbook::Sheet* XlsWorkbook::At(int sheet) const {
    if (sheet < 0 || sheet >= int(sheets.size())) return nullptr;
    return sheets[size_t(sheet)].get();
}

QString XlsWorkbook::SheetName(int sheet) const {
    Sheet* s = At(sheet);
    return s ? s->name : QString();
}

void XlsWorkbook::SetSheetName(int sheet, const QString& name) {
    if (Sheet* s = At(sheet)) s->name = name.left(MaxSheetNameLength);
}

int XlsWorkbook::AddSheet(const QString& name) {
    return InsertSheet(SheetCount(), name);
}

int XlsWorkbook::InsertSheet(int before, const QString& name) {
    before = std::clamp(before, 0, SheetCount());
    auto s = std::make_unique<Sheet>();
    s->name = name.left(MaxSheetNameLength);
    sheets.insert(sheets.begin() + before, std::move(s));
    return before;
}

QString XlsWorkbook::RowLimitMessage() {
    return QString::fromUtf8(
               "List sešitu xls pojme nejvýše %1 řádků a %2 sloupců; další data se do něj nevešla.")
        .arg(MaxRows)
        .arg(MaxColumns);
}

quint32 XlsWorkbook::SharedString(QStringView text, bool wide) {
    ++sharedStringUses;
    // Written in place: this runs for every text cell of an export.
    QByteArray& e = stringIndex->entry;
    e.resize(3);
    char* head = e.data();
    qToLittleEndian<quint16>(quint16(text.size()), head);
    head[2] = wide ? 1 : 0;
    Chars(e, text, wide);
    bool added = false;
    const quint32 number = stringIndex->Find(&added);
    if (added) ++sharedStringCount;
    return number;
}

bool XlsWorkbook::PutCell(int sheet, int row, int column, const QByteArray& record, int textWidth) {
    Sheet* s = At(sheet);
    if (!s) {
        error = QStringLiteral("Sešit nemá list %1.").arg(sheet);
        return false;
    }
    int r = row - 1, c = column - 1;
    if (s->empty) {
        s->firstRow = s->lastRow = r;
        s->firstColumn = s->lastColumn = c;
        s->empty = false;
    } else {
        s->firstRow = std::min(s->firstRow, r);
        s->lastRow = std::max(s->lastRow, r);
        s->firstColumn = std::min(s->firstColumn, c);
        s->lastColumn = std::max(s->lastColumn, c);
    }
    s->used[size_t(c)] = true;
    s->textWidth[size_t(c)] = std::max(s->textWidth[size_t(c)], textWidth);
    if (s->cells.capacity() < SpillBytes) s->cells.reserve(SpillBytes + 64);
    // Copied into the room reserved above, without the general insertion's checks.
    const qsizetype at = s->cells.size();
    s->cells.resize(at + record.size());
    std::memcpy(s->cells.data() + at, record.constData(), size_t(record.size()));
    if (s->cells.size() >= SpillBytes) {
        if (!s->spill) {
            s->spill =
                std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tavrino-xls-XXXXXX"));
            if (!s->spill->open()) {
                s->spill.reset();
                return true; // keep the cells in memory then
            }
        }
        if (s->spill->write(s->cells) == s->cells.size()) {
            s->spilledBytes += s->cells.size();
            s->cells.resize(0); // keeps its room for the next rows
        }
    }
    return true;
}

static bool InRange(int row, int column) {
    return row >= 1 && row <= XlsWorkbook::MaxRows && column >= 1 && column <= XlsWorkbook::MaxColumns;
}

bool XlsWorkbook::SetText(int sheet, int row, int column, const QString& text, XlsStyle style) {
    if (!InRange(row, column)) {
        error = RowLimitMessage();
        return false;
    }
    if (!At(sheet)) return PutCell(sheet, row, column, {}, 0);
    const QStringView t = QStringView(text).left(MaxTextLength);
    int widest = 0, line = 0;
    char16_t all = 0;
    for (QChar c : t) {
        line = c == QLatin1Char('\n') ? 0 : line + 1;
        widest = std::max(widest, line);
        all |= c.unicode();
    }
    // The record is built in place: a long export writes millions of them.
    char r[14];
    qToLittleEndian<quint16>(t.isEmpty() ? RecBlank : RecLabelSst, r);
    qToLittleEndian<quint16>(t.isEmpty() ? 6 : 10, r + 2);
    qToLittleEndian<quint16>(quint16(row - 1), r + 4);
    qToLittleEndian<quint16>(quint16(column - 1), r + 6);
    qToLittleEndian<quint16>(quint16(FirstCellXf + int(style)), r + 8);
    if (t.isEmpty()) {
        // An empty text is a formatted blank cell, as spreadsheet programs store it; readers choke on an
        // empty shared string.
        return PutCell(sheet, row, column, QByteArray::fromRawData(r, 10), 0);
    }
    qToLittleEndian<quint32>(SharedString(t, all > 0xFF), r + 10);
    return PutCell(sheet, row, column, QByteArray::fromRawData(r, 14), widest);
}

bool XlsWorkbook::SetNumber(int sheet, int row, int column, double value, XlsStyle style) {
    if (!InRange(row, column)) {
        error = RowLimitMessage();
        return false;
    }
    QByteArray d;
    U16(d, quint16(row - 1));
    U16(d, quint16(column - 1));
    U16(d, quint16(FirstCellXf + int(style)));
    quint64 bits;
    std::memcpy(&bits, &value, sizeof bits);
    U32(d, quint32(bits));
    U32(d, quint32(bits >> 32));
    QByteArray r;
    Record(r, RecNumber, d);
    return PutCell(sheet, row, column, r, int(QString::number(value, 'g', 15).size()));
}

int XlsWorkbook::LastRow(int sheet) const {
    Sheet* s = At(sheet);
    return s && !s->empty ? s->lastRow + 1 : 0;
}

void XlsWorkbook::SetColumnWidth(int sheet, int column, int width) {
    Sheet* s = At(sheet);
    if (s && column >= 1 && column <= MaxColumns)
        s->width[size_t(column - 1)] = std::clamp(width, 0, 255 * 256);
}

int XlsWorkbook::ColumnWidth(int sheet, int column) const {
    Sheet* s = At(sheet);
    return s && column >= 1 && column <= MaxColumns ? s->width[size_t(column - 1)] : 0;
}

void XlsWorkbook::AutofitColumns(int sheet, double factor) {
    Sheet* s = At(sheet);
    if (!s) return;
    for (int c = 0; c < MaxColumns; ++c) {
        if (s->used[size_t(c)] && s->textWidth[size_t(c)] > 0)
            SetColumnWidth(sheet, c + 1, int(std::ceil(s->textWidth[size_t(c)] * 256 * factor)));
    }
}

// The shared string table, split into CONTINUE records where it outgrows one record. A text is never split
// inside its header; its characters may continue in the next record, which then starts with the flag byte.
// The walk hands each record to `sink` as Open(id), Bytes(...) and Close(length), so that the table can be
// measured without being written and written without being copied whole: it is as large as all the distinct
// texts together.
template <typename Sink>
static void WalkSharedStringTable(const std::vector<QByteArray>& blocks, quint32 count, quint32 uses,
                                  Sink& sink) {
    qsizetype used = 0; // bytes in the open record after its header
    auto open = [&](quint16 id) {
        sink.Open(id);
        used = 0;
    };
    auto bytes = [&](const char* at, qsizetype n) {
        sink.Bytes(at, n);
        used += n;
    };
    open(RecSst);
    char c[8];
    qToLittleEndian<quint32>(uses, c);
    qToLittleEndian<quint32>(count, c + 4);
    bytes(c, 8);
    for (const QByteArray& block : blocks) {
        const char* at = block.constData();
        const char* const end = at + block.size();
        while (at < end) {
            const qsizetype length = qFromLittleEndian<quint16>(at);
            const bool wide = at[2] != 0;
            const int cb = wide ? 2 : 1;
            if (used + 3 + cb > MaxRecordData) {
                sink.Close(used);
                open(RecContinue);
            }
            bytes(at, 3);
            at += 3;
            qsizetype pos = 0;
            while (pos < length) {
                const qsizetype room = (MaxRecordData - used) / cb;
                if (room == 0) {
                    sink.Close(used);
                    open(RecContinue);
                    const char flag = wide ? 1 : 0;
                    bytes(&flag, 1);
                    continue;
                }
                const qsizetype n = std::min(room, length - pos);
                bytes(at, n * cb);
                at += n * cb;
                pos += n;
            }
        }
    }
    sink.Close(used);
}

namespace {

struct SstMeasure {
    qint64 size = 0;
    void Open(quint16) { size += 4; }
    void Bytes(const char*, qsizetype n) { size += n; }
    void Close(qsizetype) {}
};

// Collects whole records and hands them on in pieces of about SpillBytes.
struct SstWriter {
    std::function<bool(const char*, qint64)> put;
    QByteArray out;
    qsizetype head = 0;
    bool ok = true;
    void Open(quint16 id) {
        head = out.size();
        U16(out, id);
        U16(out, 0);
    }
    void Bytes(const char* at, qsizetype n) { out.append(at, n); }
    void Close(qsizetype used) {
        qToLittleEndian<quint16>(quint16(used), out.data() + head + 2);
        if (out.size() >= SpillBytes) Flush();
    }
    void Flush() {
        ok = ok && put(out.constData(), out.size());
        out.resize(0);
    }
};

} // namespace

static int ColInfoCount(const std::array<int, XlsWorkbook::MaxColumns>& width) {
    return int(std::count_if(width.begin(), width.end(), [](int w) { return w > 0; }));
}

static qint64 SheetStreamSize(qint64 cellBytes, int colInfos) {
    return 20 + 18 + qint64(colInfos) * 16 + cellBytes + 22 + 4;
}

QByteArray XlsWorkbook::Globals(const std::vector<quint32>& sheetOffsets) const {
    QByteArray g = Bof(0x0005);
    QByteArray d;
    U16(d, 1200); // texts are UTF-16
    Record(g, RecCodePage, d);
    d.clear();
    U16(d, 0);
    U16(d, 0);
    U16(d, 0x4000);
    U16(d, 0x2000);
    U16(d, 0x0038); // scroll bars and sheet tabs shown
    U16(d, 0);      // the first sheet is active
    U16(d, 0);
    U16(d, 1);
    U16(d, 0x0258);
    Record(g, RecWindow1, d);
    for (int i = 0; i < 4; ++i)
        Record(g, RecFont, Font(false));
    Record(g, RecFont, Font(true));
    // The 15 style formats every workbook carries, then the cell formats in the order of XlsStyle.
    for (int i = 0; i < FirstCellXf; ++i) {
        quint16 font = (i == 1 || i == 2) ? 1 : (i == 3 || i == 4) ? 2 : 0;
        Record(g, RecXf, Xf(true, font, false, i == 0 ? 0x00 : 0xF4));
    }
    Record(g, RecXf, Xf(false, 0, false, 0x00));
    Record(g, RecXf, Xf(false, BoldFont, false, 0x08));
    Record(g, RecXf, Xf(false, 0, true, 0x20));
    Record(g, RecXf, Xf(false, BoldFont, true, 0x28));
    d.clear();
    U16(d, 0x8000); // the built-in Normal style on style format 0
    U8(d, 0);
    U8(d, 0xFF);
    Record(g, RecStyle, d);
    for (size_t i = 0; i < sheets.size(); ++i) {
        d.clear();
        U32(d, i < sheetOffsets.size() ? sheetOffsets[i] : 0);
        U16(d, 0); // a visible worksheet
        ShortText(d, sheets[i]->name);
        Record(g, RecBoundSheet, d);
    }
    return g; // the shared string table and the end of the globals follow
}

namespace {

// The compound-file container: 512-byte sectors; the stream's sectors first, then the directory sector, the
// allocation table and, for streams beyond about 7 MB, the sectors that list the allocation table's sectors.
constexpr quint32 SectorSize = 512;
constexpr quint32 EntriesPerSector = SectorSize / 4;
constexpr quint32 HeaderFatEntries = 109;
constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;
constexpr qint64 MiniStreamCutoff = 4096;

struct Layout {
    quint32 streamSectors = 0, fatSectors = 0, difatSectors = 0;
    quint32 DirSector() const { return streamSectors; }
    quint32 FirstFat() const { return streamSectors + 1; }
    quint32 FirstDifat() const { return FirstFat() + fatSectors; }
    quint32 Total() const { return streamSectors + 1 + fatSectors + difatSectors; }
};

Layout PlanSectors(qint64 streamSize) {
    Layout l;
    l.streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
    l.fatSectors = 1;
    for (;;) {
        quint32 fat = (l.Total() + EntriesPerSector - 1) / EntriesPerSector;
        quint32 difat = fat > HeaderFatEntries
                            ? (fat - HeaderFatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1)
                            : 0;
        if (fat == l.fatSectors && difat == l.difatSectors) return l;
        l.fatSectors = fat;
        l.difatSectors = difat;
    }
}

QByteArray Header(const Layout& l) {
    QByteArray h;
    h.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    h.append(16, '\0');
    U16(h, 0x003E);
    U16(h, 0x0003);
    U16(h, 0xFFFE);
    U16(h, 9); // 512-byte sectors
    U16(h, 6); // 64-byte mini sectors
    h.append(6, '\0');
    U32(h, 0);
    U32(h, l.fatSectors);
    U32(h, l.DirSector());
    U32(h, 0);
    U32(h, quint32(MiniStreamCutoff));
    U32(h, EndOfChain); // no mini allocation table
    U32(h, 0);
    U32(h, l.difatSectors ? l.FirstDifat() : EndOfChain);
    U32(h, l.difatSectors);
    for (quint32 i = 0; i < HeaderFatEntries; ++i)
        U32(h, i < l.fatSectors ? l.FirstFat() + i : FreeSect);
    return h;
}

QByteArray DirEntry(const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
    QByteArray e;
    QByteArray n;
    Chars(n, name, true);
    U16(n, 0);
    e.append(n);
    e.append(64 - n.size(), '\0');
    U16(e, name.isEmpty() ? 0 : quint16(n.size()));
    U8(e, type);
    U8(e, 1); // black
    U32(e, NoStream);
    U32(e, NoStream);
    U32(e, child);
    e.append(16 + 4 + 8 + 8, '\0');
    U32(e, start);
    U32(e, size);
    U32(e, 0);
    return e;
}

QByteArray Directory(qint64 streamSize) {
    QByteArray d = DirEntry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
    d.append(DirEntry(QStringLiteral("Workbook"), 2, NoStream, 0, quint32(streamSize)));
    d.append(DirEntry(QString(), 0, NoStream, 0, 0));
    d.append(DirEntry(QString(), 0, NoStream, 0, 0));
    return d;
}

QByteArray AllocationTables(const Layout& l) {
    QByteArray t;
    t.reserve(qsizetype(l.fatSectors + l.difatSectors) * SectorSize);
    for (quint32 s = 0; s < l.fatSectors * EntriesPerSector; ++s) {
        quint32 v = FreeSect;
        if (s < l.streamSectors)
            v = s + 1 < l.streamSectors ? s + 1 : EndOfChain;
        else if (s == l.DirSector())
            v = EndOfChain;
        else if (s >= l.FirstFat() && s < l.FirstDifat())
            v = FatSect;
        else if (s >= l.FirstDifat() && s < l.Total())
            v = DifSect;
        U32(t, v);
    }
    quint32 listed = HeaderFatEntries;
    for (quint32 k = 0; k < l.difatSectors; ++k) {
        for (quint32 i = 0; i < EntriesPerSector - 1; ++i, ++listed)
            U32(t, listed < l.fatSectors ? l.FirstFat() + listed : FreeSect);
        U32(t, k + 1 < l.difatSectors ? l.FirstDifat() + k + 1 : EndOfChain);
    }
    return t;
}

} // namespace

bool XlsWorkbook::SaveStream(const QString& path, const QByteArray& stream, QString* error) {
    const qint64 streamSize = std::max<qint64>(stream.size(), MiniStreamCutoff + 4);
    const Layout layout = PlanSectors(streamSize);
    QSaveFile file(path);
    QByteArray body = stream;
    body.append(QByteArray(qint64(layout.streamSectors) * SectorSize - stream.size(), '\0'));
    auto put = [&](const QByteArray& b) { return file.write(b) == b.size(); };
    const bool ok = file.open(QIODevice::WriteOnly) && put(Header(layout)) && put(body) &&
                    put(Directory(streamSize)) && put(AllocationTables(layout)) && file.commit();
    if (!ok && error) *error = file.errorString();
    return ok;
}

bool XlsWorkbook::Save(const QString& path) {
    error.clear();
    std::vector<quint32> offsets;
    SstMeasure sstSize;
    WalkSharedStringTable(stringIndex->blocks, sharedStringCount, sharedStringUses, sstSize);
    QByteArray globalsEnd;
    Record(globalsEnd, RecEof, {});
    qint64 globalsSize = Globals(offsets).size() + sstSize.size + globalsEnd.size();
    qint64 pos = globalsSize;
    for (const auto& s : sheets) {
        offsets.push_back(quint32(pos));
        pos += SheetStreamSize(s->CellBytes(), ColInfoCount(s->width));
    }
    qint64 streamSize = std::max(pos, MiniStreamCutoff + 4);
    if (streamSize > qint64(0xFFFFFFFF)) {
        error = QStringLiteral("Sešit je pro formát xls příliš velký.");
        return false;
    }
    Layout layout = PlanSectors(streamSize);

    QSaveFile file(path);
    auto fail = [&](const QString& why) {
        error = why.isEmpty() ? file.errorString() : why;
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly)) return fail({});
    auto write = [&](const char* at, qint64 n) { return file.write(at, n) == n; };
    auto put = [&](const QByteArray& b) { return write(b.constData(), b.size()); };

    bool ok = put(Header(layout)) && put(Globals(offsets));
    if (ok) {
        SstWriter sst{write, {}, 0, true};
        sst.out.reserve(SpillBytes + MaxRecordData + 8);
        WalkSharedStringTable(stringIndex->blocks, sharedStringCount, sharedStringUses, sst);
        sst.Flush();
        ok = sst.ok && put(globalsEnd);
    }
    for (const auto& s : sheets) {
        if (!ok) break;
        QByteArray head = Bof(0x0010);
        QByteArray d;
        if (!s->empty) {
            U32(d, quint32(s->firstRow));
            U32(d, quint32(s->lastRow + 1));
            U16(d, quint16(s->firstColumn));
            U16(d, quint16(s->lastColumn + 1));
        } else {
            // An empty sheet declares one empty cell; some readers refuse an area of nothing.
            U32(d, 0);
            U32(d, 1);
            U16(d, 0);
            U16(d, 1);
        }
        U16(d, 0);
        Record(head, RecDimensions, d);
        for (int c = 0; c < MaxColumns; ++c) {
            if (s->width[size_t(c)] <= 0) continue;
            d.clear();
            U16(d, quint16(c));
            U16(d, quint16(c));
            U16(d, quint16(s->width[size_t(c)]));
            U16(d, FirstCellXf);
            U16(d, 0);
            U16(d, 0);
            Record(head, RecColInfo, d);
        }
        ok = put(head);
        if (ok && s->spill) {
            ok = s->spill->flush() && s->spill->seek(0);
            qint64 left = s->spilledBytes;
            QByteArray chunk(qsizetype(std::min<qint64>(left, SpillBytes)), Qt::Uninitialized);
            while (ok && left > 0) {
                const qint64 n = s->spill->read(chunk.data(), std::min<qint64>(left, chunk.size()));
                ok = n > 0 && write(chunk.constData(), n);
                left -= n;
            }
            s->spill->seek(s->spilledBytes);
        }
        ok = ok && put(s->cells);
        QByteArray tail;
        d.clear();
        bool first = &s == &sheets.front();
        U16(d, first ? 0x06B6 : 0x00B6); // grid, headers, zeros shown; the first sheet selected
        U16(d, 0);
        U16(d, 0);
        U32(d, 64);
        U16(d, 0);
        U16(d, 0);
        U32(d, 0);
        Record(tail, RecWindow2, d);
        Record(tail, RecEof, {});
        ok = ok && put(tail);
    }
    // A stream not longer than the cut-off would belong in the mini stream; it is padded past it instead,
    // with zeros that readers take for the end of the records.
    qint64 padding = qint64(layout.streamSectors) * SectorSize - pos;
    ok = ok && put(QByteArray(padding, '\0'));
    QByteArray dir = Directory(streamSize);
    ok = ok && put(dir) && put(AllocationTables(layout));
    if (!ok) return fail(file.errorString().isEmpty() ? QStringLiteral("Zápis se nepodařil.") : QString());
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}
