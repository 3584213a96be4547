#include "platform/ui/LongMessage.h"

#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace Ui {
namespace {
// What a message box keeps beside its text (icon and margins), and below and above it (buttons, margins and
// the desktop's title bar); measured generously, so that a message near the edge takes the scrolling window.
constexpr int BesideText = 250;
constexpr int AroundText = 200;
// The width of the scrolling text: a comfortable line where the screen has room for it.
constexpr int TextWidth = 640;

// The size of the text laid out at the width, its widest line included (a word longer than the width
// stands out of it).
QSizeF TextSize(const QString& text, const QFont& font, int width, QTextOption::WrapMode wrap) {
    QTextDocument doc;
    doc.setDefaultFont(font);
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(wrap);
    doc.setDefaultTextOption(option);
    if (Qt::mightBeRichText(text))
        doc.setHtml(text);
    else
        doc.setPlainText(text);
    doc.setTextWidth(width);
    return QSizeF(doc.idealWidth(), doc.size().height());
}

} // namespace

bool FitsMessageBox(const QString& text, const QFont& font, const QRect& room) {
    if (room.isEmpty()) return true;
    const int narrow = std::min(room.width() / 2, 500) - 100;
    const QSizeF size = TextSize(text, font, narrow, QTextOption::WordWrap);
    return size.width() <= room.width() - BesideText && size.height() <= room.height() - AroundText;
}

TLongMessage::TLongMessage(QWidget* parent, const QString& text, const QString& caption,
                           QMessageBox::Icon icon, QMessageBox::StandardButtons buttons,
                           QMessageBox::StandardButton defaultButton)
    : QDialog(parent) {
    setObjectName(QStringLiteral("LongMessage"));
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    IIcon = new QLabel(this);
    IIcon->setObjectName(QStringLiteral("IIcon"));
    IIcon->setAlignment(Qt::AlignTop);
    IIcon->setPixmap(QMessageBox::standardIcon(icon));
    IIcon->setVisible(icon != QMessageBox::NoIcon);
    top->addWidget(IIcon);
    MText = new QTextEdit(this);
    MText->setObjectName(QStringLiteral("MText"));
    MText->setReadOnly(true);
    MText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    if (Qt::mightBeRichText(text))
        MText->setHtml(text);
    else
        MText->setPlainText(text);
    top->addWidget(MText, 1);
    outer->addLayout(top, 1);
    BBbuttons = new QDialogButtonBox(QDialogButtonBox::StandardButtons(int(buttons)), this);
    BBbuttons->setObjectName(QStringLiteral("BBbuttons"));
    if (defaultButton != QMessageBox::NoButton)
        if (QPushButton* b = BBbuttons->button(QDialogButtonBox::StandardButton(int(defaultButton))))
            b->setDefault(true);
    connect(BBbuttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* b) {
        pressed_ = QMessageBox::StandardButton(int(BBbuttons->standardButton(b)));
        accept();
    });
    outer->addWidget(BBbuttons);

    // As wide as a comfortable line, as tall as the whole text, no larger than the screen (it scrolls there).
    ensurePolished();
    const int width = std::min(TextWidth, ScreenFit::Largest(this).width() - BesideText);
    const QSizeF textSize = TextSize(text, MText->font(), width, QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QMargins margins = outer->contentsMargins();
    // The text part's frame and the margins of its document, and a few pixels that keep the last line from
    // asking for a scroll bar.
    const int frame = 2 * MText->frameWidth() + 2 * int(MText->document()->documentMargin()) + 4;
    const int iconWidth = IIcon->isVisibleTo(this) ? IIcon->sizeHint().width() + top->spacing() : 0;
    const QSize wanted(margins.left() + iconWidth + width + frame + margins.right(),
                       margins.top() + int(textSize.height()) + frame + outer->spacing() +
                           BBbuttons->sizeHint().height() + margins.bottom());
    ScreenFit::Resize(this, wanted);
}

QMessageBox::StandardButton TLongMessage::EscapeAnswer() const {
    const auto buttons = BBbuttons->standardButtons();
    if (buttons & QDialogButtonBox::Cancel) return QMessageBox::Cancel;
    if (buttons & QDialogButtonBox::No) return QMessageBox::No;
    const QList<QAbstractButton*> all = BBbuttons->buttons();
    if (all.size() == 1) return QMessageBox::StandardButton(int(BBbuttons->standardButton(all.first())));
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton TLongMessage::Execute() {
    pressed_ = QMessageBox::NoButton;
    ScreenFit::Open(this, parentWidget() ? parentWidget() : QApplication::activeWindow());
    if (exec() != QDialog::Accepted || pressed_ == QMessageBox::NoButton) return EscapeAnswer();
    return pressed_;
}

} // namespace Ui
