#pragma once
// What the program does at start, decided in one place before any window:
// where its files are, whether it joins the session bus (and a later launch
// hands over to it), what GTK and the engine are told about the buses, and
// what it says on standard error. main() carries the plan out.
// Plain C++: the probes come in as values and functions.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "startup/bus_addresses.hpp"
#include "startup/program_paths.hpp"

namespace orvanta {

// What the program found when it started.
struct StartEnvironment {
    StartFacts program;  // its own folder, what lies beside it, HOME, XDG_DATA_HOME
    InstallLayout layout;
    std::string module_name;  // the engine module's file name
    BusFacts buses;
    LiveTest live;                        // whether a bus address takes a connection now
    AskSessionBus ask_accessibility_bus;  // asked only when nothing else names a live one
    uid_t effective_uid = 0;
};

struct StartPlan {
    std::optional<std::string> stop_line;  // no window: say this and end with status 1
    ProgramPaths paths;
    bool make_list_folder = false;        // the user's data folder: made private before anything else
    bool join_session_bus = false;        // own the instance name there; later launches hand over
    std::vector<EnvSetting> environment;  // set before GTK and the engine start
    std::vector<std::string> lines;       // said on standard error as the program starts
    std::string already_running_line;     // said when another program holds the list folder
};

StartPlan plan_start(const StartEnvironment& env);

// The one line of a start that has no folder to keep the lists in.
std::string no_home_line(const std::string& why);

// What a start does once it has tried to make the list folder. A folder that
// cannot be made (a read-only home) still gets the window, with the lists in
// memory and a message box; what is there but is no folder of the user's
// ends the start.
struct ListFolderVerdict {
    std::optional<std::string> stop_line;  // no window: say this and end with status 1
    std::string line;                      // for standard error; empty: none
    std::string notice;                    // a message box once the window shows; empty: none
};
ListFolderVerdict judge_list_folder(const MadeFolder& made, const std::filesystem::path& folder);

}  // namespace orvanta
