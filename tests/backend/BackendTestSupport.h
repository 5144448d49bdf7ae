#pragma once

#include "backend/APIClient.h"
#include "localbackend/LocalBackend.h"
#include "support/Await.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace ovrin::test {

// Runs a call to its end and gives the APIError it failed with (none when it succeeded).
template <typename T>
std::optional<APIError> failureOf(QCoro::Task<T> task)
{
    return failureOf<APIError>(std::move(task));
}

// A stand-in backend on a free loopback port (printing nothing, keeping request bodies) and a
// client talking to it.
class BackendTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setPrintsAccessCodes(false);
        backend.setKeepsRequestBodies(true);
        ASSERT_NE(backend.start(), 0);
        client = std::make_unique<APIClient>(backend.baseURL(), timeouts);
    }

    LocalBackend::RecordedRequest lastRequest() const
    {
        const auto requests = backend.requests();
        return requests.isEmpty() ? LocalBackend::RecordedRequest{} : requests.last();
    }

    LocalBackend backend;
    APIClient::Timeouts timeouts;
    std::unique_ptr<APIClient> client;
};

} // namespace ovrin::test
