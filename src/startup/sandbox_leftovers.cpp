/*
 * Clears out per-process sandbox folders whose owner has ended. Every step works on open
 * descriptors rather than on paths: the runtime folder, .flatpak in it, then each matching folder,
 * which is emptied and removed by name from its parent. pid_of() decides which names count, and
 * the caller's function decides which pids are still alive. What cannot be opened or removed is
 * passed over and not counted.
 */
#include "startup/sandbox_leftovers.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

namespace orvanta {

namespace {

// The pid in "webkit-<pid>-<n>", both numbers plain decimal; else nothing.
std::optional<pid_t> pid_of(std::string_view name) {
    constexpr std::string_view prefix = "webkit-";
    if (name.substr(0, prefix.size()) != prefix) return std::nullopt;
    name.remove_prefix(prefix.size());
    const auto dash = name.find('-');
    // Both numbers must be there: "webkit--4" and "webkit-12-" give nothing, "webkit-12-4" goes on
    // with 12.
    if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return std::nullopt;
    pid_t pid = 0;
    const auto [end, err] = std::from_chars(name.data(), name.data() + dash, pid);
    // A number too large for pid_t sets err, and "12x" stops short of the dash. Zero is refused
    // because kill() takes it for a process group.
    if (err != std::errc() || end != name.data() + dash || pid <= 0) return std::nullopt;
    for (const char c : name.substr(dash + 1))
        if (c < '0' || c > '9') return std::nullopt;
    return pid;
}

// The names in an open folder (the descriptor stays open).
std::vector<std::string> names_in(int dir_fd) {
    std::vector<std::string> names;
    // closedir() closes the descriptor it was given, so the stream gets a copy. Both share one
    // read position, hence the rewind.
    const int fd = ::dup(dir_fd);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* e = ::readdir(dir)) {
        const std::string_view n = e->d_name;
        if (n != "." && n != "..") names.emplace_back(n);
    }
    ::closedir(dir);
    return names;
}

// A folder of this user's at `name` in `parent`, opened without following a link.
int open_own_folder(int parent, const char* name) {
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    // Asked of the open descriptor, so the owner checked is that of the folder then used.
    if (::fstat(fd, &st) != 0 || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

int remove_sandbox_leftovers(const std::filesystem::path& runtime_folder, pid_t this_program,
                             const std::function<bool(pid_t)>& running) {
    if (!runtime_folder.is_absolute()) return 0;
    const int base = ::open(runtime_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base < 0) return 0;
    const int flatpak = open_own_folder(base, ".flatpak");
    ::close(base);
    if (flatpak < 0) return 0;
    int removed = 0;
    for (const auto& name : names_in(flatpak)) {
        const auto pid = pid_of(name);
        // With this_program 500, webkit-500-1 goes without asking running(); webkit-600-1 goes
        // only if running(600) is false.
        if (!pid || (*pid != this_program && running(*pid))) continue;
        const int folder = open_own_folder(flatpak, name.c_str());
        if (folder < 0) continue;  // a link, a file, another user's
        for (const auto& inside : names_in(folder)) {
            struct stat st {};
            if (::fstatat(folder, inside.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
                ::unlinkat(folder, inside.c_str(), 0);
        }
        ::close(folder);
        // Fails while anything is left inside, so a folder holding a subfolder stays and is not
        // counted.
        if (::unlinkat(flatpak, name.c_str(), AT_REMOVEDIR) == 0) ++removed;
    }
    ::close(flatpak);
    return removed;
}

bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace orvanta
