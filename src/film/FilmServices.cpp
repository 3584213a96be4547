/*
 * Keeps both callbacks in one function-local static that setters and callers share, so installing
 * a handler again replaces the earlier one and installing an empty one restores the uninstalled
 * behaviour.
 */
#include "film/FilmServices.h"

#include "platform/ui/Dialogs.h"

namespace FilmServices {
namespace {
struct Handlers {
    ServicePageHandler servicePage;
    SlideshowHandler slideshow;
};
// Built on the first call, so a handler can be installed even while static objects elsewhere are
// still being constructed.
Handlers& Installed() {
    static Handlers h;
    return h;
}
void NotAvailable(QWidget* parent) {
    Ui::Message(parent, QStringLiteral("Prohlížení obrázků zatím není k dispozici."),
                QStringLiteral("Informace"), Ui::Icon::Information);
}
} // namespace

void SetServicePageHandler(ServicePageHandler handler) {
    Installed().servicePage = std::move(handler);
}

void OpenServicePage(const QString& page, const QString& onlineId) {
    if (Installed().servicePage) Installed().servicePage(page, onlineId);
}

void SetSlideshowHandler(SlideshowHandler handler) {
    Installed().slideshow = std::move(handler);
}

void ShowSlideshow(QWidget* parent, SlideKind kind, const QList<SlideItem>& items) {
    if (Installed().slideshow)
        Installed().slideshow(parent, kind, items);
    else
        NotAvailable(parent);
}

} // namespace FilmServices
