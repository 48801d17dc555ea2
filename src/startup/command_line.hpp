#pragma once
// The program's own options: --help and --version answer on standard output
// and end the program before it looks at anything else (no display, bus or
// lock needed). Every other argument is left to GTK, which takes its own
// (--display and the like). Plain C++.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// What to print before ending with status 0; nothing: start the window.
std::optional<std::string> answer_to_options(const std::vector<std::string>& args, std::string_view version);

}  // namespace orvanta
