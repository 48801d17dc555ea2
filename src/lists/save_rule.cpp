/*
 * Decides from values alone whether a save may go ahead; after_save gives the record for a later
 * save_step to compare.
 */
#include "lists/save_rule.hpp"

namespace orvanta {

SaveStep save_step(const FileRead& read, const OnDisk& now) {
    switch (now.kind) {
        case OnDisk::Kind::missing:
            return SaveStep::save;  // gone since, or never there: nothing to lose
        case OnDisk::Kind::other:
        case OnDisk::Kind::unknown:
            return SaveStep::refuse;
        case OnDisk::Kind::regular:
            break;
    }
    // An empty read.stamp equals no stamp, so a file standing where none was read is asked about
    // too.
    if (read.stamp != now.stamp) return SaveStep::ask_changed;
    return read.unread ? SaveStep::ask_part_read : SaveStep::save;
}

FileRead after_save(const FileRead& before, const std::optional<FileStamp>& written) {
    if (!written) return before;
    return {written, std::nullopt};
}

bool same_on_disk(const OnDisk& a, const OnDisk& b) {
    if (a.kind != b.kind) return false;
    // Outside regular files the kind alone decides; stamps and reasons are not compared.
    return a.kind != OnDisk::Kind::regular || a.stamp == b.stamp;
}

}  // namespace orvanta
