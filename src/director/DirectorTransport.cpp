#include "director/DirectorTransport.h"

#include "platform/SharedInstance.h"

namespace ovrin {

BackendTransport& directorTransport()
{
    return SharedInstance<BackendTransport>::get([] {
        TransportLimits limits;
        limits.total = std::nullopt;
        return new BackendTransport(limits);
    });
}

namespace director {

QCoro::Task<TransportReply> exchange(DirectorCall call)
{
    BackendTransport& transport = call.transport ? *call.transport : directorTransport();
    // A refused address or token throws before anything is sent.
    QNetworkRequest request = transport.prepare(call.baseURL, call.path, call.token);
    request.setTransferTimeout(int(call.inactivityLimit.count()));
    auto sent = transport.send(std::move(request), QByteArrayLiteral("POST"), std::move(call.body));
    co_return co_await std::move(sent);
}

} // namespace director

} // namespace ovrin
