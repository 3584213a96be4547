#pragma once
// "Import titulků a zvuků": analyses the folder of a DVD (VIDEO_TS) or a Blu-ray disc (BDMV) and shows
// its codec, picture, audio tracks, subtitles, size, length and menu for the user to correct. The opener
// hands over an analyser with its records created, sets BlurayMode, runs the dialog and, when Saved, reads
// Reading(). Nothing is written to the database here.
#include "film/TechnicalData.h"

#include <QDialog>

class ProgressWindow;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TFdb;
class TMMMediaInfo;
class TMyAppConfig;

class TFimportzvuky : public QDialog {
    Q_OBJECT
public:
    // The settings are where the dialog keeps the last DVD and Blu-ray folders; may be null.
    TFimportzvuky(QWidget* parent, TFdb& db, TMyAppConfig* config);
    ~TFimportzvuky() override;

    TFdb& DbWindow;
    TMyAppConfig* Config;
    TMMMediaInfo* Analyser = nullptr; // owned by the opener
    bool BlurayMode = false;
    bool Saved = false;
    // True while the values shown come from a title read by the last analysis.
    bool Analysed = false;

    QLabel* Label1 = nullptr;
    QLineEdit* Edirectory = nullptr;
    QToolButton* SBdirectory = nullptr;
    QPushButton* SBnacist = nullptr;
    QLineEdit *Ecodec = nullptr, *Eformat = nullptr, *Enorma = nullptr, *Erozliseni = nullptr,
              *Eframerate = nullptr, *Evelikost = nullptr, *Edelka = nullptr;
    QLabel* Lnorma = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    QCheckBox* CheckMenu = nullptr;
    QPushButton *SBsave = nullptr, *SBstorno = nullptr;
    ProgressWindow* PBe = nullptr;

    void FormShow();
    void EdirectoryChange();
    void SBnacistClick();
    void SBsaveClick();
    // The accepted values and the analyser's tracks, as the openers take them.
    TechnicalData::DiscReading Reading() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowProgress(const QString& caption, const QString& text);
    void StepProgress(const QString& text, int position);
    void CloseProgress();
    // The folder held no title to read: says so and clears what an earlier analysis showed.
    void NoTitle();
    bool shown_ = false;
};
