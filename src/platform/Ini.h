#pragma once
// INI files with the rules of the Windows profile functions: sections and keys match in any letter case,
// a line is "key=value" split at the first "=", blanks around key and value are dropped, nothing is quoted or
// escaped, the order of sections and keys is kept. Files are written as UTF-8 through a temporary file and a
// rename; a file that is not valid UTF-8 is read as windows-1250, so files of the Windows program still load.
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    // Loads the file when it exists; a missing file is an empty INI.
    explicit IniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }
    bool Reload();
    void ParseText(const QString& text);
    QString Text() const;

    QString ReadString(const QString& section, const QString& key, const QString& def = QString()) const;
    // Decimal, or hexadecimal with "0x" or "$"; anything else (or a missing key) gives the default.
    int ReadInteger(const QString& section, const QString& key, int def) const;
    // An integer where any value other than 0 means true; a value that is not a number gives the default.
    bool ReadBool(const QString& section, const QString& key, bool def) const;
    double ReadFloat(const QString& section, const QString& key, double def) const;

    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    void WriteFloat(const QString& section, const QString& key, double value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList ReadSections() const;
    QStringList ReadSection(const QString& section) const; // the keys of a section, in order
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear() {
        sections_.clear();
        sectionIndex_.clear();
    }

    // Writes the file (folders are made when missing). False when it could not be written; the old file is
    // then left as it was.
    bool UpdateFile() const;
    // The same for a file that holds passwords: it is written readable by its owner alone.
    bool UpdatePrivateFile() const;

    // Parses an integer by the rules of ReadInteger; ok tells whether the text was a number.
    static int ParseInteger(const QString& text, bool* ok);

private:
    struct Entry {
        QString key;
        QString value;
        QString folded; // the key case-folded, for finding it
    };
    // Keys are found through the case-folded forms; a section of many keys gets a hash of them, so that
    // reading or writing a file of many thousand keys stays linear (small sections, the usual case, are
    // searched in order: a hash for each would cost more than it saves). Sections have such a hash always.
    struct Section {
        QString name;
        std::vector<Entry> entries;
        QHash<QString, qsizetype> keyIndex; // filled once the section has more than kIndexFrom keys
        static constexpr size_t kIndexFrom = 16;
        qsizetype Find(const QString& folded) const;
        void Add(const QString& key, const QString& value, const QString& folded);
        void Reindex();
    };
    const Section* FindSection(const QString& section) const;
    Section* FindSection(const QString& section);
    Section& AddSection(const QString& section);
    const Entry* FindEntry(const QString& section, const QString& key) const;
    void ReindexSections();

    QString fileName_;
    std::vector<Section> sections_;
    QHash<QString, qsizetype> sectionIndex_;
};

// Reads a whole text file that may be UTF-8 (with or without a BOM) or windows-1250.
QString ReadTextFileAnyEncoding(const QString& fileName, bool* ok = nullptr);
// Writes bytes through a temporary file in the same folder and a rename, so that a crash never leaves half a
// file behind. Missing folders are made. ownerOnly: the file is readable by its owner alone from the start
// (files that hold passwords).
bool WriteFileAtomically(const QString& fileName, const QByteArray& bytes, bool ownerOnly = false);
// Makes a settings folder with every missing level, readable by its owner alone (0700); an existing folder
// is made owner-only too. False when the folder does not exist afterwards.
bool MakePrivateFolder(const QString& path);
