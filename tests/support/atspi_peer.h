// Two sd-bus connections over a socket pair in one process: the AT-SPI
// objects on one end, a caller on the other, with no bus daemon. For the
// tests and the fuzzer of the method-call handler.
#pragma once

#include "a11y/atspi_server.h"
#include "a11y/sdbus.h"

#include <cstring>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace bouton_test {

class AtspiPeer {
public:
    // What came back for one call: an error name ("" for a method return)
    // and the reply (owned; nullptr when nothing came back).
    struct Answer {
        std::string error;
        sd_bus_message* reply = nullptr;
        bool sent = false;  // false: the client library refused the message
        bool done = false;
    };

    explicit AtspiPeer(const bouton::a11y::SdBus& lib) : lib_(lib) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) < 0) return;
        sd_id128_t id{};
        id.bytes[0] = 1;
        if (lib_.sd_bus_new(&server_) < 0 || lib_.sd_bus_set_fd(server_, fds[0], fds[0]) < 0 ||
            lib_.sd_bus_set_server(server_, 1, id) < 0 || lib_.sd_bus_set_anonymous(server_, 1) < 0 ||
            lib_.sd_bus_start(server_) < 0)
            return;
        if (lib_.sd_bus_new(&client_) < 0 || lib_.sd_bus_set_fd(client_, fds[1], fds[1]) < 0 ||
            lib_.sd_bus_set_anonymous(client_, 1) < 0 || lib_.sd_bus_start(client_) < 0)
            return;
        ok_ = true;
    }
    ~AtspiPeer() {
        if (client_) lib_.sd_bus_flush_close_unref(client_);
        if (server_) lib_.sd_bus_flush_close_unref(server_);
    }
    AtspiPeer(const AtspiPeer&) = delete;
    AtspiPeer& operator=(const AtspiPeer&) = delete;

    bool ok() const { return ok_; }
    sd_bus* server() const { return server_; }
    sd_bus* client() const { return client_; }

    // A method call to build; send it with call().
    sd_bus_message* method(const char* path, const char* interface, const char* member) {
        sd_bus_message* m = nullptr;
        if (lib_.sd_bus_message_new_method_call(client_, &m, nullptr, path, interface, member) < 0) return nullptr;
        return m;
    }

    // Sends `m` (and drops it) and turns both ends until the answer is in.
    // Signals the server sends meanwhile are counted.
    Answer call(sd_bus_message* m) {
        Answer a;
        if (!m) return a;
        const int r = lib_.sd_bus_call_async(client_, nullptr, m, &AtspiPeer::on_reply, &a, 0);
        lib_.sd_bus_message_unref(m);
        if (r < 0) return a;
        a.sent = true;
        for (int turn = 0; turn < 10000 && !a.done; ++turn) {
            const int s = lib_.sd_bus_process(server_, nullptr);
            const int c = lib_.sd_bus_process(client_, nullptr);
            if (s < 0 || c < 0) break;
        }
        return a;
    }

    // Turns both ends until nothing is left to do.
    void settle() {
        for (int turn = 0; turn < 10000; ++turn) {
            const int s = lib_.sd_bus_process(server_, nullptr);
            const int c = lib_.sd_bus_process(client_, nullptr);
            if (s <= 0 && c <= 0) break;
        }
    }

    static void release(Answer& a, const bouton::a11y::SdBus& lib) {
        if (a.reply) lib.sd_bus_message_unref(a.reply);
        a.reply = nullptr;
    }

private:
    static int on_reply(sd_bus_message* m, void* userdata, sd_bus_error*) {
        auto* a = static_cast<Answer*>(userdata);
        a->done = true;
        const sd_bus_error* e = lib().sd_bus_message_get_error(m);
        if (e && e->name) a->error = e->name;
        a->reply = lib().sd_bus_message_ref(m);  // kept for the caller
        return 0;
    }
    static const bouton::a11y::SdBus& lib() { return *bouton::a11y::sd_bus_library(); }

    const bouton::a11y::SdBus& lib_;
    sd_bus* server_ = nullptr;
    sd_bus* client_ = nullptr;
    bool ok_ = false;
};

}  // namespace bouton_test
