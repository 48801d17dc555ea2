#pragma once
// Where the program finds its help page and web engine module, and where it
// keeps the two lists, its one-program lock and the engine's site data.
//
// A program folder that holds help.htm or the engine module beside the
// program (the build tree's bin/, a portable copy) keeps everything there.
// The installed program finds help.htm and the module relative to its own
// folder, so any prefix or staging folder works, and keeps the lists in the
// user's data folder, $XDG_DATA_HOME/orvanta (default ~/.local/share/orvanta).
// Plain C++: no toolkit types.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace orvanta {

// Reverse DNS of the publisher's domain, orvanta.example.org: the desktop
// entry, icon, metadata, window class and single-instance name use it.
inline constexpr std::string_view app_id = "org.example.orvanta";
inline constexpr std::string_view help_file_name = "help.htm";

// The installed tree, relative to the installed program's folder (bin/).
struct InstallLayout {
    std::filesystem::path help_folder;    // e.g. ../share/orvanta
    std::filesystem::path module_folder;  // e.g. ../lib/x86_64-linux-gnu/orvanta
};
// The layout this build installs.
InstallLayout built_install_layout();

// What the program sees when it starts.
struct StartFacts {
    std::filesystem::path program_folder;  // absolute
    bool help_beside = false;              // help.htm lies beside the program
    bool module_beside = false;            // so does the engine module
    std::string xdg_data_home;             // $XDG_DATA_HOME; empty when unset
    std::filesystem::path home;            // the user's home folder
    std::string xdg_runtime_dir;           // $XDG_RUNTIME_DIR; empty when unset
};

enum class ListPlace { beside_program, user_data };

struct ProgramPaths {
    ListPlace place = ListPlace::beside_program;
    std::filesystem::path help_file;
    std::filesystem::path module_file;
    std::filesystem::path list_folder;     // file3.dtt, file4.dtt and the lock; empty: no home
    std::filesystem::path list_base;       // there already: list_folder is made below it
    std::filesystem::path engine_data;     // the engine's cookies and site storage...
    std::filesystem::path engine_cache;    // ...and its cache: both inside list_folder
    std::string instance_name;             // the single-instance name on the session bus
    std::filesystem::path runtime_folder;  // $XDG_RUNTIME_DIR when it is absolute; else empty
};

// The decision alone: no file is looked at. The installed program of a user
// with neither a home nor $XDG_DATA_HOME gets no list folder.
ProgramPaths choose_program_paths(const StartFacts& facts, const InstallLayout& layout, std::string_view module_name);

// The facts of this process: its own folder, what lies beside it, the environment.
StartFacts this_program_facts(std::string_view module_name);

// The file-system calls folder making uses; tests make them fail.
struct FolderOps {
    std::function<int(const std::filesystem::path& folder)> make;                   // mkdir at 0700
    std::function<int(const std::filesystem::path& path, struct stat& st)> status;  // stat: follows links
    FolderOps();
};

struct MadeFolder {
    enum Outcome {
        ready,
        no_base,   // the base folder is not there
        not_made,  // a missing folder could not be created (a read-only home, a full disk)
        failed,    // what is there is no folder of this user's
    } outcome;
    // not ready: why. ready: empty, or the one line that warns of a folder
    // others can write into.
    std::string text;
};

// Makes `folder` below `base`, which must be there already: each missing
// folder is created at mode 0700; an existing one, or a link to one, is used
// as it stands, its mode never changed. Refuses what is not a folder and a
// folder of another user.
MadeFolder make_folder_below(const std::filesystem::path& base, const std::filesystem::path& folder,
                             const FolderOps& ops = {});

}  // namespace orvanta
