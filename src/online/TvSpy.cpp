/*
 * Runs the reminders of the main window: answers are fetched off the user-interface thread, then
 * parsed and shown in one reusable alert window. There are two background paths with a stop flag
 * each: the start-up fetch runs on a worker of the caller with a copy of the settings, and the
 * repeated check runs on a thread owned here, which posts its answer back as a queued call.
 * PrepareStartup must come before the start-up fetch. BuildSpyAlert touches widgets and belongs on
 * the user-interface thread. Links from the alert and the help go through AlertAnchorClick.
 */
#include "online/TvSpy.h"

#include "online/ServiceRequests.h"
#include "online/TvProgramList.h"
#include "online/TvProgramRules.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "settings/Appconfig.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// ---------------------------------------------------------------------------------------------------------
// The alert window

TSpyAlert::TSpyAlert(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Alert"));
    // The alert may appear while the user is typing; it must not take the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(400, 120);
    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("AlertText"));
    Text->setTextFormat(Qt::RichText);
    Text->setWordWrap(true);
    Text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(Text, &QLabel::linkActivated, this, &TvSpy::AlertAnchorClick);
    SBclose = new QToolButton(this);
    SBclose->setObjectName(QStringLiteral("SBclose"));
    SBclose->setText(QString::fromUtf8("×"));
    SBclose->setToolTip(QString::fromUtf8("Zavřít"));
    SBclose->setAutoRaise(true);
    connect(SBclose, &QToolButton::clicked, this, &TSpyAlert::AlertClose);
    Clock = new QLabel(this);
    Clock->setObjectName(QStringLiteral("AlertClock"));
    Clock->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Every programme that is due stands in the one message: when they are more than the window's height
    // holds, the message scrolls instead of losing its last lines.
    Scroll = new QScrollArea(this);
    Scroll->setObjectName(QStringLiteral("AlertScroll"));
    Scroll->setFrameShape(QFrame::NoFrame);
    // The label follows the width of the scroll area, so long lines wrap; with the horizontal bar
    // switched off, only the height can overflow.
    Scroll->setWidgetResizable(true);
    Scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Scroll->setWidget(Text);
    Scroll->viewport()->setAutoFillBackground(false);
    Text->setAutoFillBackground(false);
    auto* top = new QHBoxLayout;
    top->addWidget(Clock, 0, Qt::AlignTop);
    top->addWidget(Scroll, 1);
    top->addWidget(SBclose, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->addLayout(top);

    FadeTimer = new QTimer(this);
    // From 0 to 180 in steps of 2 takes 90 ticks of 10 ms, about 0.9 s.
    FadeTimer->setInterval(10);
    connect(FadeTimer, &QTimer::timeout, this, [this] {
        // Steps of 2 of 255.
        opacity_ = std::min(FullOpacity, opacity_ + 2.0 / 255.0);
        setWindowOpacity(opacity_);
        // The std::min above makes the last step land exactly on FullOpacity, so this comparison
        // does stop the timer.
        if (opacity_ >= FullOpacity) FadeTimer->stop();
    });
    HideTimer = new QTimer(this);
    HideTimer->setSingleShot(true);
    HideTimer->setInterval(AutoHideMs);
    connect(HideTimer, &QTimer::timeout, this, &TSpyAlert::AlertClose);
}

void TSpyAlert::SetMessage(const QString& html) {
    html_ = html;
    Text->setText(html);
    // A new message starts at its header.
    Scroll->verticalScrollBar()->setValue(0);
}

void TSpyAlert::ShowAlert() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is the last pixel inside the area, hence the + 1: for an area 1920 wide
        // from 0 it is 1919, and 1919 - 400 + 1 = 1520 puts the window's right edge flush with the
        // area's.
        move(area.right() - width() + 1, area.bottom() - height() + 1);
    }
    // The picture of the icon set chosen now, which may have changed since the window was made.
    Clock->setPixmap(FormPicture(IconIndex::Clock));
    // Set before show, so that the window does not flash at the opacity of its last appearance.
    opacity_ = 0.0;
    setWindowOpacity(opacity_);
    show();
    raise();
    FadeTimer->start();
    // Starting a running timer restarts it, so a message that replaces a visible one gets the full
    // time.
    HideTimer->start();
}

void TSpyAlert::AlertClose() {
    // The taskbar overlay icon that the Windows program switched off here has no counterpart on this desktop.
    FadeTimer->stop();
    HideTimer->stop();
    hide();
}

// ---------------------------------------------------------------------------------------------------------
// Help

THelpSpion::THelpSpion(QWidget* parent, const QString& tvPageAddress) : QDialog(parent) {
    setObjectName(QStringLiteral("HelpSpion"));
    setWindowTitle(QStringLiteral("Jak to funguje?"));
    Text = new QLabel(this);
    Text->setObjectName(QStringLiteral("HelpText"));
    Text->setTextFormat(Qt::RichText);
    Text->setWordWrap(true);
    Text->setText(
        QString::fromUtf8("V <a href=\"%1\">TV programu</a> na KVL najdete pod časem každého pořadu "
                          "ikonku hodin.<br/><br/>Kliknutím na ikonku si nastavíte špiona a program "
                          "Vás poté na něj upozorní v daný čas podle nastavení špiona.")
            .arg(tvPageAddress.toHtmlEscaped()));
    // QLabel does not open links by itself unless told to; the click arrives here and passes the
    // same address check as in the alert.
    connect(Text, &QLabel::linkActivated, this, &TvSpy::AlertAnchorClick);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("SBok"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text);
    layout->addWidget(ok, 0, Qt::AlignRight);
    setMinimumWidth(360);
}

// ---------------------------------------------------------------------------------------------------------
// The reminders

TvSpy::TvSpy(QWidget* window) : QObject(window), window_(window), alert_(new TSpyAlert(window)) {
    alert_->hide();
}

// The check's thread uses this object's members, and destroying a std::thread that is still
// joinable ends the program, so it has to be joined first.
TvSpy::~TvSpy() {
    StopCheck();
}

// The running fetch sees the flag at its next progress call, so the join lasts until then. The
// flag is cleared afterwards, or the next check would stop at once. checking_ is left alone: the
// queued answer clears it.
void TvSpy::StopCheck() {
    cancel_ = true;
    if (check_.joinable()) check_.join();
    cancel_ = false;
}

// The page address is kept as well, because BuildSpyAlert later needs it and gets no settings.
void TvSpy::PrepareStartup(const TMyAppConfig& config) {
    startup_ = std::make_unique<TMyAppConfig>(config);
    tvPage_ = TvProgram::TvPageAddress(config);
}

bool TvSpy::StartupWanted() const {
    return startup_ && startup_->TvRemindersNext24h;
}

// The flag is closing_, not cancel_: stopping the repeated check leaves this fetch running, and
// nothing resets closing_ once it is set. Without PrepareStartup the result is empty.
QString TvSpy::FetchSpyProgrammes() const {
    return startup_ ? TvProgram::FetchList(*startup_, ServiceRequests::RemindersToday, &closing_) : QString();
}

QString TvSpy::BuildSpyAlert(const QString& answer, const QString& header, bool show) {
    QList<TvProgram::Programme> programmes;
    // An answer that holds no list (also a broken one) shows nothing.
    if (!TvProgram::ParseReminders(answer, &programmes)) return QString();
    // An empty list leaves the alert and its previous message untouched.
    if (programmes.isEmpty()) return header;
    const QString html = TvProgram::AlertHtml(programmes, header, tvPage_);
    // The message is stored even when it is not to be shown now, so the alert can be shown later
    // with it.
    alert_->SetMessage(html);
    if (show) alert_->ShowAlert();
    return html;
}

void TvSpy::CheckSpyProgrammes(const TMyAppConfig& config) {
    if (checking_) return;
    // A std::thread that has finished stays joinable until joined, and assigning a new one over it
    // would end the program. Posting the answer was the thread's last act, so this hardly waits.
    if (check_.joinable()) check_.join(); // finished: its answer has been handed over
    checking_ = true;
    tvPage_ = TvProgram::TvPageAddress(config);
    // The thread reads its own copy, so the caller may change or drop the settings meanwhile. The
    // limit is copied for the same reason.
    auto copy = std::make_shared<TMyAppConfig>(config);
    QPointer<TvSpy> self(this);
    const int limit = CheckLimitMs;
    check_ = std::thread([this, copy, self, limit] {
        const QString answer = TvProgram::FetchList(*copy, ServiceRequests::RemindersSoon, &cancel_, limit);
        // Back on the user-interface thread; nothing arrives once the reminders are gone.
        QMetaObject::invokeMethod(
            this,
            [self, answer] {
                if (!self) return;
                // Cleared before the signal, so a slot of checkFinished can start the next check.
                // The signal comes after a failed or stopped fetch too; its empty answer just
                // shows no alert.
                self->checking_ = false;
                self->BuildSpyAlert(answer, QString::fromUtf8("<b>Upozornění na tyto pořady:</b><br/>"),
                                    true);
                emit self->checkFinished();
            },
            Qt::QueuedConnection);
    });
}

void TvSpy::HideAlert() {
    alert_->AlertClose();
    // The program is closing: the start-up list of a silent service is not waited for.
    closing_ = true;
    // closing_ is set before this wait, so the start-up fetch is winding down while the check's
    // thread is joined.
    StopCheck();
}

void TvSpy::ShowSpyList(const TMyAppConfig& config) {
    tvPage_ = TvProgram::TvPageAddress(config);
    // The fetch starts when the modal call first shows the window, and config stays valid because
    // this call does not return before it closes.
    TFprogram list(window_, config);
    Ui::RunModal(list);
}

void TvSpy::ShowSpyHelp(const TMyAppConfig& config) {
    THelpSpion help(window_, TvProgram::TvPageAddress(config));
    Ui::RunModal(help);
}

// Addresses come from service text, so they are checked again at the moment of opening; a refused
// one is ignored without a message.
void TvSpy::AlertAnchorClick(const QString& address) {
    const QString link = TvProgram::WebLink(address);
    if (!link.isEmpty()) Launcher::Open(link);
}
