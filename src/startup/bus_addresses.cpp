#include "startup/bus_addresses.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>

namespace orvanta {

namespace {

// One address of a list: "transport:key=value,key=value", values %-escaped.
struct Address {
    std::string transport;
    std::map<std::string, std::string> keys;
};

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text: in "a%2" the % is at 1, and 1 + 2 reaches the size
        // 3, so the whole value is refused. "%2F" passes and becomes 2 * 16 + 15 = 47, a slash.
        if (i + 2 >= s.size()) return std::nullopt;
        const int hi = hex_digit(s[i + 1]), lo = hex_digit(s[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

// "unix:path=/tmp/a%2Cb,guid=1" gives the transport "unix", the path "/tmp/a,b" and the guid "1".
// Pairs are split before their values are unescaped, so an escaped comma stays part of its value.
// A comma at the very end is accepted; an empty pair between two commas fails the whole address.
std::optional<Address> parse(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    Address a{std::string(text.substr(0, colon)), {}};
    std::string_view rest = text.substr(colon + 1);
    while (!rest.empty()) {
        const auto comma = rest.find(',');
        const std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view{} : rest.substr(comma + 1);
        const auto eq = pair.find('=');
        if (eq == std::string_view::npos || eq == 0) return std::nullopt;
        auto value = unescape(pair.substr(eq + 1));
        if (!value) return std::nullopt;
        // A key given twice keeps its last value.
        a.keys[std::string(pair.substr(0, eq))] = std::move(*value);
    }
    return a;
}

// A socket that takes the connection, or whose queue is full, has a server.
bool connects(int family, const sockaddr* addr, socklen_t len) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool live = ::connect(fd, addr, len) == 0 || errno == EAGAIN;
    if (!live && errno == EINPROGRESS) {  // tcp: a short wait, never a long one
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t err_len = sizeof err;
        // poll also wakes up for a refused connection, so SO_ERROR has to tell success from
        // failure. No result within 200 ms counts as not live.
        live = ::poll(&p, 1, 200) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &err_len) == 0 && err == 0;
    }
    ::close(fd);
    return live;
}

bool unix_socket_is_live(const std::string& name, bool abstract) {
    sockaddr_un sa{};
    sa.sun_family = AF_UNIX;
    // A path ends in a NUL, an abstract name starts with one: 107 bytes either way.
    const std::size_t room = sizeof sa.sun_path - 1;
    if (name.empty() || name.size() > room) return false;
    std::memcpy(sa.sun_path + (abstract ? 1 : 0), name.data(), name.size());
    const auto len =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size() + (abstract ? 0 : 1));
    return connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&sa), len);
}

bool tcp_socket_is_live(const Address& a) {
    const auto host = a.keys.find("host"), port = a.keys.find("port");
    if (host == a.keys.end() || port == a.keys.end()) return false;
    const std::string name = host->second == "localhost" ? "127.0.0.1" : host->second;
    char* end = nullptr;
    const long number = std::strtol(port->second.c_str(), &end, 10);
    // An empty port also stops at the NUL, but it gives 0 and fails the range check. That check
    // also keeps the casts to 16 bits below from losing anything.
    if (*end != '\0' || number <= 0 || number > 65535) return false;
    // Only hosts by number: a name could mean a slow lookup.
    sockaddr_in v4{};
    sockaddr_in6 v6{};
    if (::inet_pton(AF_INET, name.c_str(), &v4.sin_addr) == 1) {
        v4.sin_family = AF_INET;
        v4.sin_port = htons(static_cast<uint16_t>(number));
        return connects(AF_INET, reinterpret_cast<const sockaddr*>(&v4), sizeof v4);
    }
    if (::inet_pton(AF_INET6, name.c_str(), &v6.sin6_addr) == 1) {
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<uint16_t>(number));
        return connects(AF_INET6, reinterpret_cast<const sockaddr*>(&v6), sizeof v6);
    }
    return false;
}

bool one_address_is_live(std::string_view text) {
    const auto a = parse(text);
    if (!a) return false;
    if (a->transport == "unix") {
        // The path wins when an address has both keys.
        if (const auto p = a->keys.find("path"); p != a->keys.end()) return unix_socket_is_live(p->second, false);
        if (const auto p = a->keys.find("abstract"); p != a->keys.end()) return unix_socket_is_live(p->second, true);
        return false;  // dir=, tmpdir=, runtime=: addresses a server listens on, not one to connect to
    }
    if (a->transport == "tcp") return tcp_socket_is_live(*a);
    return false;
}

bool set_and_not_empty(const std::optional<std::string>& s) { return s && !s->empty(); }

}  // namespace

bool dbus_address_is_live(std::string_view address) {
    while (!address.empty()) {
        const auto semicolon = address.find(';');
        // The first live entry ends the search, so later ones are not contacted. An empty entry,
        // as in "a;;b", has no colon and is passed over.
        if (one_address_is_live(address.substr(0, semicolon))) return true;
        if (semicolon == std::string_view::npos) break;
        address.remove_prefix(semicolon + 1);
    }
    return false;
}

BusChoice choose_buses(const BusFacts& facts, bool session_live, const LiveTest& live,
                       const AskSessionBus& ask_accessibility_bus) {
    BusChoice choice;
    choice.session_bus = session_live;
    for (const auto* candidate : {&facts.a11y_env, &facts.a11y_display}) {
        if (set_and_not_empty(*candidate) && live(**candidate)) {
            choice.a11y_bus = **candidate;
            return choice;
        }
    }
    if (session_live) {
        // The answer has to pass the same test as the other two, so a11y_bus is set only to an
        // address that live() accepted.
        if (auto answer = ask_accessibility_bus(); set_and_not_empty(answer) && live(*answer)) choice.a11y_bus = answer;
    }
    return choice;
}

std::vector<EnvSetting> BusChoice::environment() const {
    std::vector<EnvSetting> env;
    if (!session_bus) {
        env.push_back({"DBUS_SESSION_BUS_ADDRESS", std::string(no_bus_address)});
        // The engine's sandbox proxies the session bus all the same, and in
        // there GIO asks the power-profile portal through it: each web process
        // would warn that its proxy found no bus. Without a session bus no
        // portal answers anyway; power-profiles-daemon's own is on the system bus.
        env.push_back({"GIO_USE_POWER_PROFILE_MONITOR", "dbus", false});
    }
    if (a11y_bus) {
        // Found once for all: GTK's bridge and the engine use it without asking again.
        env.push_back({"AT_SPI_BUS_ADDRESS", *a11y_bus});
    } else {
        // No accessibility bus: the engine's sandbox gets no socket to mount, its
        // pages do not try to connect, and GTK's bridge does not look for one.
        env.push_back({"AT_SPI_BUS_ADDRESS", std::string(no_bus_address)});
        env.push_back({"WEBKIT_A11Y_BUS_ADDRESS", "", false});
        env.push_back({"NO_AT_BRIDGE", "1"});
    }
    return env;
}

}  // namespace orvanta
