#include "platform/Beside.h"

#include <QString>

#include <cerrno>
#include <dlfcn.h>
#include <pthread.h>

#include <gtest/gtest.h>

using namespace ovrin;

namespace {

// Set on a thread that is to find no thread to start, as a process out of threads (or of
// memory for their stacks) finds.
thread_local bool noThreadsHere = false;

} // namespace

// The program's threads start through here: refused while the flag is up on the calling
// thread, else started as always. This binary holds only these tests, so nothing else sees it.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*),
                              void* argument) noexcept
{
    if (noThreadsHere)
        return EAGAIN;
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return next(thread, attributes, start, argument);
}

TEST(Beside, GivesWhatItsWorkGaveOnAThreadOfItsOwnOrWithoutOne)
{
    for (const bool threads : {true, false}) {
        noThreadsHere = !threads;
        // Not const: a copy of the work moves its text along.
        QString text = QStringLiteral("kept whole");
        Beside<QString> beside([text] { return text; });
        noThreadsHere = false;
        EXPECT_EQ(beside.result(), text) << (threads ? "on a thread" : "without a thread");
    }
}

TEST(Beside, ThrowsWhatItsWorkThrewOnAThreadOfItsOwnOrWithoutOne)
{
    for (const bool threads : {true, false}) {
        noThreadsHere = !threads;
        std::string reason = "the reason";
        Beside<int> beside([reason]() -> int { throw std::runtime_error(reason); });
        noThreadsHere = false;
        try {
            beside.result();
            ADD_FAILURE() << "nothing thrown " << (threads ? "on a thread" : "without a thread");
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), reason) << (threads ? "on a thread" : "without a thread");
        }
    }
}
