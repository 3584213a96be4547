#pragma once
// "Editace vlastních filtrů": the rows of one saved filter (column, operator, value, joining word, "Další"),
// its description, a test of the condition on the database window's list ("Kontrola filtru") and saving
// the .fini file ("Uložit filtr"). Created by the filter picker only.
#include "catalogue/SavedFilters.h"
#include "settings/Appconfig.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class DataSet;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TFdb;
class TMyAppConfig;

class TFfiltry : public QDialog {
    Q_OBJECT
public:
    // fileName: the filter to edit, empty for a new one.
    TFfiltry(QWidget* parent, TFdb& db, const TMyAppConfig& config, int listKind, const QString& fileName);

    enum Column { ColLpolozka, ColLargument, ColText, ColLa, ColDalsi };

    int ListKind = 0;
    QString FileName;
    QString Folder;
    TFdb* DbWindow = nullptr;
    bool Loaded = false;

    QTableWidget* NGf = nullptr;
    QLineEdit* Minfo = nullptr;
    QPushButton* SBstorno = nullptr;
    QPushButton* SBaplikuj = nullptr; // "Kontrola filtru"
    QPushButton* SBapp = nullptr;     // "Uložit filtr"

    int Execute();
    void FormShow();

    int RowCount() const;
    QComboBox* ItemBox(int row) const;
    QComboBox* OperatorBox(int row) const;
    QComboBox* ValueBox(int row) const;
    QComboBox* JoinBox(int row) const;
    QCheckBox* NextBox(int row) const;
    std::vector<SavedFilters::Row> Rows() const;
    QString BuildFilterSql() const;

    // The value suggestions of a row: the names of a code list (from its first row, every row).
    void FillSuggestions(int row, DataSet* codeList);
    // The test: the condition filters the database window's list; a condition it cannot evaluate is
    // reported and leaves the list unfiltered. False when the rows were refused or the test failed.
    bool SBaplikujClick();
    // Saves (asking for a name for a new filter) and closes. False when nothing was written.
    bool SBappClick();

private:
    void AddRow(const SavedFilters::Row& row);
    void ItemChanged(int row);
    void NextChanged(int row, bool ticked);
    int RowOf(QWidget* cell, int column) const;
    // The rows' first fault, shown to the user; false when there is one.
    bool RowsAcceptable();
    const TMyAppConfig& config_;
    std::vector<TListColumn> columns_;
};
