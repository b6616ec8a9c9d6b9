// The desktop's dpi setting where the build has no X11: none to read (the
// scale then comes from the environment, the output or the display's dpi).
#include "scale.h"

namespace bouton::platform::detail {

double desktop_dpi() { return 0; }

}  // namespace bouton::platform::detail
