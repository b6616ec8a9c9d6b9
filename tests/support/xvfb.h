// Helpers for tests that run in a real X server (tests/system/):
//  - Xvfb: starts a virtual X server on a free display number (the server
//    picks it and reports it through -displayfd once it accepts
//    connections, so there is no start-up race) and stops it again;
//  - run(): runs a command with a time limit and returns its output;
//  - Screenshot: an `xwd -root` or `xwd -id` capture, with the XWD file
//    parsed here (big-endian header, optional colour map, pixel rows);
//  - xdotool wrappers: find a window by title, move the pointer, click;
//  - send_close_request(): a WM_DELETE_WINDOW client message, what a window
//    manager sends when the user clicks the close box (`xdotool windowclose`
//    destroys the window instead, which is not a close request);
//  - thread_cpu_ticks(): CPU time of a thread, from /proc;
//  - Watchdog: ends the process with a message when a test hangs.
//
// Everything here is header-only and bounded in time: every wait takes a
// timeout. The tests link X11 (for send_close_request).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <png.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>


extern char** environ;

namespace xtest {

using Clock = std::chrono::steady_clock;

inline std::int64_t ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Calls `done` every `step_ms` until it returns true or `timeout_ms` passed;
// returns its last answer.
inline bool poll_until(const std::function<bool()>& done, int timeout_ms, int step_ms = 20) {
    const auto start = Clock::now();
    for (;;) {
        if (done()) return true;
        if (ms_since(start) >= timeout_ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(step_ms));
    }
}

// ------------------------------------------------------------------ commands

// Whether `program` is an executable file on PATH.
inline bool have_program(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::stringstream stream(dirs);
    std::string dir;
    while (std::getline(stream, dir, ':')) {
        if (dir.empty()) dir = ".";
        const std::string file = dir + "/" + program;
        if (access(file.c_str(), X_OK) == 0) return true;
    }
    return false;
}

struct CommandResult {
    int status = -1;        // exit status; -1 when it did not run or was killed
    bool timed_out = false;
    std::string output;     // standard output
    bool ok() const { return status == 0 && !timed_out; }
};

// Runs argv[0] (searched on PATH) with the current environment, standard
// input from /dev/null, standard error to /dev/null unless `keep_stderr`.
// A command still running after `timeout_ms` is killed.
inline CommandResult run(const std::vector<std::string>& argv, int timeout_ms = 10000,
                         bool keep_stderr = false) {
    CommandResult result;
    if (argv.empty()) return result;
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    if (!keep_stderr) posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    const auto start = Clock::now();
    char buffer[4096];
    for (;;) {
        const std::int64_t left = timeout_ms - ms_since(start);
        if (left <= 0) {
            result.timed_out = true;
            break;
        }
        pollfd fd{out[0], POLLIN, 0};
        const int ready = poll(&fd, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;  // time is checked above
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // end of output
        result.output.append(buffer, static_cast<std::size_t>(got));
    }
    close(out[0]);
    int status = 0;
    if (result.timed_out) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return result;
    }
    // Output closed: the command is ending; still do not wait forever.
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return result;
        if (ms_since(start) >= timeout_ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.timed_out = true;
            return result;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

// ------------------------------------------------------------------ Xvfb

class Xvfb {
public:
    Xvfb() = default;
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;
    ~Xvfb() { stop(); }

    // Starts the server with one screen of that size (24-bit) and the extra
    // arguments. Returns false with a reason (missing program, start
    // failure, no answer in time).
    bool start(std::string* reason = nullptr, int width = 1024, int height = 768,
               int timeout_ms = 15000, const std::vector<std::string>& extra_args = {}) {
        auto fail = [&](const std::string& why) {
            if (reason) *reason = why;
            stop();
            return false;
        };
        if (pid_ > 0) return true;
        if (!have_program("Xvfb"))
            return fail("Xvfb is not installed (Debian package xvfb); the X11 tests need it");
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return fail("pipe failed");
        char log_name[] = "/tmp/bouton-xvfb-XXXXXX";
        const int log = mkstemp(log_name);
        if (log >= 0) log_path_ = log_name;
        const std::string fd_text = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        std::vector<std::string> argv = {"Xvfb", "-displayfd", fd_text, "-screen", "0", screen,
                                         "-nolisten", "tcp", "-noreset"};
        argv.insert(argv.end(), extra_args.begin(), extra_args.end());
        std::vector<char*> args;
        for (std::string& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        const pid_t parent = getpid();
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            if (log >= 0) close(log);
            return fail("fork failed");
        }
        if (pid == 0) {
            // The server goes away with the test process, even on a crash
            // (strictly: with the thread that started it, so start it from
            // the main thread or another long-lived one).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(127);
            setpgid(0, 0);  // not hit by a terminal's Ctrl-C twice
            const int flags = fcntl(fds[1], F_GETFD);
            fcntl(fds[1], F_SETFD, flags & ~FD_CLOEXEC);
            const int null_in = open("/dev/null", O_RDONLY);
            if (null_in >= 0) dup2(null_in, 0);
            if (log >= 0) {
                dup2(log, 1);
                dup2(log, 2);
            }
            execvp(args[0], args.data());
            _exit(127);
        }
        pid_ = pid;
        owner_ = parent;
        close(fds[1]);
        if (log >= 0) close(log);
        // The server writes its display number and a newline once it is
        // ready for clients.
        std::string answer;
        const auto begin = Clock::now();
        bool complete = false;
        while (!complete) {
            const std::int64_t left = timeout_ms - ms_since(begin);
            if (left <= 0) break;
            pollfd fd{fds[0], POLLIN, 0};
            const int ready = poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left, 100)));
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0) {
                char buffer[64];
                const ssize_t got = read(fds[0], buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) break;  // the server closed it: it is gone
                answer.append(buffer, static_cast<std::size_t>(got));
                complete = answer.find('\n') != std::string::npos;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
        }
        close(fds[0]);
        if (!complete) {
            const bool died = pid_ < 0;
            return fail(std::string(died ? "Xvfb exited before it was ready"
                                         : "Xvfb gave no display number in time") +
                        log_tail());
        }
        display_ = ":" + answer.substr(0, answer.find('\n'));
        return true;
    }

    // Stops the server (SIGTERM, then SIGKILL after two seconds). In a
    // forked child (a test's exit path runs static destructors) it only
    // forgets the server: the parent owns it.
    void stop() {
        if (pid_ > 0 && getpid() != owner_) {
            pid_ = -1;
            log_path_.clear();
        }
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            const bool gone = poll_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; },
                                         2000, 10);
            if (!gone) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
            pid_ = -1;
        }
        if (!log_path_.empty()) {
            unlink(log_path_.c_str());
            log_path_.clear();
        }
        display_.clear();
    }

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // ":N", "" when not running.
    const std::string& display() const { return display_; }

private:
    std::string log_tail() const {
        if (log_path_.empty()) return "";
        std::ifstream in(log_path_);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (text.size() > 800) text = text.substr(text.size() - 800);
        return text.empty() ? "" : "; server output:\n" + text;
    }

    pid_t pid_ = -1;
    pid_t owner_ = -1;  // the process that started the server
    std::string display_;
    std::string log_path_;
};

// A display number nobody uses (no socket, no lock file), as ":N".
inline std::string unused_display() {
    for (int n = 4242; n < 4442; ++n) {
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        struct stat info;
        if (stat(socket.c_str(), &info) != 0 && stat(lock.c_str(), &info) != 0)
            return ":" + std::to_string(n);
    }
    return ":4441";
}

// ------------------------------------------------------------------ screenshots

struct Rgb {
    int r = 0, g = 0, b = 0;
    // Packed like the runtime's colours: red + green * 256 + blue * 65536.
    std::uint32_t packed() const {
        return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
               static_cast<std::uint32_t>(b) << 16;
    }
    bool operator==(const Rgb&) const = default;
};

inline std::string to_string(const Rgb& c) {
    return "RGB(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " +
           std::to_string(c.b) + ")";
}

// An XWD file in memory (TrueColor/DirectColor ZPixmap images of 8 to 32
// bits a pixel, and PseudoColor through the file's colour map).
class Screenshot {
public:
    bool parse(const std::vector<std::uint8_t>& data, std::string* reason = nullptr) {
        auto fail = [&](const std::string& why) {
            if (reason) *reason = "xwd: " + why;
            return false;
        };
        constexpr std::size_t kFields = 25;
        if (data.size() < kFields * 4) return fail("file too short for a header");
        auto be32 = [&](std::size_t offset) {
            return static_cast<std::uint32_t>(data[offset]) << 24 |
                   static_cast<std::uint32_t>(data[offset + 1]) << 16 |
                   static_cast<std::uint32_t>(data[offset + 2]) << 8 |
                   static_cast<std::uint32_t>(data[offset + 3]);
        };
        auto be16 = [&](std::size_t offset) {
            return static_cast<std::uint32_t>(data[offset]) << 8 | data[offset + 1];
        };
        const std::uint32_t header_size = be32(0);
        const std::uint32_t version = be32(4);
        const std::uint32_t format = be32(8);
        width_ = be32(16);
        height_ = be32(20);
        byte_order_ = be32(28);
        bits_per_pixel_ = be32(44);
        bytes_per_line_ = be32(48);
        visual_class_ = be32(52);
        masks_[0] = be32(56);
        masks_[1] = be32(60);
        masks_[2] = be32(64);
        const std::uint32_t ncolors = be32(76);
        if (version != 7) return fail("not an XWD version 7 file");
        if (format != 2) return fail("not a ZPixmap image");
        if (header_size < kFields * 4 || header_size > data.size())
            return fail("bad header size");
        if (bits_per_pixel_ != 8 && bits_per_pixel_ != 16 && bits_per_pixel_ != 24 &&
            bits_per_pixel_ != 32)
            return fail("unsupported " + std::to_string(bits_per_pixel_) + " bits a pixel");
        std::size_t offset = header_size;
        colours_.clear();
        if (ncolors > 65536 || offset + std::size_t{ncolors} * 12 > data.size())
            return fail("truncated colour map");
        for (std::uint32_t i = 0; i < ncolors; ++i, offset += 12) {
            // XWDColor: pixel (32), red, green, blue (16 each), flags, pad.
            colours_.push_back({be32(offset), Rgb{static_cast<int>(be16(offset + 4) >> 8),
                                                  static_cast<int>(be16(offset + 6) >> 8),
                                                  static_cast<int>(be16(offset + 8) >> 8)}});
        }
        if (bytes_per_line_ < width_ * (bits_per_pixel_ / 8))
            return fail("bytes per line too small");
        const std::size_t needed = std::size_t{bytes_per_line_} * height_;
        if (data.size() - offset < needed) return fail("truncated pixel data");
        pixels_.assign(data.begin() + static_cast<std::ptrdiff_t>(offset),
                       data.begin() + static_cast<std::ptrdiff_t>(offset + needed));
        return true;
    }

    // Takes a ZPixmap image read with XGetImage from a true-colour window.
    bool from_ximage(const XImage& image) {
        if (image.format != ZPixmap || image.bytes_per_line < image.width * (image.bits_per_pixel / 8) ||
            (image.bits_per_pixel != 24 && image.bits_per_pixel != 32))
            return false;
        width_ = static_cast<std::uint32_t>(image.width);
        height_ = static_cast<std::uint32_t>(image.height);
        byte_order_ = image.byte_order == LSBFirst ? 0 : 1;
        bits_per_pixel_ = static_cast<std::uint32_t>(image.bits_per_pixel);
        bytes_per_line_ = static_cast<std::uint32_t>(image.bytes_per_line);
        visual_class_ = TrueColor;
        masks_[0] = static_cast<std::uint32_t>(image.red_mask);
        masks_[1] = static_cast<std::uint32_t>(image.green_mask);
        masks_[2] = static_cast<std::uint32_t>(image.blue_mask);
        colours_.clear();
        pixels_.assign(image.data, image.data + std::size_t{bytes_per_line_} * height_);
        return true;
    }

    // Takes rows of 8-bit red, green and blue triplets (a binary PPM's
    // pixels, as grim writes them).
    bool from_rgb(int width, int height, const std::uint8_t* rgb) {
        if (width <= 0 || height <= 0) return false;
        width_ = static_cast<std::uint32_t>(width);
        height_ = static_cast<std::uint32_t>(height);
        byte_order_ = 1;  // most significant first: red, green, blue
        bits_per_pixel_ = 24;
        bytes_per_line_ = width_ * 3;
        visual_class_ = TrueColor;
        masks_[0] = 0xFF0000;
        masks_[1] = 0x00FF00;
        masks_[2] = 0x0000FF;
        colours_.clear();
        pixels_.assign(rgb, rgb + std::size_t{bytes_per_line_} * height_);
        return true;
    }

    bool load(const std::string& path, std::string* reason = nullptr) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            if (reason) *reason = "cannot read " + path;
            return false;
        }
        std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
        return parse(data, reason);
    }

    int width() const { return static_cast<int>(width_); }
    int height() const { return static_cast<int>(height_); }

    // The colour of a pixel; black outside the image.
    Rgb pixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) return {};
        const std::size_t bytes = bits_per_pixel_ / 8;
        const std::uint8_t* p =
            pixels_.data() + std::size_t(y) * bytes_per_line_ + std::size_t(x) * bytes;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            // byte_order 0: least significant byte first.
            const std::size_t index = byte_order_ == 0 ? bytes - 1 - i : i;
            value = value << 8 | p[index];
        }
        const bool direct = visual_class_ == TrueColor || visual_class_ == DirectColor;
        if (!direct || (masks_[0] | masks_[1] | masks_[2]) == 0) {
            for (const auto& [number, colour] : colours_)
                if (number == value) return colour;
            return {};
        }
        return Rgb{channel(value, masks_[0]), channel(value, masks_[1]), channel(value, masks_[2])};
    }

private:
    static int channel(std::uint32_t value, std::uint32_t mask) {
        if (mask == 0) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const std::uint32_t max = mask >> shift;
        const std::uint32_t v = (value & mask) >> shift;
        return static_cast<int>(max == 255 ? v : (v * 255 + max / 2) / max);
    }

    std::uint32_t width_ = 0, height_ = 0, byte_order_ = 0, bits_per_pixel_ = 0;
    std::uint32_t bytes_per_line_ = 0, visual_class_ = 0;
    std::uint32_t masks_[3] = {};
    std::vector<std::pair<std::uint32_t, Rgb>> colours_;
    std::vector<std::uint8_t> pixels_;
};

// Writes a screenshot as an 8-bit RGB PNG file.
inline bool save_png(const Screenshot& shot, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(shot.width()), static_cast<png_uint_32>(shot.height()), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        std::vector<png_byte> row(static_cast<std::size_t>(shot.width()) * 3);
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const Rgb c = shot.pixel(x, y);
                row[std::size_t(x) * 3] = static_cast<png_byte>(c.r);
                row[std::size_t(x) * 3 + 1] = static_cast<png_byte>(c.g);
                row[std::size_t(x) * 3 + 2] = static_cast<png_byte>(c.b);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 && ok;
}

// Captures a window (`window` != 0, its contents only) or the whole screen
// (`window` == 0) with xwd, on the display in $DISPLAY.
inline std::optional<Screenshot> screenshot(unsigned long window = 0,
                                            std::string* reason = nullptr) {
    char path[] = "/tmp/bouton-xwd-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        if (reason) *reason = "cannot make a temporary file";
        return std::nullopt;
    }
    close(fd);
    std::vector<std::string> argv = {"xwd", "-silent", "-out", path};
    if (window) {
        argv.push_back("-id");
        argv.push_back(std::to_string(window));
    } else {
        argv.push_back("-root");
    }
    const CommandResult result = run(argv, 10000);
    std::optional<Screenshot> shot;
    if (!result.ok()) {
        if (reason)
            *reason = have_program("xwd") ? "xwd failed" : "xwd is not installed (x11-apps)";
    } else {
        Screenshot image;
        if (image.load(path, reason)) shot = std::move(image);
    }
    unlink(path);
    return shot;
}

// ------------------------------------------------------------------ xdotool

// The first window whose title is exactly `title`, waiting for it up to
// timeout_ms; 0 when none. (Titles are matched as a regular expression by
// xdotool: keep test titles free of special characters.)
inline unsigned long find_window(const std::string& title, int timeout_ms = 5000) {
    unsigned long id = 0;
    poll_until(
        [&] {
            const CommandResult result =
                run({"xdotool", "search", "--name", "^" + title + "$"}, 5000);
            if (result.output.empty()) return false;
            id = std::strtoul(result.output.c_str(), nullptr, 10);
            return id != 0;
        },
        timeout_ms, 50);
    return id;
}

inline bool xdotool(const std::vector<std::string>& arguments, int timeout_ms = 10000) {
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return run(argv, timeout_ms).ok();
}

// Moves the pointer to (x, y) inside a window (or the screen when 0). The
// server has processed the move when this returns (xdotool's connection is
// closed with a round trip). No --sync: xdotool 3.2021 then waits forever
// when the pointer is already at that position.
inline bool move_pointer(unsigned long window, int x, int y) {
    if (window)
        return xdotool({"mousemove", "--window", std::to_string(window), std::to_string(x),
                        std::to_string(y)});
    return xdotool({"mousemove", std::to_string(x), std::to_string(y)});
}

inline bool click(int button = 1) { return xdotool({"click", std::to_string(button)}); }
inline bool press(int button = 1) { return xdotool({"mousedown", std::to_string(button)}); }
inline bool release(int button = 1) { return xdotool({"mouseup", std::to_string(button)}); }

// ------------------------------------------------------------------ Xlib

// Sends the window a WM_DELETE_WINDOW request, as a window manager does when
// the user clicks the close box. `display` "" means $DISPLAY.
inline bool send_close_request(unsigned long window, const std::string& display = "") {
    Display* connection = XOpenDisplay(display.empty() ? nullptr : display.c_str());
    if (!connection) return false;
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const Status sent = XSendEvent(connection, window, False, NoEventMask, &event);
    XSync(connection, False);
    XCloseDisplay(connection);
    return sent != 0;
}

// ------------------------------------------------------------------ processes

// User + system CPU ticks (1/100 s usually) of a thread of this process
// (tid 0: the calling thread), or of a process (`/proc/<pid>/stat`) when
// `pid` is given; -1 when unreadable.
inline long cpu_ticks_of(const std::string& stat_path) {
    std::ifstream in(stat_path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t paren = text.rfind(')');
    if (paren == std::string::npos) return -1;
    std::istringstream fields(text.substr(paren + 2));
    std::string field;
    long utime = -1, stime = -1;
    // After the command name: state is field 3; utime 14, stime 15.
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) utime = std::atol(field.c_str());
        if (index == 15) stime = std::atol(field.c_str());
    }
    return (utime < 0 || stime < 0) ? -1 : utime + stime;
}

inline pid_t current_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

inline long thread_cpu_ticks(pid_t tid) {
    return cpu_ticks_of("/proc/self/task/" + std::to_string(tid) + "/stat");
}

inline long process_cpu_ticks(pid_t pid) {
    return cpu_ticks_of("/proc/" + std::to_string(pid) + "/stat");
}

// How many times a thread of this process was switched out, by its own
// wait or by the scheduler (/proc/self/task/<tid>/status); -1 when it cannot
// be read. A thread asleep in one wait does not move it; one that polls
// every few milliseconds moves it hundreds of times a second.
inline long thread_switches(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/status");
    std::string line;
    long total = 0;
    int found = 0;
    while (std::getline(in, line)) {
        for (const char* key : {"voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:"})
            if (line.rfind(key, 0) == 0) {
                total += std::stol(line.substr(std::strlen(key)));
                ++found;
            }
    }
    return found == 2 ? total : -1;
}

// Ends the process with a message if not cancelled (destroyed) in time: a
// test that would hang fails instead.
class Watchdog {
public:
    Watchdog(int seconds, std::string what) : what_(std::move(what)) {
        thread_ = std::thread([this, seconds] {
            std::unique_lock lock(mutex_);
            if (!cv_.wait_for(lock, std::chrono::seconds(seconds), [this] { return done_; })) {
                std::fprintf(stderr, "watchdog: %s did not finish in %d s\n", what_.c_str(),
                             seconds);
                std::fflush(stderr);
                _exit(3);
            }
        });
    }
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        cv_.notify_all();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread thread_;
};

}  // namespace xtest
