// What changes in the buttons' model, for whoever follows it from outside
// (the accessibility module, button/a11y/): one small notification
// interface, called from the places that already make those changes.
//
// There is at most one observer, and none unless accessibility is on: each
// notification is then one test of a null pointer. An observer reads what
// it needs from the model itself (the record, the side state, the window);
// a notification only says which button or window to look at again, so
// that the observer can compare with what it last told its own clients.
// Notifications come on the event thread, after the change is complete.
#pragma once

#include <cstdint>

namespace bouton::model {

class Observer {
public:
    virtual ~Observer() = default;
    // A button was created (BoutonGadget on a number not yet created).
    virtual void button_created(std::int64_t button) = 0;
    // A button was removed, or forgotten with the whole registry.
    virtual void button_removed(std::int64_t button) = 0;
    // Its normal text, its accessible name or its description may differ.
    virtual void button_renamed(std::int64_t button) = 0;
    // Created again (a new canvas: place, size, perhaps window).
    virtual void button_moved(std::int64_t button) = 0;
    // Enabled, focused or pressed may differ.
    virtual void button_changed(std::int64_t button) = 0;
    // A runtime window was opened (or attached) or closed.
    virtual void window_opened(std::int64_t window) = 0;
    virtual void window_closed(std::int64_t window) = 0;
    // A runtime window took or lost the keyboard (platform::window_active).
    virtual void window_activated(std::int64_t window, bool active) {
        (void)window;
        (void)active;
    }
};

// The observer, nullptr when none.
extern Observer* observer;
void subscribe(Observer* o);

inline void notify_created(std::int64_t n) {
    if (observer) observer->button_created(n);
}
inline void notify_removed(std::int64_t n) {
    if (observer) observer->button_removed(n);
}
inline void notify_renamed(std::int64_t n) {
    if (observer) observer->button_renamed(n);
}
inline void notify_moved(std::int64_t n) {
    if (observer) observer->button_moved(n);
}
inline void notify_changed(std::int64_t n) {
    if (observer) observer->button_changed(n);
}

}  // namespace bouton::model
