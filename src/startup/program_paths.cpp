#include "startup/program_paths.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Set by the build from the install folders (cmake/install.cmake).
#if !defined(ORVANTA_HELP_FOLDER_FROM_BIN) || !defined(ORVANTA_MODULE_FOLDER_FROM_BIN)
#error "the build gives the installed help and module folders"
#endif

namespace orvanta {

namespace fs = std::filesystem;

namespace {
// A short stable name for a folder: FNV-1a of its path, in hex.
std::string folder_tag(const fs::path& folder) {
    std::uint64_t h = 14695981039346656037ull;
    for (const unsigned char c : folder.string()) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

std::string reason(int err) {
    char buf[256];
    return strerror_r(err, buf, sizeof buf);  // the GNU form returns the text
}
}  // namespace

InstallLayout built_install_layout() { return {ORVANTA_HELP_FOLDER_FROM_BIN, ORVANTA_MODULE_FOLDER_FROM_BIN}; }

ProgramPaths choose_program_paths(const StartFacts& facts, const InstallLayout& layout, std::string_view module_name) {
    ProgramPaths paths;
    const fs::path& bin = facts.program_folder;
    // The XDG rule: a relative $XDG_DATA_HOME is invalid and ignored.
    fs::path data_home;
    if (!facts.xdg_data_home.empty() && fs::path(facts.xdg_data_home).is_absolute())
        data_home = facts.xdg_data_home;
    else if (facts.home.is_absolute())
        data_home = facts.home / ".local" / "share";
    const fs::path default_user_folder =
        facts.home.is_absolute() ? (facts.home / ".local" / "share" / "orvanta").lexically_normal() : fs::path();

    if (facts.help_beside || facts.module_beside) {
        paths.place = ListPlace::beside_program;
        paths.help_file = bin / help_file_name;
        paths.module_file = bin / module_name;
        paths.list_folder = bin;
    } else {
        paths.place = ListPlace::user_data;
        paths.help_file = (bin / layout.help_folder / help_file_name).lexically_normal();
        paths.module_file = (bin / layout.module_folder / module_name).lexically_normal();
        if (data_home.empty()) return paths;  // no folder for the lists: the caller says so
        paths.list_folder = (data_home / "orvanta").lexically_normal();
    }
    paths.engine_data = paths.list_folder / "web" / "data";
    paths.engine_cache = paths.list_folder / "web" / "cache";
    // The session bus is the user's own; one name per list folder, and the
    // plain application id for the installed program's usual folder.
    paths.instance_name = std::string(app_id);
    if (paths.list_folder != default_user_folder) paths.instance_name += ".f" + folder_tag(paths.list_folder);
    return paths;
}

StartFacts this_program_facts(std::string_view module_name) {
    StartFacts facts;
    std::error_code ec;
    const auto exe = fs::read_symlink("/proc/self/exe", ec);
    facts.program_folder = ec ? fs::current_path() : exe.parent_path();
    facts.help_beside = fs::exists(facts.program_folder / help_file_name, ec);
    facts.module_beside = fs::exists(facts.program_folder / module_name, ec);
    if (const char* x = std::getenv("XDG_DATA_HOME")) facts.xdg_data_home = x;
    if (const char* h = std::getenv("HOME"); h && *h) {
        facts.home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        facts.home = pw->pw_dir;
    }
    return facts;
}

std::optional<std::string> make_private_folder(const fs::path& folder) {
    // Create from the top down so that each new folder gets 0700 as it is made.
    fs::path partial;
    for (const auto& part : folder.lexically_normal()) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return "cannot create " + partial.string() + ": " + reason(errno);
    }
    // The checks and the mode change apply to the folder actually opened (a
    // symlink's target); a FIFO or device put in its place is refused at once.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return folder.string() + ": " + reason(errno);
    struct stat st {};
    std::optional<std::string> error;
    if (::fstat(fd, &st) != 0) {
        error = folder.string() + ": " + reason(errno);
    } else if (st.st_uid != ::geteuid()) {
        error = folder.string() + " belongs to another user";
    } else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0) {
        error = "cannot make " + folder.string() + " private: " + reason(errno);
    }
    ::close(fd);
    return error;
}

}  // namespace orvanta
