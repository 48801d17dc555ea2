#pragma once
// How a pane reads a typed address, the way a browser's address bar does.
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// The address to hand to the engine for `typed`, or nothing when the text must
// not be loaded at all (script addresses: typed text never runs in a page).
//  - full addresses ("scheme://...", "about:", "data:", "mailto:" ...) as they are
//  - an absolute file path becomes a file:// address
//  - anything else is a host name or host:port/path and gets "http://"
//  - empty or blank text gives "about:blank"
std::optional<std::string> address_for_engine(std::string_view typed);

// The scheme of `s` in lower case ("http" for "HTTP://x"), empty when it has
// none or it is not a valid one.
std::string scheme_of(std::string_view s);

// The host of an http or https address, in lower case with %-escapes read,
// and with `port` its port as written after it ("127.0.0.1:8080"); user name
// and password do not count, '\' ends the host as '/' does. Empty for other
// addresses and for IPv6 literals.
std::string host_of(std::string_view address, bool port = false);

// True for an http or https address on a port that browsers never connect to
// (the web's list of bad ports: mail, news, X and the like, 1 to 10080): the
// engine would show a blank page in its place.
bool on_blocked_port(std::string_view address);

}  // namespace orvanta
