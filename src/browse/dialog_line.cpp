#include "browse/dialog_line.hpp"

#include <utility>

namespace orvanta {

namespace {
std::string who(const std::string& host) { return host.empty() ? "the page" : host; }
bool holds(const std::optional<int>& tab, int k) { return tab && *tab == k; }
}  // namespace

std::optional<std::string> DialogLine::opened(int k, std::string host, std::optional<int> on_screen) {
    hosts_.at(k) = std::move(host);
    if (holds(on_screen, k)) {
        line_of_ = k;
        return over_page(k);
    }
    // On a page without a pane the status bar is not the panes'; and the
    // line of a dialog on screen stays.
    if (!on_screen || hosts_.at(*on_screen)) return std::nullopt;
    return waiting_line(k);
}

void DialogLine::closed(int k) {
    hosts_.at(k).reset();
    if (holds(line_of_, k)) line_of_.reset();
}

std::optional<std::string> DialogLine::switched(std::optional<int> on_screen) {
    if (on_screen && hosts_.at(*on_screen)) {
        line_of_ = on_screen;
        return over_page(*on_screen);
    }
    // The line of a dialog no longer on screen says where it waits instead.
    if (const auto left = std::exchange(line_of_, std::nullopt)) return waiting_line(*left);
    return std::nullopt;
}

bool DialogLine::lets_through(std::optional<int> on_screen) const { return !on_screen || !hosts_.at(*on_screen); }

std::optional<std::string> DialogLine::waiting_in(int k, std::optional<int> on_screen) const {
    if (!hosts_.at(k) || holds(on_screen, k)) return std::nullopt;
    return "A message from " + who(*hosts_.at(k)) + " is waiting in this tab";
}

std::string DialogLine::over_page(int k) const {
    return "Message from " + who(*hosts_.at(k)) + ": answer it in the box over the page";
}

std::string DialogLine::waiting_line(int k) const {
    return "A message from " + who(*hosts_.at(k)) + " is waiting in the " + captions_.at(k) + " tab";
}

}  // namespace orvanta
