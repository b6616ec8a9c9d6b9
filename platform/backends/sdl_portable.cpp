// The SDL backend where no window system has a fast path of its own: the
// portable behaviour of SdlSystem alone.
#include "sdl_system.h"

namespace bouton::platform::detail {

std::unique_ptr<SdlSystem> make_sdl_system() { return std::make_unique<SdlSystem>(); }

std::uint32_t native_keycode(SDL_Window*, std::uint32_t) { return 0; }

void mend_window_identity(SDL_Window*) {}

}  // namespace bouton::platform::detail
