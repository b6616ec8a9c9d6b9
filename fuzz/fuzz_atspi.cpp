// The AT-SPI method-call handler against any call: an object path, an
// interface and a member picked from the real ones or made up, then
// arguments of any types and values. Every call must get an answer (a reply
// or a D-Bus error) without a crash, a sanitizer report or a hang; an
// action that reaches the program goes through its loop like any click.
#include <bouton/bouton.h>
#include "a11y/atspi_server.h"
#include "a11y/tree.h"
#include "atspi_peer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

using namespace bouton;

namespace {

struct Bytes {
    const std::uint8_t* p;
    std::size_t n;
    std::uint8_t byte() {
        if (n == 0) return 0;
        --n;
        return *p++;
    }
    template <typename T>
    T value() {
        T v{};
        std::uint8_t raw[sizeof(T)] = {};
        for (auto& b : raw) b = byte();
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    std::string text() {
        const std::size_t length = byte() % 40;
        std::string s;
        for (std::size_t i = 0; i < length && n > 0; ++i) s.push_back(static_cast<char>(byte()));
        return s;
    }
};

const char* const kPaths[] = {
    "/org/a11y/atspi/accessible/root", "/org/a11y/atspi/accessible/w0", "/org/a11y/atspi/accessible/b1",
    "/org/a11y/atspi/accessible/b2",   "/org/a11y/atspi/accessible/b3", "/org/a11y/atspi/accessible/b1023",
    "/org/a11y/atspi/cache",           "/org/a11y/atspi",               "/org/a11y/atspi/null",
    "/org/a11y/atspi/accessible/w9",
};
const char* const kInterfaces[] = {
    nullptr,
    "org.a11y.atspi.Accessible",
    "org.a11y.atspi.Application",
    "org.a11y.atspi.Component",
    "org.a11y.atspi.Action",
    "org.a11y.atspi.Cache",
    "org.freedesktop.DBus.Properties",
    "org.freedesktop.DBus.Introspectable",
};
const char* const kMembers[] = {
    "GetChildAtIndex", "GetChildren", "GetIndexInParent", "GetRelationSet", "GetRole", "GetRoleName",
    "GetLocalizedRoleName", "GetState", "GetAttributes", "GetApplication", "GetInterfaces", "GetLocale",
    "RegisterEventListener", "DeregisterEventListener", "GetApplicationBusAddress", "Contains",
    "GetAccessibleAtPoint", "GetExtents", "GetPosition", "GetSize", "GetLayer", "GetMDIZOrder", "GrabFocus",
    "GetAlpha", "SetExtents", "SetPosition", "SetSize", "ScrollTo", "ScrollToPoint", "GetName", "GetDescription",
    "GetLocalizedName", "GetKeyBinding", "GetActions", "DoAction", "GetItems", "Get", "GetAll", "Set", "Introspect",
};
const char* const kStrings[] = {"org.a11y.atspi.Accessible", "org.a11y.atspi.Application", "org.a11y.atspi.Action",
                                "Name", "Id", "NActions", "ChildCount", "Parent"};

struct World {
    const a11y::SdBus* lib = nullptr;
    std::unique_ptr<bouton_test::AtspiPeer> peer;
    std::unique_ptr<a11y::Tree> tree;
    std::unique_ptr<a11y::AtspiServer> server;
};

World* Setup() {
    auto* w = new World;
    w->lib = a11y::sd_bus_library();
    if (!w->lib) std::abort();
    std::string reason;
    if (!platform::init("headless", &reason)) std::abort();
    AllouerRegistreBouton();
    if (!platform::open_window(0, 0, 0, 400, 200, "fuzz", 0, &reason)) std::abort();
    for (int i = 1; i <= 3; ++i)
        BoutonGadget(i, 100 * i - 90, 10, 80, 25, "B", "", 0, 0, 0, 0, 9, 1, 0, 0xF0F0F0, 0, 0, 0, 0, 0);
    ActiverBouton(2, 0);
    w->peer = std::make_unique<bouton_test::AtspiPeer>(*w->lib);
    if (!w->peer->ok()) std::abort();
    w->tree = std::make_unique<a11y::Tree>("fuzz");
    w->server = std::make_unique<a11y::AtspiServer>(*w->lib, w->peer->server(), *w->tree);
    w->tree->set_listener(w->server.get());
    return w;
}

// Appends arguments described by the bytes; stops at the first the
// library refuses (a text that is not UTF-8, say): the call goes out with
// what was appended.
void Arguments(const a11y::SdBus& lib, sd_bus_message* m, Bytes& in) {
    for (int count = 0; in.n > 0 && count < 8; ++count) {
        int r = 0;
        switch (in.byte() % 13) {
        case 0: r = lib.sd_bus_message_append(m, "i", in.value<std::int32_t>()); break;
        case 1: r = lib.sd_bus_message_append(m, "u", in.value<std::uint32_t>()); break;
        case 2: r = lib.sd_bus_message_append(m, "s", in.text().c_str()); break;
        case 3: r = lib.sd_bus_message_append(m, "s", kStrings[in.byte() % std::size(kStrings)]); break;
        case 4: r = lib.sd_bus_message_append(m, "b", static_cast<int>(in.byte() & 1)); break;
        case 5: r = lib.sd_bus_message_append(m, "d", in.value<double>()); break;
        case 6: r = lib.sd_bus_message_append(m, "n", in.value<std::int16_t>()); break;
        case 7: r = lib.sd_bus_message_append(m, "x", in.value<std::int64_t>()); break;
        case 8: r = lib.sd_bus_message_append(m, "o", in.text().c_str()); break;
        case 9: r = lib.sd_bus_message_append(m, "v", "i", in.value<std::int32_t>()); break;
        case 10: r = lib.sd_bus_message_append(m, "v", "s", in.text().c_str()); break;
        case 11: r = lib.sd_bus_message_append(m, "(ii)", in.value<std::int32_t>(), in.value<std::int32_t>()); break;
        case 12: r = lib.sd_bus_message_append(m, "as", 2, in.text().c_str(), in.text().c_str()); break;
        }
        if (r < 0) return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static World* world = Setup();
    Bytes in{data, size};
    const std::uint8_t path_choice = in.byte();
    std::string path = path_choice < 240 ? kPaths[path_choice % std::size(kPaths)] : "/" + in.text();
    const char* interface = kInterfaces[in.byte() % std::size(kInterfaces)];
    const std::uint8_t member_choice = in.byte();
    std::string member = member_choice < 240 ? kMembers[member_choice % std::size(kMembers)] : "M" + in.text();
    sd_bus_message* m = world->peer->method(path.c_str(), interface, member.c_str());
    if (!m) return 0;  // a path or member name D-Bus itself refuses
    Arguments(*world->lib, m, in);
    bouton_test::AtspiPeer::Answer a = world->peer->call(m);
    // A message the client library would not send (an argument it refused
    // halfway through a container) never reached the server.
    if (a.sent && !a.done) __builtin_trap();  // a call left without an answer
    bouton_test::AtspiPeer::release(a, *world->lib);
    // Clicks reach the program's loop; the tree stays as it was.
    while (const std::int64_t e = platform::poll_event())
        TraiterEvenementBouton(e, platform::event_gadget(), platform::event_type());
    return 0;
}
