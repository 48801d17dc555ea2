// The trial of the web sandbox before the panes are made, with fake bwrap and
// D-Bus proxy programs: the verdict, the one line, and no process left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "startup/sandbox_probe.hpp"
#include "support/temp_folder.hpp"

using orvanta::root_line;
using orvanta::sandbox_off_line;
using orvanta::SandboxProbe;
using orvanta::SandboxTools;
using orvanta::SandboxVerdict;
using orvanta::test::TempFolder;
using namespace std::chrono_literals;

namespace {

void write_program(const std::filesystem::path& path, const std::string& body, mode_t mode = 0755) {
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), mode);
}

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// bwrap as the engine would meet it: the body runs with the probe's arguments.
struct FakeTools {
    TempFolder dir;
    SandboxTools tools{(dir / "bwrap").string(), (dir / "xdg-dbus-proxy").string()};
    explicit FakeTools(const std::string& bwrap_body, const std::string& proxy_body = "echo xdg-dbus-proxy 0.1.4") {
        write_program(tools.bwrap, "cd '" + dir.path().string() + "'\n" + bwrap_body);
        write_program(tools.dbus_proxy, proxy_body);
    }
};

// Runs what follows "--", as bwrap does.
const char* run_command = R"(while [ "$1" != -- ]; do shift; done; shift; exec "$@")";

bool process_is_gone(const std::filesystem::path& pid_file) {
    const int pid = std::stoi(read_text(pid_file));
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(SandboxProbe, ASandboxThatStartsIsUsedAndTheProxyRunsInsideIt) {
    FakeTools fake(std::string("printf '%s\\n' \"$@\" > args\n") + run_command);
    SandboxProbe probe(fake.tools);
    const SandboxVerdict& v = probe.verdict();
    EXPECT_TRUE(v.usable) << v.reason;
    const std::string args = read_text(fake.dir / "args");
    // The namespaces the engine asks for, and the proxy's own start inside them.
    for (const char* flag : {"--unshare-pid\n", "--unshare-net\n", "--proc\n", "--dev\n", "--die-with-parent\n"})
        EXPECT_NE(args.find(flag), std::string::npos) << flag << " missing from:\n" << args;
    EXPECT_NE(args.find("--\n" + fake.tools.dbus_proxy + "\n--version\n"), std::string::npos) << args;
}

TEST(SandboxProbe, EveryWayTheTrialFailsGivesAReasonAndNoSandbox) {
    struct Case {
        const char* name;
        std::string bwrap, proxy;
        std::string reason;  // "" : usable
    };
    const Case cases[] = {
        {"a root that is not a mount point", "echo 'bwrap: Failed to make / slave: Invalid argument' >&2; exit 1", "",
         "the web sandbox cannot start (bwrap: Failed to make / slave: Invalid argument)"},
        {"no user namespaces",
         "echo 'bwrap: No permissions to creating new namespace, likely because the kernel does not allow "
         "non-privileged user namespaces.' >&2\necho 'second line' >&2; exit 1",
         "",
         "the web sandbox cannot start (bwrap: No permissions to creating new namespace, likely because the kernel "
         "does not allow non-privileged user namespaces.)"},
        {"the proxy cannot run inside", run_command,
         "echo 'xdg-dbus-proxy: error while loading shared libraries: libgio-2.0.so.0' >&2; exit 127",
         "the web sandbox cannot start (xdg-dbus-proxy: error while loading shared libraries: libgio-2.0.so.0)"},
        {"a failure without a word", "exit 3", "", "/bwrap ended with status 3"},
        {"a crash", "kill -9 $$", "", "/bwrap was ended by signal 9"},
        {"control characters are not passed on", "printf 'bwrap: bad\\033[2Jthing\\n' >&2; exit 1", "",
         "the web sandbox cannot start (bwrap: bad [2Jthing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTools fake(c.bwrap, c.proxy.empty() ? "echo xdg-dbus-proxy 0.1.4" : c.proxy);
        SandboxProbe probe(fake.tools);
        const auto& v = probe.verdict();
        EXPECT_FALSE(v.usable);
        EXPECT_NE(v.reason.find(c.reason), std::string::npos) << v.reason;
        EXPECT_EQ(probe.verdict().reason, v.reason);  // asked again: the same answer, no second trial
    }
}

TEST(SandboxProbe, AMissingOrUnrunnableProgramIsNamed) {
    TempFolder dir;
    write_program(dir / "bwrap", "exit 0");
    write_program(dir / "xdg-dbus-proxy", "exit 0");
    write_program(dir / "not-executable", "exit 0", 0644);
    const std::string bwrap = (dir / "bwrap").string(), proxy = (dir / "xdg-dbus-proxy").string();
    struct Case {
        SandboxTools tools;
        std::string reason;
    };
    const Case cases[] = {
        {{(dir / "missing-bwrap").string(), proxy}, (dir / "missing-bwrap").string() + " not found"},
        {{bwrap, (dir / "missing-proxy").string()}, (dir / "missing-proxy").string() + " not found"},
        {{bwrap, (dir / "not-executable").string()},
         (dir / "not-executable").string() + " cannot be run (Permission denied)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        SandboxProbe probe(c.tools);
        EXPECT_FALSE(probe.verdict().usable);
        EXPECT_EQ(probe.verdict().reason, c.reason);
    }
}

TEST(SandboxProbe, TheTrialRunsBesideTheCallerAndIsAskedLater) {
    // The fake waits for a file the test makes only after the probe is made:
    // a probe that waited for its trial on the spot would never see it.
    FakeTools fake("while [ ! -e go ]; do sleep 0.01; done; exit 0");
    SandboxProbe probe(fake.tools);
    EXPECT_EQ(probe.answer(), nullptr);  // asked while the trial runs: no answer yet, no wait
    std::ofstream(fake.dir / "go") << "";
    EXPECT_TRUE(probe.verdict().usable) << probe.verdict().reason;
    ASSERT_NE(probe.answer(), nullptr);
    EXPECT_TRUE(probe.answer()->usable);
}

TEST(SandboxProbe, ASlowSandboxIsNoFailingOne) {
    // Longer than the 3 s the trial once had: still the sandbox. Slow and
    // then failing: the failure counts. One that says a lot is read as it
    // goes, so that it never waits for room in the pipe. All three at once.
    FakeTools slow(std::string("sleep 3.5\n") + run_command);
    FakeTools failing("sleep 3.5; echo 'bwrap: Creating new namespace failed' >&2; exit 1");
    FakeTools talkative("head -c 300000 /dev/zero | tr '\\0' x >&2; exit 0");
    const auto start = std::chrono::steady_clock::now();
    SandboxProbe slow_probe(slow.tools), failing_probe(failing.tools), talkative_probe(talkative.tools);
    EXPECT_TRUE(slow_probe.verdict().usable) << slow_probe.verdict().reason;
    EXPECT_GE(std::chrono::steady_clock::now() - start, 3s);
    EXPECT_EQ(failing_probe.verdict().reason, "the web sandbox cannot start (bwrap: Creating new namespace failed)");
    EXPECT_TRUE(talkative_probe.verdict().usable) << talkative_probe.verdict().reason;
}

TEST(SandboxProbe, ATrialStillRunningIsEndedWithTheProbe) {
    FakeTools unasked("echo $$ > pid; exec sleep 30");
    {
        SandboxProbe probe(unasked.tools);
        for (int i = 0; i < 500 && read_text(unasked.dir / "pid").empty(); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_FALSE(read_text(unasked.dir / "pid").empty()) << "the fake bwrap never started";
        EXPECT_EQ(probe.answer(), nullptr);
    }
    EXPECT_TRUE(process_is_gone(unasked.dir / "pid"));
}

TEST(SandboxProbe, TheLinesOnStandardError) {
    EXPECT_EQ(sandbox_off_line({false, "/usr/bin/bwrap not found"}),
              "orvanta: /usr/bin/bwrap not found; web pages run without a sandbox");
    EXPECT_EQ(
        sandbox_off_line({false, "the web sandbox cannot start (bwrap: Failed to make / slave: Invalid argument)"}),
        "orvanta: the web sandbox cannot start (bwrap: Failed to make / slave: Invalid argument); web pages run "
        "without a sandbox");
    EXPECT_EQ(root_line(0), "orvanta: running as root; web pages run with root's rights");
    EXPECT_EQ(root_line(1000), std::nullopt);
    EXPECT_EQ(root_line(65534), std::nullopt);
}

}  // namespace
