#pragma once
// "Obrázek z internetu": downloads one JPEG picture from an address the user types, shows it and hands it
// back when the user confirms. The caller runs it modally and reads Accepted; when true, Jpeg() holds the
// bytes as they were downloaded and Picture() the decoded picture, both of this showing.
#include <QByteArray>
#include <QDialog>
#include <QImage>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TAppIniStorage;
class TMyAppConfig;

class TFaddwebimage : public QDialog {
    Q_OBJECT
public:
    // config: the proxy settings of the downloads (none: direct); placements: where the window's size and
    // position are kept (may be null).
    TFaddwebimage(QWidget* parent, const TMyAppConfig* config, TAppIniStorage* placements = nullptr);
    ~TFaddwebimage() override;

    QLineEdit* Eurl = nullptr;
    QPushButton* SBload = nullptr;
    QLabel* Image = nullptr;
    QProgressBar* PB = nullptr; // its property "error" is true in the error state
    QPushButton* SBsave = nullptr;
    QPushButton* SBstorno = nullptr;
    bool Accepted = false;

    // Limits of one download: a server that does not finish within TimeoutMs fails, as does an answer
    // longer than MaxBytes.
    int TimeoutMs = 60000;
    qint64 MaxBytes = 16 * 1024 * 1024;

    const QByteArray& Jpeg() const { return jpeg_; }
    const QImage& Picture() const { return picture_; }
    // Why the last download failed (a short technical text, for the tool tip of the bar).
    const QString& LastError() const { return error_; }

    void SBloadClick();
    void SBsaveClick();
    void SBstornoClick();

protected:
    void done(int result) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fail(const QString& why);
    void ShowPreview();
    const TMyAppConfig* config_;
    TAppIniStorage* placements_;
    QByteArray jpeg_;
    QImage picture_;
    QString error_;
};
