/*
 * Builds and runs the small modal box that shows the product name, version, contact links and
 * scrolling credits. The constructor creates the controls at fixed positions with the product
 * name, version and link addresses still blank; FormShow fills these from the main window's
 * application information when the box is shown and starts the credits timer. That information is
 * reached through the global FTAVR and may be absent, so FormShow and the link handlers test for
 * it first. Clickable labels turn a mouse release into a signal that opens a web or mail address.
 */
#include "app/About.h"

#include "app/Hlavni.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "settings/IconLists.h"

#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>

namespace {

// Sizes the label to the text and font it has at this moment, so a caller that changes either
// afterwards must call adjustSize again. Returns a plain QLabel, which is why the click labels are
// stored before they are passed in.
QLabel* MakeLabel(QLabel* label, const char* name, int x, int y) {
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Changes only the look. The font and palette are copies and take effect once set back; the
// reaction to a click comes from TClickLabel and its connection.
void AsLink(QLabel* label) {
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    label->setPalette(p);
    label->setCursor(Qt::PointingHandCursor);
}

// The logo is drawn rather than shipped as a picture, so it scales with the box's font.
QPixmap Logo() {
    QPixmap pixmap(205, 81);
    // A new pixmap has undefined content, so it is cleared before the first stroke; the corners
    // outside the rounded shape stay transparent.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 81);
    gradient.setColorAt(0, QColor(0x3a, 0x6e, 0xa5));
    gradient.setColorAt(1, QColor(0x1d, 0x3b, 0x5c));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    // Leaves 2 pixels free on each side (2 + 201 = 203 of 205, 2 + 77 = 79 of 81), so the smoothed
    // edge is not cut off.
    painter.drawRoundedRect(QRectF(2, 2, 201, 77), 12, 12);
    QFont font = painter.font();
    font.setPixelSize(34);
    font.setBold(true);
    painter.setFont(font);
    // The pen was off to give the shape no outline; text is drawn with the pen, so it has to be
    // set again.
    painter.setPen(Qt::white);
    painter.drawText(QRect(0, 0, 205, 81), Qt::AlignCenter, QStringLiteral("Tavrino"));
    return pixmap;
}

// Holds UTF-8 bytes with Czech letters, so it must be read with fromUtf8, not fromLatin1 as the
// object names are.
const char* const kCredits =
    "<div align=\"center\"><b>Poděkování</b><br><br>"
    "Děkujeme všem, kdo s programem pomáhali,<br>"
    "posílali nápady, hlásili chyby<br>a trpělivě testovali každou novou verzi.<br><br>"
    "Bez vás by Tavrino nebylo tím, čím je.<br><br>"
    "Děkujeme také uživatelům,<br>kteří program doporučili dál.</div>";

} // namespace

// Only a left release inside the label counts, so a press that is dragged off the text and let go
// there opens nothing.
void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

TFabout::TFabout(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("Fabout"));
    setWindowTitle(QStringLiteral("O programu"));
    setFixedSize(373, 382);
    setAutoFillBackground(true);
    // The child widgets inherit this palette: Window colours the box and Base the credits browser,
    // which therefore blends in.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);

    AdvPanel1 = new QFrame(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setGeometry(0, 0, 373, 382);
    // The box has no window frame of its own, so it draws one.
    Shape1 = new QFrame(AdvPanel1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(0, 0, 373, 382);
    // The frame spans the whole panel, so mouse events must pass through it.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    STapp = new QLabel(AdvPanel1);
    STapp->setObjectName(QStringLiteral("STapp"));
    STapp->setGeometry(1, 16, 368, 37);
    STapp->setAlignment(Qt::AlignCenter);
    QFont big = STapp->font();
    big.setPointSize(16);
    big.setBold(true);
    STapp->setFont(big);

    STver = new QLabel(AdvPanel1);
    STver->setObjectName(QStringLiteral("STver"));
    STver->setGeometry(1, 51, 368, 23);
    STver->setAlignment(Qt::AlignCenter);

    Label1 = new TClickLabel(QStringLiteral("© 2011 autoři programu Tavrino"), AdvPanel1);
    MakeLabel(Label1, "Label1", 104, 72);
    Label1->setCursor(Qt::PointingHandCursor);

    Ilogo = new QLabel(AdvPanel1);
    Ilogo->setObjectName(QStringLiteral("Ilogo"));
    Ilogo->setAttribute(Qt::WA_TranslucentBackground);
    Ilogo->setPixmap(Logo());
    Ilogo->setGeometry(95, 91, 205, 81);

    QFont bold = font();
    bold.setBold(true);
    Label4 = MakeLabel(new QLabel(QStringLiteral("Podpora"), AdvPanel1), "Label4", 80, 178);
    Label4->setFont(bold);
    // MakeLabel measured the text in the normal font; the bold one needs more room.
    Label4->adjustSize();
    Label2 = new TClickLabel(AdvPanel1);
    MakeLabel(Label2, "Label2", 56, 193);
    AsLink(Label2);
    Label3 = MakeLabel(new QLabel(QStringLiteral("WWW"), AdvPanel1), "Label3", 267, 178);
    Label3->setFont(bold);
    Label3->adjustSize();
    Label5 = new TClickLabel(AdvPanel1);
    MakeLabel(Label5, "Label5", 235, 193);
    AsLink(Label5);

    HTMLCredit1 = new QTextBrowser(AdvPanel1);
    HTMLCredit1->setObjectName(QStringLiteral("HTMLCredit1"));
    HTMLCredit1->setGeometry(42, 226, 289, 100);
    HTMLCredit1->setFrameShape(QFrame::NoFrame);
    HTMLCredit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HTMLCredit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    HTMLCredit1->setFocusPolicy(Qt::NoFocus);
    HTMLCredit1->setTextInteractionFlags(Qt::NoTextInteraction);
    // Blank space before and after lets the text scroll in from below and out at the top before it loops.
    HTMLCredit1->setHtml(QStringLiteral("<br><br><br><br><br><br>") + QString::fromUtf8(kCredits) +
                         QStringLiteral("<br><br><br><br><br><br>"));
    creditTimer_ = new QTimer(this);
    // One step every 50 ms makes 20 steps a second.
    creditTimer_->setInterval(50);
    connect(creditTimer_, &QTimer::timeout, this, &TFabout::ScrollCredits);

    SBok = new QPushButton(QStringLiteral("OK"), AdvPanel1);
    SBok->setObjectName(QStringLiteral("SBok"));
    SBok->setGeometry(128, 344, 121, 32);
    SBok->setDefault(true);
    IconSets::SetImageIndex(SBok, 4);

    connect(Label1, &TClickLabel::clicked, this, &TFabout::Label1Click);
    connect(Label2, &TClickLabel::clicked, this, &TFabout::Label2Click);
    connect(Label5, &TClickLabel::clicked, this, &TFabout::Label5Click);
    connect(SBok, &QPushButton::clicked, this, &TFabout::SBokClick);
    // Comes last, so that ApplyFormIcons gets a box whose controls all exist.
    FormCreate();
}

void TFabout::FormCreate() {
    ApplyFormIcons(this);
}

// Qt may send this event more than once; a repeat only sets the same texts again and restarts the
// timer's interval.
void TFabout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TFabout::FormShow() {
    // Without the information the texts stay blank and the credits stand still.
    if (!FTAVR || !FTAVR->AppInfo) return;
    const TMMappinfo& info = *FTAVR->AppInfo;
    STver->setText(FTAVR->MessageTable[57] + QLatin1Char(' ') + info.FullVersionText());
    STapp->setText(info.ProductName);
    Label2->setText(info.SupportEmail);
    // The label was empty when it was made. Its rectangle is also the area that accepts clicks, so
    // it has to grow with the text.
    Label2->adjustSize();
    Label5->setText(info.WebSite);
    Label5->adjustSize();
    creditTimer_->start();
}

void TFabout::ScrollCredits() {
    QScrollBar* bar = HTMLCredit1->verticalScrollBar();
    // The hidden scroll bar still moves the text. With a maximum of 3 the values run 0, 1, 2, 3,
    // 0; if all the text fits, the maximum is 0 and nothing moves.
    bar->setValue(bar->value() >= bar->maximum() ? 0 : bar->value() + 1);
}

void TFabout::Label1Click() {
    // Tested again at click time, because the main window releases AppInfo when it closes.
    if (FTAVR && FTAVR->AppInfo) Ui::OpenAddress(this, QStringLiteral("http://") + FTAVR->AppInfo->WebSite);
}

void TFabout::Label2Click() {
    if (FTAVR && FTAVR->AppInfo)
        Ui::OpenAddress(this, QStringLiteral("mailto:") + FTAVR->AppInfo->SupportEmail);
}

void TFabout::Label5Click() {
    if (FTAVR && FTAVR->AppInfo) Ui::OpenAddress(this, QStringLiteral("http://") + FTAVR->AppInfo->WebSite);
}

void TFabout::SBokClick() {
    accept();
}

// The box lives for one run only, and its timer, being a child, goes with it.
void TFTAVR::AoprogramuExecute() {
    auto* about = new TFabout(this);
    Ui::RunModal(*about);
    delete about;
}
