// The runtime's one clock: defer() and timers on the real clock and on the
// test driver's virtual one, and a blocking wait that sleeps until the next
// timer and no longer.
#include <bouton/gtest.hpp>
#include <bouton/headless.h>
#include <bouton/pixels.h>

#include "runtime_internal.h"
#include "clock.h"
#include "core/registry.h"

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

namespace bt = bouton::testing;
namespace platform = bouton::platform;
using bouton::Error;

namespace {

// ------------------------------------------------------------------ without the driver

class RealClock : public ::testing::Test {
protected:
    void SetUp() override { platform::shutdown(); }
    void TearDown() override { platform::shutdown(); }
};

TEST_F(RealClock, NeverGoesBack) {
    std::int64_t last = platform::now_ms();
    for (int i = 0; i < 1000; ++i) {
        const std::int64_t now = platform::now_ms();
        EXPECT_GE(now, last);
        last = now;
    }
    const auto start = platform::now_ms();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(platform::now_ms() - start, 20);
}

// The headless backend without the driver: deferred work runs at once, as
// the runtime has always documented; timers wait for a time that never
// comes (time stands still there).
TEST_F(RealClock, HeadlessRunsDeferredWorkAtOnceAndTimersNever) {
    ASSERT_TRUE(platform::init("headless"));
    int deferred = 0, timed = 0;
    platform::defer(100, [&] { ++deferred; });
    EXPECT_EQ(deferred, 1);
    const auto timer = platform::start_timer(0, [&] { ++timed; });
    EXPECT_NE(timer, 0u);
    EXPECT_EQ(timed, 0) << "a timer never runs from inside start_timer()";
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    platform::poll_event();
    EXPECT_EQ(timed, 0);
    EXPECT_EQ(platform::deferred_due_ms(), -1) << "nothing comes due where time stands still";
    platform::stop_timer(timer);
    platform::stop_timer(timer);  // again: nothing
    platform::stop_timer(0);
    EXPECT_EQ(platform::start_timer(10, nullptr), 0u);
}

// A backend that keeps time (the host backend): a timer runs when due, at
// a poll; a repeating one again every interval; one stopped, never.
TEST_F(RealClock, TimersRunWhenDue) {
    ASSERT_TRUE(platform::init("host"));
    std::vector<std::int64_t> at;
    const std::int64_t start = platform::now_ms();
    const auto repeating = platform::start_timer(10, [&] { at.push_back(platform::now_ms() - start); }, 10);
    int stopped = 0;
    const auto never = platform::start_timer(5, [&] { ++stopped; });
    platform::stop_timer(never);
    EXPECT_TRUE(at.empty());
    while (at.size() < 3 && platform::now_ms() - start < 5000) platform::wait_event(5);
    platform::stop_timer(repeating);
    ASSERT_GE(at.size(), 3u);
    EXPECT_GE(at[0], 10);
    EXPECT_GE(at[1], 20);
    EXPECT_GE(at[2], 30);
    EXPECT_EQ(stopped, 0);
    // Stopped: no more runs.
    const std::size_t runs = at.size();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    platform::poll_event();
    EXPECT_EQ(at.size(), runs);
    EXPECT_EQ(platform::deferred_due_ms(), -1);
}

// A timer that starts itself again with no delay runs once a turn of the
// wait, never recursively and never in a loop inside one turn.
TEST_F(RealClock, ATimerStartingItselfAgainRunsOnceATurn) {
    ASSERT_TRUE(platform::init("host"));
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        platform::start_timer(0, again);
    };
    platform::start_timer(0, again);
    EXPECT_EQ(runs, 0);
    platform::poll_event();
    EXPECT_EQ(runs, 1);
    platform::poll_event();
    EXPECT_EQ(runs, 2);
    platform::shutdown();
    EXPECT_EQ(platform::deferred_due_ms(), -1) << "shutdown drops the pending work";
}

double cpu_seconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// Idle stays idle: a blocking wait with a timer pending sleeps until it is
// due (its work wakes the wait here), without polling in a loop.
TEST_F(RealClock, ABlockingWaitSleepsUntilTheNextTimer) {
#ifdef _WIN32
    GTEST_SKIP() << "std::clock() measures wall time on Windows";
#endif
    ASSERT_TRUE(platform::init("host"));
    std::int64_t ran_at = -1;
    const std::int64_t start = platform::now_ms();
    platform::start_timer(150, [&] {
        ran_at = platform::now_ms() - start;
        platform::wake();
    });
    EXPECT_GE(platform::deferred_due_ms(), 140);
    const double cpu_before = cpu_seconds();
    const std::int64_t code = platform::wait_event(-1);  // would sleep for ever without the timer
    const double cpu = cpu_seconds() - cpu_before;
    const std::int64_t waited = platform::now_ms() - start;
    EXPECT_EQ(code, 0);
    EXPECT_GE(ran_at, 150);
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 2000);
    // A busy loop would have spent about the 150 ms on the processor.
    EXPECT_LT(cpu, 0.03) << "the wait used " << cpu * 1000 << " ms of processor time in " << waited << " ms";

    // A wait with a time limit and a timer before it: the timer runs at its
    // time, the wait goes on to its own limit, still asleep.
    int runs = 0;
    platform::start_timer(50, [&] { ++runs; });
    const double cpu_before2 = cpu_seconds();
    const std::int64_t start2 = platform::now_ms();
    EXPECT_EQ(platform::wait_event(120), 0);
    EXPECT_EQ(runs, 1);
    EXPECT_GE(platform::now_ms() - start2, 120);
    EXPECT_LT(cpu_seconds() - cpu_before2, 0.03);
}

// ------------------------------------------------------------------ the driver's virtual clock

class VirtualClock : public ::testing::Test {
protected:
    void SetUp() override {
        platform::shutdown();
        ASSERT_BOUTON_OK(bt::start());
    }
    void TearDown() override { bt::stop(); }
};

TEST_F(VirtualClock, StartsAtZeroAndMovesOnlyWhenTold) {
    EXPECT_EQ(platform::now_ms(), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    bt::run_until_idle();
    EXPECT_EQ(platform::now_ms(), 0);
    EXPECT_BOUTON_OK(bt::advance(250));
    EXPECT_EQ(platform::now_ms(), 250);
    EXPECT_BOUTON_OK(bt::advance(0));
    EXPECT_EQ(platform::now_ms(), 250);
    const auto back = bt::advance(-1);
    EXPECT_EQ(back.error, Error::BadArgument);
    EXPECT_NE(back.message.find("-1"), std::string::npos) << back.message;
    EXPECT_EQ(platform::now_ms(), 250);
    bt::stop();
    EXPECT_GT(platform::now_ms(), 1000) << "the real clock again";
    EXPECT_BOUTON_ERROR(bt::advance(10), Error::NoRuntime);
}

// Deferred work waits for the clock under the driver, and runs with the
// clock at its due time.
TEST_F(VirtualClock, DeferredWorkWaitsForAdvance) {
    std::vector<std::int64_t> at;
    platform::defer(100, [&] { at.push_back(platform::now_ms()); });
    platform::defer(0, [&] { at.push_back(-platform::now_ms() - 1); });
    EXPECT_TRUE(at.empty()) << "nothing runs at once under the virtual clock";
    EXPECT_EQ(platform::deferred_due_ms(), 0);
    bt::run_until_idle();
    EXPECT_EQ(at, std::vector<std::int64_t>{-1}) << "work due now runs at the next turn";
    EXPECT_EQ(platform::deferred_due_ms(), 100);
    EXPECT_BOUTON_OK(bt::advance(99));
    EXPECT_EQ(at.size(), 1u);
    EXPECT_BOUTON_OK(bt::advance(1));
    EXPECT_EQ(at, (std::vector<std::int64_t>{-1, 100}));
}

// A repeating timer fires again within the same advance, each run with the
// clock at its own due time, in order with the other work; what is due
// exactly at the end of the advance runs.
TEST_F(VirtualClock, RepeatingTimersStepThroughTheirTimes) {
    std::vector<std::int64_t> ticks, others;
    const auto repeat = platform::start_timer(300, [&] { ticks.push_back(platform::now_ms()); }, 50);
    platform::start_timer(320, [&] {
        others.push_back(platform::now_ms());
        // Started from inside a run: counted from that run's time.
        platform::start_timer(100, [&] { others.push_back(platform::now_ms()); });
    });
    EXPECT_BOUTON_OK(bt::advance(1000));
    std::vector<std::int64_t> expected;
    for (std::int64_t t = 300; t <= 1000; t += 50) expected.push_back(t);
    EXPECT_EQ(ticks, expected);
    EXPECT_EQ(ticks.size(), 15u);
    EXPECT_EQ(others, (std::vector<std::int64_t>{320, 420}));
    EXPECT_EQ(platform::now_ms(), 1000);
    platform::stop_timer(repeat);
    EXPECT_BOUTON_OK(bt::advance(1000));
    EXPECT_EQ(ticks.size(), 15u);
}

// A timer may stop itself, or another, from its own run.
TEST_F(VirtualClock, TimersStopFromTheirOwnRun) {
    int runs = 0;
    platform::TimerId self = 0;
    self = platform::start_timer(10, [&] {
        if (++runs == 3) platform::stop_timer(self);
    }, 10);
    int other_runs = 0;
    const auto other = platform::start_timer(45, [&] { ++other_runs; });
    platform::start_timer(40, [&] { platform::stop_timer(other); });
    EXPECT_BOUTON_OK(bt::advance(100));
    EXPECT_EQ(runs, 3);
    EXPECT_EQ(other_runs, 0);
}

// Work that keeps putting itself off to the same moment cannot let the clock
// pass: advance() says so instead of spinning for ever.
TEST_F(VirtualClock, WorkThatNeverLetsTheClockPassIsReported) {
    std::function<void()> again = [&] { platform::start_timer(0, again); };
    platform::start_timer(5, again);
    const auto s = bt::advance(10);
    EXPECT_EQ(s.error, Error::BadArgument);
    EXPECT_NE(s.message.find("5 ms"), std::string::npos) << s.message;
    platform::detail::clear_deferred();
}

// The pressed flash of Return, as a user sees it: the pressed look for a
// tenth of a second, then the button's own look again.
TEST_F(VirtualClock, TheReturnFlashLastsATenthOfASecond) {
    bouton::Window window("flash", 200, 60);
    ASSERT_TRUE(window) << window.status().message;
    bouton::Button ok(window, {10, 10, 100, 30}, "OK");
    ok.style(bouton::State::Pressed, {.fill = 0xC80000});
    int clicks = 0;
    ok.on_click([&] { ++clicks; });
    auto shown = [&] {
        const auto* f = bouton::record_of(ok.number());
        const auto frame = platform::grab_window(window.number());
        const std::uint32_t pixel = platform::image_pixel(frame, f->X + 50, f->Y + 5);
        platform::free_image(frame);
        return pixel == platform::image_pixel(f->ImageAppuyer, 50, 5) ? "pressed" : "not pressed";
    };
    ASSERT_BOUTON_OK(bt::key("Tab Return"));
    EXPECT_EQ(clicks, 1) << "the click comes at once";
    EXPECT_STREQ(shown(), "pressed");
    EXPECT_BOUTON_OK(bt::advance(99));
    EXPECT_STREQ(shown(), "pressed");
    EXPECT_BOUTON_OK(bt::advance(1));
    EXPECT_STREQ(shown(), "not pressed");
    EXPECT_EQ(clicks, 1);
}

}  // namespace
