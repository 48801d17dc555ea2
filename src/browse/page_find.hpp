#pragma once
// Find in page, one of FindRules' two modes: which pane the find bar
// searches, which match of how many it shows, and what it says. Plain C++:
// the bar is reached through FindBarSurface, the page through BrowserPane.
//
// The bar searches the pane of the page that was current when it opened and
// closes when the page changes. A text is searched from the top of the page,
// so its first match is "1 of 12"; next and previous step through the matches
// and wrap at either end. After a click into the page the engine goes on from
// the click, so until the text is searched afresh the bar gives the count
// alone ("12 matches"). A page that finishes loading under the open bar is
// searched afresh.
//
// A search of a long page keeps the engine busy for a while, so one search
// runs at a time: what is typed meanwhile is searched when it has answered,
// and the steps wait for the count.
#include <string>

#include "browse/browser_pane.hpp"
#include "browse/find_bar_surface.hpp"

namespace orvanta {

// "3 of 12", "12 matches" while the match shown is not known (index 0),
// "1 match", "Not found"; past the count limit "12 of more than 1000", or
// "More than 1000 matches" where the place is not known.
std::string find_result_text(unsigned index, unsigned matches);

class PageFind {
public:
    explicit PageFind(FindBarSurface& bar) : bar_(bar) {}

    // The bar's commands. `pane` is the pane of the current page, nullptr on
    // pages without one (nothing happens there). Next and previous open the
    // bar when it is closed.
    void open(BrowserPane* pane);
    void next(BrowserPane* pane);
    void previous(BrowserPane* pane);
    void close();          // by the user: the page takes the keys again
    void text_changed();   // every edit: search as the user types
    void page_switched();  // the bar closes; nothing else changes

    // What the panes report; reports of a pane the bar is not on are dropped.
    void found(const BrowserPane* pane, unsigned matches);
    void pane_progress(const BrowserPane* pane);
    void pane_clicked(const BrowserPane* pane);

    bool is_open() const { return pane_ != nullptr; }

private:
    enum class Step { next, previous };
    enum class Asked { find, step };
    void search_from_top();
    void step(BrowserPane* pane, Step step);
    void hide(bool focus_page);

    FindBarSurface& bar_;
    BrowserPane* pane_ = nullptr;  // the pane searched while the bar is open
    std::string text_;             // what the pane was last asked to find
    unsigned index_ = 0;           // the match shown, from 1; 0 while not known
    unsigned matches_ = 0;         // the count for text_
    bool finding_ = false;         // the search of text_ has not answered yet
    bool text_changed_ = false;    // ...and the bar's text has changed since
    Asked last_asked_ = Asked::find;
    unsigned unanswered_ = 0;  // requests whose result has not come yet
};

}  // namespace orvanta
