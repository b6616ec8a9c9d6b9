// The demonstration program as a user meets it, in a virtual X server: its
// four buttons at their places, their hovered and pressed images under the
// pointer, one line on standard error for each click and none for a press
// that was given up, the close box, an idle process that uses no CPU, a
// machine without a display or without fonts. bouton-demo runs as a child
// process with its standard error in a file; xdotool drives the pointer and
// xwd takes the screenshots.
#include <gtest/gtest.h>

#include "xvfb.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>


namespace {

using xtest::Rgb;
using xtest::Screenshot;

constexpr const char* kDemoPath = BOUTON_DEMO;

// --------------------------------------------------------------- the window

constexpr int kWindowWidth = 500;
constexpr int kWindowHeight = 300;

struct Place {
    int x, y, width, height;
};
constexpr Place kButton1{10, 10, 115, 25};
constexpr Place kButton2{10, 36, 128, 25};
constexpr Place kButton3{10, 62, 128, 25};
constexpr Place kButton4{10, 88, 128, 25};

// A point of the window's empty area.
constexpr int kEmptyX = 300;
constexpr int kEmptyY = 200;

const Rgb kFace{240, 240, 240};  // window background and the default interior
const Rgb kWhite{255, 255, 255};
const Rgb kGrey{160, 160, 160};
const Rgb kRed{255, 0, 0};
const Rgb kYellow{255, 198, 0};
const Rgb kGreen{0, 150, 0};
const Rgb kBlue{0, 0, 255};

const char* const kLine1 = "Bouton jaune appuyer !";
const char* const kLine2 = "Bouton rouge appuyer !";
const char* const kLine3 = "Bouton vert appuyer !";
const char* const kLine4 = "Bouton bleu appuyer !";

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Pixels expected inside one button (x, y relative to its top-left corner).
struct Probe {
    int x, y;
    Rgb want;
    int tolerance = 0;
};

// "" when every probe matches, else what differs.
std::string mismatches(const Screenshot& shot, const Place& place, const std::vector<Probe>& probes) {
    std::string out;
    for (const Probe& p : probes) {
        const Rgb got = shot.pixel(place.x + p.x, place.y + p.y);
        if (!near(got, p.want, p.tolerance))
            out += " (" + std::to_string(p.x) + "," + std::to_string(p.y) + ") is " +
                   xtest::to_string(got) + " not " + xtest::to_string(p.want) + ";";
    }
    return out;
}

// The default look of button 1: a 1-pixel edge, white at top and left, grey
// at right and bottom, on a flat interior; pressed swaps the two colours.
std::vector<Probe> button1_edges(bool pressed) {
    const Rgb light = pressed ? kGrey : kWhite;
    const Rgb dark = pressed ? kWhite : kGrey;
    return {{0, 0, light},   {56, 0, light},   {113, 0, light}, {0, 1, light},  {0, 12, light},
            {0, 24, light},  {114, 0, dark},   {114, 12, dark}, {114, 23, dark}, {1, 24, dark},
            {56, 24, dark},  {114, 24, dark},  {1, 1, kFace},   {2, 12, kFace},  {112, 12, kFace},
            {112, 23, kFace}};
}

// Button 4 is restyled for all three states; these probes tell them apart.
std::vector<Probe> button4_normal() {
    // 1-pixel borders (the corners show which border is drawn last), a
    // vertical gradient starting at yellow below the top border.
    return {{0, 0, kRed}, {127, 0, kBlue}, {127, 24, kYellow}, {0, 24, kGreen},
            {60, 0, kRed}, {60, 24, kYellow}, {0, 12, kGreen}, {127, 12, kBlue},
            {60, 1, kYellow}, {120, 1, kYellow}};
}

std::vector<Probe> button4_hovered() {
    // 2-pixel borders, a horizontal gradient red to yellow: the columns
    // just inside the left border are nearly red, the last ones nearly
    // yellow (row 3 holds neither text nor picture).
    return {{60, 0, kRed},     {60, 1, kRed},     {60, 23, kYellow},  {60, 24, kYellow},
            {0, 12, kGreen},   {1, 12, kGreen},   {126, 12, kBlue},   {127, 12, kBlue},
            {2, 3, kRed, 12},  {3, 3, kRed, 12},  {124, 3, kYellow, 12}, {125, 3, kYellow, 12}};
}

std::vector<Probe> button4_pressed() {
    // 3-pixel borders in the exchanged colours, two flat halves: green to
    // column 63, yellow from 64 (rows 3 and 21 hold no text; the bold
    // italic text reaches the right border on row 12).
    return {{60, 0, kYellow},  {60, 1, kYellow},  {60, 2, kYellow},   {60, 22, kRed},
            {60, 23, kRed},    {60, 24, kRed},    {0, 12, kBlue},     {1, 12, kBlue},
            {2, 12, kBlue},    {125, 21, kGreen}, {126, 21, kGreen},  {127, 21, kGreen},
            {3, 3, kGreen},    {63, 3, kGreen},   {64, 3, kYellow},   {124, 3, kYellow},
            {3, 21, kGreen},   {63, 21, kGreen},  {64, 21, kYellow},  {124, 21, kYellow}};
}

// "" when the window shows the four buttons in their default looks at their
// places on the window's background, else what differs.
std::string default_look(const Screenshot& shot) {
    std::string out;
    auto add = [&](const char* what, const std::string& wrong) {
        if (!wrong.empty()) out += std::string("\n") + what + ":" + wrong;
    };
    add("button 1", mismatches(shot, kButton1, button1_edges(false)));
    add("button 2", mismatches(shot, kButton2,
                               {{0, 0, kWhite}, {0, 24, kWhite}, {127, 0, kGrey}, {127, 24, kGrey},
                                {1, 1, kFace}, {126, 23, kFace}}));
    add("button 3", mismatches(shot, kButton3,
                               {{1, 1, kGreen}, {2, 2, kGreen}, {1, 23, kGreen}, {125, 22, kGreen},
                                {60, 23, kGreen}}));
    add("button 4 (restyled, normal)", mismatches(shot, kButton4, button4_normal()));
    // The background around and between the buttons.
    add("background", mismatches(shot, {0, 0, kWindowWidth, kWindowHeight},
                                 {{9, 9, kFace}, {125, 10, kFace}, {9, 100, kFace}, {138, 36, kFace},
                                  {138, 112, kFace}, {10, 113, kFace}, {kEmptyX, kEmptyY, kFace},
                                  {499, 299, kFace}}));
    return out;
}

// --------------------------------------------------------------- the child

// The absolute path of `program` found on PATH, "" when none.
std::string find_on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/local/bin:/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        const std::string file = (dir.empty() ? "." : dir) + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

// A temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir() {
        char name[] = "/tmp/bouton-demo-test-XXXXXX";
        if (mkdtemp(name)) path_ = name;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// bouton-demo as a child process, its standard error in a file.
class Demo {
public:
    struct Options {
        std::string display;                        // "" : no DISPLAY at all
        std::vector<std::string> environment;       // extra NAME=value
        std::vector<std::string> wrapper;           // runs the demo (valgrind ...)
        std::string program;                        // "" : the demonstration
    };

    Demo() = default;
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;
    ~Demo() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
    }

    bool start(const Options& options, std::string* reason) {
        if (dir_.path().empty()) return fail(reason, "cannot make a temporary directory");
        err_path_ = dir_.path() + "/stderr";
        // Everything the child needs is prepared before fork: the test
        // process has other threads, so the child only calls what is safe
        // after fork.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER")
                continue;
            bool replaced = false;
            for (const std::string& extra : options.environment)
                replaced = replaced || extra.substr(0, extra.find('=')) == name;
            if (!replaced) env.push_back(entry);
        }
        if (!options.display.empty()) env.push_back("DISPLAY=" + options.display);
        for (const std::string& extra : options.environment) env.push_back(extra);
        std::vector<std::string> argv = options.wrapper;
        argv.push_back(options.program.empty() ? std::string(kDemoPath) : options.program);
        if (argv[0].find('/') == std::string::npos) {
            const std::string full = find_on_path(argv[0]);
            if (full.empty()) return fail(reason, argv[0] + " is not installed");
            argv[0] = full;
        }
        std::vector<char*> args, envp;
        for (std::string& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const int err = open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (err < 0) return fail(reason, "cannot create " + err_path_);
        const pid_t parent = getpid();
        started_ = xtest::Clock::now();
        const pid_t pid = fork();
        if (pid < 0) {
            close(err);
            return fail(reason, "fork failed");
        }
        if (pid == 0) {
            // The demo goes away with the test, even when a watchdog ends it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(127);
            const int in = open("/dev/null", O_RDONLY);
            if (in >= 0) dup2(in, 0);
            const int out = open("/dev/null", O_WRONLY);
            if (out >= 0) dup2(out, 1);
            dup2(err, 2);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(err);
        pid_ = pid;
        return true;
    }

    pid_t pid() const { return pid_; }
    xtest::Clock::time_point started() const { return started_; }

    // Its standard error so far.
    std::string err() const {
        std::ifstream in(err_path_);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::vector<std::string> err_lines() const {
        std::vector<std::string> lines;
        std::istringstream in(err());
        std::string line;
        while (std::getline(in, line)) lines.push_back(line);
        return lines;
    }

    // Waits for at least `count` lines on standard error.
    bool wait_lines(std::size_t count, int timeout_ms) const {
        return xtest::poll_until([&] { return err_lines().size() >= count; }, timeout_ms, 10);
    }

    // Its window ("Fenêtre windows"), waiting for it; 0 when none.
    unsigned long window(int timeout_ms) {
        if (window_) return window_;
        xtest::poll_until(
            [&] {
                const xtest::CommandResult found = xtest::run(
                    {"xdotool", "search", "--all", "--pid", std::to_string(pid_), "--name", "windows"},
                    5000);
                window_ = std::strtoul(found.output.c_str(), nullptr, 10);
                return window_ != 0 || !running();
            },
            timeout_ms, 10);
        return window_;
    }

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        const pid_t done = waitpid(pid_, &status, WNOHANG);
        if (done == pid_) {
            pid_ = -1;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return false;
        }
        return true;
    }

    // Waits for the end; the exit status (128 + signal for a signal), or
    // nothing when it still runs after `timeout_ms`.
    std::optional<int> wait_exit(int timeout_ms) {
        if (xtest::poll_until([&] { return !running(); }, timeout_ms, 10)) return status_;
        return std::nullopt;
    }

private:
    static bool fail(std::string* reason, const std::string& why) {
        if (reason) *reason = why;
        return false;
    }

    TempDir dir_;
    std::string err_path_;
    pid_t pid_ = -1;
    int status_ = -1;
    unsigned long window_ = 0;
    xtest::Clock::time_point started_;
};

// ----------------------------------------------------------------- fixture

class X11Demo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<xtest::Xvfb>();
        if (!server_->start(&start_error_)) server_.reset();
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        ASSERT_TRUE(server_ && server_->running())
            << "cannot start the X server for the demonstration's tests: " << start_error_;
        for (const char* program : {"xdotool", "xwd"})
            ASSERT_TRUE(xtest::have_program(program))
                << program << " is not installed (Debian packages xdotool, x11-apps)";
        display_ = std::make_unique<ScopedDisplay>(server_->display());
        // The pointer starts in a corner, far from the window (centred on
        // the screen) so nothing is hovered before a test moves it.
        ASSERT_TRUE(xtest::move_pointer(0, 1020, 764));
    }

    void TearDown() override {
        // A test that stopped half-way may have left the button held: the
        // next one starts with it up.
        xtest::release(1);
        display_.reset();
    }

    // Starts the demonstration and waits for its window; `timeout_ms` bounds
    // the wait for the window.
    unsigned long launch(Demo& demo, Demo::Options options = {}, int timeout_ms = 10000) {
        if (options.display.empty()) options.display = server_->display();
        std::string reason;
        EXPECT_TRUE(demo.start(options, &reason)) << reason;
        const unsigned long id = demo.window(timeout_ms);
        EXPECT_NE(id, 0u) << "no window named \"Fenêtre windows\"; stderr:\n" << demo.err();
        return id;
    }

    // Waits until the screenshot of the window satisfies `check` (which
    // returns "" when it does, else what is wrong). The failure message
    // tells the last difference.
    static ::testing::AssertionResult wait_screen(unsigned long id,
                                                  const std::function<std::string(const Screenshot&)>& check,
                                                  int timeout_ms = 5000) {
        std::string last = "no screenshot";
        const bool ok = xtest::poll_until(
            [&] {
                std::string why;
                const auto shot = xtest::screenshot(id, &why);
                if (!shot) {
                    last = why;
                    return false;
                }
                if (shot->width() != kWindowWidth || shot->height() != kWindowHeight) {
                    last = "window is " + std::to_string(shot->width()) + "x" + std::to_string(shot->height());
                    return false;
                }
                last = check(*shot);
                return last.empty();
            },
            timeout_ms, 30);
        if (ok) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << last;
    }

    static ::testing::AssertionResult wait_look(unsigned long id, const Place& place, const std::vector<Probe>& probes,
                                                int timeout_ms = 5000) {
        return wait_screen(id, [&](const Screenshot& shot) { return mismatches(shot, place, probes); },
                           timeout_ms);
    }

    // Moves the pointer to (x, y) of the window (window 0: of the screen);
    // points beyond the window's size lie outside it.
    static bool move_to(unsigned long id, int x, int y) { return xtest::move_pointer(id, x, y); }

    // Button 4 through hover, press, click and leave: its three looks in
    // turn, and its line once.
    void button4_follows_the_pointer(Demo& demo, unsigned long id) {
        ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
        ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
        EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 hovered";
        ASSERT_TRUE(xtest::press(1));
        EXPECT_TRUE(wait_look(id, kButton4, button4_pressed())) << "button 4 pressed";
        ASSERT_TRUE(xtest::release(1));
        EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the click, still under the pointer";
        ASSERT_TRUE(expect_lines(demo, {kLine4}));
        // Leaving shows the normal image again.
        ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
        EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 after the pointer left";
    }

    // Waits for standard error to hold exactly `lines` (after a short wait
    // for anything more that would follow).
    static ::testing::AssertionResult expect_lines(const Demo& demo, const std::vector<std::string>& lines,
                                                   int timeout_ms = 5000) {
        demo.wait_lines(lines.size(), timeout_ms);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        if (demo.err_lines() == lines) return ::testing::AssertionSuccess();
        std::string want;
        for (const std::string& l : lines) want += l + "\n";
        return ::testing::AssertionFailure() << "standard error is:\n"
                                             << demo.err() << "--- instead of:\n"
                                             << want << "---";
    }

    // A close request, then the end of the program with status 0.
    static void close_and_expect_success(Demo& demo, unsigned long id, int timeout_ms = 10000) {
        ASSERT_TRUE(xtest::send_close_request(id));
        const std::optional<int> status = demo.wait_exit(timeout_ms);
        ASSERT_TRUE(status.has_value()) << "still running " << timeout_ms << " ms after a close request";
        EXPECT_EQ(*status, 0) << "stderr:\n" << demo.err();
    }

    struct ScopedDisplay {
        explicit ScopedDisplay(const std::string& display) {
            const char* old = std::getenv("DISPLAY");
            if (old) saved = old;
            had = old != nullptr;
            setenv("DISPLAY", display.c_str(), 1);
        }
        ~ScopedDisplay() {
            if (had)
                setenv("DISPLAY", saved.c_str(), 1);
            else
                unsetenv("DISPLAY");
        }
        std::string saved;
        bool had = false;
    };

    static std::unique_ptr<xtest::Xvfb> server_;
    static std::string start_error_;
    std::unique_ptr<ScopedDisplay> display_;
};

std::unique_ptr<xtest::Xvfb> X11Demo::server_;
std::string X11Demo::start_error_;

// ------------------------------------------------------------------- tests

TEST_F(X11Demo, ButtonsShowTheirDefaultLooksAtTheirPlaces) {
    xtest::Watchdog watchdog(60, "X11Demo.ButtonsShowTheirDefaultLooksAtTheirPlaces");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(wait_screen(id, [](const Screenshot& shot) {
        return default_look(shot);
    })) << "the window as drawn before any pointer activity";
    EXPECT_TRUE(expect_lines(demo, {}, 0));
    close_and_expect_success(demo, id);
}

// The window is never seen empty or half drawn: its content, read back the
// moment the server reports it mapped (before the program could draw
// anything after the map), already shows the four buttons.
TEST_F(X11Demo, TheFirstPictureOfTheMappedWindowIsComplete) {
    xtest::Watchdog watchdog(60, "X11Demo.TheFirstPictureOfTheMappedWindowIsComplete");
    Display* x = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(x, nullptr);
    const std::unique_ptr<Display, int (*)(Display*)> close_x(x, XCloseDisplay);
    const Window root = DefaultRootWindow(x);
    XSelectInput(x, root, SubstructureNotifyMask);
    XSync(x, False);
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start(Demo::Options{server_->display(), {}, {}, {}}, &reason)) << reason;
    std::optional<Screenshot> first;
    Window window = 0;
    const auto deadline = xtest::Clock::now() + std::chrono::seconds(10);
    while (!first && xtest::Clock::now() < deadline) {
        if (!XPending(x)) {
            pollfd fd{ConnectionNumber(x), POLLIN, 0};
            poll(&fd, 1, 20);
            continue;
        }
        XEvent event;
        XNextEvent(x, &event);
        if (event.type != MapNotify || event.xmap.event != root) continue;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, event.xmap.window, &attributes) || attributes.width != kWindowWidth ||
            attributes.height != kWindowHeight)
            continue;
        XImage* image = XGetImage(x, event.xmap.window, 0, 0, kWindowWidth, kWindowHeight, AllPlanes, ZPixmap);
        ASSERT_NE(image, nullptr);
        Screenshot shot;
        const bool taken = shot.from_ximage(*image);
        XDestroyImage(image);
        ASSERT_TRUE(taken);
        first = shot;
        window = event.xmap.window;
    }
    ASSERT_TRUE(first.has_value()) << "the window was not mapped; stderr:\n" << demo.err();
    EXPECT_EQ(default_look(*first), "") << "the first picture read back from the mapped window";
    close_and_expect_success(demo, window);
}

TEST_F(X11Demo, EachClickWritesItsLineAndADoubleClickTwo) {
    xtest::Watchdog watchdog(60, "X11Demo.EachClickWritesItsLineAndADoubleClickTwo");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(false)));
    struct Case {
        Place place;
        const char* line;
    };
    const Case cases[] = {{kButton1, kLine1}, {kButton2, kLine2}, {kButton3, kLine3}, {kButton4, kLine4}};
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        ASSERT_TRUE(move_to(id, c.place.x + c.place.width / 2, c.place.y + c.place.height / 2));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(c.line);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << c.line << "\"";
    }
    // A double click is two clicks: two lines. Also at the buttons' edges
    // (a corner pixel belongs to the button).
    ASSERT_TRUE(move_to(id, kButton3.x + 20, kButton3.y + 5));
    ASSERT_TRUE(xtest::xdotool({"click", "--repeat", "2", "--delay", "60", "1"}));
    expected.insert(expected.end(), {kLine3, kLine3});
    ASSERT_TRUE(expect_lines(demo, expected)) << "after a double click on button 3";
    ASSERT_TRUE(move_to(id, kButton1.x, kButton1.y));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine1);
    ASSERT_TRUE(move_to(id, kButton4.x + kButton4.width - 1, kButton4.y + kButton4.height - 1));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine4);
    ASSERT_TRUE(expect_lines(demo, expected)) << "after clicks on corner pixels of buttons 1 and 4";
    // A click on the empty area and one in the one-pixel gap between two
    // buttons write nothing.
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, kButton1.x + kButton1.width + 5, kButton1.y + 5));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, 20, kButton2.y - 1));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(move_to(id, kButton2.x + 30, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    expected.push_back(kLine2);
    EXPECT_TRUE(expect_lines(demo, expected)) << "clicks away from the buttons wrote something";
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, HoveredAndPressedImagesFollowThePointer) {
    xtest::Watchdog watchdog(60, "X11Demo.HoveredAndPressedImagesFollowThePointer");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_NO_FATAL_FAILURE(button4_follows_the_pointer(demo, id));

    // Button 1, default look: pressed swaps the edge colours, and the text
    // moves one pixel right and down.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    std::optional<Screenshot> hovered;
    ASSERT_TRUE(wait_screen(id, [&](const Screenshot& shot) {
        hovered = shot;
        return mismatches(shot, kButton1, button1_edges(false));
    }));
    ASSERT_TRUE(xtest::press(1));
    std::optional<Screenshot> pressed;
    EXPECT_TRUE(wait_screen(id, [&](const Screenshot& shot) {
        pressed = shot;
        return mismatches(shot, kButton1, button1_edges(true));
    })) << "button 1 pressed";
    ASSERT_TRUE(pressed && hovered);
    int text_pixels = 0, moved = 0;
    for (int y = 2; y < kButton1.height - 3; ++y)
        for (int x = 2; x < kButton1.width - 3; ++x) {
            const Rgb before = hovered->pixel(kButton1.x + x, kButton1.y + y);
            if (before == kFace) continue;
            ++text_pixels;
            if (!(pressed->pixel(kButton1.x + x + 1, kButton1.y + y + 1) == before)) ++moved;
        }
    EXPECT_GT(text_pixels, 50) << "button 1 shows no text";
    EXPECT_EQ(moved, 0) << "of " << text_pixels << " text pixels, " << moved
                        << " are not found one pixel right and down once pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false))) << "button 1 after the click";
    EXPECT_TRUE(expect_lines(demo, {kLine4, kLine1}));
    close_and_expect_success(demo, id);
}

// Without shared memory (a remote display, say) the changed rectangles go
// through the connection: the same looks follow the pointer.
class X11DemoNoSharedMemory : public X11Demo {
protected:
    static void SetUpTestSuite() {
        server_ = std::make_unique<xtest::Xvfb>();
        if (!server_->start(&start_error_, 1024, 768, 15000, {"-extension", "MIT-SHM"})) server_.reset();
    }
};

TEST_F(X11DemoNoSharedMemory, HoveredAndPressedImagesFollowThePointer) {
    xtest::Watchdog watchdog(60, "X11DemoNoSharedMemory.HoveredAndPressedImagesFollowThePointer");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_NO_FATAL_FAILURE(button4_follows_the_pointer(demo, id));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, ReleaseAwayFromTheButtonGivesUpThePress) {
    xtest::Watchdog watchdog(60, "X11Demo.ReleaseAwayFromTheButtonGivesUpThePress");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(wait_look(id, kButton4, button4_hovered()));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "pressed button 4 once the pointer left it";
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered()))
        << "back on button 4 after a release elsewhere: hovered, not pressed";

    // The same with button 1, then a real click: it must be the only line
    // (the given-up presses wrote nothing before it).
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false))) << "button 1 after a release elsewhere";
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {kLine2}));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, LeavingTheWindowWhilePressedGivesUpThePress) {
    xtest::Watchdog watchdog(60, "X11Demo.LeavingTheWindowWhilePressedGivesUpThePress");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    // Out of the window, both past its right edge and past its left edge
    // (the window is centred on a 1024x768 screen), then back, still held.
    ASSERT_TRUE(move_to(id, kWindowWidth + 40, kWindowHeight / 2));
    ASSERT_TRUE(move_to(0, 5, 5));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 with the pointer outside the window";
    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered()))
        << "back on button 4, button still held: hovered, not pressed";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the release";

    // A click afterwards is the only line.
    ASSERT_TRUE(move_to(id, kButton3.x + 50, kButton3.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {kLine3})) << "a press given up by leaving the window wrote a line";
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, PressSurvivesAVisitToTheEmptyArea) {
    xtest::Watchdog watchdog(60, "X11Demo.PressSurvivesAVisitToTheEmptyArea");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));

    ASSERT_TRUE(move_to(id, kButton4.x + 60, kButton4.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed()));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    EXPECT_TRUE(wait_look(id, kButton4, button4_normal())) << "button 4 with the pointer away";
    ASSERT_TRUE(move_to(id, kButton4.x + 100, kButton4.y + 20));
    EXPECT_TRUE(wait_look(id, kButton4, button4_pressed())) << "button 4 pressed again when the pointer returns";
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(demo, {kLine4}));
    EXPECT_TRUE(wait_look(id, kButton4, button4_hovered())) << "button 4 after the click";

    // A second round on button 1, over another button on the way: still
    // one line, for button 1 only.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(false)));
    ASSERT_TRUE(move_to(id, kButton1.x + 20, kButton1.y + 20));
    EXPECT_TRUE(wait_look(id, kButton1, button1_edges(true)));
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(demo, {kLine4, kLine1}));
    close_and_expect_success(demo, id);
}

// ------------------------------------------------------------- the keyboard

// The focus indicator: a dotted rectangle inset 2 pixels, every other pixel
// of it in `ink`, the ones between left as the interior.
std::vector<Probe> indicator(const Place& place, const Rgb& ink, const Rgb& interior) {
    const int r = place.width - 3, b = place.height - 3;
    return {{2, 2, ink}, {4, 2, ink}, {3, 2, interior}, {2, 4, ink}, {2, 5, interior},
            {r, b - (r + b) % 2, ink}, {20, b - (20 + b) % 2, ink}, {r - (r + 2) % 2, 2, ink}};
}

std::vector<Probe> no_indicator(const Place& place, const Rgb& interior) {
    return {{2, 2, interior}, {4, 2, interior}, {2, 4, interior}, {place.width - 3, 2, interior}};
}

// Gives the window the keyboard: the pointer on its empty area (no window
// manager: the keyboard follows the pointer) and the X input focus.
void give_keyboard(unsigned long id) {
    ASSERT_TRUE(xtest::move_pointer(id, kEmptyX, kEmptyY));
    xtest::xdotool({"windowfocus", "--sync", std::to_string(id)});
}

TEST_F(X11Demo, TabThenSpaceClicksTheFirstButtonAndShiftTabGoesBack) {
    xtest::Watchdog watchdog(60, "X11Demo.TabThenSpaceClicksTheFirstButtonAndShiftTabGoesBack");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    // Pointer moves, presses and clicks draw no indicator.
    ASSERT_TRUE(move_to(id, kButton1.x + 50, kButton1.y + 12));
    ASSERT_TRUE(xtest::click(1));
    ASSERT_TRUE(expect_lines(demo, {kLine1}));
    give_keyboard(id);
    EXPECT_TRUE(wait_look(id, kButton1, no_indicator(kButton1, kFace))) << "no indicator before any key";
    EXPECT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace)));

    // The click gave button 1 the focus: Tab goes on to button 2; Shift+Tab
    // comes back to 1, Space clicks it.
    ASSERT_TRUE(xtest::xdotool({"key", "Tab"}));
    EXPECT_TRUE(wait_look(id, kButton2, indicator(kButton2, Rgb{0, 0, 0}, kFace))) << "button 2 focused";
    ASSERT_TRUE(xtest::xdotool({"key", "shift+Tab"}));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace))) << "button 1 focused";
    EXPECT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace))) << "button 2 no longer";
    ASSERT_TRUE(xtest::xdotool({"key", "space"}));
    ASSERT_TRUE(expect_lines(demo, {kLine1, kLine1}));
    // Shift+Tab from the first wraps round to the last.
    ASSERT_TRUE(xtest::xdotool({"key", "shift+Tab", "Return"}));
    EXPECT_TRUE(expect_lines(demo, {kLine1, kLine1, kLine4}));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, TabThenSpaceFromAFreshStart) {
    xtest::Watchdog watchdog(60, "X11Demo.TabThenSpaceFromAFreshStart");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "space"}));
    EXPECT_TRUE(expect_lines(demo, {kLine1}));
    EXPECT_TRUE(wait_look(id, kButton1, indicator(kButton1, Rgb{0, 0, 0}, kFace)));
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, FourTabsThenReturnClicksTheFourthButton) {
    xtest::Watchdog watchdog(60, "X11Demo.FourTabsThenReturnClicksTheFourthButton");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    give_keyboard(id);
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "Tab", "Tab"}));
    // Button 3's interior is dark green: a white indicator.
    EXPECT_TRUE(wait_look(id, kButton3, indicator(kButton3, kWhite, kGreen)));
    ASSERT_TRUE(xtest::xdotool({"key", "Tab", "Return"}));
    EXPECT_TRUE(expect_lines(demo, {kLine4}));
    EXPECT_TRUE(wait_look(id, kButton3, no_indicator(kButton3, kGreen)));
    close_and_expect_success(demo, id);
}

// The drag-off / drag-on sequence in a program that has only the public
// header and the event routine: no click.
TEST_F(X11Demo, APublicLoopReportsNoClickForPressesGivenUp) {
    xtest::Watchdog watchdog(60, "X11Demo.APublicLoopReportsNoClickForPressesGivenUp");
    Demo program;
    Demo::Options options;
    options.program = BOUTON_BOUCLE_PUBLIQUE;
    const unsigned long id = launch(program, options);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton2, no_indicator(kButton2, kFace)));
    const Place button{10, 10, 128, 25};
    // Press, drag to the empty area, release there, come back: hovered.
    ASSERT_TRUE(move_to(id, button.x + 50, button.y + 12));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(id, button.x + 60, button.y + 12));
    // (The program's colours are red + green * 256 + blue * 65536: its
    // hovered gradient runs from red to orange.)
    EXPECT_TRUE(wait_look(id, button, {{0, 0, kWhite}, {127, 24, kGrey}, {3, 3, kRed, 12}}))
        << "back on the button: hovered, not pressed";
    // Press on the empty area, drag onto the button, release: no click.
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(move_to(id, button.x + 50, button.y + 12));
    ASSERT_TRUE(xtest::release(1));
    EXPECT_TRUE(expect_lines(program, {}));
    // A real click is reported.
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(program, {"clicked 1"}));
    close_and_expect_success(program, id);
}

TEST_F(X11Demo, StartsQuicklyAndEndsOnACloseRequest) {
    xtest::Watchdog watchdog(60, "X11Demo.StartsQuicklyAndEndsOnACloseRequest");
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start({server_->display(), {}, {}, {}}, &reason)) << reason;
    // From the spawn to a first frame: the window exists and button 1's
    // top-left pixel is white.
    const unsigned long id = demo.window(10000);
    const std::int64_t window_ms = xtest::ms_since(demo.started());
    ASSERT_NE(id, 0u) << "stderr:\n" << demo.err();
    bool drawn = xtest::poll_until(
        [&] {
            const auto shot = xtest::screenshot(id);
            return shot && shot->pixel(kButton1.x, kButton1.y) == kWhite;
        },
        10000, 5);
    const std::int64_t elapsed = xtest::ms_since(demo.started());
    ASSERT_TRUE(drawn);
    // Both figures include the polling (an xdotool or xwd run each time).
    std::printf("start-up: window found after %lld ms, first frame seen after %lld ms\n",
                static_cast<long long>(window_ms), static_cast<long long>(elapsed));
    RecordProperty("startup_ms", std::to_string(elapsed));
    EXPECT_LT(elapsed, 5000);

    ASSERT_TRUE(xtest::send_close_request(id));
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after a close request";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(demo.err().empty()) << demo.err();
    const xtest::CommandResult left =
        xtest::run({"xdotool", "search", "--all", "--pid", std::to_string(demo.pid()), "--name", "windows"});
    EXPECT_TRUE(left.output.empty());
}

TEST_F(X11Demo, WaitsWithoutCpuAndInLittleMemory) {
    xtest::Watchdog watchdog(60, "X11Demo.WaitsWithoutCpuAndInLittleMemory");
    Demo demo;
    const unsigned long id = launch(demo);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal()));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // start-up's last events
    const long before = xtest::process_cpu_ticks(demo.pid());
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long after = xtest::process_cpu_ticks(demo.pid());
    ASSERT_GE(before, 0) << "cannot read /proc/" << demo.pid() << "/stat";
    ASSERT_GE(after, 0);
    const long used = after - before;
    long rss_kb = -1;
    {
        std::ifstream status("/proc/" + std::to_string(demo.pid()) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) rss_kb = std::atol(line.c_str() + 6);
    }
    std::printf("CPU ticks in 5 s of waiting: %ld; resident memory: %ld kB (%.1f MB)\n", used, rss_kb,
                rss_kb / 1024.0);
    RecordProperty("idle_ticks", std::to_string(used));
    RecordProperty("rss_kb", std::to_string(rss_kb));
    EXPECT_LE(used, 1) << "the demonstration used CPU while nothing happened";
    ASSERT_GT(rss_kb, 0) << "no VmRSS in /proc/" << demo.pid() << "/status";
#if !defined(__SANITIZE_ADDRESS__)
    // The sanitizers' shadow memory makes the figure meaningless in that build.
    EXPECT_LE(rss_kb, 25 * 1024);
#endif
    close_and_expect_success(demo, id);
}

TEST_F(X11Demo, WithoutFontsButtonsShowWithoutTextAndTheReasonIsSaid) {
    xtest::Watchdog watchdog(60, "X11Demo.WithoutFontsButtonsShowWithoutTextAndTheReasonIsSaid");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string conf = dir.path() + "/fonts.conf";
    {
        std::ofstream out(conf);
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig>\n</fontconfig>\n";
    }
    const std::string cache = dir.path() + "/cache";
    ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
    Demo demo;
    const unsigned long id = launch(demo, {"", {"FONTCONFIG_FILE=" + conf, "XDG_CACHE_HOME=" + cache}, {}, {}});
    ASSERT_NE(id, 0u);
    EXPECT_TRUE(wait_screen(id, [](const Screenshot& shot) {
        std::string out = mismatches(shot, kButton1, button1_edges(false));
        for (int x = 2; x <= 112; ++x)
            if (!(shot.pixel(kButton1.x + x, kButton1.y + 12) == kFace))
                return out + " button 1 row 12 has " + xtest::to_string(shot.pixel(kButton1.x + x, kButton1.y + 12)) +
                       " at column " + std::to_string(x);
        // Button 4's own text is missing too: right of its picture, row 12
        // is the gradient's colour all along.
        out += mismatches(shot, kButton4, button4_normal());
        const Rgb row = shot.pixel(kButton4.x + 24, kButton4.y + 12);
        for (int x = 24; x <= 125; ++x)
            if (!(shot.pixel(kButton4.x + x, kButton4.y + 12) == row))
                return out + " button 4 row 12 changes at column " + std::to_string(x);
        return out;
    })) << "buttons without fonts";
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    EXPECT_NE(lines[0].find("font"), std::string::npos) << lines[0];
    // Clicks still work.
    ASSERT_TRUE(move_to(id, kButton2.x + 50, kButton2.y + 12));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, {lines[0], kLine2}));
    close_and_expect_success(demo, id);
}

TEST(X11DemoNoDisplay, SaysWhyTheWindowCouldNotBeOpenedAndExitsWithOne) {
    xtest::Watchdog watchdog(60, "X11DemoNoDisplay.SaysWhyTheWindowCouldNotBeOpenedAndExitsWithOne");
    Demo demo;
    std::string reason;
    ASSERT_TRUE(demo.start({}, &reason)) << reason;  // no DISPLAY, no WAYLAND_DISPLAY
    const std::optional<int> status = demo.wait_exit(20000);
    ASSERT_TRUE(status.has_value()) << "still running without a display";
    EXPECT_EQ(*status, 1);
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    const std::string prefix = "bouton-demo: the window could not be opened: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u) << lines[0];
    const std::string why = lines[0].substr(prefix.size());
    EXPECT_NE(why.find("DISPLAY"), std::string::npos) << "the reason does not name the display: " << lines[0];
}

// The X server goes away under a running demonstration: the program says so
// and ends with status 1 at once, instead of hanging in its exit path.
TEST(X11DemoServerLost, EndsWithAClearLineWhenTheXServerGoesAway) {
    xtest::Watchdog watchdog(60, "X11DemoServerLost.EndsWithAClearLineWhenTheXServerGoesAway");
    xtest::Xvfb server;
    std::string reason;
    ASSERT_TRUE(server.start(&reason, 800, 600)) << reason;
    Demo demo;
    Demo::Options options;
    options.display = server.display();
    ASSERT_TRUE(demo.start(options, &reason)) << reason;
    // xdotool talks to the private server too.
    const char* old_display = std::getenv("DISPLAY");
    const std::string saved = old_display ? old_display : "";
    setenv("DISPLAY", server.display().c_str(), 1);
    struct Restore {
        std::string value;
        bool had;
        ~Restore() { had ? setenv("DISPLAY", value.c_str(), 1) : unsetenv("DISPLAY"); }
    } restore{saved, old_display != nullptr};
    const bool shown = xtest::poll_until(
        [&] {
            return !xtest::run({"xdotool", "search", "--all", "--pid", std::to_string(demo.pid()), "--name",
                                "windows"},
                               5000)
                        .output.empty();
        },
        20000, 50);
    ASSERT_TRUE(shown) << "stderr:\n" << demo.err();
    server.stop();
    const std::optional<int> status = demo.wait_exit(10000);
    ASSERT_TRUE(status.has_value()) << "still running 10 s after its X server ended";
    EXPECT_EQ(*status, 1);
    const std::vector<std::string> lines = demo.err_lines();
    ASSERT_EQ(lines.size(), 1u) << "stderr:\n" << demo.err();
    EXPECT_NE(lines[0].find("lost the connection to the X server"), std::string::npos) << lines[0];
}

// The demonstration under valgrind: memcheck finds no invalid access and no
// definite leak of ours (tests/valgrind.supp holds what belongs to the
// system's libraries). Slow, so it runs only with BOUTON_VALGRIND=1
// (scripts/test.d/valgrind.sh).
TEST_F(X11Demo, ValgrindRun) {
    const char* wanted = std::getenv("BOUTON_VALGRIND");
    if (!wanted || std::string(wanted) != "1") GTEST_SKIP() << "set BOUTON_VALGRIND=1 to run it";
    ASSERT_TRUE(xtest::have_program("valgrind")) << "valgrind is not installed (Debian package valgrind)";
    xtest::Watchdog watchdog(600, "X11Demo.ValgrindRun");
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    // One log a process: helpers SDL may fork (a D-Bus launcher) write
    // their own.
    const std::string log = dir.path() + "/valgrind.%p.log";
    Demo demo;
    const std::vector<std::string> wrapper = {
        "valgrind",
        "--error-exitcode=3",
        "--leak-check=full",
        "--errors-for-leak-kinds=definite",
        "--suppressions=" BOUTON_SOURCE_DIR "/tests/valgrind.supp",
        "--gen-suppressions=all",
        "--num-callers=30",
        "--log-file=" + log,
    };
    auto show_log = [&] {
        std::string text;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path(), ignored)) {
            if (entry.path().filename().string().rfind("valgrind.", 0) != 0) continue;
            std::ifstream in(entry.path());
            text += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
        return text;
    };
    const unsigned long id = launch(demo, {"", {}, wrapper, {}}, 120000);
    ASSERT_NE(id, 0u) << show_log();
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal(), 60000)) << show_log();

    // Hover, press and click every button; one press given up.
    const Place places[] = {kButton1, kButton2, kButton3, kButton4};
    const char* const lines[] = {kLine1, kLine2, kLine3, kLine4};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(move_to(id, places[i].x + 40, places[i].y + 12));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected, 60000)) << show_log();
    }
    ASSERT_TRUE(xtest::press(1));
    ASSERT_TRUE(wait_look(id, kButton4, button4_pressed(), 60000));
    ASSERT_TRUE(move_to(id, kEmptyX, kEmptyY));
    ASSERT_TRUE(xtest::release(1));
    ASSERT_TRUE(move_to(0, 5, 5));
    ASSERT_TRUE(wait_look(id, kButton4, button4_normal(), 60000));

    ASSERT_TRUE(xtest::send_close_request(id));
    const std::optional<int> status = demo.wait_exit(180000);
    ASSERT_TRUE(status.has_value()) << "still running under valgrind 180 s after a close request";
    const std::string text = show_log();
    std::printf("%s", text.c_str());
    EXPECT_EQ(*status, 0) << "3 means valgrind found errors (see its log above)";
    EXPECT_TRUE(expect_lines(demo, expected, 0));
}

// Under BOUTON_SCALE=2 the window is 1000 x 600 device pixels, every
// button sits at twice its logical place and size, and a click at the
// device position of each button writes its line. With
// BOUTON_SCREENSHOT_DIR set, the window is saved there as window-scale2.png.
TEST_F(X11Demo, AtScaleTwoTheWindowDoublesAndClicksLandOnTheirButtons) {
    xtest::Watchdog watchdog(60, "X11Demo.AtScaleTwoTheWindowDoublesAndClicksLandOnTheirButtons");
    Demo demo;
    Demo::Options options;
    options.environment.push_back("BOUTON_SCALE=2");
    const unsigned long id = launch(demo, options);
    ASSERT_NE(id, 0u);
    std::optional<xtest::Screenshot> shot;
    const Place b4{2 * kButton4.x, 2 * kButton4.y, 2 * kButton4.width, 2 * kButton4.height};
    const Rgb red{255, 0, 0};
    ASSERT_TRUE(xtest::poll_until(
        [&] {
            shot = xtest::screenshot(id);
            // Drawn: button 1's top-left pixel (device (20, 20)) is white,
            // and button 4's red top border is two device rows thick.
            return shot && shot->width() == 2 * kWindowWidth && shot->height() == 2 * kWindowHeight &&
                   shot->pixel(20, 20) == kWhite && shot->pixel(b4.x + 100, b4.y) == red &&
                   shot->pixel(b4.x + 100, b4.y + 1) == red && !(shot->pixel(b4.x + 100, b4.y + 2) == red);
        },
        10000, 20))
        << "no 1000 x 600 window with its buttons drawn at scale 2"
        << (shot ? " (got " + std::to_string(shot->width()) + " x " + std::to_string(shot->height()) + ")" : "");
    if (const char* dir = std::getenv("BOUTON_SCREENSHOT_DIR")) {
        ASSERT_TRUE(xtest::save_png(*shot, std::string(dir) + "/window-scale2.png"));
    }
    const Place places[] = {kButton1, kButton2, kButton3, kButton4};
    const char* const lines[] = {kLine1, kLine2, kLine3, kLine4};
    std::vector<std::string> expected;
    for (int i = 0; i < 4; ++i) {
        // Near the far corner of each button: only right at scale 2.
        ASSERT_TRUE(move_to(id, 2 * (places[i].x + places[i].width) - 3, 2 * (places[i].y + places[i].height) - 3));
        ASSERT_TRUE(xtest::click(1));
        expected.push_back(lines[i]);
        ASSERT_TRUE(expect_lines(demo, expected)) << "after a click on the button writing \"" << lines[i] << "\"";
    }
    // Just outside button 1 in device pixels: nothing.
    ASSERT_TRUE(move_to(id, 2 * (kButton1.x + kButton1.width) + 1, 2 * kButton1.y + 10));
    ASSERT_TRUE(xtest::click(1));
    EXPECT_TRUE(expect_lines(demo, expected));
    close_and_expect_success(demo, id);
}

}  // namespace
