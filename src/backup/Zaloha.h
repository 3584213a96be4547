#pragma once
// "Záloha a obnova": backups of the catalogue in the active database window and of the program's settings,
// their restore, and sending both archives to an FTP server. The archive work is in BackupArchive.h; this
// window asks, shows progress and reports. Every failure is said; no half archive stays behind.
#include "backup/BackupArchive.h"
#include "backup/BackupCommands.h"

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
    // The restore of a server catalogue from the checked archive: its tables, then its files.
    void RestoreServerCatalogue(const QString& archive, const QStringList& names, const QString& target,
                                const Backup::Progress& progress);
    // The progress window as the archive work reports to it.
    void ShowProgress();
    Backup::Progress WindowProgress();
    void Report(const QString& text);
    void Warn(const QString& text, int icon);
    // A Yes/No question; Enter answers it with the given default. A question whose "Ano" writes over what
    // the user has keeps "Ne" there; one that only makes a new backup takes "Ano".
    enum class Enter { Yes, No };
    bool AskQuestion(const QString& text, Enter enter);
    QPointer<TFdb> dbWindow_;
    TMyAppConfig& config;
    TBackupWindowActions actions_;
};
