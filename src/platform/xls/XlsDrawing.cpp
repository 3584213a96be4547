#include "platform/xls/XlsDrawing.h"
#include "platform/xls/XlsBytes.h"

#include <QCryptographicHash>
#include <algorithm>
#include <map>

namespace XlsDrawing {

namespace {

// Record types of the drawing layer.
constexpr quint16 DggContainer = 0xF000;
constexpr quint16 BStoreContainer = 0xF001;
constexpr quint16 DgContainer = 0xF002;
constexpr quint16 SpgrContainer = 0xF003;
constexpr quint16 SpContainer = 0xF004;
constexpr quint16 Dgg = 0xF006;
constexpr quint16 Bse = 0xF007;
constexpr quint16 Dg = 0xF008;
constexpr quint16 Spgr = 0xF009;
constexpr quint16 Sp = 0xF00A;
constexpr quint16 Opt = 0xF00B;
constexpr quint16 ClientAnchor = 0xF010;
constexpr quint16 ClientData = 0xF011;
constexpr quint16 SplitMenuColors = 0xF11E;
constexpr quint16 BlipJpeg = 0xF01D;
constexpr quint16 BlipPng = 0xF01E;

// Workbook records.
constexpr quint16 MsoDrawingGroup = 0x00EB;
constexpr quint16 MsoDrawing = 0x00EC;
constexpr quint16 Obj = 0x005D;
constexpr quint16 Continue = 0x003C;
constexpr int MaxRecordData = 8224;

// Shape ids come in clusters of 1024; a drawing takes as many whole clusters as its shapes need.
constexpr quint32 ClusterSize = 1024;
constexpr int PictureFrame = 75;              // the shape type of a picture
constexpr quint32 GroupShapeFlags = 0x0005;   // the drawing's top group: a group, the patriarch
constexpr quint32 PictureShapeFlags = 0x0A00; // has an anchor, has a shape type

void W8(QByteArray& b, quint8 v) {
    b.append(char(v));
}
using XlsBytes::W16;
using XlsBytes::W32;
void Header(QByteArray& b, int version, int instance, quint16 type, quint32 length) {
    W16(b, quint16((version & 0xF) | (instance << 4)));
    W16(b, type);
    W32(b, length);
}
QByteArray Container(quint16 type, int instance, const QByteArray& body) {
    QByteArray c;
    Header(c, 0xF, instance, type, quint32(body.size()));
    return c + body;
}
void Record(QByteArray& out, quint16 id, const QByteArray& data) {
    W16(out, id);
    W16(out, quint16(data.size()));
    out.append(data);
}

struct Blip {
    QByteArray uid; // MD5 of the picture's bytes
    XlsPicture::Format format = XlsPicture::Jpeg;
    QByteArray data;
    quint32 uses = 0;
};

// A store entry without the picture's bytes, which follow it.
QByteArray BlipEntryHead(const Blip& b) {
    const bool jpeg = b.format == XlsPicture::Jpeg;
    const quint32 blipLength = quint32(8 + 16 + 1 + b.data.size());
    const quint8 type = jpeg ? 5 : 6;
    QByteArray entry;
    Header(entry, 2, type, Bse, 36 + blipLength);
    W8(entry, type); // for Windows
    W8(entry, type); // for the Mac
    entry += b.uid;
    W16(entry, 0x00FF);
    W32(entry, blipLength);
    W32(entry, b.uses);
    W32(entry, 0); // no delay stream: the picture follows here
    W8(entry, 0);
    W8(entry, 0); // no name
    W8(entry, 0);
    W8(entry, 0);
    // The picture record: one identifier; JPEG in RGB, or PNG.
    Header(entry, 0, jpeg ? 0x46A : 0x6E0, jpeg ? BlipJpeg : BlipPng, quint32(16 + 1 + b.data.size()));
    entry += b.uid;
    W8(entry, 0xFF);
    return entry;
}

// The data of one record that may be longer than a record holds: the rest goes into continuation records.
// The pictures are written straight into the records, never copied into a whole first.
class ContinuedRecord {
public:
    ContinuedRecord(QByteArray& out, quint16 id, qsizetype length) : out_(out), id_(id), left_(length) {
        out_.reserve(out_.size() + length + 4 * (length / MaxRecordData + 1));
    }
    void Append(const QByteArray& bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            if (room_ == 0) Start();
            const qsizetype n = std::min(room_, bytes.size() - at);
            out_.append(bytes.constData() + at, n);
            at += n;
            room_ -= n;
            left_ -= n;
        }
    }
    bool Complete() const { return left_ == 0 && room_ == 0; }

private:
    void Start() {
        room_ = std::min<qsizetype>(left_, MaxRecordData);
        Record(out_, first_ ? id_ : Continue, {});
        out_[out_.size() - 2] = char(room_ & 0xFF);
        out_[out_.size() - 1] = char(room_ >> 8);
        first_ = false;
    }
    QByteArray& out_;
    quint16 id_;
    qsizetype left_;
    qsizetype room_ = 0;
    bool first_ = true;
};

QByteArray PictureShape(const XlsPicture& p, quint32 spid, quint32 blipIndex) {
    QByteArray s;
    Header(s, 2, PictureFrame, Sp, 8);
    W32(s, spid);
    W32(s, PictureShapeFlags);
    Header(s, 3, 1, Opt, 6);
    W16(s, 0x4104); // the picture: an entry of the store, counted from 1
    W32(s, blipIndex);
    // Anchored from the area's top left corner to its bottom right one, moved and sized with the cells.
    Header(s, 0, 0, ClientAnchor, 18);
    W16(s, 0);
    W16(s, quint16(p.firstColumn));
    W16(s, 0);
    W16(s, quint16(p.firstRow));
    W16(s, 0);
    W16(s, quint16(p.lastColumn));
    W16(s, 1023); // the right edge of the column, in 1/1024 of its width
    W16(s, quint16(p.lastRow));
    W16(s, 255); // the bottom edge of the row, in 1/256 of its height
    Header(s, 0, 0, ClientData, 0);
    return Container(SpContainer, 0, s);
}

QByteArray PictureObject(int id) {
    QByteArray o;
    W16(o, 0x0015); // common object data
    W16(o, 18);
    W16(o, 8); // a picture
    W16(o, quint16(id));
    W16(o, 0x6011); // locked, printed, filled and lined automatically
    W32(o, 0);
    W32(o, 0);
    W32(o, 0);
    W16(o, 0x0007); // clipboard format: none
    W16(o, 2);
    W16(o, 0xFFFF);
    W16(o, 0x0008); // picture options
    W16(o, 2);
    W16(o, 0x0001);
    W32(o, 0); // end
    return o;
}

} // namespace

bool FormatOf(const QByteArray& bytes, XlsPicture::Format* format) {
    XlsPicture::Format f;
    if (bytes.startsWith("\xFF\xD8\xFF"))
        f = XlsPicture::Jpeg;
    else if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        f = XlsPicture::Png;
    else
        return false;
    if (format) *format = f;
    return true;
}

Records Build(const std::vector<const std::vector<XlsPicture>*>& sheets) {
    Records r;
    r.sheets.resize(sheets.size());
    std::vector<Blip> blips;
    std::map<QByteArray, quint32> blipOf;              // format and MD5 -> index from 1
    std::vector<std::pair<quint32, quint32>> clusters; // drawing, ids used
    quint32 drawings = 0, shapesSaved = 0, spidMax = 0;
    quint32 nextCluster = 1; // cluster 0 holds no shapes

    for (size_t i = 0; i < sheets.size(); ++i) {
        if (!sheets[i] || sheets[i]->empty()) continue;
        const std::vector<XlsPicture>& pictures = *sheets[i];
        const quint32 drawing = ++drawings;
        const quint32 shapes = quint32(pictures.size()) + 1; // the top group and the pictures
        const quint32 base = nextCluster * ClusterSize;
        for (quint32 left = shapes; left > 0;) {
            const quint32 used = std::min(left, ClusterSize);
            clusters.emplace_back(drawing, used);
            left -= used;
            ++nextCluster;
        }
        const quint32 lastSpid = base + shapes - 1;
        spidMax = lastSpid + 1;
        shapesSaved += shapes;

        std::vector<QByteArray> shapeRecords;
        shapeRecords.reserve(pictures.size());
        qsizetype shapeBytes = 0;
        for (size_t k = 0; k < pictures.size(); ++k) {
            const XlsPicture& p = pictures[k];
            const QByteArray uid = QCryptographicHash::hash(p.data, QCryptographicHash::Md5);
            const QByteArray key = QByteArray(1, char(p.format)) + uid;
            auto found = blipOf.find(key);
            if (found == blipOf.end()) {
                blips.push_back({uid, p.format, p.data, 0});
                found = blipOf.emplace(key, quint32(blips.size())).first;
            }
            ++blips[found->second - 1].uses;
            shapeRecords.push_back(PictureShape(p, base + 1 + quint32(k), found->second));
            shapeBytes += shapeRecords.back().size();
        }

        QByteArray top;
        Header(top, 1, 0, Spgr, 16);
        for (int k = 0; k < 4; ++k)
            W32(top, 0);
        Header(top, 2, 0, Sp, 8);
        W32(top, base);
        W32(top, GroupShapeFlags);
        const QByteArray group = Container(SpContainer, 0, top);
        const quint32 groupLength = quint32(group.size() + shapeBytes);

        // The first record opens the drawing and its shape group; each record ends with one picture's shape,
        // which the object record after it belongs to. The lengths count the shapes of all the records.
        QByteArray head;
        Header(head, 0xF, 0, DgContainer, quint32(8 + 8 + 8) + groupLength);
        Header(head, 0, int(drawing), Dg, 8);
        W32(head, shapes);
        W32(head, lastSpid);
        Header(head, 0xF, 0, SpgrContainer, groupLength);
        head += group;
        QByteArray& out = r.sheets[i];
        for (size_t k = 0; k < shapeRecords.size(); ++k) {
            Record(out, MsoDrawing, k == 0 ? head + shapeRecords[k] : shapeRecords[k]);
            Record(out, Obj, PictureObject(int(k) + 1));
        }
    }
    if (blips.empty()) return r;

    QByteArray dgg;
    Header(dgg, 0, 0, Dgg, quint32(16 + 8 * clusters.size()));
    W32(dgg, spidMax);
    W32(dgg, quint32(clusters.size() + 1));
    W32(dgg, shapesSaved);
    W32(dgg, drawings);
    for (const auto& [drawing, used] : clusters) {
        W32(dgg, drawing);
        W32(dgg, used);
    }
    std::vector<QByteArray> heads;
    qsizetype store = 0;
    for (const Blip& b : blips) {
        heads.push_back(BlipEntryHead(b));
        store += heads.back().size() + b.data.size();
    }
    // The defaults of new shapes and the colours of the colour menus, as a new workbook has them.
    QByteArray tail;
    Header(tail, 3, 3, Opt, 18);
    W16(tail, 0x00BF);
    W32(tail, 0x00080008);
    W16(tail, 0x0181);
    W32(tail, 0x08000041);
    W16(tail, 0x01C0);
    W32(tail, 0x08000040);
    Header(tail, 0, 4, SplitMenuColors, 16);
    W32(tail, 0x0800000D);
    W32(tail, 0x0800000C);
    W32(tail, 0x08000017);
    W32(tail, 0x100000F7);

    const qsizetype body = dgg.size() + 8 + store + tail.size();
    QByteArray head;
    Header(head, 0xF, 0, DggContainer, quint32(body));
    head += dgg;
    Header(head, 0xF, int(blips.size()), BStoreContainer, quint32(store));
    ContinuedRecord group(r.globals, MsoDrawingGroup, 8 + body);
    group.Append(head);
    for (size_t k = 0; k < blips.size(); ++k) {
        group.Append(heads[k]);
        group.Append(blips[k].data);
    }
    group.Append(tail);
    Q_ASSERT(group.Complete());
    return r;
}

} // namespace XlsDrawing
