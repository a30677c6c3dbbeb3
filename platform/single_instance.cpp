#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace zelk {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kDone[] = "ok\n";
constexpr int kAnswerMs = 5000;
constexpr unsigned long kRetryMs = 50;

QString DefaultLockPath() {
    // Qt makes the runtime directory when it is missing, private to the user.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(dir).filePath(QStringLiteral("zelk.lock"));
}

// Only a process of the same user may ask, and be asked: the abstract namespace is shared by all.
bool PeerIsSameUser(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    const int fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString lockPath, QObject* parent)
    : QObject(parent), lockPath_(lockPath.isEmpty() ? DefaultLockPath() : std::move(lockPath)) {}

SingleInstance::~SingleInstance() {
    if (lockFd_ >= 0)
        ::close(lockFd_);
}

QString SingleInstance::SocketName() const {
    const QByteArray digest =
        QCryptographicHash::hash(lockPath_.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zelk-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

SingleInstance::Claim SingleInstance::ClaimInstance(std::chrono::milliseconds patience) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (TryLock()) {
            Listen();
            return Claim::First;
        }
        if (AskRunningInstance())
            return Claim::HandedOver;
        // The holder may be starting and not listen yet, or may just have ended.
        if (waited.elapsed() >= patience.count())
            return Claim::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

bool SingleInstance::TryLock() {
    if (lockFd_ < 0) {
        lockFd_ = ::open(lockPath_.toLocal8Bit().constData(),
                         O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) {
            qWarning("zelk: cannot open the instance lock %s", qPrintable(lockPath_));
            // Without a lock there is no way to tell; run rather than refuse to start.
            return true;
        }
    }
    return ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

void SingleInstance::Listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    if (!server_->listen(SocketName()))
        qWarning("zelk: later starts cannot reach this instance: %s",
                 qPrintable(server_->errorString()));
}

bool SingleInstance::AskRunningInstance() {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(SocketName());
    if (!socket.waitForConnected(kAnswerMs) || !PeerIsSameUser(socket))
        return false;
    socket.write(kActivate);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    // The answer comes once the running instance has acted on the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(kAnswerMs))
            return false;
    }
    return socket.readLine() == QByteArray(kDone);
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnRequest(socket); });
    }
}

void SingleInstance::OnRequest(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        // A request is one short line; anything longer is not ours.
        if (socket->bytesAvailable() > 64)
            socket->abort();
        return;
    }
    if (socket->readLine() != QByteArray(kActivate)) {
        socket->abort();
        return;
    }
    emit ActivationRequested();
    socket->write(kDone);
    socket->disconnectFromServer();
}

}  // namespace zelk
