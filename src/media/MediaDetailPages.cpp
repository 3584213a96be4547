// The medium and collection pages each become a page control whose first page holds the list as it was built
// and whose next page is the detail of the list's current row; the detail pages follow their list.
#include "media/MediaDetailPages.h"

#include "db/Dbhlavni.h"
#include "media/CollectionDetailPage.h"
#include "media/MediumDetailPage.h"
#include "pictures/DetailPage.h"
#include "platform/db/DataSet.h"

#include <QTabWidget>

void CreateMediaDetailPages(TFdb& db) {
    db.MediaDetails = new MediaDetailPages(&db);
    db.AddPart(db.MediaDetails);
    MediaDetailPages& p = *db.MediaDetails;

    // ---- media ----
    p.PCmedium = DetailParts::WrapInPageControl(db.TSmedia, "PCmedium", "TSmediumprehled",
                                                QStringLiteral("Přehled médií"), &p.TSmediumprehled);
    p.TSmediumdetail = new MediumDetailPage(db, p.PCmedium);
    p.PCmedium->addTab(p.TSmediumdetail, QStringLiteral("Detail média"));
    QObject::connect(p.PCmedium, &QTabWidget::currentChanged, &db, [&db] {
        if (db.MediaDetails->PCmedium->currentWidget() == db.MediaDetails->TSmediumdetail)
            db.MediaDetails->TSmediumdetail->FillMediumDetailPanel();
    });
    QObject::connect(db.UQmedium, &DataSet::AfterScroll, &db,
                     [&db] { db.MediaDetails->TSmediumdetail->UpdateNavigation(); });

    // ---- collections ----
    p.PCkolekce = DetailParts::WrapInPageControl(db.TSkolekce, "PCkolekce", "TSkolekceprehled",
                                                 QStringLiteral("Přehled kolekcí"), &p.TSkolekceprehled);
    p.TSkolekcedetail = new CollectionDetailPage(db, p.PCkolekce);
    p.PCkolekce->addTab(p.TSkolekcedetail, QStringLiteral("Detail kolekce"));
    QObject::connect(p.PCkolekce, &QTabWidget::currentChanged, &db, [&db] {
        if (db.MediaDetails->PCkolekce->currentWidget() == db.MediaDetails->TSkolekcedetail)
            db.MediaDetails->TSkolekcedetail->FillCollectionDetailPanel();
    });
    QObject::connect(db.UQkolekce, &DataSet::AfterScroll, &db,
                     [&db] { db.MediaDetails->TSkolekcedetail->UpdateNavigation(); });
}
