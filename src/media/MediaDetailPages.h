#pragma once
#include <QObject>
// The page controls the window's medium and collection pages get, and their detail pages; made by the media
// part after the film detail pages, in the window assembly.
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
