#pragma once
// What the editors of a saved filter and a saved sort order share: the table of rows whose first column
// chooses a list column and whose last, "Další", adds the next row or takes it away, the description
// below, the buttons, and saving under a name asked for when the file is new.
#include "settings/Appconfig.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class SavedRowsEditor : public QDialog {
    Q_OBJECT
public:
    int ListKind = 0;
    QString FileName;
    QString Folder;
    bool Loaded = false;

    QTableWidget* NGf = nullptr;
    QLineEdit* Minfo = nullptr;
    QPushButton* SBstorno = nullptr;
    QPushButton* SBapp = nullptr; // saves

    int Execute();
    virtual void FormShow() = 0;
    int RowCount() const;
    QComboBox* ItemBox(int row) const;
    QCheckBox* NextBox(int row) const;

protected:
    SavedRowsEditor(QWidget* parent, const TMyAppConfig& config, int listKind, const QString& fileName,
                    const QStringList& headers, int stretchColumn);
    // The buttons, in their order, and "Storno" after them; none is a default button.
    void AddButtons(const QList<QPushButton*>& buttons);
    QPushButton* Button(const char* name, const QString& caption);
    // The first column's list of the kind's columns; a hand-edited index outside the table shows as no
    // choice.
    QComboBox* ItemCombo(int item);
    // A new last row of the cells given, from the first column, and the "Další" box.
    void AddCells(const QList<QWidget*>& cells, bool next);
    // The row whose cell in a column is this widget, -1 when none.
    int RowOf(QWidget* cell, int column) const;
    // Adds a new row as the "Další" box asks for one.
    virtual void AddNextRow() = 0;
    // Saves to FileName, or for a new file to the name the user types (none: false) with the extension;
    // write gives false when the file could not be written, which is reported (failText and the file name).
    bool SaveFile(const QString& extension, const QString& failText,
                  const std::function<bool(const QString& fileName)>& write);

    const TMyAppConfig& config_;
    std::vector<TListColumn> columns_;

private:
    void NextChanged(int row, bool ticked);
    int nextColumn_ = 0;
};
