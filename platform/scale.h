// The desktop's scale factor for the rest of the runtime (scale.cpp, and
// the desktop's dpi setting in scale_x11.cpp or scale_portable.cpp). Private
// to platform/.
#pragma once

#include <string_view>

namespace bouton::platform::detail {

constexpr double kMinScale = 0.5;
constexpr double kMaxScale = 8.0;
// A scale given as text (BOUTON_SCALE, GDK_SCALE): kMinScale..kMaxScale, 0 otherwise.
double parse_scale(const char* text);
// Xft.dpi from an X resource manager string, 0 when absent.
double xft_dpi(std::string_view resources);
struct ScaleSources {
    const char* bouton_scale = nullptr;  // overrides everything
    // The compositor's scale for windows (Wayland), 0 when the window
    // system leaves it to the program (X11).
    double output_scale = 0;
    const char* gdk_scale = nullptr;     // a whole number
    double xft_dpi = 0;
    double display_dpi = 0;  // as the window system reports it
};
// The first source that gives a scale, dots per inch in quarter steps from
// 96 dpi (never below 1); 1 when none does.
double choose_scale(const ScaleSources& sources);
// The sources read from the environment (and the desktop's dpi setting
// when asked), with the display's dpi and the output's scale from the
// backend.
double environment_scale(double display_dpi, bool ask_desktop, double output_scale = 0);
// The desktop's dots-per-inch setting for text (Xft.dpi among the X
// server's resources), 0 when there is none (scale_x11.cpp, scale_portable.cpp).
double desktop_dpi();

}  // namespace bouton::platform::detail
