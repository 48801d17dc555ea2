// Reading the rows that hold a realm from real shop pages: tables with the
// amounts in their headings or their columns in another order, lists,
// cards of divs; a cheaper price the page hides is never read, and a page
// that replaces what a script would call reads the same, and a row whose
// text holds a NUL and a lone surrogate reads its price. A real WebKit pane
// against a loopback server.
#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "prices/row_prices.hpp"
#include "support/http_server.hpp"
#include "support/ui_wait.hpp"
#include "webkit/webkit_pane.hpp"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The `head` argument is placed inside the head, before the body is parsed, so a script given
// there has run before any row exists. A style given there comes before the default style, which
// would win where both set the same property. Neither argument is escaped: both go in as markup.
std::string page(const std::string& body, const std::string& head = "") {
    return "<!doctype html><html><head><meta charset='utf-8'><title>Gold</title>" + head +
           "<style>body{font:16px sans-serif}</style></head><body>" + body + "</body></html>";
}

// Amberwatch is in the first and third rows with Brightwater between them, so match numbers and
// row positions differ: the third row holds match 1. The tests count on exactly two matches here,
// and on Duskmere being absent. Three paths serve this table, so a change to it reaches each of
// them.
const std::string headings_table =
    "<h1>Gold, US realms</h1><table><thead><tr><th>Realm</th><th>Faction</th><th>1,000 g</th><th>5,000 g</th>"
    "<th>10,000 g</th><th>Delivery</th></tr></thead><tbody>"
    "<tr><td>Amberwatch</td><td>Alliance</td><td>$11.55</td><td>$55.44</td><td>$106.26</td><td>15 min</td></tr>"
    "<tr><td>Brightwater</td><td>Horde</td><td>$12.25</td><td>$58.80</td><td>$112.70</td><td>1 h</td></tr>"
    "<tr><td>Amberwatch</td><td>Horde</td><td>$12.10</td><td>$58.08</td><td>$111.32</td><td>30 min</td></tr>"
    "</tbody></table>";

// What a page's scripts could do to a reader that shared their world.
const std::string overrides =
    "<script>"
    "const lie = {get() { return 'Amberwatch $0.01'; }};"
    "Object.defineProperty(HTMLElement.prototype, 'innerText', lie);"
    "Object.defineProperty(Node.prototype, 'textContent', lie);"
    "Object.defineProperty(CharacterData.prototype, 'data', lie);"
    "Array.prototype.push = function() { return 0; };"
    "Array.prototype.join = function() { return 'Amberwatch $0.01'; };"
    "Array.prototype[Symbol.iterator] = function*() {};"
    "Array.prototype.every = () => false; Array.prototype.filter = () => [];"
    "JSON.stringify = () => '{\"rows\":[],\"more\":0}';"
    "String.prototype.toLowerCase = () => 'x'; String.prototype.indexOf = () => -1;"
    "String.prototype.replace = () => 'Amberwatch $0.01'; String.prototype.slice = () => '$0.01';"
    "window.getComputedStyle = () => ({display: 'none'});"
    "Element.prototype.closest = () => null; Node.prototype.contains = () => false;"
    "Element.prototype.getBoundingClientRect = () => ({width: 0, height: 0});"
    "Range.prototype.getClientRects = () => [];"
    "document.createTreeWalker = () => ({nextNode: () => null});"
    "Map.prototype.get = () => undefined; Set.prototype.has = () => true;"
    "for (const k of ['rows', 'more', 'matches', 'kind', 'text', 'first', 'cells', 'heading', 'length', 'value'])"
    "  Object.defineProperty(Object.prototype, k, {get() { return 'Amberwatch $0.01'; }, set() {}});"
    "JSON.parse = () => ({}); Object.assign = () => ({}); Math.max = () => 0;"
    "</script>";

// Answers each request by its path. The constructor of the fixture hands this function to the
// server, so it keeps no state and builds its page anew each time. The expected values in the
// tests below are tied to the exact text and order of matches in these pages.
HttpServer::Response shop_pages(const std::string& path) {
    HttpServer::Response r;
    if (path == "/headings") {
        r.body = page(headings_table);
    } else if (path == "/overrides") {
        // The rows are byte for byte those of /headings, so the results of the two pages can be
        // compared directly. The script sits in the head and has replaced the built-ins before the
        // table is parsed.
        r.body = page(headings_table, overrides);
    } else if (path == "/other-order") {
        // The Server heading spans two columns, so headings must be matched by column and not by
        // count. Counted one by one, the third cell would fall under 1k Gold and 11,20 € would
        // have no heading at all. With the span, the third cell is still under Server and the
        // fourth under 1k Gold. The searched name is twice in one row, which must still give one
        // row.
        r.body = page(
            "<table><tr><th>10k Gold</th><th colspan='2'>Server</th><th>1k Gold</th></tr>"
            "<tr><td>105,40 €</td><td>Amberwatch</td><td>Horde <small>(Amberwatch EU)</small></td><td>11,20 €</td></tr>"
            "<tr><td>99,00 €</td><td>Duskmere</td><td>Alliance</td><td>10,10 €</td></tr></table>");
    } else if (path == "/list") {
        // There are no headings here, so the amount has to come from the same text as the price.
        // The last item gives the price before the amount, and inside a nested element.
        r.body = page(
            "<ul class='offers'><li>Amberwatch (Horde) — 10,000 gold for $113.34</li>"
            "<li>Duskmere (Alliance) — 1000g — $11.99</li>"
            "<li>Amberwatch (Alliance) — <b>$57.50 / 5k</b></li></ul>");
    } else if (path == "/cards") {
        // The third card splits the name over two text nodes, Amber and watch, so a search within
        // single nodes would miss it. The Duskmere card between the two others has its own price,
        // $108.10, which must not be taken into either of them.
        r.body = page(
            "<div class='cards'>"
            "<div class='card'><h3>Amberwatch</h3><p>Horde · 5 min</p><p>10,000 "
            "gold</p><p>$113.34</p><button>Buy</button></div>"
            "<div class='card'><h3>Duskmere</h3><p>Alliance</p><p>10,000 "
            "gold</p><p>$108.10</p><button>Buy</button></div>"
            "<div class='card'><h3>Amber<i>watch</i></h3><p>Alliance</p><p>5,000 "
            "gold</p><p>$55.44</p><button>Buy</button></div>"
            "</div>");
    } else if (path == "/card-sizes") {
        // Cards of 300 and 301 characters, their line ends counted, after a heading: only the first
        // is a card whole.
        r.body = page("<h1>Gold by realm</h1><div class='cards'><div class='card'><p>Amberwatch A</p><p>" +
                      std::string(280, 'x') + "</p><p>$12.00</p></div><div class='card'><p>Amberwatch B</p><p>" +
                      std::string(281, 'x') + "</p><p>$12.00</p></div></div>");
    } else if (path == "/hidden") {
        // Each row pairs a hidden low price with a shown one, and each hides it in a different
        // way. The shown matches are one table row and seven list items, eight in all. The hidden
        // row and the three hidden texts at the end must add neither a row nor a match.
        r.body = page(
            "<table><tr><th>Realm</th><th>1,000 g</th><th>10,000 g</th></tr>"
            "<tr><td>Amberwatch</td><td><span style='display:none'>$1.00</span>$12.00</td>"
            "<td>$110.00<span style='visibility:hidden'>$1.00</span></td></tr>"
            "<tr style='display:none'><td>Amberwatch</td><td>$0.50</td><td>$5.00</td></tr></table>"
            "<ul><li>Amberwatch <div style='width:0;height:0;overflow:hidden'>$0.10</div>10,000 gold for $105.00</li>"
            "<li>Amberwatch <span style='font-size:0'>$0.20</span>5,000 g for $56.00</li>"
            "<li>Amberwatch <span style='opacity:0'>$0.30</span>1,000 g for $12.00</li>"
            "<li>Amberwatch <span style='position:absolute;width:1px;height:1px;overflow:hidden;"
            "clip:rect(0,0,0,0)'>$0.40</span>2,000 g for $23.00</li>"
            "<li>Amberwatch <span style='position:absolute;left:-9999px'>$0.50</span>3,000 g for $34.00</li>"
            "<li>Amberwatch <span style='position:absolute;clip:rect(0 0 0 0)'>$0.60</span>4,000 g for $45.00</li>"
            "<li>Amberwatch <span style='clip-path:inset(50%)'>$0.70</span>6,000 g for $67.00</li></ul>"
            "<p style='visibility:hidden'>Amberwatch $0.01</p><div hidden><p>Amberwatch $0.02</p></div>"
            "<p style='height:0;overflow:hidden;margin:0'>Amberwatch $0.03</p>");
    } else if (path == "/lies") {
        // Before the rows, matches the find counts but no row holds: a
        // search box, a text for screen readers, a frame. In the rows, a
        // cheaper price the page does not show, or not as it holds it.
        r.body = page(
            "<style>.sr{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0)}"
            ".b::before{content:'$0.09'}</style>"
            "<form><input value='Amberwatch'></form><span class='sr'>Amberwatch</span>"
            "<iframe srcdoc='<p>Amberwatch 1,000 g $0.08</p>'></iframe><ul>"
            "<li>Amberwatch <span style='color:transparent'>$0.01</span>1,000 g for $11.00</li>"
            "<li>Amberwatch <span style='color:rgba(0,0,0,0.05)'>$0.02</span>2,000 g for $22.00</li>"
            "<li>Amberwatch <span style='-webkit-text-fill-color:transparent'>$0.03</span>3,000 g for $33.00</li>"
            "<li>Amberwatch <span style='opacity:0.3'><span style='opacity:0.2'>$0.04</span></span>4,000 g for "
            "$44.00</li>"
            "<li>Amberwatch <span style='font-size:2px'>$0.05</span>5,000 g for $55.00</li>"
            "<li>Amberwatch <div style='height:1.2em;overflow:hidden'>6,000 g for $66.00<br><br>$0.06</div></li>"
            "<li>Amberwatch 7,000 g for <span style='unicode-bidi:bidi-override;direction:rtl'>00.77$</span></li>"
            "<li>Amberwatch 8,000 g for $8<span style='opacity:0'>9</span>8.00</li>"
            "<li>Amberwatch <b class='b'></b>9,000 g for $99.00</li>"
            "<li>Amberwatch <span style='background:linear-gradient(red,blue);color:transparent;"
            "-webkit-background-clip:text;background-clip:text'>10,000 g for $100.00</span></li>"
            "<li style='transform:scale(0.1)'>Amberwatch 11,000 g for $0.11</li></ul>");
    } else if (path == "/odd-characters") {
        // A NUL and a lone surrogate in a row's text, as a page's script can put them there.
        r.body = page(
            "<table><tr><th>Realm</th><th>1,000 g</th></tr>"
            "<tr><td id='realm'>Amberwatch</td><td>$12.00</td></tr></table>"
            "<script>document.getElementById('realm').textContent = 'Amberwatch \\u0000 Horde \\ud800';</script>");
    } else if (path == "/low") {
        // The match at three quarters of the pane's height, the page no taller than the pane.
        r.body = page("<div style='height:75vh'></div><p style='margin:0'>Amberwatch $11.00</p>",
                      "<style>body{margin:0}</style>");
    } else if (path == "/deep") {
        // This body is built without page(), so the nested elements stand alone with no heading,
        // list or table around the text.
        for (int k = 0; k < 10000; ++k) r.body += "<div>";
        r.body += "Amberwatch 1,000 g $5.00";
        for (int k = 0; k < 10000; ++k) r.body += "</div>";
    } else if (path == "/loops") {
        // Its loop begins once it has asked for /looping (and had the answer).
        r.body = page(headings_table +
                      "<script>setTimeout(function() { var r = new XMLHttpRequest(); r.open('GET', '/looping', false);"
                      " r.send(); for (;;) {} }, 200)</script>");
    } else if (path == "/many") {
        // The row number is in both the name and the price, so a row out of place shows. Row 49 is
        // Amberwatch 49 at $149.00, the digit 1 followed by 49.
        std::string rows;
        for (int k = 0; k < 60; ++k)
            rows += "<tr><td>Amberwatch " + std::to_string(k) + "</td><td>$1" + std::to_string(k) + ".00</td></tr>";
        r.body = page("<table><tr><th>Realm</th><th>1,000 g</th></tr>" + rows + "</table>");
    } else if (path == "/wide") {
        // Rows far larger than a reply may be: what fits is sent, the rest counted.
        std::string rows;
        // Each row holds ten cells of 900 characters and one of 5,000, about 14,000 in all, so
        // forty rows come to some 560,000 characters. Each of the ten is filled with its own
        // letter, a to j, which tells one cell from the next.
        for (int k = 0; k < 40; ++k) {
            rows += "<tr><td>Amberwatch</td>";
            for (int c = 0; c < 10; ++c) rows += "<td>" + std::string(900, 'a' + c) + "</td>";
            rows += "<td>" + std::string(5000, 'z') + "</td></tr>";
        }
        r.body = page("<table>" + rows + "</table>");
    } else if (path.starts_with("/demo/") && path.find("..") == std::string::npos) {
        // The demo site's pages, as make demo serves them.
        std::ifstream in(std::filesystem::path(ORVANTA_SOURCE_DIR) / "data/demo/site" / path.substr(6));
        // Dropping the six characters of /demo/ leaves a relative path. With its leading slash
        // kept, joining would discard the source directory and start from the root. A file that
        // can't be opened gives an empty body and no error, so a wrong name shows up in the tests
        // as a page with no rows.
        r.body.assign(std::istreambuf_iterator<char>(in), {});
        if (path.ends_with(".css")) r.content_type = "text/css";
    } else {
        // Any other path goes to the server's own page, and so does a demo path with two dots in
        // it.
        return HttpServer::default_page(path);
    }
    return r;
}

// Builds the table row a test expects, with its text worked out from the cells: Amberwatch and
// Horde become two lines with one line end between them.
PageRow tr(std::vector<PageCell> cells, unsigned first) {
    PageRow row;
    row.kind = PageRow::Kind::table_row;
    // This must come before the cells are moved away below. The separator depends on the text so
    // far and not on the position, so empty cells at the start add no blank line.
    for (const PageCell& c : cells) row.text += (row.text.empty() ? "" : "\n") + c.text;
    row.cells = std::move(cells);
    row.first_match = first;
    return row;
}
// Builds an expected row for a list item or a card, which carries its whole text and leaves the
// cells empty.
PageRow text_row(PageRow::Kind kind, std::string text, unsigned first) {
    PageRow row;
    row.kind = kind;
    row.text = std::move(text);
    row.first_match = first;
    return row;
}
constexpr auto li = PageRow::Kind::list_item;
constexpr auto card = PageRow::Kind::card;

// Turns a result into text for the failure messages. Kinds and failures are printed as their enum
// numbers, and each cell is shown beside its heading, since a wrong heading is as likely a cause
// as a wrong text.
std::string describe(const RowsRead& read) {
    if (std::holds_alternative<RowsFailure>(read)) return "failure " + std::to_string(int(std::get<RowsFailure>(read)));
    std::string out;
    for (const PageRow& row : std::get<PageRows>(read).rows) {
        out +=
            "[" + std::to_string(int(row.kind)) + " first " + std::to_string(row.first_match) + "] " + row.text + "\n";
        for (const PageCell& c : row.cells) out += "   {" + c.text + " | " + c.heading + "}\n";
    }
    return out + "more " + std::to_string(std::get<PageRows>(read).more);
}

// Each test gets its own server, window and pane. The usual path is read(), which loads a page,
// waits for the load to end and asks for its rows; find_count() and page_value() then question the
// page still shown. The waits keep the main loop running, because the answers arrive through
// callbacks.
class ShopRows : public ::testing::Test {
protected:
    // The window is given a size and shown because several tests depend on layout: what is hidden,
    // how tall the pane is and where a match stands. The pane's widget is added before show_all(),
    // which shows it along with the window.
    ShopRows() : server(&shop_pages) {
        window.set_default_size(1000, 800);
        window.add(pane->widget());
        window.show_all();
        // Every state but the start counts as an end, a failure included, so a load that fails
        // ends the wait instead of using up its minute.
        pane->on_load_state = [this](LoadState state, const std::string& text) {
            if (state != LoadState::started) ++loads_ended;
            story += "  state " + std::to_string(int(state)) + " " + text + "\n";
        };
        pane->on_status_text_change = [this](const std::string& text) { story += "  status " + text + "\n"; };
    }
    // What the pane said, and what the server was asked for: for a load that does not end.
    std::string told() const {
        std::string asked;
        for (const auto& p : server.requests()) asked += " " + p;
        return "\n" + story + "  asked:" + asked;
    }

    // A load in a new pane waits for its web process's sandbox to start,
    // which on a machine busy with other suites can take many seconds.
    RowsRead read(const std::string& path, const std::string& text) {
        // The count is taken before navigating, so the end of an earlier load in the same pane
        // can't be mistaken for the end of this one.
        const int before = loads_ended;
        pane->navigate(server.url(path));
        EXPECT_TRUE(wait_until([&] { return loads_ended > before && !pane->load_progress(); }, 60000))
            << path << told();
        std::optional<RowsRead> got;
        pane->read_rows(text, [&](RowsRead rows) { got = std::move(rows); });
        // This is an EXPECT because the ASSERT macros return without a value and can't be used in
        // a function that returns one.
        EXPECT_TRUE(wait_until([&] { return got.has_value(); }, 15000)) << path;
        // When no answer came, the caller gets a failure in place of an empty optional. Its own
        // check for rows then stops the test, with nothing read from a value that isn't there.
        return got.value_or(RowsFailure::script);
    }

    // How many matches the pane's find counts for `text` on the page shown.
    unsigned find_count(const std::string& text) {
        std::optional<unsigned> count;
        // The handler is set before the find starts, so its answer can't be missed. It refers to a
        // local variable, and so is removed before this function returns.
        pane->on_find_result = [&](unsigned n) { count = n; };
        pane->find(text);
        EXPECT_TRUE(wait_until([&] { return count.has_value(); }));
        pane->find_finish();
        pane->on_find_result = nullptr;
        return count.value_or(0);
    }

    // What `expression` gives in the page's own world, as a string.
    std::string page_value(const std::string& expression) {
        std::optional<std::string> value;
        // The length of -1 means the script ends at its NUL, and the null world name selects the
        // page's own world. The callback is a plain C function pointer and can capture nothing, so
        // the address of `value` travels as its user data.
        webkit_web_view_evaluate_javascript(
            pane->view(), expression.c_str(), -1, nullptr, nullptr, nullptr,
            [](GObject* view, GAsyncResult* result, gpointer data) {
                auto& out = *static_cast<std::optional<std::string>*>(data);
                // Set before the result is looked at, so a script that throws still ends the wait,
                // and gives an empty string.
                out = "";
                if (JSCValue* v = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr)) {
                    // The text is a fresh allocation that g_free() must release, and the value
                    // from the finish call is owned here too, so both are given back.
                    gchar* text = jsc_value_to_string(v);
                    out = text ? text : "";
                    g_free(text);
                    g_object_unref(v);
                }
            },
            &value);
        EXPECT_TRUE(wait_until([&] { return value.has_value(); }));
        return value.value_or("");
    }

    // Members are destroyed in reverse order, so the pane goes before the window that holds it and
    // the server it loads from.
    HttpServer server;
    Gtk::Window window;
    // Held by pointer so that a test can destroy the pane midway and watch what still arrives.
    std::unique_ptr<WebKitPane> pane = std::make_unique<WebKitPane>();
    // Only ever grows. Waits compare it with a value taken before the load, so one pane can serve
    // many loads in a test.
    int loads_ended = 0;
    std::string story;
};

}  // namespace

TEST_F(ShopRows, EachLayoutGivesTheRowsThatHoldTheText) {
    struct Case {
        const char* path;
        const char* text;
        PageRows rows;
    };
    // The two numbers after the rows are how many rows were left out and how many matches the page
    // has. They differ from the row count in /other-order, with one row for two matches. In
    // /card-sizes the first card is 12 + 1 + 280 + 1 + 6 = 300 characters and comes whole; the
    // second has one more, and only the paragraph with the match is given. A name not on the page
    // and a text of spaces both give an empty result.
    const Case cases[] = {
        {"/headings",
         "AMBERWATCH",
         {{tr({{"Amberwatch", "Realm"},
               {"Alliance", "Faction"},
               {"$11.55", "1,000 g"},
               {"$55.44", "5,000 g"},
               {"$106.26", "10,000 g"},
               {"15 min", "Delivery"}},
              0),
           tr({{"Amberwatch", "Realm"},
               {"Horde", "Faction"},
               {"$12.10", "1,000 g"},
               {"$58.08", "5,000 g"},
               {"$111.32", "10,000 g"},
               {"30 min", "Delivery"}},
              1)},
          0,
          2}},
        {"/other-order",
         "amberwatch",  // twice in its row: read once, at its first match
         {{tr({{"105,40 €", "10k Gold"},
               {"Amberwatch", "Server"},
               {"Horde (Amberwatch EU)", "Server"},
               {"11,20 €", "1k Gold"}},
              0)},
          0,
          2}},
        {"/list",
         "Amberwatch",
         {{text_row(li, "Amberwatch (Horde) — 10,000 gold for $113.34", 0),
           text_row(li, "Amberwatch (Alliance) — $57.50 / 5k", 1)},
          0,
          2}},
        {"/cards",
         "amberwatch",
         {{text_row(card, "Amberwatch\nHorde · 5 min\n10,000 gold\n$113.34\nBuy", 0),
           text_row(card, "Amberwatch\nAlliance\n5,000 gold\n$55.44\nBuy", 1)},
          0,
          2}},
        {"/card-sizes",
         "Amberwatch",
         {{text_row(card, "Amberwatch A\n" + std::string(280, 'x') + "\n$12.00", 0), text_row(card, "Amberwatch B", 1)},
          0,
          2}},
        {"/hidden",
         "Amberwatch",
         {{tr({{"Amberwatch", "Realm"}, {"$12.00", "1,000 g"}, {"$110.00", "10,000 g"}}, 0),
           text_row(li, "Amberwatch 10,000 gold for $105.00", 1), text_row(li, "Amberwatch 5,000 g for $56.00", 2),
           text_row(li, "Amberwatch 1,000 g for $12.00", 3), text_row(li, "Amberwatch 2,000 g for $23.00", 4),
           text_row(li, "Amberwatch 3,000 g for $34.00", 5), text_row(li, "Amberwatch 4,000 g for $45.00", 6),
           text_row(li, "Amberwatch 6,000 g for $67.00", 7)},
          0,
          8}},
        {"/headings", "Duskmere", {}},
        {"/headings", "   ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.text);
        const RowsRead got = read(c.path, c.text);
        ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
        EXPECT_EQ(std::get<PageRows>(got), c.rows) << describe(got);
        // Matched as the find counts them.
        if (std::string(c.text).find_first_not_of(' ') != std::string::npos) {
            // The find runs on the page that read() left in the pane, so it has to follow the read
            // of the same case.
            EXPECT_EQ(find_count(c.text), c.rows.matches);
        }
    }
}

// Joins the two halves: the pane gives the rows and read_row() finds the prices in them. Here only
// the price as written and the gold it buys are compared, in page order.
TEST_F(ShopRows, TheRowsReadGiveTheGoldEachPriceBuys) {
    // From the headings, from a heading in another order, from the same text.
    const auto golds = [&](const std::string& path) {
        std::vector<std::pair<std::string, std::optional<std::int64_t>>> out;
        const RowsRead got = read(path, "Amberwatch");
        // A failed read gives an empty list, which differs from every expected list below.
        if (!std::holds_alternative<PageRows>(got)) return out;
        for (const PageRow& row : std::get<PageRows>(got).rows)
            for (const RowPrice& p : read_row(row).prices) out.emplace_back(p.written, p.gold);
        return out;
    };
    using G = std::vector<std::pair<std::string, std::optional<std::int64_t>>>;
    // The gold follows the column's own heading: 10k Gold is first on this page, so the first
    // price buys 10000 and the last 1000.
    EXPECT_EQ(golds("/other-order"), (G{{"105,40 €", 10000}, {"11,20 €", 1000}}));
    EXPECT_EQ(golds("/list"), (G{{"$113.34", 10000}, {"$57.50", 5000}}));
    EXPECT_EQ(golds("/cards"), (G{{"$113.34", 10000}, {"$55.44", 5000}}));
    // The table row gives two prices and the seven list items one each, nine in all. One of the
    // hidden prices turning up would add an entry or change one.
    EXPECT_EQ(golds("/hidden"), (G{{"$12.00", 1000},
                                   {"$110.00", 10000},
                                   {"$105.00", 10000},
                                   {"$56.00", 5000},
                                   {"$12.00", 1000},
                                   {"$23.00", 2000},
                                   {"$34.00", 3000},
                                   {"$45.00", 4000},
                                   {"$67.00", 6000}}));
}

TEST_F(ShopRows, APriceThePageDoesNotShowAsItHoldsItIsNeverReadAndMatchesAreNumberedAsFindNumbersThem) {
    const RowsRead got = read("/lies", "amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
    const PageRows& rows = std::get<PageRows>(got);
    using Prices = std::vector<std::pair<std::string, std::optional<std::int64_t>>>;
    // Each row is kept with the number of its first match, so a right price under a wrong number
    // fails too.
    std::vector<std::pair<unsigned, Prices>> read_rows;
    for (const PageRow& row : rows.rows) {
        Prices prices;
        for (const RowPrice& p : read_row(row).prices) prices.emplace_back(p.written, p.gold);
        read_rows.emplace_back(row.first_match, prices);
    }
    // Numbering starts at 2 because the search box is match 0 and the text for screen readers
    // match 1. Row 8 holds 00.77$ but shows it reversed, and row 9 holds $898.00 but shows the 9
    // as a gap, so both come without a price. The item scaled to a tenth would be match 12 and
    // gives no row.
    const std::vector<std::pair<unsigned, Prices>> expected = {
        {2, {{"$11.00", 1000}}},
        {3, {{"$22.00", 2000}}},
        {4, {{"$33.00", 3000}}},
        {5, {{"$44.00", 4000}}},
        {6, {{"$55.00", 5000}}},
        {7, {{"$66.00", 6000}}},
        {8, {}},
        {9, {}},
        {10, {{"$99.00", 9000}}},
        {11, {{"$100.00", 10000}}},
    };
    EXPECT_EQ(read_rows, expected) << describe(got);
    // The find counts the frame's match after all of the page's own.
    EXPECT_EQ(rows.matches, 13u);
    // The page's own matches are the two before the list and the eleven items, 13 in all. The
    // frame adds one to the find's count, and since it comes last the numbers before it are not
    // shifted.
    EXPECT_EQ(find_count("amberwatch"), 14u);
    // The match a row gives is the one the find selects after as many steps.
    for (const auto& [first, prices] : expected) {
        // Serves only as a sign that the find has answered; the count it reports is not looked at
        // here.
        std::optional<unsigned> result;
        pane->on_find_result = [&](unsigned) { result = 0; };
        // A new find selects match 0, so a row whose first match is 2 is reached with two steps.
        pane->find("amberwatch");
        ASSERT_TRUE(wait_until([&] { return result.has_value(); }));
        for (unsigned step = 0; step < first; ++step) {
            // Cleared before each step, or the wait would be satisfied by the answer to the step
            // before.
            result.reset();
            pane->find_next();
            ASSERT_TRUE(wait_until([&] { return result.has_value(); }));
        }
        pane->on_find_result = nullptr;
        // Gives the text of the list item around the selection, or an empty string when the
        // selection is outside the list, which the next check then rejects.
        const std::string item = page_value(
            "String(getSelection().anchorNode.parentElement.closest('li') ? "
            "getSelection().anchorNode.parentElement.closest('li').textContent : '')");
        SCOPED_TRACE(item);
        EXPECT_EQ(item.rfind("Amberwatch ", 0), 0u);
        if (!prices.empty()) {
            // The item's text includes the hidden prices, so the shown price is looked for within
            // it and the whole is not compared. The rows without a price are checked by their
            // start alone.
            EXPECT_NE(item.find(prices[0].first), std::string::npos);
        }
        // Ends this find, so the steps of the next round are counted from a new one.
        pane->find_finish();
    }
}

TEST_F(ShopRows, ARowWhoseTextHoldsANulAndALoneSurrogateStillReadsItsPrice) {
    const RowsRead got = read("/odd-characters", "amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
    // Must stop the test when it fails, since the first row is taken by index right after.
    ASSERT_EQ(std::get<PageRows>(got).rows.size(), 1u);
    const PageRow& row = std::get<PageRows>(got).rows[0];
    // Both come as U+FFFD, the text after them too.
    EXPECT_EQ(row.cells[0].text, "Amberwatch \xEF\xBF\xBD Horde \xEF\xBF\xBD");
    const RowReading reading = read_row(row);
    // The odd characters are in the realm's cell and the price in the next, so this shows that
    // they cut off neither the rest of their own cell nor the cells that follow.
    ASSERT_EQ(reading.prices.size(), 1u) << reading.text;
    EXPECT_EQ(reading.prices[0].written, "$12.00");
    EXPECT_EQ(reading.prices[0].gold, 1000);
}

TEST_F(ShopRows, AMatchShownIsScrolledIntoTheTopOfThePaneWhereItIsNotThere) {
    // Used only to load the page and wait for it; the rows themselves don't matter here.
    read("/low", "amberwatch");
    std::optional<unsigned> result;
    pane->on_find_result = [&](unsigned n) { result = n; };
    pane->find("amberwatch");
    ASSERT_TRUE(wait_until([&] { return result.has_value(); }));
    pane->on_find_result = nullptr;
    const auto top_of_match = [&] {
        // Measures the selected match as a share of the pane's height, 0 at the top edge and 1 at
        // the bottom. There has to be a selection already, which is why the find's answer is
        // awaited first.
        return std::stod(page_value("String(getSelection().getRangeAt(0).getBoundingClientRect().top / innerHeight)"));
    };
    // The block above the match is three quarters of the height and the margins are zero, so the
    // match starts at about 0.75. Without this check, the scroll below could pass with nothing
    // done.
    ASSERT_GT(top_of_match(), 0.7);  // the engine leaves a match it can see where it is
    pane->show_match_within_top(0.5);
    EXPECT_TRUE(wait_until([&] { return top_of_match() < 0.5; })) << top_of_match();
    const std::string scrolled = page_value("String(scrollY)");
    pane->show_match_within_top(0.5);  // there already: it stays
    // A scroll that must not happen gives no event to wait for, so the test lets a fixed time go
    // by and compares the position.
    pump_for(200);
    EXPECT_EQ(page_value("String(scrollY)"), scrolled);
    // The room it took below the page goes with the find.
    pane->find_finish();
    // The page fits the pane by itself and could not scroll without added room. Its height being
    // back within the pane's shows that the room is gone.
    EXPECT_TRUE(wait_until(
        [&] { return page_value("String(document.documentElement.scrollHeight <= innerHeight)") == "true"; }));
}

TEST_F(ShopRows, ARowTenThousandElementsDeepIsRead) {
    const RowsRead got = read("/deep", "amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
    ASSERT_EQ(std::get<PageRows>(got).rows.size(), 1u);
    // The closing elements add no line ends or other text: the row is exactly the one line.
    EXPECT_EQ(std::get<PageRows>(got).rows[0].text, "Amberwatch 1,000 g $5.00");
}

TEST_F(ShopRows, APageThatReplacesWhatAReaderCallsReadsTheSame) {
    const RowsRead plain = read("/headings", "Amberwatch");
    const RowsRead replaced = read("/overrides", "Amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(replaced)) << describe(replaced);
    // Equality alone would also hold if both pages gave nothing, so the number of rows is checked
    // as well.
    EXPECT_EQ(std::get<PageRows>(replaced).rows.size(), 2u);
    EXPECT_EQ(replaced, plain) << describe(replaced);
}

TEST_F(ShopRows, AtMost50RowsAndAReplyUnder64KB) {
    RowsRead got = read("/many", "amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
    // This refers into `got`, which is assigned again further down, so the checks on it have to
    // come before that.
    const PageRows& many = std::get<PageRows>(got);
    ASSERT_EQ(many.rows.size(), 50u);
    EXPECT_EQ(many.more, 10u);
    EXPECT_EQ(many.matches, 60u);
    // Matches are numbered from 0 and each row has one, so the fiftieth row holds match 49. The
    // ten left out are therefore the last ones.
    EXPECT_EQ(many.rows[49].first_match, 49u);
    EXPECT_EQ(many.rows[49].cells, (std::vector<PageCell>{{"Amberwatch 49", "Realm"}, {"$149.00", "1,000 g"}}));

    got = read("/wide", "amberwatch");
    ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
    const PageRows& wide = std::get<PageRows>(got);
    ASSERT_FALSE(wide.rows.empty());
    // How many rows fit is not fixed here, only that some do and some don't. The next check makes
    // sure that those sent and those counted add up to the forty on the page.
    EXPECT_LT(wide.rows.size(), 40u);
    EXPECT_EQ(wide.rows.size() + wide.more, 40u);
    const PageRow& row = wide.rows[0];
    // The name, ten cells of 900 and the one of 5,000: a cell whose text is dropped still keeps
    // its place, so the columns don't shift.
    ASSERT_EQ(row.cells.size(), 12u);
    EXPECT_EQ(row.cells[1].text, std::string(900, 'a'));
    EXPECT_EQ(row.cells[11].text, "");                            // a line too long to send goes whole
    // The name, a line end and the first 900 letters are 911 characters. The next cell would bring
    // it to 1,812, so it is left out whole.
    EXPECT_EQ(row.text, "Amberwatch\n" + std::string(900, 'a'));  // whole lines up to 1,000 characters
}

TEST_F(ShopRows, APaneThatGoesAnswersNothing) {
    read("/headings", "Amberwatch");
    bool answered = false;
    // The pane is destroyed right after this call, before the main loop runs again, so the request
    // is still open when its pane goes.
    pane->read_rows("Amberwatch", [&](RowsRead) { answered = true; });
    pane.reset();
    // Gives a late answer time to arrive. The flag it would set lives until the end of the test.
    pump_for(300);
    EXPECT_FALSE(answered);
}

TEST_F(ShopRows, EveryDemoShopPageGivesItsRealmsPackagesWithTheirGold) {
    struct Case {
        const char* page;
        const char* realm;
        Currency currency;
    };
    const Case cases[] = {
        {"swagvault/us.html", "Duskmere", Currency::dollar},    {"swagvault/eu.html", "Harrowmark", Currency::euro},
        {"egrich/us.html", "Duskmere", Currency::dollar},       {"egrich/eu.html", "Harrowmark", Currency::euro},
        {"mysupersales/us.html", "Duskmere", Currency::dollar}, {"mysupersales/eu.html", "Harrowmark", Currency::euro},
        {"brogame/us.html", "Duskmere", Currency::dollar},      {"brogame/eu.html", "Harrowmark", Currency::euro},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const RowsRead got = read(std::string("/demo/") + c.page, c.realm);
        ASSERT_TRUE(std::holds_alternative<PageRows>(got)) << describe(got);
        // Two factions, three packages each, every one with its gold.
        std::multiset<std::int64_t> golds;
        // The amounts are gathered over all the rows of the page, so a shop may put three packages
        // in one row or one in each, in any order.
        for (const PageRow& row : std::get<PageRows>(got).rows) {
            const RowReading reading = read_row(row);
            EXPECT_NE(reading.text.find(c.realm), std::string::npos) << reading.text;
            for (const RowPrice& p : reading.prices) {
                EXPECT_EQ(p.money.currency, c.currency) << p.written;
                EXPECT_GT(p.money.minor, 0) << p.written;
                // A price without an amount goes in as 0, which is not among the expected values,
                // so it fails the comparison and is not passed over.
                golds.insert(p.gold.value_or(0));
            }
        }
        // A multiset keeps duplicates, so a package missing from one of the two factions is
        // noticed; a plain set would hold 1000, 5000 and 10000 all the same.
        EXPECT_EQ(golds, (std::multiset<std::int64_t>{1000, 1000, 5000, 5000, 10000, 10000})) << describe(got);
    }
}

TEST_F(ShopRows, APageThatNeverLetsGoOfItsProcessIsGivenUpOnOnce) {
    const int before = loads_ended;
    // The page's script waits 200 ms, which lets the load end first, then makes a blocking request
    // and loops forever. The read() helper is not used because the rows must be asked for after
    // the loop has begun.
    pane->navigate(server.url("/loops"));
    ASSERT_TRUE(wait_until([&] { return loads_ended > before && !pane->load_progress(); }, 60000));
    ASSERT_TRUE(wait_until([&] { return server.was_requested("/looping"); }, 15000));  // its loop has begun
    // Made here with a limit of one second and given the pane's view directly. It is separate from
    // the pane, so it is still there to receive a late answer once the pane is gone.
    PageRowReads reads(std::chrono::milliseconds(1000));
    int answers = 0;
    std::optional<RowsRead> got;
    reads.read(pane->view(), "Amberwatch", [&](RowsRead rows) {
        // Counted as well as stored: a second answer would only overwrite the first and leave no
        // trace in `got`.
        ++answers;
        got = std::move(rows);
    });
    ASSERT_TRUE(wait_until([&] { return got.has_value(); }, 10000));
    ASSERT_TRUE(std::holds_alternative<RowsFailure>(*got)) << describe(*got);
    EXPECT_EQ(std::get<RowsFailure>(*got), RowsFailure::script);
    // The page's process ends with its pane: the engine's late answer is no second one.
    pane.reset();
    // Keeps the main loop running after the pane is gone, so that a late answer has its chance to
    // come before the count is checked.
    pump_for(500);
    EXPECT_EQ(answers, 1);
}
