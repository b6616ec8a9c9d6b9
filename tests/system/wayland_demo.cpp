// The demonstration and the runtime as Wayland clients of two real
// compositors, at output scales 1 and 2:
//  - sway with its headless backend (no X server at all) for the first
//    picture, the hover and press looks, clicks, keys, start-up without
//    being told the driver, and a compositor that goes away. The test drives
//    sway's seat through a virtual pointer and a virtual keyboard of its own
//    (virtual_input.h), made once when sway starts: the pointer's moves are
//    absolute and each event is handled by sway before the call returns, so
//    the pointer is where the test says. (wtype adds a keyboard with a
//    keymap of its own for each run and removes it after: the seat's
//    keyboard comes and goes, a key can arrive inside the keyboard's focus
//    event instead of as a key event, and keys typed so were lost.) grim
//    reads the output back. sway refuses to run as root: as root the test
//    starts it as nobody, in a runtime directory that nobody owns (root's
//    clients may still connect).
//  - weston, the reference compositor, run with its X11 backend inside
//    Xvfb, for what only a client-side decoration gives: libdecor's close
//    button and resizing by the decoration's border (sway draws its own
//    decorations, so SDL asks it for them and libdecor is not used), and
//    where weston places a new window. Its pointer follows the X pointer by
//    the differences between X motions from where the X pointer last
//    entered its window, so each move takes the X pointer out of weston's
//    window and back in at the target: weston then learns the position
//    from the entry itself, and nothing depends on earlier moves.
//
// Weston places a new window at random (an unseeded random(), the same
// places on every start) inside the output's work area at the moment the
// window maps: the output less the panel that weston's desktop-shell client
// draws. A window mapped before that client has shown its panel is placed
// as if there were none, and may lie under the panel. The tests start
// clients only once the panel is on the output.
//
// The demonstration's window lies where the compositor puts it: the tests
// find it in the picture by its buttons. Its first picture is compared,
// pixel for pixel, with the same window rendered in memory at the same
// scale (bouton-snapshot under BOUTON_SCALE). At output scale 2 the
// demonstration draws in device pixels: its window is twice as large on the
// output, and a 1-pixel edge is two pixels thick (not an enlarged 1x
// picture). Weston draws the pointer into its picture, so the pointer is
// kept off what is compared; grim leaves sway's pointer out.
#include <gtest/gtest.h>

#include <bouton/runtime.h>
#include "demo_looks.h"
#include "demo_process.h"
#include "virtual_input.h"
#include "xvfb.h"

#include <dirent.h>
#include <pwd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace demo_looks;
using namespace demo_process;

constexpr int kOutputWidth = 640;  // the output, logical pixels
constexpr int kOutputHeight = 420;
constexpr int kTitleBar = 24;  // libdecor's title bar above the content (cairo plugin)

bool fail(std::string* reason, const std::string& why) {
    if (reason) *reason = why;
    return false;
}

// Sets DISPLAY for the test's own X tools (xdotool, xwd) for a scope.
class ToolsDisplay {
public:
    explicit ToolsDisplay(const std::string& display) {
        if (const char* old = std::getenv("DISPLAY")) old_ = old;
        setenv("DISPLAY", display.c_str(), 1);
    }
    ~ToolsDisplay() {
        if (old_)
            setenv("DISPLAY", old_->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    ToolsDisplay(const ToolsDisplay&) = delete;
    ToolsDisplay& operator=(const ToolsDisplay&) = delete;

private:
    std::optional<std::string> old_;
};

// What the tests do with a compositor. Positions are device pixels of its
// only output.
class Compositor {
public:
    virtual ~Compositor() = default;
    virtual bool start(int scale, std::string* reason) = 0;
    virtual void stop() = 0;
    // Ends the compositor at once, as a crash would.
    virtual void kill_now() = 0;
    // What a client needs to reach this compositor (and nothing of X11).
    virtual std::vector<std::string> client_environment() const = 0;
    virtual std::optional<xtest::Screenshot> screenshot(std::string* reason = nullptr) = 0;
    // The pointer to (x, y), wherever it was.
    virtual bool point_at(int x, int y) = 0;
    // The pointer to (x, y) with a button held (a drag).
    virtual bool drag_to(int x, int y) = 0;
    virtual bool press() = 0;
    virtual bool release() = 0;
    bool click() { return press() && release(); }
    // Types keys by their X keysym names ("Tab", "space").
    virtual bool keys(const std::vector<std::string>& names) = 0;
    // The pointer where no window is placed.
    virtual bool point_away() = 0;
    virtual std::string log() const = 0;
    int scale() const { return scale_; }

protected:
    int scale_ = 1;
};

// sway, headless, as nobody when the test runs as root.
class Sway final : public Compositor {
public:
    ~Sway() override { stop(); }

    bool start(int scale, std::string* reason) override {
        scale_ = scale;
        for (const char* program : {"sway", "swaymsg", "grim"})
            if (!xtest::have_program(program))
                return fail(reason, std::string(program) + " is not installed (Debian packages sway, grim)");
        if (runtime_.path().empty()) return fail(reason, "cannot make a runtime directory");
        const std::string config = runtime_.path() + "/config";
        {
            // The output in device pixels at the test's scale; every window
            // floats (centred, at its own size), as the demonstration's fixed
            // size would make it anyway.
            std::ofstream out(config);
            out << "xwayland disable\n"
                << "output HEADLESS-1 mode " << kOutputWidth * scale << "x" << kOutputHeight * scale << " scale "
                << scale << "\n"
                << "for_window [app_id=\".*\"] floating enable\n";
            if (!out) return fail(reason, "cannot write " + config);
        }
        Demo::Options options;
        options.program = "sway";
        options.arguments = {"-c", config};
        if (getuid() == 0) {
            // sway will not run as root.
            const passwd* nobody = getpwnam("nobody");
            if (!nobody) return fail(reason, "no user nobody to run sway as");
            if (chown(runtime_.path().c_str(), nobody->pw_uid, nobody->pw_gid) != 0)
                return fail(reason, "cannot give " + runtime_.path() + " to nobody");
            if (!xtest::have_program("setpriv")) return fail(reason, "setpriv is not installed (util-linux)");
            options.program = "setpriv";
            options.arguments = {"--reuid=" + std::to_string(nobody->pw_uid),
                                 "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups", "sway", "-c", config};
        }
        options.environment = {"XDG_RUNTIME_DIR=" + runtime_.path(), "HOME=" + runtime_.path(),
                               "WLR_BACKENDS=headless", "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
                               "WLR_HEADLESS_OUTPUTS=1"};
        if (!sway_.start(options, reason)) return false;
        // Ready once its socket answers (it is made before sway listens on
        // it), the virtual pointer and keyboard are made and grim reads an
        // output of the expected size.
        std::string why = "no socket in " + runtime_.path();
        bool connected = false;
        const bool ready = xtest::poll_until(
            [&] {
                if (!sway_.running()) return true;
                if (socket_.empty()) socket_ = find_entry("wayland-", "");
                if (ipc_.empty()) ipc_ = find_entry("sway-ipc.", ".sock");
                if (socket_.empty() || ipc_.empty()) return false;
                if (!connected &&
                    !(connected = input_.connect(runtime_.path() + "/" + socket_, kOutputWidth * scale,
                                                 kOutputHeight * scale, &why)))
                    return false;
                const auto shot = screenshot(&why);
                if (!shot) return false;
                if (shot->width() != kOutputWidth * scale || shot->height() != kOutputHeight * scale) {
                    why = "grim reads a " + std::to_string(shot->width()) + "x" + std::to_string(shot->height()) +
                          " output";
                    return false;
                }
                return true;
            },
            20000, 20);
        if (!ready || !sway_.running())
            return fail(reason, "sway did not start (" + why + "); its log:\n" + sway_.err());
        return point_away() || fail(reason, "the virtual pointer does not move");
    }

    void stop() override {
        input_.disconnect();
        if (sway_.running()) kill(sway_.pid(), SIGTERM);
        sway_.wait_exit(5000);
    }

    void kill_now() override {
        kill(sway_.pid(), SIGKILL);
        input_.disconnect();
    }

    std::vector<std::string> client_environment() const override {
        return {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + runtime_.path()};
    }

    std::optional<xtest::Screenshot> screenshot(std::string* reason = nullptr) override {
        std::vector<std::string> argv = {"env"};
        for (const std::string& e : client_environment()) argv.push_back(e);
        argv.insert(argv.end(), {"grim", "-t", "ppm", "-"});
        const xtest::CommandResult grim = xtest::run(argv, 10000);
        if (!grim.ok()) {
            fail(reason, "grim failed");
            return std::nullopt;
        }
        // P6, width, height, 255, one white-space character, then the pixels.
        const std::string& ppm = grim.output;
        std::size_t at = 0;
        std::vector<long> fields;
        while (fields.size() < 4 && at < ppm.size()) {
            while (at < ppm.size() && std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
            const std::size_t begin = at;
            while (at < ppm.size() && !std::isspace(static_cast<unsigned char>(ppm[at]))) ++at;
            const std::string field = ppm.substr(begin, at - begin);
            fields.push_back(fields.empty() ? (field == "P6" ? 6 : -1) : std::strtol(field.c_str(), nullptr, 10));
        }
        ++at;
        xtest::Screenshot shot;
        if (fields.size() != 4 || fields[0] != 6 || fields[3] != 255 || fields[1] <= 0 || fields[2] <= 0 ||
            ppm.size() < at + static_cast<std::size_t>(fields[1] * fields[2] * 3) ||
            !shot.from_rgb(static_cast<int>(fields[1]), static_cast<int>(fields[2]),
                           reinterpret_cast<const std::uint8_t*>(ppm.data() + at))) {
            fail(reason, "grim wrote no PPM picture");
            return std::nullopt;
        }
        return shot;
    }

    bool point_at(int x, int y) override { return input_.move(x, y); }
    bool drag_to(int x, int y) override { return input_.move(x, y); }
    bool press() override { return input_.press(); }
    bool release() override { return input_.release(); }

    bool keys(const std::vector<std::string>& names) override {
        for (const std::string& name : names)
            if (!input_.type(name)) return false;
        return true;
    }

    // The top-left corner: sway centres floating windows, and the test's
    // windows are smaller than the output.
    bool point_away() override { return input_.move(1, 1); }

    // Asks sway to close the focused window (xdg_toplevel.close), as its
    // kill binding does.
    bool close_focused() {
        return xtest::run({"swaymsg", "-s", runtime_.path() + "/" + ipc_, "kill"}, 10000).ok();
    }

    std::string log() const override { return sway_.err(); }

private:
    // The name in the runtime directory that starts with `prefix` and ends
    // with `suffix` (without a ".lock" end), or "".
    std::string find_entry(const std::string& prefix, const std::string& suffix) const {
        std::string found;
        if (DIR* dir = opendir(runtime_.path().c_str())) {
            while (const dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name.rfind(prefix, 0) != 0 || name.size() < suffix.size() + prefix.size()) continue;
                if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
                if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".lock") == 0) continue;
                found = name;
            }
            closedir(dir);
        }
        return found;
    }

    TempDir runtime_;  // mkdtemp: mode 0700, as a runtime directory must be
    Demo sway_;
    wltest::VirtualInput input_;
    std::string socket_, ipc_;
};

// weston in an X server of its own.
class Weston final : public Compositor {
public:
    // The panel's colour, set in weston.ini so that the test can see the
    // panel on the output.
    static constexpr xtest::Rgb kPanel{32, 64, 96};

    ~Weston() override { stop(); }

    // Starts weston's desktop-shell client (the panel, the background)
    // `seconds` late: a client started before its panel is shown is then
    // mapped before it every time.
    void start_shell_late(int seconds) { shell_delay_ = seconds; }

    bool start(int scale, std::string* reason) override {
        scale_ = scale;
        if (!xtest::have_program("weston")) return fail(reason, "weston is not installed (Debian package weston)");
        for (const char* program : {"xdotool", "xwd"})
            if (!xtest::have_program(program))
                return fail(reason, std::string(program) + " is not installed (Debian packages xdotool, x11-apps)");
        // The X screen has room around weston's window, for the pointer to leave it.
        screen_width_ = kOutputWidth * scale + 64;
        screen_height_ = kOutputHeight * scale + 64;
        if (!xserver_.start(reason, screen_width_, screen_height_)) return false;
        tools_ = std::make_unique<ToolsDisplay>(xserver_.display());
        if (runtime_.path().empty()) return fail(reason, "cannot make a runtime directory");
        const std::string config = runtime_.path() + "/weston.ini";
        {
            // No fade-in at start-up (a black curtain over everything), and a
            // panel of a colour of its own.
            std::ofstream out(config);
            out << "[shell]\nstartup-animation=none\npanel-color=0xff204060\n";
            if (shell_delay_ > 0) {
                const std::string shell = desktop_shell();
                if (shell.empty()) return fail(reason, "weston-desktop-shell is not where Debian puts it");
                const std::string late = runtime_.path() + "/late-shell";
                std::ofstream script(late);
                script << "#!/bin/sh\nsleep " << shell_delay_ << "\nexec '" << shell << "' \"$@\"\n";
                script.close();
                if (!script || chmod(late.c_str(), 0755) != 0) return fail(reason, "cannot write " + late);
                out << "client=" << late << "\n";
            }
            if (!out) return fail(reason, "cannot write " + config);
        }
        Demo::Options options;
        options.display = xserver_.display();
        options.program = "weston";
        options.arguments = {"--backend=x11-backend.so", "--use-pixman", "--socket=" + socket(), "--idle-time=0",
                             "--config=" + config, "--width=" + std::to_string(kOutputWidth),
                             "--height=" + std::to_string(kOutputHeight), "--scale=" + std::to_string(scale)};
        options.environment = {"XDG_RUNTIME_DIR=" + runtime_.path()};
        if (!weston_.start(options, reason)) return false;
        // Ready once its socket is there, its output window is named in its
        // log, and its panel is on the output (until then weston places
        // new windows as if there were no panel, some under it).
        const std::regex window_id("window id ([0-9]+)");
        std::string why = "no output window in its log";
        const bool ready = xtest::poll_until(
            [&] {
                if (!weston_.running()) return true;
                std::smatch m;
                const std::string log = weston_.err();
                if (window_ == 0 && std::regex_search(log, m, window_id)) window_ = std::stoul(m[1]);
                if (window_ == 0 || access((runtime_.path() + "/" + socket()).c_str(), F_OK) != 0) return false;
                const auto shot = screenshot(&why);
                if (!shot) return false;
                // A quarter across: right of the launcher's icons, left of
                // the clock, away from where the tests put the pointer.
                panel_height_ = 0;
                while (panel_height_ < shot->height() && shot->pixel(shot->width() / 4, panel_height_) == kPanel)
                    ++panel_height_;
                why = "no panel on the output";
                return panel_height_ > 0;
            },
            20000, 20);
        if (!ready || !weston_.running())
            return fail(reason, "weston did not start (" + why + "); its log:\n" + weston_.err());
        return point_away() || fail(reason, "xdotool cannot move the pointer on " + xserver_.display());
    }

    void stop() override {
        if (tools_) xtest::release(1);
        if (weston_.running()) kill(weston_.pid(), SIGTERM);
        weston_.wait_exit(5000);
        tools_.reset();
    }

    void kill_now() override { kill(weston_.pid(), SIGKILL); }

    std::vector<std::string> client_environment() const override {
        return {"WAYLAND_DISPLAY=" + socket(), "XDG_RUNTIME_DIR=" + runtime_.path()};
    }

    std::optional<xtest::Screenshot> screenshot(std::string* reason = nullptr) override {
        return xtest::screenshot(window_, reason);
    }

    // Out of weston's window and back in at (x, y): the entry tells weston
    // where its pointer is.
    bool point_at(int x, int y) override {
        return xtest::move_pointer(0, screen_width_ - 1, screen_height_ - 1) && xtest::move_pointer(window_, x, y);
    }
    // With a button held X reports motions only, which weston adds up.
    bool drag_to(int x, int y) override { return xtest::move_pointer(window_, x, y); }
    bool press() override { return xtest::press(1); }
    bool release() override { return xtest::release(1); }
    bool keys(const std::vector<std::string>& names) override {
        std::vector<std::string> arguments = {"key"};
        arguments.insert(arguments.end(), names.begin(), names.end());
        return xtest::xdotool(arguments);
    }
    // On the panel, away from where windows go.
    bool point_away() override { return point_at(kOutputWidth * scale_ / 2, 2); }

    std::string log() const override { return weston_.err(); }
    // The panel's height in device pixels.
    int panel_height() const { return panel_height_; }

private:
    std::string socket() const { return "bouton-wayland"; }

    // weston's own desktop-shell client, in weston's libexec directory.
    static std::string desktop_shell() {
        for (const char* dir : {"/usr/lib/x86_64-linux-gnu", "/usr/lib/aarch64-linux-gnu", "/usr/lib/i386-linux-gnu",
                                "/usr/libexec", "/usr/lib/weston", "/usr/local/libexec"}) {
            const std::string path = std::string(dir) + "/weston-desktop-shell";
            if (access(path.c_str(), X_OK) == 0) return path;
        }
        return "";
    }

    xtest::Xvfb xserver_;
    std::unique_ptr<ToolsDisplay> tools_;
    TempDir runtime_;  // mkdtemp: mode 0700, as a runtime directory must be
    Demo weston_;
    unsigned long window_ = 0;
    int screen_width_ = 0, screen_height_ = 0;
    int panel_height_ = 0;
    int shell_delay_ = 0;
};

// The probes of a look at scale `s`: each logical probe lands on the first
// and the last device pixel of its s x s square, so that a 1-pixel border
// must be s pixels thick.
std::string scaled_mismatches(const xtest::Screenshot& shot, int ox, int oy, int s, const Place& place,
                              const std::vector<Probe>& probes) {
    std::string out;
    for (const Probe& p : probes) {
        for (int corner = 0; corner < 2; ++corner) {
            const int x = ox + s * (place.x + p.x) + corner * (s - 1);
            const int y = oy + s * (place.y + p.y) + corner * (s - 1);
            const xtest::Rgb got = shot.pixel(x, y);
            if (!near(got, p.want, p.tolerance))
                out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")+" + std::to_string(corner) + " is " +
                       xtest::to_string(got) + " not " + xtest::to_string(p.want) + ";";
        }
    }
    return out;
}

struct Origin {
    int x = 0, y = 0;
};

// The content's top-left corner of the demonstration's window in the
// compositor's picture: found from button 4's red top-left corner with the
// blue one to its right and the green one below.
std::optional<Origin> find_demo(const xtest::Screenshot& shot, int s) {
    const int w = shot.width(), h = shot.height();
    for (int y = kButton4.y * s; y + kButton4.height * s < h; ++y)
        for (int x = kButton4.x * s; x + kButton4.width * s < w; ++x) {
            if (!(shot.pixel(x, y) == kRed)) continue;
            if (!(shot.pixel(x + (kButton4.width - 1) * s, y) == kBlue)) continue;
            if (!(shot.pixel(x, y + (kButton4.height - 1) * s) == kGreen)) continue;
            const Origin o{x - kButton4.x * s, y - kButton4.y * s};
            if (o.x + kWindowWidth * s <= w && o.y + kWindowHeight * s <= h) return o;
        }
    return std::nullopt;
}

// The demonstration's window rendered in memory at scale `s`
// (bouton-snapshot), as rows of pixels.
struct Reference {
    int width = 0, height = 0;
    std::vector<xtest::Rgb> pixels;
    const xtest::Rgb& at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

std::optional<Reference> render_reference(int s, std::string* reason) {
    TempDir dir;
    setenv("BOUTON_SCALE", std::to_string(s).c_str(), 1);
    const xtest::CommandResult made = xtest::run({BOUTON_SNAPSHOT, dir.path()}, 30000);
    unsetenv("BOUTON_SCALE");
    if (!made.ok()) {
        *reason = "bouton-snapshot failed";
        return std::nullopt;
    }
    const bouton::platform::Number image = bouton::platform::load_png(dir.path() + "/window.png", reason);
    if (!image) return std::nullopt;
    Reference r;
    r.width = static_cast<int>(bouton::platform::image_width(image));
    r.height = static_cast<int>(bouton::platform::image_height(image));
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const std::uint32_t c = bouton::platform::image_pixel(image, x, y);  // red in the low byte
            r.pixels.push_back(xtest::Rgb{static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                          static_cast<int>((c >> 16) & 0xFF)});
        }
    bouton::platform::free_image(image);
    return r;
}

// The same, made once per scale.
std::optional<Reference> reference(int s, std::string* reason) {
    static std::map<int, Reference> made;
    if (auto it = made.find(s); it != made.end()) return it->second;
    std::optional<Reference> r = render_reference(s, reason);
    if (r) made[s] = *r;
    return r;
}

// "" when the window, its content's top-left corner at device (ox, oy),
// shows exactly the reference; else how many pixels differ and the first.
std::string differences(const xtest::Screenshot& shot, int ox, int oy, const Reference& r) {
    int count = 0;
    std::string first;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            const xtest::Rgb got = shot.pixel(ox + x, oy + y);
            if (got == r.at(x, y)) continue;
            if (count++ == 0)
                first = " first at (" + std::to_string(x) + "," + std::to_string(y) + "): " + xtest::to_string(got) +
                        " instead of " + xtest::to_string(r.at(x, y));
        }
    return count == 0 ? "" : std::to_string(count) + " pixels differ;" + first;
}

template <class C>
class WaylandTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        std::string reason;
        ASSERT_TRUE(compositor_.start(GetParam(), &reason)) << reason;
    }

    void TearDown() override { compositor_.stop(); }

    int s() const { return compositor_.scale(); }

    // Starts the demonstration as a Wayland client (no DISPLAY) and waits
    // for its complete first picture in the compositor's output: the same
    // pixels as the window rendered in memory at the output's scale.
    std::optional<Origin> launch(Demo& demo, std::vector<std::string> environment = {"SDL_VIDEODRIVER=wayland"}) {
        std::string why;
        const std::optional<Reference> expected = reference(s(), &why);
        EXPECT_TRUE(expected.has_value()) << "no reference picture: " << why;
        if (!expected) return std::nullopt;
        EXPECT_TRUE(compositor_.point_away());
        return start_and_find(demo, *expected, environment);
    }

    std::optional<Origin> start_and_find(Demo& demo, const Reference& expected,
                                         std::vector<std::string> environment = {"SDL_VIDEODRIVER=wayland"}) {
        Demo::Options options;
        options.environment = compositor_.client_environment();
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        std::string reason;
        EXPECT_TRUE(demo.start(options, &reason)) << reason;
        std::optional<Origin> origin;
        std::string last = "no screenshot";
        xtest::poll_until(
            [&] {
                const auto shot = compositor_.screenshot(&last);
                if (!shot) return !demo.running();
                origin = find_demo(*shot, s());
                if (origin) last = differences(*shot, origin->x, origin->y, expected);
                return (origin && last.empty()) || !demo.running();
            },
            20000, 50);
        if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR"))
            if (auto shot = compositor_.screenshot())
                xtest::save_png(*shot, std::string(dir) + "/wayland-" + name() + ".png");
        EXPECT_TRUE(origin && last.empty()) << "the demonstration's window is not on the output"
                                            << (origin ? ": " + last : "") << "\nstderr:\n"
                                            << demo.err() << "\ncompositor:\n"
                                            << compositor_.log();
        return origin && last.empty() ? origin : std::nullopt;
    }

    // The test's name, for files.
    static std::string name() {
        std::string n = ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        n += std::string(".") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : n)
            if (c == '/') c = '-';
        return n;
    }

    // Moves the pointer to logical (x, y) of the demonstration's content.
    bool move_to(const Origin& o, int x, int y) { return compositor_.point_at(o.x + x * s(), o.y + y * s()); }

    ::testing::AssertionResult wait_look(const Origin& o, const Place& place, const std::vector<Probe>& probes) {
        std::string last = "no screenshot";
        const bool ok = xtest::poll_until(
            [&] {
                const auto shot = compositor_.screenshot(&last);
                if (!shot) return false;
                last = scaled_mismatches(*shot, o.x, o.y, s(), place, probes);
                return last.empty();
            },
            10000, 30);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << last;
    }

    static ::testing::AssertionResult expect_lines(const Demo& demo, const std::vector<std::string>& lines) {
        demo.wait_lines(lines.size(), 10000);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (demo.err_lines() == lines) return ::testing::AssertionSuccess();
        std::string want;
        for (const std::string& l : lines) want += l + "\n";
        return ::testing::AssertionFailure() << "standard error is:\n" << demo.err() << "--- instead of:\n" << want;
    }

    // The runtime itself as a client of the compositor (SDL's Wayland
    // driver: DISPLAY is hidden from it while it starts).
    class Runtime {
    public:
        explicit Runtime(const Compositor& compositor) {
            for (const std::string& entry : compositor.client_environment()) {
                const std::string name = entry.substr(0, entry.find('='));
                setenv(name.c_str(), entry.substr(entry.find('=') + 1).c_str(), 1);
            }
            const char* display = std::getenv("DISPLAY");
            const std::optional<std::string> tools_display =
                display ? std::optional<std::string>(display) : std::nullopt;
            unsetenv("DISPLAY");
            started_ = bouton::platform::init("sdl", &reason_);
            if (tools_display) setenv("DISPLAY", tools_display->c_str(), 1);  // for xdotool and xwd
        }
        ~Runtime() {
            if (started_) bouton::platform::shutdown();
            unsetenv("WAYLAND_DISPLAY");
        }
        Runtime(const Runtime&) = delete;
        Runtime& operator=(const Runtime&) = delete;
        bool started() const { return started_; }
        const std::string& reason() const { return reason_; }

    private:
        bool started_ = false;
        std::string reason_;
    };

    // Opens window 0 of the runtime, `width` x `height` with a title bar, in
    // teal with a red 50 x 30 canvas at (10, 10), and finds its content's
    // top-left corner on the output.
    std::optional<Origin> open_marked_window(int width, int height, std::int64_t flags, std::string* reason) {
        using namespace bouton::platform;
        if (!open_window(0, 0, 0, width, height, "bouton marked", flags | kWindowSystemMenu | kWindowTitleBar,
                         reason))
            return std::nullopt;
        constexpr std::uint32_t kTeal = 0 | (128 << 8) | (128 << 16);
        set_window_color(0, kTeal);
        if (!canvas_gadget(1, 10, 10, 50, 30, 0) || !start_drawing_canvas(1)) {
            *reason = "no canvas";
            return std::nullopt;
        }
        box(0, 0, 50, 30, 0x0000FF);
        stop_drawing();
        std::optional<Origin> o;
        xtest::poll_until(
            [&] {
                wait_event(20);
                auto shot = compositor_.screenshot();
                if (!shot) return false;
                for (int y = 0; y + 40 * s() < shot->height() && !o; ++y)
                    for (int x = 0; x + 60 * s() < shot->width(); ++x)
                        if (shot->pixel(x, y) == kRed && shot->pixel(x - 1, y) == kTealRgb &&
                            shot->pixel(x, y - 1) == kTealRgb &&
                            shot->pixel(x + 50 * s() - 1, y + 30 * s() - 1) == kRed) {
                            o = Origin{x - 10 * s(), y - 10 * s()};
                            break;
                        }
                return o.has_value();
            },
            20000, 50);
        if (!o) {
            *reason = "the window is not on the output";
            if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR"))
                if (auto shot = compositor_.screenshot())
                    xtest::save_png(*shot, std::string(dir) + "/wayland-" + name() + ".png");
        }
        return o;
    }

    // Whether a window whose content, `width` x `height` logical pixels,
    // lies at `o` is whole on the output, its title bar below the panel.
    ::testing::AssertionResult whole_below_the_panel(const Origin& o, int width, int height) {
        const int left = o.x, top = o.y - kTitleBar * s();
        const int right = o.x + width * s(), bottom = o.y + height * s();
        const int panel = compositor_.panel_height();
        if (left >= 0 && right <= kOutputWidth * s() && top >= panel && bottom <= kOutputHeight * s())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "the window, title bar included, lies at (" << left << ", " << top << ")-(" << right << ", "
               << bottom << ") of a " << kOutputWidth * s() << "x" << kOutputHeight * s()
               << " output whose panel is " << panel << " pixels high";
    }

    static constexpr xtest::Rgb kTealRgb{0, 128, 128};

    C compositor_;
};

std::string scale_name(const ::testing::TestParamInfo<int>& info) { return "x" + std::to_string(info.param); }

// ------------------------------------------------------------------ sway

using OnSway = WaylandTest<Sway>;

// The first picture, hover and press looks, a click on each button, the
// keyboard, then a close request from the compositor.
TEST_P(OnSway, LooksClicksAndKeys) {
    xtest::Watchdog watchdog(120, "OnSway.LooksClicksAndKeys");
    Demo demo;
    const std::optional<Origin> o = launch(demo);
    ASSERT_TRUE(o.has_value());

    // Button 4 hovered, pressed, clicked: its restyled borders, s device
    // pixels thick for each logical one.
    ASSERT_TRUE(move_to(*o, kButton4.x + 100, kButton4.y + 2));
    EXPECT_TRUE(wait_look(*o, kButton4, button4_hovered())) << "button 4 hovered";
    ASSERT_TRUE(compositor_.press());
    EXPECT_TRUE(wait_look(*o, kButton4, button4_pressed())) << "button 4 pressed";
    ASSERT_TRUE(compositor_.release());
    EXPECT_TRUE(wait_look(*o, kButton4, button4_hovered())) << "button 4 after the click";
    std::vector<std::string> expected = {kLine4};
    ASSERT_TRUE(expect_lines(demo, expected));

    // A click on each of the other buttons, near its far corner.
    const Place places[] = {kButton1, kButton2, kButton3};
    const char* const lines[] = {kLine1, kLine2, kLine3};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(move_to(*o, places[i].x + places[i].width - 2, places[i].y + places[i].height - 2));
        ASSERT_TRUE(compositor_.click());
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << lines[i] << "\"";
    }

    // The keyboard: the last click gave button 3 the focus; Tab goes on to
    // button 4 and space clicks it; Tab wraps round to button 1 and Return
    // clicks it.
    ASSERT_TRUE(compositor_.keys({"Tab", "space"}));
    expected.push_back(kLine4);
    ASSERT_TRUE(expect_lines(demo, expected)) << "Tab then space";
    ASSERT_TRUE(compositor_.keys({"Tab", "Return"}));
    expected.push_back(kLine1);
    ASSERT_TRUE(expect_lines(demo, expected)) << "Tab then Return";

    // Outside every button: nothing.
    ASSERT_TRUE(move_to(*o, kEmptyX, kEmptyY));
    ASSERT_TRUE(compositor_.click());
    EXPECT_TRUE(expect_lines(demo, expected));

    // sway asks the window to close: the demonstration ends, with nothing
    // more on standard error (no Compose file message either).
    ASSERT_TRUE(compositor_.close_focused());
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running after the compositor asked it to close";
    EXPECT_EQ(*status, 0) << demo.err();
    EXPECT_TRUE(expect_lines(demo, expected));
}

// SDL chooses the Wayland driver by itself when there is no X display.
TEST_P(OnSway, ShowsWithoutBeingToldTheDriver) {
    xtest::Watchdog watchdog(60, "OnSway.ShowsWithoutBeingToldTheDriver");
    Demo demo;
    const std::optional<Origin> o = launch(demo, {});
    ASSERT_TRUE(o.has_value());
    ASSERT_TRUE(move_to(*o, kButton2.x + 20, kButton2.y + 12));
    ASSERT_TRUE(compositor_.click());
    EXPECT_TRUE(expect_lines(demo, {kLine2}));
}

// The compositor goes away under a running demonstration: the program says
// so and ends with status 1, instead of hanging or running on unseen.
TEST_P(OnSway, EndsWithAMessageWhenTheCompositorGoesAway) {
    xtest::Watchdog watchdog(60, "OnSway.EndsWithAMessageWhenTheCompositorGoesAway");
    Demo demo;
    ASSERT_TRUE(launch(demo).has_value());
    compositor_.kill_now();
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after the compositor ended";
    EXPECT_EQ(*status, 1) << demo.err();
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("Wayland"), std::string::npos) << demo.err();
}

INSTANTIATE_TEST_SUITE_P(Scale, OnSway, ::testing::Values(1, 2), scale_name);

// ---------------------------------------------------------------- weston

using OnWeston = WaylandTest<Weston>;

// Weston places new windows whole on the output, their title bars below
// the panel, at either scale: the runtime's own window, which maps at once
// (the test opens it as soon as weston is ready), then the demonstration's.
// Weston's desktop-shell client starts 3 s late here, so that a window
// mapped before the panel is shown (as the tests' clients were, now and
// then, before weston was ready only with its panel) lands under it.
class OnWestonWithALateShell : public WaylandTest<Weston> {
protected:
    void SetUp() override {
        compositor_.start_shell_late(3);
        WaylandTest<Weston>::SetUp();
    }
};

TEST_P(OnWestonWithALateShell, PlacesNewWindowsWholeBelowThePanel) {
    xtest::Watchdog watchdog(90, "OnWestonWithALateShell.PlacesNewWindowsWholeBelowThePanel");
    {
        Runtime runtime(compositor_);
        ASSERT_TRUE(runtime.started()) << runtime.reason();
        std::string reason;
        const std::optional<Origin> o = open_marked_window(200, 100, 0, &reason);
        ASSERT_TRUE(o.has_value()) << reason;
        EXPECT_TRUE(whole_below_the_panel(*o, 200, 100)) << "the runtime's window";
    }
    Demo demo;
    const std::optional<Origin> o = launch(demo);
    ASSERT_TRUE(o.has_value());
    EXPECT_TRUE(whole_below_the_panel(*o, kWindowWidth, kWindowHeight)) << "the demonstration's window";
}

// The close button of the decoration libdecor draws ends the demonstration,
// with nothing on standard error.
TEST_P(OnWeston, TheDecorationsCloseButtonEndsTheDemonstration) {
    xtest::Watchdog watchdog(60, "OnWeston.TheDecorationsCloseButtonEndsTheDemonstration");
    Demo demo;
    const std::optional<Origin> o = launch(demo);
    ASSERT_TRUE(o.has_value());
    // The right end of the title bar above the content (libdecor's cairo
    // plugin: buttons 32 pixels wide).
    ASSERT_TRUE(move_to(*o, kWindowWidth - 14, -kTitleBar / 2));
    ASSERT_TRUE(compositor_.click());
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running after a click on the close button";
    EXPECT_EQ(*status, 0) << demo.err();
    EXPECT_TRUE(expect_lines(demo, {})) << "nothing on standard error (no Compose file message)";
}

// A resizable window of the runtime itself, resized by dragging its
// decoration's corner: the size event comes, and the new area shows the
// window's colour at device pixels.
TEST_P(OnWeston, ResizingByTheDecorationResizesTheWindow) {
    xtest::Watchdog watchdog(90, "OnWeston.ResizingByTheDecorationResizesTheWindow");
    using namespace bouton::platform;
    Runtime runtime(compositor_);
    ASSERT_TRUE(runtime.started()) << runtime.reason();
    std::string reason;
    const std::optional<Origin> o = open_marked_window(200, 100, kWindowResizable, &reason);
    ASSERT_TRUE(o.has_value()) << reason;
    const xtest::Rgb teal = kTealRgb;
    // Drag the bottom-right corner (the decoration's border) 100 x 60 further.
    ASSERT_TRUE(move_to(*o, 200 + 3, 100 + 3));
    ASSERT_TRUE(compositor_.press());
    bool resized = false;
    const auto take_events = [&] {
        while (const std::int64_t code = wait_event(20))
            if (code == kEventSizeWindow) resized = true;
    };
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(compositor_.drag_to(o->x + (203 + 20 * step) * s(), o->y + (103 + 12 * step) * s()));
        take_events();
    }
    ASSERT_TRUE(compositor_.release());
    // The pointer (a resize arrow centred on it) off the window.
    ASSERT_TRUE(compositor_.point_away());
    xtest::poll_until(
        [&] {
            take_events();
            return resized && window_width(0) >= 280;
        },
        10000, 10);
    ASSERT_TRUE(resized) << "no size event; the window is " << window_width(0) << "x" << window_height(0)
                         << ", its content at (" << o->x << ", " << o->y << ") on the output";
    EXPECT_GE(window_width(0), 280);
    EXPECT_GE(window_height(0), 150);
    const int w = static_cast<int>(window_width(0)), h = static_cast<int>(window_height(0));
    std::string mismatch;
    const bool drawn = xtest::poll_until(
        [&] {
            wait_event(0);
            auto shot = compositor_.screenshot();
            if (!shot) return false;
            mismatch.clear();
            for (auto [x, y, want] : {std::tuple{20, 20, kRed}, std::tuple{w - 2, h - 2, teal},
                                      std::tuple{w / 2, h - 2, teal}, std::tuple{w - 2, 5, teal}})
                for (int corner = 0; corner < 2; ++corner) {
                    const int px = o->x + x * s() + corner * (s() - 1), py = o->y + y * s() + corner * (s() - 1);
                    if (!(shot->pixel(px, py) == want))
                        mismatch += " (" + std::to_string(x) + "," + std::to_string(y) + ") " +
                                    xtest::to_string(shot->pixel(px, py));
                }
            return mismatch.empty();
        },
        10000, 50);
    EXPECT_TRUE(drawn) << mismatch;
}

INSTANTIATE_TEST_SUITE_P(Scale, OnWeston, ::testing::Values(1, 2), scale_name);
INSTANTIATE_TEST_SUITE_P(Scale, OnWestonWithALateShell, ::testing::Values(1, 2), scale_name);

}  // namespace
