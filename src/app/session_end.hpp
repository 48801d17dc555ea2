#pragma once
// The desktop session's end, where a session manager on the session bus
// tells its programs (org.gnome.SessionManager, as GtkApplication speaks to
// it): while the lists hold changes not saved, the program holds the logout
// up (the desktop's logout then names it), and when the session asks to end,
// the program asks as closing does. Without a bus or a manager, nothing
// happens. Nothing here waits on the bus: a manager that never answers
// holds up nothing.
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

namespace orvanta {

class SessionEnd {
public:
    struct Handlers {
        std::function<void()> query_end;  // the session would end: ask about changes not saved, end if told
        std::function<void()> end;        // the session ends now: end without asking or writing
    };
    // `bus` the session bus (or null: nothing to do), `app_id` the program's id.
    SessionEnd(GDBusConnection* bus, std::string app_id, Handlers handlers);
    ~SessionEnd();
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

    // Holds the logout up, with `reason`, while `hold`, naming `window`.
    void hold_logout(bool hold, GtkWindow* window, const std::string& reason);

    struct State;  // what the bus's answers find, while it lives

private:
    std::shared_ptr<State> state_;
};

}  // namespace orvanta
