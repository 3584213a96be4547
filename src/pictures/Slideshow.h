#pragma once
// "Prezentace": every picture of one owner and kind, with thumbnails in a column on the left, the current
// picture large beside them, stepping forward and back around the ends, and a full-screen mode.
//
// TSlideShowControl is the control: its items are picture files, read and scaled on a background thread
// (lowest priority) when the loading is started; a file that cannot be read leaves its item empty. Its tool
// bars live in a small main window of its own at its top (Host), so they can float and keep their layout.
// TFslideshow is the window around it.
#include <QDialog>
#include <QFutureWatcher>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class QLabel;
class QListWidget;
class QMainWindow;
class QPushButton;
class QToolBar;
class QToolButton;
class PictureNavigator;
class TAppIniStorage;
class TFdb;
class TDockPanel;

class TSlideShowControl : public QWidget {
    Q_OBJECT
public:
    explicit TSlideShowControl(QWidget* parent = nullptr);
    ~TSlideShowControl() override;

    static constexpr int ThumbnailWidth = 120;
    static constexpr int ThumbnailHeight = 80;

    QMainWindow* Host() const { return host_; }

    void Clear();
    void AddItem(const QString& file);
    int Count() const { return int(items_.size()); }
    QString ItemFile(int index) const;
    // The item's picture; null while it is not loaded or when its file could not be read.
    QImage ItemPicture(int index) const;
    int CurrentIndex() const { return current_; }
    // Any index: past the last item comes the first, before the first the last.
    void SetCurrentIndex(int index);

    // Marks every item to be read again on the next loading.
    void FlagAllForLoading();
    // Reads the marked items on a background thread; false (nothing started) while a loading runs.
    bool StartLoading();
    bool IsLoading() const;
    // Waits for a running loading and puts its pictures in (tests, closing).
    void WaitForLoading();

    void EnterFullScreen();
    void LeaveFullScreen();
    bool IsFullScreen() const { return fullWindow_ != nullptr; }

signals:
    // Esc in full-screen mode.
    void fullScreenEscape();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        QString file;
        QImage picture;
        bool pending = true;
    };
    void ApplyLoaded();
    void ShowCurrent();
    void UpdateThumbnail(int index);
    QMainWindow* host_ = nullptr;
    QListWidget* thumbnails_ = nullptr;
    QLabel* view_ = nullptr;
    QVector<Item> items_;
    int current_ = -1;
    QFutureWatcher<QVector<QImage>> watcher_;
    QVector<int> loading_; // the items being read, in the order of the result
    QPointer<QWidget> fullWindow_;
    QWidget* homeParent_ = nullptr;
    int homeIndex_ = -1;
};

class TFslideshow : public QDialog {
    Q_OBJECT
public:
    // placements: the window positions (may be null); dockIniFile: where the tool bar's layout is kept
    // (section "slideshow"; empty: not kept).
    TFslideshow(QWidget* parent, TAppIniStorage* placements, const QString& dockIniFile);
    ~TFslideshow() override;

    // The left edge of a button of buttonWidth centred in width (each half truncated).
    static int CentredLeft(int width, int buttonWidth);

    TSlideShowControl* Slide = nullptr;
    TDockPanel* DPslideshow = nullptr;
    QToolBar* ATBslide = nullptr;
    QToolButton *SBprev = nullptr, *SBprehrat = nullptr, *SBnext = nullptr, *SBfullscreen = nullptr;
    QWidget* Panel = nullptr;
    QPushButton* SBstorno = nullptr;
    bool FullScreen = false;

    void SBprevClick();
    void SBnextClick();
    void SBprehratClick();
    void SBfullscreenClick();
    void SBstornoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void CentreStorno();
    TAppIniStorage* placements_;
};

namespace PictureViews {
// A slideshow of the files, shown modally; an empty list shows an empty slideshow.
void ShowSlideshow(QWidget* parent, TAppIniStorage* placements, const QString& dockIniFile,
                   const QStringList& files);
// The slideshow of a navigator's pictures: the navigator is walked from its first row to its last, showing
// each row in turn, so it ends on its last picture.
void ShowNavigatorSlideshow(PictureNavigator& navigator, TAppIniStorage* placements,
                            const QString& dockIniFile);
// A navigator of the database window: "Prezentace" opens its slideshow and, with preview, a click on its
// picture opens the preview of that picture.
void Attach(PictureNavigator& navigator, TFdb& db, bool preview);
} // namespace PictureViews
