// Descriptors watched by the runtime's wait: their callbacks run on the
// event thread while it waits, the wait goes on, and the watcher thread
// lives only while something is watched.
#include <bouton/runtime.h>

#include "platform/runtime_internal.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

using namespace bouton;
using Clock = std::chrono::steady_clock;

struct Pipe {
    int fds[2] = {-1, -1};
    Pipe() { EXPECT_EQ(::pipe(fds), 0); }
    ~Pipe() {
        for (int fd : fds) ::close(fd);
    }
    void put() const { ASSERT_EQ(::write(fds[1], "x", 1), 1); }
    void take() const {
        char c;
        ASSERT_EQ(::read(fds[0], &c, 1), 1);
    }
};

class Watch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(platform::init("host"));
        platform::wait_event(0);  // a wake() left by an earlier test
    }
    void TearDown() override { platform::shutdown(); }
};

TEST_F(Watch, ReadyDescriptorRunsItsCallbackInsideABlockingWaitThatGoesOn) {
    Pipe p;
    int calls = 0;
    std::thread::id ran_on;
    const auto id = platform::detail::watch_fd(p.fds[0], [&](int ready) {
        EXPECT_TRUE(ready & platform::detail::kWatchReadable);
        p.take();
        ran_on = std::this_thread::get_id();
        ++calls;
    });
    ASSERT_GT(id, 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        p.put();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        p.put();
    });
    const auto start = Clock::now();
    EXPECT_EQ(platform::wait_event(300), 0);  // no event of its own: the wait runs to its end
    writer.join();
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(250));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
    platform::detail::unwatch_fd(id);
}

TEST_F(Watch, CallbackMayEndTheWaitAndRemoveItself) {
    Pipe p;
    int calls = 0;
    platform::detail::WatchId id = 0;
    id = platform::detail::watch_fd(p.fds[0], [&](int) {
        ++calls;
        platform::detail::unwatch_fd(id);  // never read: it would be ready for ever
        platform::wake();
    });
    ASSERT_GT(id, 0);
    p.put();
    const auto start = Clock::now();
    EXPECT_EQ(platform::wait_event(5000), 0);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_EQ(platform::wait_event(50), 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(Watch, HangUpIsReportedAndBadArgumentsAreRefused) {
    auto p = std::make_unique<Pipe>();
    int seen = 0;
    const auto id = platform::detail::watch_fd(p->fds[0], [&](int ready) { seen |= ready; platform::wake(); });
    ::close(p->fds[1]);
    p->fds[1] = -1;
    platform::wait_event(2000);
    EXPECT_TRUE(seen & platform::detail::kWatchHangUp);
    platform::detail::unwatch_fd(id);
    platform::detail::unwatch_fd(id);      // twice: ignored
    platform::detail::unwatch_fd(987654);  // never given: ignored
    EXPECT_EQ(platform::detail::watch_fd(-1, [](int) {}), 0);
    EXPECT_EQ(platform::detail::watch_fd(p->fds[0], nullptr), 0);
}

TEST_F(Watch, ShutdownDropsEveryWatch) {
    Pipe p;
    int calls = 0;
    ASSERT_GT(platform::detail::watch_fd(p.fds[0], [&](int) { ++calls; }), 0);
    platform::shutdown();
    p.put();
    ASSERT_TRUE(platform::init("host"));
    platform::wait_event(50);
    EXPECT_EQ(calls, 0);
}

}  // namespace
