#pragma once
// Text put into a page of the program's own, from wherever it came (an
// address, an engine's message): escaped, so that it stays text. Plain C++.
#include <string>
#include <string_view>

namespace orvanta {

void append_html_escaped(std::string& out, std::string_view text);
std::string html_escaped(std::string_view text);

}  // namespace orvanta
