// The AT-SPI 2 objects of one D-Bus connection: every method call under
// /org/a11y/atspi goes to one handler, which answers from the accessible
// tree; the tree's events go out as AT-SPI signals. Connecting, joining the
// registry and following the bus are the bridge's (atspi.cpp); this part
// only needs a connection, so that tests and the fuzzer can give it one end
// of a socket pair.
//
// Objects: the application at /org/a11y/atspi/accessible/root, frames at
// .../accessible/w<window>, buttons at .../accessible/b<button>, and an
// empty cache at /org/a11y/atspi/cache. A call to anything else, with the
// wrong signature, or with an index out of range gets a D-Bus error.
#pragma once

#include "sdbus.h"
#include "tree.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bouton::platform::detail {
struct KeyNotice;
}

namespace bouton::a11y {

// Asks the registry on `bus` whether a listener (a screen reader) takes the
// key: org.a11y.atspi.DeviceEventController.NotifyListenersSync, as
// toolkits send it. While waiting it keeps answering what arrives on `bus`
// (the screen reader may ask about the focused object before it answers),
// and it gives up after `wait_usec` or once `still_there` says the
// connection is no longer the caller's. 1: consumed, 0: not, -1: no
// answer (time ran out, the call failed or the connection went away).
int ask_registry_about_key(const SdBus& lib, sd_bus* bus, const platform::detail::KeyNotice& key,
                           std::uint64_t wait_usec, const std::function<bool()>& still_there);

class AtspiServer final : public Listener {
public:
    // Registers the handler on `bus` (which stays the caller's).
    AtspiServer(const SdBus& lib, sd_bus* bus, Tree& tree);
    ~AtspiServer() override;
    AtspiServer(const AtspiServer&) = delete;
    AtspiServer& operator=(const AtspiServer&) = delete;

    bool registered() const { return slot_ != nullptr; }
    // The desktop's root as the registry named it when the application was
    // embedded: the application's parent. Until then, none.
    void set_desktop(const std::string& bus_name, const std::string& path);
    // A signal failed to go out (the connection is closing): the bridge
    // checks this after events.
    bool send_failed() const { return send_failed_; }

    static constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
    static std::string path_of(const Node& node);
    // False for a path that names no node of the tree's shapes.
    static bool node_of(const char* path, Node& out);
    // Text made fit for D-Bus: invalid UTF-8, NUL and what D-Bus refuses
    // (surrogates, non-characters) become U+FFFD.
    static std::string valid_utf8(const std::string& text);

    // Listener
    void children_changed(const Node& parent, bool added, int index, const Node& child) override;
    void name_changed(const Node& node, const std::string& name) override;
    void description_changed(const Node& node, const std::string& description) override;
    void state_changed(const Node& node, State state, bool value) override;
    void focus(const Node& node) override;
    void window_opened(const Node& frame) override;
    void window_closed(const Node& frame) override;
    void window_activated(const Node& frame, bool active) override;

    // One method call being answered (atspi_server.cpp).
    struct Call;

private:
    static int on_message(sd_bus_message* m, void* userdata, sd_bus_error* error);
    int handle(sd_bus_message* m);
    // Replies with a D-Bus error; nothing when the reply cannot be built.
    void reply_error(sd_bus_message* m, const char* name, const std::string& message);

    const std::string& unique_name();
    int append_ref(sd_bus_message* m, const Node& node);
    int append_null_ref(sd_bus_message* m);
    int append_parent(sd_bus_message* m, const Node& node);
    int append_states(sd_bus_message* m, const Node& node);
    void emit(const Node& source, const char* interface, const char* member, const std::string& detail,
              int detail1, int detail2, char variant_type, const void* variant_value, const Node* variant_ref = nullptr);

    const SdBus& lib_;
    sd_bus* bus_;
    Tree& tree_;
    sd_bus_slot* slot_ = nullptr;
    std::string unique_name_;
    std::string desktop_name_, desktop_path_;
    std::int32_t application_id_ = 0;
    bool send_failed_ = false;

    friend struct Methods;
};

}  // namespace bouton::a11y
