// The runtime's start and end: the backends init() knows, by name; what
// shutdown() closes, frees and forgets; what the running backend is and
// can do; and the debug channel.
#include "backend.h"
#include "clock.h"
#include "objects.h"
#include "runtime_state.h"
#include "text/font.h"
#include "watch.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace bouton::platform {

using detail::rt;

namespace {
// The backends init() knows, by name; the first is the default.
struct BackendMaker {
    // make returns nullptr when its backend cannot start and may put the cause in the string it is
    // given.
    std::string_view name;
    std::unique_ptr<detail::Backend> (*make)(std::string& reason);
};
// The order matters: the first entry is the default for an empty name, and the unknown-name
// message lists the names in this order.
constexpr BackendMaker kBackends[] = {
    {"sdl", detail::make_sdl_backend},
    {"headless", [](std::string&) { return detail::make_headless_backend(); }},
    {"host", [](std::string&) { return detail::make_host_backend(); }},
};
}  // namespace

// While a backend runs, any further call returns true and ignores the name. A failure sets
// *reason, when reason is not null, to the maker's text or to a generic one when the maker left it
// empty.
bool init(std::string_view backend, std::string* reason) {
    auto& r = rt();
    if (r.backend) return true;
    std::string why;
    if (backend.empty()) backend = kBackends[0].name;
    const auto maker = std::find_if(std::begin(kBackends), std::end(kBackends),
                                    [&](const BackendMaker& m) { return m.name == backend; });
    if (maker != std::end(kBackends)) {
        r.backend = maker->make(why);
    } else {
        // For example: unknown backend "x" (use "sdl", "headless", "host").
        why = "unknown backend \"" + std::string(backend) + "\" (use";
        for (const BackendMaker& m : kBackends)
            why += std::string(&m == kBackends ? " \"" : ", \"") + std::string(m.name) + "\"";
        why += ")";
    }
    if (!r.backend && reason) *reason = why.empty() ? "the backend could not start" : why;
    // The backend is published on failure too, as nullptr.
    detail::publish_backend(r.backend.get());
    return r.backend != nullptr;
}

void shutdown() {
    auto& r = rt();
    detail::clear_deferred();
    detail::stop_watches();
    // The numbers are copied first, so closing a window, which may change r.windows, does not
    // disturb the loop.
    std::vector<Number> numbers;
    for (auto& [n, w] : r.windows) numbers.push_back(n);
    // The windows are closed while the backend still exists; it is destroyed only at the very end,
    // after images, fonts and observers are done.
    for (Number n : numbers) close_window(n);
    r.gadgets.clear();
    r.gadget_order.clear();
    r.queue.clear();
    r.translator = PointerTranslator{};
    r.keys = KeyTranslator{};
    r.touches = TouchTranslator{};
    r.pads = GamepadTranslator{};
    r.current = Event{};
    r.current_gadget = 0;
    r.current_window = -1;
    r.cursor_window = -1;
    r.cursor_shape = -1;
    stop_drawing();
    detail::free_all_images();
    detail::shutdown_fonts();
    detail::publish_backend(nullptr);
    detail::tell_observers_stopped();
    r.backend.reset();
}

bool running() { return rt().backend != nullptr; }
// With no backend these give an empty name and default capabilities.
std::string backend_name() { return rt().backend ? rt().backend->name() : std::string(); }
BackendCapabilities backend_capabilities() {
    return rt().backend ? rt().backend->capabilities() : BackendCapabilities{};
}

void debug(std::string_view line) {
    // The length goes through %.*s, so the view does not need a terminating null.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    std::fflush(stderr);
}

}  // namespace bouton::platform
