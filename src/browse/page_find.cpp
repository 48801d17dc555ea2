#include "browse/page_find.hpp"

namespace orvanta {

std::string find_result_text(unsigned index, unsigned matches) {
    if (matches == 0) return "Not found";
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
    if (pane_) search_from_top();
}

void PageFind::search_from_top() {
    const bool marked = !text_.empty();
    text_ = bar_.find_text();
    index_ = 0;
    matches_ = 0;
    counted_ = false;
    if (text_.empty()) {
        unanswered_ = 0;
        if (marked) pane_->find_finish();
        bar_.show_find_result("", false);
        return;
    }
    index_ = 1;
    ++unanswered_;
    pane_->find(text_);
}

void PageFind::next(BrowserPane* pane) { step(pane, Step::next); }
void PageFind::previous(BrowserPane* pane) { step(pane, Step::previous); }

void PageFind::step(BrowserPane* pane, Step step) {
    if (!pane_) return open(pane);
    if (text_.empty()) return;
    // Not found, or the count has not come yet: look again from the top.
    if (!counted_ || matches_ == 0) return search_from_top();
    if (index_ != 0) {
        if (step == Step::next)
            index_ = index_ % matches_ + 1;
        else
            index_ = index_ > 1 ? index_ - 1 : matches_;
    }
    ++unanswered_;
    if (step == Step::next)
        pane_->find_next();
    else
        pane_->find_previous();
}

void PageFind::found(const BrowserPane* pane, unsigned matches) {
    if (!pane_ || pane != pane_) return;  // from before the bar closed
    if (unanswered_ > 0) --unanswered_;
    // Only the answer to the latest request is shown: the ones before it
    // were for a text that has since changed.
    if (unanswered_ > 0) return;
    matches_ = matches;
    counted_ = true;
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
    if (!pane_ || pane != pane_ || !counted_ || matches_ == 0) return;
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
    counted_ = false;
    bar_.hide_find_bar(focus_page);
}

}  // namespace orvanta
