#pragma once
// "Export filmotéky na KVL": the films the database window's film list shows now (its filter limits them)
// become the user's collection on the online service, replacing the one published before.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class ProgressWindow;
class TFdb;
class TMyAppConfig;

class TFexportkvl : public QDialog {
    Q_OBJECT
public:
    TFexportkvl(QWidget* parent, TFdb& db, const TMyAppConfig& config);

    QLabel* Panel;
    QPushButton* SBimport;
    QPushButton* SBstorno;
    ProgressWindow* PB;
    QStringList Mxml; // the document, line by line

    void SBimportClick();
    void SBstornoClick();
    // The first line of the progress window; the bar moves one step.
    void ShowStatus(const QString& text);
    // The bar during the transfer, in percent.
    void ShowTransfer(int percent);

private:
    TFdb& DbWindow;
    const TMyAppConfig& config;
    int position_ = 0;
    int maximum_ = 100;
};
