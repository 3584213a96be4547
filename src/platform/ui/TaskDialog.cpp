#include "platform/ui/TaskDialog.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace Ui {
namespace {
QPixmap IconPicture(const QWidget* w, Icon icon, int size) {
    QStyle::StandardPixmap sp;
    switch (icon) {
    case Icon::Information:
        sp = QStyle::SP_MessageBoxInformation;
        break;
    case Icon::Warning:
        sp = QStyle::SP_MessageBoxWarning;
        break;
    case Icon::Critical:
        sp = QStyle::SP_MessageBoxCritical;
        break;
    case Icon::Question:
        sp = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        return QPixmap();
    }
    return w->style()->standardIcon(sp, nullptr, w).pixmap(size, size);
}
} // namespace

TTaskDialog::TTaskDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TaskDialog"));
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    IMain = new QLabel(this);
    IMain->setObjectName(QStringLiteral("IMain"));
    IMain->setAlignment(Qt::AlignTop);
    IMain->hide();
    top->addWidget(IMain);
    auto* texts = new QVBoxLayout;
    LInstruction = new QLabel(this);
    LInstruction->setObjectName(QStringLiteral("LInstruction"));
    QFont big = LInstruction->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.2);
    LInstruction->setFont(big);
    LInstruction->setWordWrap(true);
    LInstruction->hide();
    LContent = new QLabel(this);
    LContent->setObjectName(QStringLiteral("LContent"));
    LContent->setWordWrap(true);
    LContent->setTextFormat(Qt::PlainText);
    texts->addWidget(LInstruction);
    texts->addWidget(LContent);
    SBexpand = new QToolButton(this);
    SBexpand->setObjectName(QStringLiteral("SBexpand"));
    SBexpand->setCheckable(true);
    SBexpand->setAutoRaise(true);
    SBexpand->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBexpand->setArrowType(Qt::RightArrow);
    SBexpand->hide();
    LExpanded = new QLabel(this);
    LExpanded->setObjectName(QStringLiteral("LExpanded"));
    LExpanded->setWordWrap(true);
    LExpanded->setTextFormat(Qt::PlainText);
    LExpanded->hide();
    connect(SBexpand, &QToolButton::toggled, this, [this](bool open) {
        LExpanded->setVisible(open);
        SBexpand->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        adjustSize();
    });
    texts->addWidget(SBexpand, 0, Qt::AlignLeft);
    texts->addWidget(LExpanded);
    top->addLayout(texts, 1);
    outer->addLayout(top);

    BBbuttons = new QDialogButtonBox(this);
    BBbuttons->setObjectName(QStringLiteral("BBbuttons"));
    connect(BBbuttons, &QDialogButtonBox::clicked, this, [this](QAbstractButton* b) {
        pressed_ = QMessageBox::StandardButton(int(BBbuttons->standardButton(b)));
        accept();
    });
    outer->addWidget(BBbuttons);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("FooterLine"));
    line->setFrameShape(QFrame::HLine);
    line->hide();
    outer->addWidget(line);
    auto* footer = new QHBoxLayout;
    IFooter = new QLabel(this);
    IFooter->setObjectName(QStringLiteral("IFooter"));
    IFooter->hide();
    LFooter = new QLabel(this);
    LFooter->setObjectName(QStringLiteral("LFooter"));
    LFooter->setWordWrap(true);
    LFooter->setTextFormat(Qt::PlainText);
    LFooter->hide();
    footer->addWidget(IFooter);
    footer->addWidget(LFooter, 1);
    outer->addLayout(footer);
    SetButtons(QMessageBox::Ok);
}

void TTaskDialog::SetTitle(const QString& title) {
    setWindowTitle(title);
}

void TTaskDialog::SetMainIcon(Icon icon) {
    mainIcon_ = icon;
    IMain->setPixmap(IconPicture(this, icon, 32));
    IMain->setVisible(icon != Icon::None);
}

void TTaskDialog::SetInstruction(const QString& text) {
    LInstruction->setText(text);
    LInstruction->setVisible(!text.isEmpty());
}

void TTaskDialog::SetContent(const QString& text) {
    LContent->setText(text);
}

void TTaskDialog::SetExpandedText(const QString& text, const QString& controlText) {
    LExpanded->setText(text);
    SBexpand->setText(controlText);
    SBexpand->setChecked(false);
    SBexpand->setVisible(!text.isEmpty());
}

void TTaskDialog::SetFooter(const QString& text, Icon icon) {
    LFooter->setText(text);
    LFooter->setVisible(!text.isEmpty());
    IFooter->setPixmap(IconPicture(this, icon, 16));
    IFooter->setVisible(!text.isEmpty() && icon != Icon::None);
    if (auto* line = findChild<QFrame*>(QStringLiteral("FooterLine"))) line->setVisible(!text.isEmpty());
}

void TTaskDialog::SetButtons(QMessageBox::StandardButtons buttons,
                             QMessageBox::StandardButton defaultButton) {
    BBbuttons->setStandardButtons(QDialogButtonBox::StandardButtons(int(buttons)));
    if (defaultButton != QMessageBox::NoButton)
        if (QPushButton* b = BBbuttons->button(QDialogButtonBox::StandardButton(int(defaultButton))))
            b->setDefault(true);
}

QMessageBox::StandardButton TTaskDialog::EscapeAnswer() const {
    const auto buttons = BBbuttons->standardButtons();
    if (buttons & QDialogButtonBox::Cancel) return QMessageBox::Cancel;
    if (buttons & QDialogButtonBox::No) return QMessageBox::No;
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton TTaskDialog::Execute() {
    pressed_ = QMessageBox::NoButton;
    Request r;
    r.kind = Request::Message;
    r.caption = windowTitle();
    r.text = LContent->text();
    r.icon = mainIcon_;
    r.buttons = QMessageBox::StandardButtons(int(BBbuttons->standardButtons()));
    r.dialog = this;
    if (QVariant answer; AskInstalledHandler(r, answer)) return QMessageBox::StandardButton(answer.toInt());
    if (exec() != QDialog::Accepted || pressed_ == QMessageBox::NoButton) return EscapeAnswer();
    return pressed_;
}

} // namespace Ui
