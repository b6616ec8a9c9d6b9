// sd-bus, the D-Bus library of libsystemd, loaded when accessibility is
// first wanted: a program that never turns it on never maps the library.
// The headers give the functions' types; every function used is in the one
// list below and is looked up once.
#pragma once

#include <systemd/sd-bus.h>

namespace bouton::a11y {

#define BOUTON_SD_BUS_FUNCTIONS(X)      \
    X(sd_bus_new)                       \
    X(sd_bus_set_address)               \
    X(sd_bus_set_bus_client)            \
    X(sd_bus_set_fd)                    \
    X(sd_bus_set_server)                \
    X(sd_bus_set_anonymous)             \
    X(sd_bus_start)                     \
    X(sd_bus_open_user)                 \
    X(sd_bus_flush_close_unref)         \
    X(sd_bus_close_unref)               \
    X(sd_bus_get_fd)                    \
    X(sd_bus_get_events)                \
    X(sd_bus_get_timeout)               \
    X(sd_bus_process)                   \
    X(sd_bus_wait)                      \
    X(sd_bus_get_unique_name)           \
    X(sd_bus_is_open)                   \
    X(sd_bus_add_fallback)              \
    X(sd_bus_add_match)                 \
    X(sd_bus_add_match_async)           \
    X(sd_bus_call_async)                \
    X(sd_bus_send)                      \
    X(sd_bus_slot_unref)                \
    X(sd_bus_message_new_method_call)   \
    X(sd_bus_message_new_method_return) \
    X(sd_bus_message_new_method_errorf) \
    X(sd_bus_message_new_signal)        \
    X(sd_bus_message_ref)               \
    X(sd_bus_message_unref)             \
    X(sd_bus_message_append)            \
    X(sd_bus_message_append_basic)      \
    X(sd_bus_message_open_container)    \
    X(sd_bus_message_close_container)   \
    X(sd_bus_message_read)              \
    X(sd_bus_message_read_basic)        \
    X(sd_bus_message_enter_container)   \
    X(sd_bus_message_exit_container)    \
    X(sd_bus_message_skip)              \
    X(sd_bus_message_peek_type)         \
    X(sd_bus_message_get_path)          \
    X(sd_bus_message_get_interface)     \
    X(sd_bus_message_get_member)        \
    X(sd_bus_message_get_signature)     \
    X(sd_bus_message_get_type)          \
    X(sd_bus_message_is_method_error)   \
    X(sd_bus_message_get_error)         \
    X(sd_bus_message_set_auto_start)    \
    X(sd_bus_error_free)

struct SdBus {
#define BOUTON_SD_BUS_POINTER(f) decltype(&::f) f = nullptr;
    BOUTON_SD_BUS_FUNCTIONS(BOUTON_SD_BUS_POINTER)
#undef BOUTON_SD_BUS_POINTER
};

// The library, loaded on the first call; nullptr (and every later call too)
// when libsystemd or one of the functions is missing.
const SdBus* sd_bus_library();

}  // namespace bouton::a11y
