// Text selected in a page of a real WebKit pane, sent to a list from the
// page's own menu in the real main window. Runs on a display of its own: on
// X a page's selection is the display's primary selection too, and once
// another program there takes that (as other tests do whenever they select
// text) the engine drops the page's own: the page shows none, and its menu
// offers no Add. Seen on a shared display: the selection gone a few
// milliseconds before the right click, with no event of the page's between.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.hpp"
#include "support/context_menu.hpp"
#include "support/http_server.hpp"
#include "support/main_window_fixture.hpp"
#include "support/page_script.hpp"
#include "support/ui_wait.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

HttpServer::Response odd_text_page() {
    HttpServer::Response r;
    // Text no HTML can hold, put in by the page's script.
    r.body =
        "<!doctype html><html><head><meta charset='utf-8'><title>odd</title></head><body>"
        "<p id='nul' style='font-size:40px;margin:0;height:60px'></p>"
        "<p id='lone' style='font-size:40px;margin:0;height:60px'></p>"
        "<script>nul.textContent='before\\u0000after';"
        "lone.textContent='lone\\ud800high \\ud83d\\ude00'</script></body></html>";
    return r;
}

class PageText : public RealPanesFixture {
protected:
    PageText()
        : RealPanesFixture([](const std::string& path) {
              return path == "/odd-text" ? odd_text_page() : HttpServer::default_page(path);
          }) {}
};

}  // namespace

// The engine gives a script's string as a C string: text selected in a page
// comes back whole, a NUL as the list reader shows one, a lone surrogate as
// U+FFFD.
TEST_F(PageText, GoesIntoAListWholeWithANulOrALoneSurrogateInIt) {
    ASSERT_TRUE(wait_until([&] { return all_idle() && !window->trade_wish_page.loading(); }, 15000));
    window->SSTab1.set_current_page(1);
    window->address_entry().set_text(server.url("/odd-text"));
    window->Command22.clicked();
    ASSERT_TRUE(wait_until(
        [&] {
            const char* title = webkit_web_view_get_title(pane(1).view());
            return idle_at(1, server.url("/odd-text")) && title && std::string(title) == "odd";
        },
        10000));
    SortedListBox& trade = window->trade_wish_page.trade_list();
    const auto holds = [&](const std::string& entry) {
        for (int i = 0; i < trade.list_count(); ++i)
            if (trade.list(i) == entry) return true;
        return false;
    };
    const struct {
        const char* id;
        int y;               // on the paragraph
        const char* length;  // of the selection, in UTF-16 code units
        std::string entry;
    } cases[] = {
        {"nul", 30, "12",
         "before\xE2\x90\x80"
         "after"},
        {"lone", 90, "12", "lone\xEF\xBF\xBDhigh \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string select = "getSelection().selectAllChildren(document.getElementById('" + std::string(c.id) +
                                   "')); String(getSelection()).length";
        ASSERT_EQ(page_script_result(pane(1).view(), select.c_str()), c.length);
        GtkMenu* menu = right_click(pane(1), 40, c.y);
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(choose(menu, "Add to ITEMS to Trade")) << testing::PrintToString(menu_labels(menu));
        EXPECT_TRUE(wait_until([&] { return holds(c.entry); }, 5000)) << trade.list(trade.list_count() - 1);
    }
}
