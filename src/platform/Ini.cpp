/*
 * Parses INI text into sections and entries kept in file order, answers typed lookups from them
 * and writes the whole back as UTF-8. Names are matched by their case-folded form, while the
 * spelling met first is the one written out. sectionIndex_ and each section's keyIndex hold
 * positions, so an erase must be followed by a rebuild. The write methods change memory only;
 * UpdateFile or UpdatePrivateFile brings the result to disk. Comment lines and lines before the
 * first section are not kept, so a save leaves them out.
 */
#include "platform/Ini.h"

#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
    Reload();
}

bool IniFile::Reload() {
    Clear();
    if (fileName_.isEmpty() || !QFileInfo::exists(fileName_)) return false;
    bool ok = false;
    QString text = ReadTextFileAnyEncoding(fileName_, &ok);
    if (!ok) return false;
    ParseText(text);
    return true;
}

void IniFile::ParseText(const QString& text) {
    Clear();
    Section* current = nullptr;
    // Views into the text: a file of many thousand lines makes no copy of each line.
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype end = rest.indexOf(QLatin1Char('\n'));
        QStringView line = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QStringView() : rest.sliced(end + 1);
        // Trimming also takes off the "\r" that Text puts before each line feed.
        const QStringView trimmed = line.trimmed();
        // A semicolon is a comment only at the start of a line; later in the line it belongs to
        // the value.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            // For "[Main] x" the bracket is at 5, so four characters from 1 give "Main" and the
            // rest is ignored. Without a closing bracket the whole rest of the line is the name.
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            const QString name =
                (close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1)).trimmed().toString();
            // A section that comes twice is continued, not doubled; its keys from the earlier part
            // win.
            current = FindSection(name);
            if (!current) current = &AddSection(name);
            continue;
        }
        if (!current) continue; // lines before the first section are not reachable through the profile API
        // Only the first "=" divides: "a=b=c" gives key "a" and value "b=c". A line without one
        // becomes a key with an empty value.
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? trimmed : trimmed.first(eq)).trimmed().toString();
        // The first of two equal keys wins, as in Windows.
        const QString folded = key.toCaseFolded();
        if (current->Find(folded) >= 0) continue;
        current->Add(key, eq < 0 ? QString() : trimmed.sliced(eq + 1).trimmed().toString(), folded);
    }
}

QString IniFile::Text() const {
    QString out;
    for (const Section& s : sections_) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        for (const Entry& e : s.entries)
            out += e.key + QLatin1Char('=') + e.value + QLatin1String("\r\n");
        out += QLatin1String("\r\n");
    }
    return out;
}

// Expects a key that is already folded. The limit must be the same here, in Add and in Reindex,
// because keyIndex is filled only above it.
qsizetype IniFile::Section::Find(const QString& folded) const {
    if (entries.size() > kIndexFrom) return keyIndex.value(folded, -1);
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].folded == folded) return qsizetype(i);
    return -1;
}

// Does not look for duplicates, so callers ask Find first. The entry that passes kIndexFrom has
// the whole index built; later ones add only themselves.
void IniFile::Section::Add(const QString& key, const QString& value, const QString& folded) {
    entries.push_back(Entry{key, value, folded});
    if (entries.size() > kIndexFrom + 1)
        keyIndex.insert(folded, qsizetype(entries.size() - 1));
    else if (entries.size() == kIndexFrom + 1)
        Reindex();
}

void IniFile::Section::Reindex() {
    keyIndex.clear();
    if (entries.size() <= kIndexFrom) return;
    for (size_t i = 0; i < entries.size(); ++i)
        keyIndex.insert(entries[i].folded, qsizetype(i));
}

// Needed after an erase, since the sections behind the gap have moved down by one.
void IniFile::ReindexSections() {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.insert(sections_[i].name.toCaseFolded(), qsizetype(i));
}

const IniFile::Section* IniFile::FindSection(const QString& section) const {
    const auto it = sectionIndex_.constFind(section.toCaseFolded());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[size_t(it.value())];
}

IniFile::Section* IniFile::FindSection(const QString& section) {
    const auto it = sectionIndex_.constFind(section.toCaseFolded());
    return it == sectionIndex_.constEnd() ? nullptr : &sections_[size_t(it.value())];
}

IniFile::Section& IniFile::AddSection(const QString& section) {
    // Taken before the push_back, when the size is still the position the new section will get.
    sectionIndex_.insert(section.toCaseFolded(), qsizetype(sections_.size()));
    sections_.push_back(Section{section, {}, {}});
    return sections_.back();
}

const IniFile::Entry* IniFile::FindEntry(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    const qsizetype i = s->Find(key.toCaseFolded());
    return i < 0 ? nullptr : &s->entries[size_t(i)];
}

// The default stands in only for a missing key; a key with an empty value gives the empty text.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = FindEntry(section, key);
    return e ? e->value : def;
}

// Takes one optional sign, then decimal digits or hexadecimal after "0x" or "$": "$FF" is 255 and
// "-0x10" is -16. Text after the number, as in "12 px", makes it fail with 0.
int IniFile::ParseInteger(const QString& text, bool* ok) {
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith(QLatin1Char('-'))) {
        neg = true;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1Char('+'))) {
        t = t.mid(1);
    }
    bool good = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&good, 16);
    else if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&good, 16);
    else if (!t.isEmpty() && t.at(0).isDigit())
        v = t.toLongLong(&good, 10);
    // Values up to 32 unsigned bits pass: 4294967295 wraps to -1 below, while 4294967296 is
    // refused.
    if (good && (v > 0xFFFFFFFFLL)) good = false;
    if (ok) *ok = good;
    if (!good) return 0;
    // Wraps to 32 bits as the Windows reader does; negated as unsigned, so "-2147483648" is no overflow.
    quint32 u = quint32(v);
    if (neg) u = 0u - u;
    return int(qint32(u));
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = FindEntry(section, key);
    if (!e) return def;
    bool ok = false;
    int v = ParseInteger(e->value, &ok);
    // Unlike ReadString, an empty or unreadable value also gives the default.
    return ok ? v : def;
}

// Any number but 0 is true. Words such as "true" are no numbers and give the default.
bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Entry* e = FindEntry(section, key);
    if (!e) return def;
    QString t = e->value.trimmed();
    // Accepts a decimal comma: "1,5" is 1.5. With both signs, "1,234.5" turns into "1.234.5",
    // which is no number, so the default is returned.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? v : def;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = FindSection(section);
    if (!s) s = &AddSection(section);
    // A value with a line break would split into two lines on the next read.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString folded = key.toCaseFolded();
    // A key that exists keeps its place and its spelling; only the value changes.
    const qsizetype at = s->Find(folded);
    if (at >= 0)
        s->entries[size_t(at)].value = clean;
    else
        s->Add(key, clean, folded);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
    // Fifteen digits keep 0.1 as "0.1" instead of showing its binary remainder; the decimal sign
    // is a point in every locale.
    WriteString(section, key, QString::number(value, 'g', 15));
}

bool IniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return FindEntry(section, key) != nullptr;
}

QStringList IniFile::ReadSections() const {
    QStringList out;
    for (const Section& s : sections_)
        out << s.name;
    return out;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList out;
    if (const Section* s = FindSection(section))
        for (const Entry& e : s->entries)
            out << e.key;
    return out;
}

void IniFile::EraseSection(const QString& section) {
    const auto it = sectionIndex_.constFind(section.toCaseFolded());
    if (it == sectionIndex_.constEnd()) return;
    sections_.erase(sections_.begin() + it.value());
    ReindexSections();
}

// The section stays even when its last key goes, so SectionExists still finds it.
void IniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = FindSection(section);
    if (!s) return;
    const qsizetype at = s->Find(key.toCaseFolded());
    if (at < 0) return;
    s->entries.erase(s->entries.begin() + at);
    // The positions behind the erased entry are now one too high; a section back at the limit gets
    // an empty index and is scanned again.
    s->Reindex();
}

bool IniFile::UpdateFile() const {
    if (fileName_.isEmpty()) return false;
    return WriteFileAtomically(fileName_, Text().toUtf8());
}

bool IniFile::UpdatePrivateFile() const {
    if (fileName_.isEmpty()) return false;
    return WriteFileAtomically(fileName_, Text().toUtf8(), true);
}

// An empty file also gives an empty text, so only ok tells it from a file that could not be
// opened.
QString ReadTextFileAnyEncoding(const QString& fileName, bool* ok) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return QString();
    }
    const QByteArray bytes = f.readAll();
    if (ok) *ok = true;
    // Line by line: one stray windows-1250 byte must not turn every UTF-8 line into mojibake, which the next
    // save would then store for good.
    return DecodeUtf8OrWindows1250ByLine(bytes);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, bool ownerOnly) {
    QFileInfo info(fileName);
    // QSaveFile does not make folders, so the parent must exist before it opens its temporary
    // file.
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    // Set on the temporary file before any byte is written, so the secret is never readable by others.
    if (ownerOnly && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        f.cancelWriting();
        return false;
    }
    // A full disk can take only part of a write while Qt still counts it whole (and QSaveFile would then
    // commit the cut file over the good one): the size on disk is what tells.
    if (f.write(bytes) != bytes.size() || !f.flush() || f.size() != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    // Only here does the new content take the file's name; each earlier return leaves the old file
    // as it was.
    return f.commit();
}

bool MakePrivateFolder(const QString& path) {
    // Absolute and without ".." or a trailing slash, so that each step to the parent below really
    // goes up one level.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QFileDevice::Permissions ownerOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // Level by level, so that every folder this makes is private from the moment it exists.
    QStringList missing;
    for (QString level = clean; !QFileInfo(level).exists();) {
        // Prepending puts the topmost folder first: with only /a there, /a/b/c gives /a/b, then
        // /a/b/c, the order mkdir needs.
        missing.prepend(level);
        const QString parent = QFileInfo(level).absolutePath();
        // The root is its own parent; without this the loop would not end when even the root is
        // not found.
        if (parent == level) break;
        level = parent;
    }
    // A failed mkdir is accepted when the folder stands there by now, for instance made by another
    // process meanwhile.
    for (const QString& level : missing)
        if (!QDir().mkdir(level, ownerOnly) && !QFileInfo(level).isDir()) return false;
    // Catches a path that already existed as something other than a folder, for which the loop had
    // nothing to make.
    if (!QFileInfo(clean).isDir()) return false;
    // Applies to a folder that was there before, too; parents that already existed keep their
    // permissions.
    QFile::setPermissions(clean, ownerOnly);
    return true;
}
