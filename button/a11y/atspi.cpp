// The AT-SPI 2 bridge: the program on the accessibility bus, through sd-bus.
//
//  - The session bus tells whether accessibility is on (org.a11y.Status,
//    IsEnabled or ScreenReaderEnabled, as screen readers set them) and
//    where the accessibility bus is (org.a11y.Bus.GetAddress). Both are
//    followed: the properties' changes, and the bus launcher coming and
//    going (NameOwnerChanged).
//  - While accessibility is on, a second connection to the accessibility
//    bus carries the objects (atspi_server.cpp), and the application is
//    embedded in the registry's desktop (org.a11y.atspi.Socket.Embed).
//  - Every key goes to the registry before the program sees it, as
//    toolkits do, so that screen readers hear it and take their own
//    commands; that question waits for its answer, a bounded time.
//  - Every other call is asynchronous, every descriptor is waited on by the
//    runtime's wait (platform::detail::watch_fd): no thread, nothing else
//    blocks the program, and nothing runs while nothing happens.
//  - A bus that goes away is left; the program goes on, and joins again
//    when the launcher comes back.
#include "bridge.h"

#include "atspi_server.h"
#include "runtime_internal.h"
#include "sdbus.h"
#include "tree.h"

#include <bouton/runtime.h>

#include <cerrno>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <poll.h>
#include <unistd.h>
#include <string>

namespace bouton::a11y {

namespace {

constexpr const char* kLauncher = "org.a11y.Bus";
constexpr const char* kLauncherPath = "/org/a11y/bus";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";

constexpr std::uint64_t kOutputRetryUsec = 2000;
// How long a key waits for the screen reader's verdict, and how long keys
// go straight to the program after a verdict did not come in time (a hung
// registry or screen reader slows typing; it never stops it).
constexpr std::uint64_t kKeyWaitUsec = 1000000;
constexpr std::uint64_t kKeyQuietUsec = 5000000;

std::uint64_t now_usec() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

// One sd-bus connection waited on by the runtime: its descriptor with the
// events sd-bus asks for, and its next time-out through platform::defer.
class Link {
public:
    Link(const SdBus& lib, sd_bus* bus, std::function<void()> lost) : lib_(lib), bus_(bus), lost_(std::move(lost)) {
        alive_ = std::make_shared<Link*>(this);
        rearm();
    }
    ~Link() {
        *alive_ = nullptr;
        if (watch_ > 0) platform::detail::unwatch_fd(watch_);
        lib_.sd_bus_close_unref(bus_);  // no flush: it could wait on a stuck peer
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    sd_bus* bus() const { return bus_; }
    bool broken() const { return broken_; }

    // Works off what is there, then waits again; a connection that failed
    // is reported once (the owner may destroy the link from there).
    void process() {
        if (broken_) return;
        std::shared_ptr<Link*> alive = alive_;
        for (;;) {
            const int r = lib_.sd_bus_process(bus_, nullptr);
            if (!*alive) return;  // a handler tore the link down
            if (r < 0) {
                fail();
                return;
            }
            if (r == 0) break;
        }
        if (lib_.sd_bus_is_open(bus_) <= 0) {
            fail();
            return;
        }
        rearm();
    }

    // After sending from outside process(): output may be waiting.
    void rearm() {
        if (broken_) return;
        const int fd = lib_.sd_bus_get_fd(bus_);
        const int wanted = lib_.sd_bus_get_events(bus_);
        if (fd < 0 || wanted < 0) {
            fail();
            return;
        }
        if (watch_ <= 0) {
            std::weak_ptr<Link*> weak = alive_;
            watch_ = platform::detail::watch_fd(fd, [weak](int) {
                if (auto alive = weak.lock(); alive && *alive) (*alive)->process();
            });
            if (watch_ <= 0) {
                fail();
                return;
            }
        }
        // The wait watches for input only. Output that the socket did not
        // take at once (a full buffer: rare, small messages) is tried again
        // shortly; nothing runs once it is out.
        std::uint64_t deadline = UINT64_MAX;
        if (lib_.sd_bus_get_timeout(bus_, &deadline) < 0) deadline = UINT64_MAX;
        if (wanted & POLLOUT) deadline = std::min<std::uint64_t>(deadline, now_usec() + kOutputRetryUsec);
        if (deadline == UINT64_MAX) return;
        // One wake-up at a time, for the earliest deadline; a backend in
        // which no time passes runs deferred work at once.
        if ((timer_ && timer_deadline_ <= deadline) || !platform::backend_capabilities().keeps_time) return;
        const std::uint64_t now = now_usec();
        const std::int64_t ms = deadline > now ? static_cast<std::int64_t>((deadline - now + 999) / 1000) : 1;
        timer_ = true;
        timer_deadline_ = deadline;
        std::weak_ptr<Link*> weak = alive_;
        platform::defer(std::max<std::int64_t>(ms, 1), [weak] {
            if (auto alive = weak.lock(); alive && *alive) {
                (*alive)->timer_ = false;
                (*alive)->process();
            }
        });
    }

private:
    void fail() {
        broken_ = true;
        if (watch_ > 0) platform::detail::unwatch_fd(watch_);
        watch_ = 0;
        if (lost_) lost_();
    }

    const SdBus& lib_;
    sd_bus* bus_;
    std::function<void()> lost_;
    std::shared_ptr<Link*> alive_;
    platform::detail::WatchId watch_ = 0;
    bool timer_ = false;
    std::uint64_t timer_deadline_ = 0;
    bool broken_ = false;
};

std::string application_name() {
    const char* name = program_invocation_short_name;
    return name && *name ? name : "bouton";
}

class Bridge {
public:
    Bridge(const SdBus& lib, bool forced) : lib_(lib), forced_(forced) {}
    ~Bridge() { leave(); }

    void start() {
        // A bus address given outright (as libatspi takes it) needs no
        // session bus to find it.
        if (const char* address = std::getenv("AT_SPI_BUS_ADDRESS"); forced_ && address && *address) {
            join(address);
            return;
        }
        sd_bus* session = nullptr;
        if (lib_.sd_bus_open_user(&session) < 0) return;  // no session bus: nobody to serve
        session_ = std::make_unique<Link>(lib_, session, [this] { on_session_lost(); });
        // Matches and calls are floating: they go with the connection.
        lib_.sd_bus_add_match_async(session, nullptr,
                                    "type='signal',sender='org.a11y.Bus',path='/org/a11y/bus',"
                                    "interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
                                    "arg0='org.a11y.Status'",
                                    &Bridge::on_status_changed, nullptr, this);
        lib_.sd_bus_add_match_async(session, nullptr,
                                    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',arg0='org.a11y.Bus'",
                                    &Bridge::on_launcher_owner, nullptr, this);
        if (forced_)
            ask_address();
        else
            ask_status();
        session_->rearm();
    }

private:
    bool wanted() const { return forced_ || status_on_; }

    // org.a11y.Status, without starting the launcher: a desktop without it
    // has no screen reader running.
    void ask_status() {
        sd_bus_message* m = nullptr;
        if (lib_.sd_bus_message_new_method_call(session_->bus(), &m, kLauncher, kLauncherPath,
                                                "org.freedesktop.DBus.Properties", "GetAll") >= 0 &&
            lib_.sd_bus_message_append(m, "s", "org.a11y.Status") >= 0) {
            lib_.sd_bus_message_set_auto_start(m, 0);
            lib_.sd_bus_call_async(session_->bus(), nullptr, m, &Bridge::on_status_reply, this, 0);
        }
        if (m) lib_.sd_bus_message_unref(m);
    }

    void ask_address() {
        if (!session_ || asking_address_) return;
        sd_bus_message* m = nullptr;
        if (lib_.sd_bus_message_new_method_call(session_->bus(), &m, kLauncher, kLauncherPath, "org.a11y.Bus",
                                                "GetAddress") >= 0) {
            // Forced on: the launcher may be started for it.
            lib_.sd_bus_message_set_auto_start(m, forced_ ? 1 : 0);
            if (lib_.sd_bus_call_async(session_->bus(), nullptr, m, &Bridge::on_address, this, 0) >= 0)
                asking_address_ = true;
        }
        if (m) lib_.sd_bus_message_unref(m);
    }

    // Reads IsEnabled and ScreenReaderEnabled from an a{sv}.
    void read_status(sd_bus_message* m) {
        if (lib_.sd_bus_message_enter_container(m, 'a', "{sv}") <= 0) return;
        while (lib_.sd_bus_message_enter_container(m, 'e', "sv") > 0) {
            const char* name = nullptr;
            int value = 0;
            if (lib_.sd_bus_message_read(m, "s", &name) < 0) return;
            const char* contents = nullptr;
            if (lib_.sd_bus_message_peek_type(m, nullptr, &contents) >= 0 && contents && !std::strcmp(contents, "b") &&
                lib_.sd_bus_message_read(m, "v", "b", &value) >= 0) {
                if (!std::strcmp(name, "IsEnabled")) is_enabled_ = value != 0;
                if (!std::strcmp(name, "ScreenReaderEnabled")) screen_reader_ = value != 0;
            } else if (lib_.sd_bus_message_skip(m, "v") < 0) {
                return;
            }
            if (lib_.sd_bus_message_exit_container(m) < 0) return;
        }
        lib_.sd_bus_message_exit_container(m);
        status_on_ = is_enabled_ || screen_reader_;
    }

    void follow_status() {
        if (wanted() && !server_)
            ask_address();
        else if (!wanted() && link_)
            leave();
    }

    static int on_status_reply(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        if (!b->lib_.sd_bus_message_is_method_error(m, nullptr)) b->read_status(m);
        b->follow_status();
        return 0;
    }

    // PropertiesChanged(s interface, a{sv} changed, as invalidated).
    static int on_status_changed(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        if (b->lib_.sd_bus_message_skip(m, "s") < 0) return 0;
        b->read_status(m);
        b->follow_status();
        return 0;
    }

    // NameOwnerChanged(s name, s old, s new) for the launcher: it left (its
    // bus goes with it), or a new one is there to join.
    static int on_launcher_owner(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (b->lib_.sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0) return 0;
        b->leave();
        b->retried_ = false;
        if (new_owner && *new_owner) {
            if (b->forced_)
                b->ask_address();
            else
                b->ask_status();
        } else {
            b->is_enabled_ = b->screen_reader_ = b->status_on_ = false;
        }
        return 0;
    }

    static int on_address(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        b->asking_address_ = false;
        const char* address = nullptr;
        if (b->lib_.sd_bus_message_is_method_error(m, nullptr) || b->lib_.sd_bus_message_read(m, "s", &address) < 0 ||
            !address || !*address || !b->wanted() || b->link_)
            return 0;
        b->join(address);
        return 0;
    }

    void join(const std::string& address) {
        sd_bus* bus = nullptr;
        if (lib_.sd_bus_new(&bus) < 0) return;
        if (lib_.sd_bus_set_address(bus, address.c_str()) < 0 || lib_.sd_bus_set_bus_client(bus, 1) < 0 ||
            lib_.sd_bus_start(bus) < 0) {
            lib_.sd_bus_close_unref(bus);
            return;
        }
        link_ = std::make_unique<Link>(lib_, bus, [this] { on_a11y_lost(); });
        tree_ = std::make_unique<Tree>(application_name());
        server_ = std::make_unique<AtspiServer>(lib_, bus, *tree_);
        tree_->set_listener(this_listener());
        platform::detail::set_key_listener(&Bridge::key_listener);
        lib_.sd_bus_add_match_async(bus, nullptr,
                                    "type='signal',sender='org.freedesktop.DBus',path='/org/freedesktop/DBus',"
                                    "interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                                    "arg0='org.a11y.atspi.Registry'",
                                    &Bridge::on_registry_owner, nullptr, this);
        embed();
        link_->rearm();
    }

    // The application into the registry's desktop: Embed((so)) -> (so).
    // Once; again when a registry starts after it was gone.
    void embed() {
        if (embedding_ || embedded_) return;
        sd_bus_message* m = nullptr;
        const char* unique = nullptr;
        lib_.sd_bus_get_unique_name(link_->bus(), &unique);
        if (lib_.sd_bus_message_new_method_call(link_->bus(), &m, kRegistry, AtspiServer::kRootPath,
                                                "org.a11y.atspi.Socket", "Embed") >= 0 &&
            lib_.sd_bus_message_append(m, "(so)", unique ? unique : "", AtspiServer::kRootPath) >= 0)
            embedding_ = lib_.sd_bus_call_async(link_->bus(), nullptr, m, &Bridge::on_embedded, this, 0) >= 0;
        if (m) lib_.sd_bus_message_unref(m);
    }

    static int on_embedded(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        b->embedding_ = false;
        const char *name = nullptr, *path = nullptr;
        if (!b->server_ || b->lib_.sd_bus_message_is_method_error(m, nullptr) ||
            b->lib_.sd_bus_message_read(m, "(so)", &name, &path) < 0)
            return 0;
        b->server_->set_desktop(name ? name : "", path ? path : "");
        b->embedded_ = true;
        // A window that took the keyboard before the application was on the
        // bus is announced now: screen readers follow only active frames.
        if (b->tree_) b->tree_->announce_active();
        return 0;
    }

    // A registry that starts again has forgotten us.
    static int on_registry_owner(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* b = static_cast<Bridge*>(self);
        const char *name = nullptr, *old_owner = nullptr, *new_owner = nullptr;
        if (b->lib_.sd_bus_message_read(m, "sss", &name, &old_owner, &new_owner) < 0 || !b->link_) return 0;
        if (new_owner && *new_owner)
            b->embed();  // nothing while the first Embed (which started it) is on its way
        else
            b->embedded_ = false;
        return 0;
    }

    // The server emits the tree's events; after each, the connection may
    // have output waiting (or have broken).
    Listener* this_listener() {
        relay_.bridge = this;
        return &relay_;
    }
    void after_event() {
        if (!link_) return;
        if (server_ && server_->send_failed()) {
            on_a11y_lost();
            return;
        }
        link_->rearm();
    }

    void leave() {
        platform::detail::set_key_listener(nullptr);
        tree_.reset();  // unsubscribes from the model first
        server_.reset();
        link_.reset();
        embedding_ = embedded_ = false;
    }

    void on_a11y_lost() {
        // Not from inside the link's own call: the leaving happens on the
        // next turn of the wait.
        platform::defer(1, [this] {
            if (bridge_alive_ != this) return;
            leave();
            // The launcher may still be there with a new bus: one more try,
            // then wait for it to come back.
            if (wanted() && !retried_) {
                retried_ = true;
                ask_address();
            }
        });
    }

    void on_session_lost() {
        platform::defer(1, [this] {
            if (bridge_alive_ != this) return;
            leave();
            session_.reset();
        });
    }

    // Every key goes to the registry before the program sees it, as
    // toolkits do: screen readers hear it (key echo) and take their own
    // commands (a consumed key is dropped: a screen reader's "where am I"
    // must not click the focused button). The wait answers the screen
    // reader's own questions meanwhile, and is bounded.
    static bool key_listener(const platform::detail::KeyNotice& key) {
        Bridge* b = bridge_alive_;
        return b && b->notify_key(key);
    }

    bool notify_key(const platform::detail::KeyNotice& key) {
        if (!link_ || !embedded_ || link_->broken() || now_usec() < quiet_until_) return false;
        Link* const link = link_.get();
        const int verdict = ask_registry_about_key(lib_, link->bus(), key, kKeyWaitUsec,
                                                   [this, link] { return bridge_alive_ == this && link_.get() == link; });
        if (bridge_alive_ != this || link_.get() != link) return false;  // the bus went away meanwhile
        if (verdict < 0) quiet_until_ = now_usec() + kKeyQuietUsec;
        link->rearm();
        return verdict > 0;
    }

    struct Relay final : Listener {
        Bridge* bridge = nullptr;
        void children_changed(const Node& p, bool a, int i, const Node& c) override {
            if (bridge->server_) bridge->server_->children_changed(p, a, i, c);
            bridge->after_event();
        }
        void name_changed(const Node& n, const std::string& s) override {
            if (bridge->server_) bridge->server_->name_changed(n, s);
            bridge->after_event();
        }
        void description_changed(const Node& n, const std::string& s) override {
            if (bridge->server_) bridge->server_->description_changed(n, s);
            bridge->after_event();
        }
        void state_changed(const Node& n, State s, bool v) override {
            if (bridge->server_) bridge->server_->state_changed(n, s, v);
            bridge->after_event();
        }
        void focus(const Node& n) override {
            if (bridge->server_) bridge->server_->focus(n);
            bridge->after_event();
        }
        void window_opened(const Node& f) override {
            if (bridge->server_) bridge->server_->window_opened(f);
            bridge->after_event();
        }
        void window_closed(const Node& f) override {
            if (bridge->server_) bridge->server_->window_closed(f);
            bridge->after_event();
        }
        void window_activated(const Node& f, bool active) override {
            if (bridge->server_) bridge->server_->window_activated(f, active);
            bridge->after_event();
        }
    };

public:
    static inline Bridge* bridge_alive_ = nullptr;

private:
    const SdBus& lib_;
    bool forced_;
    std::unique_ptr<Link> session_;
    std::unique_ptr<Link> link_;
    std::unique_ptr<Tree> tree_;
    std::unique_ptr<AtspiServer> server_;
    Relay relay_;
    bool is_enabled_ = false, screen_reader_ = false, status_on_ = false;
    bool asking_address_ = false;
    bool retried_ = false;
    bool embedding_ = false, embedded_ = false;
    std::uint64_t quiet_until_ = 0;
};

// Whether there is a bus to ask at all: without one nothing is loaded.
bool bus_reachable(bool forced) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && access((std::string(runtime) + "/bus").c_str(), F_OK) == 0) return true;
    const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
    return forced && direct && *direct;
}

std::unique_ptr<Bridge>& bridge() {
    static std::unique_ptr<Bridge> b;
    return b;
}

// Some work before the first picture delays it: the bridge starts once the
// runtime has shown one (a window of the program's own shows its pictures
// itself, so one turn of the wait is enough there).
void start_when_shown(bool forced, int tries) {
    if (!platform::running()) return;
    if (platform::backend_capabilities().keeps_time && !platform::detail::first_picture_shown() &&
        platform::detail::shows_pictures() && tries < 200) {
        platform::defer(5, [forced, tries] { start_when_shown(forced, tries + 1); });
        return;
    }
    if (bridge() || !bus_reachable(forced)) return;
    const SdBus* lib = sd_bus_library();
    if (!lib) return;
    bridge() = std::make_unique<Bridge>(*lib, forced);
    Bridge::bridge_alive_ = bridge().get();
    bridge()->start();
}

}  // namespace

void start_bridge(bool forced) {
    platform::defer(1, [forced] { start_when_shown(forced, 0); });
}

void stop_bridge() {
    Bridge::bridge_alive_ = nullptr;
    bridge().reset();
}

}  // namespace bouton::a11y
