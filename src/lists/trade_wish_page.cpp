#include "lists/trade_wish_page.hpp"

#include <utility>
#include <vector>

#include "app/ui_style.hpp"

namespace orvanta {

namespace {
// Places on this page are given from the tab control's top left; the tab
// strip takes its top 480 twips.
constexpr int tab_strip = 480;
}  // namespace

TradeWishPage::TradeWishPage(std::filesystem::path app_path) : app_path_(std::move(app_path)) {
    const auto place = [this](Gtk::Widget& w, int left, int top, int width, int height) {
        size_in_twips(w, width, height);
        put(w, px(left), px(top - tab_strip));
    };
    for (Gtk::Label* l : {&Label7, &Label10}) {
        l->get_style_context()->add_class("list-heading");
        l->set_xalign(0);
        l->set_yalign(0);
    }
    place(Label7, 1200, 600, 3495, 495);
    place(Label10, 7920, 600, 3255, 495);

    for (auto [list, scroll] : {std::pair{&List1, &list1_scroll_}, std::pair{&List2, &list2_scroll_}}) {
        list->set_headers_visible(false);
        list->get_style_context()->add_class("list-box");
        scroll->set_policy(Gtk::POLICY_AUTOMATIC, Gtk::POLICY_AUTOMATIC);
        scroll->set_shadow_type(Gtk::SHADOW_IN);
        scroll->add(*list);
    }
    place(list1_scroll_, 240, 1200, 5535, 6495);
    place(list2_scroll_, 6480, 1200, 6015, 6495);

    for (auto [text, scroll] : {std::pair{&Text11, &text11_scroll_}, std::pair{&Text12, &text12_scroll_}}) {
        text->get_style_context()->add_class("entry-box");
        text->set_accepts_tab(false);
        scroll->set_policy(Gtk::POLICY_NEVER, Gtk::POLICY_AUTOMATIC);
        scroll->set_shadow_type(Gtk::SHADOW_IN);
        scroll->add(*text);
    }
    place(text11_scroll_, 240, 7800, 5535, 375);
    place(text12_scroll_, 6480, 7800, 6015, 375);

    place(Command14, 600, 8280, 1095, 375);
    place(Command15, 1800, 8280, 1095, 375);
    place(Command25, 3000, 8280, 1095, 375);
    place(Command26, 4200, 8280, 1215, 375);
    place(Command20, 6480, 8280, 1455, 375);
    place(Command23, 8160, 8280, 1335, 375);
    place(Command28, 9720, 8280, 1095, 375);
    place(Command27, 11040, 8280, 1335, 375);

    // Tab order of the page, starting with the wish list's SAVE.
    set_focus_chain(std::vector<Gtk::Widget*>{&Command28, &Command25, &Command27, &Command26, &Command23,
                                              &Command20, &list2_scroll_, &Command15, &Command14,
                                              &text12_scroll_, &text11_scroll_, &list1_scroll_});
}

void TradeWishPage::load_lists() {
    // Filled by the list subsystem.
}

}  // namespace orvanta
