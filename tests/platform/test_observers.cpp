// What the runtime tells the layers above it: the windows opened and
// closed and the runtime stopping (window observers), and what its backend
// can do.
#include <bouton/pixels.h>
#include <bouton/runtime.h>
#include "runtime_internal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace p = bouton::platform;

namespace {

std::vector<std::string>& heard() {
    static std::vector<std::string> h;
    return h;
}

TEST(RuntimeObservers, AreToldOfWindowsOpenedBeforeAndAfterAndOfTheStop) {
    ASSERT_TRUE(p::init("headless"));
    ASSERT_TRUE(p::open_window(3, 0, 0, 40, 30, "before", 0));
    heard().clear();
    // Observers registered for the whole process: this one only listens.
    p::detail::add_window_observer({[](p::Number w) { heard().push_back("opened " + std::to_string(w)); },
                                    [](p::Number w) { heard().push_back("closed " + std::to_string(w)); },
                                    [] { heard().push_back("stopped"); }, nullptr});
    EXPECT_EQ(heard(), (std::vector<std::string>{"opened 3"}));  // the window already open
    ASSERT_TRUE(p::open_window(4, 0, 0, 40, 30, "after", 0));
    p::close_window(3);
    p::shutdown();
    EXPECT_EQ(heard(), (std::vector<std::string>{"opened 3", "opened 4", "closed 3", "closed 4", "stopped"}));
}

TEST(RuntimeBackends, SayWhatTheyCanDo) {
    p::shutdown();
    EXPECT_FALSE(p::backend_capabilities().shows_pictures);  // not running
    EXPECT_FALSE(p::backend_capabilities().keeps_time);
    ASSERT_TRUE(p::init("headless"));
    EXPECT_FALSE(p::backend_capabilities().shows_pictures);
    EXPECT_FALSE(p::backend_capabilities().keeps_time);
    p::shutdown();
    // A pixel buffer starts the host backend: shown by the program, with time.
    std::vector<std::uint8_t> rgba(20 * 10 * 4);
    ASSERT_TRUE(bouton::pixels::attach(0, rgba.data(), 20, 10, 20 * 4, bouton::pixels::Order::RGBA));
    EXPECT_EQ(p::backend_name(), "host");
    EXPECT_TRUE(p::backend_capabilities().shows_pictures);
    EXPECT_TRUE(p::backend_capabilities().keeps_time);
    p::shutdown();
    std::string why;
    EXPECT_FALSE(p::init("nosuch", &why));
    EXPECT_EQ(why, "unknown backend \"nosuch\" (use \"sdl\", \"headless\", \"host\")");
}

}  // namespace
