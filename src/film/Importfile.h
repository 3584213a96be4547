#pragma once
// "Import": the video files of a folder, or its subfolders, listed with their technical data and imported
// as new media and films of the database window the dialog was opened on.
#include "film/VideoImport.h"

#include <QDialog>

class ProgressWindow;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TFdb;
class TMyAppConfig;

class TFimportfile : public QDialog {
    Q_OBJECT
public:
    enum Column {
        ColCheck,
        ColImage,
        ColText,
        ColCesta,
        ColSoubor,
        ColSize,
        ColDate,
        ColR,
        ColCas,
        ColFramerate,
        ColFormatV,
        ColVideo,
        ColFormatA,
        ColAudio,
        ColumnCount
    };

    TFimportfile(QWidget* parent, TFdb& db, const TMyAppConfig& config);
    ~TFimportfile() override;

    TFdb& DbWindow;
    const TMyAppConfig& Config;
    // The candidates in grid order; the grid shows them.
    QVector<VideoImport::Row> Rows;
    // Makes the analysis library's file lists; the real library when empty.
    MediaInfoFactory AnalyserFactory;

    QLineEdit* Edirectory = nullptr;
    QToolButton* SBdirectory = nullptr;
    QPushButton *SBfolder = nullptr, *SBfile = nullptr, *SBvse = nullptr, *SBzvse = nullptr,
                *SBsmazoznacene = nullptr, *SBsmazvse = nullptr, *SBimport = nullptr, *SBstorno = nullptr;
    QTableWidget* Grid = nullptr;
    ProgressWindow* PB = nullptr;

    void FormShow();
    void SBfileClick();
    void SBfolderClick();
    void SBvseClick();
    void SBzvseClick();
    void SBsmazoznaceneClick();
    void SBsmazvseClick();
    void SBimportClick();
    // The defaults of a new film and medium in the window, as the film editor starts a new film.
    // The records of a new film and medium in the window's catalogue.
    void NewRecordDefaults(::Import::TImportFilm& film, ::Import::TImportMedium& medium) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void AddGridRow(const VideoImport::Row& row);
    void ShowRows();
    void SetProgress(int value, int maximum);
    bool shown_ = false;
    bool filling_ = false;
};
