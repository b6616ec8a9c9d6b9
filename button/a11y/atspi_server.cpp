// The AT-SPI 2 objects of one connection (see atspi_server.h).
#include "atspi_server.h"

#include "runtime_internal.h"

#include <clocale>
#include <ctime>
#include <cstdio>
#include <cstring>
#include <optional>

namespace bouton::a11y {

namespace {

// The constructor registers one fallback handler under this prefix, so sd-bus hands on_message
// every call to a path beneath it; handle then sorts the cache path, the root and the accessible
// paths apart, and answers any other path with UnknownObject.
constexpr const char* kPrefix = "/org/a11y/atspi";
// Frames and buttons live here as 'w' or 'b' followed by the node's number, e.g.
// .../accessible/b7; path_of builds these paths and node_of parses them back.
constexpr const char* kAccessiblePrefix = "/org/a11y/atspi/accessible/";
constexpr const char* kCachePath = "/org/a11y/atspi/cache";
// Stands for no object in a reference: append_null_ref pairs it with this connection's unique
// name, and path_of falls back to it for a role outside its switch.
constexpr const char* kNullPath = "/org/a11y/atspi/null";

// Standard D-Bus error names sent back by reply_error; handlers choose among them through
// Call::fail.
constexpr const char* kErrorUnknownObject = "org.freedesktop.DBus.Error.UnknownObject";
constexpr const char* kErrorUnknownMethod = "org.freedesktop.DBus.Error.UnknownMethod";
constexpr const char* kErrorUnknownInterface = "org.freedesktop.DBus.Error.UnknownInterface";
constexpr const char* kErrorUnknownProperty = "org.freedesktop.DBus.Error.UnknownProperty";
constexpr const char* kErrorReadOnly = "org.freedesktop.DBus.Error.PropertyReadOnly";
constexpr const char* kErrorInvalidArgs = "org.freedesktop.DBus.Error.InvalidArgs";
constexpr const char* kErrorFailed = "org.freedesktop.DBus.Error.Failed";

// The interfaces, as bits of what an object implements.
#define BOUTON_ATSPI_INTERFACES(X)                         \
    X(Accessible, "org.a11y.atspi.Accessible")             \
    X(Application, "org.a11y.atspi.Application")           \
    X(Component, "org.a11y.atspi.Component")               \
    X(Action, "org.a11y.atspi.Action")                     \
    X(Cache, "org.a11y.atspi.Cache")                       \
    X(Properties, "org.freedesktop.DBus.Properties")

// Each entry of the list gets an index in list order, from Accessible 0 to Properties 5, and the
// masks below turn each index into one bit, so a set of interfaces fits in one unsigned.
enum Interface : unsigned {
#define BOUTON_ATSPI_BIT(name, text) k##name##Index,
    BOUTON_ATSPI_INTERFACES(BOUTON_ATSPI_BIT)
#undef BOUTON_ATSPI_BIT
};
// Gives kAccessible 1, kApplication 2, kComponent 4, kAction 8, kCache 16 and kProperties 32.
#define BOUTON_ATSPI_MASK(name, text) constexpr unsigned k##name = 1u << k##name##Index;
BOUTON_ATSPI_INTERFACES(BOUTON_ATSPI_MASK)
#undef BOUTON_ATSPI_MASK

struct InterfaceName {
    unsigned bit;
    const char* text;
};
// Same order as the list: get_interfaces walks it to send names in a fixed order, and
// interface_bit maps a name back to its bit.
constexpr InterfaceName kInterfaceNames[] = {
#define BOUTON_ATSPI_NAME(name, text) {k##name, text},
    BOUTON_ATSPI_INTERFACES(BOUTON_ATSPI_NAME)
#undef BOUTON_ATSPI_NAME
};

// Null or an unknown name gives 0, which no object's mask contains, so callers can treat 0 as no
// interface.
unsigned interface_bit(const char* text) {
    if (!text) return 0;
    for (const InterfaceName& i : kInterfaceNames)
        if (std::strcmp(i.text, text) == 0) return i.bit;
    return 0;
}

// What a node implements (the cache object is apart).
unsigned interfaces_of(const Node& node) {
    // Properties is in each role's mask so that Get, GetAll and Set dispatch through handle;
    // get_interfaces strips it again. A role outside the switch gets 0, and handle then finds no
    // method for it.
    switch (node.role) {
    case Role::Application: return kAccessible | kApplication | kProperties;
    case Role::Frame: return kAccessible | kComponent | kProperties;
    case Role::PushButton: return kAccessible | kComponent | kAction | kProperties;
    }
    return 0;
}

// Takes the string by value and rewrites the copy, e.g. is_default becomes is-default.
std::string atspi_word(std::string name) {
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

// AT-SPI's numbers for roles, states and layers (atspi-constants.h).
std::uint32_t role_number(Role r) {
    switch (r) {
    case Role::Application: return 75;
    case Role::Frame: return 23;
    case Role::PushButton: return 43;
    }
    return 0;
}
const char* role_name(Role r) {
    switch (r) {
    case Role::Application: return "application";
    case Role::Frame: return "frame";
    case Role::PushButton: return "push button";
    }
    return "";
}
// Same names as the tree's states; the number is the bit in GetState's words.
int state_bit(State s) {
    switch (s) {
    case State::enabled: return 8;
    case State::sensitive: return 24;
    case State::focusable: return 11;
    case State::focused: return 12;
    case State::visible: return 30;
    case State::showing: return 25;
    case State::pressed: return 20;
    case State::resizable: return 21;
    case State::active: return 1;
    case State::checkable: return 41;
    case State::checked: return 4;
    case State::is_default: return 39;
    case State::armed: return 2;
    }
    return 0;
}
// The tree's names, with '-' for '_' ("is-default").
const char* state_name(State s) {
    // Each case keeps a function-local static string built once on first use, so the returned
    // pointer stays valid for the rest of the program and can be passed to emit as the event
    // detail.
    switch (s) {
#define BOUTON_ATSPI_STATE_NAME(name) \
    case State::name: {                 \
        static const std::string text = atspi_word(#name); \
        return text.c_str();            \
    }
        BOUTON_A11Y_STATES(BOUTON_ATSPI_STATE_NAME)
#undef BOUTON_ATSPI_STATE_NAME
    }
    return "";
}
// GetLayer puts frames in the window layer and everything else in the widget layer.
constexpr std::uint32_t kLayerWidget = 3, kLayerWindow = 7;
// GetRole sends this in place of the push-button number when the tree marks the button as a
// toggle, matching the "toggle button" text GetRoleName gives then.
constexpr std::uint32_t kRoleToggleButton = 62;
// Sent for ToolkitName, Version and AtspiVersion, and as the single toolkit attribute.
constexpr const char* kToolkit = "bouton";
constexpr const char* kToolkitVersion = "1.0";
constexpr const char* kAtspiVersion = "2.1";
// The one action a button offers; index 0 is the only index check_action accepts.
constexpr const char* kActionName = "click";
constexpr const char* kActionDescription = "Clicks the button";

// Reads a decimal number 0..2^31-1 with no sign, no leading zero and
// nothing after it.
bool parse_number(const char* s, std::int64_t& out) {
    // Rejects the empty string and a leading zero such as "07", so each number has one spelling
    // and two paths cannot name one node; "0" alone passes because s[1] is then the terminator.
    if (!*s || (s[0] == '0' && s[1])) return false;
    std::int64_t v = 0;
    for (; *s; ++s) {
        if (*s < '0' || *s > '9') return false;
        v = v * 10 + (*s - '0');
        // Stops as soon as the value passes INT32_MAX, long before another digit could overflow
        // the 64-bit accumulator; e.g. "2147483648" fails on its last digit.
        if (v > INT32_MAX) return false;
    }
    out = v;
    return true;
}

}  // namespace

// ------------------------------------------------------------------ names

std::string AtspiServer::path_of(const Node& node) {
    // The application maps to the root path; frames and buttons get 'w' or 'b' plus the node's
    // number, e.g. a button numbered 3 becomes .../accessible/b3, the form node_of reads back.
    switch (node.role) {
    case Role::Application: return kRootPath;
    case Role::Frame: return std::string(kAccessiblePrefix) + "w" + std::to_string(node.number);
    case Role::PushButton: return std::string(kAccessiblePrefix) + "b" + std::to_string(node.number);
    }
    return kNullPath;
}

// Parses only the form path_of produces; whether the node still exists is not checked here but in
// handle, through tree_.exists.
bool AtspiServer::node_of(const char* path, Node& out) {
    if (!path) return false;
    // The root path yields a default-constructed Node.
    if (std::strcmp(path, kRootPath) == 0) return out = Node{}, true;
    const std::size_t n = std::strlen(kAccessiblePrefix);
    if (std::strncmp(path, kAccessiblePrefix, n) != 0) return false;
    const char kind = path[n];
    std::int64_t number = 0;
    // When the path ends right after the prefix, path[n] is the terminator, so the kind test fails
    // there without reading past the string.
    if ((kind != 'w' && kind != 'b') || !parse_number(path + n + 1, number)) return false;
    out = Node{kind == 'w' ? Role::Frame : Role::PushButton, number};
    return true;
}

std::string AtspiServer::valid_utf8(const std::string& text) {
    static constexpr char kReplacement[] = "\xEF\xBF\xBD";
    std::string out;
    // The output grows beyond the input only where a three-byte replacement stands for a shorter
    // refused sequence.
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        // Marks where this code point begins, so accepted bytes are copied exactly as they came.
        const std::size_t start = i;
        char32_t c = 0;
        // NUL, and the non-characters D-Bus refuses, are replaced too.
        if (platform::detail::text::next_utf8(text, i, c) && c != 0 && !(c >= 0xFDD0 && c <= 0xFDEF) &&
            (c & 0xFFFE) != 0xFFFE) {
            // Reached only for an accepted code point; the test (c & 0xFFFE) == 0xFFFE above
            // catches U+FFFE, U+FFFF and the last two code points of every plane, e.g. U+1FFFE,
            // and 0xFDD0..0xFDEF is the other refused range.
            out.append(text, start, i - start);
            continue;
        }
        // One replacement for a refused sequence and the stray continuation
        // bytes after it.
        out += kReplacement;
        while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
    return out;
}

// ------------------------------------------------------------------ set-up

AtspiServer::AtspiServer(const SdBus& lib, sd_bus* bus, Tree& tree) : lib_(lib), bus_(bus), tree_(tree) {
    // When registration fails, slot_ is set back to null so the destructor does not unref it; the
    // server then receives no calls at all.
    if (lib_.sd_bus_add_fallback(bus_, &slot_, kPrefix, &AtspiServer::on_message, this) < 0) slot_ = nullptr;
}

// Dropping the slot removes the handler; the server never closes bus_, whose owner is whoever
// created the connection.
AtspiServer::~AtspiServer() {
    if (slot_) lib_.sd_bus_slot_unref(slot_);
}

// Stores the registry's desktop from the Embed reply; append_parent gives it out as the
// application's parent once desktop_name_ is not empty.
void AtspiServer::set_desktop(const std::string& bus_name, const std::string& path) {
    desktop_name_ = bus_name;
    desktop_path_ = path;
}

// Fetched on first use and cached after the first success; while the lookup fails, an empty name
// is returned and the lookup is tried again on the next call.
const std::string& AtspiServer::unique_name() {
    if (unique_name_.empty()) {
        const char* name = nullptr;
        if (lib_.sd_bus_get_unique_name(bus_, &name) >= 0 && name) unique_name_ = name;
    }
    return unique_name_;
}

// ------------------------------------------------------------------ values

int AtspiServer::append_ref(sd_bus_message* m, const Node& node) {
    // Writes a (so) struct of this connection's unique name and the node's path; r carries the
    // first failure, so the later steps are skipped.
    int r = lib_.sd_bus_message_open_container(m, 'r', "so");
    if (r >= 0) r = lib_.sd_bus_message_append(m, "so", unique_name().c_str(), path_of(node).c_str());
    if (r >= 0) r = lib_.sd_bus_message_close_container(m);
    return r;
}

// Same (so) shape as append_ref, but pointing at the null path.
int AtspiServer::append_null_ref(sd_bus_message* m) {
    return lib_.sd_bus_message_append(m, "(so)", unique_name().c_str(), kNullPath);
}

// The tree's parent comes first; a parentless application gets the desktop from set_desktop, and
// anything else without a parent, or the application before Embed answered, gets the null
// reference.
int AtspiServer::append_parent(sd_bus_message* m, const Node& node) {
    Node parent;
    if (tree_.parent(node, parent)) return append_ref(m, parent);
    if (node.role == Role::Application && !desktop_name_.empty())
        return lib_.sd_bus_message_append(m, "(so)", desktop_name_.c_str(), desktop_path_.c_str());
    return append_null_ref(m);
}

// Builds the two 32-bit words GetState sends from the tree's States flags; each set flag
// contributes its state_bit.
int AtspiServer::append_states(sd_bus_message* m, const Node& node) {
    std::uint32_t words[2] = {0, 0};
    const States s = tree_.states(node);
#define BOUTON_ATSPI_WORD(name)                                                         \
    if (s.name) {                                                                       \
        const int bit = state_bit(State::name);                                         \
        words[bit / 32] |= 1u << (bit % 32);                                            \
    }
    // Expands to one if per state in BOUTON_A11Y_STATES, so every state in that list is tested
    // here.
    BOUTON_A11Y_STATES(BOUTON_ATSPI_WORD)
#undef BOUTON_ATSPI_WORD
    return lib_.sd_bus_message_append(m, "au", 2, words[0], words[1]);
}

// ------------------------------------------------------------------ calls

// One method call being answered: its message, its object, and the reply
// being built. A handler reads its arguments (already checked against the
// signature), appends the reply's values and returns >= 0, or sets an error.
struct AtspiServer::Call {
    // The incoming call; handlers read their arguments from it.
    sd_bus_message* message = nullptr;
    // The addressed object from node_of; for the cache path it stays default-constructed.
    Node node;
    // handle creates it before the handler runs and unrefs it afterwards, whether or not it was
    // sent.
    sd_bus_message* reply = nullptr;
    // Non-null once a handler called fail; handle then sends this error in place of the reply,
    // whatever the handler returned.
    const char* error = nullptr;
    std::string error_message;
    // Returns 0 so that a handler can write return c.fail(...): the error, not the return value,
    // decides what handle sends.
    int fail(const char* name, std::string text) {
        error = name;
        error_message = std::move(text);
        return 0;
    }
};

// The handlers, with access to the server's helpers.
struct Methods {
    using Call = AtspiServer::Call;
    // Bound anew by handle for each call; the struct keeps no state of its own between calls.
    AtspiServer& s;
    const SdBus& lib;
    Tree& tree;

    // Appends to the reply being built, never to the incoming message.
    int append(Call& c, const char* types, auto... values) {
        return lib.sd_bus_message_append(c.reply, types, values...);
    }
    // A negative result from sd-bus passes straight back to handle, which turns it into Failed.
    int read_index(Call& c, std::int32_t& index) { return lib.sd_bus_message_read(c.message, "i", &index); }

    // Coordinates: 0 the screen, 1 the window, 2 the parent (for a button
    // its frame, which covers the window; for a frame the screen).
    std::optional<bool> screen_of(Call& c, std::uint32_t type) {
        // A type above 2 sets InvalidArgs and yields nullopt, so the caller returns 0 and handle
        // sends the error; true means screen coordinates, false window coordinates.
        if (type > 2) {
            c.fail(kErrorInvalidArgs, "coordinate type " + std::to_string(type) + " is not 0, 1 or 2");
            return std::nullopt;
        }
        // E.g. GetExtents(2) on a button gives the same box as GetExtents(1), and on a frame or
        // the application the same box as GetExtents(0).
        if (type == 2) return c.node.role != Role::PushButton;
        return type == 0;
    }
    std::optional<Box> box_of(Call& c, std::uint32_t type) {
        const std::optional<bool> screen = screen_of(c, type);
        if (!screen) return std::nullopt;
        Box b;
        tree.extents(c.node, *screen, b);  // none: an empty box at 0, 0
        return b;
    }

    // ---- org.a11y.atspi.Accessible
    int get_child_at_index(Call& c) {
        // The index is checked at both ends before the cast, so a negative int32 never becomes a
        // huge size_t; e.g. index 3 with 3 children fails with InvalidArgs naming 3 children.
        std::int32_t index = 0;
        if (const int r = read_index(c, index); r < 0) return r;
        const std::vector<Node> children = tree.children(c.node);
        if (index < 0 || static_cast<std::size_t>(index) >= children.size())
            return c.fail(kErrorInvalidArgs, "child index " + std::to_string(index) + " is out of range (" +
                                                 std::to_string(children.size()) + " children)");
        return s.append_ref(c.reply, children[static_cast<std::size_t>(index)]);
    }
    int get_children(Call& c) {
        // r threads through the loop: after the first failed append the remaining children are
        // skipped, the array is left open, and the negative r reaches handle, which sends Failed.
        int r = lib.sd_bus_message_open_container(c.reply, 'a', "(so)");
        for (const Node& child : tree.children(c.node))
            if (r >= 0) r = s.append_ref(c.reply, child);
        if (r >= 0) r = lib.sd_bus_message_close_container(c.reply);
        return r;
    }
    int get_index_in_parent(Call& c) { return append(c, "i", static_cast<std::int32_t>(tree.index_in_parent(c.node))); }
    // An empty array: no relations are reported.
    int get_relation_set(Call& c) { return append(c, "a(ua(so))", 0); }
    int get_role(Call& c) { return append(c, "u", tree.toggle(c.node) ? kRoleToggleButton : role_number(c.node.role)); }
    int get_role_name(Call& c) { return append(c, "s", tree.toggle(c.node) ? "toggle button" : role_name(c.node.role)); }
    int get_state(Call& c) { return s.append_states(c.reply, c.node); }
    // An a{ss} with one entry, toolkit set to kToolkit.
    int get_attributes(Call& c) { return append(c, "a{ss}", 1, "toolkit", kToolkit); }
    int get_application(Call& c) { return s.append_ref(c.reply, Tree::application()); }
    int get_interfaces(Call& c) {
        // Properties is left out of the list, though handle dispatches it for every node.
        const unsigned bits = interfaces_of(c.node) & ~kProperties;
        int r = lib.sd_bus_message_open_container(c.reply, 'a', "s");
        for (const InterfaceName& i : kInterfaceNames)
            if (r >= 0 && (bits & i.bit)) r = lib.sd_bus_message_append(c.reply, "s", i.text);
        if (r >= 0) r = lib.sd_bus_message_close_container(c.reply);
        return r;
    }

    // ---- org.a11y.atspi.Application
    int get_locale(Call& c) {
        std::uint32_t category = 0;
        // The category is read but does not change the answer: always the LC_MESSAGES locale made
        // valid UTF-8, or "C" when setlocale returns null.
        if (const int r = lib.sd_bus_message_read(c.message, "u", &category); r < 0) return r;
        const char* locale = std::setlocale(LC_MESSAGES, nullptr);
        return append(c, "s", s.valid_utf8(locale ? locale : "C").c_str());
    }
    // Register and Deregister share this handler: the event name is read past and nothing is
    // recorded, and emit sends events either way.
    int register_event_listener(Call& c) { return lib.sd_bus_message_skip(c.message, "s"); }
    // An empty address.
    int get_application_bus_address(Call& c) { return append(c, "s", ""); }

    // ---- org.a11y.atspi.Component
    int contains(Call& c) {
        // The box is half-open: left and top edges are inside, right and bottom are not; e.g. a
        // box at 10,10 sized 5 by 5 contains 14,14 but not 15,14. The sums are taken in int64, so
        // x plus width cannot overflow.
        std::int32_t x = 0, y = 0;
        std::uint32_t type = 0;
        if (const int r = lib.sd_bus_message_read(c.message, "iiu", &x, &y, &type); r < 0) return r;
        const std::optional<Box> b = box_of(c, type);
        // A bad coordinate type has already set the error in screen_of.
        if (!b) return 0;
        const bool inside = x >= b->x && y >= b->y && std::int64_t{x} < std::int64_t{b->x} + b->width &&
                            std::int64_t{y} < std::int64_t{b->y} + b->height;
        return append(c, "b", inside ? 1 : 0);
    }
    int get_accessible_at_point(Call& c) {
        std::int32_t x = 0, y = 0;
        std::uint32_t type = 0;
        if (const int r = lib.sd_bus_message_read(c.message, "iiu", &x, &y, &type); r < 0) return r;
        const std::optional<bool> screen = screen_of(c, type);
        if (!screen) return 0;
        Node found;
        // at_point searches from the called node; when nothing is found, the reply is the null
        // reference, not an error.
        if (tree.at_point(c.node, x, y, *screen, found)) return s.append_ref(c.reply, found);
        return s.append_null_ref(c.reply);
    }
    int get_extents(Call& c) {
        std::uint32_t type = 0;
        if (const int r = lib.sd_bus_message_read(c.message, "u", &type); r < 0) return r;
        const std::optional<Box> b = box_of(c, type);
        if (!b) return 0;
        return append(c, "(iiii)", b->x, b->y, b->width, b->height);
    }
    int get_position(Call& c) {
        std::uint32_t type = 0;
        if (const int r = lib.sd_bus_message_read(c.message, "u", &type); r < 0) return r;
        const std::optional<Box> b = box_of(c, type);
        if (!b) return 0;
        return append(c, "ii", b->x, b->y);
    }
    int get_size(Call& c) {
        Box b;
        // Size does not depend on the coordinate type, so window coordinates are asked for and
        // only width and height are sent.
        tree.extents(c.node, false, b);
        return append(c, "ii", b.width, b.height);
    }
    int get_layer(Call& c) { return append(c, "u", c.node.role == Role::Frame ? kLayerWindow : kLayerWidget); }
    // The z-order is always 0, and GetAlpha below always reports full opacity.
    int get_mdi_z_order(Call& c) { return append(c, "n", std::int16_t{0}); }
    int get_alpha(Call& c) { return append(c, "d", 1.0); }
    // Moving, resizing, scrolling and focusing on request are not offered.
    int refuse(Call& c) {
        // The signature was already matched in handle, so whatever arguments came are skipped
        // whole, and false tells the caller that nothing was done.
        if (const int r = lib.sd_bus_message_skip(c.message, nullptr); r < 0) return r;
        return append(c, "b", 0);
    }

    // ---- org.a11y.atspi.Action
    bool check_action(Call& c, std::int32_t index) {
        if (index == 0) return true;
        c.fail(kErrorInvalidArgs, "action index " + std::to_string(index) + " is out of range (1 action)");
        return false;
    }
    // Shared by GetName, GetDescription and GetKeyBinding: reads the index, rejects anything but
    // 0, and sends the text.
    int action_text(Call& c, const char* text) {
        std::int32_t index = 0;
        if (const int r = read_index(c, index); r < 0) return r;
        if (!check_action(c, index)) return 0;
        return append(c, "s", text);
    }
    int get_name(Call& c) { return action_text(c, kActionName); }
    int get_description(Call& c) { return action_text(c, kActionDescription); }
    // The string key_binding returns lives until the end of the full expression, which covers the
    // append.
    int get_key_binding(Call& c) { return action_text(c, tree.key_binding(c.node).c_str()); }
    int get_actions(Call& c) {
        // One (sss) entry: the name, description and key binding of the single action.
        return append(c, "a(sss)", 1, kActionName, kActionDescription, tree.key_binding(c.node).c_str());
    }
    int do_action(Call& c) {
        std::int32_t index = 0;
        if (const int r = read_index(c, index); r < 0) return r;
        if (!check_action(c, index)) return 0;
        // A disabled or removed button does nothing: false, and nothing
        // reaches the program.
        return append(c, "b", tree.activate(c.node) ? 1 : 0);
    }

    // ---- org.a11y.atspi.Cache: nothing cached ahead; clients ask.
    int get_items(Call& c) { return append(c, "a((so)(so)(so)iiassusau)", 0); }

    // ---- properties
    // Appends the value of a property, as a variant (`r`: how the append
    // went); false when the object has no such property.
    bool property(Call& c, unsigned interface, const char* name, int& r) {
        // Each branch returns true once it has tried to append, with r holding the result; a name
        // the interface does not have returns false and leaves r as the caller set it.
        const Node& n = c.node;
        // Text goes through valid_utf8, so the string sent is valid UTF-8 even when a name has bad
        // bytes.
        auto text = [&](const std::string& v) {
            r = lib.sd_bus_message_append(c.reply, "v", "s", s.valid_utf8(v).c_str());
        };
        auto integer = [&](std::int32_t v) { r = lib.sd_bus_message_append(c.reply, "v", "i", v); };
        if (interface == kAccessible) {
            if (!std::strcmp(name, "Name")) return text(tree.name(n)), true;
            if (!std::strcmp(name, "Description")) return text(tree.description(n)), true;
            if (!std::strcmp(name, "Locale")) {
                const char* locale = std::setlocale(LC_MESSAGES, nullptr);
                return text(locale ? locale : "C"), true;
            }
            if (!std::strcmp(name, "AccessibleId")) return text(""), true;
            if (!std::strcmp(name, "ChildCount"))
                return integer(static_cast<std::int32_t>(tree.children(n).size())), true;
            // A variant around (so), opened and closed here because append_parent writes only the
            // struct.
            if (!std::strcmp(name, "Parent")) {
                r = lib.sd_bus_message_open_container(c.reply, 'v', "(so)");
                if (r >= 0) r = s.append_parent(c.reply, n);
                if (r >= 0) r = lib.sd_bus_message_close_container(c.reply);
                return true;
            }
        } else if (interface == kApplication) {
            if (!std::strcmp(name, "ToolkitName")) return text(kToolkit), true;
            if (!std::strcmp(name, "Version")) return text(kToolkitVersion), true;
            if (!std::strcmp(name, "AtspiVersion")) return text(kAtspiVersion), true;
            // The number the registry wrote through Set; until then, whatever application_id_
            // holds at construction.
            if (!std::strcmp(name, "Id")) return integer(s.application_id_), true;
        } else if (interface == kAction) {
            if (!std::strcmp(name, "NActions")) return integer(1), true;
        }
        return false;
    }
    // GetAll and Set walk this list. Every entry is one that property answers; an entry it did not
    // answer would leave GetAll with an open dict entry holding no value.
    static constexpr const char* kPropertyNames[][2] = {
        {"org.a11y.atspi.Accessible", "Name"},          {"org.a11y.atspi.Accessible", "Description"},
        {"org.a11y.atspi.Accessible", "Parent"},        {"org.a11y.atspi.Accessible", "ChildCount"},
        {"org.a11y.atspi.Accessible", "Locale"},        {"org.a11y.atspi.Accessible", "AccessibleId"},
        {"org.a11y.atspi.Application", "ToolkitName"}, {"org.a11y.atspi.Application", "Version"},
        {"org.a11y.atspi.Application", "AtspiVersion"}, {"org.a11y.atspi.Application", "Id"},
        {"org.a11y.atspi.Action", "NActions"},
    };
    // The interface a Properties call names, checked against the object.
    std::optional<unsigned> property_interface(Call& c, const char* interface) {
        // Rejects an unknown name (bit 0), the Properties interface itself, and an interface the
        // object lacks, e.g. Action on a frame; the error text echoes the asked name, or nothing
        // when it is null.
        const unsigned bit = interface_bit(interface);
        if (bit == 0 || bit == kProperties || !(interfaces_of(c.node) & bit)) {
            c.fail(kErrorUnknownInterface, std::string("the object has no interface ") + (interface ? interface : ""));
            return std::nullopt;
        }
        return bit;
    }
    int get(Call& c) {
        const char* interface = nullptr;
        const char* name = nullptr;
        if (const int r = lib.sd_bus_message_read(c.message, "ss", &interface, &name); r < 0) return r;
        const std::optional<unsigned> bit = property_interface(c, interface);
        if (!bit) return 0;
        int r = 0;
        // property sets r only when it returns true; otherwise the reply is the UnknownProperty
        // error naming the property.
        if (!property(c, *bit, name, r)) return c.fail(kErrorUnknownProperty, std::string("no property ") + name);
        return r;
    }
    int get_all(Call& c) {
        const char* interface = nullptr;
        if (const int r = lib.sd_bus_message_read(c.message, "s", &interface); r < 0) return r;
        const std::optional<unsigned> bit = property_interface(c, interface);
        if (!bit) return 0;
        int r = lib.sd_bus_message_open_container(c.reply, 'a', "{sv}");
        // Only entries whose interface string equals the asked one are sent; once r goes negative,
        // the rest are skipped, the array stays open, and handle sends Failed.
        for (const auto& [owner, name] : kPropertyNames) {
            if (r < 0 || std::strcmp(owner, interface) != 0) continue;
            r = lib.sd_bus_message_open_container(c.reply, 'e', "sv");
            if (r >= 0) r = lib.sd_bus_message_append(c.reply, "s", name);
            // property's return value is not needed here: every entry in the list is one it
            // answers.
            if (r >= 0) property(c, *bit, name, r);
            if (r >= 0) r = lib.sd_bus_message_close_container(c.reply);
        }
        if (r >= 0) r = lib.sd_bus_message_close_container(c.reply);
        return r;
    }
    int set(Call& c) {
        const char* interface = nullptr;
        const char* name = nullptr;
        if (const int r = lib.sd_bus_message_read(c.message, "ss", &interface, &name); r < 0) return r;
        const std::optional<unsigned> bit = property_interface(c, interface);
        if (!bit) return 0;
        // The registry numbers the application: the one writable property.
        if (*bit == kApplication && !std::strcmp(name, "Id")) {
            const char* type = nullptr;
            if (lib.sd_bus_message_peek_type(c.message, nullptr, &type) < 0 || !type || std::strcmp(type, "i") != 0)
                return c.fail(kErrorInvalidArgs, "Id takes an integer (i)");
            std::int32_t id = 0;
            if (const int r = lib.sd_bus_message_read(c.message, "v", "i", &id); r < 0) return r;
            s.application_id_ = id;
            // Returns 0 with an empty reply, since Set returns nothing.
            return 0;
        }
        // Whether the property is listed only picks the error: ReadOnly for a listed one such as
        // Name, UnknownProperty for anything else.
        const bool known = [&] {
            for (const auto& [owner, property_name] : kPropertyNames)
                if (!std::strcmp(owner, interface) && !std::strcmp(property_name, name)) return true;
            return false;
        }();
        return c.fail(known ? kErrorReadOnly : kErrorUnknownProperty,
                      std::string("property ") + name + (known ? " is read-only" : " does not exist"));
    }
};

namespace {

// One row of the dispatch table: the interface bit, the member name, the exact argument signature
// handle compares against, and the handler in Methods.
struct Method {
    unsigned interface;
    const char* member;
    const char* signature;  // of the arguments
    int (Methods::*handler)(AtspiServer::Call&);
};

// Each row is interface, member, handler and signature; the macro turns the member into its
// string, so the D-Bus name and the table row cannot differ.
#define BOUTON_ATSPI_METHODS(X)                                               \
    X(Accessible, GetChildAtIndex, get_child_at_index, "i")                   \
    X(Accessible, GetChildren, get_children, "")                              \
    X(Accessible, GetIndexInParent, get_index_in_parent, "")                  \
    X(Accessible, GetRelationSet, get_relation_set, "")                       \
    X(Accessible, GetRole, get_role, "")                                      \
    X(Accessible, GetRoleName, get_role_name, "")                             \
    X(Accessible, GetState, get_state, "")                                    \
    X(Accessible, GetAttributes, get_attributes, "")                          \
    X(Accessible, GetApplication, get_application, "")                        \
    X(Accessible, GetInterfaces, get_interfaces, "")                          \
    X(Application, GetLocale, get_locale, "u")                                \
    X(Application, GetApplicationBusAddress, get_application_bus_address, "") \
    X(Component, Contains, contains, "iiu")                                   \
    X(Component, GetAccessibleAtPoint, get_accessible_at_point, "iiu")        \
    X(Component, GetExtents, get_extents, "u")                                \
    X(Component, GetPosition, get_position, "u")                              \
    X(Component, GetSize, get_size, "")                                       \
    X(Component, GetLayer, get_layer, "")                                     \
    X(Component, GetMDIZOrder, get_mdi_z_order, "")                           \
    X(Component, GetAlpha, get_alpha, "")                                     \
    X(Action, GetName, get_name, "i")                                         \
    X(Action, GetDescription, get_description, "i")                           \
    X(Action, GetKeyBinding, get_key_binding, "i")                            \
    X(Action, GetActions, get_actions, "")                                    \
    X(Action, DoAction, do_action, "i")                                       \
    X(Cache, GetItems, get_items, "")                                         \
    X(Properties, Get, get, "ss")                                             \
    X(Properties, GetAll, get_all, "s")                                       \
    X(Properties, Set, set, "ssv")

// handle scans these rows in order and takes the first that fits, so when a call names no
// interface, the earlier row of a member name wins.
constexpr Method kMethods[] = {
#define BOUTON_ATSPI_METHOD(interface, member, handler, signature) {k##interface, #member, signature, &Methods::handler},
    BOUTON_ATSPI_METHODS(BOUTON_ATSPI_METHOD)
#undef BOUTON_ATSPI_METHOD
    // Same handler under another name, or a refusal.
    {kAccessible, "GetLocalizedRoleName", "", &Methods::get_role_name},
    {kApplication, "RegisterEventListener", "s", &Methods::register_event_listener},
    {kApplication, "DeregisterEventListener", "s", &Methods::register_event_listener},
    {kAction, "GetLocalizedName", "i", &Methods::get_name},
    {kComponent, "GrabFocus", "", &Methods::refuse},
    {kComponent, "SetExtents", "iiiiu", &Methods::refuse},
    {kComponent, "SetPosition", "iiu", &Methods::refuse},
    {kComponent, "SetSize", "ii", &Methods::refuse},
    {kComponent, "ScrollTo", "u", &Methods::refuse},
    {kComponent, "ScrollToPoint", "uii", &Methods::refuse},
};

}  // namespace

// userdata is the server passed to sd_bus_add_fallback in the constructor.
int AtspiServer::on_message(sd_bus_message* m, void* userdata, sd_bus_error*) {
    return static_cast<AtspiServer*>(userdata)->handle(m);
}

// The text goes through a "%s" format, so a '%' in it is not taken as a directive, and through
// valid_utf8; a failure to build or send is dropped.
void AtspiServer::reply_error(sd_bus_message* m, const char* name, const std::string& message) {
    sd_bus_message* reply = nullptr;
    if (lib_.sd_bus_message_new_method_errorf(m, &reply, name, "%s", valid_utf8(message).c_str()) >= 0)
        lib_.sd_bus_send(nullptr, reply, nullptr);
    if (reply) lib_.sd_bus_message_unref(reply);
}

// Anything but a method call returns 0 and is left to sd-bus; once past the path and member check,
// the call is claimed with 1, whether a reply, an error or nothing was sent.
int AtspiServer::handle(sd_bus_message* m) {
    std::uint8_t type = 0;
    if (lib_.sd_bus_message_get_type(m, &type) < 0 || type != SD_BUS_MESSAGE_METHOD_CALL) return 0;
    const char* path = lib_.sd_bus_message_get_path(m);
    const char* interface = lib_.sd_bus_message_get_interface(m);
    const char* member = lib_.sd_bus_message_get_member(m);
    // The call's argument signature, compared byte for byte with the row's.
    const char* signature = lib_.sd_bus_message_get_signature(m, 1);
    if (!path || !member) return 0;

    Call c;
    c.message = m;
    unsigned available = 0;
    // The cache object stands apart: it offers Cache alone, not even Properties.
    if (std::strcmp(path, kCachePath) == 0) {
        available = kCache;
    } else if (node_of(path, c.node) && tree_.exists(c.node)) {
        available = interfaces_of(c.node);
    } else {
        // Covers a malformed path as well as one naming a node the tree no longer has, e.g. the
        // path of a closed window.
        reply_error(m, kErrorUnknownObject, std::string("no accessible object at ") + path);
        return 1;
    }
    // An interface is optional in a call: the first method of that name.
    const unsigned asked = interface ? interface_bit(interface) : 0;
    const Method* method = nullptr;
    for (const Method& candidate : kMethods) {
        // Without an interface, the first member of that name among the object's interfaces is
        // taken; with one, the row must carry exactly that bit, and an unknown name gives asked 0,
        // which no row carries.
        if (std::strcmp(candidate.member, member) != 0 || !(available & candidate.interface)) continue;
        if (interface && candidate.interface != asked) continue;
        method = &candidate;
        break;
    }
    if (!method) {
        // UnknownInterface when the named interface is unknown or absent on this object,
        // UnknownMethod otherwise.
        reply_error(m, interface && !(available & asked) ? kErrorUnknownInterface : kErrorUnknownMethod,
                    std::string("no method ") + (interface ? interface : "") + "." + member + " at " + path);
        return 1;
    }
    // A null signature or any difference, e.g. GetChildAtIndex called with (u), gets InvalidArgs
    // before the handler runs, so handlers read their arguments without testing types.
    if (!signature || std::strcmp(signature, method->signature) != 0) {
        reply_error(m, kErrorInvalidArgs,
                    std::string(member) + " takes (" + method->signature + "), not (" + (signature ? signature : "") + ")");
        return 1;
    }
    // Without a reply to build on, the call is still claimed and nothing is sent.
    if (lib_.sd_bus_message_new_method_return(m, &c.reply) < 0) return 1;
    Methods methods{*this, lib_, tree_};
    // The handler appends into c.reply or sets c.error through fail.
    const int r = (methods.*(method->handler))(c);
    // A set error wins over r; a negative r alone becomes Failed with strerror's text, and the
    // half-built reply is only freed.
    if (c.error) {
        reply_error(m, c.error, c.error_message);
    } else if (r < 0) {
        reply_error(m, kErrorFailed, std::string(member) + " failed: " + std::strerror(-r));
    } else {
        lib_.sd_bus_send(nullptr, c.reply, nullptr);
    }
    // Freed on all three branches.
    lib_.sd_bus_message_unref(c.reply);
    return 1;
}

// ------------------------------------------------------------------ events

void AtspiServer::emit(const Node& source, const char* interface, const char* member, const std::string& detail,
                       int detail1, int detail2, char variant_type, const void* variant_value, const Node* variant_ref) {
    // Every event has the same body: detail string, two ints, one variant and an empty a{sv}. The
    // variant is a reference when variant_ref is given, a string when variant_type is 's', and int
    // 0 otherwise; any failure sets send_failed_, which the bridge reads after each event, and
    // nothing is retried.
    sd_bus_message* m = nullptr;
    const std::string path = path_of(source);
    int r = lib_.sd_bus_message_new_signal(bus_, &m, path.c_str(), interface, member);
    if (r >= 0) r = lib_.sd_bus_message_append(m, "sii", detail.c_str(), detail1, detail2);
    if (r >= 0) {
        if (variant_ref) {
            r = lib_.sd_bus_message_open_container(m, 'v', "(so)");
            if (r >= 0) r = append_ref(m, *variant_ref);
            if (r >= 0) r = lib_.sd_bus_message_close_container(m);
        } else if (variant_type == 's') {
            // variant_value must point to a std::string whenever the type is 's'.
            r = lib_.sd_bus_message_append(m, "v", "s", valid_utf8(*static_cast<const std::string*>(variant_value)).c_str());
        } else {
            r = lib_.sd_bus_message_append(m, "v", "i", std::int32_t{0});
        }
    }
    if (r >= 0) r = lib_.sd_bus_message_append(m, "a{sv}", 0);
    if (r >= 0) r = lib_.sd_bus_send(bus_, m, nullptr);
    if (r < 0) send_failed_ = true;
    if (m) lib_.sd_bus_message_unref(m);
}

// The added or removed child travels in the variant as a reference, and detail1 carries its index.
void AtspiServer::children_changed(const Node& parent, bool added, int index, const Node& child) {
    emit(parent, "org.a11y.atspi.Event.Object", "ChildrenChanged", added ? "add" : "remove", index, 0, 0, nullptr,
         &child);
}

void AtspiServer::name_changed(const Node& node, const std::string& name) {
    emit(node, "org.a11y.atspi.Event.Object", "PropertyChange", "accessible-name", 0, 0, 's', &name);
}

void AtspiServer::description_changed(const Node& node, const std::string& description) {
    emit(node, "org.a11y.atspi.Event.Object", "PropertyChange", "accessible-description", 0, 0, 's', &description);
}

// The detail is the state's name with dashes, e.g. is-default, and detail1 is 1 or 0.
void AtspiServer::state_changed(const Node& node, State state, bool value) {
    emit(node, "org.a11y.atspi.Event.Object", "StateChanged", state_name(state), value ? 1 : 0, 0, 'i', nullptr);
}

void AtspiServer::focus(const Node& node) { emit(node, "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, 'i', nullptr); }

// The frame's current name is read from the tree and sent as the variant.
void AtspiServer::window_opened(const Node& frame) {
    const std::string name = tree_.name(frame);
    emit(frame, "org.a11y.atspi.Event.Window", "Create", "", 0, 0, 's', &name);
}

namespace {
// Microseconds on the monotonic clock, so the key deadline does not move when the wall clock is
// set.
std::uint64_t monotonic_usec() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::uint64_t>(t.tv_sec) * 1000000u + static_cast<std::uint64_t>(t.tv_nsec) / 1000u;
}

// Lives on ask_registry_about_key's stack; on_key_verdict sets done and answer from inside
// sd_bus_process, and answer stays -1 unless a boolean reply was read.
struct KeyVerdict {
    const SdBus* lib = nullptr;
    bool done = false;
    int answer = -1;
};

// An error (sd-bus's own time-out among them) is no verdict.
int on_key_verdict(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* verdict = static_cast<KeyVerdict*>(data);
    // done is set for any reply, errors included, so the wait loop ends either way; answer becomes
    // 1 for consumed and 0 for not.
    verdict->done = true;
    int consumed = 0;
    if (!verdict->lib->sd_bus_message_is_method_error(m, nullptr) &&
        verdict->lib->sd_bus_message_read(m, "b", &consumed) >= 0)
        verdict->answer = consumed ? 1 : 0;
    return 0;
}
}  // namespace

// Returns 1 when the registry says the key was consumed, 0 when not, and -1 when no verdict came:
// failure to build or send, an error reply, the time-out, a broken connection, or still_there
// turning false.
int ask_registry_about_key(const SdBus& lib, sd_bus* bus, const platform::detail::KeyNotice& key,
                           std::uint64_t wait_usec, const std::function<bool()>& still_there) {
    sd_bus_message* m = nullptr;
    // DeviceEvent: type (0 pressed, 1 released), keysym, keycode, modifiers,
    // time, text, whether it types text; the code and the modifiers in the
    // 16 bits toolkits send.
    const std::string text = AtspiServer::valid_utf8(key.text);
    // Text counts as typed unless it is empty or one byte at or below 0x20, e.g. a space, a tab or
    // a control character; "a" or any multibyte character counts.
    const int is_text = !text.empty() && (text.size() > 1 || static_cast<unsigned char>(text[0]) > 0x20);
    // keycode and modifiers are cut to their low 16 bits through int16_t and widened to int for
    // the varargs 'n' slots; e.g. a modifier word 0x10004 is sent as 4.
    if (lib.sd_bus_message_new_method_call(bus, &m, "org.a11y.atspi.Registry",
                                           "/org/a11y/atspi/registry/deviceeventcontroller",
                                           "org.a11y.atspi.DeviceEventController", "NotifyListenersSync") < 0 ||
        lib.sd_bus_message_append(m, "(uinnisb)", static_cast<std::uint32_t>(key.down ? 0 : 1),
                                  static_cast<std::int32_t>(key.keysym),
                                  static_cast<int>(static_cast<std::int16_t>(key.keycode)),
                                  static_cast<int>(static_cast<std::int16_t>(key.modifiers)),
                                  static_cast<std::int32_t>(key.time_ms), text.c_str(), is_text) < 0) {
        if (m) lib.sd_bus_message_unref(m);
        return -1;
    }
    KeyVerdict verdict;
    verdict.lib = &lib;
    sd_bus_slot* slot = nullptr;
    // wait_usec is also given to sd-bus as the call's time-out, so its own time-out reply ends the
    // loop as a non-verdict.
    const int sent = lib.sd_bus_call_async(bus, &slot, m, &on_key_verdict, &verdict, wait_usec);
    lib.sd_bus_message_unref(m);
    if (sent < 0) return -1;
    // Checked only when sd_bus_process has nothing more to do.
    const std::uint64_t deadline = monotonic_usec() + wait_usec;
    while (!verdict.done) {
        // Processing also answers other traffic meanwhile, such as a screen reader's calls to this
        // application, whose handlers may change the caller's state; hence still_there is asked
        // after each step.
        const int r = lib.sd_bus_process(bus, nullptr);
        if (still_there && !still_there()) {
            lib.sd_bus_slot_unref(slot);  // the slot keeps the connection it belongs to until then
            return -1;
        }
        if (r < 0) break;
        if (r > 0) continue;
        const std::uint64_t now = monotonic_usec();
        if (now >= deadline) break;
        // Blocks for at most the time left, e.g. 400000 us when 600000 of a 1000000 us wait have
        // passed.
        if (lib.sd_bus_wait(bus, deadline - now) < 0) break;
    }
    // It also means on_key_verdict never runs after verdict has gone out of scope.
    lib.sd_bus_slot_unref(slot);  // cancels a call still on its way
    // A reply that arrived but could not be read leaves answer at -1.
    return verdict.done ? verdict.answer : -1;
}

// Activate or Deactivate, with the frame's name as the variant.
void AtspiServer::window_activated(const Node& frame, bool active) {
    const std::string name = tree_.name(frame);
    emit(frame, "org.a11y.atspi.Event.Window", active ? "Activate" : "Deactivate", "", 0, 0, 's', &name);
}

void AtspiServer::window_closed(const Node& frame) {
    // A closed window's Destroy event carries an empty name.
    const std::string name;
    emit(frame, "org.a11y.atspi.Event.Window", "Destroy", "", 0, 0, 's', &name);
}

}  // namespace bouton::a11y
