#pragma once
// "Import z xls": an .xls sheet shown read-only below a mapping row that names, per column, the field the
// column fills. The user maps columns by choosing a field name and clicking the column's mapping cell,
// deletes rows that are no data, and imports the rest into the database window the dialog was opened on:
// films with their media or contacts (ImportMode).
#include "import/ImportCommands.h"
#include "platform/xls/XlsSheetReader.h"

#include <QDialog>
#include <QStringList>

class ProgressWindow;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTableView;
class QTextEdit;
class QAction;
class TDockPanel;
class TFdb;
class TMyAppConfig;

class XlsSheetModel;

class TFimportxls : public QDialog {
    Q_OBJECT
public:
    TFimportxls(QWidget* parent, TFdb& db, const TMyAppConfig& config,
                ImportCommands::XlsImportKind importMode);
    ~TFimportxls() override;

    const ImportCommands::XlsImportKind ImportMode;
    TFdb& Database;
    const TMyAppConfig& Config;
    XlsSheet Sheet;
    // The names the combo box offers, "k; caption".
    QStringList FieldItems;

    QTableView* XLSgrid = nullptr;
    QComboBox* CB = nullptr;
    QSlider* TB = nullptr;
    QLabel* Ltb = nullptr;
    QTextEdit* RE = nullptr;
    QAction* SBloadcsv = nullptr;
    QPushButton* SBimport = nullptr;
    QPushButton* SBstorno = nullptr;
    QMenu* PMxls = nullptr;
    QAction* SmazatRadek1 = nullptr;
    ProgressWindow* PB = nullptr;

    void FormShow();
    void SBloadcsvClick();
    // Opens a sheet file; false (after telling the user) when it could not be read.
    bool LoadSheet(const QString& path);
    void XLSgridClick();
    void SmazatRadek1Click();
    void TBChange(int position);
    void SBimportClick();

    // The folder a sheet was last opened from, kept while the program runs.
    static QString LastXlsImportFolder;

protected:
    void done(int result) override;

private:
    XlsSheetModel* model_ = nullptr;
    TDockPanel* dock_ = nullptr;
    int baseFontSize_ = 9;
    int baseColumnWidth_ = 100;
};
