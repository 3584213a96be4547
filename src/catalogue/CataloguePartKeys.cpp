// The database window's keys, page changes and its two pages of the online service. The keys are those of
// the key map: a key clicks the button the page showing assigns to it, and only while that button can act.
#include "catalogue/CataloguePart.h"
#include "catalogue/KeyMap.h"
#include "platform/Launcher.h"
#include "platform/db/DataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EmbeddedBrowser.h"
#include "platform/ui/GridSelection.h"
#include "platform/ui/KeypadShortcuts.h"
#include "settings/Appconfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
using KeyMap::Key;
using KeyMap::Page;

const char* const kExternalText =
    "Máte nastaveno zobrazování v externím prohlížeči, pokud chcete zobrazování "
    "změnit zpět do tohoto okna klikněte prosím níže na";
const char* const kInsideCaption = "Zobrazovat v okně programu";
const char* const kLoadingText = "Načítám stránku…";
const char* const kNotLoadedText =
    "Stránka nebyla načtena. Program ji zkusí načíst znovu, až na tuto záložku přejdete příště.";

// The buttons the window's commands are known by where the command is an action of another name.
QString CommandName(const QString& button) {
    if (button == QLatin1String("SBpridatmedium")) return QStringLiteral("Aaddmedium");
    if (button == QLatin1String("SBeditujmedium")) return QStringLiteral("Aeditmedium");
    return button;
}

// Watches the program's key events for one database window and its main pager's changes.
class WindowEvents : public QObject {
public:
    explicit WindowEvents(CataloguePart& part)
        : QObject(&part), part_(part), db_(part.db), lastPage_(part.db.PC->currentIndex()) {
        qApp->installEventFilter(this);
        connect(db_.PC, &QTabWidget::currentChanged, this, [this](int index) {
            const int from = lastPage_;
            lastPage_ = index;
            part_.PCmainChanging(from, index);
            part_.PCmainChange();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (type == QEvent::KeyPress && DetailArrow(key)) return true;
        // The window's own keys, while the focus is inside it (dialogs are windows of their own).
        if (widget != &db_ && !db_.isAncestorOf(widget)) return false;
        const Key mapped = KeyMap::KeyOf(key->keyCombination());
        if (mapped != Key::None && part_.KeyActs(int(mapped))) {
            // The key is the page's: no other shortcut of the window takes it.
            if (type == QEvent::ShortcutOverride) {
                key->accept();
                return true;
            }
            part_.PressMappedKey(int(mapped));
            return true;
        }
        // A keypad key is a command of the window before it is a typed character.
        if (type == QEvent::KeyPress && KeypadShortcuts::Run(widget, *key)) return true;
        if (type == QEvent::KeyPress) return GridKey(widget, key);
        return false;
    }

private:
    // Left, Right, Home and End page through the films while this window's film detail shows, whatever
    // window the key was meant for, unless a modal dialog has it: a key typed there is the dialog's.
    bool DetailArrow(QKeyEvent* key) {
        if (key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) return false;
        const char* button = nullptr;
        switch (key->key()) {
        case Qt::Key_Left:
            button = "SBFDprior";
            break;
        case Qt::Key_Right:
            button = "SBFDnext";
            break;
        case Qt::Key_Home:
            button = "SBFDfirst";
            break;
        case Qt::Key_End:
            button = "SBFDlast";
            break;
        default:
            return false;
        }
        if (QApplication::activeModalWidget() || part_.KeyPage() != int(Page::FilmDetail)) return false;
        QObject* command = db_.findChild<QObject*>(QLatin1String(button));
        if (auto* a = qobject_cast<QAction*>(command); a && a->isEnabled()) {
            a->trigger();
            return true;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(command); b && b->isEnabled()) {
            b->click();
            return true;
        }
        return false;
    }

    // A typed character jumps to the first row whose name begins with it; Home and End go to the first
    // and the last row.
    bool GridKey(QWidget* widget, QKeyEvent* key) {
        struct Main {
            DataGrid* grid;
            DataSet* list;
            const char* field;
        };
        const Main mains[] = {{db_.DBGfilm, db_.UQfilm, "nazev"},
                              {db_.DBGmedium, db_.UQmedium, "nazev"},
                              {db_.DBGkolekce, db_.UQkolekce, "nazev"},
                              {db_.DBGzakaznik, db_.UQzakaznik, "prijmeni"}};
        for (const Main& m : mains) {
            if (widget != m.grid || !m.list) continue;
            if (key->key() == Qt::Key_Home || key->key() == Qt::Key_End) {
                if (m.list->IsOpen()) key->key() == Qt::Key_End ? m.list->Last() : m.list->First();
                return false; // the grid moves its cell as well
            }
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
            const QString text = key->text();
            if (text.size() != 1 || !text.at(0).isPrint()) return false; // Enter is the mini detail's
            if (m.list->IsOpen())
                m.list->Locate(QString::fromLatin1(m.field), text,
                               DataSet::LocateCaseInsensitive | DataSet::LocatePartialKey);
            ClearGridSelection(m.grid);
            return true;
        }
        return false;
    }

    CataloguePart& part_;
    TFdb& db_;
    int lastPage_;
};

QWidget* ServicePage(CataloguePart& part, TFdb& db, const char* name, const QString& caption, QWidget*& panel,
                     QLabel*& notice, const char* panelName, const char* buttonName) {
    QWidget* page = db.AddPage(name, caption);
    QLayout* layout = page->layout();
    notice = new QLabel(page);
    notice->setObjectName(QString::fromLatin1(panelName) + QStringLiteral("notice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setWordWrap(true);
    notice->hide();
    layout->addWidget(notice);
    panel = new QWidget(page);
    panel->setObjectName(QString::fromLatin1(panelName));
    auto* panelLayout = new QVBoxLayout(panel);
    auto* label = new QLabel(QString::fromUtf8(kExternalText) + QStringLiteral(" \"") +
                                 QString::fromUtf8(kInsideCaption) + QLatin1Char('"'),
                             panel);
    label->setObjectName(QString::fromLatin1(panelName) + QStringLiteral("text"));
    label->setWordWrap(true);
    auto* button = new QPushButton(QString::fromUtf8(kInsideCaption), panel);
    button->setObjectName(QString::fromLatin1(buttonName));
    panelLayout->addWidget(label);
    panelLayout->addWidget(button, 0, Qt::AlignLeft);
    panelLayout->addStretch(1);
    panel->hide();
    layout->addWidget(panel);
    QObject::connect(button, &QPushButton::clicked, &part,
                     [&part, button] { part.SBinterniprohlizecClick(button); });
    return page;
}
} // namespace

void CataloguePart::CreateWindowEvents() {
    TSkvl = ServicePage(*this, db, "TSkvl", QStringLiteral("KVL"), Pkvl, Lkvlnotice, "Pkvl", "SBkvl");
    TStv = ServicePage(*this, db, "TStv", QStringLiteral("TV program"), Ptv, Ltvnotice, "Ptv", "SBtv");
    new WindowEvents(*this);
}

int CataloguePart::KeyPage() const {
    const QWidget* page = db.PC->currentWidget();
    if (!page) return int(Page::None);
    if (page == db.TSfilmy) {
        // The film page's sub-pages, once it has them.
        if (auto* sub = db.TSfilmy->findChild<QTabWidget*>(QStringLiteral("PCfilm"));
            sub && sub->currentWidget()) {
            const QString name = sub->currentWidget()->objectName();
            if (name == QLatin1String("TSfilmdetail")) return int(Page::FilmDetail);
            if (name == QLatin1String("TSprofil")) return int(Page::FilmProfile);
        }
        return int(Page::FilmOverview);
    }
    if (page == db.TSmedia) return int(Page::Media);
    if (page == db.TSkolekce) return int(Page::Collections);
    if (page == db.TSpujcovna) {
        const QWidget* shown = db.PCpujcovna->currentWidget();
        if (shown == db.TSstatistika) return int(Page::Statistics);
        if (shown == db.TSppz) return int(Page::MediumLoans);
        if (shown == db.TSppf) return int(Page::FilmLoans);
        return int(Page::Contacts);
    }
    const QString name = page->objectName();
    if (name == QLatin1String("TSsql")) return int(Page::Sql);
    if (page == TSkvl) return int(Page::Service);
    if (page == TStv) return int(Page::Tv);
    return int(Page::None);
}

bool CataloguePart::KeyActs(int key) const {
    const auto k = static_cast<Key>(key);
    if (k == Key::CtrlAltP) return true;
    return !KeyMap::Commands(k, static_cast<Page>(KeyPage())).isEmpty();
}

bool CataloguePart::PressMappedKey(int key) {
    const auto k = static_cast<Key>(key);
    if (k == Key::CtrlAltP) {
        PMsql1Click();
        return true;
    }
    // A command is found among the window's own controls, not in the dialogs it has open.
    auto command = [this](const QString& button) -> QObject* {
        for (QObject* o : db.findChildren<QObject*>(CommandName(button))) {
            if (!qobject_cast<QAction*>(o) && !qobject_cast<QAbstractButton*>(o)) continue;
            bool inDialog = false;
            for (QObject* p = o->parent(); p && p != &db; p = p->parent())
                if (auto* w = qobject_cast<QWidget*>(p); w && w->isWindow()) inDialog = true;
            if (!inDialog) return o;
        }
        return nullptr;
    };
    auto run = [&](Page page) {
        const QStringList buttons = KeyMap::Commands(k, page);
        for (const QString& b : buttons) {
            QObject* o = command(b);
            if (auto* a = qobject_cast<QAction*>(o)) {
                if (a->isEnabled()) a->trigger();
            } else if (auto* button = qobject_cast<QAbstractButton*>(o)) {
                if (button->isEnabled()) button->click();
            }
        }
        return !buttons.isEmpty();
    };
    const auto page = static_cast<Page>(KeyPage());
    bool acted = run(page);
    if (KeyMap::RetestsFilmDetail(k) && page == Page::FilmOverview &&
        static_cast<Page>(KeyPage()) == Page::FilmDetail)
        acted = run(Page::FilmDetail) || acted;
    return acted;
}

void CataloguePart::PMsql1Click() {
    QWidget* sql = db.PC->findChild<QWidget*>(QStringLiteral("TSsql"));
    const int index = sql ? db.PC->indexOf(sql) : -1;
    if (index < 0) return;
    const bool shown = db.PC->isTabVisible(index);
    db.PC->setTabVisible(index, !shown);
    if (!shown) db.PC->setCurrentIndex(index);
}

void CataloguePart::PCmainChanging(int from, int to) {
    const int films = db.PC->indexOf(db.TSfilmy);
    const int media = db.PC->indexOf(db.TSmedia);
    if (from == films && to == media && db.UQfilm->IsOpen() && db.UQfilm->RecordCount() > 0) {
        const int f = db.UQfilm->FieldIndex(QStringLiteral("medium_id"));
        if (f >= 0)
            db.UQmedium->Locate(QStringLiteral("id"), db.UQfilm->RowValue(db.UQfilm->RecNo(), f),
                                db.LocateOptions);
    } else if (from == media && to == films && db.UQmediumfilm->IsOpen() &&
               db.UQmediumfilm->RecordCount() > 0) {
        const int f = db.UQmediumfilm->FieldIndex(QStringLiteral("id"));
        if (f >= 0)
            db.UQfilm->Locate(QStringLiteral("id"), db.UQmediumfilm->RowValue(db.UQmediumfilm->RecNo(), f),
                              db.LocateOptions);
    }
}

void CataloguePart::PCmainChange() {
    QWidget* page = db.PC->currentWidget();
    auto count = [](const DataSet* list) {
        return QString::number(list && list->IsOpen() ? list->RecordCount() : 0);
    };
    auto status = [this](const char* text, const QString& n) {
        emit db.statusText(QString::fromUtf8(text) + QStringLiteral("<b>") + n + QStringLiteral("</b>"));
    };
    if (page == db.TSfilmy) {
        if (auto* sub = db.TSfilmy->findChild<QTabWidget*>(QStringLiteral("PCfilm")))
            if (auto* overview = sub->findChild<QWidget*>(QStringLiteral("TSfilmprehled")))
                sub->setCurrentWidget(overview);
        status("Počet zobrazených filmů: ", count(db.UQfilm));
        ClearGridSelection(db.DBGfilm);
    } else if (page == db.TSmedia) {
        emit db.statusText(db.ListStatus(db.UQmedium));
        ClearGridSelection(db.DBGmedium);
    } else if (page == db.TSkolekce) {
        emit db.statusText(db.ListStatus(db.UQkolekce));
        ClearGridSelection(db.DBGkolekce);
    } else if (page == db.TSpujcovna) {
        if (KeyPage() == int(Page::Contacts)) emit db.statusText(db.ListStatus(db.UQzakaznik));
        ClearGridSelection(db.DBGzakaznik);
    } else if (page == TSkvl || page == TStv) {
        const bool tv = page == TStv;
        QWidget*& browser = tv ? WBtv : WBkvl;
        QWidget* panel = tv ? Ptv : Pkvl;
        QLabel* notice = tv ? Ltvnotice : Lkvlnotice;
        const QString home = db.Config ? db.Config->ServiceHomeUrl : QString();
        const QString plain = tv ? home + QStringLiteral("tv/") : home;
        if (db.Config && db.Config->ExternalBrowser) {
            if (browser) browser->hide();
            notice->hide();
            panel->show();
            // The outside browser gets the plain address: a login never goes on a command line.
            if (!plain.isEmpty()) Launcher::OpenWebAddress(plain);
            return;
        }
        panel->hide();
        bool& visited = tv ? TvPageVisited : ServicePageVisited;
        const bool login = !visited && serviceLogin_;
        if (!browser || login) {
            // Asking the service for the login and making the browser take a while: the page is drawn first,
            // saying that it loads, so that the window never stands unpainted meanwhile.
            if (browser) browser->hide();
            notice->setText(QString::fromUtf8(kLoadingText));
            notice->show();
            page->repaint();
        }
        QString address;
        if (login) {
            const std::optional<QString> signedIn =
                serviceLogin_(tv ? QStringLiteral("21") : QStringLiteral("0"), QStringLiteral("-1"));
            // A service that does not answer, or a wait the user cancelled, would leave the page blank: the
            // page says that nothing was loaded, the user is told what failed, and the next visit tries
            // again.
            if (!signedIn) {
                notice->setText(QString::fromUtf8(kNotLoadedText));
                if (serviceSilence_) serviceSilence_(page);
                return;
            }
            address = *signedIn;
            visited = true;
        }
        if (!browser) {
            auto* made = EmbeddedBrowser::Create(page);
            made->setObjectName(tv ? QStringLiteral("WBtv") : QStringLiteral("WBkvl"));
            page->layout()->addWidget(made);
            browser = made;
        }
        notice->hide();
        browser->show();
        if (address.isEmpty()) address = plain;
        if (!address.isEmpty()) static_cast<EmbeddedBrowser*>(browser)->Navigate(QUrl(address));
    }
}

void CataloguePart::SetServiceLogin(ServiceLogin login) {
    serviceLogin_ = std::move(login);
}

QString CataloguePart::ServiceLoginAddress(const QString& page, const QString& id) const {
    return serviceLogin_ ? serviceLogin_(page, id).value_or(QString()) : QString();
}

void CataloguePart::SetServiceSilence(ServiceSilence report) {
    serviceSilence_ = std::move(report);
}

void CataloguePart::SBinterniprohlizecClick(QObject* sender) {
    if (db.Config) db.Config->ExternalBrowser = false;
    // The film profile page's button re-runs that page's own change, which comes with the film page's
    // sub-pages; the service and TV pages' buttons re-run the main page change.
    if (sender && sender->objectName() == QLatin1String("SBinterniprohlizec")) return;
    PCmainChange();
}
