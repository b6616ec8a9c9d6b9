// Smooth state changes: a cross-fade between the picture on screen and the
// new state's ready picture, under the test driver's virtual clock.
#include <bouton/gtest.hpp>

#include "runtime_internal.h"
#include "draw/rows.h"
#include "core/registry.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace bt = bouton::testing;
namespace platform = bouton::platform;
using bouton::Button;
using bouton::Error;
using bouton::Window;

namespace {

// The window's pixels in a button's rectangle, as colours.
using Pixels = std::vector<std::uint32_t>;

// The halfway blend of two pictures, each channel (a + b + 1) / 2.
Pixels halfway(const Pixels& a, const Pixels& b) {
    Pixels out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        std::uint32_t c = 0;
        for (int s = 0; s < 24; s += 8) c |= ((((a[i] >> s) & 0xFF) + ((b[i] >> s) & 0xFF) + 1) / 2) << s;
        out[i] = c;
    }
    return out;
}

class Fades : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_BOUTON_OK(bt::start());
        window = std::make_unique<Window>("fades", 240, 60);
        ASSERT_TRUE(*window) << window->status().message;
        button = std::make_unique<Button>(*window, bouton::Rect{10, 10, 100, 30}, "Fade");
        other = std::make_unique<Button>(*window, bouton::Rect{130, 10, 100, 30}, "Other");
        ASSERT_TRUE(*button && *other);
        button->style(bouton::State::Normal, {.fill = 0x204080});
        button->style(bouton::State::Hovered, {.fill = 0xF0C010, .text_colour = 0xFFFFFF});
        button->style(bouton::State::Pressed, {.fill = 0x10A030});
        button->on_click([this] { ++clicks; });
        // The ready looks as the window shows them, without a fade.
        ASSERT_BOUTON_OK(bt::hover(*other));
        normal = shown();
        ASSERT_BOUTON_OK(bt::hover(*button));
        hovered = shown();
        ASSERT_BOUTON_OK(bt::press(*button));
        pressed = shown();
        ASSERT_BOUTON_OK(bt::release(*other));
        ASSERT_BOUTON_OK(bt::hover(*other));
        clicks = 0;
        ASSERT_EQ(shown(), normal);
        ASSERT_NE(normal, hovered);
    }
    void TearDown() override {
        button.reset();
        other.reset();
        window.reset();
        bt::stop();
    }

    Pixels shown() const {
        const platform::Number frame = platform::grab_window(window->number());
        Pixels p;
        for (int y = 10; y < 40; ++y)
            for (int x = 10; x < 110; ++x) p.push_back(platform::image_pixel(frame, x, y));
        platform::free_image(frame);
        return p;
    }
    bool fading() const { return bouton::side_entry(button->number())->fade.timer != 0; }

    std::unique_ptr<Window> window;
    std::unique_ptr<Button> button, other;
    Pixels normal, hovered, pressed;
    int clicks = 0;
};

// The picture on screen at the start, the halfway blend at 60 ms of 120,
// exactly the hovered look at the end, and then nothing left running.
TEST_F(Fades, HalfwayThenExactlyTheNewLook) {
    ASSERT_BOUTON_OK(button->set_transition(120));
    EXPECT_EQ(button->transition(), 120);
    ASSERT_BOUTON_OK(bt::hover(*button));
    EXPECT_EQ(shown(), normal) << "the fade starts from what was on screen";
    EXPECT_TRUE(fading());
    ASSERT_BOUTON_OK(bt::advance(60));
    EXPECT_EQ(shown(), halfway(normal, hovered));
    ASSERT_BOUTON_OK(bt::advance(59));
    EXPECT_NE(shown(), hovered);
    ASSERT_BOUTON_OK(bt::advance(1));
    EXPECT_EQ(shown(), hovered);
    EXPECT_FALSE(fading());
    EXPECT_EQ(platform::deferred_due_ms(), -1) << "no timer left: the loop sleeps again";
    ASSERT_BOUTON_OK(bt::advance(500));
    EXPECT_EQ(shown(), hovered);
}

// A change during a fade starts from the blend on screen; events are
// handled at once (the click is not held back by the fade).
TEST_F(Fades, ChangeDuringAFadeStartsFromTheScreen) {
    ASSERT_BOUTON_OK(button->set_transition(120));
    ASSERT_BOUTON_OK(bt::hover(*button));
    ASSERT_BOUTON_OK(bt::advance(60));
    const Pixels middle = shown();
    ASSERT_BOUTON_OK(bt::hover(*other));
    EXPECT_EQ(shown(), middle);
    ASSERT_BOUTON_OK(bt::advance(60));
    EXPECT_EQ(shown(), halfway(middle, normal));
    ASSERT_BOUTON_OK(bt::advance(60));
    EXPECT_EQ(shown(), normal);

    ASSERT_BOUTON_OK(bt::click(*button));
    EXPECT_EQ(clicks, 1) << "the click is reported while the look still fades";
    EXPECT_TRUE(fading());
    ASSERT_BOUTON_OK(bt::advance(120));
    EXPECT_EQ(shown(), hovered);
}

// Whatever happens to the button mid-fade, nothing dangles and the fade
// ends on what the button has to show.
TEST_F(Fades, SafeWhateverHappensMidFade) {
    ASSERT_BOUTON_OK(button->set_transition(120));

    // A restyle of the look being faded to: the new look at once.
    ASSERT_BOUTON_OK(bt::hover(*button));
    ASSERT_BOUTON_OK(bt::advance(30));
    ASSERT_BOUTON_OK(button->style(bouton::State::Hovered, {.fill = 0x800080}));
    EXPECT_FALSE(fading());
    const Pixels restyled = shown();
    ASSERT_BOUTON_OK(bt::advance(200));
    EXPECT_EQ(shown(), restyled);
    EXPECT_NE(restyled, hovered);

    // Disabled mid-fade: the disabled look at the end.
    ASSERT_BOUTON_OK(bt::hover(*other));
    ASSERT_BOUTON_OK(bt::advance(30));
    ASSERT_BOUTON_OK(button->set_enabled(false));
    ASSERT_BOUTON_OK(bt::advance(200));
    EXPECT_FALSE(fading());
    const Pixels disabled = shown();
    ASSERT_BOUTON_OK(button->set_transition(0));
    ASSERT_BOUTON_OK(button->set_enabled(true));
    ASSERT_BOUTON_OK(button->set_enabled(false));
    EXPECT_EQ(shown(), disabled);
    ASSERT_BOUTON_OK(button->set_enabled(true));
    ASSERT_BOUTON_OK(button->set_transition(120));

    // Removed, then its window closed, mid-fade.
    ASSERT_BOUTON_OK(bt::hover(*button));
    ASSERT_BOUTON_OK(bt::advance(30));
    button->remove();
    ASSERT_BOUTON_OK(bt::advance(200));
    ASSERT_BOUTON_OK(other->set_transition(120));
    ASSERT_BOUTON_OK(bt::hover(*other));
    ASSERT_BOUTON_OK(bt::advance(30));
    window->close();
    ASSERT_BOUTON_OK(bt::advance(200));
    EXPECT_EQ(platform::deferred_due_ms(), -1);
}

TEST_F(Fades, BadArguments) {
    EXPECT_BOUTON_ERROR(button->set_transition(-1), Error::BadArgument);
    EXPECT_EQ(button->transition(), 0);
    ASSERT_BOUTON_OK(button->set_transition(1'000'000));
    EXPECT_EQ(button->transition(), 10'000) << "cut to ten seconds";
    Button gone(*window, bouton::Rect{10, 45, 20, 10}, "gone");
    gone.remove();
    EXPECT_BOUTON_ERROR(gone.set_transition(100), Error::NoSuchButton);
}

}  // namespace

namespace {

// transition-duration in a style sheet: milliseconds or seconds; what is
// not a time, or a negative one, is passed over with the reason.
TEST_F(Fades, StyleSheetTransitionDuration) {
    struct Case {
        const char* value;
        int ms;  // -1: refused, the button keeps its time
    };
    const Case cases[] = {{"120ms", 120}, {"0.12s", 120}, {"0", 0}, {"2S", 2000}, {"60s", 10000},
                          {"-5ms", -1},   {"12px", -1},   {"fast", -1}, {"1s 2s", -1}};
    for (const Case& c : cases) {
        ASSERT_BOUTON_OK(button->set_transition(33));
        auto theme = bouton::Theme::parse(std::string("* { transition-duration: ") + c.value + " }");
        ASSERT_TRUE(theme) << theme.status().message;
        EXPECT_EQ(theme->skipped().empty(), c.ms >= 0) << c.value;
        ASSERT_BOUTON_OK(window->set_theme(*theme));
        EXPECT_EQ(button->transition(), c.ms >= 0 ? c.ms : 33) << c.value;
    }
    // The sheet's fade is a fade like any other.
    auto theme = bouton::Theme::parse("* { transition-duration: 120ms }");
    ASSERT_TRUE(theme);
    ASSERT_BOUTON_OK(window->set_theme(*theme));
    const Pixels before = shown();
    ASSERT_BOUTON_OK(bt::hover(*button));
    EXPECT_EQ(shown(), before);
    EXPECT_TRUE(fading());
    ASSERT_BOUTON_OK(bt::advance(120));
    EXPECT_FALSE(fading());
}

}  // namespace

namespace {

// The blend kernel against its formula, for every weight, over rows whose
// length leaves a tail after the vector blocks; exact copies at the ends.
TEST(FadeKernel, MatchesTheFormulaForEveryWeight) {
    constexpr std::int64_t kRows = 3, kBytes = 97, kPitch = 101;
    std::vector<std::uint8_t> a(kRows * kPitch), b(kRows * kPitch), out(kRows * kPitch);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = static_cast<std::uint8_t>(i * 37 + 11);
        b[i] = static_cast<std::uint8_t>(255 - i * 13);
    }
    for (unsigned w = 0; w <= 129; ++w) {
        std::fill(out.begin(), out.end(), 0xAB);
        platform::detail::mix_rows(out.data(), kPitch, a.data(), kPitch, b.data(), kPitch, kRows, kBytes, w);
        const unsigned ww = std::min(w, 128u);
        for (std::int64_t r = 0; r < kRows; ++r)
            for (std::int64_t k = 0; k < kPitch; ++k) {
                const std::size_t i = static_cast<std::size_t>(r * kPitch + k);
                const unsigned want = k < kBytes ? (a[i] * (128 - ww) + b[i] * ww + 64) >> 7 : 0xAB;
                ASSERT_EQ(out[i], want) << "weight " << w << " row " << r << " byte " << k;
            }
    }
}

}  // namespace
