// A test body run in a forked child: to bind it by file modes (which bind every user but root, so
// the child first takes the ids of an unprivileged user when the tests run as root), to stand for
// another user of a shared folder, or to end a body that would wait for ever with a failure
// instead of a hang.
#pragma once

#include <functional>
#include <optional>
#if !defined(_WIN32)
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace zelk::test {

inline constexpr int kCouldNotChangeUser = 125;  // the child could not take the ids asked for
inline constexpr int kChildDidNotEnd = 126;      // the child was ended by its time limit

enum class ChildUser { Same, Unprivileged };

#if defined(_WIN32)
// Windows has no FIFO or device under a file's name that could keep a body waiting, and file
// modes bind no user there: the body runs in this process, as this user.
inline int RunInChild(const std::function<int()>& body, ChildUser user = ChildUser::Same,
                      unsigned = 0) {
    return user == ChildUser::Same ? body() : kCouldNotChangeUser;
}
inline int RunInChild(const std::function<int()>& body, unsigned seconds) {
    return RunInChild(body, ChildUser::Same, seconds);
}
#else
inline bool RunsAsRoot() {
    return geteuid() == 0;
}

// A user to run as: uid, and gid as its one and only group.
struct UserIds {
    uid_t Uid;
    gid_t Gid;
};
inline constexpr UserIds kNobody{65534, 65534};

// Runs the body in a child process and returns its result (0 to 124), kChildDidNotEnd once
// `seconds` have passed (0: no limit), kCouldNotChangeUser, or -1 when no child ran. With a user,
// the child first takes its ids (which needs root) and the umask 022. The body must use no threads
// and no windows.
inline int RunInChild(const std::function<int()>& body, unsigned seconds,
                      std::optional<UserIds> user = std::nullopt) {
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (user &&
            (setgroups(1, &user->Gid) != 0 || setgid(user->Gid) != 0 || setuid(user->Uid) != 0))
            _exit(kCouldNotChangeUser);
        if (user)
            umask(022);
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

// As above; ChildUser::Unprivileged runs the body as nobody under root and as this process's user
// otherwise, where file modes bind already.
inline int RunInChild(const std::function<int()>& body, ChildUser user = ChildUser::Same,
                      unsigned seconds = 0) {
    const bool asNobody = user == ChildUser::Unprivileged && geteuid() == 0;
    return RunInChild(body, seconds, asNobody ? std::optional(kNobody) : std::nullopt);
}

#endif

}  // namespace zelk::test
