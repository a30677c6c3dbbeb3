// A test body run in a forked process of the storage tests: one that would block for good ends
// with a failure by its time limit, and one that stands for another user of a shared folder runs
// under that user's ids.
#pragma once

#include <csignal>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace storage_test {

inline constexpr int kCouldNotChangeUser = 125;  // the child could not take the ids asked for
inline constexpr int kTimedOut = 126;            // the child was ended by its time limit

// A user to run as: uid, and gid as its one and only group.
struct UserIds {
    uid_t Uid;
    gid_t Gid;
};

// Runs the body in a child process and returns its result (0 to 124), kTimedOut once `seconds`
// have passed (0: no limit), kCouldNotChangeUser, or -1 when no child ran. With a user, the
// child first takes its ids (which needs root) and the umask 022. The body must use no threads.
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
        return kTimedOut;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace storage_test
