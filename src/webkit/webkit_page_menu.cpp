/*
 * Replaces the entries of the engine's context menu with the arrangement the program wants, and
 * reads the selected text of a page. arrange_context_menu names each engine item by kind, hands
 * the kinds and the facts of the hit test to arrange_page_menu, and refills the menu with engine
 * items or own ones as that answers. An own item, once chosen, goes through its GAction to
 * PageMenuActions::run. Those actions keep the plain address of the PageMenuActions, which
 * therefore has to outlive them. Selection reads are asynchronous and share one cancellable, so
 * destroying the PageMenuActions silences those still under way.
 */
#include "webkit/webkit_page_menu.hpp"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <vector>

#include "text/json_string.hpp"

namespace orvanta {

namespace {

// Separators are tested first: they carry no stock action of their own and would end in the
// default case as unwanted.
MenuItem kind_of(WebKitContextMenuItem* item) {
    if (webkit_context_menu_item_is_separator(item)) return MenuItem::separator;
    switch (webkit_context_menu_item_get_stock_action(item)) {
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
            return MenuItem::open_link;
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
            return MenuItem::download_link;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD:
            return MenuItem::copy_link_address;
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
            return MenuItem::save_image;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD:
            return MenuItem::copy_image;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD:
            return MenuItem::copy_image_address;
        case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
            return MenuItem::back;
        case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
            return MenuItem::forward;
        case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
            return MenuItem::reload;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY:
            return MenuItem::copy;
        case WEBKIT_CONTEXT_MENU_ACTION_CUT:
            return MenuItem::cut;
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE:
            return MenuItem::paste;
        case WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT:
            return MenuItem::paste_as_plain_text;
        case WEBKIT_CONTEXT_MENU_ACTION_DELETE:
            return MenuItem::delete_selection;
        case WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL:
            return MenuItem::select_all;
        case WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS:
            return MenuItem::input_methods;
        case WEBKIT_CONTEXT_MENU_ACTION_UNICODE:
            return MenuItem::unicode;
        case WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI:
            return MenuItem::insert_emoji;
        // Several engine actions may share one kind without being mixed up: arrange_context_menu
        // finds the engine's item again by its index, not by its kind.
        case WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS:
        case WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING:
        case WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR:
            return MenuItem::spelling;
        case WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU:
        case WEBKIT_CONTEXT_MENU_ACTION_BOLD:
        case WEBKIT_CONTEXT_MENU_ACTION_ITALIC:
        case WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE:
        case WEBKIT_CONTEXT_MENU_ACTION_OUTLINE:
            return MenuItem::formatting;
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD:
        case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS:
        case WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP:
        case WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE:
        case WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE:
            return MenuItem::media;
        default:
            // New windows, the inspector, media downloads past the download
            // rule, Stop, the engine's custom items.
            return MenuItem::unwanted;
    }
}

// An underscore in a label marks the next letter as its keyboard mnemonic.
struct OwnItem {
    MenuItem item;
    const char* label;
};
// A kind that own_item may be asked for needs a row here; without one its label stays empty.
constexpr OwnItem own_items[] = {
    {MenuItem::open_link, "_Open Link"},
    {MenuItem::open_link_in_default_browser, "Open Link in Default _Browser"},
    {MenuItem::download_link, "_Download Linked File"},
    {MenuItem::save_image, "Sa_ve Image As"},
    {MenuItem::back, "_Back"},
    {MenuItem::forward, "_Forward"},
    {MenuItem::reload, "_Reload"},
    {MenuItem::copy, "_Copy"},
    {MenuItem::select_all, "Select _All"},
    {MenuItem::add_to_trade_list, "Add to ITEMS to Trade"},
    {MenuItem::add_to_wish_list, "Add to My Wish List"},
};

// The selection as the user sees it: of a text box when one has the focus,
// of the frame that has the focus when it is of the same site, else of the
// page. Trimmed here only when too long to send whole.
constexpr const char* selection_script = R"js((() => {
    const cap = 65536;
    let doc = document;
    for (let i = 0; i < 8; ++i) {
        const e = doc.activeElement;
        if (e && (e.tagName === 'IFRAME' || e.tagName === 'FRAME')) {
            try { if (e.contentDocument) { doc = e.contentDocument; continue; } } catch (x) {}
        }
        break;
    }
    const e = doc.activeElement;
    let text = '';
    if (e && (e.tagName === 'TEXTAREA' || e.tagName === 'INPUT') && typeof e.selectionStart === 'number')
        text = String(e.value).substring(e.selectionStart, e.selectionEnd);
    if (!text) text = String(doc.getSelection ? doc.getSelection() : '');
    if (text.length > cap) text = text.trim();
    return text.length > cap ? text.slice(0, cap) : text;
})())js";

// A script world of the pane's own: the page's scripts do not share its
// globals, so they cannot replace getSelection for it.
constexpr const char* selection_world = "orvanta-selection";

// What one read needs until its callback runs. It has its own reference to the cancellable, since
// the PageMenuActions may be gone by then.
struct SelectionRead {
    std::function<void(const std::string&)> done;
    GCancellable* cancellable;
};

// Runs once for each read, also after cancellation or a script error, and takes back the ownership
// that read_selection released, so every path frees the record.
void selection_read(GObject* view, GAsyncResult* result, gpointer data) {
    std::unique_ptr<SelectionRead> read(static_cast<SelectionRead*>(data));
    GError* error = nullptr;
    JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error);
    // The cancellable is asked, not the error: a script that had finished before the cancellation
    // can still deliver a value, though the receiver of `done` is gone.
    const bool cancelled = g_cancellable_is_cancelled(read->cancellable);
    std::string text;
    if (value && jsc_value_is_string(value)) {
        // As JSON, so that a NUL or a lone surrogate does not end the text there.
        gchar* json = jsc_value_to_json(value, 0);
        // Text that cannot be decoded becomes empty, as does a failed script: `done` is still
        // called, with "".
        text = text_of_json_string(json ? json : "").value_or("");
        g_free(json);
    }
    if (value) g_object_unref(value);
    if (error) g_error_free(error);
    g_object_unref(read->cancellable);
    if (!cancelled) read->done(text);  // the pane and its actions are still there
}

void activate(GSimpleAction* action, GVariant* parameter, gpointer data) {
    const auto& actions = *static_cast<const PageMenuActions*>(data);
    // The kind travels as an integer inside the pointer; kind 0 is stored as null and reads back
    // as 0.
    const auto item = static_cast<MenuItem>(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(action), "orvanta-item")));
    // The string belongs to the parameter and lasts only as long as it does.
    const char* uri = parameter ? g_variant_get_string(parameter, nullptr) : "";
    if (actions.run) actions.run(item, uri);
}

// Makes an item with its action and target address. The new item's reference is floating, and the
// menu it is appended to takes it over.
WebKitContextMenuItem* own_item(MenuItem item, const std::string& uri, const PageMenuActions& actions) {
    const char* label = "";
    for (const OwnItem& o : own_items)
        if (o.item == item) label = o.label;
    // The parameter type declared here has to match the string variant given to the item below.
    // Only a pointer is passed for the name, so it must end in NUL.
    GSimpleAction* action = g_simple_action_new(menu_item_name(item).data(), G_VARIANT_TYPE_STRING);
    g_object_set_data(G_OBJECT(action), "orvanta-item", GINT_TO_POINTER(static_cast<int>(item)));
    g_signal_connect(action, "activate", G_CALLBACK(activate), const_cast<PageMenuActions*>(&actions));
    // With no `enabled` callback set, every own item can be chosen.
    g_simple_action_set_enabled(action, !actions.enabled || actions.enabled(item));
    WebKitContextMenuItem* menu_item =
        webkit_context_menu_item_new_from_gaction(G_ACTION(action), label, g_variant_new_string(uri.c_str()));
    // The menu item keeps its own reference to the action.
    g_object_unref(action);
    return menu_item;
}

// The hit test gives null where there is no link or image, and a std::string must not be built
// from null.
std::string text_or_empty(const char* s) { return s ? s : ""; }

}  // namespace

PageMenuActions::PageMenuActions() : reads_(g_cancellable_new()) {}

PageMenuActions::~PageMenuActions() {
    // Cancelling only marks the reads; their callbacks may come later, and find the mark through
    // the references they hold.
    g_cancellable_cancel(reads_);
    g_object_unref(reads_);
}

void PageMenuActions::read_selection(WebKitWebView* view, std::function<void(const std::string& text)> done) {
    auto read = std::make_unique<SelectionRead>(SelectionRead{std::move(done), G_CANCELLABLE(g_object_ref(reads_))});
    // From here the record belongs to selection_read, which the engine calls with it as the last
    // argument.
    webkit_web_view_evaluate_javascript(view, selection_script, -1, selection_world, nullptr, reads_, selection_read,
                                        read.release());
}

// `page_selection` can only add a selection the hit test did not report; absent and false have the
// same effect.
void arrange_context_menu(WebKitContextMenu* menu, WebKitHitTestResult* hit, const PageMenuActions& actions,
                          std::optional<bool> page_selection) {
    // These two lists run in parallel: index i is the same item in both.
    std::vector<WebKitContextMenuItem*> engine_items;
    std::vector<MenuItem> offered;
    for (GList* l = webkit_context_menu_get_items(menu); l; l = l->next) {
        auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
        // Emptying the menu drops its references, so each item is held here until the menu is
        // refilled.
        engine_items.push_back(WEBKIT_CONTEXT_MENU_ITEM(g_object_ref(item)));
        offered.push_back(kind_of(item));
    }
    MenuContext context;
    context.link = webkit_hit_test_result_context_is_link(hit);
    context.image = webkit_hit_test_result_context_is_image(hit);
    context.media = webkit_hit_test_result_context_is_media(hit);
    context.editable = webkit_hit_test_result_context_is_editable(hit);
    context.selection = webkit_hit_test_result_context_is_selection(hit) || page_selection.value_or(false);
    const std::string link = text_or_empty(webkit_hit_test_result_get_link_uri(hit));
    context.web_link = link.rfind("http://", 0) == 0 || link.rfind("https://", 0) == 0;
    const std::string image = text_or_empty(webkit_hit_test_result_get_image_uri(hit));

    webkit_context_menu_remove_all(menu);
    for (const MenuEntry& entry : arrange_page_menu(offered, context)) {
        if (entry.item == MenuItem::separator) {
            webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
        } else if (entry.offered >= 0) {
            // `offered` is an index into the engine's list: with open_link, unwanted, copy
            // offered, 2 brings back the engine's own copy item. A negative value asks for an item
            // of ours.
            webkit_context_menu_append(menu, engine_items[entry.offered]);
        } else {
            const bool link_item = entry.item == MenuItem::open_link ||
                                   entry.item == MenuItem::open_link_in_default_browser ||
                                   entry.item == MenuItem::download_link;
            // Other kinds get an empty address. The last choice is a temporary, so the whole
            // expression yields one, which the reference keeps alive for this pass.
            const std::string& uri = link_item ? link : entry.item == MenuItem::save_image ? image : std::string();
            webkit_context_menu_append(menu, own_item(entry.item, uri, actions));
        }
    }
    // Items put back live on through the menu's reference; those left out lose the one held here.
    for (auto* item : engine_items) g_object_unref(item);
}

}  // namespace orvanta
