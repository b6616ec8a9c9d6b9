// The in-memory backend: windows are frames, nothing reaches a screen, and
// input comes from the program through headless.h.
#include <bouton/headless.h>
#include "internal.h"

#include <deque>
#include <map>

namespace bouton::platform {
namespace detail {
namespace {

constexpr std::size_t kKeptPresents = 64;

// Per window, the latest presents, for headless::take_presents(). Never
// destroyed: the runtime's own static may outlive any other static (a
// program that ends without shutdown() destroys its backend at exit), and
// the backend's destructor clears this log.
std::map<Number, std::deque<std::vector<Rect>>>& present_log() {
    static auto* log = new std::map<Number, std::deque<std::vector<Rect>>>;
    return *log;
}

class HeadlessBackend final : public Backend {
public:
    ~HeadlessBackend() override { present_log().clear(); }
    std::string name() const override { return "headless"; }
    bool open_window(WindowRecord& window, std::int64_t, std::int64_t, std::string&) override {
        present_log().erase(window.number);
        return true;
    }
    void close_window(WindowRecord& window) override { present_log().erase(window.number); }
    void present(WindowRecord& window, const Rect* rects, std::size_t count) override {
        auto& presents = present_log()[window.number];
        if (presents.size() >= kKeptPresents) presents.pop_front();
        presents.emplace_back(rects, rects + count);
    }
    void set_cursor(WindowRecord&, std::int64_t) override {}
    void confine_pointer(WindowRecord&, std::int64_t, std::int64_t, std::int64_t, std::int64_t) override {}
    Point window_origin(const WindowRecord&) override { return Point{headless::kWindowScreenX, headless::kWindowScreenY}; }
    void pump(std::int64_t) override {}
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace detail

std::vector<std::vector<Rect>> headless::take_presents(std::int64_t window) {
    auto& log = detail::present_log();
    auto it = log.find(window);
    if (it == log.end()) return {};
    std::vector<std::vector<Rect>> out(it->second.begin(), it->second.end());
    log.erase(it);
    return out;
}

}  // namespace bouton::platform
