#pragma once
// What the film windows need of the online film data part: opening a page of the service for a film. That
// part installs its handler here; until one is installed the links open nothing.
#include <QString>
#include <functional>

namespace FilmServices {

// page: "2" the film's page, "3" the film's comments; onlineId: the film's id on the service.
using ServicePageHandler = std::function<void(const QString& page, const QString& onlineId)>;

void SetServicePageHandler(ServicePageHandler handler);
void OpenServicePage(const QString& page, const QString& onlineId);

} // namespace FilmServices
