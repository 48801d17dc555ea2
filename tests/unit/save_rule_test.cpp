// SAVE's decision, from what was read and what stands at the name now.
#include "lists/save_rule.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using orvanta::FileRead;
using orvanta::FileStamp;
using orvanta::OnDisk;
using orvanta::SaveStep;

namespace {

// 2026-12-19 02:52:21, and half a second into it.
constexpr std::int64_t second = 1'797'648'741LL * 1'000'000'000;
// The third value, 15, is the size the part-read cases speak of ("after 10 of 15 bytes"). The half
// second leaves room on both sides, so a stamp moved by one nanosecond either way still lies in
// the same second and only a comparison at full precision sees it.
const FileStamp read_stamp{2049, 131074, 15, second + 500'000'000};

// An OnDisk made with no values has to mean that nothing stands at the name: the tables expect
// SAVE to go ahead on it, even after a part read.
OnDisk missing() { return {}; }
// Mode and path are fixed, so two of these differ only in their stamp.
OnDisk regular(FileStamp s) { return {OnDisk::Kind::regular, s, 0644, "/lists/file3.dtt", {}}; }
// Something stands at the name that is no regular file. It carries a reason in place of a stamp,
// and the step expected for it is refuse.
OnDisk other(const char* why) { return {OnDisk::Kind::other, {}, 0, "/lists/file3.dtt", why}; }
OnDisk unknown(const char* why) { return {OnDisk::Kind::unknown, {}, 0, "/lists/file3.dtt", why}; }

// The stamp comes in by value, so the change is made to a copy and read_stamp stays as it is for
// the next case. The lambdas passed here capture nothing, which lets them convert to a plain
// function pointer.
FileStamp with(FileStamp s, void (*change)(FileStamp&)) {
    change(s);
    return s;
}

// The tests compare these words instead of the enum values, so that a failure prints a readable
// step. Each step therefore needs a word of its own here.
const char* name(SaveStep s) {
    switch (s) {
        case SaveStep::save:
            return "save";
        case SaveStep::ask_part_read:
            return "ask part read";
        case SaveStep::ask_changed:
            return "ask changed";
        case SaveStep::refuse:
            return "refuse";
    }
    return "?";
}

}  // namespace

TEST(SaveRule, WhatWasReadAndWhatStandsThereNow) {
    // The four reads combine a stamp or none with an error or none. A stamp with an error is a
    // file read in part; an error without a stamp is a name that could not even be looked at.
    const FileRead whole{read_stamp, std::nullopt};
    const FileRead part{read_stamp, "Input/output error after 10 of 15 bytes"};
    const FileRead nothing{std::nullopt, std::nullopt};
    const FileRead not_looked_at{std::nullopt, "Input/output error"};
    struct Case {
        const char* what;
        FileRead read;
        OnDisk now;
        SaveStep step;
    };
    // What stands there now decides first: nothing means save, and anything but a regular file
    // means refuse. Only for a regular file are the stamps compared, and a difference in any one
    // field asks about the change. That question goes before the one about a part read, which is
    // asked only when the stamps are equal.
    const Case cases[] = {
        {"equal", whole, regular(read_stamp), SaveStep::save},
        {"part-read, still there as read", part, regular(read_stamp), SaveStep::ask_part_read},
        {"changed: written since, longer", whole,
         regular(with(read_stamp, [](FileStamp& s) { s.size = 31, s.modified_ns += 2'000'000'000; })),
         SaveStep::ask_changed},
        {"rewritten in place with as many bytes within the same second", whole,
         regular(with(read_stamp, [](FileStamp& s) { s.modified_ns += 1; })), SaveStep::ask_changed},
        {"written within the same second, a nanosecond earlier (a clock set back)", whole,
         regular(with(read_stamp, [](FileStamp& s) { s.modified_ns -= 1; })), SaveStep::ask_changed},
        {"put there by a rename: another file, same size and time", whole,
         regular(with(read_stamp, [](FileStamp& s) { s.inode += 1; })), SaveStep::ask_changed},
        {"the same inode number on another file system", whole,
         regular(with(read_stamp, [](FileStamp& s) { s.device += 1; })), SaveStep::ask_changed},
        {"part-read and changed since", part, regular(with(read_stamp, [](FileStamp& s) { s.modified_ns += 1; })),
         SaveStep::ask_changed},
        {"appeared where there was none", nothing, regular(read_stamp), SaveStep::ask_changed},
        {"appeared where none could be looked at", not_looked_at, regular(read_stamp), SaveStep::ask_changed},
        {"vanished", whole, missing(), SaveStep::save},
        {"vanished after being read in part: nothing left to lose", part, missing(), SaveStep::save},
        {"none then, none now", nothing, missing(), SaveStep::save},
        {"a FIFO there now", nothing, other("it is a named pipe (FIFO), not a file"), SaveStep::refuse},
        {"a folder in place of the file read", whole, other("Is a directory"), SaveStep::refuse},
        {"cannot be looked at", whole, unknown("Input/output error"), SaveStep::refuse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_STREQ(name(orvanta::save_step(c.read, c.now)), name(c.step));
    }
}

// After a save the file written is what was read, whole; after a failed one
// nothing changed, and the same question comes again.
TEST(SaveRule, TheStateAfterASaveOrAFailedSave) {
    // Same device as read_stamp but another inode, 47 bytes instead of 15, and 400,000,001 ns
    // later within the same second, so the two stamps cannot be taken for each other.
    const FileStamp written{2049, 131099, 47, second + 900'000'001};
    const FileRead part{read_stamp, "Input/output error after 10 of 15 bytes"};
    const FileRead whole{read_stamp, std::nullopt};
    const FileRead nothing{std::nullopt, std::nullopt};
    const FileRead whole_written{written, std::nullopt};
    struct Case {
        const char* what;
        // A reference to one of the reads above, which have to outlive the table.
        const FileRead& before;
        // Nothing here means that the save failed.
        std::optional<FileStamp> written;
        const FileRead& after;
        OnDisk next_look;
        SaveStep next_step;
    };
    // A successful save replaces both stamp and error: part with written becomes whole_written, so
    // the next look at the written file saves without a question. The old read_stamp then counts
    // as a change.
    const Case cases[] = {
        {"after a save of a part-read file", part, written, whole_written, regular(written), SaveStep::save},
        {"after a save where none was", nothing, written, whole_written, regular(written), SaveStep::save},
        {"after a save, changed again by another program", whole, written, whole_written, regular(read_stamp),
         SaveStep::ask_changed},
        {"after a failed save of a part-read file", part, std::nullopt, part, regular(read_stamp),
         SaveStep::ask_part_read},
        {"after a failed save of a changed file", whole, std::nullopt, whole, regular(written), SaveStep::ask_changed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The result goes on into save_step, which checks that the kept state leads to the right
        // next question as well as being equal to the expected one.
        const FileRead after = orvanta::after_save(c.before, c.written);
        EXPECT_EQ(after, c.after);
        EXPECT_STREQ(name(orvanta::save_step(after, c.next_look)), name(c.next_step));
    }
}

// Both the kind and the stamp count: one nanosecond is enough to make two looks differ, and a
// missing file differs from a regular one whichever look comes first.
TEST(SaveRule, TwoLooksFindTheSameThing) {
    EXPECT_TRUE(orvanta::same_on_disk(missing(), missing()));
    EXPECT_TRUE(orvanta::same_on_disk(regular(read_stamp), regular(read_stamp)));
    EXPECT_FALSE(orvanta::same_on_disk(missing(), regular(read_stamp)));
    EXPECT_FALSE(orvanta::same_on_disk(regular(read_stamp), missing()));
    EXPECT_FALSE(orvanta::same_on_disk(regular(read_stamp),
                                       regular(with(read_stamp, [](FileStamp& s) { s.modified_ns += 1; }))));
    EXPECT_FALSE(orvanta::same_on_disk(regular(read_stamp), other("Is a directory")));
}
