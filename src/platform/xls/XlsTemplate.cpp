#include "platform/xls/XlsTemplate.h"
#include "platform/xls/XlsBytes.h"

#include "platform/xls/XlsWorkbook.h"

#include <QFile>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace {

// ---- reading ----

quint16 R16(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 2 > b.size()) return 0;
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 R32(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 4 > b.size()) return 0;
    return qFromLittleEndian<quint32>(b.constData() + at);
}
double RDouble(const QByteArray& b, qsizetype at) {
    if (at < 0 || at + 8 > b.size()) return 0;
    quint64 bits = qFromLittleEndian<quint64>(b.constData() + at);
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
}

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FirstSpecial = 0xFFFFFFFA; // from here on a value names no sector

const QString& Damaged() {
    static const QString text = QStringLiteral("Soubor sešitu je poškozený.");
    return text;
}

// The sectors of a chain in a table, in order, up to the value that ends it. Every sector named must lie in
// the file and be named once: a chain that leaves the file or runs into a cycle is refused.
bool Chain(quint32 start, const QList<quint32>& table, quint32 sectors, QList<quint32>& out) {
    out.clear();
    QList<bool> seen(sectors, false);
    for (quint32 s = start; s < FirstSpecial;) {
        if (s >= sectors || s >= quint32(table.size()) || seen[s]) return false;
        seen[s] = true;
        out << s;
        s = table[s];
    }
    return true;
}

// The "Workbook" stream of a compound file. The file comes from outside: every count and sector number in
// it is checked against the file's own size before it is used.
bool WorkbookStream(const QByteArray& file, QByteArray& out, QString& error) {
    if (file.size() < 512 || !file.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))) {
        error = QStringLiteral("Soubor není sešit xls.");
        return false;
    }
    // Sectors of 512 or 4096 bytes and mini sectors of 64 bytes are all the format knows.
    const quint16 sectorShift = R16(file, 0x1E);
    const quint16 miniShift = R16(file, 0x20);
    if ((sectorShift != 9 && sectorShift != 12) || miniShift != 6) {
        error = Damaged();
        return false;
    }
    const quint32 sectorSize = 1u << sectorShift;
    const quint32 miniSize = 1u << miniShift;
    const quint32 perSector = sectorSize / 4;
    // The sectors that lie in the file after its header (the last may be cut short).
    const quint32 sectors = quint32((file.size() - 1) / sectorSize);
    const quint32 cutoff = R32(file, 0x38);
    auto sectorAt = [&](quint32 s) { return qsizetype(sectorSize) * (qsizetype(s) + 1); };
    // The allocation table from the sectors that the header and the extra lists name; no more of them than
    // the file has sectors.
    QList<quint32> fatSectors;
    auto listed = [&](quint32 s) {
        if (s >= FirstSpecial) return true;
        if (s >= sectors || quint32(fatSectors.size()) >= sectors) return false;
        fatSectors << s;
        return true;
    };
    for (int i = 0; i < 109; ++i)
        if (!listed(R32(file, 0x4C + 4 * i))) {
            error = Damaged();
            return false;
        }
    QList<bool> seenDifat(sectors, false);
    for (quint32 difat = R32(file, 0x44); difat < FirstSpecial;) {
        if (difat >= sectors || seenDifat[difat]) {
            error = Damaged();
            return false;
        }
        seenDifat[difat] = true;
        const qsizetype at = sectorAt(difat);
        for (quint32 i = 0; i + 1 < perSector; ++i)
            if (!listed(R32(file, at + 4 * i))) {
                error = Damaged();
                return false;
            }
        difat = R32(file, at + sectorSize - 4);
    }
    QList<quint32> fat;
    fat.reserve(qsizetype(fatSectors.size()) * perSector);
    for (quint32 s : fatSectors)
        for (quint32 i = 0; i < perSector; ++i)
            fat << R32(file, sectorAt(s) + 4 * i);
    auto readChain = [&](quint32 start, QByteArray& data) {
        data.clear();
        QList<quint32> chain;
        if (!Chain(start, fat, sectors, chain)) return false;
        for (quint32 s : chain)
            data.append(file.mid(sectorAt(s), sectorSize));
        return true;
    };
    QByteArray dir;
    if (!readChain(R32(file, 0x30), dir)) {
        error = Damaged();
        return false;
    }
    quint32 rootStart = EndOfChain;
    for (qsizetype e = 0; e + 128 <= dir.size(); e += 128) {
        const int nameBytes = std::min<int>(R16(dir, e + 0x40), 64);
        const QString name = nameBytes >= 2
                                 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(dir.constData() + e),
                                                      nameBytes / 2 - 1)
                                 : QString();
        const quint8 type = quint8(dir.at(e + 0x42));
        if (type == 5) rootStart = R32(dir, e + 0x74);
        if (type != 2 || (name != QLatin1String("Workbook") && name != QLatin1String("Book"))) continue;
        const quint32 start = R32(dir, e + 0x74);
        const quint32 size = R32(dir, e + 0x78);
        bool whole = false;
        if (size >= cutoff) {
            whole = readChain(start, out);
        } else {
            // A small stream lives in the mini stream, in 64-byte sectors of its own table.
            QByteArray mini, miniFatBytes;
            QList<quint32> miniFat, chain;
            whole = readChain(rootStart, mini) && readChain(R32(file, 0x3C), miniFatBytes);
            for (qsizetype i = 0; whole && i + 4 <= miniFatBytes.size(); i += 4)
                miniFat << R32(miniFatBytes, i);
            whole = whole && Chain(start, miniFat, quint32(mini.size() / miniSize), chain);
            out.clear();
            for (quint32 s : chain)
                out.append(mini.mid(qsizetype(s) * miniSize, miniSize));
        }
        out = out.left(size);
        if (!whole || out.size() < qsizetype(size)) {
            error = Damaged();
            return false;
        }
        return true;
    }
    error = QStringLiteral("Soubor není sešit xls.");
    return false;
}

struct BiffRecord {
    quint16 id = 0;
    qsizetype at = 0; // offset of the record's header in the stream
    QByteArray data;
};

bool ReadRecord(const QByteArray& stream, qsizetype& pos, BiffRecord& r) {
    if (pos + 4 > stream.size()) return false;
    r.id = R16(stream, pos);
    const quint16 length = R16(stream, pos + 2);
    r.at = pos;
    r.data = stream.mid(pos + 4, length);
    pos += 4 + length;
    return true;
}

// Reads the characters of a string whose bytes may run on into CONTINUE records: a run that crosses into the
// next record starts there with a fresh option byte telling whether its characters are one or two bytes wide.
struct Segments {
    QList<QByteArray> parts;
    int part = 0;
    qsizetype pos = 0;
    bool AtEnd() {
        while (part < parts.size() && pos >= parts[part].size()) {
            ++part;
            pos = 0;
        }
        return part >= parts.size();
    }
    bool Skip(qsizetype n) {
        while (n > 0) {
            if (AtEnd()) return false;
            const qsizetype take = std::min(n, parts[part].size() - pos);
            pos += take;
            n -= take;
        }
        return true;
    }
    bool Byte(quint8& v) {
        if (AtEnd()) return false;
        v = quint8(parts[part].at(pos++));
        return true;
    }
    bool Word(quint16& v) {
        quint8 a = 0, b = 0;
        if (!Byte(a) || !Byte(b)) return false;
        v = quint16(a | (b << 8));
        return true;
    }
    bool DWord(quint32& v) {
        quint16 a = 0, b = 0;
        if (!Word(a) || !Word(b)) return false;
        v = quint32(a) | (quint32(b) << 16);
        return true;
    }
};

// An XLUnicodeRichExtendedString of the shared string table.
bool SharedString(Segments& s, QString& out) {
    quint16 count = 0;
    quint8 flags = 0;
    if (!s.Word(count) || !s.Byte(flags)) return false;
    quint16 runs = 0;
    quint32 extra = 0;
    if ((flags & 0x08) && !s.Word(runs)) return false;
    if ((flags & 0x04) && !s.DWord(extra)) return false;
    out.clear();
    // Characters that run on into the next record start there with a fresh option byte.
    QString text;
    bool wide = flags & 1;
    for (int i = 0; i < count; ++i) {
        if (s.part >= s.parts.size()) return false;
        if (s.pos >= s.parts[s.part].size()) {
            ++s.part;
            s.pos = 0;
            if (s.part >= s.parts.size() || s.parts[s.part].isEmpty()) return false;
            wide = (quint8(s.parts[s.part].at(s.pos++)) & 1) != 0;
        }
        if (wide) {
            quint16 c = 0;
            if (!s.Word(c)) return false;
            text += QChar(c);
        } else {
            quint8 c = 0;
            if (!s.Byte(c)) return false;
            text += QChar(c);
        }
    }
    out = text;
    return s.Skip(qsizetype(runs) * 4) && s.Skip(extra);
}

// An XLUnicodeString (16-bit length) or ShortXLUnicodeString (8-bit length) inside one record.
QString RecordString(const QByteArray& d, qsizetype at, bool shortLength) {
    if (at + (shortLength ? 2 : 3) > d.size()) return QString();
    const int count = shortLength ? quint8(d.at(at)) : R16(d, at);
    at += shortLength ? 1 : 2;
    const quint8 flags = quint8(d.at(at++));
    QString out;
    for (int i = 0; i < count && at < d.size(); ++i) {
        if (flags & 1) {
            out += QChar(R16(d, at));
            at += 2;
        } else {
            out += QChar(quint8(d.at(at++)));
        }
    }
    return out;
}

double RkValue(quint32 rk) {
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// ---- writing ----

using XlsBytes::W16;
using XlsBytes::W32;
void Put(QByteArray& out, quint16 id, const QByteArray& data) {
    W16(out, id);
    W16(out, quint16(data.size()));
    out.append(data);
}

constexpr int MaxLabelChars = 4000; // one LABEL record holds at most 8224 bytes

QByteArray Label(int row, int column, quint16 xf, const QString& text) {
    QByteArray d;
    W16(d, quint16(row));
    W16(d, quint16(column));
    W16(d, xf);
    const QString t = text.left(MaxLabelChars);
    W16(d, quint16(t.size()));
    d.append(char(1));
    for (QChar c : t)
        W16(d, c.unicode());
    return d;
}

QByteArray SheetStream(const XlsTemplateSheet& s, bool first, const QByteArray& drawing) {
    QByteArray out;
    QByteArray d;
    W16(d, 0x0600);
    W16(d, 0x0010);
    W16(d, 0x0DBB);
    W16(d, 0x07CC);
    W32(d, 0);
    W32(d, 0x06);
    Put(out, 0x0809, d);
    if (!s.defaultRowHeight.isEmpty()) Put(out, 0x0225, s.defaultRowHeight);
    if (!s.defaultColumnWidth.isEmpty()) Put(out, 0x0055, s.defaultColumnWidth);
    for (const QByteArray& c : s.columnInfos)
        Put(out, 0x007D, c);
    int lastRow = -1, lastColumn = -1;
    for (const XlsTemplateCell& c : s.cells) {
        lastRow = std::max(lastRow, c.row);
        lastColumn = std::max(lastColumn, c.column);
    }
    for (const auto& [row, data] : s.rows)
        lastRow = std::max(lastRow, row);
    d.clear();
    W32(d, 0);
    W32(d, quint32(lastRow + 1));
    W16(d, 0);
    W16(d, quint16(lastColumn + 1));
    W16(d, 0);
    Put(out, 0x0200, d);
    for (const auto& [row, data] : s.rows) {
        QByteArray r = data;
        if (r.size() < 16) r.append(QByteArray(16 - r.size(), '\0'));
        r[0] = char(row & 0xFF);
        r[1] = char((row >> 8) & 0xFF);
        Put(out, 0x0208, r);
    }
    for (const XlsTemplateCell& c : s.cells) {
        if (c.row < 0 || c.row >= XlsWorkbook::MaxRows || c.column < 0 || c.column >= XlsWorkbook::MaxColumns)
            continue;
        d.clear();
        switch (c.kind) {
        case XlsTemplateCell::Text:
            Put(out, 0x0204, Label(c.row, c.column, c.xf, c.text));
            continue;
        case XlsTemplateCell::Number: {
            W16(d, quint16(c.row));
            W16(d, quint16(c.column));
            W16(d, c.xf);
            quint64 bits;
            std::memcpy(&bits, &c.number, 8);
            W32(d, quint32(bits & 0xFFFFFFFF));
            W32(d, quint32(bits >> 32));
            Put(out, 0x0203, d);
            continue;
        }
        case XlsTemplateCell::Boolean:
            W16(d, quint16(c.row));
            W16(d, quint16(c.column));
            W16(d, c.xf);
            d.append(char(c.number != 0 ? 1 : 0));
            d.append(char(0));
            Put(out, 0x0205, d);
            continue;
        case XlsTemplateCell::Blank:
            W16(d, quint16(c.row));
            W16(d, quint16(c.column));
            W16(d, c.xf);
            Put(out, 0x0201, d);
            continue;
        }
    }
    out.append(drawing);
    d.clear();
    W16(d, first ? 0x06B6 : 0x00B6);
    W16(d, 0);
    W16(d, 0);
    W32(d, 64);
    W16(d, 0);
    W16(d, 0);
    W32(d, 0);
    Put(out, 0x023E, d);
    // Merged areas, at most 1026 to a record.
    for (size_t i = 0; i < s.merged.size(); i += 1026) {
        d.clear();
        const size_t n = std::min<size_t>(1026, s.merged.size() - i);
        W16(d, quint16(n));
        for (size_t k = i; k < i + n; ++k) {
            const XlsMergedArea& m = s.merged[k];
            W16(d, quint16(m.firstRow));
            W16(d, quint16(m.lastRow));
            W16(d, quint16(m.firstColumn));
            W16(d, quint16(m.lastColumn));
        }
        Put(out, 0x00E5, d);
    }
    Put(out, 0x000A, {});
    return out;
}

} // namespace

bool XlsTemplate::Load(const QString& path) {
    error.clear();
    formats.clear();
    sheet = {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = f.errorString();
        return false;
    }
    return Read(f.readAll());
}

bool XlsTemplate::Read(const QByteArray& file) {
    error.clear();
    formats.clear();
    sheet = {};
    QByteArray stream;
    if (!WorkbookStream(file, stream, error)) return false;

    // The globals: formats kept whole, the shared strings, and where the first worksheet starts.
    qsizetype pos = 0;
    BiffRecord r;
    if (!ReadRecord(stream, pos, r) || r.id != 0x0809 || R16(r.data, 0) != 0x0600) {
        error = QStringLiteral("Sešit není ve formátu Excel 97-2003.");
        return false;
    }
    QStringList strings;
    qint64 sheetAt = -1;
    while (ReadRecord(stream, pos, r) && r.id != 0x000A) {
        switch (r.id) {
        case 0x0031: // FONT
        case 0x041E: // FORMAT
        case 0x00E0: // XF
        case 0x0293: // STYLE
        case 0x0092: // PALETTE
        case 0x0022: // DATEMODE
            Put(formats, r.id, r.data);
            break;
        case 0x0085: // BOUNDSHEET
            if (sheetAt < 0 && r.data.size() > 6 && quint8(r.data.at(5)) == 0) {
                sheetAt = R32(r.data, 0);
                sheet.name = RecordString(r.data, 6, true);
            }
            break;
        case 0x00FC: { // SST and its CONTINUE records
            Segments s;
            s.parts << r.data.mid(8);
            qsizetype next = pos;
            BiffRecord c;
            while (ReadRecord(stream, next, c) && c.id == 0x003C) {
                s.parts << c.data;
                pos = next;
            }
            const quint32 unique = R32(r.data, 4);
            QString text;
            for (quint32 i = 0; i < unique && SharedString(s, text); ++i)
                strings << text;
            break;
        }
        default:
            break;
        }
    }
    if (sheetAt < 0 || sheetAt >= stream.size()) {
        error = QStringLiteral("Sešit nemá žádný list.");
        return false;
    }

    pos = sheetAt;
    if (!ReadRecord(stream, pos, r) || r.id != 0x0809) {
        error = QStringLiteral("Soubor sešitu je poškozený.");
        return false;
    }
    auto cell = [](const QByteArray& d, XlsTemplateCell::Kind kind) {
        XlsTemplateCell c;
        c.row = R16(d, 0);
        c.column = R16(d, 2);
        c.xf = R16(d, 4);
        c.kind = kind;
        return c;
    };
    while (ReadRecord(stream, pos, r) && r.id != 0x000A) {
        const QByteArray& d = r.data;
        switch (r.id) {
        case 0x00FD: { // LABELSST
            XlsTemplateCell c = cell(d, XlsTemplateCell::Text);
            const quint32 i = R32(d, 6);
            c.text = i < quint32(strings.size()) ? strings[qsizetype(i)] : QString();
            sheet.cells.push_back(c);
            break;
        }
        case 0x0204: { // LABEL
            XlsTemplateCell c = cell(d, XlsTemplateCell::Text);
            c.text = RecordString(d, 6, false);
            sheet.cells.push_back(c);
            break;
        }
        case 0x0203: { // NUMBER
            XlsTemplateCell c = cell(d, XlsTemplateCell::Number);
            c.number = RDouble(d, 6);
            sheet.cells.push_back(c);
            break;
        }
        case 0x027E: { // RK
            XlsTemplateCell c = cell(d, XlsTemplateCell::Number);
            c.number = RkValue(R32(d, 6));
            sheet.cells.push_back(c);
            break;
        }
        case 0x00BD: { // MULRK
            const int row = R16(d, 0);
            const int first = R16(d, 2);
            for (qsizetype at = 4, col = first; at + 6 <= d.size() - 2; at += 6, ++col) {
                XlsTemplateCell c;
                c.row = row;
                c.column = int(col);
                c.xf = R16(d, at);
                c.kind = XlsTemplateCell::Number;
                c.number = RkValue(R32(d, at + 2));
                sheet.cells.push_back(c);
            }
            break;
        }
        case 0x0201: // BLANK
            sheet.cells.push_back(cell(d, XlsTemplateCell::Blank));
            break;
        case 0x00BE: { // MULBLANK
            const int row = R16(d, 0);
            const int first = R16(d, 2);
            for (qsizetype at = 4, col = first; at + 2 <= d.size() - 2; at += 2, ++col) {
                XlsTemplateCell c;
                c.row = row;
                c.column = int(col);
                c.xf = R16(d, at);
                sheet.cells.push_back(c);
            }
            break;
        }
        case 0x0205: { // BOOLERR: a Boolean; an error value is left blank
            const bool isError = d.size() > 7 && d.at(7) != 0;
            XlsTemplateCell c = cell(d, isError ? XlsTemplateCell::Blank : XlsTemplateCell::Boolean);
            c.number = d.size() > 6 ? quint8(d.at(6)) : 0;
            sheet.cells.push_back(c);
            break;
        }
        case 0x0006: { // FORMULA: its last value as a constant
            XlsTemplateCell c = cell(d, XlsTemplateCell::Number);
            if (R16(d, 12) == 0xFFFF) {
                const quint8 type = quint8(d.at(6));
                if (type == 0) {
                    BiffRecord s;
                    qsizetype next = pos;
                    c.kind = XlsTemplateCell::Text;
                    if (ReadRecord(stream, next, s) && s.id == 0x0207) {
                        c.text = RecordString(s.data, 0, false);
                        pos = next;
                    }
                } else if (type == 1) {
                    c.kind = XlsTemplateCell::Boolean;
                    c.number = quint8(d.at(8));
                } else {
                    c.kind = XlsTemplateCell::Blank;
                }
            } else {
                c.number = RDouble(d, 6);
            }
            sheet.cells.push_back(c);
            break;
        }
        case 0x0208: // ROW
            sheet.rows[R16(d, 0)] = d;
            break;
        case 0x007D: // COLINFO
            sheet.columnInfos << d;
            break;
        case 0x0055:
            sheet.defaultColumnWidth = d;
            break;
        case 0x0225:
            sheet.defaultRowHeight = d;
            break;
        case 0x00E5: { // MERGEDCELLS
            const int n = R16(d, 0);
            for (int i = 0; i < n && 2 + 8 * (i + 1) <= d.size(); ++i) {
                const qsizetype at = 2 + 8 * i;
                sheet.merged.push_back({R16(d, at), R16(d, at + 2), R16(d, at + 4), R16(d, at + 6)});
            }
            break;
        }
        default:
            break;
        }
    }
    return true;
}

bool XlsTemplate::Save(const QString& path, const std::vector<XlsTemplateSheet>& sheets, QString* err) const {
    // Globals: BOF, code page (Unicode), the window, the template's formats, the sheet list, the pictures'
    // store, EOF. The sheets' offsets are known once the globals' size is.
    QByteArray head;
    QByteArray d;
    W16(d, 0x0600);
    W16(d, 0x0005);
    W16(d, 0x0DBB);
    W16(d, 0x07CC);
    W32(d, 0);
    W32(d, 0x06);
    Put(head, 0x0809, d);
    d.clear();
    W16(d, 1200);
    Put(head, 0x0042, d);
    d.clear();
    W16(d, 0);
    W16(d, 0);
    W16(d, 0x4000);
    W16(d, 0x2000);
    W16(d, 0x0038);
    W16(d, 0);
    W16(d, 0);
    W16(d, 1);
    W16(d, 600);
    Put(head, 0x003D, d);
    head.append(formats);

    std::vector<const std::vector<XlsPicture>*> pictures;
    for (const XlsTemplateSheet& s : sheets)
        pictures.push_back(&s.pictures);
    const XlsDrawing::Records drawings = XlsDrawing::Build(pictures);

    std::vector<QByteArray> bodies;
    std::vector<QByteArray> names;
    for (size_t i = 0; i < sheets.size(); ++i) {
        bodies.push_back(SheetStream(sheets[i], i == 0, drawings.sheets[i]));
        const QString name = sheets[i].name.left(XlsWorkbook::MaxSheetNameLength);
        QByteArray n;
        n.append(char(name.size()));
        n.append(char(1));
        for (QChar c : name)
            W16(n, c.unicode());
        names.push_back(n);
    }
    qint64 globals = head.size() + drawings.globals.size() + 4; // EOF
    for (const QByteArray& n : names)
        globals += 4 + 6 + n.size();
    QByteArray stream = head;
    qint64 offset = globals;
    for (size_t i = 0; i < sheets.size(); ++i) {
        d.clear();
        W32(d, quint32(offset));
        W16(d, 0);
        d.append(names[i]);
        Put(stream, 0x0085, d);
        offset += bodies[i].size();
    }
    stream.append(drawings.globals);
    Put(stream, 0x000A, {});
    for (const QByteArray& b : bodies)
        stream.append(b);
    return XlsWorkbook::SaveStream(path, stream, err);
}
