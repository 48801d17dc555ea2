#include "prices/page_check.hpp"

#include <glibmm/main.h>

#include "browse/address_text.hpp"
#include "prices/watch_reading.hpp"

namespace orvanta {

PageCheck::PageCheck(std::unique_ptr<PaneWidget> pane, std::string address, std::string text, Done done)
    : pane_(std::move(pane)), address_(std::move(address)), text_(std::move(text)), done_(std::move(done)) {
    // The page is laid out as in a pane on screen, whose width it may follow
    // (a narrow view can hide a column of prices). In no window, it is as
    // hidden as a pane behind its tab.
    Gtk::Widget& view = pane_->widget();
    int width = 0, height = 0;
    view.get_size_request(width, height);
    int least = 0, natural = 0;
    view.get_preferred_width(least, natural);
    view.get_preferred_height(least, natural);
    Gtk::Allocation place(0, 0, width > 0 ? width : 1024, height > 0 ? height : 768);
    view.size_allocate(place);
    // Its status texts and progress are nobody's: the window never hears of them.
    pane_->on_load_state = [this](LoadState state, const std::string& why) { load_state(state, why); };
    pane_->set_unattended();
    pane_->navigate(address_);
}

PageCheck::~PageCheck() {
    // A read the pane cuts off as it goes answers at once: nobody is there for it.
    finished_ = true;
    deliver_.disconnect();
    pane_->on_load_state = nullptr;
    pane_.reset();
}

void PageCheck::load_state(LoadState state, const std::string& why) {
    if (finished_) return;
    switch (state) {
        case LoadState::started:
            ++read_;  // a read begun before this load is of the page before
            return;
        case LoadState::failed:
            finish({false, load_failure_reason(why), "", {}});
            return;
        case LoadState::finished:
            break;
    }
    const std::string ended_at = pane_->location_url();
    // Another host's page is not read at all.
    if (host_of(ended_at, true) != host_of(address_, true)) {
        finish({true, "", ended_at, {}});
        return;
    }
    const unsigned read = ++read_;
    pane_->read_rows(text_, [this, read](RowsRead rows) {
        if (read != read_ || finished_) return;
        finish(page_reading(rows, pane_->location_url()));
    });
}

void PageCheck::finish(PageReading reading) {
    finished_ = true;
    deliver_ = Glib::signal_idle().connect([this, reading = std::move(reading)] {
        const Done done = done_;
        done(reading);  // may destroy this check: nothing of it is touched after
        return false;
    });
}

}  // namespace orvanta
