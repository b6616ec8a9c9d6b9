// The desktop's scale factor: device pixels per logical pixel.
#include "scale.h"

#include "backend.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace bouton::platform::detail {

// Gives 0 for null or empty text, for text that strtod cannot read to its end, and for values
// outside kMinScale..kMaxScale. Trailing blanks and tabs are allowed, so "1.5 " gives 1.5 while
// "2x" gives 0. The !(v >= kMinScale) form also turns NaN into 0.
double parse_scale(const char* text) {
    if (!text || !*text) return 0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    if (!end || *end != '\0' || !(v >= kMinScale) || v > kMaxScale) return 0;
    return v;
}

// Only a line that starts exactly with "Xft.dpi:" counts, and the first such line with a readable
// number above 0 and below 1536 (96 * kMaxScale * 2) wins. A last line without a newline is still
// read, and strtod skips the tab after the colon.
double xft_dpi(std::string_view resources) {
    // Lines "name:\tvalue"; the one that counts is "Xft.dpi".
    std::size_t at = 0;
    while (at < resources.size()) {
        std::size_t end = resources.find('\n', at);
        if (end == std::string_view::npos) end = resources.size();
        std::string_view line = resources.substr(at, end - at);
        at = end + 1;
        if (line.substr(0, 8) != "Xft.dpi:") continue;
        const std::string value(line.substr(8));
        char* stop = nullptr;
        const double dpi = std::strtod(value.c_str(), &stop);
        if (stop != value.c_str() && dpi > 0 && dpi < 96 * kMaxScale * 2) return dpi;
    }
    return 0;
}

// A dots-per-inch figure as a scale, in quarter steps, never below 1.
static double from_dpi(double dpi) {
    // Zero or NaN gives 0, which choose_scale reads as no answer. Otherwise 144 dpi gives 1.5, 120
    // dpi gives 1.25, and 72 dpi gives 0.75, clamped up to 1.
    if (!(dpi > 0)) return 0;
    return std::clamp(std::round(dpi / 96.0 * 4) / 4, 1.0, kMaxScale);
}

double choose_scale(const ScaleSources& s) {
    if (const double v = parse_scale(s.bouton_scale)) return v;
    if (s.output_scale >= kMinScale && s.output_scale <= kMaxScale) return s.output_scale;
    // GDK_SCALE is rounded to a whole number: 1.5 gives 2.
    if (const double v = parse_scale(s.gdk_scale)) return std::round(v) >= 1 ? std::round(v) : 1;
    if (const double v = from_dpi(s.xft_dpi)) return v;
    if (const double v = from_dpi(s.display_dpi)) return v;
    return 1;
}

namespace {
double fixed_scale = 0;
}  // namespace

// Values out of range, NaN among them, clear the fixed scale back to 0 (none).
void set_fixed_scale(double scale) { fixed_scale = scale >= kMinScale && scale <= kMaxScale ? scale : 0; }

double environment_scale(double display_dpi, bool ask_desktop, double output_scale) {
    ScaleSources s;
    s.bouton_scale = std::getenv("BOUTON_SCALE");
    // A fixed scale gives way only to a valid BOUTON_SCALE; it beats the output scale, GDK_SCALE
    // and both dpi figures.
    if (fixed_scale > 0 && !parse_scale(s.bouton_scale)) return fixed_scale;
    s.gdk_scale = std::getenv("GDK_SCALE");
    s.output_scale = output_scale;
    s.display_dpi = display_dpi;
    // The desktop is asked only when no earlier source already answers; under X11, desktop_dpi
    // opens and closes a display connection.
    if (ask_desktop && !parse_scale(s.bouton_scale) && !(output_scale > 0) && !parse_scale(s.gdk_scale))
        s.xft_dpi = desktop_dpi();
    return choose_scale(s);
}

// Only the environment and a fixed scale count here; with neither, the result is 1.
double Backend::display_scale() { return environment_scale(0, false); }

}  // namespace bouton::platform::detail
