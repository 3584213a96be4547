// The database window's detail pages: each of the film, medium and collection pages becomes a page control
// whose first page holds the list as it was built and whose next page is the detail of the list's current
// row. The pages follow their list: moving the row, emptying the list and switching to a detail page.
#include "db/Dbhlavni.h"
#include "pictures/DetailPages.h"
#include "pictures/DetailRules.h"

#include <QAction>
#include <QBoxLayout>
#include <QMenu>
#include <QTabWidget>

void TFdbPartDeleter::operator()(DetailPages* part) const {
    delete part;
}

namespace {

// Moves everything the page shows onto a new first page of a page control that then fills the page. The
// page's commands move with it, so that their keys act on the list and leave the detail page's keys free.
QTabWidget* WrapInPageControl(QWidget* page, const char* tabsName, const char* listName,
                              const QString& caption, QWidget** listPage) {
    auto* tabs = new QTabWidget(page);
    tabs->setObjectName(QString::fromLatin1(tabsName));
    tabs->setTabPosition(QTabWidget::South);
    auto* list = new QWidget(tabs);
    list->setObjectName(QString::fromLatin1(listName));
    auto* old = qobject_cast<QBoxLayout*>(page->layout());
    auto* moved = new QVBoxLayout(list);
    if (old) {
        moved->setContentsMargins(old->contentsMargins());
        moved->setSpacing(old->spacing());
        while (old->count() > 0) {
            const int stretch = old->stretch(0);
            QLayoutItem* item = old->takeAt(0);
            if (QWidget* w = item->widget()) {
                const bool hidden = w->isHidden();
                delete item;
                moved->addWidget(w, stretch);
                w->setHidden(hidden);
            } else if (QLayout* l = item->layout()) {
                moved->addLayout(l, stretch);
            } else {
                moved->addItem(item);
            }
        }
        old->addWidget(tabs);
    }
    for (QAction* a : page->actions()) {
        page->removeAction(a);
        list->addAction(a);
    }
    tabs->addTab(list, caption);
    *listPage = list;
    return tabs;
}

} // namespace

void TFdb::CreateDetailPages() {
    Details.reset(new DetailPages);
    DetailPages& d = *Details;

    // ---- films ----
    d.PCfilm = WrapInPageControl(TSfilmy, "PCfilm", "TSfilmprehled", QStringLiteral("Přehled filmů"),
                                 &d.TSfilmprehled);
    d.TSfilmdetail = new FilmDetailPage(*this, d.PCfilm);
    d.PCfilm->addTab(d.TSfilmdetail, QStringLiteral("Detail filmu"));
    d.TSprofil = new FilmProfilePage(*this, d.PCfilm);
    d.PCfilm->addTab(d.TSprofil, QStringLiteral("Profil na KVL.cz"));
    connect(d.PCfilm, &QTabWidget::currentChanged, this, [this] {
        DetailPages& p = *Details;
        if (p.PCfilm->currentWidget() == p.TSfilmdetail) {
            p.TSfilmdetail->ShowFilmDetail();
            p.TSfilmdetail->UpdateNavigation();
            p.TSfilmdetail->setFocus();
        } else if (p.PCfilm->currentWidget() == p.TSprofil) {
            p.TSprofil->ShowProfile();
        }
    });
    auto followFilm = [this] {
        DetailPages& p = *Details;
        const bool rows = HasRows(UQfilm);
        p.PCfilm->setTabEnabled(p.PCfilm->indexOf(p.TSfilmdetail), rows);
        p.PCfilm->setTabEnabled(p.PCfilm->indexOf(p.TSprofil),
                                rows && UQfilm->RecNo() >= 0 && UQfilm->Int(QStringLiteral("kvl_id")) > 0);
        if (rows)
            p.TSfilmdetail->UpdateNavigation();
        else
            p.TSfilmdetail->ShowEmptyList();
    };
    connect(UQfilm, &DataSet::AfterScroll, this, followFilm);
    connect(UQfilm, &DataSet::ViewReset, this, followFilm);
    connect(UQfilm, &DataSet::Loaded, this, followFilm);
    connect(DBGfilm, &QAbstractItemView::doubleClicked, this, [this] {
        if (HasRows(UQfilm)) Details->PCfilm->setCurrentWidget(Details->TSfilmdetail);
    });
    // The film list's "Změnit shlédnuto", among its editing commands.
    if (PMfilm) {
        QMenu* editing = nullptr;
        for (QAction* a : PMfilm->actions())
            if (a->menu() && a->text() == QStringLiteral("Editační funkce")) editing = a->menu();
        if (!editing) editing = PMfilm->addMenu(QStringLiteral("Editační funkce"));
        QAction* toggle = editing->addAction(QStringLiteral("Změnit shlédnuto"));
        toggle->setObjectName(QStringLiteral("Zmnitshldnuto1"));
        connect(toggle, &QAction::triggered, this, [this] { Details->TSfilmdetail->ToggleSeenFromList(); });
    }

    // ---- media ----
    d.PCmedium = WrapInPageControl(TSmedia, "PCmedium", "TSmediumprehled", QStringLiteral("Přehled médií"),
                                   &d.TSmediumprehled);
    d.TSmediumdetail = new MediumDetailPage(*this, d.PCmedium);
    d.PCmedium->addTab(d.TSmediumdetail, QStringLiteral("Detail média"));
    connect(d.PCmedium, &QTabWidget::currentChanged, this, [this] {
        if (Details->PCmedium->currentWidget() == Details->TSmediumdetail)
            Details->TSmediumdetail->FillMediumDetailPanel();
    });
    connect(UQmedium, &DataSet::AfterScroll, this, [this] { Details->TSmediumdetail->UpdateNavigation(); });

    // ---- collections ----
    d.PCkolekce = WrapInPageControl(TSkolekce, "PCkolekce", "TSkolekceprehled",
                                    QStringLiteral("Přehled kolekcí"), &d.TSkolekceprehled);
    d.TSkolekcedetail = new CollectionDetailPage(*this, d.PCkolekce);
    d.PCkolekce->addTab(d.TSkolekcedetail, QStringLiteral("Detail kolekce"));
    connect(d.PCkolekce, &QTabWidget::currentChanged, this, [this] {
        if (Details->PCkolekce->currentWidget() == Details->TSkolekcedetail)
            Details->TSkolekcedetail->FillCollectionDetailPanel();
    });
    connect(UQkolekce, &DataSet::AfterScroll, this, [this] { Details->TSkolekcedetail->UpdateNavigation(); });
}
