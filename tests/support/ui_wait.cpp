#include "support/ui_wait.hpp"

#include <glib.h>

#include <chrono>
#include <utility>

namespace orvanta::test {

bool wait_until(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // A short timer so that the iteration never blocks for long.
        const guint t = g_timeout_add(10, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        if (GSource* s = g_main_context_find_source_by_id(nullptr, t)) g_source_destroy(s);
    }
    return true;
}

AnswerWhileWaiting::AnswerWhileWaiting(std::function<bool()> answer) : answer_(std::move(answer)) {
    source_ = g_timeout_add(
        20,
        [](gpointer data) -> gboolean {
            auto* self = static_cast<AnswerWhileWaiting*>(data);
            if (!self->answer_()) return G_SOURCE_CONTINUE;
            self->source_ = 0;
            return G_SOURCE_REMOVE;
        },
        this);
}

AnswerWhileWaiting::~AnswerWhileWaiting() {
    if (source_) g_source_remove(source_);
}

void pump_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    wait_until([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
}

}  // namespace orvanta::test
