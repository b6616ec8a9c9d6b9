// Shapes, shadows and skins in a render: where the body lies (inset by the
// widest reach of the button's shadows), the skin, the borders and the
// composition of a shaped state; the focus indicator of every state, plain
// or shaped, and the default button's frame. The pixels are
// platform/draw/'s; the procedures are procedures/rayon_ombre_habillage.cpp,
// and render.cpp renders the states again when the body moves or the
// window's colour changes.
#include "core/shapes.h"

#include <bouton/bouton.h>
#include "core/diagnostics.h"
#include "core/registry.h"
#include "runtime_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace bouton {

namespace pd = platform::detail;

// ------------------------------------------------------------------ the side entry

bool look::Shape::has_skin() const { return skin.image != 0 && platform::is_image(skin.image); }

look::Shape shape_of(const SideEntry& e, int state) {
    if (state < 0) return {};
    if (state < 3) return e.shapes[static_cast<std::size_t>(state)];
    if (state < kAllStates && e.checkable())
        return e.checked_looks->looks[static_cast<std::size_t>(state - kCheckedStates)].shape;
    return {};
}

look::Shape shape_of(std::int64_t button, int state) {
    const SideEntry* e = side_entry(button);
    return e ? shape_of(*e, state) : look::Shape{};
}

Underline underline_of(std::int64_t button, int state) {
    const SideEntry* e = side_entry(button);
    if (!e || state < 0 || state > 2) return {};
    return e->underlines[static_cast<std::size_t>(state)];
}


// ------------------------------------------------------------------ the body

namespace {

// Two insets that together leave at least `keep` of `size`, reduced in
// proportion when they do not.
void fit_insets(std::int64_t& a, std::int64_t& b, std::int64_t size, std::int64_t keep) {
    const std::int64_t room = std::max<std::int64_t>(0, size - keep);
    if (a + b <= room) return;
    const std::int64_t total = a + b;
    a = total > 0 ? a * room / total : 0;
    b = room - a;
}

}  // namespace

Reach reach_of(const look::Shape& looks) {
    const look::Shadow& o = looks.shadow;
    if (!o.active() || o.inset) return {};
    return {std::max<std::int64_t>(0, o.blur - o.dx), std::max<std::int64_t>(0, o.blur + o.dx),
            std::max<std::int64_t>(0, o.blur - o.dy), std::max<std::int64_t>(0, o.blur + o.dy)};
}

namespace {

// The widest reach of `states` states, those of `shape(s)`.
template <class ShapeOf>
Reach widest_reach(int states, int state, const look::Shape& looks, ShapeOf shape) {
    Reach r;
    for (int s = 0; s < states; ++s) {
        const Reach one = reach_of(s == state ? looks : shape(s));
        r.left = std::max(r.left, one.left);
        r.right = std::max(r.right, one.right);
        r.top = std::max(r.top, one.top);
        r.bottom = std::max(r.bottom, one.bottom);
    }
    return r;
}

}  // namespace

Reach button_reach(const SideEntry& e, int state, const look::Shape& looks) {
    return widest_reach(e.checkable() ? kAllStates : 3, state, looks, [&](int s) { return shape_of(e, s); });
}

Reach button_reach(std::int64_t button, int state, const look::Shape& looks) {
    if (const SideEntry* e = side_entry(button)) return button_reach(*e, state, looks);
    // No side entry: the states have no looks beyond the record.
    return widest_reach(3, state, looks, [](int) { return look::Shape{}; });
}

std::int64_t smallest_body(std::int64_t side) { return std::max<std::int64_t>(1, side / 3); }

bool reach_fits(const Reach& reach, std::int64_t L, std::int64_t H) {
    return reach.left + reach.right <= L - smallest_body(L) && reach.top + reach.bottom <= H - smallest_body(H);
}

std::int64_t filling_border(std::int64_t thickness, std::int64_t L, std::int64_t H) {
    const std::int64_t half = (std::max<std::int64_t>(0, std::min(L, H)) + 1) / 2;
    return std::min(thickness, std::max<std::int64_t>(1, half));
}

Body body_of(const look::Shape& shape, const Reach& reach, std::int64_t L, std::int64_t H, double scale,
                   std::int64_t window) {
    Body c;
    c.scale = scale;
    c.width = L;
    c.height = H;
    c.device_width = scale == 1.0 ? L : pd::to_device(L, scale);
    c.device_height = scale == 1.0 ? H : pd::to_device(H, scale);
    if (!shape.active() && reach.none()) return c;
    c.enabled = true;
    std::int64_t left = reach.left, right = reach.right, top = reach.top, bottom = reach.bottom;
    fit_insets(left, right, L, smallest_body(L));
    fit_insets(top, bottom, H, smallest_body(H));
    c.left = left;
    c.top = top;
    c.width = std::max<std::int64_t>(0, L - left - right);
    c.height = std::max<std::int64_t>(0, H - top - bottom);
    c.device_width = pd::to_device(left + c.width, scale) - pd::to_device(left, scale);
    c.device_height = pd::to_device(top + c.height, scale) - pd::to_device(top, scale);
    c.dx = (left - right) / 2 - left;
    c.dy = (top - bottom) / 2 - top;
    c.radius = std::min(static_cast<double>(shape.radius) * scale,
                       static_cast<double>(std::min(c.device_width, c.device_height)) / 2.0);
    c.backdrop = platform::window_color(window) & 0xFFFFFF;
    return c;
}

bool draw_skin(const look::Shape& shape, const Body& body, std::int64_t target) {
    if (!shape.has_skin()) return false;
    pd::ImageRecord* out = pd::find_image(target);
    const pd::ImageRecord* image = pd::find_image(shape.skin.image);
    if (!out || !image) return false;
    const look::Skin& h = shape.skin;
    // Insets in the picture's device pixels, reduced to fit it.
    const double sp = image->scale > 0 ? image->scale : 1.0;
    auto dev = [&](std::int64_t v) { return std::llround(static_cast<double>(v) * sp); };
    std::int64_t l = dev(h.left), r = dev(h.right), t = dev(h.top), b = dev(h.bottom);
    // A column and a row of the picture are left to stretch over the
    // body's middle: without them it would not be drawn at all.
    fit_insets(l, r, image->width, 1);
    fit_insets(t, b, image->height, 1);
    // Corners at the window's scale (1:1 when the picture has it), reduced
    // to fit the body.
    pd::NineSlice s;
    s.left = l, s.right = r, s.top = t, s.bottom = b;
    s.ratio = body.scale / sp;
    auto out_dev = [&](std::int64_t v) { return std::llround(static_cast<double>(v) * s.ratio); };
    s.d_left = out_dev(l), s.d_right = out_dev(r), s.d_top = out_dev(t), s.d_bottom = out_dev(b);
    fit_insets(s.d_left, s.d_right, body.device_width, 0);
    fit_insets(s.d_top, s.d_bottom, body.device_height, 0);
    s.tile = h.tile;
    pd::draw_nine_slice(*out, 0, 0, body.device_width, body.device_height, *image, s);
    return true;
}

namespace {

// A shadow in the device pixels of a body at scale e.
pd::ShadowPaint shadow_paint(const look::Shadow& o, double e) {
    pd::ShadowPaint s;
    s.dx = std::llround(static_cast<double>(o.dx) * e);
    s.dy = std::llround(static_cast<double>(o.dy) * e);
    s.sigma = static_cast<double>(o.blur) * e / 2.0;
    s.colour = static_cast<std::uint32_t>(o.colour) & 0xFFFFFF;
    s.opacity = static_cast<unsigned>(o.opacity);
    return s;
}

// A colour as drawing takes it: its low 24 bits.
std::uint32_t rgb(std::int64_t c) { return static_cast<std::uint32_t>(c) & 0xFFFFFF; }

}  // namespace

bool draw_shaped_borders(const look::Shape& shape, const Borders& borders, const Body& body, std::int64_t target) {
    pd::ImageRecord* out = pd::find_image(target);
    if (!out) return false;
    if (shape.shadow.active() && shape.shadow.inset)
        pd::draw_inset_shadow(*out, body.device_width, body.device_height, body.radius, shadow_paint(shape.shadow, body.scale));
    if (shape.has_skin()) return true;  // the skin has its own edges
    if (body.radius <= 0) return false;  // square: the plain bands
    const std::int64_t T = body.scale == 1.0 ? borders.width : pd::to_device(borders.width, body.scale);
    const std::uint32_t colours[4] = {rgb(borders.top), rgb(borders.right), rgb(borders.bottom), rgb(borders.left)};
    pd::draw_rounded_borders(*out, body.device_width, body.device_height, body.radius, T, colours);
    return true;
}

// ------------------------------------------------------------------ composition

void compose_shape(std::int64_t image, std::int64_t target, const look::Shape& shape, const Body& body) {
    pd::ImageRecord* out = pd::find_image(image);
    const pd::ImageRecord* body_image = pd::find_image(target);
    if (!out || !body_image) return;
    const double e = body.scale;
    const look::Shadow& o = shape.shadow;
    const pd::ShadowPaint shadow = shadow_paint(o, e);
    pd::compose_rounded_body(*out, *body_image, pd::to_device(body.left, e), pd::to_device(body.top, e),
                             body.radius, body.backdrop, o.active() && !o.inset ? &shadow : nullptr);
}

// ------------------------------------------------------------------ outlines

namespace {

// The pixels of a rounded rectangle's outline (pd::rounded_outline). With
// no radius, the same pixels in the same order, from the top-right corner
// down the right side, back along the bottom, up the left side and along
// the top, walked without the corners' arcs.
pd::Outline outline(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1, double radius) {
    if (radius > 0 || x1 <= x0 || y1 <= y0) return pd::rounded_outline(x0, y0, x1, y1, radius);
    pd::Outline points;
    points.reserve(static_cast<std::size_t>(2 * ((x1 - x0) + (y1 - y0))));
    for (std::int64_t y = y0; y <= y1; ++y) points.emplace_back(x1, y);
    for (std::int64_t x = x1 - 1; x >= x0; --x) points.emplace_back(x, y1);
    for (std::int64_t y = y1 - 1; y >= y0; --y) points.emplace_back(x0, y);
    for (std::int64_t x = x0 + 1; x < x1; ++x) points.emplace_back(x, y0);
    return points;
}

}  // namespace

// ------------------------------------------------------------------ focus indicator

void draw_focus_indicator(const Caracteristiques& record, const SideEntry& side, std::int64_t window,
                          std::int64_t image, int looks) {
    const pd::ImageRecord* img = pd::find_image(image);
    if (!img) return;
    const double e = img->scale > 0 ? img->scale : 1.0;
    const look::Shape shape = shape_of(side, looks);
    const Reach reach = button_reach(side, -1, {});
    Body body;
    if (!shape.active() && reach.none()) {
        // The whole image, in logical pixels (it may be held at the window's scale).
        body.width = std::llround(static_cast<double>(img->width) / e);
        body.height = std::llround(static_cast<double>(img->height) / e);
    } else {
        body = body_of(shape, reach, record.Largeur, record.Hauteur, e, window);
    }
    if (body.width < 6 || body.height < 6) return;
    const pd::Outline points =
        outline(body.left + 2, body.top + 2, body.left + body.width - 3, body.top + body.height - 3,
                std::max(0.0, body.radius / e - 2.0));
    const std::uint32_t colour = pd::outline_colour(*img, points);
    // Every other pixel of the outline: on the whole image, those where x + y
    // is even (the outline is a rectangle: x + y changes parity at each
    // step); on a body of its own, from the outline's first pixel.
    const std::size_t first = body.enabled ? 0 : static_cast<std::size_t>((points[0].first + points[0].second) & 1);
    for (std::size_t i = first; i < points.size(); i += 2) platform::plot(points[i].first, points[i].second, colour);
}

void draw_default_frame(std::int64_t button, std::int64_t image, const look::Shape& shape, int state) {
    const Caracteristiques* f = record_of(button);
    const std::int64_t window = platform::gadget_window(button);
    if (!f || window < 0 || window_keys(window).default_button != button) return;
    const pd::ImageRecord* img = pd::find_image(image);
    if (!img) return;
    const double e = img->scale > 0 ? img->scale : 1.0;
    const Reach reach = button_reach(button, state, shape);
    pd::Outline points;
    if (!shape.active() && reach.none()) {
        if (f->Largeur < 1 || f->Hauteur < 1) return;
        points = outline(0, 0, f->Largeur - 1, f->Hauteur - 1, 0);
    } else {
        const Body c = body_of(shape, reach, f->Largeur, f->Hauteur, e, window);
        if (c.width < 1 || c.height < 1) return;
        points = outline(c.left, c.top, c.left + c.width - 1, c.top + c.height - 1, std::max(0.0, c.radius / e));
    }
    const std::uint32_t colour = pd::outline_colour(*img, points);
    if (!platform::start_drawing_image(image)) return;
    pd::set_drawing_scale(e);
    for (const auto& [x, y] : points) platform::plot(x, y, colour);
    platform::stop_drawing();
}

}  // namespace bouton
