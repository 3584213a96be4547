#pragma once
// "Export do excelu": the user picks a template workbook of one list (films, media, collections, contacts,
// loaned films, loaned media) and the list, as filtered and sorted in the database window, is written into a
// copy of it (see XlsTemplateExport).
#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class DataSet;
class ProgressWindow;
class TFdb;

class TFReportxls : public QDialog {
    Q_OBJECT
public:
    // kind: 0 films, 1 media, 2 collections, 3 contacts, 4 loaned films, 5 loaned media.
    TFReportxls(QWidget* parent, TFdb& db, int kind);

    QString TemplateFolder;
    QString TemplatePath;
    int ExportKind = 0;
    QStringList TemplateFiles;

    QListWidget* LBstyl1;
    QPlainTextEdit* Minfo;
    QLabel* Lautor;
    QLabel* Image1;
    QPushButton *SBstorno, *SBedit, *SBexport, *SBemail;
    ProgressWindow* SplashReport; // "Načítám šablony", while the list is built

    void LoadTemplateList();
    void LBstyl1ItemClick();
    void SBeditClick();
    void SBexportClick();

    // The list the kind exports, from the database window.
    DataSet* List() const;

private:
    TFdb& DbWindow;
};

namespace Reports {
// The template folder of a kind from the settings (empty without settings).
QString XlsTemplateFolder(const TFdb& db, int kind);
} // namespace Reports
