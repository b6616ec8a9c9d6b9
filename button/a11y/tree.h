// The accessible tree, derived from what the library already knows: an
// application, one frame per runtime window, and in each frame one push
// button per created button it shows (a hidden one is left out), in
// creation order. Platform-neutral: a bridge
// (AT-SPI on Linux; see docs/accessibility.md for the others) answers its
// clients' questions from here and passes on the events the tree raises.
//
// The tree follows the model as its observer (button/core/model.h): on each
// notification it compares the button or window with what it last told the
// bridge and raises only what changed. The structure (which frames, which
// buttons in which order) is the tree's own copy, so that indexes in events
// and in answers agree; names, states and rectangles are read live.
// Everything runs on the event thread.
#pragma once

#include "core/model.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bouton::a11y {

enum class Role { Application, Frame, PushButton };

struct Node {
    Role role = Role::Application;
    std::int64_t number = -1;  // the window number of a frame, the button number of a button
    bool operator==(const Node& o) const { return role == o.role && number == o.number; }
    bool operator!=(const Node& o) const { return !(*this == o); }
};

// The states the tree reports, in one list: X(name). Bridges map each one
// to their own (AT-SPI uses the same names, with '-' for '_').
#define BOUTON_A11Y_STATES(X) \
    X(enabled)                \
    X(sensitive)              \
    X(focusable)              \
    X(focused)                \
    X(visible)                \
    X(showing)                \
    X(pressed)                \
    X(resizable)              \
    X(active)                 \
    X(checkable)              \
    X(checked)                \
    X(is_default)             \
    X(armed)

enum class State {
#define BOUTON_A11Y_ENUM(s) s,
    BOUTON_A11Y_STATES(BOUTON_A11Y_ENUM)
#undef BOUTON_A11Y_ENUM
};

struct States {
#define BOUTON_A11Y_FIELD(s) bool s = false;
    BOUTON_A11Y_STATES(BOUTON_A11Y_FIELD)
#undef BOUTON_A11Y_FIELD
    bool has(State s) const;
};

// A rectangle in logical pixels, as the API speaks.
struct Box {
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

// What the tree tells its bridge, after the change is complete.
class Listener {
public:
    virtual ~Listener() = default;
    virtual void children_changed(const Node& parent, bool added, int index, const Node& child) = 0;
    virtual void name_changed(const Node& node, const std::string& name) = 0;
    virtual void description_changed(const Node& node, const std::string& description) = 0;
    virtual void state_changed(const Node& node, State state, bool value) = 0;
    // The keyboard focus moved to a button (after its focused state changed).
    virtual void focus(const Node& node) = 0;
    virtual void window_opened(const Node& frame) = 0;
    virtual void window_closed(const Node& frame) = 0;
    // The frame took or lost the keyboard (after its active state changed).
    virtual void window_activated(const Node& frame, bool active) {
        (void)frame;
        (void)active;
    }
};

class Tree final : public model::Observer {
public:
    // Reads the model as it is now (no events) and subscribes to it.
    explicit Tree(std::string application_name);
    // Unsubscribes.
    ~Tree() override;
    Tree(const Tree&) = delete;
    Tree& operator=(const Tree&) = delete;

    void set_listener(Listener* listener) { listener_ = listener; }

    static Node application() { return Node{}; }
    bool exists(const Node& node) const;
    std::string name(const Node& node) const;
    std::string description(const Node& node) const;
    // A checkable button is a toggle button rather than a push button.
    bool toggle(const Node& node) const;
    // The key that clicks a button from anywhere in its window, in AT-SPI's
    // words ("<Alt>s" for a mnemonic); "" when none.
    std::string key_binding(const Node& node) const;
    // The application has none (false).
    bool parent(const Node& node, Node& out) const;
    std::vector<Node> children(const Node& node) const;
    // -1 when the node is not in the tree.
    int index_in_parent(const Node& node) const;
    States states(const Node& node) const;
    // The node's rectangle on screen or in its window; false when it has none.
    bool extents(const Node& node, bool screen, Box& out) const;
    // The topmost button at a point (screen or window coordinates) inside a
    // frame or the application, or the frame itself; false when none.
    bool at_point(const Node& node, std::int32_t x, std::int32_t y, bool screen, Node& out) const;
    // An assistive technology's click: queues it for the program's loop
    // (TraiterEvenementBouton clicks the button). False, with nothing
    // queued, for a removed or disabled button.
    bool activate(const Node& node) const;

    // model::Observer
    void button_created(std::int64_t button) override;
    void button_removed(std::int64_t button) override;
    void button_renamed(std::int64_t button) override;
    void button_moved(std::int64_t button) override;
    void button_changed(std::int64_t button) override;
    void window_opened(std::int64_t window) override;
    void window_closed(std::int64_t window) override;
    void window_activated(std::int64_t window, bool active) override;
    // Tells the listener of the frames that are active now, as if they had
    // just taken the keyboard (a bridge that joined a bus after they did).
    void announce_active() const;

private:
    // What the bridge was last told about a button.
    struct Seen {
        std::int64_t window = -1;
        std::string name, description;
        States states;
    };
    // Brings the copy of one button in line with the model, raising events.
    void sync_button(std::int64_t number);
    void remove_button(std::int64_t number, bool tell);
    void add_window(std::int64_t window, bool tell);
    void compare(std::int64_t number, Seen& seen);
    // The button's window as the model has it, -1 when it is not in a
    // window the tree shows (or it is hidden).
    std::int64_t model_window(std::int64_t number) const;

    std::string application_name_;
    Listener* listener_ = nullptr;
    std::vector<std::int64_t> windows_;                         // opening order
    std::map<std::int64_t, std::vector<std::int64_t>> buttons_;  // window -> buttons in creation order
    std::map<std::int64_t, Seen> seen_;                          // button -> last told
};

}  // namespace bouton::a11y
