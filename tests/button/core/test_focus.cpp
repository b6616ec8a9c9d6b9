// The focus's footing in the core: whether a number names a created button
// as the list of created buttons changes (the side entries' flags), and the
// focus indicator of plain buttons of even and odd sizes.
#include "bouton_fixture.h"
#include "core/focus.h"
#include "core/state.h"

#include <vector>

using namespace bouton_test;

namespace {

class Focus : public BoutonTest {
protected:
    // The numbers -1 to 9 that name a created button.
    static std::vector<std::int64_t> Created() {
        std::vector<std::int64_t> out;
        for (std::int64_t n = -1; n < 10; ++n)
            if (is_created(n)) out.push_back(n);
        return out;
    }
    using Numbers = std::vector<std::int64_t>;
};

TEST_F(Focus, CreatedFollowsTheList) {
    EXPECT_EQ(Created(), Numbers{});
    BoutonSimple(3);
    BoutonSimple(1);
    EXPECT_EQ(Created(), (Numbers{1, 3}));
    EXPECT_FALSE(is_created(5000));
    EXPECT_FALSE(is_created(INT64_MIN));
    // Removed, created again, created once more: listed once, at the end.
    EXPECT_EQ(SupprimerBouton(3), 1);
    EXPECT_EQ(Created(), (Numbers{1}));
    EXPECT_EQ(SupprimerBouton(3), 0) << "removed already";
    BoutonSimple(3);
    BoutonSimple(3);
    EXPECT_EQ(EnumerationBouton, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(Created(), (Numbers{1, 3}));
    // The list changed without the registry: caught up with.
    EnumerationBouton.push_back(2);
    EXPECT_EQ(Created(), (Numbers{1, 2, 3}));
    EnumerationBouton.clear();
    EXPECT_EQ(Created(), Numbers{});
    // A new registry, and a number past the first records.
    AllouerRegistreBouton();
    BoutonSimple(7);
    EXPECT_EQ(Created(), (Numbers{7}));
}

// The indicator of a plain button: the pixels where x + y is even on the
// rectangle inset 2 pixels, black over the light default look, whatever
// the parity of the sides; every other pixel is the state image's.
TEST_F(Focus, PlainIndicatorDotsWhereXPlusYIsEven) {
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{6, 6}, {7, 6}, {6, 7}, {9, 8}, {128, 25}, {127, 24}, {5, 30}};
    for (const Size& s : sizes) {
        AllouerRegistreBouton();
        window_keys(0).keys_used = true;
        BoutonSimple(1, s.w, s.h, "");
        ASSERT_TRUE(give_focus(1));
        ASSERT_TRUE(indicator_visible(1));
        const std::int64_t shown = platform::grab_window(0);
        const std::int64_t image = LireImageNormale(1);
        int dots = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const bool edge = x >= 2 && y >= 2 && x <= s.w - 3 && y <= s.h - 3 &&
                                  (x == 2 || y == 2 || x == s.w - 3 || y == s.h - 3);
                const bool dot = s.w >= 6 && s.h >= 6 && edge && (x + y) % 2 == 0;
                dots += dot;
                EXPECT_EQ(Pixel(shown, 10 + x, 10 + y), dot ? 0u : Pixel(image, x, y))
                    << s.w << " x " << s.h << " at " << x << ", " << y;
            }
        EXPECT_EQ(dots > 0, s.w >= 6 && s.h >= 6) << s.w << " x " << s.h;
        platform::free_image(shown);
        SupprimerBouton(1);
    }
}

}  // namespace
