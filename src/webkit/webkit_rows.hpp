#pragma once
// Reading the rows of a page that hold a text (BrowserPane::read_rows), for
// a pane or for any other view of the panes' engine (a watch's hidden view).
// The walk over the page is a script run in a script world of our own, so
// that nothing the page's scripts define (innerText, textContent,
// Array.prototype) reaches it; its reply is checked as hostile input
// (parse_page_rows) before anything of it is used.
#include <chrono>
#include <functional>
#include <string_view>

#include "browse/page_rows.hpp"

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GCancellable GCancellable;

namespace orvanta {

// The reads of one owner: cut off together when it goes, so that no answer
// arrives after it.
class PageRowReads {
public:
    // A page whose scripts never let go of its process answers nothing: a
    // read not answered within `patience` gives RowsFailure::script.
    explicit PageRowReads(std::chrono::milliseconds patience = std::chrono::seconds(15));
    ~PageRowReads();
    PageRowReads(const PageRowReads&) = delete;
    PageRowReads& operator=(const PageRowReads&) = delete;

    // Reads the rows of `view`'s page that hold `text`. `done` is called
    // once, on the window thread, unless this owner goes first.
    void read(WebKitWebView* view, std::string_view text, std::function<void(RowsRead rows)> done);

private:
    GCancellable* reads_;
    std::chrono::milliseconds patience_;
};

}  // namespace orvanta
