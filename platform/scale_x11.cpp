// The desktop's dpi setting under X11: Xft.dpi among the server's resources.
#include "scale.h"

#include <X11/Xlib.h>

namespace bouton::platform::detail {

double desktop_dpi() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return 0;
    double dpi = 0;
    if (const char* resources = XResourceManagerString(d)) dpi = xft_dpi(resources);
    XCloseDisplay(d);
    return dpi;
}

}  // namespace bouton::platform::detail
