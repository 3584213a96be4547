#pragma once
// "Náhled": one picture at about its own size in a small tool window. The window is as large as the
// picture plus room for the caption and the frame, never larger than the screen and never narrower than 100
// pixels; the picture follows the window when the user resizes it, keeping its proportions. A click on the
// picture or Esc closes it.
#include <QDialog>
#include <QPixmap>
#include <QSize>

class QAction;
class QLabel;
class QMenu;

class TFinahled : public QDialog {
    Q_OBJECT
public:
    explicit TFinahled(QWidget* parent);

    // The window for a picture on a screen: (width + 15, height + 30), each held to the screen, the width
    // at least 100.
    static QSize WindowSize(const QSize& picture, const QSize& screen);

    void SetPicture(const QPixmap& picture);
    const QPixmap& Picture() const { return picture_; }

    QLabel* Inahled = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* PMesc = nullptr;

    void InahledClick();
    void PMescClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fit();
    QPixmap picture_;
};

namespace PictureViews {
// The preview of the picture an image control shows: nothing for an empty picture; otherwise the window is
// sized by TFinahled::WindowSize on the parent's screen, centred on it and shown modally.
void ShowPreview(QWidget* parent, const QPixmap& picture);
} // namespace PictureViews
