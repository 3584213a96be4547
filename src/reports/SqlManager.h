#pragma once
// The SQL manager of a database window: statements typed by the user run on the window's connection, a
// query's rows go into a grid, favourite statements are kept as ".sql" files, and a result can be exported to
// XLS.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class Connection;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class TFdb;
class XlsWorkbook;
namespace SqlStatements {
struct Split;
}

namespace SqlManager {

// The favourites' names (file names without ".sql"), sorted without regard to letter case.
QStringList FavouriteNames(const QString& folder);
// A favourite's text: windows-1250 unless the file starts with a byte-order mark. False when unreadable.
bool ReadFavourite(const QString& path, QString& text);
// Written in windows-1250 when it can hold the text, else as UTF-8 with a byte-order mark.
bool WriteFavourite(const QString& path, const QString& text);

struct Result {
    QStringList fields;
    std::vector<QVariantList> rows;
};
// Runs one statement as a query; false with *error when it failed.
bool Query(Connection& conn, const QString& sql, Result& result, QString* error);

// The report of several statements: how many ran, how many failed, and which with what error.
QString Report(int run, const QStringList& failures);

// "Export" in C1, the field names bold in row 3, the rows from row 4 (an empty value as " "), fitted columns.
void WriteResult(XlsWorkbook& book, const QStringList& fields, const std::vector<QStringList>& rows);

} // namespace SqlManager

// The page "SQL manažer" (TSsql) of the window, hidden until Ctrl+Alt+P.
class SqlManagerPage : public QObject {
    Q_OBJECT
public:
    SqlManagerPage(TFdb& db, QWidget* page);

    QComboBox* CBsql;
    QPlainTextEdit* Msql;
    QCheckBox* CheckAutoSirka;
    QTableWidget* DBGsql;
    QPushButton *SBprovedsql, *SBulozsql, *SBotevrisql, *SBprovedsql1, *SBexecsql, *SBsqlexport;

    void FillSqlFavourites();
    void CBsqlChange();
    void SBotevrisqlClick();
    void SBulozsqlClick();
    void SBprovedsql1Click(); // F9
    void SBexecsqlClick();    // F10
    void SBsqlexportClick();

private:
    TFdb& db;
    QWidget* page;
    QString Folder() const;
    void Show(const SqlManager::Result& result);
    // A text that ends inside a quoted text or a comment runs nothing: says so, and true.
    bool RefuseUnclosed(const SqlStatements::Split& split);
    void AfterScroll();
};
