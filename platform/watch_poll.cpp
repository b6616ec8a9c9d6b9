// Watched descriptors where poll() exists: one thread sleeps in poll() over
// them and a self-pipe, marks the ready ones and nudges the event thread,
// which runs their callbacks. A ready descriptor is left out of the poll
// until its callback has run, so a level-triggered source that the event
// thread has not read yet does not keep the watcher busy.
#include "watch.h"

#include "inside.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace bouton::platform::detail {

namespace {

struct Watch {
    int fd = -1;
    std::function<void(int)> on_ready;
    bool pending = false;  // ready, callback not run yet
    int ready = 0;
};

struct Watcher {
    std::mutex lock;
    std::map<WatchId, Watch> watches;  // guarded by lock
    WatchId next_id = 1;               // event thread only
    bool stopping = false;             // guarded by lock
    int pipe_fds[2] = {-1, -1};
    std::thread thread;
    std::atomic<bool> any_pending{false};
};

Watcher& watcher() {
    static Watcher w;
    return w;
}

// Makes the watcher thread build its poll list again.
void poke(Watcher& w) {
    if (w.pipe_fds[1] < 0) return;
    const char byte = 1;
    while (::write(w.pipe_fds[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void run_watcher(Watcher& w) {
    std::vector<pollfd> fds;
    std::vector<WatchId> ids;
    for (;;) {
        fds.assign(1, pollfd{w.pipe_fds[0], POLLIN, 0});
        ids.assign(1, 0);
        {
            std::lock_guard guard(w.lock);
            if (w.stopping) return;
            for (const auto& [id, watch] : w.watches) {
                if (watch.pending) continue;
                fds.push_back(pollfd{watch.fd, POLLIN, 0});
                ids.push_back(id);
            }
        }
        const int n = ::poll(fds.data(), fds.size(), -1);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;  // nothing sensible left to wait on
        }
        if (fds[0].revents) {
            char buffer[64];
            while (::read(w.pipe_fds[0], buffer, sizeof buffer) > 0) {
            }
        }
        bool nudge = false;
        {
            std::lock_guard guard(w.lock);
            if (w.stopping) return;
            for (std::size_t i = 1; i < fds.size(); ++i) {
                if (!fds[i].revents) continue;
                auto it = w.watches.find(ids[i]);
                if (it == w.watches.end() || it->second.pending) continue;
                it->second.pending = true;
                it->second.ready = (fds[i].revents & POLLIN ? kWatchReadable : 0) |
                                   (fds[i].revents & (POLLHUP | POLLERR | POLLNVAL) ? kWatchHangUp : 0);
                nudge = true;
            }
        }
        if (nudge) {
            w.any_pending.store(true);
            nudge_event_thread();
        }
    }
}

void end_thread(Watcher& w) {
    if (w.thread.joinable()) {
        {
            std::lock_guard guard(w.lock);
            w.stopping = true;
        }
        poke(w);
        w.thread.join();
    }
    for (int& fd : w.pipe_fds) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
    std::lock_guard guard(w.lock);
    w.stopping = false;
}

}  // namespace

WatchId watch_fd(int fd, std::function<void(int)> on_ready) {
    if (fd < 0 || !on_ready) return 0;
    Watcher& w = watcher();
    if (!w.thread.joinable()) {
        if (::pipe(w.pipe_fds) != 0) return 0;
        for (const int end : w.pipe_fds) {
            ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
            ::fcntl(end, F_SETFD, FD_CLOEXEC);
        }
        try {
            w.thread = std::thread(run_watcher, std::ref(w));
        } catch (...) {
            end_thread(w);
            return 0;
        }
    }
    const WatchId id = w.next_id++;
    {
        std::lock_guard guard(w.lock);
        w.watches[id] = Watch{fd, std::move(on_ready)};
    }
    poke(w);
    return id;
}

void unwatch_fd(WatchId id) {
    Watcher& w = watcher();
    bool empty = false;
    {
        std::lock_guard guard(w.lock);
        if (w.watches.erase(id) == 0) return;
        empty = w.watches.empty();
    }
    if (empty)
        end_thread(w);
    else
        poke(w);
}

bool run_ready_watches() {
    Watcher& w = watcher();
    if (!w.any_pending.exchange(false)) return false;
    std::vector<WatchId> ready;
    {
        std::lock_guard guard(w.lock);
        for (const auto& [id, watch] : w.watches)
            if (watch.pending) ready.push_back(id);
    }
    for (const WatchId id : ready) {
        std::function<void(int)> fn;
        int flags = 0;
        {
            std::lock_guard guard(w.lock);
            auto it = w.watches.find(id);
            if (it == w.watches.end()) continue;  // removed by an earlier callback
            fn = it->second.on_ready;
            flags = it->second.ready;
        }
        fn(flags);  // may unwatch this or any other descriptor, or add one
        std::lock_guard guard(w.lock);
        auto it = w.watches.find(id);
        if (it != w.watches.end()) it->second.pending = false;
    }
    poke(w);
    return !ready.empty();
}

bool watches_pending() { return watcher().any_pending.load(); }

void stop_watches() {
    Watcher& w = watcher();
    {
        std::lock_guard guard(w.lock);
        w.watches.clear();
    }
    end_thread(w);
    w.any_pending.store(false);
}

}  // namespace bouton::platform::detail
