#pragma once
// The logged-in address of a page of the online service, which the service and TV pages of the database
// window open on their first visit. The online data part installs the source; without one the pages open
// their plain addresses. The address carries the user's login: it goes to the embedded browser only, never
// to a log, a setting or an outside program.
#include <QString>
#include <functional>

namespace ServiceLogin {

// page: the service's page code ("0" home, "21" the TV programme running now); id: "-1" for none. An empty
// result means no login address.
using Source = std::function<QString(const QString& page, const QString& id)>;
void SetSource(Source source);
QString Address(const QString& page, const QString& id);

} // namespace ServiceLogin
