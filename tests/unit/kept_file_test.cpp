// A kept file on a real disk: read as hostile input, saved only where SAVE's
// rule lets it, and looked at again just before it is replaced.
#include "lists/kept_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/fsuid.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/bytes.hpp"
#include "support/failing_reads.hpp"
#include "support/temp_folder.hpp"

namespace fs = std::filesystem;
using orvanta::KeptFile;
using orvanta::SaveResult;
using orvanta::SaveStep;
using orvanta::test::file_bytes;
using orvanta::test::TempFolder;
using orvanta::test::write_bytes;

namespace {

// The questions a save asked, answered with `answer`.
struct Asker {
    bool answer = false;
    std::vector<SaveStep> asked;
    orvanta::SaveAsk ask() {
        return [this](SaveStep q) {
            asked.push_back(q);
            return answer;
        };
    }
};

// Lets a test act once the new file is complete and before the last look,
// as another program could.
struct ActBeforeLastLook : orvanta::SaveFileOps {
    std::function<void()> act;
    mutable int looks = 0;
    void before_last_look() const override {
        if (looks++ == 0 && act) act();
    }
};

// Another program's save: a new file renamed over the name.
void replaced_by_another_program(const fs::path& file, const std::string& bytes) {
    write_bytes(file.string() + ".theirs", bytes);
    fs::rename(file.string() + ".theirs", file);
}

// The names in `dir` that a save left beside the file.
std::vector<std::string> leftovers(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().ends_with(".tmp")) out.push_back(e.path().filename().string());
    return out;
}

}  // namespace

// A file that is not a list: read, remembered, saved unasked while nobody
// else touched it, and again after its own save.
TEST(KeptFile, ReadsRemembersAndSavesAFileOfItsOwn) {
    TempFolder dir;
    const fs::path path = dir / "recent.txt";
    write_bytes(path, "one\ntwo\n");
    KeptFile file(path);
    const auto got = file.read(1000, "list of texts");
    EXPECT_EQ(got.bytes, "one\ntwo\n");
    EXPECT_FALSE(got.unread);
    ASSERT_TRUE(got.stamp);
    EXPECT_EQ(file.what_was_read(), got.what_was_read());
    Asker asker;
    EXPECT_TRUE(file.save("three\n", asker.ask()).saved());
    EXPECT_TRUE(file.save("four\n", asker.ask()).saved());
    EXPECT_TRUE(asker.asked.empty());
    EXPECT_EQ(file_bytes(path), "four\n");
    EXPECT_EQ(file.what_was_read().stamp, orvanta::file_stamp(path));

    // Over the limit: not read at all, and never replaced unasked.
    write_bytes(path, std::string(1001, 'x'));
    const auto big = file.read(1000, "list of texts");
    EXPECT_EQ(big.bytes, "");
    EXPECT_EQ(big.unread,
              "Cannot allocate memory: the file holds 1,001 bytes, more than a list of texts can be read from");
    EXPECT_FALSE(file.save("small\n", asker.ask()).saved());
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_part_read});
    EXPECT_EQ(file_bytes(path), std::string(1001, 'x'));
    EXPECT_EQ(file.read(1001, "list of texts").bytes, std::string(1001, 'x'));  // exactly at the limit: read
}

// A file read in part, then another program's change to it, each asked
// about; Cancel writes nothing, Replace writes, and then nothing is asked.
TEST(KeptFile, AsksAboutAPartReadOrChangedFileAndWritesOnlyWhenTold) {
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    write_bytes(path, "\"a\"\r\n\"b\"\r\n\"c\"\r\n");
    KeptFile file(path);
    EXPECT_EQ(file.read(1000, "list", orvanta::test::ReadsFailingAt(10, EIO)).unread,
              "Input/output error after 10 of 15 bytes");
    EXPECT_EQ(file.next_step(), SaveStep::ask_part_read);
    Asker asker;
    const SaveResult declined = file.save("\"a\"\r\n", asker.ask());
    EXPECT_EQ(declined.outcome, SaveResult::Outcome::declined);
    EXPECT_FALSE(declined.error);
    EXPECT_EQ(file_bytes(path), "\"a\"\r\n\"b\"\r\n\"c\"\r\n");
    asker.answer = true;
    EXPECT_TRUE(file.save("\"a\"\r\n", asker.ask()).saved());
    EXPECT_EQ(asker.asked, (std::vector<SaveStep>{SaveStep::ask_part_read, SaveStep::ask_part_read}));
    EXPECT_EQ(file_bytes(path), "\"a\"\r\n");

    EXPECT_EQ(file.next_step(), SaveStep::save);
    replaced_by_another_program(path, "\"theirs\"\r\n");
    EXPECT_EQ(file.next_step(), SaveStep::ask_changed);
    asker = {};
    EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask()).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(file_bytes(path), "\"theirs\"\r\n");
    asker.answer = true;
    EXPECT_TRUE(file.save("\"mine\"\r\n", asker.ask()).saved());
    EXPECT_TRUE(file.save("\"mine again\"\r\n", asker.ask()).saved());
    EXPECT_EQ(asker.asked, (std::vector<SaveStep>{SaveStep::ask_changed, SaveStep::ask_changed}));
    EXPECT_EQ(file_bytes(path), "\"mine again\"\r\n");
    EXPECT_TRUE(leftovers(dir).empty());
}

// Rewritten in place by another program with as many bytes, within the same
// second: only the nanoseconds of its time tell it apart, and they do.
TEST(KeptFile, AFileRewrittenInPlaceWithinTheSameSecondIsAskedAbout) {
    TempFolder dir;
    const fs::path path = dir / "file4.dtt";
    write_bytes(path, "\"abc\"\r\n");
    KeptFile file(path);
    const auto stamp = file.read(1000, "list").stamp;
    ASSERT_TRUE(stamp);
    const auto set_time = [&](std::int64_t ns) {
        const timespec times[2] = {{0, UTIME_OMIT}, {ns / 1'000'000'000, ns % 1'000'000'000}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << std::strerror(errno);
    };
    {
        std::FILE* f = std::fopen(path.c_str(), "r+");
        ASSERT_TRUE(f);
        std::fputs("\"xyz\"\r\n", f);
        std::fclose(f);
    }
    // The same second as the read, one nanosecond on (or back, where the read fell on a whole second).
    const std::int64_t other_ns =
        stamp->modified_ns % 1'000'000'000 == 0 ? stamp->modified_ns + 1 : stamp->modified_ns - 1;
    set_time(other_ns);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    if (st.st_mtim.tv_nsec != other_ns % 1'000'000'000) GTEST_SKIP() << "this file system keeps no nanoseconds";
    ASSERT_EQ(st.st_mtim.tv_sec, stamp->modified_ns / 1'000'000'000);
    ASSERT_EQ(static_cast<std::uint64_t>(st.st_size), stamp->size);
    Asker asker;
    EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask()).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_changed});
    EXPECT_EQ(file_bytes(path), "\"xyz\"\r\n");
}

// Another program's copy put in its place with the same size and, to the
// nanosecond, the same time (as a copy that keeps times does): only the
// file's identity tells it apart, and it does.
TEST(KeptFile, AnotherFileOfTheSameSizeAndTimePutInItsPlaceIsAskedAbout) {
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    write_bytes(path, "\"abc\"\r\n");
    KeptFile file(path);
    const auto stamp = file.read(1000, "list").stamp;
    ASSERT_TRUE(stamp);
    const fs::path theirs = dir / "theirs";
    write_bytes(theirs, "\"xyz\"\r\n");
    const timespec times[2] = {{0, UTIME_OMIT},
                               {stamp->modified_ns / 1'000'000'000, stamp->modified_ns % 1'000'000'000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, theirs.c_str(), times, 0), 0) << std::strerror(errno);
    fs::rename(theirs, path);
    const auto now = orvanta::file_stamp(path);
    ASSERT_TRUE(now);
    ASSERT_EQ(now->size, stamp->size);
    ASSERT_EQ(now->modified_ns, stamp->modified_ns);
    ASSERT_NE(now->inode, stamp->inode);
    Asker asker;
    EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask()).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_changed});
    EXPECT_EQ(file_bytes(path), "\"xyz\"\r\n");
}

// A file that gets shorter while it is read is read as far as it then goes,
// once: the end of a file is no error and no reason to read on.
TEST(KeptFile, AFileThatShrinksWhileItIsReadGivesWhatItStillHeld) {
    struct EndsAt : orvanta::ReadFileOps {
        std::size_t at;
        mutable std::size_t done = 0;
        mutable int ends = 0;
        explicit EndsAt(std::size_t at) : at(at) {}
        ssize_t read(int fd, void* data, std::size_t size) const override {
            if (done >= at) {
                if (++ends > 100) return errno = EIO, -1;  // a reader that never stops fails here, not by hanging
                return 0;
            }
            const ssize_t n = ::read(fd, data, std::min(size, at - done));
            if (n > 0) done += static_cast<std::size_t>(n);
            return n;
        }
    };
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    write_bytes(path, "\"a\"\r\n\"b\"\r\n\"c\"\r\n");
    const EndsAt ops(10);
    const auto got = orvanta::read_kept_file(path, 1000, "list", ops);
    EXPECT_EQ(got.bytes, "\"a\"\r\n\"b\"\r\n");
    EXPECT_EQ(got.unread, std::nullopt);
    EXPECT_EQ(ops.ends, 1);
}

// A file that is there but may not be read is no empty file: it says why,
// and SAVE asks before it replaces what was never read. Root reads any file:
// there the reading thread gives up root's rights to files first.
TEST(KeptFile, AFileThatMayNotBeReadSaysWhyAndIsNotReplacedUnasked) {
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    write_bytes(path, "\"abc\"\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0711), 0);  // its name can be looked up, its bytes not read
    KeptFile file(path);
    orvanta::KeptFileBytes got;
    bool refused = false;
    std::thread reader([&] {
        const bool root = ::geteuid() == 0;
        if (root) ::setfsuid(65534);  // this thread alone
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        refused = fd < 0 && errno == EACCES;
        if (fd >= 0) ::close(fd);
        if (refused) got = file.read(1000, "list");
        if (root) ::setfsuid(0);
    });
    reader.join();
    if (!refused) GTEST_SKIP() << "this user reads the file all the same";
    EXPECT_EQ(got.bytes, "");
    EXPECT_EQ(got.unread, "Permission denied");
    EXPECT_TRUE(got.stamp);
    Asker asker;
    EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask()).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_part_read});
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    EXPECT_EQ(file_bytes(path), "\"abc\"\r\n");
}

// The write replaces only what the save began with: where something else
// stands there by the time the write looks, it writes nothing.
TEST(KeptFile, AWriteReplacesOnlyWhatItWasToldStandsThere) {
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    write_bytes(path, "\"theirs\"\r\n");
    const orvanta::OnDisk nothing_there{};
    const auto w = orvanta::write_kept_file(path, "\"mine\"\r\n", orvanta::SaveFileOps{}, nothing_there);
    EXPECT_TRUE(w.changed_meanwhile);
    EXPECT_FALSE(w.error);
    EXPECT_FALSE(w.written);
    EXPECT_EQ(file_bytes(path), "\"theirs\"\r\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file3.dtt"});
    const auto replaced =
        orvanta::write_kept_file(path, "\"mine\"\r\n", orvanta::SaveFileOps{}, orvanta::look_at(path));
    EXPECT_FALSE(replaced.changed_meanwhile);
    EXPECT_EQ(replaced.written, orvanta::file_stamp(path));
    EXPECT_EQ(file_bytes(path), "\"mine\"\r\n");
}

// SAVE looks again just before it replaces: a file put there while the new
// one was written is asked about as any change is; what stands there then
// is what the question is about.
TEST(KeptFile, AFileReplacedWhileTheNewOneIsWrittenIsAskedAbout) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> meanwhile;
        bool answer;
        std::vector<SaveStep> asked;
        const char* left;  // the bytes at the name afterwards; nullptr: none
    };
    const Case cases[] = {
        {"another program's file renamed over it, Cancel",
         [](const fs::path& p) { replaced_by_another_program(p, "\"theirs\"\r\n"); },
         false,
         {SaveStep::ask_changed},
         "\"theirs\"\r\n"},
        {"another program's file renamed over it, Replace",
         [](const fs::path& p) { replaced_by_another_program(p, "\"theirs\"\r\n"); },
         true,
         {SaveStep::ask_changed},
         "\"mine\"\r\n"},
        {"rewritten in place",
         [](const fs::path& p) { write_bytes(p, "\"theirs, longer\"\r\n"); },
         false,
         {SaveStep::ask_changed},
         "\"theirs, longer\"\r\n"},
        {"removed: nothing to lose", [](const fs::path& p) { fs::remove(p); }, false, {}, "\"mine\"\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const fs::path path = dir / "file3.dtt";
        write_bytes(path, "\"old\"\r\n");
        KeptFile file(path);
        file.read(1000, "list");
        ActBeforeLastLook ops;
        ops.act = [&] { c.meanwhile(path); };
        Asker asker;
        asker.answer = c.answer;
        const SaveResult result = file.save("\"mine\"\r\n", asker.ask(), ops);
        EXPECT_FALSE(result.error) << result.error->message();
        EXPECT_EQ(result.saved(), std::string(c.left) == "\"mine\"\r\n");
        EXPECT_EQ(asker.asked, c.asked);
        EXPECT_EQ(file_bytes(path), c.left);
        EXPECT_TRUE(leftovers(dir).empty()) << leftovers(dir)[0];
    }
}

// A file that appears, or a FIFO put there, while the new file is written.
TEST(KeptFile, WhatAppearsWhileTheNewFileIsWrittenIsNeverReplacedUnasked) {
    TempFolder dir;
    const fs::path path = dir / "file3.dtt";
    KeptFile file(path);
    EXPECT_EQ(file.read(1000, "list").stamp, std::nullopt);
    ActBeforeLastLook ops;
    ops.act = [&] { write_bytes(path, "\"theirs\"\r\n"); };
    Asker asker;
    EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask(), ops).outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_changed});
    EXPECT_EQ(file_bytes(path), "\"theirs\"\r\n");

    fs::remove(path);
    ops.looks = 0;
    ops.act = [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); };
    const SaveResult result = file.save("\"mine\"\r\n", asker.ask(), ops);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->reason, "it is a named pipe (FIFO), not a file");
    EXPECT_TRUE(fs::is_fifo(path));
    EXPECT_TRUE(leftovers(dir).empty());

    // Saved without asking: the replacement is an error, and the other file stays.
    fs::remove(path);
    write_bytes(path, "\"old\"\r\n");
    ops.looks = 0;
    ops.act = [&] { replaced_by_another_program(path, "\"theirs\"\r\n"); };
    const auto error = orvanta::save_list_file(path, {"mine"}, ops);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->reason, "another program replaced it while the list was being saved");
    EXPECT_EQ(file_bytes(path), "\"theirs\"\r\n");
}

// SAVE replaces only a plain file: a FIFO or a socket at the end of the
// file's link fails with the usual message, and is left as it was.
TEST(KeptFile, AFifoOrASocketIsRefusedAndAMissingFileIsFine) {
    TempFolder dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, (dir / "socket").c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    fs::create_symlink("pipe", dir / "file3.dtt");
    fs::create_symlink("socket", dir / "file4.dtt");
    fs::create_symlink("nowhere.dtt", dir / "file5.dtt");
    struct Case {
        const char* name;
        const char* target;
        const char* reason;  // nullptr: saved
    };
    for (const Case& c :
         {Case{"file3.dtt", "pipe", "it is a named pipe (FIFO), not a file"},
          Case{"file4.dtt", "socket", "it is a socket, not a file"}, Case{"file5.dtt", "nowhere.dtt", nullptr}}) {
        SCOPED_TRACE(c.name);
        KeptFile file(dir / c.name);
        EXPECT_EQ(file.read(1000, "list").bytes, "");  // read as a missing file
        Asker asker;
        const SaveResult result = file.save("\"a\"\r\n", asker.ask());
        EXPECT_TRUE(asker.asked.empty());
        if (!c.reason) {
            EXPECT_TRUE(result.saved());
            EXPECT_EQ(file_bytes(dir / c.target), "\"a\"\r\n");
            continue;
        }
        EXPECT_EQ(result.outcome, SaveResult::Outcome::failed);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->file, dir / c.target);
        EXPECT_EQ(result.error->message(), "The list could not be saved to " + (dir / c.target).string() + ": " +
                                               c.reason + ".\nThe file was left as it was, and the list is unchanged.");
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
    EXPECT_TRUE(fs::is_socket(dir / "socket"));
    EXPECT_TRUE(fs::is_symlink(dir / "file3.dtt"));
    EXPECT_TRUE(leftovers(dir).empty());
    ::close(sock);
}

// Abandoned save files of any kept file go, named as its saves name them.
TEST(KeptFile, AbandonedSaveFilesOfTheNamedFilesAreRemoved) {
    TempFolder dir;
    for (const char* n : {".recent.txt.0123abcd.tmp", ".watch.txt.0123abcd.tmp", ".file3.dtt.0123abcd.tmp"})
        write_bytes(dir / n, "x");
    orvanta::remove_abandoned_save_files(dir.path(), {"recent.txt"});
    EXPECT_EQ(dir.names(), (std::vector<std::string>{".file3.dtt.0123abcd.tmp", ".watch.txt.0123abcd.tmp"}));
}

// A list file that is a link: the last look goes from the list's own name,
// so that a file renamed over the link itself while the new one is written
// is asked about too, and neither it nor the link's target is replaced unasked.
TEST(KeptFile, AFileRenamedOverTheLinkWhileTheNewOneIsWrittenIsAskedAbout) {
    TempFolder dir;
    fs::create_directory(dir / "synced");
    const fs::path target = dir / "synced" / "file3.dtt";
    const fs::path path = dir / "file3.dtt";
    write_bytes(target, "\"old\"\r\n");
    fs::create_symlink(target, path);
    KeptFile file(path);
    file.read(1000, "list");
    ActBeforeLastLook ops;
    ops.act = [&] { replaced_by_another_program(path, "\"theirs\"\r\n"); };
    Asker asker;
    const SaveResult result = file.save("\"mine\"\r\n", asker.ask(), ops);
    EXPECT_EQ(result.outcome, SaveResult::Outcome::declined);
    EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_changed});
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(file_bytes(path), "\"theirs\"\r\n");
    EXPECT_EQ(file_bytes(target), "\"old\"\r\n");
    EXPECT_TRUE(leftovers(dir).empty());
    EXPECT_TRUE(leftovers(dir / "synced").empty());
}

namespace {

// Looks through the system, except that the first look fails with `error`.
struct FirstLookFails : orvanta::ReadFileOps {
    explicit FirstLookFails(int e) : error(e) {}
    int error;
    int stat(const char*, struct stat*) const override {
        errno = error;
        return -1;
    }
};

}  // namespace

// Only a missing file reads as nothing at all. A name that cannot be looked
// at, or what is no file, gives no bytes and says why; SAVE then refuses it
// for the same reason, and nothing there changes.
TEST(KeptFile, WhatCannotBeLookedAtOrIsNoFileSaysWhyAndIsRefused) {
    TempFolder dir;
    fs::create_symlink("loop.dtt", dir / "file3.dtt");
    fs::create_symlink("file3.dtt", dir / "loop.dtt");
    write_bytes(dir / "plain", "x");
    fs::create_directory(dir / "folder.dtt");
    ASSERT_EQ(::mkfifo((dir / "pipe.dtt").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        const char* reason;
    };
    for (const Case& c : {Case{dir / "file3.dtt", "Too many levels of symbolic links"},
                          Case{dir / "plain" / "file4.dtt", "Not a directory"},  // through a plain file
                          Case{dir / "folder.dtt", "Is a directory"},
                          Case{dir / "pipe.dtt", "it is a named pipe (FIFO), not a file"}}) {
        SCOPED_TRACE(c.path);
        KeptFile file(c.path);
        const orvanta::KeptFileBytes got = file.read(1000, "list");
        EXPECT_EQ(got.bytes, "");
        EXPECT_EQ(got.unread, c.reason);
        EXPECT_FALSE(got.stamp);
        Asker asker;
        const SaveResult result = file.save("\"mine\"\r\n", asker.ask());
        EXPECT_TRUE(asker.asked.empty());
        EXPECT_EQ(result.outcome, SaveResult::Outcome::failed);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->reason, c.reason);
    }
    EXPECT_EQ(fs::read_symlink(dir / "file3.dtt"), "loop.dtt");
    EXPECT_EQ(fs::read_symlink(dir / "loop.dtt"), "file3.dtt");
    EXPECT_EQ(file_bytes(dir / "plain"), "x");
    EXPECT_TRUE(fs::is_directory(dir / "folder.dtt"));
    EXPECT_TRUE(fs::is_empty(dir / "folder.dtt"));
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.dtt"));
    EXPECT_TRUE(leftovers(dir).empty());
    // A link to nothing is a missing file: nothing to say, and saved unasked.
    fs::create_symlink("nowhere.dtt", dir / "file5.dtt");
    KeptFile missing(dir / "file5.dtt");
    EXPECT_FALSE(missing.read(1000, "list").unread);
    Asker asker;
    EXPECT_TRUE(missing.save("\"mine\"\r\n", asker.ask()).saved());
    EXPECT_TRUE(asker.asked.empty());
}

// A file hidden at the start (a folder on the way not searched, an I/O
// error) and there later was never read: SAVE asks before it replaces it.
TEST(KeptFile, AFileThatCouldNotBeLookedAtIsNeverReplacedUnasked) {
    TempFolder dir;
    const fs::path locked = dir / "locked", path = locked / "file3.dtt";
    fs::create_directory(locked);
    write_bytes(path, "\"abc\"\r\n");
    struct Case {
        const char* what;
        std::function<orvanta::KeptFileBytes(KeptFile&)> read;  // as the start reads it
        const char* reason;
    };
    const Case cases[] = {
        {"an I/O error", [](KeptFile& f) { return f.read(1000, "list", FirstLookFails(EIO)); }, "Input/output error"},
        {"a folder on the way that may not be searched",
         [&](KeptFile& f) {
             // Root searches any folder: the reading thread gives up root's rights first.
             orvanta::KeptFileBytes got;
             EXPECT_EQ(::chmod(locked.c_str(), 0), 0);
             std::thread reader([&] {
                 const bool root = ::geteuid() == 0;
                 if (root) ::setfsuid(65534);  // this thread alone
                 got = f.read(1000, "list");
                 if (root) ::setfsuid(0);
             });
             reader.join();
             EXPECT_EQ(::chmod(locked.c_str(), 0700), 0);
             return got;
         },
         "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeptFile file(path);
        const orvanta::KeptFileBytes got = c.read(file);
        EXPECT_EQ(got.bytes, "");
        EXPECT_EQ(got.unread, c.reason);
        EXPECT_FALSE(got.stamp);
        Asker asker;
        EXPECT_EQ(file.save("\"mine\"\r\n", asker.ask()).outcome, SaveResult::Outcome::declined);
        EXPECT_EQ(asker.asked, std::vector<SaveStep>{SaveStep::ask_changed});
        EXPECT_EQ(file_bytes(path), "\"abc\"\r\n");
        asker.answer = true;
        EXPECT_TRUE(file.save("\"mine\"\r\n", asker.ask()).saved());
        EXPECT_EQ(file_bytes(path), "\"mine\"\r\n");
        write_bytes(path, "\"abc\"\r\n");
    }
}
