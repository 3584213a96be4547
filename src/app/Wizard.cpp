/*
 * Builds a start page whose buttons trigger the main window's actions, so the page itself opens no
 * database. The constructor makes the controls at fixed places, gives each button its image index
 * and lets ApplyIcons draw the pictures. After that, FormActivate refreshes the quick-open slots
 * from the main window's file list, and the event filter re-centres the boxes when the panel is
 * resized and handles clicks on the logo. The main window object is shared through FTAVR, and the
 * arrays for the slots all use the same index from 0 to 6.
 */
#include "app/Wizard.h"

#include "app/Hlavni.h"
#include "platform/Launcher.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/IconSets.h"
#include "settings/IconLists.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Places a button at fixed coordinates within its parent. With a null action the button stays
// without caption and function until the caller connects it, as is done for SBukazkova.
QToolButton* GlowButton(QWidget* parent, const char* name, int left, int top, int width, int height,
                        QAction* action) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(left, top, width, height);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (action) b->setDefaultAction(action); // the caption comes from the action
    return b;
}

// A button that runs an action and shows its caption, hint and state but keeps a picture of its own (a
// default action would hand the button the action's picture whenever the action changes).
void FollowAction(QToolButton* b, QAction* action) {
    auto follow = [b, action] {
        b->setText(action->text());
        b->setToolTip(action->toolTip());
        b->setEnabled(action->isEnabled());
    };
    // Called once by hand, since the changed signal tells only of later changes. The button is the
    // context object of the connection, so the connection ends with the button.
    follow();
    QObject::connect(action, &QAction::changed, b, follow);
    QObject::connect(b, &QToolButton::clicked, action, &QAction::trigger);
}
} // namespace

TFwizard::TFwizard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Fwizard"));
    setWindowTitle(QStringLiteral("Začínáme ..."));
    setProperty("Tag", 10); // never taken for a database window
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AdvPanel1 = new QWidget(this);
    AdvPanel1->setObjectName(QStringLiteral("AdvPanel1"));
    AdvPanel1->setMinimumSize(0, 0);
    layout->addWidget(AdvPanel1);
    // The panel has no layout of its own, so its children stay where setGeometry puts them; the
    // filter sees its resizes and moves them.
    AdvPanel1->installEventFilter(this);
    resize(961, 542);

    Ilogo = new QLabel(AdvPanel1);
    Ilogo->setObjectName(QStringLiteral("Ilogo"));
    Ilogo->setGeometry(320, 29, 220, 90);
    Ilogo->setAlignment(Qt::AlignCenter);
    Ilogo->setText(QStringLiteral("<span style=\"font-size:20pt\"><b>%1</b></span>")
                       .arg(FTAVR ? FTAVR->AppInfo->ProductName.toHtmlEscaped() : QString()));
    // A QLabel has no clicked signal, so the click is caught in eventFilter; the cursor shows that
    // the logo can be clicked.
    Ilogo->setCursor(Qt::PointingHandCursor);
    Ilogo->installEventFilter(this);

    TFTAVR* m = FTAVR;
    GBdb = new QGroupBox(QStringLiteral("Databáze"), AdvPanel1);
    GBdb->setObjectName(QStringLiteral("GBdb"));
    GBdb->setGeometry(224, 125, 350, 211);
    SBnewdb = GlowButton(GBdb, "SBnewdb", 12, 16, 328, 32, m->Anovadb);
    SBotevridb = GlowButton(GBdb, "SBotevridb", 12, 54, 328, 32, m->Aotevridb);
    SBconnect = GlowButton(GBdb, "SBconnect", 12, 92, 328, 32, m->Aconnect);
    SBotevriposledni = GlowButton(GBdb, "SBotevriposledni", 12, 130, 328, 32, m->Aotevrilastdb);
    SBukazkova = GlowButton(GBdb, "SBukazkova", 12, 172, 328, 32, nullptr);
    FollowAction(SBukazkova, m->Aukazka);

    GBimport = new QGroupBox(QStringLiteral("Import databáze z předešlých verzí"), AdvPanel1);
    GBimport->setObjectName(QStringLiteral("GBimport"));
    GBimport->setGeometry(224, 342, 350, 67);
    SBimport = GlowButton(GBimport, "SBimport", 12, 22, 155, 32, m->Aimportz6);
    SBimportz5 = GlowButton(GBimport, "SBimportz5", 183, 22, 155, 32, m->Aimportz5);

    GBspeed = new QGroupBox(QStringLiteral("Rychlé volby"), AdvPanel1);
    GBspeed->setObjectName(QStringLiteral("GBspeed"));
    GBspeed->setGeometry(580, 125, 77, 284);
    for (int i = 0; i < 7; ++i) {
        const QString n = QString::number(i + 1);
        auto* b = new QToolButton(GBspeed);
        b->setObjectName(QStringLiteral("SBspeed") + n);
        // The seven buttons stand 38 pixels apart: the first at 16, the last at 16 + 38 * 6 = 244,
        // ending at 276 within the box's height of 284.
        b->setGeometry(15, 16 + 38 * i, 42, 32);
        b->setText(n);
        // The main part of the button runs the slot's action at once; the arrow beside it opens
        // the menu.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        QAction* run = m->Aspeed[i];
        connect(b, &QToolButton::clicked, run, &QAction::trigger);
        auto* menu = new QMenu(b);
        menu->setObjectName(QStringLiteral("PMspeed") + n);
        // The run item has a caption and enabled state of its own, so it only forwards to the action.
        PMrunspeed[i] = menu->addAction(QString());
        PMrunspeed[i]->setObjectName(QStringLiteral("PMrunspeed") + n);
        connect(PMrunspeed[i], &QAction::triggered, run, &QAction::trigger);
        // This action belongs to the main window and is only shown in the menu, so a change to it
        // here would show wherever else it is used.
        PMnastavspeed[i] = m->Anastavspeed[i];
        menu->addAction(PMnastavspeed[i]);
        b->setMenu(menu);
        SBspeed[i] = b;
        PMspeed[i] = menu;
        // Needs SBspeed[i], set just above. The notes are still empty, so the hint is the title
        // alone until FormActivate fills them.
        UpdateSpeedHint(i);
    }
    // The image index is given to each button once, here; ApplyIcons names no index, so it can run
    // again for another icon set.
    IconSets::SetImageIndex(SBnewdb, IconIndex::NewDatabase);
    IconSets::SetImageIndex(SBotevridb, IconIndex::OpenDatabase);
    IconSets::SetImageIndex(SBconnect, IconIndex::Connect);
    IconSets::SetImageIndex(SBotevriposledni, IconIndex::OpenLast);
    IconSets::SetImageIndex(SBukazkova, IconIndex::Film);
    IconSets::SetImageIndex(SBimport, IconIndex::Import);
    IconSets::SetImageIndex(SBimportz5, IconIndex::Import);
    for (QToolButton* b : SBspeed)
        IconSets::SetImageIndex(b, IconIndex::Film);
    ApplyIcons();
}

void TFwizard::ApplyIcons() {
    TFTAVR* m = FTAVR;
    if (!m) return;
    // Made here when the main window has none yet, because the lists for the sample button are
    // taken from it below.
    if (!m->IconLists) m->IconLists = std::make_unique<TIconLists>();
    const TImageList* list = m->GetIconList();
    const TImageList* disabled = m->GetDisabledIconList();
    for (QToolButton* b : {SBnewdb, SBotevridb, SBconnect, SBotevriposledni, SBimport, SBimportz5})
        IconSets::ApplyImages(b, list, disabled);
    for (QToolButton* b : SBspeed)
        IconSets::ApplyImages(b, list, disabled);
    // The sample database's button keeps the pictures it was designed with, whatever the set.
    IconSets::ApplyImages(SBukazkova, m->IconLists->IconList(IconSets::Stroke),
                          m->IconLists->DisabledIconList(IconSets::Stroke));
}

void TFwizard::UpdateSpeedHint(int i) {
    QStringList lines{QStringLiteral("<b>Rychlá volba</b>")};
    // The hint is rich text, so a path with "&" or "<" must be escaped to appear as it is.
    for (const QString& note : SpeedHintNotes[i])
        lines << note.toHtmlEscaped();
    SBspeed[i]->setToolTip(lines.join(QStringLiteral("<br/>")));
}

void TFwizard::FormActivate() {
    TFTAVR* m = FTAVR;
    // While the main window is closing, its actions and slots are left alone.
    if (!m || m->Closing) return;
    m->UpdateMainActions(true, false);
    // Cleared first, as the loops below append: without this the hints would grow with each
    // activation.
    for (auto& notes : SpeedHintNotes)
        notes.clear();
    for (int i = 0; i < 7; ++i) {
        // The main window counts slots from 1, the arrays here from 0.
        const QString path = m->SpeedFile(i + 1);
        PMrunspeed[i]->setText(QStringLiteral("Otevřít databázi ") + path);
        if (path.isEmpty()) {
            // Only the menu item is disabled for an empty slot; the button stays enabled, since
            // clicking it is how a database gets chosen. Both branches set the state, because a
            // slot may have been filled or emptied since the last activation.
            PMrunspeed[i]->setEnabled(false);
            SpeedHintNotes[i] << QStringLiteral("Kliknutím zvolíte databázi k otevření v rychlé volbě");
        } else {
            PMrunspeed[i]->setEnabled(true);
        }
    }
    for (int i = 0; i < 7; ++i) {
        // The path goes in after the note from the first loop, so it is the last line of the hint;
        // for an empty slot that line is blank.
        SpeedHintNotes[i] << m->SpeedFile(i + 1);
        UpdateSpeedHint(i);
    }
}

// Only the horizontal places change. At width 961 the half is 480, so GBdb goes to 480 - 175 - 38
// = 267, GBspeed to 267 + 350 + 10 = 627 and the logo to 480 - 110 = 370.
void TFwizard::AdvPanel1CanResize(int width) {
    // Integer halves, truncated towards zero as the layout was designed; a narrow page cuts the boxes off
    // at the left.
    GBdb->move(width / 2 - GBdb->width() / 2 - 38, GBdb->y());
    // Placed from GBdb's new position, so GBdb has to be moved first.
    GBspeed->move(GBdb->x() + GBdb->width() + 10, GBspeed->y());
    GBimport->move(width / 2 - GBimport->width() / 2 - 38, GBimport->y());
    Ilogo->move(width / 2 - Ilogo->width() / 2, Ilogo->y());
}

void TFwizard::IlogoClick() {
    if (FTAVR) Ui::OpenAddress(this, FTAVR->AppInfo->ProductPageUrl);
}

bool TFwizard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AdvPanel1 && event->type() == QEvent::Resize)
        AdvPanel1CanResize(static_cast<QResizeEvent*>(event)->size().width());
    else if (watched == Ilogo && event->type() == QEvent::MouseButtonRelease)
        IlogoClick();
    // The events are only observed: the base class's answer is passed on, so the panel and the
    // logo still handle them themselves.
    return QWidget::eventFilter(watched, event);
}
