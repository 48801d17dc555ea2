// A pane sent to a reserved example name, however it gets there, shows our
// page at that address and says so in the status bar; Back and Refresh keep it.
// Real WebKit panes in the real main window against a loopback server.
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

#include "app/main_window.hpp"
#include "webkit/webkit_pane.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/ui_wait.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

HttpServer::Response site(const std::string& path) {
    HttpServer::Response r;
    if (path == "/by-script") {
        r.body =
            "<!doctype html><title>by script</title>"
            "<script>setTimeout(function(){location='http://WWW.Example.ORG/by-script?x=1'}, 50)</script>";
    } else if (path == "/redirect") {
        r.status = 302;
        r.headers = "Location: http://shop.example.net/redirected\r\n";
    } else {
        return HttpServer::default_page(path);
    }
    return r;
}

const std::string example_status =
    "This copy was built with placeholder addresses: build it with the real ones (see the page), or try make demo";

}  // namespace

TEST(ExampleNamePage, APaneSentToAnExampleNameShowsOurPageAtThatAddress) {
    HttpServer server{&site};
    TempFolder folder;
    auto window = show_main_window(real_panes_setup(folder, catalogue_on(server.host())));
    auto pane = [&](int k) -> WebKitPane& { return dynamic_cast<WebKitPane&>(window->WebBrowser1(k)); };
    auto title = [&](int k) {
        const char* t = webkit_web_view_get_title(pane(k).view());
        return std::string(t ? t : "");
    };
    auto shows_our_page = [&](int k, const std::string& address) {
        return !pane(k).load_progress() && title(k) == "Placeholder address" && pane(k).location_url() == address;
    };
    // The start pages first: any pane's load text shows in the status bar.
    ASSERT_TRUE(wait_until(
        [&] {
            for (int k = 0; k < 5; ++k)
                if (pane(k).load_progress() || pane(k).location_url().empty()) return false;
            return true;
        },
        15000));

    const struct {
        const char* how;
        int pane;
        std::string typed;  // into the address box, then Go
        std::string shown;  // the address of our page
    } cases[] = {
        {"typed into the address box", 1, "www.egrich.example.com/typed", "http://www.egrich.example.com/typed"},
        {"sent there by a script of a page", 2, server.url("/by-script"), "http://www.example.org/by-script?x=1"},
        {"redirected there by the site", 3, server.url("/redirect"), "http://shop.example.net/redirected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        window->SSTab1.set_current_page(c.pane);
        window->address_entry().set_text(c.typed);
        window->Command22.clicked();  // Go
        ASSERT_TRUE(wait_until([&] { return shows_our_page(c.pane, c.shown); }, 10000))
            << "title \"" << title(c.pane) << "\" at " << pane(c.pane).location_url();
        EXPECT_EQ(window->status_text(), example_status);
        EXPECT_EQ(window->address_entry().get_text(), c.shown);
    }

    // Back to our page from a page of the site: the engine's step is refused, our page comes again.
    window->SSTab1.set_current_page(1);
    window->address_entry().set_text(server.url("/after"));
    window->Command22.clicked();
    ASSERT_TRUE(wait_until([&] { return !pane(1).load_progress() && title(1) == "page /after"; }, 10000));
    window->Command1.clicked();  // Back
    ASSERT_TRUE(wait_until([&] { return shows_our_page(1, "http://www.egrich.example.com/typed"); }, 10000));
    EXPECT_EQ(window->status_text(), example_status);

    // Refresh on our page: the engine's reload is refused too, and our page comes back.
    server.clear_requests();
    window->SSTab1.set_current_page(3);
    webkit_web_view_evaluate_javascript(pane(3).view(), "document.title='changed'", -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
    ASSERT_TRUE(wait_until([&] { return title(3) == "changed"; }, 5000));
    window->Command18.clicked();  // Refresh
    ASSERT_TRUE(wait_until([&] { return shows_our_page(3, "http://shop.example.net/redirected"); }, 10000));
    EXPECT_EQ(window->status_text(), example_status);
    EXPECT_TRUE(server.requests().empty());
}
