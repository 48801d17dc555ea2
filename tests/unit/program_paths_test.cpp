// Where the program looks for its files and keeps its lists: the decision as a
// table, and the private folders it makes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "startup/program_paths.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::choose_program_paths;
using orvanta::InstallLayout;
using orvanta::ListPlace;
using orvanta::make_private_folder;
using orvanta::ProgramPaths;
using orvanta::StartFacts;
using orvanta::test::TempFolder;

namespace {
const InstallLayout layout{"../share/orvanta", "../lib/x86_64-linux-gnu/orvanta"};
constexpr const char* module = "orvanta-webkit.so";

mode_t mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::stat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}
}  // namespace

TEST(ProgramPaths, ListFolderFollowsWhereTheProgramRuns) {
    struct Case {
        const char* what;
        StartFacts facts;
        ListPlace place;
        const char* list_folder;
        const char* help_file;
        const char* module_file;
    };
    const Case cases[] = {
        {"build tree: help.htm and the module beside the program",
         {"/src/orvanta/bin", true, true, "", "/home/ann"},
         ListPlace::beside_program,
         "/src/orvanta/bin",
         "/src/orvanta/bin/help.htm",
         "/src/orvanta/bin/orvanta-webkit.so"},
        {"portable copy with help.htm, XDG_DATA_HOME set: still beside the program",
         {"/media/stick/orvanta", true, false, "/home/ann/data", "/home/ann"},
         ListPlace::beside_program,
         "/media/stick/orvanta",
         "/media/stick/orvanta/help.htm",
         "/media/stick/orvanta/orvanta-webkit.so"},
        {"portable copy with only the module beside it",
         {"/opt/orv", false, true, "", "/home/ann"},
         ListPlace::beside_program,
         "/opt/orv",
         "/opt/orv/help.htm",
         "/opt/orv/orvanta-webkit.so"},
        {"installed under /usr, no XDG_DATA_HOME",
         {"/usr/bin", false, false, "", "/home/ann"},
         ListPlace::user_data,
         "/home/ann/.local/share/orvanta",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"installed under /usr/local, XDG_DATA_HOME set",
         {"/usr/local/bin", false, false, "/var/tmp/ann-data", "/home/ann"},
         ListPlace::user_data,
         "/var/tmp/ann-data/orvanta",
         "/usr/local/share/orvanta/help.htm",
         "/usr/local/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"staged install (DESTDIR): help and module found in the staging tree",
         {"/tmp/stage/usr/bin", false, false, "/tmp/t/data/", "/tmp/t/home"},
         ListPlace::user_data,
         "/tmp/t/data/orvanta",
         "/tmp/stage/usr/share/orvanta/help.htm",
         "/tmp/stage/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"a relative XDG_DATA_HOME is ignored",
         {"/usr/bin", false, false, "data", "/home/ann"},
         ListPlace::user_data,
         "/home/ann/.local/share/orvanta",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
        {"installed, no home and no XDG_DATA_HOME: no folder for the lists",
         {"/usr/bin", false, false, "", ""},
         ListPlace::user_data,
         "",
         "/usr/share/orvanta/help.htm",
         "/usr/lib/x86_64-linux-gnu/orvanta/orvanta-webkit.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramPaths p = choose_program_paths(c.facts, layout, module);
        EXPECT_EQ(p.place, c.place);
        EXPECT_EQ(p.list_folder, fs::path(c.list_folder));
        EXPECT_EQ(p.help_file, fs::path(c.help_file));
        EXPECT_EQ(p.module_file, fs::path(c.module_file));
        // The engine's data moves with the lists.
        if (p.list_folder.empty()) continue;
        EXPECT_EQ(p.engine_data, fs::path(c.list_folder) / "web" / "data");
        EXPECT_EQ(p.engine_cache, fs::path(c.list_folder) / "web" / "cache");
    }
}

TEST(ProgramPaths, OneInstanceNamePerListFolder) {
    const auto name = [](StartFacts f) { return choose_program_paths(f, layout, module).instance_name; };
    // The installed program in its usual folder answers to the application id itself.
    EXPECT_EQ(name({"/usr/bin", false, false, "", "/home/ann"}), "org.example.orvanta");
    EXPECT_EQ(name({"/usr/local/bin", false, false, "/home/ann/.local/share", "/home/ann"}), "org.example.orvanta");

    const std::set<std::string> names = {
        name({"/usr/bin", false, false, "", "/home/ann"}),
        name({"/usr/bin", false, false, "/var/tmp/data", "/home/ann"}),
        name({"/src/orvanta/bin", true, true, "", "/home/ann"}),
        name({"/src/orvanta/bin-demo", true, true, "", "/home/ann"}),
    };
    EXPECT_EQ(names.size(), 4u);
    for (const auto& n : names) {
        SCOPED_TRACE(n);
        // A valid bus name: elements of letters, digits and _ that do not start with a digit.
        EXPECT_EQ(n.rfind("org.example.orvanta", 0), 0u);
        EXPECT_LE(n.size(), 255u);
        EXPECT_EQ(n.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_."),
                  std::string::npos);
        EXPECT_EQ(n.find(".."), std::string::npos);
        for (std::size_t dot = n.find('.'); dot != std::string::npos; dot = n.find('.', dot + 1))
            EXPECT_FALSE(std::isdigit(static_cast<unsigned char>(n[dot + 1])));
    }
    // The same folder gives the same name every time.
    EXPECT_EQ(name({"/src/orvanta/bin", true, true, "", "/home/ann"}),
              name({"/src/orvanta/bin", true, false, "", "/home/bob"}));
}

TEST(PrivateFolder, CreatesMissingFoldersAtMode0700) {
    const TempFolder root;
    const fs::path data = root / "home" / ".local" / "share" / "orvanta";
    fs::create_directories(root / "home");
    ::chmod((root / "home").c_str(), 0755);
    ::umask(022);
    EXPECT_EQ(make_private_folder(data), std::nullopt);
    EXPECT_EQ(mode_of(root / "home"), 0755u);  // an existing parent is left as it was
    EXPECT_EQ(mode_of(root / "home" / ".local"), 0700u);
    EXPECT_EQ(mode_of(root / "home" / ".local" / "share"), 0700u);
    EXPECT_EQ(mode_of(data), 0700u);
    // Once more: nothing to do, no error.
    EXPECT_EQ(make_private_folder(data), std::nullopt);
}

TEST(PrivateFolder, TakesAwayOthersAccessToAnExistingFolder) {
    // As the web engine left it before: 0755, with site data inside.
    const TempFolder root;
    const fs::path data = root / "orvanta";
    fs::create_directories(data / "storage");
    ::chmod(data.c_str(), 0755);
    ::chmod((data / "storage").c_str(), 0755);
    EXPECT_EQ(make_private_folder(data), std::nullopt);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(data / "storage"), 0755u);  // only the folder itself: the rest is the engine's
}

TEST(PrivateFolder, RefusesWhatIsNotAFolder) {
    const TempFolder root;
    {
        std::FILE* f = std::fopen((root / "file").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_NE(make_private_folder(root / "file"), std::nullopt);
    EXPECT_NE(make_private_folder(root / "file" / "below"), std::nullopt);
    // A FIFO where the folder should be: refused without waiting for a writer.
    ASSERT_EQ(::mkfifo((root / "fifo").c_str(), 0600), 0);
    EXPECT_NE(make_private_folder(root / "fifo"), std::nullopt);
}

TEST(PrivateFolder, RefusesAFolderOfAnotherUser) {
    const TempFolder root;
    const fs::path theirs = root / "theirs";
    fs::create_directories(theirs);
    ::chmod(theirs.c_str(), 0755);
    if (::chown(theirs.c_str(), ::geteuid() + 1, ::getegid()) != 0) {
        GTEST_SKIP() << "only root can give a folder away";
    }
    const auto error = make_private_folder(theirs);
    ASSERT_NE(error, std::nullopt);
    EXPECT_NE(error->find("another user"), std::string::npos) << *error;
    EXPECT_EQ(mode_of(theirs), 0755u);  // and it is left alone
}
