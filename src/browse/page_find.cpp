#include "browse/page_find.hpp"

namespace orvanta {

std::string find_result_text(unsigned index, unsigned matches) {
    if (matches == 0) return "Not found";
    if (matches > BrowserPane::find_count_limit) {
        const std::string limit = std::to_string(BrowserPane::find_count_limit);
        return index == 0 ? "More than " + limit + " matches" : std::to_string(index) + " of more than " + limit;
    }
    if (index == 0) return matches == 1 ? "1 match" : std::to_string(matches) + " matches";
    return std::to_string(index) + " of " + std::to_string(matches);
}

void PageFind::open(BrowserPane* pane) {
    if (!pane) return;
    if (pane_ == pane) {
        bar_.show_find_bar();  // again: back into the bar, text selected
        return;
    }
    if (pane_) hide(false);
    pane_ = pane;
    bar_.show_find_bar();
    search_from_top();  // the text kept from last time
}

void PageFind::text_changed() {
    if (!pane_) return;
    if (finding_)
        text_changed_ = true;  // searched once the engine has answered
    else
        search_from_top();
}

void PageFind::search_from_top() {
    const bool marked = !text_.empty();
    text_ = bar_.find_text();
    index_ = 0;
    matches_ = 0;
    text_changed_ = false;
    if (text_.empty()) {
        finding_ = false;
        if (marked) pane_->find_finish();
        bar_.show_find_result("", false);
        return;
    }
    index_ = 1;
    finding_ = true;
    last_asked_ = Asked::find;
    ++unanswered_;
    pane_->find(text_);
}

void PageFind::next(BrowserPane* pane) { step(pane, Step::next); }
void PageFind::previous(BrowserPane* pane) { step(pane, Step::previous); }

void PageFind::step(BrowserPane* pane, Step step) {
    if (!pane_) return open(pane);
    if (text_.empty() || finding_) return;        // nothing to step through yet
    if (matches_ == 0) return search_from_top();  // not found: look again
    if (matches_ > BrowserPane::find_count_limit) {
        // Not all counted: the place is known from the top down, to the one
        // match past the count that surely is there; a wrap goes where nobody knows.
        if (index_ != 0 && step == Step::next)
            index_ = index_ <= BrowserPane::find_count_limit ? index_ + 1 : 0;
        else if (index_ != 0)
            index_ = index_ - 1;
    } else if (index_ != 0 && step == Step::next)
        index_ = index_ % matches_ + 1;
    else if (index_ != 0)
        index_ = index_ > 1 ? index_ - 1 : matches_;
    last_asked_ = Asked::step;
    ++unanswered_;
    if (step == Step::next)
        pane_->find_next();
    else
        pane_->find_previous();
}

void PageFind::found(const BrowserPane* pane, unsigned matches) {
    if (!pane_ || pane != pane_) return;  // from before the bar closed
    if (unanswered_ == 0) return;         // nothing was asked
    if (--unanswered_ > 0) return;        // only the answer to the latest request counts
    finding_ = false;
    if (text_changed_) return search_from_top();
    if (text_.empty()) return;  // answered after the text was emptied
    // A search counts; a step only says whether the text is still there.
    if (last_asked_ == Asked::find || matches == 0) matches_ = matches;
    if (index_ > matches_) index_ = matches_;  // the page changed under the bar
    bar_.show_find_result(find_result_text(index_, matches_), matches_ == 0);
}

void PageFind::pane_progress(const BrowserPane* pane) {
    if (!pane_ || pane != pane_) return;
    if (pane_->load_progress()) {
        index_ = 0;  // a new page is coming: where the old match was means nothing
    } else if (!text_.empty()) {
        unanswered_ = 0;  // a load ends what was asked of the old page
        search_from_top();
    }
}

void PageFind::pane_clicked(const BrowserPane* pane) {
    if (!pane_ || pane != pane_ || finding_ || matches_ == 0) return;
    index_ = 0;
    bar_.show_find_result(find_result_text(index_, matches_), false);
}

void PageFind::close() { hide(true); }
void PageFind::page_switched() { hide(false); }

void PageFind::hide(bool focus_page) {
    if (!pane_) return;
    pane_->find_finish();
    pane_ = nullptr;
    text_.clear();
    index_ = matches_ = unanswered_ = 0;
    finding_ = text_changed_ = false;
    bar_.hide_find_bar(focus_page);
}

}  // namespace orvanta
