// Which session and accessibility buses the program and its engine are
// handed: live sockets only, and "no bus" said so that nothing autolaunches.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <set>

#include "startup/bus_addresses.hpp"
#include "support/temp_folder.hpp"

using orvanta::BusChoice;
using orvanta::BusFacts;
using orvanta::choose_buses;
using orvanta::dbus_address_is_live;
using orvanta::EnvSetting;
using orvanta::test::TempFolder;

namespace {

// A listening socket, closed with the test.
class Listener {
public:
    static Listener unix_path(const std::string& path) { return Listener(AF_UNIX, path, false); }
    static Listener unix_abstract(const std::string& name) { return Listener(AF_UNIX, name, true); }
    static Listener tcp() { return Listener(AF_INET, "", false); }
    // Ownership of the descriptor moves: the source is left with -1, so its destructor closes
    // nothing and the socket is closed once, by the new owner.
    Listener(Listener&& o) noexcept : fd_(o.fd_), port_(o.port_) { o.fd_ = -1; }
    ~Listener() {
        if (fd_ >= 0) ::close(fd_);
    }
    // Stops listening before the test ends. The reset to -1 keeps the destructor from closing the
    // same number again, which by then could belong to another descriptor.
    void close() {
        ::close(fd_);
        fd_ = -1;
    }
    // Still answers after close(), which resets only the descriptor; the last check of the
    // DbusAddress test relies on that.
    int port() const { return port_; }

private:
    // Binds and listens in one go, so a finished Listener can be connected to at once. A failed
    // step is recorded with EXPECT_ and the object is still built, because ASSERT_ returns from
    // its function and cannot be used in a constructor.
    Listener(int family, const std::string& name, bool abstract) {
        fd_ = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (family == AF_UNIX) {
            // Zeroed first: an abstract name needs the NUL at sun_path[0], and a path needs one
            // after its last byte. The copy below has no bounds check, so a name may be at most
            // 107 bytes long in either form.
            sockaddr_un sa{};
            sa.sun_family = AF_UNIX;
            std::memcpy(sa.sun_path + (abstract ? 1 : 0), name.data(), name.size());
            // The exact length matters for an abstract name, where each byte counted is part of
            // the name. Passing sizeof sa would bind the name with trailing NULs, a different
            // address. For a 20-byte abstract name the length is the offset of sun_path plus 21.
            const auto len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + (abstract ? 1 : 0) + name.size());
            EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&sa), len), 0) << std::strerror(errno);
        } else {
            // The port stays 0, so the kernel picks a free one and test runs side by side do not
            // collide.
            sockaddr_in sa{};
            sa.sin_family = AF_INET;
            sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
            // Reads back the port the kernel chose; ntohs turns it from network order into the
            // number an address string needs.
            socklen_t len = sizeof sa;
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len);
            port_ = ntohs(sa.sin_port);
        }
        // Nothing here calls accept, so a connection only waits in this backlog of 4. Probing one
        // listener many more times would need a larger one.
        EXPECT_EQ(::listen(fd_, 4), 0);
    }
    // -1 means that no socket is owned.
    int fd_ = -1;
    int port_ = 0;
};

TEST(DbusAddress, ASocketThatTakesConnectionsIsLiveAndAnyOtherIsNot) {
    TempFolder dir;
    const std::string path = (dir / "bus").string();
    auto bus = Listener::unix_path(path);
    // Abstract names have no folder to keep them apart, so the process id makes this one differ
    // between test processes running together.
    const std::string abstract_name = "orvanta-test-" + std::to_string(::getpid());
    auto abstract = Listener::unix_abstract(abstract_name);
    auto tcp = Listener::tcp();
    // The longest names a socket address holds: 107 bytes and the path's closing NUL, or the
    // abstract name's leading NUL and 107 bytes.
    const std::string longest_abstract = abstract_name + "-" + std::string(107 - abstract_name.size() - 1, 'a');
    auto longest = Listener::unix_abstract(longest_abstract);
    // Pads the path to exactly 107 bytes: a prefix of 30 bytes gets 77 letters. The subtraction is
    // unsigned, so the temporary folder's path must be short enough for the prefix to fit in 107
    // bytes.
    const std::string longest_path = (dir / "b").string() + std::string(107 - (dir / "b").string().size(), 'p');
    auto longest_on_disk = Listener::unix_path(longest_path);
    const std::string escaped = (dir / "bus").string();  // %2f is '/', as D-Bus may write it
    std::string percent;
    // Only the slashes are escaped: "/tmp/bus" becomes "%2ftmp%2fbus". That must lead to the same
    // socket as the plain path.
    for (char c : escaped) percent += c == '/' ? std::string("%2f") : std::string(1, c);

    struct Case {
        std::string address;
        bool live;
    };
    // Built after the listeners, since the rows contain the ports and names they were given. The
    // listeners must stay open until the loop has run.
    const Case cases[] = {
        {"unix:path=" + path, true},
        {"unix:path=" + path + ",guid=0123456789abcdef0123456789abcdef", true},
        {"unix:path=" + percent, true},
        {"unix:abstract=" + abstract_name + ",guid=00", true},
        {"tcp:host=127.0.0.1,port=" + std::to_string(tcp.port()), true},
        {"tcp:host=localhost,port=" + std::to_string(tcp.port()) + ",family=ipv4", true},
        {"unix:path=/nonexistent-orvanta/at-spi/bus_0", false},  // the folder is gone
        {"unix:path=" + (dir / "nobody-listens").string(), false},
        {"unix:abstract=" + abstract_name + "-gone", false},
        {"unix:path=/gone/bus;unix:path=" + path, true},  // a list: any live one will do
        {"unix:path=/gone/bus;autolaunch:", false},
        {"autolaunch:", false},
        {"disabled:", false},
        {"unixexec:path=/bin/true", false},
        {"unix:tmpdir=/tmp", false},                 // for a server to listen on
        {"tcp:host=bus.example.org,port=1", false},  // no name lookups
        {"unix:path=" + std::string(200, 'x'), false},
        {"unix:abstract=" + longest_abstract, true},
        {"unix:abstract=" + longest_abstract + "a", false},  // 108 bytes: no room
        {"unix:path=" + longest_path, true},
        {"unix:path=" + longest_path + "p", false},
        {"unix:=1,path=" + path, false},  // a key without a name: not an address
        {"unix:path=%zz", false},
        {"unix:path=%2", false},
        {"", false},
        {"unix:", false},
        {"no colon at all", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(dbus_address_is_live(c.address), c.live);
    }
    // A socket file whose server has gone is no bus.
    bus.close();
    // Closing a Unix socket leaves its file in the folder, so this address fails although the path
    // still exists. A check that only looked for the file would pass it.
    EXPECT_FALSE(dbus_address_is_live("unix:path=" + path));
    tcp.close();
    EXPECT_FALSE(dbus_address_is_live("tcp:host=127.0.0.1,port=" + std::to_string(tcp.port())));
}

// The libraries' own places, with some addresses live.
struct World {
    std::set<std::string> live;
    std::optional<std::string> session_answer;  // what org.a11y.Bus.GetAddress says
    int asked = 0;

    // Stands in for the outside: an address is live if it is in the set, and the session bus gives
    // the prepared answer. The session address is looked up only when there is one, as the
    // optional is dereferenced.
    BusChoice choose(const BusFacts& facts) {
        const bool session_live = facts.session && live.count(*facts.session);
        // The set is searched by std::string, having no lookup by string_view, hence the
        // conversion in the first callback. Both callbacks capture this, so they may be called
        // only while the World exists.
        return choose_buses(
            facts, session_live, [this](std::string_view a) { return live.count(std::string(a)) > 0; },
            [this] {
                ++asked;
                return session_answer;
            });
    }
};

// Flattens the settings into one string in the order they are given, so the comparisons below also
// fix that order. A setting with replace false gets a suffix: NAME=dbus becomes "NAME=dbus (unless
// set); ".
std::string env_text(const BusChoice& c) {
    std::string out;
    for (const EnvSetting& s : c.environment())
        out += s.name + "=" + s.value + (s.replace ? "" : " (unless set)") + "; ";
    return out;
}

const std::string session = "unix:path=/run/user/1000/bus";
const std::string a11y = "unix:path=/run/user/1000/at-spi/bus_0,guid=1";
// In no row's live set, so wherever it turns up it plays the stale address.
const std::string gone = "unix:path=/home/gone/.cache/at-spi/bus_0,guid=2";
const std::string no_a11y = "AT_SPI_BUS_ADDRESS=disabled:; WEBKIT_A11Y_BUS_ADDRESS= (unless set); NO_AT_BRIDGE=1; ";
const std::string no_session = "DBUS_SESSION_BUS_ADDRESS=disabled:; GIO_USE_POWER_PROFILE_MONITOR=dbus (unless set); ";

// The rows fix an order of preference for the accessibility bus: AT_SPI_BUS_ADDRESS, then the
// display's AT_SPI_BUS, then the answer of the session bus. A stale or empty entry is passed over
// for the next one, and if none is live the bus is declared disabled.
TEST(ChooseBuses, EachPlaceTheLibrariesLookInGivesALiveBusOrNone) {
    struct Case {
        const char* name;
        BusFacts facts;
        std::set<std::string> live;
        // Several rows prepare a live or stale answer and expect asked to be 0, so that an answer
        // wrongly fetched would show.
        std::optional<std::string> session_answer;
        bool session_bus;
        // Asking is expected once at most, and only when the session bus is live and neither
        // earlier place gave a live address.
        int asked;
        std::string env;
    };
    const Case cases[] = {
        {"no session bus in the environment: said to be none, nobody asked",
         {std::nullopt, std::nullopt, std::nullopt},
         {},
         a11y,
         false,
         0,
         no_session + no_a11y},
        {"a session bus address whose socket is gone",
         {session, std::nullopt, std::nullopt},
         {},
         a11y,
         false,
         0,
         no_session + no_a11y},
        {"a live session bus that knows a live accessibility bus",
         {session, std::nullopt, std::nullopt},
         {session, a11y},
         a11y,
         true,
         1,
         "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
        {"a live session bus whose accessibility bus lived in a removed home folder",
         {session, std::nullopt, std::nullopt},
         {session},
         gone,
         true,
         1,
         no_a11y},
        {"a live session bus without an accessibility bus",
         {session, std::nullopt, std::nullopt},
         {session},
         std::nullopt,
         true,
         1,
         no_a11y},
        {"an empty answer", {session, std::nullopt, std::nullopt}, {session}, "", true, 1, no_a11y},
        {"AT_SPI_BUS_ADDRESS live: the session bus is not asked",
         {session, a11y, gone},
         {session, a11y},
         gone,
         true,
         0,
         "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
        {"the display's AT_SPI_BUS live, no session bus",
         {std::nullopt, std::nullopt, a11y},
         {a11y},
         std::nullopt,
         false,
         0,
         no_session + "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
        {"the display's AT_SPI_BUS stale, no session bus",
         {std::nullopt, std::nullopt, gone},
         {},
         a11y,
         false,
         0,
         no_session + no_a11y},
        {"the display's AT_SPI_BUS stale: the session bus's live one is taken",
         {session, std::nullopt, gone},
         {session, a11y},
         a11y,
         true,
         1,
         "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
        {"AT_SPI_BUS_ADDRESS stale, the display's live",
         {session, gone, a11y},
         {session, a11y},
         std::nullopt,
         true,
         0,
         "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
        {"AT_SPI_BUS_ADDRESS empty counts as unset",
         {session, "", std::nullopt},
         {session, a11y},
         a11y,
         true,
         1,
         "AT_SPI_BUS_ADDRESS=" + a11y + "; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new World for each row starts asked at 0 again; the member left out of the braces
        // takes its default.
        World w{c.live, c.session_answer};
        const auto choice = w.choose(c.facts);
        EXPECT_EQ(choice.session_bus, c.session_bus);
        EXPECT_EQ(w.asked, c.asked);
        EXPECT_EQ(env_text(choice), c.env);
    }
}

}  // namespace
