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
using ListFileReader = std::function<std::vector<std::string>(const std::filesystem::path&, ListKind)>;

class ListLoader {
public:
    using Done = std::function<void(std::vector<std::string> entries)>;
    struct Read {
        std::filesystem::path file;
        ListKind kind;
        Done done;  // on the window thread, with the entries in list order
    };

    explicit ListLoader(ListFileReader reader = read_list_file);
    ~ListLoader();  // what is read after this is dropped unseen
    ListLoader(const ListLoader&) = delete;
    ListLoader& operator=(const ListLoader&) = delete;

    // Reads each file on a thread of its own and hands its entries, sorted,
    // to its `done` through the default main context. A file that cannot be read at all gives one empty entry, as a
    // missing one does.
    void start(std::vector<Read> reads);

private:
    struct Dones;
    struct Delivery;
    ListFileReader reader_;
    std::shared_ptr<Dones> dones_;
};

}  // namespace orvanta
