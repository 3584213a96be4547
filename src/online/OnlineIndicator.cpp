#include "online/OnlineIndicator.h"

namespace OnlineIndicator {
namespace {
std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SetHandler(std::function<void()> showSignedIn) {
    Handler() = std::move(showSignedIn);
}

void ShowSignedIn() {
    if (Handler()) Handler()();
}

} // namespace OnlineIndicator
