// Rounded corners, shadows and nine-slice skins: their pixels in the state
// images, on the canvas, in the hosts, and what bad values become.
#include "bouton_fixture.h"

#include <bouton/button.hpp>
#include <bouton/pixels.h>
#include <bouton/sdl.h>
#include "runtime_internal.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

using namespace bouton_test;

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

const platform::detail::ImageRecord* image_record(std::int64_t image) { return platform::detail::find_image(image); }

int alpha_at(std::int64_t image, std::int64_t x, std::int64_t y) {
    const auto* r = image_record(image);
    if (!r || r->alpha.empty()) return 255;
    return r->alpha[static_cast<std::size_t>(y * r->width + x)];
}

class Shapes : public BoutonTest {
protected:
    // A 100 x 40 button at (10, 10), flat blue, red borders 2 pixels wide.
    static void blue_button(std::int64_t id, std::int64_t width = 100, std::int64_t height = 40,
                           std::int64_t x = 10, std::int64_t y = 10) {
        BoutonGadget(id, x, y, width, height, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        for (const char* state : {"normal", "survolé", "appuyé"}) {
            InterieurBoutonGadget(id, state, kBleu, kBleu, 0, 0, 1);
            BordureBoutonGadget(id, state, kRouge, kRouge, kRouge, kRouge, 2);
        }
    }
    static std::uint32_t frame_pixel(std::int64_t x, std::int64_t y) {
        const auto* w = platform::detail::find_window(0);
        const std::uint8_t* p = w->frame.pixels.get() + y * w->frame.pitch() + x * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
};

// A picture of w x h whose every pixel says where it is: red = x * 8,
// green = y * 8, blue 100; alpha 255, except where `transparent` says.
std::int64_t located_picture(std::int64_t w, std::int64_t h, bool (*transparent)(std::int64_t, std::int64_t) = nullptr) {
    const std::int64_t image = platform::create_image(w, h, 32);
    auto* r = platform::detail::find_image(image);
    for (std::int64_t y = 0; y < h; ++y)
        for (std::int64_t x = 0; x < w; ++x) {
            std::uint8_t* p = r->pixels.get() + y * r->pitch() + x * 4;
            p[0] = static_cast<std::uint8_t>(x * 8);
            p[1] = static_cast<std::uint8_t>(y * 8);
            p[2] = 100;
            p[3] = transparent && transparent(x, y) ? 0 : 255;
        }
    r->pixels_changed();
    return image;
}

}  // namespace

// Values that mean "none" leave a button exactly as the painters made it.
TEST_F(Shapes, WithoutAShapeTheButtonStaysTheSame) {
    blue_button(1);
    blue_button(2, 100, 40, 10, 100);
    RayonBoutonGadget(2, "normal", 0);
    RayonBoutonGadget(2, "normal", -5);
    OmbreBoutonGadget(2, "normal", 3, 3, 4, 0, 0, 0);
    HabillageBoutonGadget(2, "normal", 987654, 1, 1, 1, 1, 0);
    EXPECT_TRUE(MemeBloc(LireImageNormale(1), 0, 0, LireImageNormale(2), 0, 0, 100, 40));
    EXPECT_TRUE(image_record(LireImageNormale(2))->alpha.empty());
}

// The shape: the window's colour outside, exact coverage on the edge
// (the alpha plane sums to the rounded rectangle's area), the borders
// following the corners, symmetric both ways.
TEST_F(Shapes, RoundedCorners) {
    blue_button(1);
    RayonBoutonGadget(1, "normal", 10);
    const std::int64_t image = LireImageNormale(1);
    EXPECT_EQ(Pixel(image, 0, 0), kFond);
    EXPECT_EQ(alpha_at(image, 0, 0), 0);
    EXPECT_EQ(Pixel(image, 50, 20), kBleu);
    EXPECT_EQ(Pixel(image, 50, 0), kRouge);
    EXPECT_EQ(Pixel(image, 0, 20), kRouge);
    EXPECT_EQ(alpha_at(image, 50, 20), 255);
    double sum = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 100; ++x) {
            sum += alpha_at(image, x, y);
            ASSERT_EQ(Pixel(image, x, y), Pixel(image, 99 - x, y)) << x << " " << y;
            ASSERT_EQ(Pixel(image, x, y), Pixel(image, x, 39 - y)) << x << " " << y;
        }
    const double area = 100.0 * 40.0 - (4.0 - std::acos(-1.0)) * 100.0;
    EXPECT_NEAR(sum / 255.0, area, 1.0);
    // On the canvas (the headless window shows the colours only).
    EXPECT_EQ(frame_pixel(10, 10), kFond);
    EXPECT_EQ(frame_pixel(60, 30), kBleu);
    // The other states are still square.
    EXPECT_TRUE(image_record(LireImageSurvoler(1))->alpha.empty());
}

// A radius larger than the button is a pill; extreme values draw without
// harm.
TEST_F(Shapes, RadiusTooLarge) {
    blue_button(1);
    blue_button(2, 100, 40, 10, 100);
    RayonBoutonGadget(1, "normal", 20);
    RayonBoutonGadget(2, "normal", 1000);
    EXPECT_TRUE(MemeBloc(LireImageNormale(1), 0, 0, LireImageNormale(2), 0, 0, 100, 40));
    for (const std::int64_t r : {kMax, kMin, std::int64_t{1} << 40}) RayonBoutonGadget(2, "survolé", r);
    blue_button(3, 1, 1, 10, 200);
    RayonBoutonGadget(3, "normal", 5);
    EXPECT_EQ(alpha_at(LireImageNormale(3), 0, 0), 200);  // a disk of radius 0.5: pi / 4 of the pixel
}

// The shadow: the body inset by its reach, the shadow below it, the same
// look at any width, a hard edge without blur.
TEST_F(Shapes, Shadow) {
    for (const std::int64_t width : {100, 240}) {
        blue_button(1, width);
        OmbreBoutonGadget(1, "normal", 0, 2, 4, 0, 128, 0);
        const std::int64_t image = LireImageNormale(1);
        // Insets: 4 left and right, 2 on top, 6 below.
        EXPECT_EQ(Pixel(image, width / 2, 2), kRouge);
        EXPECT_EQ(Pixel(image, width / 2, 33), kRouge);
        EXPECT_EQ(Pixel(image, 4, 20), kRouge);
        EXPECT_EQ(Pixel(image, width - 5, 20), kRouge);
        // Under the body: darker than the window, fading away from it.
        int previous = -1;
        for (std::int64_t y = 34; y < 40; ++y) {
            const int v = Rouge(Pixel(image, width / 2, y));
            EXPECT_GT(v, previous) << y;
            EXPECT_LT(v, 240) << y;
            EXPECT_GT(alpha_at(image, width / 2, y), 0);
            EXPECT_LT(alpha_at(image, width / 2, y), 255);
            previous = v;
        }
        // Left and right alike.
        for (std::int64_t x = 0; x < 4; ++x) EXPECT_EQ(Pixel(image, x, 20), Pixel(image, width - 1 - x, 20));
        static std::vector<std::uint32_t> profile;
        std::vector<std::uint32_t> p;
        for (std::int64_t y = 0; y < 40; ++y) p.push_back(Pixel(image, 0, y));
        for (std::int64_t y = 0; y < 40; ++y) p.push_back(Pixel(image, width / 2, y));
        if (profile.empty())
            profile = p;
        else
            EXPECT_EQ(p, profile) << "the shadow looks the same at any width";
    }
    // Blur 0: a hard shadow of half opacity to the right and below (on a
    // button of its own: the body is inset by the widest reach of its states).
    blue_button(2, 240, 40, 10, 100);
    OmbreBoutonGadget(2, "survolé", 3, 3, 0, 0, 128, 0);
    const std::int64_t image = LireImageSurvoler(2);
    EXPECT_EQ(Pixel(image, 0, 0), kRouge) << "nothing inset on the left and top";
    EXPECT_EQ(Pixel(image, 239, 20), RGB(120, 120, 120));
    EXPECT_EQ(Pixel(image, 1, 38), kFond);
    EXPECT_EQ(Pixel(image, 4, 38), RGB(120, 120, 120));
    EXPECT_EQ(alpha_at(image, 239, 20), 128);
}

// Bad shadows: a negative blur is a hard edge, offsets and blur are
// clamped, a shadow larger than the button still leaves it a body.
TEST_F(Shapes, ExtremeShadows) {
    blue_button(1);
    blue_button(2, 100, 40, 10, 100);
    OmbreBoutonGadget(1, "normal", 3, 3, 0, 0, 128, 0);
    OmbreBoutonGadget(2, "normal", 3, 3, -7, 0, 128, 0);
    EXPECT_TRUE(MemeBloc(LireImageNormale(1), 0, 0, LireImageNormale(2), 0, 0, 100, 40));
    const std::int64_t values[] = {kMin, -1, 0, 50, kMax};
    for (const std::int64_t v : values) {
        OmbreBoutonGadget(2, "survolé", v, v == kMin ? kMax : -v, v, v, v, v);
        EXPECT_NE(LireImageSurvoler(2), 0);
    }
    OmbreBoutonGadget(2, "survolé", 0, 0, 0, 0, 0, 0);
    OmbreBoutonGadget(2, "appuyé", 0, 0, 500, 0, 255, 0);
    EXPECT_EQ(Pixel(LireImageAppuyer(2), 50, 20), kBleu) << "the body keeps a third of the button";
}

// The inset shadow darkens the body's inside near the edge it falls from
// and insets nothing.
TEST_F(Shapes, InnerShadow) {
    blue_button(1);
    BordureBoutonGadget(1, "appuyé", kRouge, kRouge, kRouge, kRouge, 1);
    OmbreBoutonGadget(1, "appuyé", 0, 3, 4, 0, 255, 1);
    const std::int64_t image = LireImageAppuyer(1);
    EXPECT_EQ(Pixel(image, 50, 0), kRouge);
    EXPECT_LT(Bleu(Pixel(image, 50, 2)), Bleu(Pixel(image, 50, 20)));
    EXPECT_EQ(Pixel(image, 50, 20), kBleu);
    EXPECT_TRUE(image_record(image)->alpha.empty());
}

// The skin: corners copied as they are, the middle stretched or repeated,
// transparent pixels showing the window; insets larger than the picture
// are reduced to it.
TEST_F(Shapes, Skin) {
    const std::int64_t skin = located_picture(30, 30, [](std::int64_t x, std::int64_t y) { return x == 0 && y == 0; });
    blue_button(1);
    HabillageBoutonGadget(1, "normal", skin, 10, 10, 10, 10, 0);
    const std::int64_t image = LireImageNormale(1);
    EXPECT_TRUE(MemeBloc(image, 1, 1, skin, 1, 1, 9, 9));
    EXPECT_TRUE(MemeBloc(image, 90, 0, skin, 20, 0, 10, 10));
    EXPECT_TRUE(MemeBloc(image, 0, 30, skin, 0, 20, 10, 10));
    EXPECT_TRUE(MemeBloc(image, 90, 30, skin, 20, 20, 10, 10));
    EXPECT_EQ(Pixel(image, 0, 0), kFond);
    EXPECT_EQ(alpha_at(image, 0, 0), 0);
    EXPECT_EQ(alpha_at(image, 50, 20), 255);
    // Repeated: the top edge's 10 columns again and again.
    HabillageBoutonGadget(1, "survolé", skin, 10, 10, 10, 10, 1);
    const std::int64_t tile = LireImageSurvoler(1);
    for (std::int64_t x = 10; x < 90; ++x) ASSERT_EQ(Pixel(tile, x, 3), Pixel(skin, 10 + (x - 10) % 10, 3)) << x;
    for (std::int64_t y = 10; y < 30; ++y) ASSERT_EQ(Pixel(tile, 95, y), Pixel(skin, 25, 10 + (y - 10) % 10)) << y;
    // Insets past the picture and past the button: reduced, no harm.
    for (const std::int64_t v : {std::int64_t{31}, std::int64_t{1000}, kMax, kMin}) {
        HabillageBoutonGadget(1, "appuyé", skin, v, v, v, v, 0);
        EXPECT_NE(LireImageAppuyer(1), 0);
    }
    HabillageBoutonGadget(1, "appuyé", skin, 40, 0, 40, 0, 0);
    EXPECT_TRUE(MemeBloc(LireImageAppuyer(1), 1, 0, skin, 1, 0, 14, 1));
    // A skin whose picture is freed draws the plain look again.
    platform::free_image(skin);
    RayonBoutonGadget(1, "normal", 0);
    EXPECT_EQ(Pixel(LireImageNormale(1), 50, 20), kBleu);
}

// A scale-2 picture on a scale-2 window: its corners copied 1:1.
TEST_F(Shapes, SkinAtScaleTwo) {
    platform::shutdown();
    std::string reason;
    ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    AllouerRegistreBouton();
    setenv("BOUTON_SCALE", "2", 1);
    ASSERT_TRUE(platform::open_window(0, 0, 0, 300, 200, "x2", 0, &reason)) << reason;
    unsetenv("BOUTON_SCALE");
    const std::int64_t skin = located_picture(30, 30);
    platform::set_image_scale(skin, 2.0);
    blue_button(1);
    HabillageBoutonGadget(1, "normal", skin, 5, 5, 5, 5, 0);
    const std::int64_t image = LireImageNormale(1);
    ASSERT_EQ(platform::image_width(image), 200);
    EXPECT_TRUE(MemeBloc(image, 0, 0, skin, 0, 0, 10, 10));
    EXPECT_TRUE(MemeBloc(image, 190, 70, skin, 20, 20, 10, 10));
}

// The disabled look and the focus indicator follow the shape; the pressed
// state's text moves inside it.
TEST_F(Shapes, DisabledAndFocus) {
    platform::set_window_color(0, kVert);
    blue_button(1);
    RayonBoutonGadget(1, "normal", 12);
    EXPECT_EQ(frame_pixel(10, 10), kVert);
    ActiverBouton(1, 0);
    EXPECT_EQ(frame_pixel(10, 10), kVert) << "outside the shape, the disabled image shows the window";
    EXPECT_NE(frame_pixel(60, 30), kVert);
    EXPECT_EQ(Rouge(frame_pixel(60, 30)), Vert(frame_pixel(60, 30))) << "grey inside";
    ActiverBouton(1, 1);
    // The focus indicator: Tab shows it, inside the rounded outline only.
    platform::headless::key(0, platform::kKeyTab);
    while (const auto e = platform::poll_event()) TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
    std::int64_t points = 0;
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 100; ++x) {
            const std::uint32_t c = frame_pixel(10 + x, 10 + y);
            if (c == 0 || c == kBlanc) ++points;
        }
    EXPECT_GT(points, 80);
    // Nothing of it outside the shape.
    for (std::int64_t y = 0; y < 40; ++y)
        for (std::int64_t x = 0; x < 100; ++x)
            if (alpha_at(LireImageNormale(1), x, y) == 0) {
                ASSERT_EQ(frame_pixel(10 + x, 10 + y), kVert) << x << " " << y;
            }
}

// A pixel buffer holds the window's background, opaque, under the
// buttons: a rounded button's corners show that background, opaque, in every
// channel order, and its edge is the border composed over it, as in the
// state image.
TEST(ShapesHosts, CornersShowTheBuffersOpaqueBackground) {
    for (const auto order : {pixels::Order::RGBA, pixels::Order::BGRA, pixels::Order::RGB}) {
        const int bytes = order == pixels::Order::RGB ? 3 : 4;
        constexpr std::int64_t L = 200, H = 100;
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(L * H * bytes), 0);
        std::string reason;
        ASSERT_TRUE(pixels::attach(0, buffer.data(), L, H, L * bytes, order, &reason)) << reason;
        AllouerRegistreBouton();
        platform::set_window_color(0, kVert);
        BoutonGadget(1, 10, 10, 100, 40, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
        InterieurBoutonGadget(1, "normal", kBleu, kBleu, 0, 0, 1);
        BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 3);
        RayonBoutonGadget(1, "normal", 10);
        pixels::update(0);
        auto pixel = [&](std::int64_t x, std::int64_t y) { return buffer.data() + (y * L + x) * bytes; };
        const int r = order == pixels::Order::BGRA ? 2 : 0;
        const std::int64_t image = LireImageNormale(1);
        int partial = 0;
        for (std::int64_t y = 10; y < 20; ++y)
            for (std::int64_t x = 10; x < 20; ++x) {
                const std::uint8_t* p = pixel(x, y);
                const std::uint32_t c = p[r] | (p[1] << 8) | (p[2 - r] << 16);
                ASSERT_EQ(c, Pixel(image, x - 10, y - 10)) << x << " " << y;
                if (bytes == 4) {
                    ASSERT_EQ(p[3], 255) << x << " " << y;
                }
                if (alpha_at(image, x - 10, y - 10) > 0 && alpha_at(image, x - 10, y - 10) < 255) ++partial;
            }
        EXPECT_GT(partial, 5);
        EXPECT_EQ(pixel(10, 10)[r], 0);
        EXPECT_EQ(pixel(10, 10)[1], 150) << "the window's colour in the corner";
        if (bytes == 4) {
            EXPECT_EQ(pixel(5, 5)[3], 255) << "the background stays opaque";
        }
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }
}

// A program that draws its own pixels under the buttons (and says so with
// invalidate_gadgets) sees them in the corners, its alpha included; the
// edge mixes the border with them.
TEST(ShapesHosts, CornersShowTheProgramsPixels) {
    constexpr std::int64_t L = 200, H = 100;
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(L * H * 4), 0);
    std::string reason;
    ASSERT_TRUE(pixels::attach(0, buffer.data(), L, H, L * 4, pixels::Order::RGBA, &reason)) << reason;
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 100, 40, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    InterieurBoutonGadget(1, "normal", kBleu, kBleu, 0, 0, 1);
    BordureBoutonGadget(1, "normal", kRouge, kRouge, kRouge, kRouge, 3);
    RayonBoutonGadget(1, "normal", 10);
    pixels::update(0);
    for (std::size_t i = 0; i < buffer.size(); i += 4) {
        buffer[i] = 200, buffer[i + 1] = 0, buffer[i + 2] = 200, buffer[i + 3] = 128;
    }
    pixels::invalidate_gadgets(0);
    pixels::update(0);
    auto pixel = [&](std::int64_t x, std::int64_t y) { return buffer.data() + (y * L + x) * 4; };
    EXPECT_EQ(std::vector<int>(pixel(10, 10), pixel(10, 10) + 4), (std::vector<int>{200, 0, 200, 128}));
    EXPECT_EQ(std::vector<int>(pixel(60, 30), pixel(60, 30) + 4), (std::vector<int>{0, 0, 255, 255}));
    EXPECT_EQ(pixel(5, 5)[3], 128) << "outside the button, the program's pixels stay";
    int partial = 0;
    for (std::int64_t y = 10; y < 20; ++y)
        for (std::int64_t x = 10; x < 20; ++x) {
            const std::uint8_t* p = pixel(x, y);
            if (p[3] == 128 || p[3] == 255) continue;
            ++partial;
            EXPECT_GT(p[3], 128) << x << " " << y;
            EXPECT_EQ(p[1], 0) << x << " " << y << ": nothing of the window's grey";
            EXPECT_GE(p[0], 200) << x << " " << y;
        }
    EXPECT_GT(partial, 5);
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

// An SDL renderer's texture blends once a rounded button is in it: the
// program's scene shows in the corners, the button's colours inside.
TEST(ShapesHosts, TheSceneShowsInTheRenderersCorners) {
    platform::shutdown();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("formes", 0, 0, 200, 100, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    std::string reason;
    ASSERT_TRUE(sdl::attach_renderer(0, window, renderer, &reason)) << reason;
    AllouerRegistreBouton();
    BoutonGadget(1, 10, 10, 100, 40, "", "", 0, 0, 0, 0, 9, 1, 0, kFond, 0, 0, 0, 0, 0);
    InterieurBoutonGadget(1, "normal", kBleu, kBleu, 0, 0, 1);
    BordureBoutonGadget(1, "normal", kBleu, kBleu, kBleu, kBleu, 1);
    RayonBoutonGadget(1, "normal", 12);
    SDL_SetRenderDrawColor(renderer, 0, 150, 0, 255);
    SDL_RenderClear(renderer);
    sdl::render_gadgets(0);
    SDL_BlendMode mode = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(sdl::texture(0), &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    std::vector<Uint32> read_back(200 * 100);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ABGR8888, read_back.data(), 200 * 4), 0) << SDL_GetError();
    auto pixel = [&](int x, int y) { return read_back[static_cast<std::size_t>(y * 200 + x)] & 0xFFFFFF; };
    EXPECT_EQ(pixel(10, 10), kVert);
    EXPECT_EQ(pixel(109, 49), kVert);
    EXPECT_EQ(pixel(60, 30), kBleu);
    EXPECT_EQ(pixel(60, 10), kBleu);
    // On the edge, a mix of the two and nothing of the window's grey.
    const std::uint32_t edge = pixel(13, 13);
    EXPECT_EQ(Rouge(edge), 0);
    EXPECT_GT(Vert(edge) + Bleu(edge), 0);
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

// The typed layer: the fields, what style_of gives back, and the errors.
TEST(ShapesTyped, FieldsAndErrors) {
    std::string reason;
    ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    {
        Window window("formes", 300, 100, WindowOptions{.number = 0});
        ASSERT_TRUE(window);
        Button b(window, {10, 10, 120, 40}, "OK", {.fill = 0x2060C0});
        ASSERT_TRUE(b.style_all({.corner_radius = 8, .shadow = Shadow{.dx = 0, .dy = 2, .blur = 4}}));
        EXPECT_TRUE(b.style(State::Pressed, {.shadow = Shadow{.dy = 2, .blur = 3, .inset = true}}));
        const Style s = b.style_of(State::Normal);
        EXPECT_EQ(s.corner_radius, 8);
        EXPECT_EQ(s.shadow->blur, 4);
        EXPECT_TRUE(b.style_of(State::Pressed).shadow->inset);
        EXPECT_FALSE(image_record(LireImageNormale(b.number()))->alpha.empty());
        // Moving keeps them.
        ASSERT_TRUE(b.move_to(20, 20));
        EXPECT_FALSE(image_record(LireImageNormale(b.number()))->alpha.empty());
        EXPECT_TRUE(b.style_all({.corner_radius = 0, .shadow = Shadow::none()}));
        EXPECT_TRUE(image_record(LireImageNormale(b.number()))->alpha.empty());

        struct Case {
            Style style;
            Error error;
        };
        const Case cases[] = {
            {{.corner_radius = -1}, Error::BadArgument},
            {{.shadow = Shadow{.blur = -2}}, Error::BadArgument},
            {{.shadow = Shadow{.opacity = 1.5}}, Error::BadArgument},
            {{.shadow = Shadow{.opacity = std::nan("")}}, Error::BadArgument},
            {{.shadow = Shadow{.colour = "#12G"}}, Error::BadColour},
            {{.skin = Skin{.picture = Picture::borrow(987654)}}, Error::NoSuchPicture},
            {{.skin = Skin{.left = -1}}, Error::BadArgument},
        };
        for (const Case& c : cases) EXPECT_EQ(b.style_all(c.style).error, c.error);
        auto skin = Picture::adopt(located_picture(30, 30));
        EXPECT_TRUE(b.style(State::Hovered, {.skin = Skin{.picture = skin, .left = 8, .top = 8, .right = 8, .bottom = 8}}));
        EXPECT_EQ(b.style_of(State::Hovered).skin->left, 8);
        EXPECT_TRUE(b.style(State::Hovered, {.skin = Skin{}}));
        EXPECT_FALSE(b.style_of(State::Hovered).skin->picture.valid());
    }
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

// Bad values each get one clear line on the diagnostic channel.
TEST(ShapesDiagnosticsChild, Run) {
    if (!std::getenv("BOUTON_DIAGNOSTICS_CHILD")) GTEST_SKIP() << "runs in a child process only";
    ASSERT_TRUE(platform::init("headless"));
    AllouerRegistreBouton();
    ASSERT_TRUE(platform::open_window(0, 0, 0, 300, 100, "", 0));
    BoutonGadget(1, 10, 10, 100, 40, "x", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    const std::int64_t skin = platform::create_image(30, 20, 32);
    RayonBoutonGadget(1, "normal", 500);
    OmbreBoutonGadget(1, "normal", 0, 2, -3, 0, 300, 0);
    HabillageBoutonGadget(1, "normal", skin, 20, 5, 20, 30, 0);
    RayonBoutonGadget(1, "normal", 8);  // nothing to say
    platform::shutdown();
}

TEST(ShapesDiagnostics, OneLinePerCorrectedValue) {
    char path[] = "/tmp/bouton-formes-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string command = "BOUTON_DIAGNOSTICS=1 BOUTON_DIAGNOSTICS_CHILD=1 /proc/" + std::to_string(getpid()) +
                                "/exe --gtest_filter=ShapesDiagnosticsChild.Run >/dev/null 2>" + path;
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(path);
    EXPECT_EQ(text.str(),
              "bouton: RayonBoutonGadget: Rayon 500 is more than half the button's smaller side (40); the corners are "
              "drawn as half of it\n"
              "bouton: OmbreBoutonGadget: Flou -3 became 0\n"
              "bouton: OmbreBoutonGadget: Opacite 300 became 255\n"
              "bouton: HabillageBoutonGadget: Gauche + Droite (20 + 20) exceed the picture's width (30); both are "
              "reduced to fit\n"
              "bouton: HabillageBoutonGadget: Haut + Bas (5 + 30) exceed the picture's height (20); both are reduced to "
              "fit\n");
}

// ------------------------------------------------------------------ edge values

namespace {

// The smallest rectangle holding the pixels of an image that the body
// covers entirely (alpha 255): where the body lies, its rounded corners
// aside. {x0, y0, x1, y1}, inclusive.
std::array<std::int64_t, 4> body_bounds(std::int64_t image) {
    const auto* r = image_record(image);
    std::array<std::int64_t, 4> b{r->width, r->height, -1, -1};
    for (std::int64_t y = 0; y < r->height; ++y)
        for (std::int64_t x = 0; x < r->width; ++x)
            if (alpha_at(image, x, y) == 255)
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
    return b;
}

std::int64_t state_image(std::int64_t id, int state) {
    return state == 0 ? LireImageNormale(id) : state == 1 ? LireImageSurvoler(id) : LireImageAppuyer(id);
}

// Counts the pixels of an image of one colour (the procedures' encoding).
std::int64_t count_colour(std::int64_t image, std::uint32_t colour) {
    std::int64_t n = 0;
    for (std::int64_t y = 0; y < platform::image_height(image); ++y)
        for (std::int64_t x = 0; x < platform::image_width(image); ++x) n += Pixel(image, x, y) == colour;
    return n;
}

// The headless runtime with window 0 at a scale, for the typed layer.
class ShapesAtScale : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        setenv("BOUTON_SCALE", std::to_string(GetParam()).c_str(), 1);
        window = std::make_unique<Window>("formes", 400, 200, WindowOptions{.number = 0});
        unsetenv("BOUTON_SCALE");
        ASSERT_TRUE(*window) << window->status().message;
    }
    void TearDown() override {
        window.reset();
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }
    std::unique_ptr<Window> window;
};

}  // namespace

// The body stays put in every state: each is inset by the widest reach of
// the three states' shadows (an inset shadow, or none, reaches nothing),
// and restyling one state's shadow moves the others' bodies with it.
TEST_P(ShapesAtScale, BodyStaysPutFromStateToState) {
    const int e = GetParam();
    Button b(*window, {20, 20, 110, 40}, "OK", {.fill = 0x2060C0});
    ASSERT_TRUE(b.style_all({.corner_radius = 8, .shadow = Shadow{.dy = 2, .blur = 4}}));
    ASSERT_TRUE(b.style(State::Pressed, {.shadow = Shadow{.dy = 2, .blur = 3, .inset = true}}));
    const std::array<std::int64_t, 4> expected{4 * e, 2 * e, (110 - 4) * e - 1, (40 - 6) * e - 1};
    for (int state = 0; state < 3; ++state) EXPECT_EQ(body_bounds(state_image(b.number(), state)), expected) << state;
    // A wider shadow on the hovered state alone: every body follows it.
    ASSERT_TRUE(b.style(State::Hovered, {.shadow = Shadow{.dx = 3, .dy = 4, .blur = 6}}));
    const std::array<std::int64_t, 4> wider{4 * e, 2 * e, (110 - 9) * e - 1, (40 - 10) * e - 1};
    for (int state = 0; state < 3; ++state) EXPECT_EQ(body_bounds(state_image(b.number(), state)), wider) << state;
    // Without it again, back where they were; a state with no looks of its
    // own keeps the body in place too.
    ASSERT_TRUE(b.style(State::Hovered, {.corner_radius = 0, .shadow = Shadow::none()}));
    for (int state = 0; state < 3; ++state) EXPECT_EQ(body_bounds(state_image(b.number(), state)), expected) << state;
}

// A border wider than half the button fills it: no interior is left, in
// plain, rounded and shadowed bodies alike; the look keeps the width asked
// for. Narrower ones leave the interior.
TEST_P(ShapesAtScale, BorderWiderThanHalfFillsTheButton) {
    struct Case {
        int width;
        Style looks;
        bool interior;
    };
    const Case cases[] = {
        {50, {}, false},
        {100000, {}, false},
        {18, {}, false},
        {17, {}, true},
        {50, {.corner_radius = 8}, false},
        {50, {.shadow = Shadow{.dy = 2, .blur = 4}}, false},
        {14, {.shadow = Shadow{.dy = 2, .blur = 4}}, false},  // the body is 72 x 28
        {13, {.shadow = Shadow{.dy = 2, .blur = 4}}, true},
    };
    constexpr std::uint32_t kInterior = RGB(0x20, 0x60, 0xC0);
    for (const Case& c : cases) {
        Button b(*window, {20, 20, 80, 36}, "", {.fill = 0x2060C0, .border = 0xFF0000});
        ASSERT_TRUE(b.style_all(c.looks));
        ASSERT_TRUE(b.style_all({.border_width = c.width}));
        EXPECT_EQ(*b.style_of(State::Normal).border_width, c.width);
        for (int state = 0; state < 3; ++state)
            EXPECT_EQ(count_colour(state_image(b.number(), state), kInterior) > 0, c.interior)
                << c.width << " in state " << state;
    }
    // A style sheet's border as wide as it can be written, the same.
    const Result<Theme> t = Theme::parse("button { background: #2060C0; border: 100000px solid red; }");
    ASSERT_TRUE(t) << t.status().message;
    ASSERT_TRUE(window->set_theme(*t));
    Button b(*window, {20, 20, 80, 36}, "");
    EXPECT_EQ(count_colour(LireImageNormale(b.number()), kInterior), 0);
    EXPECT_GT(count_colour(LireImageNormale(b.number()), kRouge), 0);
}

INSTANTIATE_TEST_SUITE_P(Scales, ShapesAtScale, ::testing::Values(1, 2));

// Shadows whose reach leaves the button no body, and skin insets that leave
// nothing of the picture to stretch, are refused with the limit in the
// message; a refused call changes nothing.
TEST(ShapesTyped, ShadowAndSkinLimits) {
    std::string reason;
    ASSERT_TRUE(platform::init("headless", &reason)) << reason;
    {
        Window window("formes", 300, 100, WindowOptions{.number = 0});
        ASSERT_TRUE(window);
        Button b(window, {10, 10, 80, 30}, "Blur 40");
        ASSERT_TRUE(b);
        auto skin = Picture::adopt(located_picture(24, 24));
        struct Case {
            const char* what;
            std::function<Status()> call;
            const char* message;  // "" when it is accepted
        };
        const Case cases[] = {
            {"blur 40", [&] { return b.style(State::Normal, {.shadow = Shadow{.blur = 40}}); }, "largest blur that fits is 10"},
            {"blur 11", [&] { return b.style(State::Hovered, {.shadow = Shadow{.blur = 11}}); }, "largest blur that fits is 10"},
            {"every state", [&] { return b.style_all({.shadow = Shadow{.blur = 40}}); }, "largest blur that fits is 10"},
            {"offset past the button", [&] { return b.style(State::Normal, {.shadow = Shadow{.dx = 1000, .blur = 0}}); },
             "no blur fits"},
            {"blur -3", [&] { return b.style(State::Normal, {.shadow = Shadow{.blur = -3}}); }, "below 0"},
            {"made with it", [&] { return Button(window, {100, 10, 80, 30}, "x", {.shadow = Shadow{.blur = 40}}).status(); },
             "largest blur that fits is 10"},
            {"skin 20 on 24", [&] { return b.style_all({.skin = Skin{skin, 20, 20, 20, 20}}); }, "24 x 24"},
            {"skin 12 + 12 wide", [&] { return b.style_all({.skin = Skin{skin, 12, 0, 12, 0}}); }, "below its width"},
            {"skin 4 + 20 high", [&] { return b.style_all({.skin = Skin{skin, 0, 4, 0, 20}}); }, "below its height"},
            {"blur 10", [&] { return b.style_all({.shadow = Shadow{.blur = 10}}); }, ""},
            {"shrunk under it", [&] { return b.resize(20, 30); }, "smallest size that holds them is 29 x 30"},
            {"skin 11 + 12", [&] { return b.style_all({.skin = Skin{skin, 11, 11, 12, 12}}); }, ""},
        };
        for (const Case& c : cases) {
            const std::int64_t before = LireImageNormale(b.number());
            const Status s = c.call();
            if (*c.message == 0) {
                EXPECT_TRUE(s) << c.what << ": " << s.message;
                continue;
            }
            EXPECT_EQ(s.error, Error::BadArgument) << c.what << ": " << s.message;
            EXPECT_NE(s.message.find(c.message), std::string::npos) << c.what << ": " << s.message;
            EXPECT_EQ(LireImageNormale(b.number()), before) << c.what << " changed the button";
        }
        EXPECT_EQ(b.geometry().width, 80);
        EXPECT_EQ(b.style_of(State::Normal).shadow->blur, 10);
    }
    platform::shutdown();
    Bouton.clear();
    EnumerationBouton.clear();
}

// A skin whose insets take the whole picture still covers the body's middle
// (a column and a row of the picture are kept to stretch over it).
TEST_F(Shapes, SkinWithoutAMiddle) {
    const std::int64_t skin = located_picture(24, 24);
    blue_button(1);
    HabillageBoutonGadget(1, "normal", skin, 12, 12, 12, 12, 0);
    HabillageBoutonGadget(1, "survolé", skin, 20, 20, 20, 20, 0);
    for (int state = 0; state < 2; ++state) {
        const std::int64_t image = state_image(1, state);
        EXPECT_EQ(count_colour(image, 0), 0) << state;
        EXPECT_EQ(Bleu(Pixel(image, 50, 20)), 100) << state;
    }
}

// A window's new colour shows in the corners of its rounded, shadowed and
// skinned buttons, in every state and on the canvas; a plain button is not
// drawn again, nor a button of another window.
TEST_F(Shapes, CornersFollowTheWindowColour) {
    const std::int64_t skin = located_picture(30, 30, [](std::int64_t x, std::int64_t y) { return x < 3 && y < 3; });
    blue_button(1);
    blue_button(2, 100, 40, 120, 10);
    blue_button(3, 100, 40, 230, 10);
    blue_button(4, 100, 40, 10, 100);
    for (const char* state : {"normal", "survolé", "appuyé"}) {
        RayonBoutonGadget(1, state, 10);
        OmbreBoutonGadget(2, state, 0, 2, 4, 0, 128, 0);
        HabillageBoutonGadget(3, state, skin, 10, 10, 10, 10, 0);
    }
    ASSERT_TRUE(platform::open_window(1, 0, 0, 300, 100, "other_window", 0));
    blue_button(5);
    RayonBoutonGadget(5, "normal", 10);
    platform::use_window(0);
    const std::int64_t plain = LireImageNormale(4), other_window = LireImageNormale(5);
    platform::set_window_color(0, kVert);
    for (std::int64_t id = 1; id <= 3; ++id)
        for (int state = 0; state < 3; ++state) {
            const std::int64_t image = state_image(id, state);
            EXPECT_EQ(image_record(image)->backdrop, kVert) << id << " " << state;
            std::int64_t outside = 0;
            for (std::int64_t y = 0; y < 40; ++y)
                for (std::int64_t x = 0; x < 100; ++x)
                    if (alpha_at(image, x, y) == 0) {
                        ++outside;
                        ASSERT_EQ(Pixel(image, x, y), kVert) << id << " " << state << " at " << x << " " << y;
                    }
            EXPECT_GT(outside, 0) << id << " " << state;
        }
    EXPECT_EQ(frame_pixel(10, 10), kVert);
    EXPECT_EQ(frame_pixel(230, 10), kVert);
    EXPECT_EQ(LireImageNormale(4), plain);
    EXPECT_EQ(LireImageNormale(5), other_window);
    EXPECT_EQ(image_record(other_window)->backdrop, kFond);
}
