#pragma once
// A question with more to say than a message box: a main instruction over the content, a text the user can
// unfold behind a control line, and a footer line with its own small icon. It goes through the dialog seam
// (Dialogs.h) as a message whose request carries the dialog itself, so tests answer it like any message and
// can look at its controls.
#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QMessageBox>

class QDialogButtonBox;
class QLabel;
class QToolButton;

namespace Ui {

// Hands a request to the handler installed with SetHandler; false (and no answer) when none is installed.
bool AskInstalledHandler(const Request& request, QVariant& answer);

class TTaskDialog : public QDialog {
    Q_OBJECT
public:
    explicit TTaskDialog(QWidget* parent = nullptr);

    void SetTitle(const QString& title);
    void SetMainIcon(Icon icon);
    void SetInstruction(const QString& text); // shown only when not empty
    void SetContent(const QString& text);
    // The text shown when the control line is clicked; folded at first.
    void SetExpandedText(const QString& text, const QString& controlText);
    void SetFooter(const QString& text, Icon icon);
    void SetButtons(QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // Shows the dialog modally and returns the button pressed; closing it answers Cancel, else No.
    QMessageBox::StandardButton Execute();

    QLabel *IMain, *LInstruction, *LContent, *LExpanded, *IFooter, *LFooter;
    QToolButton* SBexpand;
    QDialogButtonBox* BBbuttons;

private:
    QMessageBox::StandardButton EscapeAnswer() const;
    Icon mainIcon_ = Icon::None;
    QMessageBox::StandardButton pressed_ = QMessageBox::NoButton;
};

} // namespace Ui
