#pragma once
// A message larger than a message box can show on its screen (one that quotes a long statement, say): its
// text stands in a part that wraps anywhere and scrolls, so that the window fits the screen and every
// character can be read. Dialogs.h chooses it; a message that fits keeps the ordinary message box.
#include <QDialog>
#include <QMessageBox>

class QDialogButtonBox;
class QLabel;
class QTextEdit;

namespace Ui {

// True when a message box shows the text whole inside the room (the available area of a screen), with its
// icon, buttons and frame. A message box narrows its text to half the screen, up to 500 px; a word wider than
// the room, or more lines than its height holds, would run beyond the screen.
bool FitsMessageBox(const QString& text, const QFont& font, const QRect& room);

class TLongMessage : public QDialog {
    Q_OBJECT
public:
    TLongMessage(QWidget* parent, const QString& text, const QString& caption, QMessageBox::Icon icon,
                 QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);

    // Shows the message modally, fitted to its screen, and returns the button pressed; closing it answers
    // Cancel, else No, else the only button.
    QMessageBox::StandardButton Execute();

    QLabel* IIcon;
    QTextEdit* MText;
    QDialogButtonBox* BBbuttons;

private:
    QMessageBox::StandardButton EscapeAnswer() const;
    QMessageBox::StandardButton pressed_ = QMessageBox::NoButton;
};

} // namespace Ui
