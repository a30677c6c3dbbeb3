// One instance per user and display, across real processes of the program: a second start on the
// same display hands over and ends with status 0, with or without a runtime directory, a start on
// another display has its own, a killed instance leaves nothing that stops the next start, and of
// two starts at the same moment exactly one stays. And within one process, what the instance makes
// of what arrives on its socket: only the one request line of the same user brings it to the front,
// and a process of another user is neither answered nor taken for the running instance.
#include "app/single_instance.h"

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

struct Arrival {
    const char* Name;
    std::vector<QByteArray> Writes;  // what a peer sends, one write after another; none: it closes
    bool Activates;                  // the instance comes to the front and answers "ok"
};

class InstanceSocket : public ::testing::TestWithParam<Arrival> {
protected:
    void SetUp() override {
        ASSERT_TRUE(runtime_.isValid());
        ASSERT_EQ(instance_.ClaimInstance(), zelk::SingleInstance::Claim::First);
    }

    std::unique_ptr<QLocalSocket> Connect() {
        auto socket = std::make_unique<QLocalSocket>();
        socket->setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket->connectToServer(instance_.SocketName());
        EXPECT_TRUE(socket->waitForConnected(2000));
        return socket;
    }

    // Lets the instance handle what arrived until the peer is answered or dropped.
    static QByteArray AnswerTo(QLocalSocket& peer) {
        QByteArray answer;
        QDeadlineTimer deadline(5000);
        while (peer.state() == QLocalSocket::ConnectedState && !deadline.hasExpired()) {
            QTest::qWait(5);
            answer += peer.readAll();
        }
        return answer + peer.readAll();
    }

    QTemporaryDir runtime_;
    zelk::SingleInstance instance_{runtime_.filePath(QStringLiteral("zelk.lock"))};
};

TEST_P(InstanceSocket, OnlyTheWholeRequestLineBringsTheInstanceToTheFront) {
    QSignalSpy activated(&instance_, &zelk::SingleInstance::ActivationRequested);
    std::unique_ptr<QLocalSocket> peer = Connect();
    for (const QByteArray& bytes : GetParam().Writes) {
        peer->write(bytes);
        ASSERT_TRUE(peer->waitForBytesWritten(2000));
        QTest::qWait(10);  // each part arrives on its own
    }
    if (GetParam().Writes.empty())
        peer->disconnectFromServer();
    const QByteArray answer = AnswerTo(*peer);
    EXPECT_EQ(activated.count(), GetParam().Activates ? 1 : 0);
    EXPECT_EQ(answer, GetParam().Activates ? QByteArray("ok\n") : QByteArray());
    EXPECT_EQ(peer->state(), QLocalSocket::UnconnectedState) << "the peer is not kept";

    // Whatever came before, the next start is answered.
    std::unique_ptr<QLocalSocket> next = Connect();
    next->write("activate\n");
    EXPECT_EQ(AnswerTo(*next), QByteArray("ok\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Requests, InstanceSocket,
    ::testing::Values(Arrival{"TheRequestLine", {"activate\n"}, true},
                      Arrival{"TheRequestLineInParts", {"acti", "vate", "\n"}, true},
                      Arrival{"AnotherLine", {"quit\n"}, false},
                      Arrival{"TheRequestWithMoreAfterIt", {"activate\nactivate\n"}, false},
                      Arrival{"ALongLineWithoutItsEnd", {QByteArray(100, 'a')}, false},
                      Arrival{"NothingBeforeTheClose", {}, false}),
    [](const ::testing::TestParamInfo<Arrival>& info) { return std::string(info.param.Name); });

// The abstract namespace is one for all users: a process of another user reaches the instance's
// socket by its name, and must neither be taken for a later start nor be believed as the running
// instance. The other user is "nobody", in a process forked and set to its ids; only root can.
struct SocketAddress {
    sockaddr_un Address{};
    socklen_t Size = 0;
};

SocketAddress AbstractAddress(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    SocketAddress a;
    a.Address.sun_family = AF_UNIX;
    std::memcpy(a.Address.sun_path + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    a.Size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
    return a;
}

// What a child process tells by its exit status.
enum ChildEnd : int {
    kAnswered = 10,      // sent the request line and was answered "ok"
    kRefused = 11,       // connected and sent it, and the instance closed without an answer
    kNoConnection = 12,  // could not connect
    kNoOtherUser = 13,   // could not take the other user's ids
};

// Sends the request line as a later start does and waits for the answer. Only calls that are safe
// in a child of a process with threads.
int RequestActivation(const SocketAddress& address) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof(patience));
    if (fd < 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address.Address), address.Size) != 0)
        return kNoConnection;
    ::send(fd, "activate\n", 9, MSG_NOSIGNAL);
    char answer[8];
    const ssize_t got = ::recv(fd, answer, sizeof(answer), MSG_WAITALL);
    return got == 3 && std::memcmp(answer, "ok\n", 3) == 0 ? kAnswered : kRefused;
}

class OtherUser : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can run a process as another user";
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr || nobody->pw_uid == 0)
            GTEST_SKIP() << "no user nobody";
        uid_ = nobody->pw_uid;
        gid_ = nobody->pw_gid;
        ASSERT_TRUE(runtime_.isValid());
    }
    void TearDown() override {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }

    // In a child: the other user's ids for good, or false.
    bool BecomeOtherUser() const {
        return ::setgroups(0, nullptr) == 0 && ::setgid(gid_) == 0 && ::setuid(uid_) == 0 &&
               ::getuid() == uid_ && ::geteuid() == uid_;
    }

    // The child's exit status once it has ended, while this process's events are handled (the
    // instance answers from the event loop); -1 if it did not end in time.
    int EndOfChild() {
        int status = 0;
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const pid_t ended = ::waitpid(child_, &status, WNOHANG);
            if (ended == child_) {
                child_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            QTest::qWait(5);
        }
        return -1;
    }

    QString LockPath() const { return runtime_.filePath(QStringLiteral("zelk.lock")); }

    QTemporaryDir runtime_;
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    pid_t child_ = -1;
};

struct PeerCase {
    const char* Name;
    bool OtherUser;
    int End;         // what the peer is told
    bool Activates;  // the instance comes to the front
};

void PrintTo(const PeerCase& c, std::ostream* os) {
    *os << c.Name;
}

class InstancePeers : public OtherUser, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(InstancePeers, OnlyAStartOfTheSameUserBringsTheInstanceToTheFront) {
    zelk::SingleInstance instance(LockPath());
    ASSERT_EQ(instance.ClaimInstance(), zelk::SingleInstance::Claim::First);
    QSignalSpy activated(&instance, &zelk::SingleInstance::ActivationRequested);
    const SocketAddress address = AbstractAddress(instance.SocketName());
    const bool otherUser = GetParam().OtherUser;
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0)
        ::_exit(otherUser && !BecomeOtherUser() ? kNoOtherUser : RequestActivation(address));
    EXPECT_EQ(EndOfChild(), GetParam().End);
    QTest::qWait(20);
    EXPECT_EQ(activated.count(), GetParam().Activates ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Users, InstancePeers,
                         ::testing::Values(PeerCase{"SameUser", false, kAnswered, true},
                                           PeerCase{"AnotherUser", true, kRefused, false}),
                         [](const ::testing::TestParamInfo<PeerCase>& info) {
                             return std::string(info.param.Name);
                         });

// Another user listens under the instance's name, answering every request: a start does not take
// it for the running instance and end.
TEST_F(OtherUser, AnInstanceOfAnotherUserIsNotHandedOverTo) {
    const SocketAddress address = AbstractAddress(zelk::SingleInstance(LockPath()).SocketName());
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    child_ = ::fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
        if (!BecomeOtherUser())
            ::_exit(kNoOtherUser);
        const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (server < 0 ||
            ::bind(server, reinterpret_cast<const sockaddr*>(&address.Address), address.Size) !=
                0 ||
            ::listen(server, 8) != 0)
            ::_exit(kNoConnection);
        ::write(ready[1], "r", 1);
        for (;;) {
            const int peer = ::accept(server, nullptr, nullptr);
            char request[16];
            if (peer >= 0 && ::recv(peer, request, sizeof(request), 0) > 0)
                ::send(peer, "ok\n", 3, MSG_NOSIGNAL);
            ::close(peer);
        }
    }
    ::close(ready[1]);
    pollfd up{ready[0], POLLIN, 0};
    char byte = 0;
    const bool listening = ::poll(&up, 1, 10000) == 1 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    ASSERT_TRUE(listening) << "the other user's process did not come up";
    ASSERT_EQ(RequestActivation(address), kAnswered) << "it answers as an instance would";

    zelk::SingleInstance later(LockPath());
    EXPECT_EQ(later.ClaimInstance(std::chrono::milliseconds(300)),
              zelk::SingleInstance::Claim::NoAnswer);
}

class ProgramInstances : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const QString ini = home_.filePath(QStringLiteral("Oxlinix.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[SOFTWARE\\Quorvane\\Oxlinix\\OlxMain]\nOlxSys=" +
                   home_.filePath(QStringLiteral("sys")).toUtf8() +
                   "\nOlxUse=" + home_.filePath(QStringLiteral("use")).toUtf8() + "\n");
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env_.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        // A display of this test's own: the program runs offscreen and only names it.
        env_.insert(QStringLiteral("DISPLAY"), display_);
        env_.insert(QStringLiteral("XDG_DATA_HOME"), home_.filePath(QStringLiteral("data")));
        env_.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.filePath(QStringLiteral("config")));
        env_.insert(QStringLiteral("OXLINIX_REGISTRY"), ini);
    }

    void TearDown() override {
        for (auto& p : processes_) {
            p->kill();
            p->waitForFinished(5000);
        }
    }

    QProcess* Start() { return Start(env_); }

    QProcess* Start(const QProcessEnvironment& env) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ZELK_BINARY), {});
        EXPECT_TRUE(process->waitForStarted(5000));
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    // A display value that no other test uses: the process id and a count.
    static QString NewDisplay() {
        static int count = 0;
        return QStringLiteral(":%1%2").arg(::getpid()).arg(++count, 3, 10, QLatin1Char('0'));
    }

    // The instance on the display answers on its socket once it has started up.
    bool Listening() { return Listening(display_); }

    static bool Listening(const QString& display) {
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(zelk::SingleInstance::SocketNameOnDisplay(display));
        const bool connected = socket.waitForConnected(1000);
        socket.abort();
        return connected;
    }

    bool WaitUntilListening(int ms = 15000) { return WaitUntilListening(display_, ms); }

    static bool WaitUntilListening(const QString& display, int ms = 15000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (Listening(display))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    static bool Running(QProcess* p) { return p->state() == QProcess::Running; }

    static bool EndedWithZero(QProcess* p, int ms = 15000) {
        // waitForFinished is false for a process that has already ended.
        if (Running(p) && !p->waitForFinished(ms))
            return false;
        return p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }

    QTemporaryDir runtime_;  // private to the user, as a runtime directory is
    QTemporaryDir home_;
    QString display_ = NewDisplay();
    QProcessEnvironment env_;
    std::vector<std::unique_ptr<QProcess>> processes_;
};

TEST_F(ProgramInstances, ASecondStartHandsOverAndEndsWithZeroWhileTheFirstRunsOn) {
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilListening());
    QProcess* second = Start();
    EXPECT_TRUE(EndedWithZero(second));
    EXPECT_TRUE(Running(first));
}

// A start that hands over ends within milliseconds, before any window or font is made: each of
// many in a row ends cleanly (under the sanitizers, a leak would fail it).
TEST_F(ProgramInstances, EveryStartThatHandsOverEndsCleanly) {
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilListening());
    for (int start = 0; start < 12; ++start)
        EXPECT_TRUE(EndedWithZero(Start())) << "start " << start;
    EXPECT_TRUE(Running(first));
}

TEST_F(ProgramInstances, AStartAfterTheFirstWasKilledBecomesTheInstance) {
    QProcess* first = Start();
    ASSERT_TRUE(WaitUntilListening());
    first->kill();  // SIGKILL: nothing is cleaned up
    ASSERT_TRUE(first->waitForFinished(5000));
    QProcess* next = Start();
    ASSERT_TRUE(WaitUntilListening());
    EXPECT_TRUE(Running(next));
    EXPECT_TRUE(EndedWithZero(Start())) << "and a start after it hands over to it";
    EXPECT_TRUE(Running(next));
}

TEST_F(ProgramInstances, OfTwoStartsAtTheSameMomentExactlyOneStays) {
    for (int round = 0; round < 3; ++round) {
        QProcess* a = Start();
        QProcess* b = Start();
        QDeadlineTimer deadline(15000);
        while (Running(a) && Running(b) && !deadline.hasExpired()) {
            a->waitForFinished(10);
            b->waitForFinished(10);
        }
        QProcess* ended = Running(a) ? b : a;
        QProcess* stayed = ended == a ? b : a;
        EXPECT_TRUE(EndedWithZero(ended)) << "round " << round;
        EXPECT_TRUE(WaitUntilListening()) << "round " << round;
        EXPECT_TRUE(Running(stayed)) << "round " << round;
        stayed->kill();
        stayed->waitForFinished(5000);
    }
}

// Two starts of the same user, each with or without a runtime directory (a shell of su has none)
// and on the same display or another: on the same display the second hands over, on another it
// is an instance of its own.
struct TwoStarts {
    const char* Name;
    bool FirstHasRuntimeDirectory;
    bool SecondHasRuntimeDirectory;
    bool SameDisplay;
};

void PrintTo(const TwoStarts& c, std::ostream* os) {
    *os << c.Name;
}

class ProgramInstancesPerDisplay : public ProgramInstances,
                                   public ::testing::WithParamInterface<TwoStarts> {
protected:
    QProcessEnvironment Environment(bool runtimeDirectory, const QString& display) const {
        QProcessEnvironment env = env_;
        if (!runtimeDirectory)
            env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("DISPLAY"), display);
        return env;
    }
};

TEST_P(ProgramInstancesPerDisplay, ASecondStartHandsOverOnlyOnTheSameDisplay) {
    const TwoStarts& c = GetParam();
    const QString otherDisplay = c.SameDisplay ? display_ : NewDisplay();
    QProcess* first = Start(Environment(c.FirstHasRuntimeDirectory, display_));
    ASSERT_TRUE(WaitUntilListening());
    QProcess* second = Start(Environment(c.SecondHasRuntimeDirectory, otherDisplay));
    if (c.SameDisplay) {
        EXPECT_TRUE(EndedWithZero(second)) << "the second start hands over";
    } else {
        EXPECT_TRUE(WaitUntilListening(otherDisplay)) << "the second start is an instance";
        EXPECT_TRUE(Running(second));
    }
    EXPECT_TRUE(Running(first));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ProgramInstancesPerDisplay,
    ::testing::Values(TwoStarts{"WithTheRuntimeDirectoryThenWithout", true, false, true},
                      TwoStarts{"WithoutTheRuntimeDirectoryThenWith", false, true, true},
                      TwoStarts{"BothWithoutTheRuntimeDirectory", false, false, true},
                      TwoStarts{"OnAnotherDisplay", true, true, false},
                      TwoStarts{"OnAnotherDisplayWithoutTheRuntimeDirectory", false, false, false}),
    [](const ::testing::TestParamInfo<TwoStarts>& info) { return std::string(info.param.Name); });

// One X display under each of its spellings; another display or another server is another name.
TEST(InstanceNames, FollowTheDisplayNotItsSpelling) {
    const QString zero = zelk::SingleInstance::SocketNameOnDisplay(QStringLiteral(":0"));
    for (const char* same : {":0", ":0.0", ":0.1", "unix:0", "unix:0.0"})
        EXPECT_EQ(zelk::SingleInstance::SocketNameOnDisplay(QString::fromLatin1(same)), zero)
            << same;
    for (const char* other : {":1", ":10", "localhost:0", "host:0.0"})
        EXPECT_NE(zelk::SingleInstance::SocketNameOnDisplay(QString::fromLatin1(other)), zero)
            << other;
    EXPECT_TRUE(zero.startsWith(QStringLiteral("zelk-%1-").arg(::getuid()))) << "and the user";
}

}  // namespace
