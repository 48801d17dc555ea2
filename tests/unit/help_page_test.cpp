// The shipped help page: its contents list leads to every section, in the
// page's order, each under the section's own heading.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;  // id (anchor), title

std::string help_page() {
    std::ifstream in(ORVANTA_DATA_DIR "/help.htm");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Entries all_matches(const std::string& text, const std::regex& pattern) {
    Entries found;
    for (auto m = std::sregex_iterator(text.begin(), text.end(), pattern); m != std::sregex_iterator(); ++m)
        found.emplace_back((*m)[1], (*m)[2]);
    return found;
}

TEST(HelpPage, ContentsListNamesEverySectionInOrder) {
    const std::string page = help_page();
    const auto list_start = page.find("<ul class=\"toc\">");
    ASSERT_NE(list_start, std::string::npos) << "no contents list in help.htm";
    const std::string list = page.substr(list_start, page.find("</ul>", list_start) - list_start);
    const Entries listed = all_matches(list, std::regex(R"re(<li><a href="#([^"]+)">([^<]+)</a></li>)re"));
    const Entries sections = all_matches(page, std::regex(R"re(<h2 id="([^"]+)">([^<]+)</h2>)re"));
    ASSERT_FALSE(sections.empty()) << "the page's sections were not read";
    EXPECT_EQ(listed, sections);
    // Every section heading has an anchor the list can lead to.
    EXPECT_EQ(all_matches(page, std::regex(R"re(<h2()([^>]*)>)re")).size(), sections.size());
}

}  // namespace
