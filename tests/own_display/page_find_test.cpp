// Find in a page of a real WebKit pane in the real main window. Runs on a
// display of its own: with other tests' windows on the same display, the
// engine's steps back and forth were seen to start from a match other than
// the one it had selected (the count right, the selection one step behind).
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "app/main_window.hpp"
#include "webkit/webkit_pane.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/page_script.hpp"
#include "support/test_catalogue.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Twelve rows that name a realm, in two spellings, each row with an id.
HttpServer::Response realms_page() {
    HttpServer::Response r;
    r.body = "<!doctype html><html><body><table>";
    for (int i = 1; i <= 12; ++i)
        r.body += "<tr><td id='r" + std::to_string(i) + "'>" + (i % 3 ? "Realm" : "rEALM") + " " + std::to_string(i) +
                  "</td><td>1.00</td></tr>";
    r.body += "</table></body></html>";
    return r;
}

class RealPanes : public RealPanesFixture {
protected:
    RealPanes()
        : RealPanesFixture([](const std::string& path) {
              return path == "/realms" ? realms_page() : HttpServer::default_page(path);
          }) {}
};

}  // namespace

TEST_F(RealPanes, FindCountsTheMatchesSelectsTheOneItNamesAndSearchesAReloadedPageAfresh) {
    ASSERT_TRUE(wait_until([&] { return all_idle(); }, 15000));
    window->SSTab1.set_current_page(1);
    window->address_entry().set_text(server.url("/realms"));
    window->Command22.clicked();
    ASSERT_TRUE(wait_until([&] { return idle_at(1, server.url("/realms")); }, 10000));
    const auto selected_row = [&] {
        return page_script_result(pane(1).view(),
                                  "(function() { var n = getSelection().anchorNode;"
                                  " while (n && !n.id) n = n.parentNode; return n ? n.id : 'none'; })()");
    };
    webkit_web_view_evaluate_javascript(pane(1).view(),
                                        "getSelection().selectAllChildren(document.getElementById('r7'))", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    window->run(Command::find);
    FindBar& bar = window->find_bar();
    bar.text().set_text("realm");  // case ignored; from the top, not from the user's selection
    ASSERT_TRUE(wait_until([&] { return bar.result().get_text() == "1 of 12"; })) << bar.result().get_text();
    EXPECT_EQ(selected_row(), "r1");
    struct Step {
        Command command;
        const char* shown;
        const char* row;
    };
    const Step steps[] = {{Command::find_next, "2 of 12", "r2"},
                          {Command::find_previous, "1 of 12", "r1"},
                          {Command::find_previous, "12 of 12", "r12"},
                          {Command::find_next, "1 of 12", "r1"}};
    for (const Step& s : steps) {
        window->run(s.command);
        EXPECT_TRUE(wait_until([&] { return bar.result().get_text() == s.shown; })) << bar.result().get_text();
        EXPECT_EQ(selected_row(), s.row);
    }
    bar.text().set_text("realm 1");  // Realm 1, 10, 11, 12
    EXPECT_TRUE(wait_until([&] { return bar.result().get_text() == "1 of 4"; })) << bar.result().get_text();
    window->run(Command::find_next);
    EXPECT_TRUE(wait_until([&] { return bar.result().get_text() == "2 of 4"; }));
    EXPECT_EQ(selected_row(), "r10");
    window->Command18.clicked();  // Refresh: the new page is searched from the top
    EXPECT_TRUE(wait_until([&] { return bar.result().get_text() == "1 of 4" && selected_row() == "r1"; }, 10000))
        << bar.result().get_text();
    bar.text().set_text("Mal'Ganis");
    EXPECT_TRUE(wait_until([&] { return bar.result().get_text() == "Not found"; }));
    window->run(Command::find_close);
    EXPECT_FALSE(bar.get_visible());
}
