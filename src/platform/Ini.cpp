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
    sections_.clear();
    if (fileName_.isEmpty() || !QFileInfo::exists(fileName_)) return false;
    bool ok = false;
    QString text = ReadTextFileAnyEncoding(fileName_, &ok);
    if (!ok) return false;
    ParseText(text);
    return true;
}

void IniFile::ParseText(const QString& text) {
    sections_.clear();
    Section* current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';'))) continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            int close = trimmed.indexOf(QLatin1Char(']'));
            QString name = (close < 0 ? trimmed.mid(1) : trimmed.mid(1, close - 1)).trimmed();
            current = FindSection(name);
            if (!current) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            }
            continue;
        }
        if (!current) continue; // lines before the first section are not reachable through the profile API
        int eq = trimmed.indexOf(QLatin1Char('='));
        QString key = (eq < 0 ? trimmed : trimmed.left(eq)).trimmed();
        QString value = eq < 0 ? QString() : trimmed.mid(eq + 1).trimmed();
        bool exists = false;
        for (const Entry& e : current->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
                exists = true; // the first of two equal keys wins, as in Windows
                break;
            }
        if (!exists) current->entries.push_back(Entry{key, value});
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

const IniFile::Section* IniFile::FindSection(const QString& section) const {
    for (const Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

IniFile::Section* IniFile::FindSection(const QString& section) {
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Entry* IniFile::FindEntry(const QString& section, const QString& key) const {
    const Section* s = FindSection(section);
    if (!s) return nullptr;
    for (const Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Entry* e = FindEntry(section, key);
    return e ? e->value : def;
}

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
    if (good && (v > 0xFFFFFFFFLL)) good = false;
    if (ok) *ok = good;
    if (!good) return 0;
    return neg ? -int(qint32(quint32(v))) : int(qint32(quint32(v)));
}

int IniFile::ReadInteger(const QString& section, const QString& key, int def) const {
    const Entry* e = FindEntry(section, key);
    if (!e) return def;
    bool ok = false;
    int v = ParseInteger(e->value, &ok);
    return ok ? v : def;
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

double IniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Entry* e = FindEntry(section, key);
    if (!e) return def;
    QString t = e->value.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    double v = t.toDouble(&ok);
    return ok ? v : def;
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    Section* s = FindSection(section);
    if (!s) {
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    // A value with a line break would split into two lines on the next read.
    QString clean = value;
    clean.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    for (Entry& e : s->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = clean;
            return;
        }
    s->entries.push_back(Entry{key, clean});
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) {
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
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
    for (auto it = sections_.begin(); it != sections_.end(); ++it)
        if (it->name.compare(section, Qt::CaseInsensitive) == 0) {
            sections_.erase(it);
            return;
        }
}

void IniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = FindSection(section);
    if (!s) return;
    for (auto it = s->entries.begin(); it != s->entries.end(); ++it)
        if (it->key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.erase(it);
            return;
        }
}

bool IniFile::UpdateFile() const {
    if (fileName_.isEmpty()) return false;
    return WriteFileAtomically(fileName_, Text().toUtf8());
}

QString ReadTextFileAnyEncoding(const QString& fileName, bool* ok) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        if (ok) *ok = false;
        return QString();
    }
    const QByteArray bytes = f.readAll();
    if (ok) *ok = true;
    return DecodeUtf8OrWindows1250(bytes);
}

bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes) {
    QFileInfo info(fileName);
    if (!QDir().mkpath(info.absolutePath())) return false;
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}
