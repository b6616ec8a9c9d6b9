// The in-memory backend: windows are frames, nothing reaches a screen, and
// input comes from the program through headless.h.
#include <bouton/headless.h>
#include "internal.h"

namespace bouton::platform::detail {
namespace {

class HeadlessBackend final : public Backend {
public:
    std::string name() const override { return "headless"; }
    bool open_window(WindowRecord&, std::int64_t, std::int64_t, std::string&) override { return true; }
    void close_window(WindowRecord&) override {}
    void present(WindowRecord&, const Rect*, std::size_t) override {}
    void set_cursor(WindowRecord&, std::int64_t) override {}
    void confine_pointer(WindowRecord&, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
    Point window_origin(const WindowRecord&) override { return Point{headless::kWindowScreenX, headless::kWindowScreenY}; }
    void pump(std::int64_t) override {}
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace bouton::platform::detail
