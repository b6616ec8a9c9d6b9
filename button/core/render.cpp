// The state image renderer: interior, borders, picture and text of one
// state, drawn into a new image that then replaces the state's image; and
// the looks kept beside the record, with the states rendered again when
// they change the button's body or its window's colour changes.
#include "core/render.h"

#include <bouton/bouton.h>
#include "core/state.h"
#include "runtime_internal.h"

#include <functional>
#include <utility>
#include <limits>
#include <vector>

namespace bouton {

StateLook looks_from_working_set() {
    StateLook p;
    p.text = TexteBoutonTemps;
    p.font = PocileTexteBoutonTemps;
    p.border_top = CouleurBordureHautBoutonTemps;
    p.border_bottom = CouleurBordureBasBoutonTemps;
    p.border_left = CouleurBordureGaucheBoutonTemps;
    p.border_right = CouleurBordureDroiteBoutonTemps;
    p.border_width = TailleDesBorduresBoutonTemps;
    p.fill = CouleurDegrader1InterieurBoutonTemps;
    p.fill_to = CouleurDegrader2InterieurBoutonTemps;
    p.direction = OptionDegraderInterieurBoutonTemps;
    p.gradient = ActiverDegraderBoutonTemps;
    p.text_x = XTexteBoutonTemps;
    p.text_y = YTexteBoutonTemps;
    p.font_size = TailleTexteBoutonTemps;
    p.text_colour = CouleurTexteBoutonTemps;
    p.text_background = CouleurFondTexteBoutonTemps;
    p.text_transparent = TexteTransparentBoutonTemps;
    p.text_options = OptionTexteBoutonTemps;
    p.picture = ImageBoutonTemps;
    p.picture_x = XImageBoutonTemps;
    p.picture_y = YImageBoutonTemps;
    return p;
}

void set_working_set(const StateLook& p) {
    TexteBoutonTemps = p.text;
    PocileTexteBoutonTemps = p.font;
    CouleurBordureHautBoutonTemps = p.border_top;
    CouleurBordureBasBoutonTemps = p.border_bottom;
    CouleurBordureGaucheBoutonTemps = p.border_left;
    CouleurBordureDroiteBoutonTemps = p.border_right;
    TailleDesBorduresBoutonTemps = p.border_width;
    CouleurDegrader1InterieurBoutonTemps = p.fill;
    CouleurDegrader2InterieurBoutonTemps = p.fill_to;
    OptionDegraderInterieurBoutonTemps = p.direction;
    ActiverDegraderBoutonTemps = p.gradient;
    XTexteBoutonTemps = p.text_x;
    YTexteBoutonTemps = p.text_y;
    TailleTexteBoutonTemps = p.font_size;
    CouleurTexteBoutonTemps = p.text_colour;
    CouleurFondTexteBoutonTemps = p.text_background;
    TexteTransparentBoutonTemps = p.text_transparent;
    OptionTexteBoutonTemps = p.text_options;
    ImageBoutonTemps = p.picture;
    XImageBoutonTemps = p.picture_x;
    YImageBoutonTemps = p.picture_y;
}

bool prepare_render(RenderJob& job, std::int64_t button, const std::string& state_name, RenderMode mode) {
    const Caracteristiques* record = record_of(button);
    if (!record) return false;
    job.button = button;
    job.state_name = state_name;
    job.width = record->Largeur;
    job.height = record->Hauteur;
    job.mode = mode;
    ChargerEtasBoutonTemps(button, state_name);
    job.look = looks_from_working_set();
    job.look.shape = shape_of(button, state_from_name(state_name));
    job.look.underline = underline_of(button, state_from_name(state_name));
    return true;
}

std::int64_t pressed_offset(std::int64_t value) {
    return value == std::numeric_limits<std::int64_t>::max() ? value : value + 1;
}

std::int64_t centring_field(const std::string& text, std::int64_t field) {
    return platform::value(platform::string_field(text, field, "|"));
}

namespace {

// A colour as drawing takes it: its low 24 bits.
std::uint32_t rgb(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

// v + d without overflowing (d is small).
std::int64_t shifted(std::int64_t v, std::int64_t d) {
    if (d > 0 && v > std::numeric_limits<std::int64_t>::max() - d) return std::numeric_limits<std::int64_t>::max();
    if (d < 0 && v < std::numeric_limits<std::int64_t>::min() - d) return std::numeric_limits<std::int64_t>::min();
    return v + d;
}

void draw_interior(const StateLook& p, std::int64_t L, std::int64_t H) {
    const std::int64_t c1 = p.fill, c2 = p.fill_to;
    if (p.gradient == 1) {
        platform::drawing_mode(platform::kModeGradient);
        if (p.direction == 0) {
            // Horizontal: what counts is the second segment, from x = L to
            // x = 1; c1 at columns 0 and 1, moving evenly towards c2.
            platform::linear_gradient(1, 1, L, 1);
            platform::gradient_color(1.0, rgb(c1));
            platform::linear_gradient(L, 1, 1, 1);
            platform::gradient_color(0.0, rgb(c2));
        } else if (p.direction == 1) {
            // Vertical over a length equal to the width: c2 at the top,
            // c1 at 0.6, then towards white.
            platform::linear_gradient(1, L, 1, 1);
            platform::gradient_color(0.6, rgb(c1));
            platform::linear_gradient(1, 1, 1, L);
            platform::gradient_color(0.0, rgb(c2));
        }
        platform::box(0, 0, L, H, 0);
        platform::drawing_mode(platform::kModeDefault);
    } else if (p.direction == 0) {
        platform::box(0, 0, L / 2, H, rgb(c1));
        platform::box(L / 2, 0, L / 2, H, rgb(c2));
    } else if (p.direction == 1) {
        platform::box(0, 0, L, H / 2, rgb(c1));
        platform::box(0, H / 2, L, H, rgb(c2));
    }
}

// Four bands meeting like a pinwheel: top, right, bottom, left. With a
// thickness above half the size, sizes come out negative and the boxes reach
// left or upwards; later bands paint over earlier ones.
void draw_borders(const StateLook& p, std::int64_t L, std::int64_t H, std::int64_t T) {
    // L, H and T are at least 0 here, so L - T and H - T cannot overflow.
    platform::box(0, 0, L - T, T, rgb(p.border_top));
    platform::box(L - T, 0, T, H - T, rgb(p.border_right));
    platform::box(T, H - T, L - T, T, rgb(p.border_bottom));
    platform::box(0, T, T, H - T, rgb(p.border_left));
}

}  // namespace

bool render_state(RenderJob& r) {
    // 1. The button must have its canvas.
    if (!platform::is_gadget(r.button)) return false;
    const int state = state_from_name(r.state_name);
    // Whose looks this render's stand for among the button's states.
    const int looks_of = r.checked_state >= 0 ? kCheckedStates + r.checked_state : state;
    const bool text_painted = r.mode == RenderMode::Text || r.mode == RenderMode::Painters;
    const bool picture_painted = r.mode == RenderMode::Picture || r.mode == RenderMode::Painters;
    const StateLook& p = r.look;
    const std::int64_t L = r.width, H = r.height;

    // On a scaled window the image has the canvas's device size; the record
    // and every position stay logical.
    const double scale = platform::detail::gadget_scale(r.button);
    const std::int64_t Ld = scale == 1.0 ? L : platform::detail::to_device(L, scale);
    const std::int64_t Hd = scale == 1.0 ? H : platform::detail::to_device(H, scale);

    // 2. The font, and 3. the image (both before drawing starts).
    r.font = platform::load_font(p.font, p.font_size, p.text_options);
    // With a shape, a shadow or a skin the body is drawn in an image of its
    // own, then composed into the state image (shapes.cpp).
    const Body body = body_of(p.shape, button_reach(r.button, looks_of, p.shape), L, H, scale,
                                     platform::gadget_window(r.button));
    // A gradient, or two halves one above the other, covers every pixel of
    // the image: it need not be cleared first.
    const bool covered = !body.enabled && (p.gradient == 1 || p.direction == 1);
    const std::int64_t new_image =
        covered ? platform::detail::create_image_to_overwrite(Ld, Hd, 24) : platform::create_image(Ld, Hd, 24);
    const std::int64_t target =
        !body.enabled ? new_image : body.device_width > 0 && body.device_height > 0 ? platform::create_image(body.device_width, body.device_height, 24) : 0;

    auto text_position = [&](std::int64_t given, std::int64_t field, const std::string& centring) {
        return given != 0 ? given : centring_field(centring, field);
    };

    if (new_image == 0 || target == 0 || !platform::start_drawing_image(target)) {
        // No image: nothing is drawn; the text painter still works out where
        // its text goes, measured in its own font.
        if (r.mode == RenderMode::Text) {
            platform::draw_font(r.font);
            const std::string centring = CentreTexteSurMonBouton(r.button, p.text);
            r.drawn_text_x = text_position(p.text_x, 1, centring);
            r.drawn_text_y = text_position(p.text_y, 2, centring);
            if (state == 2) {
                r.drawn_text_x = pressed_offset(r.drawn_text_x);
                r.drawn_text_y = pressed_offset(r.drawn_text_y);
            }
            platform::draw_font(0);
        }
        platform::free_image(new_image);
        if (target != new_image) platform::free_image(target);
        return true;
    }

    if (scale != 1.0) platform::detail::find_image(new_image)->scale = scale;
    if (scale != 1.0) platform::detail::find_image(target)->scale = scale;
    // 4: the gradient's formula over device pixels (a skin instead).
    if (!body.enabled || !draw_skin(p.shape, body, target)) draw_interior(p, body.device_width, body.device_height);
    // From here on logical coordinates: borders, picture and text are scaled
    // by the output (borders thicken, the picture is resampled, the text is
    // rasterised at its scaled size).
    platform::detail::set_drawing_scale(scale);
    // 5. On a body of its own, a border wider than half of it fills it.
    if (!body.enabled)
        draw_borders(p, L, H, p.border_width);
    else if (!draw_shaped_borders(p.shape,
                                    {p.border_top, p.border_right, p.border_bottom, p.border_left, p.border_width},
                                    body, target))
        draw_borders(p, body.width, body.height, filling_border(p.border_width, body.width, body.height));
    platform::draw_font(r.font);  // 6: the default font when loading failed

    // 7. The picture.
    if (platform::is_image(p.picture) && (r.mode != RenderMode::Picture || state >= 0)) {
        std::int64_t x = p.picture_x, y = p.picture_y;
        if (r.mode == RenderMode::Painters && (x == 0 || y == 0)) {
            const std::string centring = CentreImageSurMonBouton(r.button, p.picture);
            if (x == 0) x = centring_field(centring, 1);
            if (y == 0) y = centring_field(centring, 2);
        }
        if (picture_painted && state == 2) {
            x = pressed_offset(x);
            y = pressed_offset(y);
        }
        platform::drawing_mode(platform::kModeAlphaBlend);
        platform::draw_image(p.picture, shifted(x, body.dx), shifted(y, body.dy));
        platform::drawing_mode(platform::kModeDefault);
    }

    std::int64_t text_x = p.text_x, text_y = p.text_y;
    if (text_painted) {
        const bool centre = p.text_x == 0 || p.text_y == 0;
        const std::string centring = centre ? CentreTexteSurMonBouton(r.button, p.text) : std::string();
        text_x = text_position(p.text_x, 1, centring);
        text_y = text_position(p.text_y, 2, centring);
        if (state == 2) {
            text_x = pressed_offset(text_x);
            text_y = pressed_offset(text_y);
        }
        r.drawn_text_x = text_x;
        r.drawn_text_y = text_y;
    }

    // 8. Transparent text when the interior has two colours or the flag says so.
    const bool transparent = p.fill != p.fill_to || p.text_transparent == 1;
    platform::drawing_mode(transparent ? platform::kModeTransparent : platform::kModeDefault);

    // 9. The text, with its mnemonic underlined.
    if (r.mode != RenderMode::Text || state >= 0) {
        platform::draw_text(shifted(text_x, body.dx), shifted(text_y, body.dy), p.text, rgb(p.text_colour),
                            rgb(p.text_background));
        if (p.underline.active() && p.underline.text == p.text)
            platform::detail::draw_text_underline(shifted(text_x, body.dx), shifted(text_y, body.dy), p.text,
                                                  p.underline.at, rgb(p.text_colour));
    }

    platform::stop_drawing();  // 10
    if (body.enabled) {
        compose_shape(new_image, target, p.shape, body);
        platform::free_image(target);
    }

    // The default button's frame, over everything.
    if (state >= 0) draw_default_frame(r.button, new_image, p.shape, looks_of);

    // 11. Store the image; the normal one is shown at once.
    Caracteristiques* record = record_of(r.button);
    if (state < 0 || !record) {
        platform::free_image(new_image);
        return true;
    }
    if (r.checked_state >= 0) {
        SideEntry* e = side_entry(r.button);
        if (!e || !e->checkable() || r.checked_state >= kCheckedStates) {
            platform::free_image(new_image);
            return true;
        }
        std::int64_t& slot = e->checked_looks->images[static_cast<std::size_t>(r.checked_state)];
        const std::int64_t replaced = std::exchange(slot, new_image);
        if (replaced != new_image) platform::free_image(replaced);
        checked_image_replaced(r.button, r.checked_state);
        return true;
    }
    std::int64_t& field = state_image(*record, state);
    const std::int64_t old_image = field;
    field = new_image;
    if (old_image != new_image) platform::free_image(old_image);
    state_image_replaced(r.button, state, old_image, new_image);
    return true;
}

// ------------------------------------------------------------------ looks kept, states rendered again

namespace {

const char* const kStateNames[3] = {"normal", "survolé", "appuyé"};

// How many states a button's looks are kept for: three, six when checkable.
int states_of(std::int64_t button) {
    const SideEntry* e = side_entry(button);
    return e && e->checkable() ? kAllStates : 3;
}

// The working set, kept across renders of other states.
struct WorkingSetCopy {
#define BOUTON_COPY(k, stem, working, S) decltype(working) stem = working;
    BOUTON_CHAMPS_ETAT(BOUTON_COPY, Normale)
#undef BOUTON_COPY
    void restore() const {
#define BOUTON_RESTORE(k, stem, working, S) working = stem;
        BOUTON_CHAMPS_ETAT(BOUTON_RESTORE, Normale)
#undef BOUTON_RESTORE
    }
};

// A window's colour changed: its buttons' shaped states are composed over
// it again (plain states have no corners to show it).
void render_shapes_of_window(platform::Number window) {
    const std::vector<std::int32_t> buttons = EnumerationBouton;
    for (const std::int32_t id : buttons) {
        if (!platform::is_gadget(id) || platform::gadget_window(id) != window) continue;
        const bool inset = !button_reach(id, -1, {}).none();
        for (int state = 0; state < states_of(id); ++state)
            if (inset || shape_of(id, state).active()) render_state_from_record(id, state);
    }
}

[[maybe_unused]] const bool kWindowColourFollowed =
    (platform::detail::add_window_observer({nullptr, nullptr, nullptr, &render_shapes_of_window}), true);

}  // namespace

void render_state_from_record(std::int64_t button, int state) {
    if (state >= kCheckedStates && state < kAllStates) {
        const SideEntry* e = side_entry(button);
        const Caracteristiques* f = record_of(button);
        if (!e || !f || !e->checkable()) return;
        RenderJob render;
        render.button = button;
        render.state_name = kStateNames[2];  // drawn as when pressed
        render.width = f->Largeur;
        render.height = f->Hauteur;
        render.look = e->checked_looks->looks[static_cast<std::size_t>(state - kCheckedStates)];
        render.mode = RenderMode::Painters;
        render.checked_state = state - kCheckedStates;
        if (render_state(render)) platform::free_font(render.font);
        return;
    }
    if (state < 0 || state > 2) return;
    const WorkingSetCopy working_set;
    RenderJob render;
    if (prepare_render(render, button, kStateNames[state], RenderMode::Plain) && render_state(render))
        platform::free_font(render.font);
    working_set.restore();
}

void set_shape(std::int64_t button, int state, const look::Shape& shape) {
    SideEntry* e = side_entry(button);
    if (!e || state < 0 || state > 2) return;
    const Reach before = button_reach(button, -1, {});
    e->shapes[static_cast<std::size_t>(state)] = shape;
    // The body moved: the other states follow it (this one is rendered by
    // whoever changed it).
    if (button_reach(button, -1, {}) == before) return;
    for (int other = 0; other < states_of(button); ++other)
        if (other != state) render_state_from_record(button, other);
}

bool keep_checked_looks(std::int64_t button, const std::array<StateLook, 3>& looks) {
    SideEntry* e = side_entry(button);
    if (!e || !e->checkable()) return false;
    const Reach before = button_reach(button, -1, {});
    e->checked_looks->looks = looks;
    return !(button_reach(button, -1, {}) == before);
}

void keep_underline(std::int64_t button, int state, const Underline& underline) {
    SideEntry* e = side_entry(button);
    if (e && state >= 0 && state < 3) e->underlines[static_cast<std::size_t>(state)] = underline;
}

void keep_state_properties(std::int64_t button, const std::string& state_name,
                      const std::function<void(StateLook&)>& changer) {
    if (!record_of(button) || state_from_name(state_name) < 0) return;
    ChargerEtasBoutonTemps(button, state_name);
    StateLook p = looks_from_working_set();
    changer(p);
    set_working_set(p);
    SauvegarderEtasBoutonTemps(button, state_name);
}

bool keep_looks(std::int64_t button, const std::array<look::Shape, 3>& shapes) {
    SideEntry* e = side_entry(button);
    if (!e) return false;
    const Reach before = button_reach(button, -1, {});
    e->shapes = shapes;
    return !(button_reach(button, -1, {}) == before);
}

}  // namespace bouton
