/*
 * Drives GLib's default main context from test code, so that widgets work while a test waits.
 * wait_until is the base: it alternates between testing a condition and running one iteration, and
 * pump_for is built on it. AnswerWhileWaiting hangs a repeating timer on the same context, so
 * whichever loop is running calls it. press_key needs no loop, as it hands its events straight to
 * GTK.
 */
#include "support/ui_wait.hpp"

#include <glib.h>
#include <gtk/gtk.h>

#include <chrono>
#include <utility>

namespace orvanta::test {

bool wait_until(const std::function<bool()>& pred, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is tested before the clock, so one that already holds succeeds even with `ms`
    // at 0.
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        // A short timer so that the iteration never blocks for long.
        const guint t = g_timeout_add(
            10, [](gpointer) { return G_SOURCE_REMOVE; }, nullptr);
        g_main_context_iteration(nullptr, TRUE);
        // Another source may have ended the iteration before the timer fired; left alone, such
        // timers would pile up. The lookup comes first because a timer that did fire is already
        // gone.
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
            // Returning G_SOURCE_REMOVE destroys the source, so the id is cleared to keep the
            // destructor from removing it again.
            self->source_ = 0;
            return G_SOURCE_REMOVE;
        },
        this);
}

AnswerWhileWaiting::~AnswerWhileWaiting() {
    if (source_) g_source_remove(source_);
}

void press_key(Gtk::Widget& w, unsigned keyval, GdkModifierType modifiers) {
    GdkWindow* window = gtk_widget_get_window(gtk_widget_get_toplevel(w.gobj()));
    if (!window) return;
    GdkDisplay* display = gdk_window_get_display(window);
    GdkKeymapKey* keys = nullptr;
    gint n_keys = 0;
    gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &n_keys);
    for (const GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        // gdk_event_free drops a reference to the window, so the event needs one of its own.
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.send_event = TRUE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.state = modifiers;
        event->key.keyval = keyval;
        // A keyval that no key of the layout produces is still sent, with keycode 0.
        event->key.hardware_keycode = n_keys > 0 ? keys[0].keycode : 0;
        event->key.group = n_keys > 0 ? keys[0].group : 0;
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    g_free(keys);
}

void pump_for(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // The condition is the clock itself; the extra second only keeps wait_until's own limit from
    // coming first.
    wait_until([&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
    // What is ready now, but not what keeps coming (a spinner's next frame).
    for (int i = 0; i < 1000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

}  // namespace orvanta::test
