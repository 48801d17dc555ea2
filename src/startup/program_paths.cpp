#include "startup/program_paths.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "text/system_reason.hpp"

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

}  // namespace

InstallLayout built_install_layout() { return {ORVANTA_HELP_FOLDER_FROM_BIN, ORVANTA_MODULE_FOLDER_FROM_BIN}; }

ProgramPaths choose_program_paths(const StartFacts& facts, const InstallLayout& layout, std::string_view module_name) {
    ProgramPaths paths;
    if (fs::path(facts.xdg_runtime_dir).is_absolute()) paths.runtime_folder = facts.xdg_runtime_dir;
    const fs::path& bin = facts.program_folder;
    // The XDG rule: a relative $XDG_DATA_HOME is invalid and ignored.
    // Folders are made only below one that is there: $XDG_DATA_HOME may be
    // made in its parent, ~/.local/share in the home folder.
    fs::path data_home, base;
    if (!facts.xdg_data_home.empty() && fs::path(facts.xdg_data_home).is_absolute()) {
        data_home = fs::path(facts.xdg_data_home).lexically_normal();
        if (!data_home.has_filename()) data_home = data_home.parent_path();
        base = data_home.parent_path();
    } else if (facts.home.is_absolute()) {
        base = facts.home.lexically_normal();
        if (!base.has_filename() && base != base.root_path()) base = base.parent_path();
        data_home = base / ".local" / "share";
    }
    const fs::path default_user_folder =
        facts.home.is_absolute() ? (facts.home / ".local" / "share" / "orvanta").lexically_normal() : fs::path();

    if (facts.help_beside || facts.module_beside) {
        paths.place = ListPlace::beside_program;
        paths.help_file = bin / help_file_name;
        paths.module_file = bin / module_name;
        paths.list_folder = bin;
        paths.list_base = bin;
    } else {
        paths.place = ListPlace::user_data;
        paths.help_file = (bin / layout.help_folder / help_file_name).lexically_normal();
        paths.module_file = (bin / layout.module_folder / module_name).lexically_normal();
        if (data_home.empty()) return paths;  // no folder for the lists: the caller says so
        paths.list_folder = (data_home / "orvanta").lexically_normal();
        paths.list_base = base;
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
    if (const char* r = std::getenv("XDG_RUNTIME_DIR")) facts.xdg_runtime_dir = r;
    if (const char* h = std::getenv("HOME"); h && *h) {
        facts.home = h;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        facts.home = pw->pw_dir;
    }
    return facts;
}

FolderOps::FolderOps()
    : make([](const fs::path& folder) { return ::mkdir(folder.c_str(), 0700); }),
      status([](const fs::path& path, struct stat& st) { return ::stat(path.c_str(), &st); }) {}

MadeFolder make_folder_below(const fs::path& base, const fs::path& folder, const FolderOps& ops) {
    struct stat st {};
    if (ops.status(base, st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {MadeFolder::no_base, base.string() + " does not exist"};
        return {MadeFolder::failed, base.string() + ": " + system_reason(errno)};
    }
    if (!S_ISDIR(st.st_mode)) return {MadeFolder::no_base, base.string() + " is not a folder"};
    const fs::path below = folder.lexically_normal().lexically_relative(base.lexically_normal());
    if (below.empty() || *below.begin() == "..")
        return {MadeFolder::failed, folder.string() + " is not in " + base.string()};

    // From the top down, so that each new folder is private as it is made.
    // What is there already (or a link to it) is used as it stands.
    fs::path partial = base;
    for (const auto& part : below) {
        if (part == ".") continue;
        partial /= part;
        if (ops.make(partial) == 0) continue;
        if (errno != EEXIST)
            return {MadeFolder::not_made, "cannot create " + partial.string() + ": " + system_reason(errno)};
        if (ops.status(partial, st) != 0) return {MadeFolder::failed, partial.string() + ": " + system_reason(errno)};
        if (!S_ISDIR(st.st_mode)) return {MadeFolder::failed, partial.string() + " is not a folder"};
    }
    if (ops.status(partial, st) != 0) return {MadeFolder::failed, partial.string() + ": " + system_reason(errno)};
    if (!S_ISDIR(st.st_mode)) return {MadeFolder::failed, partial.string() + " is not a folder"};
    if (st.st_uid != ::geteuid()) return {MadeFolder::failed, partial.string() + " belongs to another user"};
    if ((st.st_mode & 022) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return {MadeFolder::ready, "orvanta: others can write into " + partial.string() + " (mode " + mode +
                                       "); they can change or replace what is kept there"};
    }
    return {MadeFolder::ready, ""};
}

}  // namespace orvanta
