#include "help_about/help_window.hpp"

#include "app/artwork.hpp"
#include "app/ui_style.hpp"

namespace orvanta {

Form2::Form2(const std::filesystem::path& app_path, std::unique_ptr<PaneWidget> pane) : pane_(std::move(pane)) {
    set_title("Help Page");
    set_icon(program_icon());
    set_default_size(px(11715), px(9645));
    pane_->widget().set_size_request(px(11655), px(9495));
    client_.put(pane_->widget(), 0, px(120));
    add(client_);
    show_all_children();
    pane_->navigate((app_path / "help.htm").string());
}

}  // namespace orvanta
