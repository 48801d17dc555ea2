#include "browse/pane_rules.hpp"

#include <utility>

#include "browse/address_text.hpp"
#include "browse/example_names.hpp"
#include "text/html_text.hpp"

namespace orvanta {

namespace {
bool is_web_address(std::string_view uri) {
    const std::string scheme = scheme_of(uri);
    return scheme == "http" || scheme == "https";
}
bool is_local_file(std::string_view uri) { return scheme_of(uri) == "file"; }

// A page's address in a status text: a data: address can be megabytes long.
std::string shown_address(std::string_view uri) {
    constexpr std::size_t longest = 200;
    if (uri.size() <= longest) return std::string(uri);
    std::size_t cut = longest;
    while (cut > 0 && (static_cast<unsigned char>(uri[cut]) & 0xc0) == 0x80) --cut;
    return std::string(uri.substr(0, cut)) + "\u2026";
}

// A link's address in the status bar, written as an address: the engine
// keeps the spaces of an address of an unknown scheme, so that a link's
// "message: from …" would read like the line of our own dialogs.
std::string shown_link(std::string_view link) {
    std::string out;
    for (const char c : link) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return shown_address(out);
}

int hundredths(double fraction) { return static_cast<int>(fraction * 100); }

PaneResult::StandIn stand_in_for(PageEnd why) {
    return why == PageEnd::dialog_loop ? PaneResult::StandIn::dialog_loop : PaneResult::StandIn::not_responding;
}
}  // namespace

std::string_view cause_in_words(LoadFailure::Cause cause) {
    using Cause = LoadFailure::Cause;
    switch (cause) {
        case Cause::refused:
            return "The site did not take the connection: its server may be down, or not at this address.";
        case Cause::no_such_host:
            return "No site of this name was found: the name may be misspelt, or the network may be down.";
        case Cause::timed_out:
            return "The site took too long to answer.";
        case Cause::unreachable:
            return "The site could not be reached: this computer may not be connected to the network.";
        case Cause::broken_off:
            return "The connection to the site broke off before the page came.";
        case Cause::certificate:
            return "The site's certificate was not accepted, so the page was not opened: the site may not be "
                   "the one it says it is.";
        case Cause::cannot_show:
            return "This address cannot be shown here.";
        case Cause::no_such_file:
            return "There is no such file.";
        case Cause::other:
            break;
    }
    return "The page could not be opened.";
}

std::string failed_load_page(std::string_view caption, std::string_view address, const LoadFailure& failure) {
    std::string page =
        "<!doctype html><html><head><meta charset='utf-8'><title>Page not opened</title></head>"
        "<body style='font-family:sans-serif;margin:2em 3em;max-width:48em;line-height:1.4;background:#f4f6f8'>";
    if (!caption.empty()) {
        page += "<p style='font-size:1.2em;font-weight:bold;margin:0'>";
        append_html_escaped(page, caption);
        page += "</p>";
    }
    page += "<h2 style='margin-top:0.3em'>This page could not be opened</h2><p><b style='word-break:break-all'>";
    append_html_escaped(page, shown_address(address));
    page += "</b></p><p>";
    append_html_escaped(page, cause_in_words(failure.cause));
    page += "</p>";
    if (!failure.message.empty()) {
        page += "<p style='color:#555'>The web engine said: ";
        append_html_escaped(page, failure.message);
        page += "</p>";
    }
    // Loads the address that failed again. The engine reloads a page shown
    // in place of another as a blank one, so the address is asked for anew.
    page += "<p><button autofocus style='font-size:1em;padding:0.3em 1.2em' data-address='";
    append_html_escaped(page, address);
    page += "' onclick='location.assign(this.dataset.address)'>Try again</button></p></body></html>";
    return page;
}

PaneResult PaneRules::load_changed(LoadEvent event, std::string_view uri, double progress) {
    PaneResult r;
    guard_.load_event();
    switch (event) {
        case LoadEvent::started:
            // Our page's load has begun (the engine may not have asked about it).
            example_page_asked_ = false;
            interrupted_.reset();
            download_in_load_ = false;
            started_uri_ = uri;
            r.status = status_.started(uri);
            break;
        case LoadEvent::redirected:
            form_sent_to_.clear();  // the answer's own page, fetched anew
            r.status = status_.redirected(uri);
            break;
        case LoadEvent::committed:
            process_starting_ = false;  // a page of its own
            // The page a form was sent to (the engine names the new page only from its commit on).
            form_answer_shown_ = !form_sent_to_.empty() && uri == form_sent_to_;
            form_sent_to_.clear();
            awaiting_.reset();
            // A question the page before has not answered is not the new
            // page's: its process may be another one, and a page kept for
            // Back answers nothing. The next tick asks the new page.
            ping_sent_.reset();
            // A new page: its dialogs count afresh, and what it downloads is its own.
            guard_.page_committed();
            gate_.page_committed();
            r.status = status_.committed(uri);
            // A load of ours to a port the engine never connects to (1, 6000
            // for X) commits a blank page in its place, with no failure.
            if (uri == "about:blank" && is_web_address(started_uri_))
                r.status = status_.refused(shown_address(started_uri_), "Not allowed to use restricted network port");
            break;
        case LoadEvent::finished:
            awaiting_.reset();
            r.status = status_.finished();
            break;
    }
    status_.progress(progress);
    r.progress = hundredths(progress);
    return held_while_dialog(std::move(r));
}

PaneResult PaneRules::load_failed(std::string_view uri, const LoadFailure& failure) {
    PaneResult r;
    guard_.load_event();
    awaiting_.reset();
    if (unattended_ && failure.kind == LoadFailure::Kind::download) {
        r.status = status_.failed_unattended(shown_address(uri), "the page is a file to download");
        return r;
    }
    r.status = status_.failed(uri, failure.kind, failure.message);
    // Where the engine would show its error page, ours says which page, why and what to do.
    r.failed_page = failure.kind == LoadFailure::Kind::error;
    if (failure.kind == LoadFailure::Kind::download && !download_in_load_) {
        // The engine reports the download itself just after; a navigation it
        // blocked ends the same way and is followed by nothing.
        interrupted_ = failure;
        interrupted_uri_ = uri;
        r.settle_soon = true;
    }
    return held_while_dialog(std::move(r));
}

bool PaneRules::download_started() {
    interrupted_.reset();
    download_in_load_ = true;
    // A check's own load arms the gate as the user's Go would; nobody is there to ask.
    return gate_.download_started() && !unattended_;
}

PaneResult PaneRules::settle() {
    PaneResult r;
    if (const auto blocked = std::exchange(interrupted_, std::nullopt))
        r.status = status_.refused(interrupted_uri_, blocked->message);
    return held_while_dialog(std::move(r));
}

PaneResult PaneRules::progress(double fraction) {
    PaneResult r;
    status_.progress(fraction);
    r.progress = hundredths(fraction);
    return r;
}

PaneResult PaneRules::responsiveness_changed(bool responsive, Time now) {
    // The engine may time out messages its process has not come up to read.
    if (!responsive && process_starting_) return {};
    return apply(guard_.responsiveness_changed(responsive, now), now);
}

PaneResult PaneRules::pointer_over(std::string_view link) {
    PaneResult r;
    r.status = link.empty() ? status_.text() : shown_link(link);
    return held_while_dialog(std::move(r));
}

PaneResult PaneRules::navigation_asked(std::string_view uri, bool sends_form) {
    process_starting_ = false;  // the web process asks
    form_sent_to_ = sends_form ? std::string(uri) : std::string();
    if (on_blocked_port(uri)) {
        PaneResult refused = blocked_port(uri);
        refused.refuse_navigation = true;
        return refused;
    }
    PaneResult r;
    if (!on_example_name(uri)) return r;
    if (std::exchange(example_page_asked_, false)) return r;  // our own page, shown at that address
    r.refuse_navigation = true;
    status_.load_requested();
    r.call = {PaneResult::Call::Kind::load, std::string(uri)};
    return example_name_page_for_load(std::move(r));
}

PaneResult PaneRules::new_window(std::string_view uri, bool user_gesture) {
    PaneResult r;
    if (uri.empty()) return r;
    // The engine hands over whatever a page asks for here, also addresses it
    // would never let a link open (file:, data:): only the web's own are loaded.
    if (!is_web_address(uri)) {
        r.status = status_.refused(shown_address(uri), "The URL can\u2019t be shown");
        return r;
    }
    if (user_gesture) gate_.user_acted();
    r.call = {PaneResult::Call::Kind::load, std::string(uri)};
    return example_name_page_for_load(std::move(r));
}

std::optional<PaneResult> PaneRules::link_refused(std::string_view uri) {
    if (on_blocked_port(uri)) return blocked_port(uri);
    // A local page (the help) may lead to a local file, as a click on it would.
    if (is_web_address(uri) || (is_local_file(uri) && is_local_file(status_.last_committed()))) return std::nullopt;
    PaneResult r;
    r.status = status_.refused(shown_address(uri), "The URL can\u2019t be shown");
    return held_while_dialog(std::move(r));
}

PaneResult PaneRules::blocked_port(std::string_view uri) {
    // Said before the engine would put a blank page, and its address, in place of the page shown.
    PaneResult r;
    r.status = status_.refused(shown_address(uri), "Not allowed to use restricted network port");
    return held_while_dialog(std::move(r));
}

PaneResult PaneRules::dialog_opened(DialogKind kind, Time now) {
    PaneResult r;
    if (unattended_) {
        r.dialog = PaneResult::Dialog::answer_at_once;
        r.confirmed = kind == DialogKind::leave_page;
        r.status = status_.failed_unattended(shown_address(started_uri_), "the page asked something in a dialog");
        return r;
    }
    const auto verdict = guard_.dialog_opened(now);
    switch (verdict.action) {
        case PageGuard::Action::show_dialog:
            shown_dialog_ = kind;
            r.dialog = PaneResult::Dialog::show;
            return r;
        case PageGuard::Action::answer_dialog_at_once:
            // As Cancel, and "leave this page?" lets a command of ours go ahead.
            r.dialog = PaneResult::Dialog::answer_at_once;
            r.confirmed = kind == DialogKind::leave_page && verdict.redo.has_value();
            if (verdict.muted_now) r.status = status_.dialogs_muted();
            return r;
        default:
            return apply(verdict, now);
    }
}

std::optional<PaneResult> PaneRules::print_asked() {
    if (!unattended_) return std::nullopt;
    PaneResult r;
    r.status = status_.failed_unattended(shown_address(started_uri_), "the page asked to be printed");
    return r;
}

std::optional<PaneResult> PaneRules::password_asked() {
    if (!unattended_) return std::nullopt;
    PaneResult r;
    r.status = status_.failed_unattended(shown_address(started_uri_), "the page asked for a user name and password");
    return r;
}

PaneResult PaneRules::dialog_answered() {
    guard_.dialog_closed();
    PaneResult r;
    r.status = status_.text();  // what the loads said meanwhile
    return r;
}

PaneResult PaneRules::held_while_dialog(PaneResult r) const {
    // The dialog's line stays while it is open; the loads' texts come after.
    if (guard_.dialog_open()) r.status.reset();
    return r;
}

PaneResult PaneRules::web_process_ended() {
    PaneResult r;
    if (guard_.dialog_open()) r.close_dialog = false;
    guard_.page_ended();
    page_gone(r);
    r.status = status_.web_process_ended();
    // The engine sends no FINISHED after a crash: the busy state ends here.
    r.progress = 100;
    // Nobody looks at an unattended pane: a page standing in would only start another process.
    if (!unattended_) r.stand_in = PaneResult::StandIn::crashed;
    return r;
}

PaneResult PaneRules::download(DownloadEvent event, std::string_view what) {
    PaneResult r;
    r.status = status_.download(event, what);
    if (unattended_ && event == DownloadEvent::refused)
        r.status = status_.failed_unattended(shown_address(started_uri_), "the page is a file to download");
    return r;
}

PaneResult PaneRules::command(const PaneCommand& command, Time now, bool can_step) {
    if (command.kind == PaneCommand::Kind::navigate && on_blocked_port(command.address))
        return blocked_port(command.address);
    // The engine would send the form again without a word, as a browser never does.
    if (command.kind == PaneCommand::Kind::refresh && form_answer_shown_ && !status_.crashed() && !hung_) {
        PaneResult r;
        r.ask_send_form_again = true;
        return r;
    }
    return run(command, now, can_step);
}

PaneResult PaneRules::resend_form(Time now) { return run({PaneCommand::Kind::refresh, {}}, now, true); }

PaneResult PaneRules::run(const PaneCommand& command, Time now, bool can_step) {
    const auto before = guard_.before_command();
    PaneResult r;
    if (before.end_page || hung_) r = end_page(PageEnd::not_responding);
    if (before.close_dialog)
        r.close_dialog = command.kind != PaneCommand::Kind::stop && shown_dialog_ == DialogKind::leave_page;
    r.call = carry_out(command, now, can_step);
    if (!status_.crashed()) r.stand_in = PaneResult::StandIn::none;  // the command's own load comes instead
    return example_name_page_for_load(std::move(r));
}

PaneResult PaneRules::load_again(std::string_view address, PageThen page, Time now) {
    if (page == PageThen::end && awaiting_ && ping_sent_ && !process_starting_ && now - *ping_sent_ >= unanswered_for) {
        // The page holds up our command: its hang, ended as a tick ends it.
        const PaneCommand command = awaiting_->command;
        PaneResult r = end_page(PageEnd::not_responding);
        r.call = carry_out(command, now, true);
        if (!status_.crashed()) r.stand_in = PaneResult::StandIn::none;
        return example_name_page_for_load(std::move(r));
    }
    PaneResult r;
    if (page != PageThen::kept) {
        // No stand-in page and no text: the load follows at once.
        if (guard_.dialog_open()) r.close_dialog = false;
        guard_.page_ended();
        page_gone(r);
        r.end_web_process = page == PageThen::end;
    }
    r.call = {PaneResult::Call::Kind::load, std::string(address)};
    return example_name_page_for_load(std::move(r));
}

PaneResult PaneRules::download_link(std::string_view uri) {
    gate_.user_acted();
    PaneResult r;
    r.call = {PaneResult::Call::Kind::download, std::string(uri)};
    return r;
}

PaneResult PaneRules::handed_to_default_browser(std::string_view uri, std::string_view error) {
    PaneResult r;
    r.status = status_.opened_in_default_browser(uri, error);
    return r;
}

LoadStatus::State PaneRules::load_state() const {
    if (hung_ && !status_.crashed()) return {LoadState::failed, std::string(not_responding_text)};
    return status_.load_state();
}

void PaneRules::page_gone(PaneResult& r) {
    ping_sent_.reset();
    hung_ = false;
    waited_at_.reset();
    if (std::exchange(bar_shown_, false)) r.hang_bar = false;
    awaiting_.reset();
    process_starting_ = true;  // the next load's process has to come up first
}

PaneResult PaneRules::tick(Time now, bool on_screen) {
    PaneResult r;
    const bool stalled = last_tick_ && now - *last_tick_ > hang_after;
    last_tick_ = now;
    // Nobody looks at an unattended pane: what made it keeps its own time.
    if (status_.crashed() || unattended_) return r;
    if (ping_sent_ && stalled) ping_sent_ = now;
    if (guard_.dialog_open()) {
        // The page waits on the user: it answers once its dialog is answered.
        if (ping_sent_) ping_sent_ = now;
        return r;
    }
    if (!ping_sent_) {
        if (!on_screen && last_asked_ && now - *last_asked_ < background_tick_every) return r;
        ping_sent_ = last_asked_ = now;
        r.ping = ++last_ping_;
        return r;
    }
    // Unanswered because the process is not up yet: the wait counts from when it is.
    if (process_starting_) ping_sent_ = now;
    if (now - *ping_sent_ < hang_after) return r;
    hung_ = true;
    if (awaiting_) {
        // The page holds up our command, in an unload handler or a script that never ends.
        const PaneCommand command = awaiting_->command;
        r = end_page(PageEnd::not_responding);
        r.call = carry_out(command, now, true);
        if (!status_.crashed()) r.stand_in = PaneResult::StandIn::none;
        return example_name_page_for_load(std::move(r));
    }
    if (on_screen && !bar_shown_ && !(waited_at_ && now - *waited_at_ < hang_after)) {
        bar_shown_ = true;
        r.hang_bar = true;
    }
    return r;
}

PaneResult PaneRules::ping_answered(unsigned ping) {
    PaneResult r;
    if (ping != last_ping_ || !ping_sent_) return r;  // one asked before the page was ended
    r.web_process_up = true;
    process_starting_ = false;
    ping_sent_.reset();
    hung_ = false;
    waited_at_.reset();
    if (std::exchange(bar_shown_, false)) r.hang_bar = false;
    return r;
}

PaneResult PaneRules::wait_for_page(Time now) {
    PaneResult r;
    waited_at_ = now;
    if (std::exchange(bar_shown_, false)) r.hang_bar = false;
    return r;
}

PaneResult PaneRules::end_page(PageEnd why) {
    PaneResult r;
    if (guard_.dialog_open()) r.close_dialog = false;
    guard_.page_ended();
    page_gone(r);
    r.end_web_process = true;
    r.status = status_.page_ended(why);
    r.progress = 100;
    r.stand_in = stand_in_for(why);
    return r;
}

PaneResult::Call PaneRules::carry_out(const PaneCommand& command, Time now, bool can_step) {
    using Call = PaneResult::Call;
    Call call;
    switch (command.kind) {
        case PaneCommand::Kind::navigate:
            gate_.user_acted();
            status_.load_requested();
            call = {Call::Kind::load, command.address};
            break;
        case PaneCommand::Kind::back:
        case PaneCommand::Kind::forward:
            if (can_step) {
                gate_.user_acted();
                status_.load_requested();
            }
            call.kind = command.kind == PaneCommand::Kind::back ? Call::Kind::back : Call::Kind::forward;
            break;
        case PaneCommand::Kind::stop:
            call.kind = Call::Kind::stop;
            break;
        case PaneCommand::Kind::refresh: {
            const bool stand_in = status_.crashed();
            gate_.user_acted();
            status_.load_requested();
            // The stand-in page is for the page that was shown: load that again.
            call = stand_in && !status_.last_committed().empty() ? Call{Call::Kind::load, status_.last_committed()}
                                                                 : Call{Call::Kind::reload, {}};
            break;
        }
    }
    guard_.command_sent(command, now);
    const bool steps = command.kind == PaneCommand::Kind::back || command.kind == PaneCommand::Kind::forward;
    if (command.kind == PaneCommand::Kind::stop)
        awaiting_.reset();
    else if (!steps || can_step)
        awaiting_ = Awaiting{command, now};
    return call;
}

PaneResult PaneRules::apply(const PageGuard::Verdict& verdict, Time now) {
    PaneResult r;
    switch (verdict.action) {
        case PageGuard::Action::warn:
            r.status = status_.not_responding();
            return r;
        case PageGuard::Action::clear_warning:
            r.status = status_.responding_again();
            return r;
        case PageGuard::Action::end_page:
            r = end_page(verdict.why);
            if (verdict.redo) {
                r.call = carry_out(*verdict.redo, now, true);
                if (!status_.crashed()) r.stand_in = PaneResult::StandIn::none;
            }
            return example_name_page_for_load(std::move(r));
        default:
            return r;
    }
}

PaneResult PaneRules::example_name_page_for_load(PaneResult r) {
    if (r.call.kind != PaneResult::Call::Kind::load || !on_example_name(r.call.address)) return r;
    r.call.kind = PaneResult::Call::Kind::example_page;
    r.status = status_.example_name();
    example_page_asked_ = true;
    return r;
}

}  // namespace orvanta
