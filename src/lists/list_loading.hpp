#pragma once
// Reading the list files away from the window thread. A file of millions of
// entries takes seconds to read and sort, and a file on a network folder that
// stopped answering may never finish; the window answers all the while.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lists/list_file.hpp"

namespace orvanta {

// What a file reads as: read_list_file, unless a test waits or fails there.
using ListFileReader = std::function<ListFileContents(const std::filesystem::path&, ListKind)>;

class ListLoader {
public:
    using Done = std::function<void(ListFileContents contents)>;
    struct Read {
        std::filesystem::path file;
        ListKind kind;
        Done done;  // on the window thread, with the entries in list order
    };

    explicit ListLoader(ListFileReader reader);
    ~ListLoader();  // what is read after this is dropped unseen
    ListLoader(const ListLoader&) = delete;
    ListLoader& operator=(const ListLoader&) = delete;

    // Reads each file on a thread of its own and hands its entries, sorted,
    // to its `done` through the default main context. A file that cannot be
    // read whole gives what was read and why the rest is missing; one too
    // large to hold at all gives one empty entry and says so.
    void start(std::vector<Read> reads);

private:
    struct Dones;
    struct Delivery;
    ListFileReader reader_;
    std::shared_ptr<Dones> dones_;
};

}  // namespace orvanta
