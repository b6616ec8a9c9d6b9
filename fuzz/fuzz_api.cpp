// The button API driven by arbitrary sequences of calls on the headless
// backend: creation, the four painters, events, pointer input, accessors,
// centring and gadget removal, with 64-bit arguments and state names taken
// from the input. Each input starts from an empty registry; at its end every
// image and font the library owns is reachable from a record (nothing
// leaks) and the state images have the button's size when it can be drawn.
#include <bouton/bouton.h>
#include "runtime_internal.h"
#include "clock.h"
#include "core/registry.h"
#include <bouton/headless.h>
#include <bouton/runtime.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

using namespace bouton;

namespace {

constexpr std::int64_t kWindow = 0;
// Pictures of our own: 32-bit with alpha, 24-bit, and a 1x1.
std::int64_t g_pictures[3] = {0, 0, 0};
std::size_t g_base_images = 0;

void Setup() {
    if (!platform::init("headless")) std::abort();
    // Time moves when the input says so (case 22): long presses and
    // auto-repeat's ticks come due then.
    platform::detail::use_virtual_clock(true);
    AllouerRegistreBouton();
    g_pictures[0] = platform::create_image(16, 16, 32);
    g_pictures[1] = platform::create_image(20, 10, 24);
    g_pictures[2] = platform::create_image(1, 1, 32);
    if (platform::start_drawing_image(g_pictures[0])) {
        platform::drawing_mode(platform::kModeGradient);
        platform::box(0, 0, 16, 16, 0);
        platform::stop_drawing();
    }
    g_base_images = platform::live_image_count();
}

// Mostly small values; sometimes anything at all.
std::int64_t any_number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 7)) {
    case 0: return in.ConsumeIntegral<std::int64_t>();
    case 1: {
        constexpr std::int64_t extremes[] = {std::numeric_limits<std::int64_t>::min(),
                                             std::numeric_limits<std::int64_t>::max(), -1, 0, 1, 0x7FFFFFFF,
                                             0x80000000LL, 0xFFFFFF, 0x1000000};
        return extremes[in.ConsumeIntegralInRange<std::size_t>(0, std::size(extremes) - 1)];
    }
    default: return in.ConsumeIntegralInRange<std::int64_t>(-4, 300);
    }
}

// A size: 0..64 most of the time, up to 300 sometimes; also refused ones
// (negative, above the largest image side).
std::int64_t any_size(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return in.ConsumeIntegralInRange<std::int64_t>(std::numeric_limits<std::int64_t>::min(), -1);
    case 1: return in.ConsumeIntegralInRange<std::int64_t>(platform::kMaxImageSide + 1,
                                                           std::numeric_limits<std::int64_t>::max());
    case 2:
    case 3: return in.ConsumeIntegralInRange<std::int64_t>(0, 300);
    default: return in.ConsumeIntegralInRange<std::int64_t>(0, 64);
    }
}

std::int64_t any_button_number(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return in.ConsumeIntegral<std::int64_t>();
    case 1: return in.ConsumeIntegralInRange<std::int64_t>(-2, NombreBoutonMax + 1);
    default: return in.ConsumeIntegralInRange<std::int64_t>(0, 6);
    }
}

std::string any_state_name(FuzzedDataProvider& in) {
    static const char* const names[] = {"normal", "survolé", "appuyé", "NORMAL", "SURVOLÉ", "Appuyé", "APPUYÉ", "",
                                       "survole", "normal ", "survol\xC3", "appuy\xC3\x89"};
    if (in.ConsumeIntegralInRange<int>(0, 4) == 0) return in.ConsumeRandomLengthString(12);
    return names[in.ConsumeIntegralInRange<std::size_t>(0, std::size(names) - 1)];
}

std::string any_font_name(FuzzedDataProvider& in) {
    static const char* const fonts[] = {"", "Cambria", "DejaVu Sans", "Arial", "monospace"};
    if (in.ConsumeIntegralInRange<int>(0, 63) == 0) return in.ConsumeRandomLengthString(10);
    return fonts[in.ConsumeIntegralInRange<std::size_t>(0, std::size(fonts) - 1)];
}

// Point sizes: a few common ones, so that faces stay cached; other sizes
// now and then, and very large ones (slow glyphs) rarely.
std::int64_t any_points(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 1023)) {
    case 0: return in.ConsumeIntegral<std::int64_t>();
    case 1 ... 63: return in.ConsumeIntegralInRange<std::int64_t>(-2, 40);
    default: {
        constexpr std::int64_t usual[] = {9, 8, 0, -1};
        return usual[in.ConsumeIntegralInRange<std::size_t>(0, std::size(usual) - 1)];
    }
    }
}

std::int64_t any_picture(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return any_number(in);
    case 1: {  // a state image of some button
        const Caracteristiques* b = record_of(in.ConsumeIntegralInRange<std::int64_t>(0, 6));
        return b ? b->ImageNormale : 0;
    }
    default: return g_pictures[in.ConsumeIntegralInRange<int>(0, 2)];
    }
}

std::int64_t any_type(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegralInRange<std::int64_t>(platform::kTypeMouseEnter - 1,
                                                                          platform::kTypeMouseWheel + 1);
    return any_number(in);
}

// Frees what the library owns and empties the registry.
void clean_up() {
    for (const std::int32_t N : EnumerationBouton) {
        Caracteristiques* b = record_of(N);
        if (!b) std::abort();  // the list names only numbers with a record
        for (std::int64_t image : {b->ImageNormale, b->ImageSurvoler, b->ImageAppuyer}) platform::free_image(image);
        for (std::int64_t font : {b->NumeroPoliceBoutonNormale, b->NumeroPoliceBoutonSurvoler,
                                  b->NumeroPoliceBoutonAppuyer})
            platform::free_font(font);
        platform::free_gadget(N);
    }
    for (std::int64_t g = 0; g < 8; ++g) platform::free_gadget(g);
    while (platform::wait_event(0) != 0) {
    }
    AllouerRegistreBouton();
    platform::detail::clear_deferred();  // the next input starts with no work pending
}

// A button whose size can be drawn has state images of that size. (A
// re-creation with a size that cannot be drawn renders nothing and leaves
// the earlier images in place.)
void check_invariants() {
    for (const std::int32_t N : EnumerationBouton) {
        const Caracteristiques* b = record_of(N);
        if (b->Largeur < 1 || b->Hauteur < 1 || b->Largeur > platform::kMaxImageSide ||
            b->Hauteur > platform::kMaxImageSide)
            continue;
        for (std::int64_t image : {b->ImageNormale, b->ImageSurvoler, b->ImageAppuyer}) {
            if (!platform::is_image(image)) continue;
            if (platform::image_width(image) != b->Largeur || platform::image_height(image) != b->Hauteur) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (Setup(), true);
    (void)ready;
    FuzzedDataProvider in(data, size);
    if (!platform::is_window(kWindow)) platform::open_window(kWindow, 0, 0, 500, 300, "Fenêtre", platform::kWindowTitleBar);

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange<int>(0, 22)) {
        case 0: {
            const std::int64_t id = any_button_number(in), x = any_number(in), y = any_number(in), w = any_size(in), h = any_size(in);
            const std::string text = in.ConsumeRandomLengthString(24), font = any_font_name(in);
            const std::int64_t xt = any_number(in), yt = any_number(in), ct = any_number(in), cf = any_number(in), pt = any_points(in),
                               tr = any_number(in), opt = any_number(in), cb = any_number(in), cur = any_number(in), img = any_picture(in),
                               xi = any_number(in), yi = any_number(in), ob = any_number(in);
            BoutonGadget(id, x, y, w, h, text, font, xt, yt, ct, cf, pt, tr, opt, cb, cur, img, xi, yi, ob);
            break;
        }
        case 1: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t a = any_number(in), b = any_number(in), c = any_number(in), d = any_number(in);
            BordureBoutonGadget(id, state, a, b, c, d, in.ConsumeIntegralInRange<int>(0, 7) ? any_number(in) % 40 : any_number(in));
            break;
        }
        case 2: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t a = any_number(in), b = any_number(in), c = any_number(in), d = any_number(in), e = any_number(in);
            InterieurBoutonGadget(id, state, a, b, c, d, e);
            break;
        }
        case 3: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t x = any_number(in), y = any_number(in);
            const std::string font = any_font_name(in);
            const std::int64_t pt = any_points(in), ct = any_number(in), cf = any_number(in);
            const std::string text = in.ConsumeRandomLengthString(24);
            TexteBoutonGadget(id, state, x, y, font, pt, ct, cf, text, any_number(in));
            break;
        }
        case 4: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t img = any_picture(in), x = any_number(in);
            ImageBoutonGadget(id, state, img, x, any_number(in));
            break;
        }
        case 5: {
            const std::int64_t id = any_button_number(in);
            const std::int64_t click = EventBouton(id, any_type(in));
            if (click != 0 && click != 1) std::abort();
            break;
        }
        case 6: {
            const std::int32_t x = in.ConsumeIntegralInRange<std::int32_t>(-20, 520);
            platform::headless::move(kWindow, x, in.ConsumeIntegralInRange<std::int32_t>(-20, 320));
            break;
        }
        case 7: platform::headless::press(in.ConsumeIntegralInRange<int>(0, 4)); break;
        case 8: platform::headless::release(in.ConsumeIntegralInRange<int>(0, 4)); break;
        case 9: platform::headless::leave(in.ConsumeBool() ? kWindow : any_number(in)); break;
        case 10: {
            // Deliver the queued events the way a program's loop does.
            for (int n = 0; n < 16; ++n) {
                const std::int64_t event = platform::wait_event(0);
                if (event == 0) break;
                const std::int64_t gadget = platform::event_gadget(), type = platform::event_type();
                const std::int64_t click = TraiterEvenementBouton(event, gadget, type);
                if (click < -1 || click >= NombreBoutonMax || (click >= 0 && LireActifBouton(click) != 1)) std::abort();
            }
            break;
        }
        case 11: {
            const std::int64_t r = IsMouseOverGadget(any_button_number(in));
            if (r != 0 && r != 1) std::abort();
            break;
        }
        case 12: {
            const std::int64_t id = any_button_number(in);
            // A sample of the accessors: numbers, texts, per-state fields.
            (void)LireBoutonID(id);
            (void)LireLargeur(id);
            (void)LireEtasBouton(id);
            (void)LireTexteBoutonNormale(id);
            (void)LirePocileTexteBoutonAppuyer(id);
            (void)LireNumeroPoliceBoutonSurvoler(id);
            (void)LireXImageBoutonAppuyer(id);
            (void)LireCouleurDegrader2InterieurBoutonSurvoler(id);
            break;
        }
        case 13: {
            const std::int64_t id = any_button_number(in);
            const std::string text = in.ConsumeRandomLengthString(24);
            const std::string c = CentreTexteSurMonBouton(id, text);
            if (c.find('|') == std::string::npos) std::abort();
            (void)CentreImageSurMonBouton(id, any_picture(in));
            break;
        }
        case 14: {
            // Removing a canvas without the library knowing: later calls must cope.
            if (in.ConsumeIntegralInRange<int>(0, 3) == 0) platform::free_gadget(any_button_number(in));
            break;
        }
        case 16: {
            const std::int64_t id = any_button_number(in);
            const std::int64_t r = ActiverBouton(id, any_number(in));
            if ((r != 0 && r != 1) || (r == 0 && LireActifBouton(id) != 0)) std::abort();
            break;
        }
        case 17: {
            // Keys: the ones the buttons use, or any number.
            static const std::int64_t keys[] = {platform::kKeyTab,    platform::kKeySpace, platform::kKeyReturn,
                                                   platform::kKeyKeypadEnter, platform::kKeyEscape, 'a',
                                                   platform::kKeyMenu,   platform::kKeyF10};
            const std::int64_t key = in.ConsumeBool() ? keys[in.ConsumeIntegralInRange<int>(0, 7)] : any_number(in);
            const std::int64_t modifiers = in.ConsumeBool() ? platform::kKeyShift : any_number(in);
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: platform::headless::key_down(kWindow, key, modifiers); break;
            case 1: platform::headless::key_up(kWindow, key, modifiers); break;
            case 2: platform::headless::key(kWindow, key, modifiers); break;
            default: platform::headless::keyboard_lost(kWindow); break;
            }
            break;
        }
        case 18: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            RayonBoutonGadget(id, state, in.ConsumeBool() ? any_number(in) % 64 : any_number(in));
            break;
        }
        case 19: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t dx = any_number(in) % 16, dy = any_number(in) % 16, blur = in.ConsumeBool() ? any_number(in) % 24 : any_number(in);
            OmbreBoutonGadget(id, state, dx, dy, blur, any_number(in), any_number(in), any_number(in));
            break;
        }
        case 20: {
            const std::int64_t id = any_button_number(in);
            const std::string state = any_state_name(in);
            const std::int64_t img = any_picture(in), g = any_number(in), h = any_number(in), d = any_number(in), b = any_number(in);
            HabillageBoutonGadget(id, state, img, g, h, d, b, any_number(in));
            break;
        }
        case 21: {
            // Press gestures asked for, and clicks from the program.
            const std::int64_t id = any_button_number(in);
            std::int64_t r = 0;
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: r = AppuiLongBouton(id, in.ConsumeBool() ? any_number(in) % 1000 : any_number(in)); break;
            case 1: r = RepetitionBouton(id, any_number(in) % 500, in.ConsumeBool() ? any_number(in) % 100 : any_number(in)); break;
            default:
                r = CliquerBouton(id);
                if (r == 1 && LireActifBouton(id) != 1) std::abort();
                break;
            }
            if (r != 0 && r != 1) std::abort();
            break;
        }
        case 22: {
            // Time passes: the work due on the way runs, a bounded number of times.
            const std::int64_t until = platform::now_ms() + in.ConsumeIntegralInRange<std::int64_t>(0, 2000);
            for (int n = 0; n < 64 && platform::detail::run_next_due(until); ++n) {
            }
            platform::detail::set_virtual_now(until);
            break;
        }
        case 15: {
            // Restyle while a drawing output is open elsewhere (it must not break it).
            if (platform::start_drawing_image(g_pictures[1])) {
                InterieurBoutonGadget(any_button_number(in), any_state_name(in), any_number(in), any_number(in), 1, 1, 1);
                platform::stop_drawing();
            }
            break;
        }
        }
        if (platform::drawing()) std::abort();  // no painter leaves an output open
    }

    check_invariants();
    clean_up();
    if (platform::live_image_count() != g_base_images || platform::live_font_count() != 0) std::abort();
    return 0;
}
