#include "pictures/TemplateEngine.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QStringDecoder>

namespace TemplateEngine {

namespace {

const QString kHeaderMarker = QStringLiteral("<TAVR NAME=\"KONEC_HLAVICKY\">");
const QString kBodyMarker = QStringLiteral("<TAVR NAME=\"KONEC_TELA\">");
const QString kNavigationMarker = QStringLiteral("<TAVR NAME=\"LISTA\">");

// The value of one attribute in the upper-cased tag: it starts two characters after "NAME=" (the opening
// quote is skipped whatever it is) and runs to the next double quote.
bool Attribute(const QString& upper, const QString& name, QString* value) {
    const int at = upper.indexOf(name + QLatin1Char('='));
    if (at < 0) return false;
    const int start = at + int(name.size()) + 2;
    const int end = start <= upper.size() ? upper.indexOf(QLatin1Char('"'), start) : -1;
    *value = end < 0 ? QString() : upper.mid(start, end - start);
    return true;
}

bool Flag(const QString& upper, const QString& name) {
    QString value;
    return Attribute(upper, name, &value) && value == QLatin1String("ANO");
}

} // namespace

QString UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
    return out;
}

QString LowerAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) c = QChar(c.unicode() - 'A' + 'a');
    return out;
}

TagAttributes ParseAttributes(const QString& tagText) {
    const QString upper = UpperAscii(tagText);
    TagAttributes a;
    a.hasName = Attribute(upper, QStringLiteral("NAME"), &a.name);
    Attribute(upper, QStringLiteral("ODDELOVAC"), &a.separator);
    Attribute(upper, QStringLiteral("TEXT"), &a.text);
    Attribute(upper, QStringLiteral("ADRESAR"), &a.folder);
    a.mainRolesOnly = Flag(upper, QStringLiteral("HLAVNI"));
    a.withRoles = Flag(upper, QStringLiteral("ROLE"));
    a.asLinks = Flag(upper, QStringLiteral("KVLODKAZ"));
    return a;
}

QString ReplaceTags(const QString& text, const Evaluator& evaluate) {
    static const QString open = QStringLiteral("<TAVR");
    static const QString close = QStringLiteral("\">");
    QString out;
    out.reserve(text.size() + text.size() / 2);
    qsizetype pos = 0;
    // Once no close follows one tag, none follows any later tag either: the search is not repeated, so a
    // text full of tags that never close is still read once.
    bool closeAhead = true;
    while (true) {
        const qsizetype start = text.indexOf(open, pos);
        if (start < 0) {
            out += QStringView(text).mid(pos);
            return out;
        }
        out += QStringView(text).mid(pos, start - pos);
        const qsizetype tag = start + 1; // the tag text starts with "TAVR"
        const qsizetype end = closeAhead ? text.indexOf(close, tag) : -1;
        if (end < 0) {
            closeAhead = false;
            // A tag that never closes: only its "<T" goes, the rest stays as text.
            out += evaluate(QStringLiteral("T"));
            pos = tag + 1;
            continue;
        }
        out += evaluate(text.mid(tag, end + close.size() - tag));
        pos = end + close.size();
    }
}

bool HasHeader(const QString& text) {
    return UpperAscii(text).contains(kHeaderMarker);
}

QString HeaderText(const QString& text) {
    const qsizetype at = UpperAscii(text).indexOf(kHeaderMarker);
    return at < 0 ? QString() : text.left(at);
}

QString BodyText(const QString& text) {
    const QString upper = UpperAscii(text);
    const qsizetype start = std::max<qsizetype>(0, upper.indexOf(kHeaderMarker));
    const qsizetype end = upper.indexOf(kBodyMarker);
    if (end < 0) return text.mid(start);
    // The line break just before the marker goes with it (a whole CR LF, not only its LF, or the page gets
    // a lone CR); without a line break, the one character before it.
    const qsizetype cut = end >= 2 && text.mid(end - 2, 2) == QLatin1String("\r\n") ? 2 : 1;
    return end - cut > start ? text.mid(start, end - cut - start) : QString();
}

bool HasFooter(const QString& text) {
    return UpperAscii(text).contains(kBodyMarker);
}

QString FooterText(const QString& text) {
    const qsizetype at = UpperAscii(text).indexOf(kBodyMarker);
    if (at < 0) return QString();
    // Likewise the line break after the marker, whole.
    const qsizetype after = at + kBodyMarker.size();
    return text.mid(after + (text.mid(after, 2) == QLatin1String("\r\n") ? 2 : 1));
}

QString NavigationMarker() {
    return QStringLiteral("<TAVR name=\"LISTA\">");
}

QString ReplaceNavigationMarker(const QString& renderedFooter, const QString& navigationText) {
    const qsizetype at = UpperAscii(renderedFooter).indexOf(kNavigationMarker);
    if (at < 0) return renderedFooter;
    QString out = renderedFooter;
    return out.replace(at, kNavigationMarker.size(), navigationText);
}

QString ReadTemplateFile(const QString& path, bool* ok) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return QString();
    }
    const QByteArray bytes = f.readAll();
    if (ok) *ok = true;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        text = QString::fromUtf8(bytes.mid(3));
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decode(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE);
        text = decode(bytes.mid(2));
    } else {
        text = DecodeUtf8OrWindows1250(bytes);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

bool WriteUtf8WithBom(const QString& path, const QString& text) {
    // A page written again for every film shown: a plain write, not a synced replacement (the caller has a
    // fallback for a file that cannot be written).
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    return f.write(bytes) == bytes.size();
}

QString SafeRelativePath(const QString& path, bool allowSubfolders) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || p.contains(QLatin1Char(':'))) return QString();
    if (!allowSubfolders && p.contains(QLatin1Char('/'))) return QString();
    for (const QChar c : p)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) return QString();
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || (!allowSubfolders && parts.size() > 1)) return QString();
    for (const QString& part : parts)
        if (part == QLatin1String(".") || part == QLatin1String("..")) return QString();
    return parts.join(QLatin1Char('/'));
}

} // namespace TemplateEngine
