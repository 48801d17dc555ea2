/*
 * Decides what becomes of a page that hangs or floods the user with dialogs, and hands each
 * decision back as a Verdict without carrying it out. A command is remembered until a load event
 * arrives; a hang or dialog within command_wait of it counts as standing in the command's way, and
 * the verdict carries the command as redo.
 */
#include "browse/page_guard.hpp"

namespace orvanta {

namespace {
PageGuard::Verdict act(PageGuard::Action action) {
    PageGuard::Verdict v;
    v.action = action;
    return v;
}
PageGuard::Verdict end(PageEnd why, std::optional<PaneCommand> redo) {
    PageGuard::Verdict v = act(PageGuard::Action::end_page);
    v.why = why;
    v.redo = std::move(redo);
    return v;
}
}  // namespace

PageGuard::BeforeCommand PageGuard::before_command() {
    BeforeCommand before;
    before.end_page = !responsive_;
    before.close_dialog = dialog_open_;
    // Cleared here, so the dialog is asked to close only once.
    dialog_open_ = false;
    return before;
}

void PageGuard::command_sent(const PaneCommand& command, Time now) { pending_ = Sent{command, now}; }

void PageGuard::load_event() { pending_.reset(); }

void PageGuard::page_committed() {
    shown_.clear();
    answered_.clear();
    muted_ = false;
}

// A command exactly command_wait old still counts.
std::optional<PaneCommand> PageGuard::recent_command(Time now) const {
    if (pending_ && now - pending_->at <= command_wait) return pending_->command;
    return std::nullopt;
}

PageGuard::Verdict PageGuard::responsiveness_changed(bool responsive, Time now) {
    if (responsive == responsive_) return {};
    responsive_ = responsive;
    if (responsive) return act(Action::clear_warning);
    // With a command waiting the page is ended at once; without one the user is only warned.
    if (auto redo = recent_command(now)) return end(PageEnd::not_responding, std::move(redo));
    return act(Action::warn);
}

PageGuard::Verdict PageGuard::dialog_opened(Time now) {
    const auto redo = recent_command(now);
    bool muted_now = false;
    // Only dialogs within dialog_window count: once dialogs_shown of them were shown, the next one
    // mutes the page until another commits.
    if (!redo && !muted_) {
        while (!shown_.empty() && now - shown_.front() > dialog_window) shown_.pop_front();
        if (static_cast<int>(shown_.size()) < dialogs_shown) {
            shown_.push_back(now);
            dialog_open_ = true;
            return act(Action::show_dialog);
        }
        muted_ = muted_now = true;
    }
    while (!answered_.empty() && now - answered_.front() > std::chrono::seconds(1)) answered_.pop_front();
    // Counts only dialogs answered unseen, over one second.
    answered_.push_back(now);
    if (static_cast<int>(answered_.size()) >= dialog_loop) return end(PageEnd::dialog_loop, redo);
    auto v = act(Action::answer_dialog_at_once);
    v.muted_now = muted_now;
    v.redo = redo;
    return v;
}

void PageGuard::dialog_closed() { dialog_open_ = false; }

void PageGuard::page_ended() {
    pending_.reset();
    page_committed();
    dialog_open_ = false;
    // Otherwise the next page's first hang would look like a repeated report and be ignored.
    responsive_ = true;
}

}  // namespace orvanta
