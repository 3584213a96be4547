#pragma once
// "Import filmoteky z KVL": the user's collection on the online service copied into the database window's
// catalogue, a new medium with one film for every film of the list.
#include "online/ImportkvlRules.h"

#include <QDialog>

class QLabel;
class QPushButton;
class ProgressWindow;
class TFdb;
class TMyAppConfig;

class TFimportkvl : public QDialog {
    Q_OBJECT
public:
    TFimportkvl(QWidget* parent, TFdb& db, const TMyAppConfig& config,
                KvlImport::NextMediumId nextMediumId = {});

    QLabel* Panel;
    QPushButton* SBimport;
    QPushButton* SBstorno;
    ProgressWindow* PB;

    void SBimportClick();
    void SBstornoClick();
    // The first line of the progress window.
    void ShowStatus(const QString& text);

private:
    void Run();
    TFdb& DbWindow;
    const TMyAppConfig& config;
    KvlImport::NextMediumId nextMediumId_;
};
