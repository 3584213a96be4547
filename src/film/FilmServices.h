#pragma once
// What the film windows need of other parts: opening a page of the online service for a film (the online
// film data part), and the picture windows of the film list, the slideshow of a film's covers or gallery
// (the picture part). Those parts install their handlers here; until one is installed a link opens nothing
// and a slideshow says that it is not available.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace FilmServices {

// page: "2" the film's page, "3" the film's comments; onlineId: the film's id on the service.
using ServicePageHandler = std::function<void(const QString& page, const QString& onlineId)>;

void SetServicePageHandler(ServicePageHandler handler);
void OpenServicePage(const QString& page, const QString& onlineId);

// One picture of a slideshow: the file and, for a cover, its location shown with it.
struct SlideItem {
    QString file;
    QString location; // empty for a gallery picture
};
enum class SlideKind { Covers, Gallery };
// Shows the pictures modally (an empty list shows an empty slideshow).
using SlideshowHandler = std::function<void(QWidget* parent, SlideKind kind, const QList<SlideItem>& items)>;

void SetSlideshowHandler(SlideshowHandler handler);
void ShowSlideshow(QWidget* parent, SlideKind kind, const QList<SlideItem>& items);

} // namespace FilmServices
