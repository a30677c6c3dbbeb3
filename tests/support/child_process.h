// A test body run in a forked child: to bind it by file modes (which bind every user but root, so
// the child first becomes the unprivileged user "nobody" when the tests run as root), or to end a
// body that would wait for ever with a failure instead of a hang.
#pragma once

#include <csignal>
#include <functional>
#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zelk::test {

inline constexpr int kNoUnprivilegedUser = 125;  // the child could not give up root
inline constexpr int kChildDidNotEnd = 126;      // the child was ended by its time limit

enum class ChildUser { Same, Unprivileged };

// Runs the body in a child process and returns its result (0 to 124), kNoUnprivilegedUser,
// kChildDidNotEnd after `seconds` (0: no limit), or -1 when no child ran. As
// ChildUser::Unprivileged the body runs as nobody (uid and gid 65534) under root, as this process's
// user otherwise. The body must use no threads and no windows.
inline int RunInChild(const std::function<int()>& body, ChildUser user = ChildUser::Same,
                      unsigned seconds = 0) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (user == ChildUser::Unprivileged && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            _exit(kNoUnprivilegedUser);
        alarm(seconds);
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return -1;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        return kChildDidNotEnd;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zelk::test
