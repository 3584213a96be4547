#pragma once
// The TV reminders of the main window: the alert at the bottom right of the screen, the start-up list of the
// coming 24 hours (fetched by the main window's worker with a copy of the settings taken before it starts),
// the 15-minute check (run beside the user-interface thread, so a slow service never holds the window), the
// reminder list window and the help.
#include <QDialog>
#include <QString>
#include <QWidget>
#include <atomic>
#include <memory>
#include <thread>

class QLabel;
class QScrollArea;
class QTimer;
class QToolButton;
class TMyAppConfig;

// The alert window: frameless, always on top, 400 x 120 at the bottom right of the screen, fading in to an
// opacity of 180/255, hiding itself after 800 s. It shows one message, all the programmes that are due,
// beside a clock; its links open only http and https addresses.
class TSpyAlert : public QWidget {
    Q_OBJECT
public:
    explicit TSpyAlert(QWidget* parent = nullptr);

    static constexpr int AutoHideMs = 800000;
    static constexpr double FullOpacity = 180.0 / 255.0;

    void SetMessage(const QString& html);
    QString Message() const { return html_; }
    // Places the window at the bottom right of the screen and fades it in.
    void ShowAlert();
    void AlertClose();

    QLabel* Text;        // the message, in Scroll
    QLabel* Clock;       // the reminders' clock picture of the icon set
    QScrollArea* Scroll; // scrolls a message longer than the window
    QToolButton* SBclose;
    QTimer* FadeTimer;
    QTimer* HideTimer;

    double Opacity() const { return opacity_; }

private:
    QString html_;
    double opacity_ = 0.0;
};

// "Jak to funguje?"
class THelpSpion : public QDialog {
    Q_OBJECT
public:
    THelpSpion(QWidget* parent, const QString& tvPageAddress);
    QLabel* Text;
};

class TvSpy : public QObject {
    Q_OBJECT
public:
    explicit TvSpy(QWidget* window);
    ~TvSpy() override;

    // The longest the 15-minute check may take.
    int CheckLimitMs = 20000;

    // Takes the settings the start-up fetch needs, on the user-interface thread, before the worker starts.
    void PrepareStartup(const TMyAppConfig& config);
    // On the worker: whether the start-up list is wanted, and the list (akce 21) with the copy.
    bool StartupWanted() const;
    QString FetchSpyProgrammes() const;

    // The alert of a reminder answer; shown when asked and when it lists a programme. Returns its HTML
    // (empty when the answer holds no list, the header alone when the list is empty).
    QString BuildSpyAlert(const QString& answer, const QString& header, bool show);
    // The 15-minute check (akce 22): asks the service beside this thread and shows what is about to begin.
    // A check still running is not started twice.
    void CheckSpyProgrammes(const TMyAppConfig& config);
    bool CheckRunning() const { return checking_; }
    // At the program's close: hides the alert and stops the requests still running.
    void HideAlert();

    void ShowSpyList(const TMyAppConfig& config); // TFprogram, modally
    void ShowSpyHelp(const TMyAppConfig& config);

    TSpyAlert* Alert() const { return alert_; }

    // Opens an address of a list or of the alert: http and https only.
    static void AlertAnchorClick(const QString& address);

signals:
    void checkFinished();

private:
    void StopCheck();
    QWidget* window_;
    TSpyAlert* alert_;
    std::unique_ptr<TMyAppConfig> startup_;
    QString tvPage_;
    bool checking_ = false;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> closing_{false};
    std::thread check_;
};
