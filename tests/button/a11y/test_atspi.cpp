// The AT-SPI objects over a private D-Bus connection (a socket pair, no bus
// daemon): the answers a screen reader gets, the signals it hears, and a
// D-Bus error, never a crash or a hang, for every call it should not make.
#include <bouton/bouton.h>
#include <bouton/headless.h>
#include "a11y/atspi_server.h"
#include "a11y/tree.h"
#include "atspi_peer.h"
#include "core/state.h"
#include "runtime_internal.h"
#include "core/model.h"
#include "core/registry.h"
#include "core/render.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace bouton;
using a11y::AtspiServer;
using bouton_test::AtspiPeer;

namespace {

// The root object's path; Children, Property and FakeRegistry's GetRole query all address the
// application through it, and its children are the frames under the same prefix.
constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";

// Each test gets a headless window 0 titled "Fenêtre" holding buttons 1 to 3, a socket pair whose
// server end carries an AtspiServer over a tree named "programme", and a client end from which
// calls are made and signals heard.
class Atspi : public ::testing::Test {
protected:
    void SetUp() override {
        // Every D-Bus call below goes through this loaded function table, so without it there is
        // nothing to test and the test is skipped rather than failed.
        lib = a11y::sd_bus_library();
        if (!lib) GTEST_SKIP() << "libsystemd.so.0 cannot be loaded";
        std::string reason;
        ASSERT_TRUE(platform::init("headless", &reason)) << reason;
        AllouerRegistreBouton();
        ASSERT_TRUE(platform::open_window(0, 0, 0, 400, 200, "Fenêtre", 0, &reason)) << reason;
        // Button i+1 is placed at x = 10 + 100·i, so button 3 sits at x 210, the value GetExtents
        // reports later.
        for (int i = 0; i < 3; ++i)
            BoutonGadget(i + 1, 10 + 100 * i, 10, 80, 25, "B" + std::to_string(i + 1), "", 0, 0, 0, 0, 9, 1, 0,
                         0xF0F0F0, 0, 0, 0, 0, 0);
        // The server is only made the tree's listener after its registration is checked, so tree
        // events are only ever forwarded to a server that has its objects exported.
        peer = std::make_unique<AtspiPeer>(*lib);
        ASSERT_TRUE(peer->ok());
        tree = std::make_unique<a11y::Tree>("programme");
        server = std::make_unique<AtspiServer>(*lib, peer->server(), *tree);
        ASSERT_TRUE(server->registered());
        tree->set_listener(server.get());
    }
    void TearDown() override {
        // The tree is destroyed first because it holds the server as its listener; the server goes
        // before the peer whose server end it was built on.
        tree.reset();
        server.reset();
        peer.reset();
        platform::shutdown();
        Bouton.clear();
        EnumerationBouton.clear();
    }

    // One call; `args` appends its arguments. The answer's error name, and
    // `read` reads the reply when there is one.
    std::string Call(const char* path, const char* interface, const char* member,
                     const std::function<void(sd_bus_message*)>& args = {},
                     const std::function<void(sd_bus_message*)>& read = {}) {
        // "cannot build" and "no answer" are not D-Bus error names, so a test that expects either
        // success or a given error fails on them instead of passing.
        sd_bus_message* m = peer->method(path, interface, member);
        if (!m) return "cannot build";
        if (args) args(m);
        AtspiPeer::Answer a = peer->call(m);
        if (!a.done) return "no answer";
        // The reply is read only when the call succeeded; the answer is released in both cases
        // before its error name is returned.
        if (a.error.empty() && read) read(a.reply);
        AtspiPeer::release(a, *lib);
        return a.error;
    }
    // For no-argument methods whose reply is a single string; a failed read leaves the result
    // empty while the error check still runs.
    std::string Text(const char* path, const char* interface, const char* member) {
        std::string out;
        EXPECT_EQ(Call(path, interface, member, {}, [&](sd_bus_message* r) {
                      const char* s = nullptr;
                      if (lib->sd_bus_message_read(r, "s", &s) >= 0 && s) out = s;
                  }),
                  "");
        return out;
    }
    // Properties.Get replies with a variant; reading "v" with inner type "s" means only string
    // properties come back, and any other type yields "".
    std::string Property(const char* path, const char* interface, const char* name) {
        std::string out;
        EXPECT_EQ(Call(path, kProperties, "Get",
                       [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "ss", interface, name); },
                       [&](sd_bus_message* r) {
                           const char* s = nullptr;
                           if (lib->sd_bus_message_read(r, "v", "s", &s) >= 0 && s) out = s;
                       }),
                  "");
        return out;
    }
    // GetChildren replies with an array of (bus name, object path) structs; only the paths are
    // kept, in reply order, and an unreadable array gives an empty list.
    std::vector<std::string> Children(const char* path) {
        std::vector<std::string> out;
        EXPECT_EQ(Call(path, kAccessible, "GetChildren", {}, [&](sd_bus_message* r) {
                      if (lib->sd_bus_message_enter_container(r, 'a', "(so)") < 0) return;
                      const char *bus = nullptr, *object = nullptr;
                      while (lib->sd_bus_message_read(r, "(so)", &bus, &object) > 0) out.push_back(object);
                  }),
                  "");
        return out;
    }
    // Button(2), for example, is ".../accessible/b2"; the AtspiPaths test checks that this form
    // maps back to the same node.
    static std::string Button(int n) { return "/org/a11y/atspi/accessible/b" + std::to_string(n); }
    // Hands every queued event to the buttons; the clicked buttons in order.
    static std::vector<std::int64_t> handle_events() {
        std::vector<std::int64_t> clicks;
        // poll_event returns 0 once the queue is empty, which ends the loop;
        // TraiterEvenementBouton returns a negative number for events that are not clicks, so only
        // clicks are collected.
        while (const std::int64_t e = platform::poll_event())
            if (const std::int64_t b = TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type()); b >= 0)
                clicks.push_back(b);
        return clicks;
    }

    // Stays null when the library cannot be loaded, which is the case SetUp turns into a skip.
    const a11y::SdBus* lib = nullptr;
    std::unique_ptr<AtspiPeer> peer;
    std::unique_ptr<a11y::Tree> tree;
    std::unique_ptr<AtspiServer> server;
};

TEST_F(Atspi, AScreenReaderReadsTheTree) {
    EXPECT_EQ(Children(kRoot), (std::vector<std::string>{"/org/a11y/atspi/accessible/w0"}));
    EXPECT_EQ(Children("/org/a11y/atspi/accessible/w0"), (std::vector<std::string>{Button(1), Button(2), Button(3)}));
    EXPECT_EQ(Property(kRoot, kAccessible, "Name"), "programme");
    EXPECT_EQ(Property("/org/a11y/atspi/accessible/w0", kAccessible, "Name"), "Fenêtre");
    EXPECT_EQ(Property(Button(2).c_str(), kAccessible, "Name"), "B2");
    EXPECT_EQ(Property(kRoot, "org.a11y.atspi.Application", "ToolkitName"), "bouton");
    EXPECT_EQ(Text(Button(2).c_str(), kAccessible, "GetRoleName"), "push button");

    // GetRole answers a bare number, checked here for the same button whose GetRoleName is "push
    // button".
    std::uint32_t role = 0;
    EXPECT_EQ(Call(Button(2).c_str(), kAccessible, "GetRole", {},
                   [&](sd_bus_message* r) { lib->sd_bus_message_read(r, "u", &role); }),
              "");
    EXPECT_EQ(role, 43u);
    // enabled 8, focusable 11, sensitive 24, showing 25, visible 30.
    std::uint32_t words[2] = {0, 0};
    auto states = [&](int n) {
        EXPECT_EQ(Call(Button(n).c_str(), kAccessible, "GetState", {}, [&](sd_bus_message* r) {
                      lib->sd_bus_message_read(r, "au", 2, &words[0], &words[1]);
                  }),
                  "");
        return words[0];
    };
    EXPECT_EQ(states(2), (1u << 8) | (1u << 11) | (1u << 24) | (1u << 25) | (1u << 30));
    ActiverBouton(2, 0);
    // Disabling button 2 drops enabled (8) and sensitive (24), leaving focusable, showing and
    // visible.
    EXPECT_EQ(states(2), (1u << 11) | (1u << 25) | (1u << 30));

    std::int32_t box[4] = {};
    // Type 1 gives window coordinates, here (210, 10) for button 3; type 0 gives screen
    // coordinates, the same point shifted by the headless window's screen position.
    auto extents = [&](std::uint32_t type) {
        EXPECT_EQ(Call(
                      Button(3).c_str(), "org.a11y.atspi.Component", "GetExtents",
                      [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "u", type); },
                      [&](sd_bus_message* r) { lib->sd_bus_message_read(r, "(iiii)", &box[0], &box[1], &box[2], &box[3]); }),
                  "");
        return std::vector<int>(box, box + 4);
    };
    EXPECT_EQ(extents(1), (std::vector<int>{210, 10, 80, 25}));
    EXPECT_EQ(extents(0), (std::vector<int>{platform::headless::kWindowScreenX + 210,
                                            platform::headless::kWindowScreenY + 10, 80, 25}));

    // Index 0 is the button's one action, named "click"; index 1 is refused in the error test
    // below.
    EXPECT_EQ(Call(Button(1).c_str(), "org.a11y.atspi.Action", "GetName",
                   [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "i", 0); },
                   [&](sd_bus_message* r) {
                       const char* s = nullptr;
                       lib->sd_bus_message_read(r, "s", &s);
                       EXPECT_STREQ(s, "click");
                   }),
              "");
    int done = -1;
    // DoAction answers whether a click was queued; the click itself only reaches the program
    // through handle_events, and a disabled button answers false and queues nothing.
    auto action = [&](int n) {
        EXPECT_EQ(Call(Button(n).c_str(), "org.a11y.atspi.Action", "DoAction",
                       [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "i", 0); },
                       [&](sd_bus_message* r) { lib->sd_bus_message_read(r, "b", &done); }),
                  "");
        return done;
    };
    EXPECT_EQ(action(1), 1);
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{1}));
    EXPECT_EQ(action(2), 0) << "disabled";
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
}

TEST_F(Atspi, EveryWrongCallGetsADBusError) {
    using Args = std::function<void(sd_bus_message*)>;
    // Each helper returns a closure that copies its value, so the argument is appended when Call
    // builds the message, long after the helper returned.
    auto i = [&](std::int32_t v) -> Args { return [=, this](sd_bus_message* m) { lib->sd_bus_message_append(m, "i", v); }; };
    auto u = [&](std::uint32_t v) -> Args { return [=, this](sd_bus_message* m) { lib->sd_bus_message_append(m, "u", v); }; };
    auto ss = [&](const char* a, const char* b) -> Args {
        return [=, this](sd_bus_message* m) { lib->sd_bus_message_append(m, "ss", a, b); };
    };
    const std::string b1 = Button(1);
    struct Case {
        std::string what, path;
        const char *interface, *member;
        Args args;
        const char* error;
    };
    const std::string unknown_object = "org.freedesktop.DBus.Error.UnknownObject";
    // The cases cover path parsing (unknown number, leading zero, over 32 bits, other prefixes),
    // member and interface lookup, argument signatures, out-of-range indexes and coordinate types,
    // unknown and read-only properties, and a writable property given the wrong type.
    const Case cases[] = {
        {"a button that does not exist", Button(99), kAccessible, "GetRole", {}, "org.freedesktop.DBus.Error.UnknownObject"},
        {"a number with a leading zero", "/org/a11y/atspi/accessible/b01", kAccessible, "GetRole", {},
         "org.freedesktop.DBus.Error.UnknownObject"},
        {"a number past 32 bits", "/org/a11y/atspi/accessible/b99999999999", kAccessible, "GetRole", {},
         "org.freedesktop.DBus.Error.UnknownObject"},
        {"another kind of object", "/org/a11y/atspi/accessible/x1", kAccessible, "GetRole", {},
         "org.freedesktop.DBus.Error.UnknownObject"},
        {"the prefix alone", "/org/a11y/atspi", kAccessible, "GetRole", {}, "org.freedesktop.DBus.Error.UnknownObject"},
        {"no such method", b1, kAccessible, "Frobnicate", {}, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"an interface the object lacks", kRoot, "org.a11y.atspi.Component", "GetExtents", u(0),
         "org.freedesktop.DBus.Error.UnknownInterface"},
        {"a wrong signature", kRoot, kAccessible, "GetChildAtIndex", ss("a", "b"), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a missing argument", kRoot, kAccessible, "GetChildAtIndex", {}, "org.freedesktop.DBus.Error.InvalidArgs"},
        {"an extra argument", b1.c_str(), kAccessible, "GetRole", i(1), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a huge child index", kRoot, kAccessible, "GetChildAtIndex", i(2147483647),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a negative child index", kRoot, kAccessible, "GetChildAtIndex", i(-1), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a child of a button", b1, kAccessible, "GetChildAtIndex", i(0), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a second action", b1, "org.a11y.atspi.Action", "DoAction", i(1), "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a huge action index", b1, "org.a11y.atspi.Action", "GetName", i(-2147483647 - 1),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a coordinate type that does not exist", b1, "org.a11y.atspi.Component", "GetExtents", u(3),
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a property that does not exist", b1, kProperties, "Get", ss(kAccessible, "Nope"),
         "org.freedesktop.DBus.Error.UnknownProperty"},
        {"a property of an interface the object lacks", kRoot, kProperties, "Get", ss("org.a11y.atspi.Action", "NActions"),
         "org.freedesktop.DBus.Error.UnknownInterface"},
        {"a read-only property", b1, kProperties, "Set",
         [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "ssv", kAccessible, "Name", "s", "x"); },
         "org.freedesktop.DBus.Error.PropertyReadOnly"},
        {"the application's number as text", kRoot, kProperties, "Set",
         [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "ssv", "org.a11y.atspi.Application", "Id", "s", "7"); },
         "org.freedesktop.DBus.Error.InvalidArgs"},
    };
    // Each case must produce exactly its error name; `what` names the failing case.
    for (const Case& c : cases) EXPECT_EQ(Call(c.path.c_str(), c.interface, c.member, c.args), c.error) << c.what;

    // The writable one works, and the objects still answer after all that.
    EXPECT_EQ(Call(kRoot, kProperties, "Set", [&](sd_bus_message* m) {
                  lib->sd_bus_message_append(m, "ssv", "org.a11y.atspi.Application", "Id", "i", 42);
              }),
              "");
    std::int32_t id = 0;
    EXPECT_EQ(Call(kRoot, kProperties, "Get", ss("org.a11y.atspi.Application", "Id"),
                   [&](sd_bus_message* r) { lib->sd_bus_message_read(r, "v", "i", &id); }),
              "");
    EXPECT_EQ(id, 42);
    EXPECT_EQ(Children(kRoot).size(), 1u);
    // A removed button is gone, its action with it; the program sees nothing.
    SupprimerBouton(3);
    EXPECT_EQ(Call(Button(3).c_str(), "org.a11y.atspi.Action", "DoAction", i(0)), unknown_object);
    EXPECT_EQ(handle_events(), (std::vector<std::int64_t>{}));
}

// A registry on the other end of the connection, in a thread of its own, as
// the real one is another process: it answers NotifyListenersSync after
// asking the application something first (as a screen reader does), or
// never.
class FakeRegistry {
public:
    // Consume answers true and Pass false at once; AskFirst holds the call, asks the application
    // for its root's role, and answers true once that reply arrives; Never stores the notice and
    // never answers.
    enum class Mode { Consume, Pass, AskFirst, Never };

    // The fallback handler receives calls to any object path under the registry path; the thread
    // processes the bus until nothing is left, then waits briefly so it can notice stop_ soon
    // after it is set.
    FakeRegistry(const a11y::SdBus& lib, sd_bus* bus, Mode mode) : lib_(lib), bus_(bus), mode_(mode) {
        lib_.sd_bus_add_fallback(bus_, &slot_, "/org/a11y/atspi/registry", &FakeRegistry::on_call, this);
        thread_ = std::thread([this] {
            while (!stop_) {
                if (lib_.sd_bus_process(bus_, nullptr) > 0) continue;
                lib_.sd_bus_wait(bus_, 2000);
            }
        });
    }
    // stop_ is set and the thread joined before the slot is released, so on_call cannot run while
    // its registration is being torn down.
    ~FakeRegistry() {
        stop_ = true;
        thread_.join();
        lib_.sd_bus_slot_unref(slot_);
    }

    struct Heard {
        // Defaults the test never expects (type 9, is_text -1), so a notice that never arrived
        // fails the checks instead of matching.
        std::uint32_t type = 9;
        std::int32_t id = 0;
        std::int16_t code = 0, modifiers = 0;
        std::string text;
        int is_text = -1;
    };
    Heard heard() {
        std::lock_guard<std::mutex> lock(mutex_);
        return heard_;
    }
    std::string asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }

private:
    static int on_call(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* r = static_cast<FakeRegistry*>(self);
        const char* member = r->lib_.sd_bus_message_get_member(m);
        // Any member other than NotifyListenersSync returns 0, leaving the call to sd-bus's own
        // handling.
        if (!member || std::strcmp(member, "NotifyListenersSync") != 0) return 0;
        Heard h;
        const char* text = nullptr;
        // The struct is read field by field: type, id, code, modifiers, an int read into nothing,
        // text and the is_text flag; an unreadable body leaves heard_ unchanged.
        if (r->lib_.sd_bus_message_read(m, "(uinnisb)", &h.type, &h.id, &h.code, &h.modifiers, nullptr, &text,
                                        &h.is_text) < 0)
            return 0;
        h.text = text ? text : "";
        {
            // heard_ is written on the bus thread and read by heard() on the test thread, hence
            // the lock.
            std::lock_guard<std::mutex> lock(r->mutex_);
            r->heard_ = h;
        }
        switch (r->mode_) {
        case Mode::Never: return 1;
        case Mode::Consume:
        case Mode::Pass: r->reply(m, r->mode_ == Mode::Consume); return 1;
        case Mode::AskFirst: {
            // The key's verdict waits for the application's answer.
            r->pending_ = r->lib_.sd_bus_message_ref(m);
            sd_bus_message* q = nullptr;
            r->lib_.sd_bus_message_new_method_call(r->bus_, &q, nullptr, kRoot, kAccessible, "GetRole");
            r->lib_.sd_bus_call_async(r->bus_, nullptr, q, &FakeRegistry::on_role, r, 0);
            r->lib_.sd_bus_message_unref(q);
            return 1;
        }
        }
        return 1;
    }
    static int on_role(sd_bus_message* m, void* self, sd_bus_error*) {
        auto* r = static_cast<FakeRegistry*>(self);
        std::uint32_t role = 0;
        // If the role cannot be read, asked_ stays empty but the held call is still answered and
        // released.
        if (r->lib_.sd_bus_message_read(m, "u", &role) >= 0) {
            std::lock_guard<std::mutex> lock(r->mutex_);
            r->asked_ = "role " + std::to_string(role);
        }
        r->reply(r->pending_, true);
        r->lib_.sd_bus_message_unref(r->pending_);
        return 1;
    }
    void reply(sd_bus_message* call, bool consumed) {
        sd_bus_message* answer = nullptr;
        // If the return message cannot be built, nothing is sent and the caller gets no verdict.
        if (lib_.sd_bus_message_new_method_return(call, &answer) < 0) return;
        lib_.sd_bus_message_append(answer, "b", consumed ? 1 : 0);
        lib_.sd_bus_send(bus_, answer, nullptr);
        lib_.sd_bus_message_unref(answer);
    }

    const a11y::SdBus& lib_;
    sd_bus* bus_;
    Mode mode_;
    sd_bus_slot* slot_ = nullptr;
    // The NotifyListenersSync call held in AskFirst mode between on_call and on_role.
    sd_bus_message* pending_ = nullptr;
    std::mutex mutex_;
    Heard heard_;
    std::string asked_;
    // Atomic because the destructor sets it on the test thread while the bus thread reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Every key goes to the registry first: its verdict decides whether the
// program sees the key, the application answers the screen reader while it
// waits, and a registry that never answers costs one bounded wait.
TEST_F(Atspi, KeysGoToTheRegistryFirst) {
    peer->settle();  // the fixture's own pair, unused here, finishes its handshake
    platform::detail::KeyNotice enter;
    enter.keysym = 0xff8d;  // KP_Enter
    enter.keycode = 104;
    // 1 | 16 is 17, the modifiers value the registry must hear unchanged.
    enter.modifiers = 1 | 16;
    enter.time_ms = 1234;
    enter.text = "KP_Enter";
    // The Never case must last at least 190 ms and under 1 s, which matches a wait of 200000 taken
    // as microseconds (200 ms).
    const std::uint64_t wait = 200000;
    using Mode = FakeRegistry::Mode;
    struct Case {
        Mode mode;
        int verdict;
    } cases[] = {{Mode::Consume, 1}, {Mode::Pass, 0}, {Mode::AskFirst, 1}, {Mode::Never, -1}};
    for (const Case& c : cases) {
        // Each case uses a fresh pair, with the application on the server end and the registry on
        // the client end, so a registry that never answered leaves nothing pending for the next
        // case.
        AtspiPeer pair(*lib);
        ASSERT_TRUE(pair.ok());
        AtspiServer app(*lib, pair.server(), *tree);
        FakeRegistry registry(*lib, pair.client(), c.mode);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(a11y::ask_registry_about_key(*lib, pair.server(), enter, wait, {}), c.verdict)
            << static_cast<int>(c.mode);
        const auto took = std::chrono::steady_clock::now() - start;
        // Answering registries must reply well within the wait; for Never the call returns only
        // after the wait has nearly run out, but still within a second.
        EXPECT_LT(took, std::chrono::milliseconds(c.mode == Mode::Never ? 1000 : 150));
        if (c.mode == Mode::Never) {
            EXPECT_GE(took, std::chrono::milliseconds(190));
        }
        const FakeRegistry::Heard h = registry.heard();
        // Whatever the mode, the registry heard the whole notice: type 0, the keysym as id, the
        // keycode, modifiers 17, the text and is_text 1.
        EXPECT_EQ(h.type, 0u);
        EXPECT_EQ(h.id, 0xff8d);
        EXPECT_EQ(h.code, 104);
        EXPECT_EQ(h.modifiers, 17);
        EXPECT_EQ(h.text, "KP_Enter");
        EXPECT_EQ(h.is_text, 1);
        if (c.mode == Mode::AskFirst) {
            EXPECT_EQ(registry.asked(), "role 75");  // ROLE_APPLICATION, answered meanwhile
        }
    }
}

TEST_F(Atspi, EventsGoOutAsSignals) {
    struct Heard {
        const a11y::SdBus* lib;
        std::vector<std::string> lines;
    } heard{lib, {}};
    // Every signal on the client end becomes a line "member path", then " detail first-int" if the
    // body starts with (s, i, i), then the string inside a following string variant; Focus has an
    // empty detail, hence its two spaces.
    ASSERT_GE(lib->sd_bus_add_match(
                  peer->client(), nullptr, "type='signal'",
                  [](sd_bus_message* m, void* userdata, sd_bus_error*) {
                      auto* h = static_cast<Heard*>(userdata);
                      const char* detail = nullptr;
                      std::int32_t d1 = 0, d2 = 0;
                      std::string line = std::string(h->lib->sd_bus_message_get_member(m)) + " " +
                                         h->lib->sd_bus_message_get_path(m);
                      if (h->lib->sd_bus_message_read(m, "sii", &detail, &d1, &d2) >= 0)
                          line += std::string(" ") + detail + " " + std::to_string(d1);
                      const char* contents = nullptr;
                      if (h->lib->sd_bus_message_peek_type(m, nullptr, &contents) >= 0 && contents &&
                          std::string(contents) == "s") {
                          const char* s = nullptr;
                          h->lib->sd_bus_message_read(m, "v", "s", &s);
                          line += std::string(" ") + (s ? s : "");
                      }
                      h->lines.push_back(line);
                      return 0;
                  },
                  &heard),
              0);
    // The label ends in byte 0xFF, which is not UTF-8; the signal must carry U+FFFD (EF BF BD) in
    // its place rather than fail to send.
    TexteBoutonGadget(1, "normal", 0, 0, "", 9, 0, 0, "Relabelled \xff", 0);
    ActiverBouton(2, 0);
    platform::headless::key(0, platform::kKeyTab);
    handle_events();
    // Lets the queued signals reach the client end and its match callback before the lines are
    // compared.
    peer->settle();
    EXPECT_FALSE(server->send_failed());
    // The relabel comes first, then enabled before sensitive from disabling button 2, then Tab
    // focuses button 1 with its focused state ahead of the Focus signal.
    EXPECT_EQ(heard.lines, (std::vector<std::string>{
                               "PropertyChange " + Button(1) + " accessible-name 0 Relabelled \xEF\xBF\xBD",
                               "StateChanged " + Button(2) + " enabled 0",
                               "StateChanged " + Button(2) + " sensitive 0",
                               "StateChanged " + Button(1) + " focused 1",
                               "Focus " + Button(1) + "  0",
                           }));
}

// A checkable button is a toggle button with its checked state; the
// default button says so; a mnemonic is the action's key binding; a hidden
// button leaves its frame.
TEST_F(Atspi, ToggleDefaultMnemonicAndHiddenButtons) {
    std::vector<std::string> heard;
    ASSERT_GE(lib->sd_bus_add_match(
                  peer->client(), nullptr, "type='signal'",
                  [](sd_bus_message* m, void* userdata, sd_bus_error*) {
                      auto* h = static_cast<std::vector<std::string>*>(userdata);
                      // The callback cannot capture, so it fetches the library again instead of
                      // using the fixture's lib; userdata is the vector of lines.
                      const a11y::SdBus& l = *a11y::sd_bus_library();
                      const char* detail = nullptr;
                      std::int32_t d1 = 0, d2 = 0;
                      std::string line = std::string(l.sd_bus_message_get_member(m)) + " " + l.sd_bus_message_get_path(m);
                      if (l.sd_bus_message_read(m, "sii", &detail, &d1, &d2) >= 0)
                          line += std::string(" ") + detail + " " + std::to_string(d1);
                      h->push_back(line);
                      return 0;
                  },
                  &heard),
              0);
    set_button_checkable(1, true);
    set_button_checked(1, true);
    // The default button is set directly in window 0's key state, so notify_changed is needed for
    // the tree to see it and raise is-default.
    window_keys(0).default_button = 2;
    model::notify_changed(2);
    // Underlining index 1 of "B3" makes '3' the mnemonic; it raises no signal, so exactly three
    // lines are expected.
    keep_underline(3, 0, Underline{"B3", 1});  // "B&3"
    peer->settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"StateChanged " + Button(1) + " checkable 1",
                                               "StateChanged " + Button(1) + " checked 1",
                                               "StateChanged " + Button(2) + " is-default 1"}));

    EXPECT_EQ(Text(Button(1).c_str(), kAccessible, "GetRoleName"), "toggle button");
    EXPECT_EQ(Text(Button(2).c_str(), kAccessible, "GetRoleName"), "push button");
    std::uint32_t role = 0;
    EXPECT_EQ(Call(Button(1).c_str(), kAccessible, "GetRole", {},
                   [&](sd_bus_message* r) { lib->sd_bus_message_read(r, "u", &role); }),
              "");
    // A checkable button reports a different role number than the 43 of a plain push button.
    EXPECT_EQ(role, 62u);
    std::uint32_t words[2] = {0, 0};
    auto states = [&](int n) {
        EXPECT_EQ(Call(Button(n).c_str(), kAccessible, "GetState", {}, [&](sd_bus_message* r) {
                      lib->sd_bus_message_read(r, "au", 2, &words[0], &words[1]);
                  }),
                  "");
        return std::pair{words[0], words[1]};
    };
    const std::uint32_t plain = (1u << 8) | (1u << 11) | (1u << 24) | (1u << 25) | (1u << 30);
    // Checked is bit 4 of the first word; checkable (41) and is-default (39) fall in the second
    // word, at bits 9 and 7.
    EXPECT_EQ(states(1), std::pair(plain | (1u << 4), 1u << (41 - 32))) << "checked, checkable";
    EXPECT_EQ(states(2), std::pair(plain, 1u << (39 - 32))) << "is-default";

    auto binding = [&](int n) {
        std::string out;
        EXPECT_EQ(Call(Button(n).c_str(), "org.a11y.atspi.Action", "GetKeyBinding",
                       [&](sd_bus_message* m) { lib->sd_bus_message_append(m, "i", 0); },
                       [&](sd_bus_message* r) {
                           const char* s = nullptr;
                           lib->sd_bus_message_read(r, "s", &s);
                           out = s ? s : "";
                       }),
                  "");
        return out;
    };
    // The binding is "<Alt>" followed by the underlined character; button 2 has no mnemonic and
    // answers an empty string.
    EXPECT_EQ(binding(3), "<Alt>3");
    EXPECT_EQ(binding(2), "");

    heard.clear();
    // Button 2 was child 1 of the frame, so its removal is signalled as "remove 1"; shown again,
    // it returns between buttons 1 and 3.
    set_button_visible(2, false);
    peer->settle();
    EXPECT_EQ(Children("/org/a11y/atspi/accessible/w0"), (std::vector<std::string>{Button(1), Button(3)}));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "ChildrenChanged /org/a11y/atspi/accessible/w0 remove 1");
    set_button_visible(2, true);
    EXPECT_EQ(Children("/org/a11y/atspi/accessible/w0"), (std::vector<std::string>{Button(1), Button(2), Button(3)}));
}

// Each bad sequence, whether overlong, surrogate, past U+10FFFF, non-character or cut short,
// becomes one U+FFFD, a NUL is replaced as well, and valid text after a bad sequence is kept.
TEST(AtspiText, WhatDBusRefusesBecomesTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain", "plain"},
        {"Fenêtre ✓ 𝄞", "Fenêtre ✓ 𝄞"},
        {std::string("a\0b", 3), "a" + r + "b"},
        {"\xff", r},
        {"\xC0\xAF", r},                      // overlong '/': one replacement a bad sequence
        {"\xE0\x80\xAF", r},                  // overlong, three bytes
        {"\xED\xA0\x80", r},                  // a surrogate
        {"\xF4\x90\x80\x80", r},              // past U+10FFFF
        {"\xEF\xB7\x90", r},                  // U+FDD0, a non-character
        {"\xEF\xBF\xBE", r},                  // U+FFFE
        {"\xE2\x82", r},                      // cut short
        {"\xE2\x82" "A", r + "A"},            // cut short, then a letter
    };
    for (const auto& c : cases) EXPECT_EQ(AtspiServer::valid_utf8(c.in), c.out) << c.in;
}

TEST(AtspiPaths, EachObjectHasOnePath) {
    using a11y::Node;
    using a11y::Role;
    for (const Node& n : {Node{}, Node{Role::Frame, 0}, Node{Role::Frame, 17}, Node{Role::PushButton, 1023}}) {
        // Starts as a different node, so a node_of that accepted the path without writing anything
        // would fail the comparison.
        Node back{Role::PushButton, -5};
        ASSERT_TRUE(AtspiServer::node_of(AtspiServer::path_of(n).c_str(), back)) << AtspiServer::path_of(n);
        EXPECT_EQ(back, n);
    }
    Node ignored;
    // Refused: empty paths, a missing or negative number, an extra segment, a frame number of
    // 2147483648 (one past the int32 maximum), and a name that merely starts with "root".
    for (const char* bad : {"", "/", "/org/a11y/atspi/accessible/", "/org/a11y/atspi/accessible/b",
                            "/org/a11y/atspi/accessible/b-1", "/org/a11y/atspi/accessible/b1/x",
                            "/org/a11y/atspi/accessible/w2147483648", "/org/a11y/atspi/accessible/rooted"})
        EXPECT_FALSE(AtspiServer::node_of(bad, ignored)) << bad;
}

}  // namespace
