#include "help_about/about_box.hpp"

#include "app/artwork.hpp"
#include "app/ui_style.hpp"

namespace orvanta {

frmAbout::frmAbout() {
    set_title("About Orvanta - (WOW)");
    set_icon(program_icon());
    set_resizable(false);
    size_in_twips(cmdOK, 1260, 345);
    client_.put(cmdOK, px(4320), px(3360));
    client_.set_size_request(px(5730), px(3855));
    add(client_);
    cmdOK.signal_clicked().connect([this] { hide(); });
    show_all_children();
}

}  // namespace orvanta
