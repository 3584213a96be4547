#include "film/FilmServices.h"

namespace FilmServices {
namespace {
ServicePageHandler& Handler() {
    static ServicePageHandler handler;
    return handler;
}
} // namespace

void SetServicePageHandler(ServicePageHandler handler) {
    Handler() = std::move(handler);
}

void OpenServicePage(const QString& page, const QString& onlineId) {
    if (Handler()) Handler()(page, onlineId);
}

} // namespace FilmServices
