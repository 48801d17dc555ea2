#pragma once
// Reserved example names (example.com, example.net, example.org and the
// "example" top-level name, with everything under them) name no real site. A
// copy of the program built without the sellers' real addresses opens them
// in every pane; such an address is never looked up, and a page of our own
// says why nothing is there and how to build the program with real addresses.
#include <string>
#include <string_view>

namespace orvanta {

// True when the address is an http or https address whose host is on a
// reserved example name, read the way the engine reads the address: user
// name and port do not count, '\' ends the host as '/' does, tabs and line
// breaks are dropped, %-escapes and upper case in the host are read through,
// a host in another Unicode spelling is read as the ASCII name the engine
// looks up (IDNA: "example。com", full-width letters, a soft hyphen), and a
// trailing dot is the same name.
bool on_example_name(std::string_view address);

// The page shown in place of such an address (`address` as the engine gave it).
std::string example_name_page(std::string_view address);

}  // namespace orvanta
