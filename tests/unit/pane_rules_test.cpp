/*
 * Drives PaneRules with engine events, user commands and clock ticks, and checks what it tells the
 * pane to do after each. In the tables a Step wraps one call on the rules and puts the PaneResult
 * into words through described, and a Case lists Steps with the words expected. The steps of a
 * case run in order on one PaneRules, because what a step gives depends on the loads, dialogs,
 * questions and commands before it. Moments are handed in as offsets from t0, so nothing here
 * waits. The later tests call the rules directly and also check the state they report, such as
 * load_state and showing_stand_in.
 */
#include "browse/pane_rules.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

using Time = PaneRules::Time;
// The clock's epoch, not the present: the rules get each moment as an argument, so a hang of 20 s
// is tested at once and comes out the same in every run.
const Time t0{};

// What the pane is told to do, in words: the result's fields in the order
// the pane carries them out.
std::string described(const PaneResult& r) {
    // A result that tells the pane nothing leaves this empty and gives "", which is how the tables
    // write a step that must have no effect. A field added to PaneResult needs a line here, in the
    // order the pane acts on it, or the tables cannot notice it.
    std::vector<std::string> parts;
    if (r.web_process_up) parts.push_back("process up");
    if (r.refuse_navigation) parts.push_back("refuse navigation");
    // Two questions in one field: whether there is a value says if a dialog is to be closed at
    // all, and the value says how. The outer test is for the presence of a value, so a false
    // inside still gives "close dialog as Cancel".
    if (r.close_dialog) parts.push_back(*r.close_dialog ? "close dialog as Leave" : "close dialog as Cancel");
    if (r.end_web_process) parts.push_back("end web process");
    if (r.dialog == PaneResult::Dialog::show) parts.push_back("show dialog");
    // The field confirmed is put into words for this kind alone; for a dialog that is shown, the
    // answer is still the user's to give.
    if (r.dialog == PaneResult::Dialog::answer_at_once)
        parts.push_back(r.confirmed ? "answer at once: yes" : "answer at once: no");
    // The text is quoted, so an empty status would still show up as status "" and differ from no
    // status, which leaves the line as it is.
    if (r.status) parts.push_back("status \"" + *r.status + "\"");
    if (r.progress) parts.push_back("progress " + std::to_string(*r.progress));
    using Call = PaneResult::Call::Kind;
    switch (r.call.kind) {
        case Call::none:
            break;
        case Call::load:
            parts.push_back("load " + r.call.address);
            break;
        case Call::back:
            parts.push_back("back");
            break;
        case Call::forward:
            parts.push_back("forward");
            break;
        case Call::stop:
            parts.push_back("stop");
            break;
        case Call::reload:
            parts.push_back("reload");
            break;
        case Call::download:
            parts.push_back("download " + r.call.address);
            break;
        case Call::example_page:
            parts.push_back("example page " + r.call.address);
            break;
    }
    if (r.failed_page) parts.push_back("our failed page");
    switch (r.stand_in) {
        case PaneResult::StandIn::none:
            break;
        case PaneResult::StandIn::crashed:
            parts.push_back("stand-in: crashed");
            break;
        case PaneResult::StandIn::not_responding:
            parts.push_back("stand-in: not responding");
            break;
        case PaneResult::StandIn::dialog_loop:
            parts.push_back("stand-in: dialog loop");
            break;
    }
    if (r.settle_soon) parts.push_back("settle soon");
    if (r.ping) parts.push_back("ping " + std::to_string(*r.ping));
    // Three states: no value leaves the bar alone, true shows it, false hides it. That is why a
    // tick with the bar already up gives "" and not "show bar" again.
    if (r.hang_bar) parts.push_back(*r.hang_bar ? "show bar" : "hide bar");
    if (r.ask_send_form_again) parts.push_back("ask: send the form again?");
    std::string text;
    // The separator is put before each part but the first: "stop" and "hide bar" become "stop;
    // hide bar", and a single part stands alone.
    for (const auto& p : parts) text += (text.empty() ? "" : "; ") + p;
    return text;
}

// One engine event or user command at a moment, as the pane passes it on,
// and what it gives, in words.
struct Step {
    // Used in the trace of a failed check; it has no part in the comparison.
    std::string name;
    // Makes the call on the rules it is handed and returns the words. The table is built before
    // any PaneRules exists, so the call has to be kept as a function and run later.
    std::function<std::string(PaneRules&)> apply;
};

// Captures by copy, here and in the other builders that take arguments: the Step runs long after
// the arguments are gone, so references to them would dangle.
Step load(LoadEvent e, std::string uri, double progress) {
    return {"load event " + uri, [=](PaneRules& r) { return described(r.load_changed(e, uri, progress)); }};
}
// Progress goes in as a fraction and comes out as a percentage: the 0.1, 0.5 and 1.0 of these
// three builders are the "progress 10", "progress 50" and "progress 100" of the tables.
Step started(std::string uri) { return load(LoadEvent::started, uri, 0.1); }
// A commit also shows that the web process is up. After committed(a) alone, a question asked at 0
// ms and left unanswered brings the bar at 3,000 ms, whereas a process still starting is given all
// the time it needs.
Step committed(std::string uri) { return load(LoadEvent::committed, uri, 0.5); }
// "Done" is not said for every finish. After a failure, a Stop or a refused download the finish
// gives "progress 100" and no text, so that the reason stays readable; after a page that was ended
// for hanging, Done carries a note about it.
Step finished(std::string uri) { return load(LoadEvent::finished, uri, 1.0); }
// Failures as the engine's pane passes them on.
const LoadFailure became_download{LoadFailure::Kind::download, "Frame load interrupted"};
// The kind decides what is said, not the engine's text: a load cancelled after Stop gives
// "Stopped", and "Load request cancelled" is not shown.
const LoadFailure cancelled{LoadFailure::Kind::cancelled, "Load request cancelled"};
// A plain error puts the engine's text after the address and asks for our failed page. The load of
// that page then gives progress alone, so it does not wipe the reason from the status line.
const LoadFailure refused{LoadFailure::Kind::error, "Could not connect: Connection refused"};
// With the kind download the rules cannot tell yet whether a download follows or the engine
// blocked the navigation. If no download has been seen they answer "settle soon" and leave the
// decision to settle; if one has, they answer nothing.
Step failed(std::string uri, LoadFailure e) {
    return {"load failed " + uri, [=](PaneRules& r) { return described(r.load_failed(uri, e)); }};
}
// The engine's own word on whether the page answers. Up to 6 s after a command, "does not respond"
// is taken as the page holding that command up: with the command at 10 s, a hang at 16 s ends the
// page and redoes the command, and one at 16,001 ms is only said in the status line. While the web
// process is still starting it gives nothing.
Step responsive(bool yes, std::chrono::milliseconds when) {
    return {yes ? "responds" : "does not respond",
            [=](PaneRules& r) { return described(r.responsiveness_changed(yes, t0 + when)); }};
}
Step command(PaneCommand c, std::chrono::milliseconds when, bool can_step = true) {
    return {"command", [=](PaneRules& r) { return described(r.command(c, t0 + when, can_step)); }};
}
// Comes after "settle soon". If a download has said something by then, its text stays; otherwise
// the failure held back is said now. It is said once: a second settle gives "".
Step settle() {
    return {"a moment later", [](PaneRules& r) { return described(r.settle()); }};
}
// The clock of the hang watch. A tick with no question open may ask one, on screen at each tick
// and off screen at most once a second. A question asked at 500 ms and unanswered shows nothing at
// 3,499 ms and the bar at 3,500 ms. If the page holds up a command, the same 3 s end it and redo
// the command, on screen or not. After a gap of 4 s between ticks the time starts anew: ticks at
// 1,000 and 5,000 ms move the bar to 8,000 ms.
Step tick(std::chrono::milliseconds when, bool on_screen = true) {
    return {"tick", [=](PaneRules& r) { return described(r.tick(t0 + when, on_screen)); }};
}
// The number ties an answer to its question. An answer to a question put to a page since ended or
// replaced gives "", because taking it for the open question would hide a hang of the new page.
// The right number gives "process up", and also "hide bar" if the bar was showing.
Step pong(unsigned ping) {
    return {"answer " + std::to_string(ping), [=](PaneRules& r) { return described(r.ping_answered(ping)); }};
}
// Hides the bar and starts the 3 s again from the moment of the press: Wait at 3,200 ms brings the
// bar back at 6,200 ms, not at 6,199 ms. The question stays open, and its late answer still
// counts.
Step wait_button(std::chrono::milliseconds when) {
    return {"Wait", [=](PaneRules& r) { return described(r.wait_for_page(t0 + when)); }};
}
// The moment matters because a dialog right after a command stands in the command's way and is
// answered at once: yes for a leave-page dialog, no for the others. Apart from that, three dialogs
// of a page load are shown and the fourth is answered with no, as are those after it, a leave-page
// dialog included.
Step dialog(DialogKind kind, std::chrono::milliseconds when) {
    return {"dialog", [=](PaneRules& r) { return described(r.dialog_opened(kind, t0 + when)); }};
}
// Brings back the status text that waited while the dialog was up, the latest one if several came.
// The page could not answer questions in that time, so the 3 s run from the last tick under the
// dialog: a tick at 60 s, then the bar at 63 s.
Step answered() {
    return {"dialog answered", [](PaneRules& r) { return described(r.dialog_answered()); }};
}
// The process ended by itself, so the result has no "end web process". An open dialog is closed as
// Cancel, because the page that would take its answer is gone.
Step crashed() {
    return {"web process ended", [](PaneRules& r) { return described(r.web_process_ended()); }};
}
// Asking uses up the user's permission: after one command the first download gives "ask" and the
// second "refuse", until a new gesture or command. A commit takes an unused permission away too,
// so a click that loads a page does not cover what that page downloads afterwards.
Step download_starts() {
    return {"download starts", [](PaneRules& r) { return std::string(r.download_started() ? "ask" : "refuse"); }};
}
// The text of a download takes precedence over the load's: a finish after it gives progress alone,
// and it comes back when the pointer leaves a link. The next load's texts replace it.
Step download(DownloadEvent e, std::string what) {
    return {"download " + what, [=](PaneRules& r) { return described(r.download(e, what)); }};
}
// user_gesture returns nothing, so the step gives an empty string. Its effect shows in a later
// step, where download_starts gives "ask" and not "refuse".
Step gesture() {
    return {"user gesture", [](PaneRules& r) {
                r.user_gesture();
                return std::string();
            }};
}
// The pane has no second window, so the address is loaded in place. Only http and https pass, in
// capitals or not. A refused address is shown up to 200 bytes: "data:text/html," is 15, so 185
// more fit whole, while 184 and a two-byte é would make 201 and the cut falls before the é.
Step new_window(std::string uri, bool gesture) {
    return {"new window " + uri, [=](PaneRules& r) { return described(r.new_window(uri, gesture)); }};
}
// link_refused gives a result only when the link must not be opened; no value means that it may,
// which the tables write as "carried out". A file address passes when the page shown is itself a
// local file, so the same address can be refused in one step and carried out in another.
Step open_link(std::string uri) {
    return {"Open Link " + uri, [=](PaneRules& r) {
                const auto refused = r.link_refused(uri);
                return refused ? described(*refused) : std::string("carried out");
            }};
}
// Choosing to download a link counts as the user's asking, so the download that starts next gives
// "ask" even when the permission before it was used up.
Step download_link(std::string uri) {
    return {"download link", [=](PaneRules& r) { return described(r.download_link(uri)); }};
}
// Comes before the engine goes to an address, early enough to refuse it with no lookup made. An
// example name is refused and our page loaded in its place; the question that this load brings is
// let through once, and the next one for the same name is refused again. A question that comes in
// also shows that the web process is up.
Step asked(std::string uri) {
    return {"navigation asked " + uri, [=](PaneRules& r) { return described(r.navigation_asked(uri)); }};
}
// The true marks a form being sent. The rules keep its address and compare it at the commit: sent
// to b and committed at b, Refresh asks first. After a redirect, or when the form went to the
// address of a frame, the page committed is not the form's answer and Refresh reloads at once.
Step form_sent(std::string uri) {
    return {"a form sent to " + uri, [=](PaneRules& r) { return described(r.navigation_asked(uri, true)); }};
}
// The user's yes to "send the form again?". It gives the reload that Refresh held back; until then
// each Refresh asks anew.
Step resend(std::chrono::milliseconds when) {
    return {"Send", [=](PaneRules& r) { return described(r.resend_form(t0 + when)); }};
}
// An empty link means that the pointer is on none, and brings back the last text of a load or
// download. While a dialog shows it gives nothing, so that the dialog's line stays.
Step pointer(std::string link) {
    return {"pointer " + link, [=](PaneRules& r) { return described(r.pointer_over(link)); }};
}

// Constants of one file are set up from top to bottom, so b has to come before go_b, which copies
// it.
const std::string a = "http://a.test/", b = "http://b.test/";
const PaneCommand go_b{PaneCommand::Kind::navigate, b};
const PaneCommand stop{PaneCommand::Kind::stop, {}};
const PaneCommand refresh{PaneCommand::Kind::refresh, {}};
const PaneCommand back{PaneCommand::Kind::back, {}};
// Two parts of a result already joined as described joins them, status before progress, so it can
// be set after "end web process; " in the expected words. A change of separator or order in
// described has to be made here too.
const std::string ended_text = "status \"The page was not responding and was stopped\"; progress 100";
const std::string ex = "http://www.swagvault.example.com/";
// Said in place of the load's own texts for an example name. The rows put it before "example page"
// and the address, since described writes the status ahead of the call.
const std::string example_text =
    "status \"This copy was built with placeholder addresses: build it with the real ones (see the page), or try "
    "make demo\"";

struct Case {
    const char* name;
    // Both halves of a pair matter even when the words are empty: "" demands that the step tells
    // the pane nothing.
    std::vector<std::pair<Step, std::string>> steps;  // each step and what it gives
};

}  // namespace

// Timing rows come in pairs around a limit, one step just before it that must give "" and one on
// it that must act, such as 6,199 and 6,200 ms. If a limit in the rules changes, both steps of the
// pair have to move with it.
TEST(PaneRules, EventSequencesGiveOneResultEach) {
    const std::string loaded_a[] = {"status \"Connecting to http://a.test/…\"; progress 10",
                                    "status \"Opening http://a.test/…\"; progress 50", "status \"Done\"; progress 100"};
    // Puts the load of page a before the given steps, so that a row starts from a page that is
    // committed, finished and showing "Done". Its three steps count in the trace: the first step
    // written in such a row is step 3.
    const auto page_a = [&](std::vector<std::pair<Step, std::string>> then) {
        std::vector<std::pair<Step, std::string>> steps{
            {started(a), loaded_a[0]}, {committed(a), loaded_a[1]}, {finished(a), loaded_a[2]}};
        steps.insert(steps.end(), then.begin(), then.end());
        return steps;
    };
    // A row that does not go through page_a starts with nothing loaded, and there the web process
    // counts as still starting. Such a row gives a question asked at 500 ms no consequence even at
    // 20 s; only after an answer, a navigation question or a commit does the 3 s limit hold. Keep
    // this in mind when moving steps between rows: the same ticks after page_a would end the page
    // or show the bar.
    const Case cases[] = {
        {"a command on a page that stopped answering ends it first and loads; the load says why it took long",
         page_a({{responsive(false, 20s), "status \"The page is not responding (Stop ends it)\""},
                 {command(go_b, 21s), "end web process; " + ended_text + "; load http://b.test/"},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {finished(b), "status \"Done (the page before was not responding and was stopped)\"; progress 100"}})},
        {"a hang right after a command is what kept it from running: ended, and the command redone",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {responsive(false, 13s), "end web process; " + ended_text + "; load http://b.test/"},
                 {responsive(true, 13s), ""}})},
        {"a hang 6 s after a command still held it up: ended, and the command redone",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {responsive(false, 16s), "end web process; " + ended_text + "; load http://b.test/"}})},
        {"a hang well after a command is only said",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {responsive(false, 16001ms), "status \"The page is not responding (Stop ends it)\""},
                 {responsive(true, 17s), "status \"Done\""}})},
        {"Stop on a hung page shows the stand-in page; Refresh loads the page it stands for",
         page_a({{responsive(false, 20s), "status \"The page is not responding (Stop ends it)\""},
                 {command(stop, 21s), "end web process; " + ended_text + "; stop; stand-in: not responding"},
                 {started("about:blank"), "progress 10"},
                 {finished("about:blank"), "progress 100"},
                 {command(refresh, 30s), "load http://a.test/"},
                 {started(a), "status \"Connecting to http://a.test/…\"; progress 10"}})},
        {"a crash closes the page's dialog and shows the crash page; Refresh loads the page again",
         page_a({{dialog(DialogKind::alert, 1s), "show dialog"},
                 {crashed(),
                  "close dialog as Cancel; status \"The page stopped working\"; progress 100; "
                  "stand-in: crashed"},
                 {command(refresh, 5s), "load http://a.test/"}})},
        {"while a dialog shows, the loads' texts wait; they come after it",
         {{started(a), loaded_a[0]},
          {committed(a), loaded_a[1]},
          {dialog(DialogKind::alert, 1s), "show dialog"},
          {finished(a), "progress 100"},
          {pointer(""), ""},
          {answered(), "status \"Done\""},
          {finished(a), "status \"Done\"; progress 100"}}},
        {"a load that fails while a dialog shows keeps the dialog's line; the failure is said after it",
         page_a({{dialog(DialogKind::alert, 1s), "show dialog"},
                 {started(b), "progress 10"},
                 {failed(b, refused), "our failed page"},
                 {finished(b), "progress 100"},
                 {answered(), "status \"Cannot open http://b.test/: Could not connect: Connection refused\""}})},
        {"a command closes a leave-page dialog as Leave, any other as Cancel",
         page_a({{dialog(DialogKind::leave_page, 1s), "show dialog"},
                 {command(go_b, 2s), "close dialog as Leave; load http://b.test/"},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {dialog(DialogKind::confirm, 20s), "show dialog"},
                 {command(go_b, 21s), "close dialog as Cancel; load http://b.test/"}})},
        {"Stop answers a leave-page dialog with Stay", page_a({{dialog(DialogKind::leave_page, 1s), "show dialog"},
                                                               {command(stop, 2s), "close dialog as Cancel; stop"}})},
        {"dialogs in the way of a command are answered at once; leave-page lets the command go",
         page_a({{command(go_b, 1s), "load http://b.test/"},
                 {dialog(DialogKind::leave_page, 1s), "answer at once: yes"},
                 {dialog(DialogKind::confirm, 2s), "answer at once: no"}})},
        {"three dialogs are shown, the fourth of the page load is answered at once and says so",
         page_a({{dialog(DialogKind::alert, 1s), "show dialog"},
                 {answered(), "status \"Done\""},
                 {dialog(DialogKind::confirm, 2s), "show dialog"},
                 {answered(), "status \"Done\""},
                 {dialog(DialogKind::prompt, 3s), "show dialog"},
                 {answered(), "status \"Done\""},
                 {dialog(DialogKind::confirm, 4s),
                  "answer at once: no; status \"The page keeps opening dialogs: they are now closed at once\""},
                 {dialog(DialogKind::leave_page, 5s), "answer at once: no"}})},
        {"a download the user asked for is asked about, once; the page's own afterwards are refused",
         page_a({{command(go_b, 1s), "load http://b.test/"},
                 {download_starts(), "ask"},
                 {download_starts(), "refuse"},
                 {gesture(), ""},
                 {download_starts(), "ask"},
                 {download_link("http://a.test/f.zip"), "download http://a.test/f.zip"},
                 {download_starts(), "ask"}})},
        {"a click that loads a page: what that page downloads later is its own",
         {{gesture(), ""}, {started(a), loaded_a[0]}, {committed(a), loaded_a[1]}, {download_starts(), "refuse"}}},
        {"a load that turns into a download, the engine ending the load last: the download's text stays",
         {{command({PaneCommand::Kind::navigate, a}, 0s), "load http://a.test/"},
          {started(a), loaded_a[0]},
          {download_starts(), "ask"},
          {download(DownloadEvent::asking, "x.sh"), "status \"Choose where to save x.sh\""},
          {failed(a, became_download), ""},
          {finished(a), "progress 100"},
          {settle(), ""}}},
        {"a load that turns into a download, the engine ending the load first: the download's text stays",
         {{started(a), loaded_a[0]},
          {failed(a, became_download), "settle soon"},
          {finished(a), "progress 100"},
          {download_starts(), "refuse"},
          {download(DownloadEvent::refused, "x.sh"),
           "status \"Download refused: x.sh (the page started it, not you)\""},
          {settle(), ""}}},
        {"a navigation the engine blocks ends its load the way a download does: once none starts, it says so",
         {{started(a), loaded_a[0]},
          {failed(a, became_download), "settle soon"},
          {finished(a), "progress 100"},
          {settle(), "status \"Cannot open http://a.test/: Frame load interrupted\""},
          {settle(), ""},
          {pointer(""), "status \"Cannot open http://a.test/: Frame load interrupted\""}}},
        {"a page whose frames download as it loads: its Done does not hide the refusals",
         {{started(a), loaded_a[0]},
          {committed(a), loaded_a[1]},
          {download_starts(), "refuse"},
          {download(DownloadEvent::refused, "x.sh"),
           "status \"Download refused: x.sh (the page started it, not you)\""},
          {finished(a), "progress 100"},
          {download_starts(), "refuse"},
          {download(DownloadEvent::refused, "x.sh"),
           "status \"Download refused: x.sh (the page started it, not you)\""},
          {pointer(""), "status \"Download refused: x.sh (the page started it, not you)\""},
          {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
          {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
          {finished(b), "status \"Done\"; progress 100"}}},
        {"a port no browser connects to is refused before the engine would show a blank page for it",
         page_a(
             {{command({PaneCommand::Kind::navigate, "http://127.0.0.1:6000/"}, 1s),
               "status \"Cannot open http://127.0.0.1:6000/: Not allowed to use restricted network port\""},
              {open_link("http://127.0.0.1:25/x"),
               "status \"Cannot open http://127.0.0.1:25/x: Not allowed to use restricted network port\""},
              {asked("http://a.test:10080/"),
               "refuse navigation; status \"Cannot open http://a.test:10080/: Not allowed to use restricted network "
               "port\""},
              {open_link("http://127.0.0.1:6001/"), "carried out"},
              {open_link("http://127.0.0.1:80/"), "carried out"},
              {pointer(""), "status \"Cannot open http://a.test:10080/: Not allowed to use restricted network port\""},
              {dialog(DialogKind::alert, 2s), "show dialog"},
              {command({PaneCommand::Kind::navigate, "http://127.0.0.1:1/"}, 3s), ""}})},
        {"a load the engine gives a blank page for a port it never connects to: said, and no Done after it",
         {{started("http://127.0.0.1:6000/"), "status \"Connecting to http://127.0.0.1:6000/…\"; progress 10"},
          {committed("about:blank"),
           "status \"Cannot open http://127.0.0.1:6000/: Not allowed to use restricted network port\"; progress 50"},
          {finished("about:blank"), "progress 100"},
          {pointer(""), "status \"Cannot open http://127.0.0.1:6000/: Not allowed to use restricted network port\""},
          {started("about:blank"), "status \"Connecting to about:blank…\"; progress 10"},
          {committed("about:blank"), "status \"Opening about:blank…\"; progress 50"},
          {finished("about:blank"), "status \"Done\"; progress 100"}}},
        {"Stop during a load: Stopped, and no Done after it",
         {{started(a), loaded_a[0]},
          {command(stop, 1s), "stop"},
          {failed(a, cancelled), "status \"Stopped\""},
          {finished(a), "progress 100"}}},
        {"a page that cannot be reached says why and gets our page, whose load is quiet",
         {{started(a), loaded_a[0]},
          {failed(a, refused),
           "status \"Cannot open http://a.test/: Could not connect: Connection refused\"; our failed page"},
          {finished(a), "progress 100"},
          {started(a), "progress 10"},
          {committed(a), "progress 50"},
          {finished(a), "progress 100"}}},
        {"a new window opens in the pane; a click in it is the user's",
         {{new_window(b, true), "load http://b.test/"},
          {download_starts(), "ask"},
          {new_window("HTTPS://b.test/s", false), "load HTTPS://b.test/s"},
          {new_window("", true), ""}}},
        {"a new window for anything but a web address is refused, as the engine refuses a link",
         {{new_window("file:///etc/hostname", true),
           "status \"Cannot open file:///etc/hostname: The URL can’t be shown\""},
          {download_starts(), "refuse"},
          {new_window("data:text/html,https://shop.test/login", true),
           "status \"Cannot open data:text/html,https://shop.test/login: The URL can’t be shown\""},
          {new_window("javascript:alert(1)", true),
           "status \"Cannot open javascript:alert(1): The URL can’t be shown\""},
          {new_window("about:blank", true), "status \"Cannot open about:blank: The URL can’t be shown\""},
          {new_window("httpx://b.test/", true), "status \"Cannot open httpx://b.test/: The URL can’t be shown\""},
          {new_window("data:text/html," + std::string(300, 'x'), true),
           "status \"Cannot open data:text/html," + std::string(185, 'x') + "…: The URL can’t be shown\""},
          // 200 bytes are shown whole; a cut never splits a character.
          {new_window("data:text/html," + std::string(185, 'x'), true),
           "status \"Cannot open data:text/html," + std::string(185, 'x') + ": The URL can’t be shown\""},
          {new_window("data:text/html," + std::string(184, 'x') + "éy", true),
           "status \"Cannot open data:text/html," + std::string(184, 'x') + "…: The URL can’t be shown\""}}},
        {"the page menu's Open Link opens only what a click may: web addresses, local files from a local page",
         page_a({{open_link("file:///etc/hostname"),
                  "status \"Cannot open file:///etc/hostname: The URL can’t be shown\""},
                 {open_link("data:text/html,https://shop.test/login"),
                  "status \"Cannot open data:text/html,https://shop.test/login: The URL can’t be shown\""},
                 {open_link("view-source:http://a.test/"),
                  "status \"Cannot open view-source:http://a.test/: The URL can’t be shown\""},
                 {open_link("HTTPS://b.test/"), "carried out"},
                 {started("file:///usr/share/orvanta/help.htm"),
                  "status \"Connecting to file:///usr/share/orvanta/help.htm…\"; progress 10"},
                 {committed("file:///usr/share/orvanta/help.htm"),
                  "status \"Opening file:///usr/share/orvanta/help.htm…\"; progress 50"},
                 {open_link("file:///usr/share/orvanta/help.htm#lists"), "carried out"},
                 {open_link("data:text/html,x"), "status \"Cannot open data:text/html,x: The URL can’t be shown\""}})},
        {"the pointer on a link shows it, and off it the last load text again",
         page_a({{pointer("http://a.test/x"), "status \"http://a.test/x\""}, {pointer(""), "status \"Done\""}})},
        {"a link's address reads as an address, never as the line of a dialog",
         page_a({{pointer("message: from a.test: answer it in the box over the page"),
                  "status \"message:%20from%20a.test:%20answer%20it%20in%20the%20box%20over%20the%20page\""},
                 {pointer("x:" + std::string(300, ' ')), "status \"x:" +
                                                             [] {
                                                                 std::string s;
                                                                 // The limit of 200 bytes applies after each space
                                                                 // has become %20: "x:" is 2 bytes and 66 times 3 is
                                                                 // 198, which makes 200. The rest of the 300 spaces
                                                                 // falls away behind the ellipsis.
                                                                 for (int i = 0; i < 66; ++i) s += "%20";
                                                                 return s;
                                                             }() +
                                                             "…\""},
                 {pointer(""), "status \"Done\""}})},
        {"a page on screen that stops answering: the bar 3 s after the unanswered question, gone when it answers",
         page_a({{tick(0ms), "ping 1"},
                 {pong(1), "process up"},
                 {tick(500ms), "ping 2"},
                 {tick(1000ms), ""},
                 {tick(3499ms), ""},
                 {tick(3500ms), "show bar"},
                 {tick(4000ms), ""},
                 {pong(2), "process up; hide bar"},
                 {tick(4500ms), "ping 3"}})},
        {"Wait hides the bar; a page still hung 3 s later brings it back; the next hang shows it too",
         page_a({{tick(0ms), "ping 1"},
                 {tick(3000ms), "show bar"},
                 {wait_button(3200ms), "hide bar"},
                 {tick(3500ms), ""},
                 {tick(6199ms), ""},
                 {tick(6200ms), "show bar"},
                 {wait_button(6500ms), "hide bar"},
                 {tick(9000ms), ""},
                 {pong(1), "process up"},
                 {tick(9500ms), "ping 2"},
                 {tick(12500ms), "show bar"}})},
        {"Stop while the bar shows ends the page, as Stop on a hung page",
         page_a({{tick(0ms), "ping 1"},
                 {tick(3000ms), "show bar"},
                 {command(stop, 4s), "end web process; " + ended_text + "; stop; stand-in: not responding; hide bar"},
                 {tick(4500ms), ""},
                 {pong(1), ""}})},
        {"a question the crashed process answers as it goes is not the next one's: that one is still starting",
         page_a({{tick(0ms), "ping 1"},
                 {crashed(), "status \"The page stopped working\"; progress 100; stand-in: crashed"},
                 {command(refresh, 1s), "load http://a.test/"},
                 {pong(1), ""},
                 {tick(1500ms), "ping 2"},
                 {tick(5s), ""},
                 {tick(20s), ""},
                 {asked(a), ""},
                 {tick(22999ms), ""},
                 {pong(2), "process up"}})},
        {"a late answer to a question of a page since ended does not clear the next page's hang",
         page_a({{tick(0ms), "ping 1"},
                 {tick(3000ms), "show bar"},
                 {command(stop, 4s), "end web process; " + ended_text + "; stop; stand-in: not responding; hide bar"},
                 {command(refresh, 5s), "load http://a.test/"},
                 {started(a), "status \"Connecting to http://a.test/…\"; progress 10"},
                 {committed(a), "status \"Opening http://a.test/…\"; progress 50"},
                 {finished(a), "status \"Done (the page before was not responding and was stopped)\"; progress 100"},
                 {tick(6s), "ping 2"},
                 {tick(9s), "show bar"},
                 {pong(1), ""},
                 {tick(9500ms), ""},
                 {pong(2), "process up; hide bar"}})},
        {"a page waiting on its dialog is not hung, however long the user takes",
         page_a({{tick(0ms), "ping 1"},
                 {dialog(DialogKind::alert, 1s), "show dialog"},
                 {tick(4s), ""},
                 {tick(60s), ""},
                 {answered(), "status \"Done\""},
                 {tick(62999ms), ""},
                 {tick(63s), "show bar"},
                 {pong(1), "process up; hide bar"},
                 {dialog(DialogKind::confirm, 64s), "show dialog"},
                 {tick(64500ms), ""},
                 {tick(70s), ""}})},
        {"off screen a question a second at most; a hang there shows the bar as soon as the pane is on screen",
         page_a({{tick(0ms, false), "ping 1"},
                 {pong(1), "process up"},
                 {tick(500ms, false), ""},
                 {tick(999ms, false), ""},
                 {tick(1000ms, false), "ping 2"},
                 {pong(2), "process up"},
                 {tick(1500ms), "ping 3"},  // on screen, every tick
                 {pong(3), "process up"},
                 {tick(2000ms), "ping 4"},
                 {tick(5000ms, false), ""},
                 {tick(6s, false), ""},
                 {tick(7s, false), ""},
                 {tick(7100ms), "show bar"}})},
        {"a question the page before did not answer is not held against the page that comes",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {tick(10500ms), "ping 1"},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {tick(13500ms), "ping 2"},
                 {pong(1), ""},
                 {tick(16499ms), ""},
                 {tick(16500ms), "show bar"}})},
        {"the window's own loop held up is not the page's hang: the question's time starts anew",
         page_a({{tick(0ms), "ping 1"},
                 {pong(1), "process up"},
                 {tick(500ms), "ping 2"},
                 {tick(1000ms), ""},
                 {tick(5000ms), ""},  // 4 s without a tick
                 {tick(7999ms, false), ""},
                 {tick(8000ms), "show bar"}})},
        {"a command the page holds up in its unload handlers is carried out after ending the page",
         page_a({{tick(9s), "ping 1"},
                 {pong(1), "process up"},
                 {command(go_b, 10s), "load http://b.test/"},
                 {tick(10500ms, false), "ping 2"},
                 {tick(13499ms, false), ""},
                 {tick(13500ms, false), "end web process; " + ended_text + "; load http://b.test/"},
                 {pong(2), ""},
                 {tick(14s), "ping 3"},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"}})},
        {"a command the page holds up after the load started (a pagehide loop) is carried out too",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {tick(10500ms, false), "ping 1"},
                 {tick(13500ms, false), "end web process; " + ended_text + "; load http://b.test/"}})},
        {"a web process still starting (a slow sandbox) is not hung: once it is up, an unanswered question is",
         {{command(go_b, 0s), "load http://b.test/"},
          {tick(500ms, false), "ping 1"},
          {tick(4s, false), ""},
          {tick(20s, false), ""},
          {pong(1), "process up"},
          {tick(20500ms, false), "ping 2"},
          {tick(23499ms, false), ""},
          {tick(23500ms, false), "end web process; " + ended_text + "; load http://b.test/"},
          {tick(24s, false), "ping 3"},
          {tick(40s, false), ""},
          {asked(b), ""},
          {tick(42999ms, false), ""},
          {tick(43s, false), "end web process; " + ended_text + "; load http://b.test/"}}},
        {"the engine's not responding while the web process starts is not acted on",
         {{command(go_b, 0s), "load http://b.test/"},
          {responsive(false, 1s), ""},
          {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
          {responsive(true, 2s), ""},
          {responsive(false, 20s), "status \"The page is not responding (Stop ends it)\""}}},
        {"a slow server: the page answers, and the command waits as long as the load takes",
         page_a({{command(go_b, 10s), "load http://b.test/"},
                 {tick(10500ms, false), "ping 1"},
                 {pong(1), "process up"},
                 {tick(11s, false), ""},  // off screen, a second between questions
                 {tick(11500ms, false), "ping 2"},
                 {pong(2), "process up"},
                 {tick(60s, false), "ping 3"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {tick(70s, false), "ping 4"}})},  // the new page's first question
        {"a command to an example name shows our page, and the engine's loading of it says nothing",
         page_a({{command({PaneCommand::Kind::navigate, ex}, 1s), example_text + "; example page " + ex},
                 {asked(ex), ""},
                 {started(ex), "progress 10"},
                 {committed(ex), "progress 50"},
                 {finished(ex), "progress 100"},
                 {pointer("http://www.example.com/x"), "status \"http://www.example.com/x\""},
                 {pointer(""), example_text}})},
        {"a link, a script or a redirect to an example name is refused before any lookup: our page instead",
         page_a({{asked(b), ""},
                 {asked("http://shop.example/"),
                  "refuse navigation; " + example_text + "; example page http://shop.example/"},
                 {started("http://shop.example/"), "progress 10"},
                 {asked("http://shop.example/"),
                  "refuse navigation; " + example_text + "; example page http://shop.example/"}})},
        {"our page loads even where the engine does not ask about it; the next navigation there is refused",
         page_a({{command({PaneCommand::Kind::navigate, ex}, 1s), example_text + "; example page " + ex},
                 {started(ex), "progress 10"},
                 {finished(ex), "progress 100"},
                 {command(refresh, 2s), "reload"},
                 {asked(ex), "refuse navigation; " + example_text + "; example page " + ex}})},
        {"after our own page has loaded, later navigations to example names are refused each time",
         page_a({{command({PaneCommand::Kind::navigate, ex}, 1s), example_text + "; example page " + ex},
                 {asked(ex), ""},
                 {started(ex), "progress 10"},
                 {committed(ex), "progress 50"},
                 {finished(ex), "progress 100"},
                 {asked("http://www.egrich.example.com/x"),
                  "refuse navigation; " + example_text + "; example page http://www.egrich.example.com/x"},
                 {asked("http://www.egrich.example.com/x"), ""},
                 {started("http://www.egrich.example.com/x"), "progress 10"},
                 {finished("http://www.egrich.example.com/x"), "progress 100"},
                 {asked(ex), "refuse navigation; " + example_text + "; example page " + ex},
                 {asked(ex), ""},
                 {asked(ex), "refuse navigation; " + example_text + "; example page " + ex}})},
        {"a new window on an example name shows our page in the pane",
         {{new_window("http://track.example.net/click?aff=1", true),
           example_text + "; example page http://track.example.net/click?aff=1"}}},
        {"Refresh of a form's answer asks before the form is sent again; Send reloads it",
         page_a({{form_sent(b), ""},
                 {started(a), loaded_a[0]},  // the engine names the page it leaves until the commit
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {finished(b), "status \"Done\"; progress 100"},
                 {command(refresh, 1s), "ask: send the form again?"},
                 {command(refresh, 2s), "ask: send the form again?"},
                 {resend(3s), "reload"},
                 {form_sent(b), ""},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {command(refresh, 4s), "ask: send the form again?"},
                 {asked(a), ""},
                 {started(a), loaded_a[0]},
                 {committed(a), loaded_a[1]},
                 {command(refresh, 5s), "reload"}})},
        {"a form answered with a redirect, or sent from a frame, leaves a page Refresh loads at once",
         page_a({{form_sent(b), ""},
                 {started(a), loaded_a[0]},
                 {load(LoadEvent::redirected, b, 0.3), "status \"Redirecting to http://b.test/…\"; progress 30"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {command(refresh, 1s), "reload"},
                 {form_sent("http://frame.test/"), ""},
                 {asked("http://frame.test/x"), ""},
                 {started(b), "status \"Connecting to http://b.test/…\"; progress 10"},
                 {committed(b), "status \"Opening http://b.test/…\"; progress 50"},
                 {command(refresh, 2s), "reload"}})},
        {"Back with nothing behind asks the engine anyway and changes no text",
         page_a({{command(back, 1s, false), "back"}, {download_starts(), "refuse"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so that no dialog count, open question or download permission
        // carries over from the row before.
        PaneRules rules;
        int i = 0;
        for (const auto& [step, expected] : c.steps) {
            SCOPED_TRACE("step " + std::to_string(i++) + ": " + step.name);
            // A wrong result does not stop the case, and the steps after it run on the state it
            // left. When several steps of a case fail, the first is the one to look at.
            EXPECT_EQ(step.apply(rules), expected);
        }
    }
}

// Takes page a through a hang and a Stop, and then asks the rules what they think is on screen.
TEST(PaneRules, AStandInPageCountsWhileItIsShownAndTheAddressIsThePageItStandsFor) {
    PaneRules rules;
    rules.load_changed(LoadEvent::committed, a, 0.5);
    rules.load_changed(LoadEvent::finished, a, 1.0);
    // No command was given shortly before, so the page is not ended here; that takes the Stop one
    // second later.
    rules.responsiveness_changed(false, t0 + 20s);
    rules.command(stop, t0 + 21s);
    EXPECT_TRUE(rules.showing_stand_in());
    // The address has to stay that of the page that was ended, because Refresh loads it and the
    // user should still see where they were.
    EXPECT_EQ(rules.last_committed(), a);
    EXPECT_EQ(rules.load_progress(), std::nullopt);
    rules.command(refresh, t0 + 22s);
    EXPECT_FALSE(rules.showing_stand_in());
}

namespace {
// The moment defaults to t0, which does for rows without a hang. It matters when a command waits
// and a question is open, since the age of that question decides between a quiet end and a hang.
Step load_again(std::string uri, PaneRules::PageThen page, std::chrono::milliseconds when = {}) {
    return {"load again " + uri, [=](PaneRules& r) { return described(r.load_again(uri, page, t0 + when)); }};
}
}  // namespace

// The engine's pane loads a page again of its own accord (a start the engine
// lost): quietly, ending the page shown only when told, and then as its own
// end, with no stand-in page and no text; unless the page it ends holds up
// a command of ours and has answered nothing for a second: that is its hang,
// told as the hang's end is told.
TEST(PaneRules, ALoadAgainIsQuietAndEndsThePageShownOnlyWhenTold) {
    using Then = PaneRules::PageThen;
    // The limit of one second, traced: question at 0 ms, command at 100 ms. A load again at 1,000
    // ms finds the question a full second old and tells of a hang; at 999 ms it ends the page with
    // no text. In the row with the next process, the ticks up to 4,000 ms pass while it starts;
    // the navigation question then shows it is up, and 3 s from that last tick give the bar at
    // 7,000 ms, although the question was asked at 500 ms.
    const Case cases[] = {
        {"kept: the load alone; the page's dialog stays",
         {{dialog(DialogKind::alert, 1s), "show dialog"},
          {load_again(b, Then::kept), "load http://b.test/"},
          {command(stop, 2s), "close dialog as Cancel; stop"}}},
        {"end: the dialog closes as Cancel and the process ends first",
         {{dialog(DialogKind::alert, 1s), "show dialog"},
          {load_again(b, Then::end), "close dialog as Cancel; end web process; load http://b.test/"},
          {command(stop, 2s), "stop"}}},
        {"end: the bar of the page's hang goes with it, and its late answer is nobody's",
         {{committed(a), "status \"Opening http://a.test/…\"; progress 50"},
          {tick(0ms), "ping 1"},
          {tick(3000ms), "show bar"},
          {load_again(b, Then::end), "end web process; load http://b.test/; hide bar"},
          {pong(1), ""},
          {tick(3500ms), "ping 2"}}},
        {"end while our command waits on a page that has left a question unanswered for a second: its hang",
         {{committed(a), "status \"Opening http://a.test/…\"; progress 50"},
          {tick(0ms), "ping 1"},
          {command(go_b, 100ms), "load http://b.test/"},
          {load_again(b, Then::end, 1000ms), "end web process; " + ended_text + "; load http://b.test/"},
          {finished(b), "status \"Done (the page before was not responding and was stopped)\"; progress 100"}}},
        {"the same a moment sooner: a lost start, quietly",
         {{committed(a), "status \"Opening http://a.test/…\"; progress 50"},
          {tick(0ms), "ping 1"},
          {command(go_b, 100ms), "load http://b.test/"},
          {load_again(b, Then::end, 999ms), "end web process; load http://b.test/"}}},
        {"end: the next process is waited for while it starts; once up, a question it leaves unanswered is a hang",
         {{committed(a), "status \"Opening http://a.test/…\"; progress 50"},
          {tick(0ms), "ping 1"},
          {pong(1), "process up"},
          {load_again(b, Then::end, 400ms), "end web process; load http://b.test/"},
          {tick(500ms), "ping 2"},
          {tick(1500ms), ""},
          {tick(2500ms), ""},
          {tick(3500ms), ""},
          {tick(4000ms), ""},
          {asked(b), ""},
          {tick(4500ms), ""},
          {tick(6999ms), ""},
          {tick(7000ms), "show bar"}}},
        {"gone: the dialog closes, and nothing more is ended",
         {{dialog(DialogKind::alert, 1s), "show dialog"},
          {load_again(b, Then::gone), "close dialog as Cancel; load http://b.test/"}}},
        {"an example name gets our page",
         {{load_again(ex, Then::end), "end web process; " + example_text + "; example page " + ex}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaneRules rules;
        for (const auto& [step, expected] : c.steps) {
            SCOPED_TRACE(step.name);
            EXPECT_EQ(step.apply(rules), expected);
        }
    }
}

// A page that stops answering is failed, for its tab's sign and the four-shop
// find, on screen or not, while it does not answer: through Wait, until it
// answers or goes. A page ended as not responding stays failed on its own.
TEST(PaneRules, APageThatDoesNotAnswerIsFailedUntilItAnswers) {
    // Two failures with different words: this one is for a page that is still there and may yet
    // answer, the one further down for a page already ended.
    const LoadStatus::State hung{LoadState::failed, "This page is not responding."};
    const LoadStatus::State done{LoadState::finished, {}};
    // The bar depends on whether the pane is on screen, the state must not. Both runs use the same
    // moments and have to report the same states.
    for (const bool on_screen : {false, true}) {
        SCOPED_TRACE(on_screen ? "on screen" : "behind its tab");
        PaneRules rules;
        rules.load_changed(LoadEvent::started, a, 0.1);
        rules.load_changed(LoadEvent::committed, a, 0.5);
        rules.load_changed(LoadEvent::finished, a, 1.0);
        rules.tick(t0, on_screen);  // ping 1
        rules.ping_answered(1);
        // A full second after the first question, because off screen none is asked sooner. At 500
        // ms the run behind its tab would skip the question, and the ping numbers of the two runs
        // would differ.
        rules.tick(t0 + 1s, on_screen);  // ping 2: never answered
        // 2,999 ms after the question: the page still counts as finished. The tick at 4 s makes it
        // 3,000 ms and turns the state to failed.
        rules.tick(t0 + 3999ms, on_screen);
        EXPECT_EQ(rules.load_state(), done);
        rules.tick(t0 + 4s, on_screen);
        EXPECT_EQ(rules.load_state(), hung);
        rules.wait_for_page(t0 + 4500ms);
        EXPECT_EQ(rules.load_state(), hung) << "Wait takes the bar, not the sign";
        rules.tick(t0 + 5s, on_screen);
        // The answer brings back the state from before the hang, finished, and not a new load: the
        // page was there all along.
        rules.ping_answered(2);
        EXPECT_EQ(rules.load_state(), done);
        // Hung again, then a load of the user's: the stand-in page keeps the
        // failure of its own until the next load.
        rules.tick(t0 + 6s, on_screen);  // ping 3
        // 3 s after ping 3, which makes it a hang again and sets up the command below.
        rules.tick(t0 + 9s, on_screen);
        EXPECT_EQ(rules.load_state(), hung);
        // Refresh on a page that does not answer ends it first. Until the new load starts, the
        // state tells of that end, so the text is in the past tense.
        rules.command(refresh, t0 + 10s);
        EXPECT_EQ(rules.load_state(),
                  (LoadStatus::State{LoadState::failed, "The page was not responding and was stopped"}));
        // A started load of the user's clears the failure, whatever it was.
        rules.load_changed(LoadEvent::started, a, 0.1);
        EXPECT_EQ(rules.load_state().state, LoadState::started);
    }
}

// A pane nobody looks at (a price check's) is asked nothing: what made it
// keeps its own time, and no sign of a hang comes in its way.
TEST(PaneRules, AnUnattendedPaneIsNotWatched) {
    PaneRules rules;
    // Set before any load or tick: from here on the rules treat the pane as one with no user to
    // ask.
    rules.set_unattended();
    rules.load_changed(LoadEvent::started, a, 0.1);
    // The moments go well past the 3 s after which a watched page would be told to be hung, and
    // each is tried off and on screen, so that neither way of asking slips through.
    for (const auto when : {0s, 1s, 2s, 5s, 10s}) {
        EXPECT_EQ(described(rules.tick(t0 + when, false)), "");
        EXPECT_EQ(described(rules.tick(t0 + when, true)), "");
    }
    // Ten seconds without an answer have not made it a failure; the load still counts as under
    // way.
    EXPECT_EQ(rules.load_state().state, LoadState::started);
    // Its process ended: failed, and no page stands in (it would start a process of its own).
    const PaneResult ended = rules.web_process_ended();
    EXPECT_EQ(ended.stand_in, PaneResult::StandIn::none);
    EXPECT_EQ(rules.load_state().state, LoadState::failed);
}

// The load state the pane reports for its tab's sign: the stop of a page
// that does not answer leaves the warning until the user's next load starts.
TEST(PaneRules, ThePagesEndAsNotRespondingIsAFailedLoadUntilTheNextLoad) {
    PaneRules rules;
    rules.load_changed(LoadEvent::started, a, 0.1);
    EXPECT_EQ(rules.load_state().state, LoadState::started);
    rules.load_changed(LoadEvent::committed, a, 0.5);
    rules.load_changed(LoadEvent::finished, a, 1.0);
    EXPECT_EQ(rules.load_state().state, LoadState::finished);
    // By itself this gives a status text; the page is ended by the Stop that follows.
    rules.responsiveness_changed(false, t0 + 20s);
    rules.command(stop, t0 + 21s);
    EXPECT_EQ(rules.load_state(),
              (LoadStatus::State{LoadState::failed, "The page was not responding and was stopped"}));
    rules.load_changed(LoadEvent::started, "about:blank", 0.1);  // the stand-in page, quietly
    rules.load_changed(LoadEvent::finished, "about:blank", 1.0);
    EXPECT_EQ(rules.load_state().state, LoadState::failed);
    // The command alone is not what is checked; the started event after it sets the new state.
    rules.command(refresh, t0 + 22s);
    rules.load_changed(LoadEvent::started, a, 0.1);
    EXPECT_EQ(rules.load_state().state, LoadState::started);
}

// Each row is something that a pane with a user would ask about, show or leave for later. Here the
// load fails at once with the reason in its text, since waiting for an answer would never end.
TEST(PaneRules, AnUnattendedPaneFailsTheLoadWhereItWouldAskTheUser) {
    // Hides the file's own a inside this test; the expected texts name this address, with its
    // path.
    const std::string a = "http://a.test/p";
    const struct {
        const char* name;
        std::function<PaneResult(PaneRules&)> event;
        const char* told;
    } cases[] = {
        {"a dialog is answered at once, as Cancel",
         [](PaneRules& r) { return r.dialog_opened(DialogKind::confirm, t0); },
         "answer at once: no; status \"Cannot open http://a.test/p: the page asked something in a dialog\""},
        {"a page that is a file to download",
         [&](PaneRules& r) {
             // With a user the rules would answer "settle soon" and wait to see whether a download
             // begins. Unattended there is nothing to wait for: a page that is a file is a failure
             // either way.
             return r.load_failed(a, {LoadFailure::Kind::download, "Frame load interrupted"});
         },
         "status \"Cannot open http://a.test/p: the page is a file to download\""},
        {"a download the page starts itself is refused",
         [](PaneRules& r) { return r.download(DownloadEvent::refused, "prices.html"); },
         "status \"Cannot open http://a.test/p: the page is a file to download\""},
        {"the check's own load is no user's asking: its download is refused too",
         [](PaneRules& r) {
             // Should the download be permitted, the row gives an empty result, whose words "" do
             // not match, and so fails. With a user, the navigate command given in the loop would
             // have permitted it.
             return r.download_started() ? PaneResult{} : r.download(DownloadEvent::refused, "prices.html");
         },
         "status \"Cannot open http://a.test/p: the page is a file to download\""},
        {"a print dialog is never shown", [](PaneRules& r) { return r.print_asked().value_or(PaneResult{}); },
         "status \"Cannot open http://a.test/p: the page asked to be printed\""},
        {"nobody fills in a user name and password",
         [](PaneRules& r) { return r.password_asked().value_or(PaneResult{}); },
         "status \"Cannot open http://a.test/p: the page asked for a user name and password\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PaneRules rules;
        rules.set_unattended();
        // Gives the load a command behind it, as a check's load has, so that the rows cover rules
        // that look at a recent command.
        rules.command({PaneCommand::Kind::navigate, a}, t0);
        rules.load_changed(LoadEvent::started, a, 0.1);
        // An absent result from print_asked or password_asked becomes an empty PaneResult through
        // value_or, so a question that went unnoticed shows up here as "" and not as a crash.
        EXPECT_EQ(described(c.event(rules)), c.told);
        EXPECT_EQ(rules.load_state().state, LoadState::failed);
    }
    // Attended, the same dialog is shown.
    PaneRules rules;
    // No set_unattended and no command before it: a command just given would have the dialog
    // answered at once, and the check would then say nothing about the pane being attended.
    rules.load_changed(LoadEvent::started, a, 0.1);
    EXPECT_EQ(rules.dialog_opened(DialogKind::confirm, t0).dialog, PaneResult::Dialog::show);
    // No value means that the rules do not step in and the engine goes on with its own dialog.
    EXPECT_FALSE(rules.print_asked()) << "the engine's print dialog asks the user";
    EXPECT_FALSE(rules.password_asked()) << "the engine's form in the view asks the user";
}
