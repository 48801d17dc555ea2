#pragma once
// The engine's web processes that this process started (its descendants only:
// other tests and programs run the same binaries).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace orvanta::test {

inline std::set<int> web_processes() {
    std::set<int> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink(entry.path() / "exe", ec);
        if (ec || exe.filename() != "WebKitWebProcess") continue;
        // Check exe, not the command line: with the sandbox, bwrap has the same one.
        for (int pid = std::stoi(name); pid > 1;) {
            std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
            std::string skip;
            int ppid = 0;
            stat >> skip >> skip >> skip >> ppid;
            if (!stat || ppid == getpid()) {
                if (stat) pids.insert(std::stoi(name));
                break;
            }
            pid = ppid;
        }
    }
    return pids;
}

// True while the process runs (a zombie no longer counts).
inline bool process_runs(int pid) {
    std::error_code ec;
    return std::filesystem::exists("/proc/" + std::to_string(pid) + "/exe", ec) &&
           !std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec).empty();
}

}  // namespace orvanta::test
