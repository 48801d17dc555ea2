// Where the program looks for its files and keeps its lists: the decision as a
// table, and the private folders it makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "startup/program_paths.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::choose_program_paths;
using orvanta::FolderOps;
using orvanta::InstallLayout;
using orvanta::ListPlace;
using orvanta::MadeFolder;
using orvanta::make_folder_below;
using orvanta::ProgramPaths;
using orvanta::StartFacts;
using orvanta::test::TempFolder;

namespace {
// Both paths are relative to the folder the program is in: from /usr/bin, "../share/orvanta" must
// come out as /usr/share/orvanta, and from /tmp/stage/usr/bin as /tmp/stage/usr/share/orvanta.
const InstallLayout layout{"../share/orvanta", "../lib/x86_64-linux-gnu/orvanta"};
constexpr const char* module = "orvanta-webkit.so";

// Follows links, so a path that is a link gives the mode of the folder it leads to. If stat fails
// the expectation fails, the zeroed struct gives 0, and the test goes on.
mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    // 07777 keeps the set-group-ID bit as well as the permissions, so 02775 can be compared whole.
    return st.st_mode & 07777;
}
}  // namespace

// One of help.htm or the module beside the program is enough to keep the lists there. With
// neither, they go to an "orvanta" folder below XDG_DATA_HOME or, failing that, below .local/share
// in the home.
TEST(ProgramPaths, ListFolderFollowsWhereTheProgramRuns) {
    struct Case {
        const char* what;
        // Filled by position: the program's folder, whether help.htm is beside it, whether the
        // module is beside it, XDG_DATA_HOME, the home. The last value is empty throughout these
        // tests.
        StartFacts facts;
        ListPlace place;
        // Empty means that there is nowhere to keep the lists; the help and module paths are still
        // expected then.
        const char* list_folder;
        // Where the file is looked for, not proof that it exists: the copy with only the module
        // still expects /opt/orv/help.htm.
        const char* help_file;
        const char* module_file;
    };
    // The flags stand in for what would be on disk, so none of these folders has to exist. A
    // trailing slash must make no difference: "/tmp/t/data/" gives /tmp/t/data/orvanta.
    const Case cases[] = {
        {"build tree: help.htm and the module beside the program",
         {"/src/orvanta/bin", true, true, "", "/home/ann", ""},
         ListPlace::beside_program,
         "/src/orvanta/bin",
         "/src/orvanta/bin/help.htm",
         "/src/orvanta/bin/orvanta-webkit.so"},
        {"portable copy with help.htm, XDG_DATA_HOME set: still beside the program",
         {"/media/stick/orvanta", true, false, "/home/ann/data", "/home/ann", ""},
         ListPlace::beside_program,
         "/media/stick/orvanta",
         "/media/stick/orvanta/help.htm",
         "/media/stick/orvanta/orvanta-webkit.so"},
        {"portable copy with only the module beside it",
         {"/opt/orv", false, true, "", "/home/ann", ""},
         ListPlace::beside_program,
         "/opt/orv",
         "/opt/orv/help.htm",
         "/opt/orv/orvanta-webkit.so"},
        {"installed under /usr, no XDG_DATA_HOME",
         {"/usr/bin", false, false, "", "/home/ann", ""},
         ListPlace::user_data,
         "/home/ann/.local/share/orvanta",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"installed under /usr/local, XDG_DATA_HOME set",
         {"/usr/local/bin", false, false, "/var/tmp/ann-data", "/home/ann", ""},
         ListPlace::user_data,
         "/var/tmp/ann-data/orvanta",
         "/usr/local/share/orvanta/help.htm",
         "/usr/local/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"staged install (DESTDIR): help and module found in the staging tree",
         {"/tmp/stage/usr/bin", false, false, "/tmp/t/data/", "/tmp/t/home", ""},
         ListPlace::user_data,
         "/tmp/t/data/orvanta",
         "/tmp/stage/usr/share/orvanta/help.htm",
         "/tmp/stage/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"a relative XDG_DATA_HOME is ignored",
         {"/usr/bin", false, false, "data", "/home/ann", ""},
         ListPlace::user_data,
         "/home/ann/.local/share/orvanta",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"installed, no home and no XDG_DATA_HOME: no folder for the lists",
         {"/usr/bin", false, false, "", "", ""},
         ListPlace::user_data,
         "",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramPaths p = choose_program_paths(c.facts, layout, module);
        EXPECT_EQ(p.place, c.place);
        // Paths compare element by element without looking at the disk, so the result must already
        // be normalised: /usr/bin/../share would not equal /usr/share.
        EXPECT_EQ(p.list_folder, fs::path(c.list_folder));
        EXPECT_EQ(p.help_file, fs::path(c.help_file));
        EXPECT_EQ(p.module_file, fs::path(c.module_file));
        // The engine's data moves with the lists.
        if (p.list_folder.empty()) continue;
        // Reached only with a list folder; an empty one would turn the expected value into the
        // relative path web/data.
        EXPECT_EQ(p.engine_data, fs::path(c.list_folder) / "web" / "data");
        EXPECT_EQ(p.engine_cache, fs::path(c.list_folder) / "web" / "cache");
    }
}

TEST(ProgramPaths, OneInstanceNamePerListFolder) {
    // Takes the facts by value so that a braced list can be passed straight in.
    const auto name = [](StartFacts f) { return choose_program_paths(f, layout, module).instance_name; };
    // The installed program in its usual folder answers to the application id itself.
    EXPECT_EQ(name({"/usr/bin", false, false, "", "/home/ann", ""}), "org.example.orvanta");
    // XDG_DATA_HOME spells out the default here, so the list folder is again
    // /home/ann/.local/share/orvanta. The name must follow that folder, not the program's own
    // folder or whether the variable is set.
    EXPECT_EQ(name({"/usr/local/bin", false, false, "/home/ann/.local/share", "/home/ann", ""}), "org.example.orvanta");

    // A set drops duplicates, so two list folders sharing a name would leave fewer than four. The
    // last two differ only in "-demo", at the end of the path.
    const std::set<std::string> names = {
        name({"/usr/bin", false, false, "", "/home/ann", ""}),
        name({"/usr/bin", false, false, "/var/tmp/data", "/home/ann", ""}),
        name({"/src/orvanta/bin", true, true, "", "/home/ann", ""}),
        name({"/src/orvanta/bin-demo", true, true, "", "/home/ann", ""}),
    };
    EXPECT_EQ(names.size(), 4u);
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        // A valid bus name: elements of letters, digits and _ that do not start with a digit.
        EXPECT_EQ(n.rfind("org.example.orvanta", 0), 0u);
        // 255 characters is the longest name D-Bus accepts, however long the list folder's path
        // is.
        EXPECT_LE(n.size(), 255u);
        // Neither a slash nor a hyphen is in the set, so a path such as /src/orvanta/bin-demo
        // cannot go into the name as it is.
        EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_."),
                  std::string::npos);
        // Two dots together would mean an empty element, which a bus name may not have.
        EXPECT_EQ(n.find(".."), std::string::npos);
        // Looks at the character after each dot, where an element begins. Reading at dot + 1 stays
        // within bounds even for a final dot, since a string yields a null character at its size.
        for (std::size_t dot = n.find('.'); dot != std::string::npos; dot = n.find('.', dot + 1))
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(n[dot + 1])));
    }
    // The same folder gives the same name every time.
    EXPECT_EQ(name({"/src/orvanta/bin", true, true, "", "/home/ann", ""}),
              name({"/src/orvanta/bin", true, false, "", "/home/bob", ""}));
}

// The base is the folder that has to be there already; what is missing between it and the list
// folder may be made. It is the home by default, and the parent of XDG_DATA_HOME when that is set.
TEST(ProgramPaths, FoldersAreMadeOnlyBelowOneThatIsThere) {
    struct Case {
        StartFacts facts;
        const char* list_base;
    };
    // The trailing slash has to go before the parent is taken: "/tmp/t/data/" must give /tmp/t,
    // while the plain parent_path of that text is /tmp/t/data. The root has no parent and stays
    // "/".
    const Case cases[] = {
        {{"/usr/bin", false, false, "", "/home/ann", ""}, "/home/ann"},
        {{"/usr/bin", false, false, "", "/nonexistent/home/", ""},
         "/nonexistent/home"},                                                    // the home itself, never above
        {{"/usr/bin", false, false, "/tmp/t/data/", "/home/ann", ""}, "/tmp/t"},  // XDG_DATA_HOME may be made
        {{"/usr/bin", false, false, "/", "/home/ann", ""}, "/"},
        {{"/src/orvanta/bin", true, true, "", "", ""}, "/src/orvanta/bin"},  // beside the program: nothing is made
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list_base);
        const ProgramPaths p = choose_program_paths(c.facts, layout, module);
        EXPECT_EQ(p.list_base, fs::path(c.list_base));
        // Empty would mean no relative path can be formed between the two. Beside the program both
        // are the same folder, which gives "." and passes; for /home/ann it is
        // .local/share/orvanta.
        EXPECT_FALSE(p.list_folder.lexically_relative(p.list_base).empty());
    }
}

namespace {
// A call that fails with `err` for the path ending in `suffix`.
struct FailAt {
    // With none, as in the rows that give {}, every call goes through to the real one.
    enum Call { none, make, status } call = none;
    // Compared with a slash put in front, so it matches whole path elements: "home" fits ROOT/home
    // but not ROOT/myhome.
    const char* suffix = "";
    int err = 0;
};
}  // namespace

// Works on real folders in a temp folder, except for the failures named by FailAt. Those are
// injected because permissions alone do not stop a privileged user, and a full disk cannot be
// arranged here.
TEST(PrivateFolder, MakesOnlyWhatIsMissingAndNeverChangesAMode) {
    // In each case the folder tree below the root is built by `setup`, then
    // "home/.local/share/orvanta" is made below "home".
    struct Case {
        const char* what;
        std::function<bool(const fs::path& root)> setup;  // false: this user cannot set it up
        FailAt fail;
        // The rows tell three refusals apart: no_base when the home is absent or not a folder,
        // not_made when creating a folder fails, and failed when something already there cannot be
        // used.
        MadeFolder::Outcome outcome;
        std::string text;  // with ROOT for the temp folder
        // Paths are relative to the temp folder. Folders that existed beforehand are listed too,
        // to show that their mode was left alone.
        std::vector<std::pair<const char*, mode_t>> modes;
        std::vector<const char*> missing;
    };
    // The mode is set by chmod afterwards because the umask would cut down one given at creation.
    // Only the last folder gets it; its new parents keep what the umask leaves, 0755 under 022.
    const auto dir = [](const fs::path& p, mode_t mode) {
        fs::create_directories(p);
        return ::chmod(p.c_str(), mode) == 0;
    };
    const Case cases[] = {
        {"a fresh home: three new folders, each 0700; the home as it was",
         [&](const fs::path& r) { return dir(r / "home", 0755); },
         {},
         MadeFolder::ready,
         "",
         {{"home", 0755}, {"home/.local", 0700}, {"home/.local/share", 0700}, {"home/.local/share/orvanta", 0700}},
         {}},
        {"an existing list folder that others can read is used as it stands",
         [&](const fs::path& r) { return dir(r / "home/.local/share/orvanta", 0755); },
         {},
         MadeFolder::ready,
         "",
         {{"home/.local/share/orvanta", 0755}},
         {}},
        {"a shared folder others can write into: a warning, no chmod",
         [&](const fs::path& r) { return dir(r / "home/.local/share/orvanta", 02775); },
         {},
         MadeFolder::ready,
         "orvanta: others can write into ROOT/home/.local/share/orvanta (mode 2775); they can change or replace what "
         "is kept there",
         {{"home/.local/share/orvanta", 02775}},
         {}},
        {"a link to a shared folder: the folder it leads to keeps its mode",
         [&](const fs::path& r) {
             // The link is made before the folder it points to, which is allowed; dir then makes
             // the target and gives it its mode.
             fs::create_directories(r / "home/.local/share");
             fs::create_directory_symlink(r / "shared", r / "home/.local/share/orvanta");
             return dir(r / "shared", 02775);
         },
         {},
         MadeFolder::ready,
         "orvanta: others can write into ROOT/home/.local/share/orvanta (mode 2775); they can change or replace what "
         "is kept there",
         {{"shared", 02775}},
         {}},
        {"a link to a private folder is used as it stands",
         [&](const fs::path& r) {
             // Here the link is part way down, so the list folder has to be made through it, as
             // elsewhere/orvanta with mode 0700.
             fs::create_directories(r / "home/.local");
             fs::create_directory_symlink(r / "elsewhere", r / "home/.local/share");
             return dir(r / "elsewhere", 0751);
         },
         {},
         MadeFolder::ready,
         "",
         {{"elsewhere", 0751}, {"elsewhere/orvanta", 0700}},
         {}},
        {"a home that does not exist: nothing is made, not even above it",
         [](const fs::path&) { return true; },
         {},
         MadeFolder::no_base,
         "ROOT/home does not exist",
         {},
         {"home"}},
        {"a home that is a file",
         [](const fs::path& r) {
             // The temporary stream closes at the end of the statement, leaving an empty file.
             std::ofstream(r / "home") << "";
             return true;
         },
         {},
         MadeFolder::no_base,
         "ROOT/home is not a folder",
         {},
         {}},
        {"a file where a folder should be",
         [&](const fs::path& r) {
             // The home itself is in order, so the outcome is failed rather than no_base: the
             // obstacle is below the base.
             if (!dir(r / "home", 0755)) return false;
             std::ofstream(r / "home/.local") << "";
             return true;
         },
         {},
         MadeFolder::failed,
         "ROOT/home/.local is not a folder",
         {},
         {"home/.local/share"}},
        {"a FIFO where the list folder should be: refused without waiting for a writer",
         [&](const fs::path& r) {
             // Opening a FIFO for reading normally blocks until a writer comes, so an
             // implementation that opened it that way would hang the test instead of failing it.
             fs::create_directories(r / "home/.local/share");
             return ::mkfifo((r / "home/.local/share/orvanta").c_str(), 0600) == 0;
         },
         {},
         MadeFolder::failed,
         "ROOT/home/.local/share/orvanta is not a folder",
         {},
         {}},
        {"a read-only home",
         [&](const fs::path& r) { return dir(r / "home", 0555); },
         {FailAt::make, "home/.local", EROFS},
         MadeFolder::not_made,
         "cannot create ROOT/home/.local: Read-only file system",
         {{"home", 0555}},
         {"home/.local"}},
        {"no room for a folder part way down",
         [&](const fs::path& r) { return dir(r / "home", 0755); },
         {FailAt::make, "share/orvanta", ENOSPC},
         MadeFolder::not_made,
         "cannot create ROOT/home/.local/share/orvanta: No space left on device",
         {{"home/.local/share", 0700}},
         {"home/.local/share/orvanta"}},
        {"a home this user may not enter",
         [&](const fs::path& r) { return dir(r / "home", 0700); },
         {FailAt::status, "home", EACCES},
         MadeFolder::failed,
         "ROOT/home: Permission denied",
         {},
         {"home/.local"}},
        {"another user's list folder is refused and left alone",
         [&](const fs::path& r) {
             // Giving a folder to another user id normally needs privilege; without it chown
             // fails, setup returns false and the case is passed over.
             return dir(r / "home/.local/share/orvanta", 0755) &&
                    ::chown((r / "home/.local/share/orvanta").c_str(), ::geteuid() + 1, ::getegid()) == 0;
         },
         {},
         MadeFolder::failed,
         "ROOT/home/.local/share/orvanta belongs to another user",
         {{"home/.local/share/orvanta", 0755}},
         {}},
    };
    ::umask(022);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new root for each case, so that folders left by one cannot satisfy or upset the next.
        const TempFolder root;
        if (!c.setup(root)) {
            SCOPED_TRACE("this user cannot set the case up");
            continue;
        }
        FolderOps ops;
        // Kept apart from ops so that the replacements below can pass calls on; going through
        // ops.make from inside its own replacement would recurse without end.
        const FolderOps real;
        // "share/orvanta" becomes "/share/orvanta", which fits ROOT/home/.local/share/orvanta but
        // not ROOT/home/.local/share, so the folders above are still made. The size check comes
        // first because the subtraction is unsigned and would wrap for a shorter path.
        const auto fails = [&c](FailAt::Call call, const fs::path& p) {
            const std::string s = p.string(), suffix = std::string("/") + c.fail.suffix;
            return c.fail.call == call && s.size() >= suffix.size() &&
                   s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
        };
        // Fails the way the system call does: the comma expression sets errno first, then yields
        // -1. The expected text, such as "No space left on device", comes from that errno.
        ops.make = [&](const fs::path& p) {
            if (fails(FailAt::make, p)) return errno = c.fail.err, -1;
            return real.make(p);
        };
        ops.status = [&](const fs::path& p, struct stat& st) {
            if (fails(FailAt::status, p)) return errno = c.fail.err, -1;
            return real.status(p, st);
        };
        const MadeFolder made = make_folder_below(root / "home", root / "home/.local/share/orvanta", ops);
        EXPECT_EQ(made.outcome, c.outcome);
        std::string text = c.text;
        // The temp folder's name is known only at run time. One replacement is enough, as no
        // expected text holds ROOT twice.
        if (const auto at = text.find("ROOT"); at != std::string::npos) text.replace(at, 4, root.path().string());
        EXPECT_EQ(made.text, text);
        for (const auto& [path, mode] : c.modes) EXPECT_EQ(mode_of(root / path), mode) << path;
        // A path below a plain file counts as absent, so home/.local/share can be checked even
        // where home/.local is a file.
        for (const char* path : c.missing) EXPECT_FALSE(fs::exists(root / path)) << path;
    }
}
