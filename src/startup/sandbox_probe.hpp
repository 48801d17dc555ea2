#pragma once
// Whether the web engine's bubblewrap sandbox can start here. The engine
// aborts the whole program when bwrap exists but cannot make its namespaces
// (a root that is not a mount point, a container without user namespaces) or
// when its D-Bus proxy cannot start, so the program tries a trivial sandbox
// of the same kind first and runs the panes without one when it fails.
#include <sys/types.h>

#include <optional>
#include <string>

namespace orvanta {

// The engine runs these two, at these fixed places.
struct SandboxTools {
    std::string bwrap = "/usr/bin/bwrap";
    std::string dbus_proxy = "/usr/bin/xdg-dbus-proxy";
};

struct SandboxVerdict {
    bool usable = false;
    std::string reason;  // why not, when not: names the file or quotes bwrap
};

// Starts the trial at once (bwrap runs the D-Bus proxy's --version in new
// namespaces, as the engine would run it) and reads its outcome later, so
// that it runs beside the window's start. A slow trial is not a failed one:
// there is no time limit, the sandbox is off only when bwrap fails. RAII: a
// trial still running when the probe goes is ended.
class SandboxProbe {
public:
    explicit SandboxProbe(SandboxTools tools = {});
    ~SandboxProbe();
    SandboxProbe(const SandboxProbe&) = delete;
    SandboxProbe& operator=(const SandboxProbe&) = delete;

    // The answer once the trial has ended, without waiting; null while it runs.
    const SandboxVerdict* answer();
    // Waits for the trial to end, however long it takes; later calls give
    // the same answer.
    const SandboxVerdict& verdict();

private:
    void read_what_bwrap_said();
    void judge(pid_t done, int status);

    SandboxTools tools_;
    pid_t pid_ = -1;
    int stderr_fd_ = -1;
    std::string stderr_text_;
    std::optional<SandboxVerdict> verdict_;
};

// The one line the program prints when the panes run without the sandbox.
std::string sandbox_off_line(const SandboxVerdict& verdict);

// The one line for a start as root: the engine makes no user namespace for
// root, so the web processes keep uid 0 and its capabilities.
std::optional<std::string> root_line(uid_t effective_uid);

}  // namespace orvanta
