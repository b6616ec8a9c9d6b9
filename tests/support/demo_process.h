// bouton-demo (or another program) as a child process of a test, with its
// standard error in a file. Shared by the X11 and Wayland tests.
#pragma once

#include "xvfb.h"

#include <sys/prctl.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace demo_process {

// The absolute path of `program` found on PATH, "" when none.
inline std::string find_on_path(const std::string& program) {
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
        std::vector<std::string> arguments;         // after the program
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
        argv.push_back(options.program.empty() ? std::string(BOUTON_DEMO) : options.program);
        argv.insert(argv.end(), options.arguments.begin(), options.arguments.end());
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

}  // namespace demo_process
