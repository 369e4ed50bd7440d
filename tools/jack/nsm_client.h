// quorval-jack under a session manager that speaks the NSM protocol (OSC
// over UDP, the manager's address in NSM_URL): the program announces itself,
// waits for the manager to open a session (which gives the client name and
// where to keep the state), and saves when the manager says so.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class NsmClient {
public:
    struct Session {
        std::string stateFile;   // the manager's path for this client, with ".state"
        std::string clientName;  // the manager's client id, used as the JACK name
        std::string displayName;
    };

    // Throws std::runtime_error when the address cannot be used.
    explicit NsmClient(const std::string& url);
    ~NsmClient();

    NsmClient(const NsmClient&) = delete;
    NsmClient& operator=(const NsmClient&) = delete;

    void announce(const std::string& executable);
    // Handles what arrived, waiting at most `milliseconds` for the first
    // message. Save requests call `save`, which answers the error text or
    // nothing on success.
    void poll(int milliseconds, const std::function<std::optional<std::string>()>& save);
    // The session once the manager opened it.
    const std::optional<Session>& session() const { return opened; }
    // The manager refused the announcement.
    const std::optional<std::string>& refusal() const { return refused; }

    void replyOpened();
    void replyOpenFailed(const std::string& message);

private:
    struct Osc;
    std::unique_ptr<Osc> osc;
    std::optional<Session> opened;
    std::optional<std::string> refused;
};
