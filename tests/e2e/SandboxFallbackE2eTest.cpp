#include "tests/e2e/E2eFixture.h"
// Xlib after gtest.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>
#include <vector>

#include "tests/e2e/PidNamespace.h"

namespace {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
#error "no seccomp architecture named for this target"
#endif

// Refuses new namespaces to this process and everything it starts, as the
// default policies of container runtimes do; clone3 reports itself missing,
// so threads and processes are made with clone, whose flags can be checked.
// For good: this test's binary runs this one test only.
bool ForbidNamespaces() {
    constexpr unsigned kNamespaces = CLONE_NEWNS | CLONE_NEWUTS | CLONE_NEWIPC | CLONE_NEWUSER |
                                     CLONE_NEWPID | CLONE_NEWNET | CLONE_NEWCGROUP;
    sock_filter program[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 0, 7),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_unshare, 4, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone3, 5, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_clone, 0, 3),
        // The flags are clone's first argument; all of them lie in its low half.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kNamespaces, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
    };
    sock_fprog filter{static_cast<unsigned short>(sizeof program / sizeof program[0]), program};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

class SandboxFallbackE2eTest : public HostE2eTest {};

TEST_F(SandboxFallbackE2eTest, WithoutNamespacesWebProcessesRunUnconfinedAndTheBridgeWorks) {
    ASSERT_TRUE(ForbidNamespaces());
    StartIntranet();
    intranet->Serve("/", ColourPage("#2060c0", "b2c('{\"m\":1,\"s\":3}');"));
    const Window window = StartHost();
    ASSERT_NE(window, 0u) << host->Trace();
    EXPECT_TRUE(host->WaitForTrace("Web process sandbox off: ")) << host->Trace();
    EXPECT_EQ(host->Trace().find("Web process sandbox on"), std::string::npos);
    EXPECT_TRUE(Eventually([&] { return HasNetWmState(display, window, "_NET_WM_STATE_HIDDEN"); }))
        << host->Trace();
    const std::vector<pid_t> web = WebProcessesOf(host->Pid());
    EXPECT_FALSE(web.empty());
    for (const pid_t pid : web) EXPECT_EQ(PidNamespace(pid), PidNamespace(getpid())) << pid;
}

}  // namespace
