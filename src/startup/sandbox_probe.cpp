/*
 * Tries bubblewrap once and keeps the outcome as a verdict that does not change afterwards. The
 * constructor checks both tools and spawns bwrap with its standard error on a pipe; a failure up
 * to that point settles the verdict at once. After that answer() moves things on: it drains the
 * pipe, asks for the child's exit without blocking and passes an ended child to judge(). verdict()
 * repeats answer() until there is one. pid_ and stderr_fd_ are -1 when there is nothing to reap or
 * close, which the destructor relies on.
 */
#include "startup/sandbox_probe.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace orvanta {

namespace {

std::optional<std::string> not_runnable(const std::string& path) {
    if (::access(path.c_str(), X_OK) == 0) return std::nullopt;
    // errno still holds what access() left, so nothing may be called between the two.
    if (errno == ENOENT || errno == ENOTDIR) return path + " not found";
    return path + " cannot be run (" + std::strerror(errno) + ")";
}

// The first line bwrap wrote, fit for one line of ours.
std::string first_line(const std::string& text) {
    // Without a newline find() gives npos and the whole text is taken. Control characters, such as
    // tabs, then become spaces.
    std::string line = text.substr(0, text.find('\n'));
    std::replace_if(
        line.begin(), line.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, ' ');
    if (line.size() > 200) line = line.substr(0, 200) + "\u2026";
    return line;
}

}  // namespace

SandboxProbe::SandboxProbe(SandboxTools tools) : tools_(std::move(tools)) {
    // bwrap comes first, so it is the one named when both are missing.
    for (const auto* path : {&tools_.bwrap, &tools_.dbus_proxy}) {
        if (auto why = not_runnable(*path)) {
            verdict_ = SandboxVerdict{false, *why};
            return;
        }
    }
    int fds[2];
    // Close-on-exec keeps both pipe ends out of bwrap; only the copy made as its descriptor 2
    // survives the exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        verdict_ = SandboxVerdict{false, std::string("cannot try the sandbox: ") + std::strerror(errno)};
        return;
    }
    // The namespaces and mounts the engine asks of bwrap for a web process.
    std::vector<std::string> args = {tools_.bwrap,
                                     "--die-with-parent",
                                     "--unshare-pid",
                                     "--unshare-uts",
                                     "--unshare-ipc",
                                     "--unshare-net",
                                     "--ro-bind",
                                     "/usr",
                                     "/usr",
                                     "--ro-bind-try",
                                     "/lib",
                                     "/lib",
                                     "--ro-bind-try",
                                     "/lib64",
                                     "/lib64",
                                     "--ro-bind",
                                     "/etc",
                                     "/etc",
                                     "--ro-bind-try",
                                     tools_.dbus_proxy,
                                     tools_.dbus_proxy,
                                     "--proc",
                                     "/proc",
                                     "--dev",
                                     "/dev",
                                     "--tmpfs",
                                     "/tmp",
                                     "--",
                                     tools_.dbus_proxy,
                                     "--version"};
    std::vector<char*> argv;
    // These pointers lead into the strings of args, which must stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The error comes back as the return value, not in errno.
    const int err = ::posix_spawn(&pid_, tools_.bwrap.c_str(), &actions, nullptr, argv.data(), environ);
    // Our write end is closed next: while it stayed open, reading would never reach end of file.
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (err != 0) {
        ::close(fds[0]);
        pid_ = -1;
        verdict_ = SandboxVerdict{false, "cannot start " + tools_.bwrap + ": " + std::strerror(err)};
        return;
    }
    // Non-blocking, so that draining the pipe stops when it is empty instead of waiting for bwrap.
    stderr_fd_ = fds[0];
    ::fcntl(stderr_fd_, F_SETFL, O_NONBLOCK);
}

SandboxProbe::~SandboxProbe() {
    // The wait after the kill leaves no zombie. judge() has set pid_ to -1 if the child was
    // already reaped, so a pid since given to another process is not killed.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (stderr_fd_ >= 0) ::close(stderr_fd_);
}

const SandboxVerdict* SandboxProbe::answer() {
    if (!verdict_) {
        read_what_bwrap_said();
        int status = 0;
        const pid_t done = ::waitpid(pid_, &status, WNOHANG);
        if (done == 0) return nullptr;  // still at work
        judge(done, status);
    }
    return &*verdict_;
}

const SandboxVerdict& SandboxProbe::verdict() {
    while (!answer()) {
        // Output ends the wait early and the next answer() reads it. After end of file the
        // descriptor is -1, which poll() ignores, so this becomes a plain 20 ms pause.
        pollfd p{stderr_fd_, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0 && (p.revents & (POLLHUP | POLLERR)) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));  // its end closed: the exit is near
    }
    return *verdict_;
}

// What bwrap wrote so far, without waiting; the pipe never fills.
void SandboxProbe::read_what_bwrap_said() {
    if (stderr_fd_ < 0) return;
    char buf[1024];
    ssize_t n;
    // Reading goes on past the limit, or bwrap could block on a full pipe; the surplus is dropped.
    // The size is tested before a chunk is added, so the text can reach 4095 + 1024 = 5119 bytes.
    while ((n = ::read(stderr_fd_, buf, sizeof buf)) > 0)
        if (stderr_text_.size() < 4096) stderr_text_.append(buf, static_cast<std::size_t>(n));
    // Zero is end of file. A negative result, as when nothing is there yet, keeps the pipe open
    // for the next call.
    if (n == 0) {
        ::close(stderr_fd_);
        stderr_fd_ = -1;
    }
}

void SandboxProbe::judge(pid_t done, int status) {
    pid_ = -1;
    // bwrap has ended; the last of what it wrote may still be on its way.
    if (stderr_fd_ >= 0) {
        pollfd p{stderr_fd_, POLLIN, 0};
        // Ten waits of 10 ms at most, since a process that outlives bwrap could hold the write end
        // open. stderr_fd_ is tested before each poll because reading may have closed it.
        for (int i = 0; i < 10 && stderr_fd_ >= 0 && ::poll(&p, 1, 10) > 0; ++i) read_what_bwrap_said();
        if (stderr_fd_ >= 0) ::close(stderr_fd_);
        stderr_fd_ = -1;
    }
    if (done < 0) {
        // Reaped by someone else (SIGCHLD ignored): what it wrote is all there is.
        verdict_ = stderr_text_.empty()
                       ? SandboxVerdict{true, ""}
                       : SandboxVerdict{false, "the web sandbox cannot start (" + first_line(stderr_text_) + ")"};
        return;
    }
    // Exit status 0 decides alone, even if bwrap wrote a warning. Otherwise its own words are
    // preferred to a bare signal or status number.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        verdict_ = SandboxVerdict{true, ""};
    } else if (!stderr_text_.empty()) {
        verdict_ = SandboxVerdict{false, "the web sandbox cannot start (" + first_line(stderr_text_) + ")"};
    } else if (WIFSIGNALED(status)) {
        verdict_ = SandboxVerdict{false, tools_.bwrap + " was ended by signal " + std::to_string(WTERMSIG(status))};
    } else {
        verdict_ = SandboxVerdict{false, tools_.bwrap + " ended with status " + std::to_string(WEXITSTATUS(status))};
    }
}

std::string sandbox_off_line(const SandboxVerdict& verdict) {
    return "orvanta: " + verdict.reason + "; web pages run without a sandbox";
}

std::optional<std::string> root_line(uid_t effective_uid) {
    if (effective_uid != 0) return std::nullopt;
    return "orvanta: running as root; web pages run with root's rights";
}

}  // namespace orvanta
