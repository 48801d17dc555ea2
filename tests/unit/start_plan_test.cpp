// The start-up decision as a table: the program's place, the buses and the
// user in; what it makes, joins, sets and says out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/start_plan.hpp"

using orvanta::BusFacts;
using orvanta::EnvSetting;
using orvanta::plan_start;
using orvanta::StartEnvironment;
using orvanta::StartFacts;
using orvanta::StartPlan;

namespace {

const orvanta::InstallLayout layout{"../share/orvanta", "../lib/x86_64-linux-gnu/orvanta"};
const std::string live_bus = "unix:path=/run/user/1000/bus";
// No socket is opened in these tests. An address is live only if the lambda given to plan_start
// says so, and this one is not among those it accepts.
const std::string dead_bus = "unix:path=/tmp/gone/bus";
const std::string a11y_bus = "unix:path=/run/user/1000/at-spi/bus";

// Run from here, the program keeps its lists in its own folder, /src/orvanta/bin, although a home
// folder is given, and so has no list folder to make.
const StartFacts build_tree{"/src/orvanta/bin", true, true, "", "/home/ann", ""};
// The lists go under the home folder: /home/ann gives /home/ann/.local/share/orvanta, which the
// plan asks to have made.
const StartFacts installed{"/usr/bin", false, false, "", "/home/ann", ""};
const StartFacts installed_no_home{"/usr/bin", false, false, "", "", ""};

// "NAME=VALUE" for each setting; a kept value is marked "?=".
std::vector<std::string> settings(const std::vector<EnvSetting>& env) {
    std::vector<std::string> out;
    // The replace flag becomes part of the text, so one comparison of strings covers name, value
    // and flag: NO_AT_BRIDGE with the value 1 gives "NO_AT_BRIDGE=1" when it replaces and
    // "NO_AT_BRIDGE?=1" when it does not. The order is kept, so the tests fix that too.
    for (const auto& s : env) out.push_back(s.name + (s.replace ? "=" : "?=") + s.value);
    return out;
}

}  // namespace

TEST(StartPlan, OneDecisionFromWhatTheProgramFound) {
    struct Case {
        const char* what;
        StartFacts program;
        BusFacts buses;
        uid_t euid;
        const char* stop_line;  // "": the window starts
        bool make_list_folder;
        bool join_session_bus;
        std::vector<std::string> environment;
        std::vector<std::string> lines;
        // Its ending depends on the bus: with none joined there is nobody to hand over to, while
        // on a joined bus the other program must be somewhere else. A start that stops has no such
        // line.
        const char* already_running_line;
    };
    // Expected whenever no live session bus is found, whether none was named or the named one is
    // dead. The two bus addresses marked "=" replace what was inherited, so a dead address does
    // not live on in the environment; the entries marked "?=" give way to a value already set.
    const std::vector<std::string> no_buses = {"DBUS_SESSION_BUS_ADDRESS=disabled:",
                                               "GIO_USE_POWER_PROFILE_MONITOR?=dbus", "AT_SPI_BUS_ADDRESS=disabled:",
                                               "WEBKIT_A11Y_BUS_ADDRESS?=", "NO_AT_BRIDGE=1"};
    // The root case differs from the first one only in the user id and the extra line, which shows
    // that being root changes nothing else in the plan. In the last case the stop line comes with
    // an otherwise empty plan, even though its session bus is live.
    const Case cases[] = {
        {"build tree, no session bus",
         build_tree,
         {},
         1000,
         "",
         false,
         false,
         no_buses,
         {},
         "orvanta: already running with the lists in /src/orvanta/bin (no session bus to hand over to)"},
        {"installed, on a live session bus with an accessibility bus",
         installed,
         {live_bus, std::nullopt, a11y_bus},
         1000,
         "",
         true,
         true,
         {"AT_SPI_BUS_ADDRESS=" + a11y_bus},
         {},
         "orvanta: already running with the lists in /home/ann/.local/share/orvanta (not on this session bus)"},
        {"a session bus whose socket is gone is no bus",
         installed,
         {dead_bus, std::nullopt, std::nullopt},
         1000,
         "",
         true,
         false,
         no_buses,
         {},
         "orvanta: already running with the lists in /home/ann/.local/share/orvanta (no session bus to hand over to)"},
        {"as root: one line more",
         build_tree,
         {},
         0,
         "",
         false,
         false,
         no_buses,
         {"orvanta: running as root; web pages run with root's rights"},
         "orvanta: already running with the lists in /src/orvanta/bin (no session bus to hand over to)"},
        {"installed for a user with neither home nor XDG_DATA_HOME: no window",
         installed_no_home,
         {live_bus, std::nullopt, std::nullopt},
         1000,
         "orvanta: no home folder to keep the lists in (neither HOME nor XDG_DATA_HOME names one)",
         false,
         false,
         {},
         {},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case and captured by reference below, so it counts the questions of
        // this one plan only.
        int asked = 0;
        StartEnvironment env{c.program,
                             layout,
                             "orvanta-webkit.so",
                             c.buses,
                             [](std::string_view a) { return a == live_bus || a == a11y_bus; },
                             [&asked] {
                                 ++asked;
                                 return std::optional<std::string>();
                             },
                             c.euid};
        const StartPlan plan = plan_start(env);
        // A plan without a stop line and the table's "" compare as equal this way.
        EXPECT_EQ(plan.stop_line.value_or(""), c.stop_line);
        EXPECT_EQ(plan.make_list_folder, c.make_list_folder);
        EXPECT_EQ(plan.join_session_bus, c.join_session_bus);
        EXPECT_EQ(settings(plan.environment), c.environment);
        EXPECT_EQ(plan.lines, c.lines);
        EXPECT_EQ(plan.already_running_line, c.already_running_line);
        // The case without a home folder has a live session bus and no accessibility address, yet
        // it expects 0 as well: a start that stops asks the bus nothing.
        EXPECT_EQ(asked, 0);  // the display named a live one, or there is no session bus to ask
    }
}

TEST(StartPlan, TheSessionBusIsAskedForTheAccessibilityBusOnlyWhenNothingElseNamesOne) {
    int asked = 0;
    // The same as the installed case on a live bus in the table above, except that the third bus
    // fact is empty. That gap is what makes plan_start call the last function, whose answer is an
    // address the liveness check accepts.
    StartEnvironment env{installed,
                         layout,
                         "orvanta-webkit.so",
                         {live_bus, std::nullopt, std::nullopt},
                         [](std::string_view a) { return a == live_bus || a == a11y_bus; },
                         [&asked] {
                             ++asked;
                             return std::optional<std::string>(a11y_bus);
                         },
                         1000};
    const StartPlan plan = plan_start(env);
    // Exactly one call: the answer is used for the setting without asking again.
    EXPECT_EQ(asked, 1);
    // The setting is the same as when the accessibility address came with the bus facts, so its
    // source makes no difference to the environment.
    EXPECT_EQ(settings(plan.environment), std::vector<std::string>{"AT_SPI_BUS_ADDRESS=" + a11y_bus});
    EXPECT_EQ(plan.paths.list_folder, "/home/ann/.local/share/orvanta");
    EXPECT_EQ(plan.paths.instance_name, "org.example.orvanta");
}

TEST(StartPlan, AListFolderThatCannotBeMadeStillGetsTheWindow) {
    using orvanta::judge_list_folder;
    using orvanta::MadeFolder;
    // At most one of stop_line and line is filled in a case, and a notice comes only with a line.
    struct Case {
        MadeFolder made;
        const char* stop_line;  // "": the window starts
        const char* line;
        const char* notice;
    };
    // Only the notice takes the folder from this argument; the other texts are built from what the
    // MadeFolder says.
    const char* folder = "/home/ann/.local/share/orvanta";
    // A ready folder starts the window and its text, if any, is passed on unchanged, so it must
    // already begin with "orvanta: ". The other kinds bring a bare reason that gets the prefix
    // here. no_base and failed stop the start, while not_made lets it go on and tells the user
    // twice, in a line and in a notice, that the lists last only until the program ends.
    const Case cases[] = {
        {{MadeFolder::ready, ""}, "", "", ""},
        {{MadeFolder::ready,
          "orvanta: others can write into /x (mode 2775); they can change or replace what is kept there"},
         "",
         "orvanta: others can write into /x (mode 2775); they can change or replace what is kept there",
         ""},
        {{MadeFolder::no_base, "/nonexistent/home does not exist"},
         "orvanta: no home folder to keep the lists in (/nonexistent/home does not exist)",
         "",
         ""},
        {{MadeFolder::failed, "/home/ann/.local/share/orvanta belongs to another user"},
         "orvanta: /home/ann/.local/share/orvanta belongs to another user",
         "",
         ""},
        {{MadeFolder::not_made, "cannot create /home/ann/.local: Read-only file system"},
         "",
         "orvanta: cannot create /home/ann/.local: Read-only file system; the lists are kept only until the program "
         "ends",
         "The lists cannot be saved to /home/ann/.local/share/orvanta (cannot create /home/ann/.local: Read-only file "
         "system).\nThey are kept only until the program ends."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made.text);
        const auto verdict = judge_list_folder(c.made, folder);
        EXPECT_EQ(verdict.stop_line.value_or(""), c.stop_line);
        EXPECT_EQ(verdict.line, c.line);
        EXPECT_EQ(verdict.notice, c.notice);
    }
}
