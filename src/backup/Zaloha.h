#pragma once
// "Záloha a obnova": backups of the catalogue in the active database window and of the program's settings,
// their restore, and sending both archives to an FTP server. The archive work is in BackupArchive.h; this
// window asks, shows progress and reports. Every failure is said; no half archive stays behind.
#include "backup/BackupArchive.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ProgressWindow;
class TFdb;
class TInspector;
class TMyAppConfig;

// What the dialog needs of the main window around a restore of a database file.
struct TBackupWindowActions {
    // Closes the database window without asking; true when it is gone.
    std::function<bool(TFdb*)> closeDatabaseWindow;
    // Opens a database file; an empty name opens the last database.
    std::function<void(const QString& file)> openDatabase;
    // After a settings restore: puts the restored tool-bar arrangement and window positions into effect and
    // keeps the open windows from writing their older layouts over the restored files.
    std::function<void()> settingsRestored;
};

// The end message of a settings restore: what takes effect at once and what after a restart.
QString RestoredSettingsText();

class TFzaloha : public QDialog {
    Q_OBJECT
public:
    TFzaloha(QWidget* parent, TFdb* db, TMyAppConfig& config, TBackupWindowActions actions = {});
    ~TFzaloha() override;

    QTabWidget* AdvOfficePager1;
    QWidget* TSzaloha;
    QWidget* TSobnova;
    QWidget* TSftp;
    QWidget* TSnastaveni;
    QCheckBox* CheckDb;
    QCheckBox* CheckObaly;
    QCheckBox* CheckPotisky;
    QCheckBox* CheckGalerie;
    QPushButton* SBzalohovat;
    QLineEdit* Edirectory;
    QPushButton* SBobnovit;
    QCheckBox* CheckN;
    QCheckBox* CheckF;
    QCheckBox* CheckD;
    QCheckBox* CheckR;
    QCheckBox* CheckVR;
    QPushButton* SBzalohanastaveni;
    QPushButton* SBobnovitnastaveni;
    TInspector* NextInspector1;
    QPushButton* SBzalohaftp;
    QLineEdit* EZdirectory;
    QPushButton* SBsave;
    ProgressWindow* PB;

    void FormShow();
    void SBzalohovatClick();
    void SBobnovitClick();
    // forFtp: the archive goes to the temporary folder and no report follows; false when it failed.
    bool SBzalohanastaveniClick(bool forFtp = false);
    void SBobnovitnastaveniClick();
    void SBzalohaftpClick();
    void SBsaveClick();

    // The database window the dialog works on; null once a restore closed it.
    TFdb* DbWindow() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool BuildDatabaseArchive(const QString& path);
    // The progress window as the archive work reports to it.
    Backup::Progress WindowProgress();
    void Report(const QString& text);
    void Warn(const QString& text, int icon);
    bool AskQuestion(const QString& text);
    QPointer<TFdb> dbWindow_;
    TMyAppConfig& config;
    TBackupWindowActions actions_;
};
