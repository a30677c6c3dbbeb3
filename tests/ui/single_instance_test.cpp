// One instance per user, across real processes of the program: a second start hands over and
// ends with status 0, a killed instance leaves nothing that stops the next start, and of two
// starts at the same moment exactly one stays. And within one process, what the instance makes of
// what arrives on its socket: only the one request line of the same user brings it to the front.
#include "app/single_instance.h"

#include <gtest/gtest.h>
#include <memory>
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

    QProcess* Start() {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env_);
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(QStringLiteral(ZELK_BINARY), {});
        EXPECT_TRUE(process->waitForStarted(5000));
        processes_.push_back(std::move(process));
        return processes_.back().get();
    }

    // The instance answers on its socket once it has started up.
    bool Listening() {
        const zelk::SingleInstance names(runtime_.filePath(QStringLiteral("zelk.lock")));
        QLocalSocket socket;
        socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
        socket.connectToServer(names.SocketName());
        const bool connected = socket.waitForConnected(1000);
        socket.abort();
        return connected;
    }

    bool WaitUntilListening(int ms = 15000) {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (Listening())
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

// A start that hands over ends within milliseconds, while the font configuration may still be
// read beside Qt's start: QApplication must not end before that reading has (under the
// sanitizers, fontconfig's two concurrent first loads leak and fail the start).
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

}  // namespace
