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
std::int64_t Nombre(FuzzedDataProvider& in) {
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
std::int64_t Taille(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 15)) {
    case 0: return in.ConsumeIntegralInRange<std::int64_t>(std::numeric_limits<std::int64_t>::min(), -1);
    case 1: return in.ConsumeIntegralInRange<std::int64_t>(platform::kMaxImageSide + 1,
                                                           std::numeric_limits<std::int64_t>::max());
    case 2:
    case 3: return in.ConsumeIntegralInRange<std::int64_t>(0, 300);
    default: return in.ConsumeIntegralInRange<std::int64_t>(0, 64);
    }
}

std::int64_t NumeroBouton(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 9)) {
    case 0: return in.ConsumeIntegral<std::int64_t>();
    case 1: return in.ConsumeIntegralInRange<std::int64_t>(-2, NombreBoutonMax + 1);
    default: return in.ConsumeIntegralInRange<std::int64_t>(0, 6);
    }
}

std::string Nom(FuzzedDataProvider& in) {
    static const char* const noms[] = {"normal", "survolé", "appuyé", "NORMAL", "SURVOLÉ", "Appuyé", "APPUYÉ", "",
                                       "survole", "normal ", "survol\xC3", "appuy\xC3\x89"};
    if (in.ConsumeIntegralInRange<int>(0, 4) == 0) return in.ConsumeRandomLengthString(12);
    return noms[in.ConsumeIntegralInRange<std::size_t>(0, std::size(noms) - 1)];
}

std::string Police(FuzzedDataProvider& in) {
    static const char* const polices[] = {"", "Cambria", "DejaVu Sans", "Arial", "monospace"};
    if (in.ConsumeIntegralInRange<int>(0, 63) == 0) return in.ConsumeRandomLengthString(10);
    return polices[in.ConsumeIntegralInRange<std::size_t>(0, std::size(polices) - 1)];
}

// Point sizes: a few common ones, so that faces stay cached; other sizes
// now and then, and very large ones (slow glyphs) rarely.
std::int64_t Points(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 1023)) {
    case 0: return in.ConsumeIntegral<std::int64_t>();
    case 1 ... 63: return in.ConsumeIntegralInRange<std::int64_t>(-2, 40);
    default: {
        constexpr std::int64_t usuelles[] = {9, 8, 0, -1};
        return usuelles[in.ConsumeIntegralInRange<std::size_t>(0, std::size(usuelles) - 1)];
    }
    }
}

std::int64_t Image(FuzzedDataProvider& in) {
    switch (in.ConsumeIntegralInRange<int>(0, 5)) {
    case 0: return Nombre(in);
    case 1: {  // a state image of some button
        const Caracteristiques* b = record_of(in.ConsumeIntegralInRange<std::int64_t>(0, 6));
        return b ? b->ImageNormale : 0;
    }
    default: return g_pictures[in.ConsumeIntegralInRange<int>(0, 2)];
    }
}

std::int64_t Type(FuzzedDataProvider& in) {
    if (in.ConsumeBool()) return in.ConsumeIntegralInRange<std::int64_t>(platform::kTypeMouseEnter - 1,
                                                                          platform::kTypeMouseWheel + 1);
    return Nombre(in);
}

// Frees what the library owns and empties the registry.
void Nettoyer() {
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
void Verifier() {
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
            const std::int64_t id = NumeroBouton(in), x = Nombre(in), y = Nombre(in), w = Taille(in), h = Taille(in);
            const std::string texte = in.ConsumeRandomLengthString(24), police = Police(in);
            const std::int64_t xt = Nombre(in), yt = Nombre(in), ct = Nombre(in), cf = Nombre(in), pt = Points(in),
                               tr = Nombre(in), opt = Nombre(in), cb = Nombre(in), cur = Nombre(in), img = Image(in),
                               xi = Nombre(in), yi = Nombre(in), ob = Nombre(in);
            BoutonGadget(id, x, y, w, h, texte, police, xt, yt, ct, cf, pt, tr, opt, cb, cur, img, xi, yi, ob);
            break;
        }
        case 1: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t a = Nombre(in), b = Nombre(in), c = Nombre(in), d = Nombre(in);
            BordureBoutonGadget(id, nom, a, b, c, d, in.ConsumeIntegralInRange<int>(0, 7) ? Nombre(in) % 40 : Nombre(in));
            break;
        }
        case 2: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t a = Nombre(in), b = Nombre(in), c = Nombre(in), d = Nombre(in), e = Nombre(in);
            InterieurBoutonGadget(id, nom, a, b, c, d, e);
            break;
        }
        case 3: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t x = Nombre(in), y = Nombre(in);
            const std::string police = Police(in);
            const std::int64_t pt = Points(in), ct = Nombre(in), cf = Nombre(in);
            const std::string texte = in.ConsumeRandomLengthString(24);
            TexteBoutonGadget(id, nom, x, y, police, pt, ct, cf, texte, Nombre(in));
            break;
        }
        case 4: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t img = Image(in), x = Nombre(in);
            ImageBoutonGadget(id, nom, img, x, Nombre(in));
            break;
        }
        case 5: {
            const std::int64_t id = NumeroBouton(in);
            const std::int64_t clic = EventBouton(id, Type(in));
            if (clic != 0 && clic != 1) std::abort();
            break;
        }
        case 6: {
            const std::int32_t x = in.ConsumeIntegralInRange<std::int32_t>(-20, 520);
            platform::headless::move(kWindow, x, in.ConsumeIntegralInRange<std::int32_t>(-20, 320));
            break;
        }
        case 7: platform::headless::press(in.ConsumeIntegralInRange<int>(0, 4)); break;
        case 8: platform::headless::release(in.ConsumeIntegralInRange<int>(0, 4)); break;
        case 9: platform::headless::leave(in.ConsumeBool() ? kWindow : Nombre(in)); break;
        case 10: {
            // Deliver the queued events the way a program's loop does.
            for (int n = 0; n < 16; ++n) {
                const std::int64_t event = platform::wait_event(0);
                if (event == 0) break;
                const std::int64_t gadget = platform::event_gadget(), type = platform::event_type();
                const std::int64_t clic = TraiterEvenementBouton(event, gadget, type);
                if (clic < -1 || clic >= NombreBoutonMax || (clic >= 0 && LireActifBouton(clic) != 1)) std::abort();
            }
            break;
        }
        case 11: {
            const std::int64_t r = IsMouseOverGadget(NumeroBouton(in));
            if (r != 0 && r != 1) std::abort();
            break;
        }
        case 12: {
            const std::int64_t id = NumeroBouton(in);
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
            const std::int64_t id = NumeroBouton(in);
            const std::string texte = in.ConsumeRandomLengthString(24);
            const std::string c = CentreTexteSurMonBouton(id, texte);
            if (c.find('|') == std::string::npos) std::abort();
            (void)CentreImageSurMonBouton(id, Image(in));
            break;
        }
        case 14: {
            // Removing a canvas without the library knowing: later calls must cope.
            if (in.ConsumeIntegralInRange<int>(0, 3) == 0) platform::free_gadget(NumeroBouton(in));
            break;
        }
        case 16: {
            const std::int64_t id = NumeroBouton(in);
            const std::int64_t r = ActiverBouton(id, Nombre(in));
            if ((r != 0 && r != 1) || (r == 0 && LireActifBouton(id) != 0)) std::abort();
            break;
        }
        case 17: {
            // Keys: the ones the buttons use, or any number.
            static const std::int64_t touches[] = {platform::kKeyTab,    platform::kKeySpace, platform::kKeyReturn,
                                                   platform::kKeyKeypadEnter, platform::kKeyEscape, 'a',
                                                   platform::kKeyMenu,   platform::kKeyF10};
            const std::int64_t touche = in.ConsumeBool() ? touches[in.ConsumeIntegralInRange<int>(0, 7)] : Nombre(in);
            const std::int64_t modificateurs = in.ConsumeBool() ? platform::kKeyShift : Nombre(in);
            switch (in.ConsumeIntegralInRange<int>(0, 3)) {
            case 0: platform::headless::key_down(kWindow, touche, modificateurs); break;
            case 1: platform::headless::key_up(kWindow, touche, modificateurs); break;
            case 2: platform::headless::key(kWindow, touche, modificateurs); break;
            default: platform::headless::keyboard_lost(kWindow); break;
            }
            break;
        }
        case 18: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            RayonBoutonGadget(id, nom, in.ConsumeBool() ? Nombre(in) % 64 : Nombre(in));
            break;
        }
        case 19: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t dx = Nombre(in) % 16, dy = Nombre(in) % 16, flou = in.ConsumeBool() ? Nombre(in) % 24 : Nombre(in);
            OmbreBoutonGadget(id, nom, dx, dy, flou, Nombre(in), Nombre(in), Nombre(in));
            break;
        }
        case 20: {
            const std::int64_t id = NumeroBouton(in);
            const std::string nom = Nom(in);
            const std::int64_t img = Image(in), g = Nombre(in), h = Nombre(in), d = Nombre(in), b = Nombre(in);
            HabillageBoutonGadget(id, nom, img, g, h, d, b, Nombre(in));
            break;
        }
        case 21: {
            // Press gestures asked for, and clicks from the program.
            const std::int64_t id = NumeroBouton(in);
            std::int64_t r = 0;
            switch (in.ConsumeIntegralInRange<int>(0, 2)) {
            case 0: r = AppuiLongBouton(id, in.ConsumeBool() ? Nombre(in) % 1000 : Nombre(in)); break;
            case 1: r = RepetitionBouton(id, Nombre(in) % 500, in.ConsumeBool() ? Nombre(in) % 100 : Nombre(in)); break;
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
                InterieurBoutonGadget(NumeroBouton(in), Nom(in), Nombre(in), Nombre(in), 1, 1, 1);
                platform::stop_drawing();
            }
            break;
        }
        }
        if (platform::drawing()) std::abort();  // no painter leaves an output open
    }

    Verifier();
    Nettoyer();
    if (platform::live_image_count() != g_base_images || platform::live_font_count() != 0) std::abort();
    return 0;
}
