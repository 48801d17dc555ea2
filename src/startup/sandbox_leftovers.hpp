#pragma once
// What the web engine's sandbox leaves behind: for each web process, a
// folder .flatpak/webkit-<pid>-<n> in the user's runtime folder (its cache
// folder when there is none), named after the program that started it. The
// engine never removes them; the program removes its own at exit, and at
// start those of earlier runs that no longer run.
// Plain C++: whether a process runs comes in as a function.
#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace orvanta {

// Removes the folders .flatpak/webkit-<pid>-<n> in `runtime_folder` whose
// pid is `this_program` (at its end; -1 while the engine may still be making
// them) or one that `running` says is gone. Only folders of
// this user, never through a link, and inside them only what is not a
// folder. Gives the number of folders removed.
int remove_sandbox_leftovers(const std::filesystem::path& runtime_folder, pid_t this_program,
                             const std::function<bool(pid_t)>& running);

// Whether a process of this pid runs now (one of another user counts).
bool process_runs(pid_t pid);

}  // namespace orvanta
