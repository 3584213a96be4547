#pragma once
// Column-wise storage of loaded rows, shared by DataSet and its filter. Texts of a column live in one
// character buffer, numbers and dates in one array, so that loading 50 000 rows does not allocate per cell.
#include "platform/db/DataSet.h"

#include <QCollatorSortKey>
#include <QHash>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <vector>

class Connection;

enum class CellState : uint8_t {
    Null,
    Value, // a value of the column's kind
    Text   // a text in a column of another kind that does not read as one (kept as text)
};

struct Column {
    QString name;
    FieldKind kind = FieldKind::Text;
    bool kindKnown = false; // false until a value shows the kind of an expression column

    std::vector<CellState> state;
    std::vector<double> num; // Integer, Real; Date as Julian day; DateTime as ms since the epoch; Time as ms
    std::vector<uint32_t> off; // Text cells (and Text-state cells of other kinds) in chars
    std::vector<uint32_t> len;
    std::vector<char16_t> chars;
    std::vector<QByteArray> blobs;

    // Caches for filtering and sorting, dropped whenever a cell changes.
    mutable bool foldedValid = false;
    mutable std::vector<char16_t> folded; // case-folded text form of every cell
    mutable std::vector<uint32_t> foldedOff;
    mutable std::vector<uint32_t> foldedLen;
    mutable bool numbersValid = false;
    mutable std::vector<double> numbers; // the text of a Text column read as a number (NaN when it is none)
    mutable std::vector<std::optional<QCollatorSortKey>> sortKeys;

    int Rows() const { return int(state.size()); }
    bool IsNumeric() const { return kind == FieldKind::Integer || kind == FieldKind::Real; }
    bool UsesNum() const { return kind != FieldKind::Text && kind != FieldKind::Blob; }

    void SetKind(FieldKind k);
    void Grow(int rows);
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
