// bouton-startup-bench: what a user sees of a program's start, measured from
// the X server's side, for several programs in interleaved runs.
//
//   bouton-startup-bench [--runs N] [--hovers N] [--idle-seconds S]
//                        [--size WxH] NAME=PROGRAM ... REFERENCE=PROGRAM
//
// Needs $DISPLAY (bench/measure_x11.sh starts an Xvfb) with no window
// manager. For each run and program (the order alternates between runs) it
// starts the program and watches the server for a top-level window of the
// given size (default 500 x 300):
//  - pictures: the window's content read back as it is mapped and after
//    every batch of drawing the server reports on it (DAMAGE extension);
//    each change is one picture a user may see. Once nothing is drawn for a
//    while, the last picture is the complete one: "pictures" counts those
//    shown up to and including it (1: the first picture on screen is the
//    complete one), and "first complete picture" is the time from the start
//    of the program to it.
//  - resident memory from /proc once the window has settled: total,
//    anonymous, file-backed and shared memory.
//  - hover latency: the pointer is warped onto the fourth button and off it
//    again; the time from the warp to the server's report of the redraw.
//  - idle CPU: clock ticks used while nobody touches the window (first run).
// It prints the medians and their ratios to the last program, which is the
// reference.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <signal.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from a to b as a double; the result is negative when b comes before a.
double ms_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// One program to measure. name is the label before the '=' on the command line and keys both the
// samples and the summary; path is what execl runs, with no arguments.
struct Program {
    std::string name, path;
};

// The readings of one run of one program. NAN and -1 mark what was not measured. ok is set only
// when the window was mapped and at least one picture was read, and only then are the count,
// memory, hover and idle values filled; median() later drops the NAN values.
struct Sample {
    bool ok = false;
    double mapped_ms = NAN, complete_ms = NAN;
    int pictures = 0;
    double rss_mb = NAN, anon_mb = NAN, file_mb = NAN, shmem_mb = NAN;
    double hover_ms = NAN;
    long idle_ticks = -1;
};

// Settings from the command line with their defaults. programs keeps the order given, and its last
// entry is the reference for every ratio.
struct Options {
    int runs = 10;
    int hovers = 20;
    double idle_seconds = 5;
    int width = 500, height = 300;
    std::vector<Program> programs;
};

// Installed as Xlib's error handler, so that a request on a window that has already gone returns 0
// instead of ending this process through the default handler.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

// Follows one program's window at a time. start() must succeed once before any run(); run() resets
// the members from window_ to pictures_, so each run begins with no window and no pictures.
class Watcher {
public:
    explicit Watcher(Display* display) : dpy_(display), root_(DefaultRootWindow(display)) {}

    // Records the DAMAGE event base, since XDamageNotify events arrive as damage_event_ +
    // XDamageNotify. It also selects SubstructureNotify on the root, so that CreateNotify and
    // MapNotify of top-level windows reach this client.
    bool start() {
        int error_base = 0;
        if (!XDamageQueryExtension(dpy_, &damage_event_, &error_base)) {
            std::fprintf(stderr, "the X server has no DAMAGE extension\n");
            return false;
        }
        // Tells the server which DAMAGE version this client speaks (1.1 asked for) before any
        // damage object is created.
        int major = 1, minor = 1;
        XDamageQueryVersion(dpy_, &major, &minor);
        XSetErrorHandler(ignore_x_errors);
        XSelectInput(dpy_, root_, SubstructureNotifyMask);
        XSync(dpy_, False);
        return true;
    }

    Sample run(const Program& program, const Options& options, bool measure_idle) {
        Sample sample;
        // Discards events left from the previous program so they are not counted in this run.
        drain();
        // Taken before fork, so the times include starting the process and exec.
        const Clock::time_point start = Clock::now();
        const pid_t pid = fork();
        if (pid < 0) return sample;
        if (pid == 0) {
            // The child's output goes to /dev/null, so its messages do not mix with the per-run
            // lines printed on stderr.
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            execl(program.path.c_str(), program.path.c_str(), static_cast<char*>(nullptr));
            // If exec fails, no window appears; the loop then runs to the 10 s deadline and the
            // sample stays not ok.
            _exit(127);
        }
        window_ = 0;
        damage_ = 0;
        mapped_ = false;
        pictures_.clear();
        Clock::time_point last_change = start;
        // Hard cap: a program whose window never maps ends its run here.
        const Clock::time_point deadline = start + std::chrono::seconds(10);
        // Until the window has been quiet for a while after its map.
        while (Clock::now() < deadline) {
            // Ends once 300 ms pass without a new picture after the map. last_change moves only
            // when observe() sees different pixels, so damage that changes nothing does not extend
            // the wait.
            if (mapped_ && ms_between(last_change, Clock::now()) > 300) break;
            // The 20 ms wait keeps the quiet check and the deadline retested even when no events
            // come.
            if (!wait_for_event(20)) continue;
            XEvent event;
            XNextEvent(dpy_, &event);
            // Only the first matching window counts: a direct child of the root, not
            // override-redirect (so not a menu or tooltip), of exactly the requested size.
            if (event.type == CreateNotify && !window_) {
                const XCreateWindowEvent& c = event.xcreatewindow;
                if (c.parent == root_ && !c.override_redirect && c.width == options.width &&
                    c.height == options.height) {
                    window_ = c.window;
                    // Raw rectangles send one notify per drawn area, which is why a batch is
                    // collapsed below.
                    damage_ = XDamageCreate(dpy_, window_, XDamageReportRawRectangles);
                    // Flushed so the damage object exists on the server as early as possible after
                    // the window is created.
                    XFlush(dpy_);
                }
            } else if (event.type == MapNotify && window_ && event.xmap.window == window_) {
                // The first picture is read at map time, so a window mapped already drawn counts
                // as one picture.
                mapped_ = true;
                sample.mapped_ms = ms_between(start, Clock::now());
                observe(start);
                last_change = Clock::now();
            } else if (event.type == damage_event_ + XDamageNotify && mapped_ &&
                       reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window_) {
                // Take the whole batch already reported, then one reading.
                XEvent more;
                // Removes every queued damage notification, of any drawable, so a whole batch of
                // drawing gives a single readback.
                while (XCheckTypedEvent(dpy_, damage_event_ + XDamageNotify, &more)) {
                }
                if (observe(start)) last_change = Clock::now();
            }
        }
        // The last picture is the complete one, and the first picture equal to it gives the count
        // and the time. For example, with readings A, B, C, B the complete picture is B, so
        // pictures is 2 and complete_ms is the time of the first B.
        if (mapped_ && !pictures_.empty()) {
            const std::vector<std::uint8_t>& complete = pictures_.back().pixels;
            for (std::size_t i = 0; i < pictures_.size(); ++i) {
                if (pictures_[i].pixels == complete) {
                    sample.pictures = static_cast<int>(i + 1);
                    sample.complete_ms = pictures_[i].ms;
                    break;
                }
            }
            // These readings are taken while the program is still running and idle, before it is
            // killed.
            read_memory(pid, sample);
            sample.hover_ms = hover(options);
            // Idle CPU is measured only when main asks for it, in the first run.
            if (measure_idle) sample.idle_ticks = idle_ticks(pid, options.idle_seconds);
            sample.ok = true;
        }
        // SIGTERM, then waitpid reaps the child; the XSync round trip absorbs the errors caused by
        // the destroyed window before the next run drains.
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        XSync(dpy_, False);
        return sample;
    }

private:
    // One distinct readback: the raw XGetImage bytes and the milliseconds from the program's start
    // to the reading.
    struct Picture {
        std::vector<std::uint8_t> pixels;
        double ms = 0;
    };

    // XPending is checked first because Xlib may already hold events read from the socket, which
    // select would not see. timeout_ms must stay below 1000, since all of it goes into tv_usec.
    bool wait_for_event(int timeout_ms) {
        if (XPending(dpy_)) return true;
        const int fd = ConnectionNumber(dpy_);
        fd_set set;
        FD_ZERO(&set);
        FD_SET(fd, &set);
        timeval tv{0, timeout_ms * 1000};
        select(fd + 1, &set, nullptr, nullptr, &tv);
        return XPending(dpy_) > 0;
    }

    // XSync makes every event the server has sent so far arrive in the queue; then they are all
    // discarded.
    void drain() {
        XSync(dpy_, False);
        XEvent event;
        while (XPending(dpy_)) XNextEvent(dpy_, &event);
    }

    // Reads the whole window at its current size; returns nullopt once the window is gone. The
    // bytes include each row's padding up to bytes_per_line, which equal pictures share.
    std::optional<std::vector<std::uint8_t>> read_window() {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(dpy_, window_, &attributes)) return std::nullopt;
        XImage* image = XGetImage(dpy_, window_, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
        if (!image) return std::nullopt;
        std::vector<std::uint8_t> pixels(image->data, image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                                                        static_cast<std::size_t>(image->height));
        XDestroyImage(image);
        return pixels;
    }

    // Reads the window; true when it shows something new.
    bool observe(Clock::time_point start) {
        // The time is taken before the readback, so XGetImage's own cost is not added to the
        // picture's time.
        const double at = ms_between(start, Clock::now());
        auto pixels = read_window();
        if (!pixels) return false;
        // A picture is compared only with the one before it, so an earlier look can appear again
        // later in the list.
        if (!pictures_.empty() && pictures_.back().pixels == *pixels) return false;
        pictures_.push_back(Picture{std::move(*pixels), at});
        return true;
    }

    // Converts the kB fields of /proc/<pid>/status to MB by dividing by 1024; a missing key leaves
    // its field at NAN.
    static void read_memory(pid_t pid, Sample& sample) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            std::istringstream fields(line);
            std::string key;
            double kb = 0;
            fields >> key >> kb;
            if (key == "VmRSS:") sample.rss_mb = kb / 1024;
            if (key == "RssAnon:") sample.anon_mb = kb / 1024;
            if (key == "RssFile:") sample.file_mb = kb / 1024;
            if (key == "RssShmem:") sample.shmem_mb = kb / 1024;
        }
    }

    // The command name in /proc/<pid>/stat may hold spaces or ')', so the field split starts after
    // the last ')'. Skipping ") " lands on field 3, and fields 14 and 15, utime and stime, are
    // counted in clock ticks. The result is -1 when no ')' is found.
    static long cpu_ticks(pid_t pid) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) return -1;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && fields >> field; ++i) {
            if (i == 14) utime = std::atol(field.c_str());
            if (i == 15) stime = std::atol(field.c_str());
        }
        return utime + stime;
    }

    // Ticks used over the sleep; -1 if either reading failed, for example because the process had
    // ended.
    long idle_ticks(pid_t pid, double seconds) {
        drain();
        const long before = cpu_ticks(pid);
        usleep(static_cast<useconds_t>(seconds * 1e6));
        const long after = cpu_ticks(pid);
        return (before < 0 || after < 0) ? -1 : after - before;
    }

    // Median time from a pointer warp onto (or off) the fourth button (whose
    // hovered image differs from its normal one in the demonstration) to the
    // redraw the server reports.
    double hover(const Options& options) {
        // The window's top-left corner in root coordinates; the warps below are offsets from it.
        int x = 0, y = 0;
        Window child = 0;
        if (!XTranslateCoordinates(dpy_, window_, root_, 0, 0, &x, &y, &child)) return NAN;
        std::vector<double> times;
        for (int i = 0; i < options.hovers; ++i) {
            // Even rounds warp to (60, 100) inside the window, odd rounds to (300, 200); with the
            // default of 20 hovers that makes 10 of each.
            const bool onto = i % 2 == 0;
            // Draining before each warp keeps an earlier damage report from being timed as this
            // warp's redraw.
            drain();
            const Clock::time_point warp = Clock::now();
            XWarpPointer(dpy_, None, root_, 0, 0, 0, 0, x + (onto ? 60 : 300), y + (onto ? 100 : 200));
            XFlush(dpy_);
            // A warp with no damage report on the window within 500 ms adds no time.
            const Clock::time_point give_up = warp + std::chrono::milliseconds(500);
            bool seen = false;
            while (!seen && Clock::now() < give_up) {
                if (!wait_for_event(10)) continue;
                XEvent event;
                XNextEvent(dpy_, &event);
                if (event.type == damage_event_ + XDamageNotify &&
                    reinterpret_cast<XDamageNotifyEvent&>(event).drawable == window_) {
                    times.push_back(ms_between(warp, Clock::now()));
                    seen = true;
                }
            }
            usleep(20000);  // let the program go back to waiting
        }
        if (times.empty()) return NAN;
        std::sort(times.begin(), times.end());
        // The element at size / 2, so for an even count this takes the upper middle one: with 20
        // times, index 10. It does not average like median().
        return times[times.size() / 2];
    }

    Display* dpy_;
    Window root_;
    int damage_event_ = 0;
    Window window_ = 0;
    Damage damage_ = 0;
    bool mapped_ = false;
    std::vector<Picture> pictures_;
};

// Drops NAN values, then returns the middle value, or the mean of the two middle ones for an even
// count: {3, NAN, 1, 2, 4} becomes {1, 2, 3, 4}, giving 2.5. An empty or all-NAN input gives NAN.
double median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return std::isnan(v); }), values.end());
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Flags take the following argument, and next() returns null at the end, which fails the parse.
// Values are clamped: runs to at least 1, so a non-number from atoi gives 1, and hovers and idle
// seconds to at least 0. Any argument with '=' after its first character is a program; anything
// else fails.
bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--runs") {
            const char* v = next();
            if (!v) return false;
            options.runs = std::max(1, std::atoi(v));
        } else if (arg == "--hovers") {
            const char* v = next();
            if (!v) return false;
            options.hovers = std::max(0, std::atoi(v));
        } else if (arg == "--idle-seconds") {
            const char* v = next();
            if (!v) return false;
            options.idle_seconds = std::max(0.0, std::atof(v));
        } else if (arg == "--size") {
            const char* v = next();
            // Both numbers must match the WxH form, for example 500x300.
            if (!v || std::sscanf(v, "%dx%d", &options.width, &options.height) != 2) return false;
        } else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0) {
            options.programs.push_back(Program{arg.substr(0, eq), arg.substr(eq + 1)});
        } else {
            return false;
        }
    }
    return !options.programs.empty();
}

// Shows "–" when either value is NAN or the reference is not positive; otherwise two decimals, for
// example 12.3 against 10 gives "1.23×".
std::string ratio(double value, double reference) {
    if (std::isnan(value) || std::isnan(reference) || reference <= 0) return "–";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f×", value / reference);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--hovers N] [--idle-seconds S] [--size WxH] NAME=PROGRAM ... "
                     "REFERENCE=PROGRAM\n",
                     argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "cannot open the display (is DISPLAY set?)\n");
        return 1;
    }
    Watcher watcher(display);
    if (!watcher.start()) return 1;

    std::map<std::string, std::vector<Sample>> samples;
    for (int run = 0; run < options.runs; ++run) {
        std::vector<Program> order = options.programs;
        // Odd runs reverse the order, so a program in position i alternates with position n-1-i
        // and each of two programs goes first equally often over an even number of runs.
        if (run % 2) std::reverse(order.begin(), order.end());
        for (const Program& program : order) {
            // Idle CPU only in the first run, and only when --idle-seconds is above 0.
            const Sample s = watcher.run(program, options, run == 0 && options.idle_seconds > 0);
            samples[program.name].push_back(s);
            std::fprintf(stderr,
                         "run %2d %-14s %s map %6.1f ms, complete %6.1f ms, %d picture(s), RSS %.1f MB "
                         "(anon %.1f, file %.1f, shmem %.1f), hover %.2f ms\n",
                         run + 1, program.name.c_str(), s.ok ? "ok  " : "FAIL", s.mapped_ms, s.complete_ms,
                         s.pictures, s.rss_mb, s.anon_mb, s.file_mb, s.shmem_mb, s.hover_ms);
        }
    }
    // The display is closed before summarizing, since the summary needs no X calls.
    XCloseDisplay(display);

    struct Summary {
        double complete, pictures, most_pictures, rss, anon, file, shmem, hover;
        long idle;
        int failed;
    };
    std::map<std::string, Summary> summary;
    for (const Program& p : options.programs) {
        std::vector<double> complete, pictures, rss, anon, file, shmem, hover;
        // Value-initialisation sets failed to 0; idle stays -1 unless an ok run measured it.
        Summary s{};
        s.idle = -1;
        for (const Sample& x : samples[p.name]) {
            if (!x.ok) {
                ++s.failed;
                continue;
            }
            complete.push_back(x.complete_ms);
            pictures.push_back(x.pictures);
            rss.push_back(x.rss_mb);
            anon.push_back(x.anon_mb);
            file.push_back(x.file_mb);
            shmem.push_back(x.shmem_mb);
            hover.push_back(x.hover_ms);
            // Only the first run measures idle ticks, so at most one sample sets this.
            if (x.idle_ticks >= 0) s.idle = x.idle_ticks;
        }
        s.complete = median(complete);
        s.pictures = median(pictures);
        // The largest picture count over the ok runs, shown in brackets next to the median.
        s.most_pictures = pictures.empty() ? NAN : *std::max_element(pictures.begin(), pictures.end());
        s.rss = median(rss);
        s.anon = median(anon);
        s.file = median(file);
        s.shmem = median(shmem);
        s.hover = median(hover);
        summary[p.name] = s;
    }
    // Every ratio is taken against the last program given on the command line.
    const Summary& ref = summary[options.programs.back().name];
    double load = NAN;
    // The first field of /proc/loadavg, the one-minute load average; NAN if it cannot be read.
    if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = NAN;
        std::fclose(f);
    }
    std::printf("Medians of %d interleaved runs (load average %.1f); ratios to %s. Pictures: shown up to and "
                "including the complete one, median (most); 1: the first picture on screen is complete. "
                "Idle: CPU ticks over %.0f s.\n\n",
                options.runs, load, options.programs.back().name.c_str(), options.idle_seconds);
    // A Markdown table header, one row per program in the order given.
    std::printf("| program | first complete picture | pictures | resident | anonymous | file | shared | hover "
                "latency | idle CPU |\n|---|---|---|---|---|---|---|---|---|\n");
    int failed = 0;
    for (const Program& p : options.programs) {
        const Summary& s = summary[p.name];
        failed += s.failed;
        std::printf("| %s | %.1f ms (%s) | %.0f (%.0f) | %.1f MB (%s) | %.1f MB (%s) | %.1f MB | %.1f MB | %.2f ms (%s) | "
                    "%ld |\n",
                    p.name.c_str(), s.complete, ratio(s.complete, ref.complete).c_str(), s.pictures, s.most_pictures, s.rss,
                    ratio(s.rss, ref.rss).c_str(), s.anon, ratio(s.anon, ref.anon).c_str(), s.file, s.shmem,
                    s.hover, ratio(s.hover, ref.hover).c_str(), s.idle);
    }
    // Any failed run makes the exit status 1.
    if (failed) std::printf("\n%d run(s) failed: no window of the expected size was mapped\n", failed);
    return failed ? 1 : 0;
}
