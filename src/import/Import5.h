#pragma once
// "Import databáze z verze 5": the user chooses a version-5 catalogue file, and its owner data, contacts,
// media with films, pictures, links and open loans are imported into the database window the dialog was
// opened on.
#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class TFdb;
class TMyAppConfig;
class V5Source;

class TFimport5 : public QDialog {
    Q_OBJECT
public:
    TFimport5(QWidget* parent, TFdb& targetDb, const TMyAppConfig& config);
    ~TFimport5() override;

    TFdb& TargetDb;
    const TMyAppConfig& Config;
    // Makes the reader of the chosen file; the SQLite stand-in when empty.
    std::function<std::unique_ptr<V5Source>()> SourceFactory;

    QLabel* HTMLStaticText1 = nullptr;
    QProgressBar* PB = nullptr;
    QPushButton* SBvyber = nullptr;
    QPushButton* SBstorno = nullptr;

    // A chosen file could not be read; a run started on a file (and may have written into the catalogue).
    bool FileRefused = false;
    bool RunStarted = false;

    void SBvyberClick();
    // The import of one file, as SBvyberClick runs it once the file is chosen.
    void ImportFile(const QString& path);
};
