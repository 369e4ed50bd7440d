#include "tools/jack/nsm_client.h"

#include <lo/lo.h>

#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {
constexpr int kApiMajor = 1;
constexpr int kApiMinor = 2;
// The manager's error code for a failed open or save.
constexpr int kGeneralError = -1;
}  // namespace

namespace {
// OSC strings are 4-byte aligned inside the message, so they are read as
// bytes rather than through liblo's 8-byte union.
const char* oscString(const lo_arg* argument) { return reinterpret_cast<const char*>(argument); }
}  // namespace

struct NsmClient::Osc {
    lo_address manager = nullptr;
    lo_server server = nullptr;
};

NsmClient::NsmClient(const std::string& url) : osc(std::make_unique<Osc>()) {
    osc->manager = lo_address_new_from_url(url.c_str());
    if (osc->manager == nullptr) {
        throw std::runtime_error("NSM_URL \"" + url + "\" is no OSC address");
    }
    osc->server = lo_server_new_with_proto(nullptr, lo_address_get_protocol(osc->manager), nullptr);
    if (osc->server == nullptr) {
        lo_address_free(osc->manager);
        throw std::runtime_error("cannot open a port to talk to the session manager");
    }
}

NsmClient::~NsmClient() {
    lo_server_free(osc->server);
    lo_address_free(osc->manager);
}

void NsmClient::announce(const std::string& executable) {
    lo_send_from(osc->manager, osc->server, LO_TT_IMMEDIATE, "/nsm/server/announce", "sssiii", "KRV Quorval", ":",
                 executable.c_str(), kApiMajor, kApiMinor, static_cast<int>(getpid()));
}

void NsmClient::poll(int milliseconds, const std::function<std::optional<std::string>()>& save) {
    int wait = milliseconds;
    while (true) {
        // One datagram at a time, read by hand: each message is answered here,
        // on the program's main thread, where the state is at hand.
        if (lo_server_wait(osc->server, wait) <= 0) {
            return;
        }
        wait = 0;
        char buffer[65536];
        const ssize_t size = recv(lo_server_get_socket_fd(osc->server), buffer, sizeof buffer, 0);
        if (size <= 0) {
            return;
        }
        int result = 0;
        lo_message message = lo_message_deserialise(buffer, static_cast<size_t>(size), &result);
        char* path = lo_get_path(buffer, static_cast<ssize_t>(size));
        if (message == nullptr || path == nullptr) {
            if (message != nullptr) {
                lo_message_free(message);
            }
            continue;
        }
        const std::string address = path;
        const std::string types = lo_message_get_types(message);
        lo_arg** argv = lo_message_get_argv(message);
        if (address == "/nsm/client/open" && types.rfind("sss", 0) == 0) {
            opened = Session{std::string(oscString(argv[0])) + ".state", oscString(argv[2]), oscString(argv[1])};
        } else if (address == "/nsm/client/save") {
            const std::optional<std::string> failure = save();
            if (failure) {
                lo_send_from(osc->manager, osc->server, LO_TT_IMMEDIATE, "/error", "sis", "/nsm/client/save",
                             kGeneralError, failure->c_str());
            } else {
                lo_send_from(osc->manager, osc->server, LO_TT_IMMEDIATE, "/reply", "ss", "/nsm/client/save", "saved");
            }
        } else if (address == "/error" && types.rfind("sis", 0) == 0 &&
                   std::string(oscString(argv[0])) == "/nsm/server/announce") {
            refused = oscString(argv[2]);
        }
        lo_message_free(message);
    }
}

void NsmClient::replyOpened() {
    lo_send_from(osc->manager, osc->server, LO_TT_IMMEDIATE, "/reply", "ss", "/nsm/client/open", "opened");
}

void NsmClient::replyOpenFailed(const std::string& message) {
    lo_send_from(osc->manager, osc->server, LO_TT_IMMEDIATE, "/error", "sis", "/nsm/client/open", kGeneralError,
                 message.c_str());
}
