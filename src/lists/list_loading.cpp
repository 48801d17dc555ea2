#include "lists/list_loading.hpp"

#include <glib.h>

#include <cerrno>
#include <system_error>
#include <thread>

#include "lists/list_order.hpp"
#include "text/system_reason.hpp"

namespace orvanta {

// The done callbacks, touched only on the window thread; the reading thread
// holds a weak reference and the index of its read.
struct ListLoader::Dones {
    std::vector<Done> dones;
};

// One file's entries on their way from the reading thread.
struct ListLoader::Delivery {
    std::weak_ptr<Dones> to;
    std::size_t index;
    ListFileContents contents;
};

ListLoader::ListLoader(ListFileReader reader) : reader_(std::move(reader)) {}

ListLoader::~ListLoader() = default;

void ListLoader::start(std::vector<Read> reads) {
    auto dones = std::make_shared<Dones>();
    for (auto& r : reads) dones->dones.push_back(std::move(r.done));
    dones_ = dones;
    // A thread each: a file that never answers holds up only its own list.
    for (std::size_t i = 0; i < reads.size(); ++i) {
        auto job = [reader = reader_, file = std::move(reads[i].file), kind = reads[i].kind,
                    delivery = std::make_unique<Delivery>(Delivery{dones, i, {}})]() mutable {
            try {
                delivery->contents = reader(file, kind);
                sort_list_entries(delivery->contents.entries);
            } catch (...) {
                // No memory for its entries: nothing of it can be shown.
                delivery->contents = {
                    {""}, system_reason(ENOMEM) + ": the file holds more entries than fit in memory", std::nullopt};
            }
            g_idle_add_full(
                G_PRIORITY_DEFAULT,
                [](gpointer data) {
                    auto& d = *static_cast<Delivery*>(data);
                    if (const auto to = d.to.lock()) to->dones.at(d.index)(std::move(d.contents));
                    return G_SOURCE_REMOVE;
                },
                delivery.release(), [](gpointer data) { delete static_cast<Delivery*>(data); });
        };
        auto run = std::make_shared<decltype(job)>(std::move(job));
        try {
            std::thread([run] { (*run)(); }).detach();
        } catch (const std::system_error&) {
            (*run)();  // no thread to be had: read here, the list still arrives
        }
    }
}

}  // namespace orvanta
