#include "app/session_end.hpp"

#include <gdk/gdkx.h>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvanta {

namespace {
constexpr const char* manager_name = "org.gnome.SessionManager";
constexpr const char* manager_path = "/org/gnome/SessionManager";
constexpr const char* manager_interface = "org.gnome.SessionManager";
constexpr const char* client_interface = "org.gnome.SessionManager.ClientPrivate";
constexpr guint32 inhibit_logout = 1;  // the manager's flag for holding up a logout
}  // namespace

struct SessionEnd::State {
    GDBusConnection* bus = nullptr;
    GCancellable* cancel = g_cancellable_new();
    std::string app_id;
    Handlers handlers;
    std::string client_path;  // once registered
    guint subscription = 0;
    // The logout hold: wanted, asked for, held.
    bool want_hold = false;
    bool hold_asked = false;
    std::optional<guint32> cookie;
    std::string held_reason;  // of the hold the cookie stands for
    std::uint32_t xid = 0;
    std::string reason;

    ~State() {
        if (subscription) g_dbus_connection_signal_unsubscribe(bus, subscription);
        g_cancellable_cancel(cancel);
        g_object_unref(cancel);
        if (bus) g_object_unref(bus);
    }
};

namespace {

using Done = std::function<void(GVariant* reply)>;  // null reply: the call failed

struct Call {
    std::weak_ptr<SessionEnd::State> state;
    Done done;
};

}  // namespace

// One asynchronous call to the manager; `done` runs only while the state lives.
static void call(const std::shared_ptr<SessionEnd::State>& s, const char* path, const char* interface,
                 const char* method, GVariant* parameters, const char* reply_type, Done done) {
    auto* c = new Call{s, std::move(done)};
    g_dbus_connection_call(
        s->bus, manager_name, path, interface, method, parameters, reply_type ? G_VARIANT_TYPE(reply_type) : nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, s->cancel,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Call> c(static_cast<Call*>(data));
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
            if (c->state.lock() && c->done) c->done(reply);
            if (reply) g_variant_unref(reply);
        },
        c);
}

static void release(const std::shared_ptr<SessionEnd::State>& s) {
    call(s, manager_path, manager_interface, "Uninhibit", g_variant_new("(u)", *s->cookie), nullptr, nullptr);
    s->cookie.reset();
}

// Asks for the hold, or lets it go, as wanted; one request at a time. A
// hold whose reason changed is asked for anew, then the old one let go.
static void sync_hold(const std::shared_ptr<SessionEnd::State>& s) {
    if (s->hold_asked) return;
    if (s->want_hold && (!s->cookie || s->held_reason != s->reason)) {
        s->hold_asked = true;
        std::weak_ptr<SessionEnd::State> weak = s;
        call(s, manager_path, manager_interface, "Inhibit",
             g_variant_new("(susu)", s->app_id.c_str(), s->xid, s->reason.c_str(), inhibit_logout), "(u)",
             [weak, reason = s->reason](GVariant* reply) {
                 const auto s = weak.lock();
                 s->hold_asked = false;
                 if (!reply) return;  // no manager: nothing to hold up
                 guint32 cookie = 0;
                 g_variant_get(reply, "(u)", &cookie);
                 if (s->cookie) release(s);
                 s->cookie = cookie;
                 s->held_reason = reason;
                 sync_hold(s);  // let go at once if no longer wanted
             });
    } else if (!s->want_hold && s->cookie) {
        release(s);
    }
}

static void respond(const std::shared_ptr<SessionEnd::State>& s) {
    call(s, s->client_path.c_str(), client_interface, "EndSessionResponse", g_variant_new("(bs)", TRUE, ""), nullptr,
         nullptr);
}

static void on_client_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal, GVariant*,
                             gpointer data) {
    const auto s = static_cast<std::weak_ptr<SessionEnd::State>*>(data)->lock();
    if (!s) return;
    const std::string name = signal;
    if (name == "QueryEndSession") {
        // Answered at once, as the manager waits only briefly; the hold,
        // if any, is what keeps the session. The question comes after, out
        // of this signal's way.
        respond(s);
        auto* weak = new std::weak_ptr<SessionEnd::State>(s);
        g_idle_add_full(
            G_PRIORITY_DEFAULT,
            [](gpointer data) {
                if (const auto s = static_cast<std::weak_ptr<SessionEnd::State>*>(data)->lock())
                    if (s->handlers.query_end) s->handlers.query_end();
                return G_SOURCE_REMOVE;
            },
            weak, [](gpointer data) { delete static_cast<std::weak_ptr<SessionEnd::State>*>(data); });
    } else if (name == "EndSession") {
        respond(s);
        if (s->handlers.end) s->handlers.end();
    } else if (name == "Stop") {
        if (s->handlers.end) s->handlers.end();
    }
}

SessionEnd::SessionEnd(GDBusConnection* bus, std::string app_id, Handlers handlers)
    : state_(std::make_shared<State>()) {
    if (!bus) return;
    state_->bus = G_DBUS_CONNECTION(g_object_ref(bus));
    state_->app_id = std::move(app_id);
    state_->handlers = std::move(handlers);
    const char* startup_id = g_getenv("DESKTOP_AUTOSTART_ID");
    std::weak_ptr<State> weak = state_;
    call(state_, manager_path, manager_interface, "RegisterClient",
         g_variant_new("(ss)", state_->app_id.c_str(), startup_id ? startup_id : ""), "(o)", [weak](GVariant* reply) {
             const auto s = weak.lock();
             if (!reply) return;  // no manager on this bus
             const gchar* path = nullptr;
             g_variant_get(reply, "(&o)", &path);
             s->client_path = path;
             s->subscription = g_dbus_connection_signal_subscribe(
                 s->bus, manager_name, client_interface, nullptr, s->client_path.c_str(), nullptr,
                 G_DBUS_SIGNAL_FLAGS_NONE, &on_client_signal, new std::weak_ptr<State>(s),
                 [](gpointer data) { delete static_cast<std::weak_ptr<State>*>(data); });
         });
}

SessionEnd::~SessionEnd() {
    if (!state_->bus) return;
    // Leaving: the manager would see the connection go anyway.
    if (!state_->client_path.empty())
        g_dbus_connection_call(state_->bus, manager_name, manager_path, manager_interface, "UnregisterClient",
                               g_variant_new("(o)", state_->client_path.c_str()), nullptr,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr, nullptr);
}

void SessionEnd::hold_logout(bool hold, GtkWindow* window, const std::string& reason) {
    if (!state_->bus) return;
    // The manager names the window by its X id; elsewhere there is none.
    GdkWindow* shown = window ? gtk_widget_get_window(GTK_WIDGET(window)) : nullptr;
    state_->want_hold = hold;
    state_->xid = shown && GDK_IS_X11_WINDOW(shown) ? static_cast<std::uint32_t>(gdk_x11_window_get_xid(shown)) : 0;
    state_->reason = reason;
    sync_hold(state_);
}

}  // namespace orvanta
