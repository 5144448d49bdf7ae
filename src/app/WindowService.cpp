#include "app/WindowService.h"

#include <utility>

namespace ovrin {

namespace {
WindowService* installed = nullptr;
} // namespace

WindowService* WindowService::shared()
{
    return installed;
}

WindowService* WindowService::setShared(WindowService* service)
{
    return std::exchange(installed, service);
}

QCoro::Task<void> WindowService::logOut()
{
    co_return;
}

} // namespace ovrin
