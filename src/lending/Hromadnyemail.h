#pragma once
// "Hromadný email": one mail with the same subject, text and optional attached file to every contact of the
// database window's contact list (as it is filtered now) that has an address, asking before each mail until
// the user says not to ask again. The SMTP settings are shown and changed here and written back into the
// settings at every run.
#include <QDialog>
#include <functional>
#include <memory>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TFdb;
class TInspector;
class TMMemail;
class TMyAppConfig;

class TFhromadnyemail : public QDialog {
    Q_OBJECT
public:
    TFhromadnyemail(QWidget* parent, TFdb& db, TMyAppConfig& config);
    ~TFhromadnyemail() override;

    TFdb* DbWindow = nullptr;
    QLineEdit* Epredmet = nullptr;
    QPlainTextEdit* Mtext = nullptr;
    QLineEdit* Esoubor = nullptr;
    QPushButton* SBpriloz = nullptr;
    TInspector* NIsmtp = nullptr;
    QPushButton* SBvse = nullptr;
    QPushButton* SBstorno = nullptr;

    // Makes the mail sender of a run (tests put a recording one or one with its own certificates here).
    std::function<std::unique_ptr<TMMemail>(QWidget* parent)> MakeSender;

    // FormShow, then the modal run.
    int Execute();

    void FormShow();
    void SBprilozClick();
    void SBvseClick();
    void StoreSmtpSettings();
    void SBstornoClick();

private:
    TMyAppConfig& config_;
};
