#pragma once
#include <QObject>
// The page controls the window's medium and collection pages get, and their detail pages; made by the media
// detail hook after the film page's.
class CollectionDetailPage;
class MediumDetailPage;
class QTabWidget;
class QWidget;

struct MediaDetailPages : QObject {
    explicit MediaDetailPages(QObject* window) : QObject(window) {}
    QTabWidget* PCmedium = nullptr;
    QWidget* TSmediumprehled = nullptr;
    MediumDetailPage* TSmediumdetail = nullptr;
    QTabWidget* PCkolekce = nullptr;
    QWidget* TSkolekceprehled = nullptr;
    CollectionDetailPage* TSkolekcedetail = nullptr;
};
