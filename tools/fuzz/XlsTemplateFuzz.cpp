// Fuzz target: the bytes stand for an .xls template chosen for the template export. The program reads it in
// its own process, so any input must end in a template or a refusal, at once: never in a crash, undefined
// behaviour, a loop or memory without end. A template read is then written with its formats, as the
// export does, and what was written must read back with the same cells.
#include "platform/xls/XlsTemplate.h"
#include "platform/xls/XlsWorkbook.h"

#include <QByteArray>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

QTemporaryDir* folder = nullptr;

// The cells the writer keeps (those within the format's limits), with what it keeps of each.
QList<QByteArray> Kept(const XlsTemplateSheet& sheet) {
    QList<QByteArray> out;
    for (const XlsTemplateCell& c : sheet.cells) {
        if (c.row >= XlsWorkbook::MaxRows || c.column >= XlsWorkbook::MaxColumns) continue;
        QByteArray k = QByteArray::number(c.row) + ',' + QByteArray::number(c.column) + ',' +
                       QByteArray::number(c.xf) + ',' + QByteArray::number(int(c.kind)) + ',';
        if (c.kind == XlsTemplateCell::Text) {
            k += c.text.left(4000).toUtf8();
        } else if (c.kind == XlsTemplateCell::Number) {
            quint64 bits;
            std::memcpy(&bits, &c.number, 8);
            k += QByteArray::number(bits);
        } else if (c.kind == XlsTemplateCell::Boolean) {
            k += c.number != 0 ? '1' : '0';
        }
        out << k;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static QTemporaryDir dir;
    folder = &dir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    XlsTemplate tpl;
    if (!tpl.Read(bytes)) {
        if (tpl.Error().isEmpty()) std::abort(); // a refusal always says why
        return 0;
    }
    const QString path = folder->filePath(QStringLiteral("written.xls"));
    QString error;
    if (!tpl.Save(path, {tpl.Sheet()}, &error)) std::abort();
    XlsTemplate again;
    if (!again.Load(path)) std::abort();
    if (Kept(again.Sheet()) != Kept(tpl.Sheet())) std::abort();
    return 0;
}
