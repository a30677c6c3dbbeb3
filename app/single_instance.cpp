#include "app/single_instance.h"

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QThread>

namespace zelk {
namespace {

constexpr char kActivate[] = "activate\n";
constexpr char kDone[] = "ok\n";
constexpr int kAnswerMs = 5000;
constexpr unsigned long kRetryMs = 50;
// A request is one short line; anything longer is not ours.
constexpr qsizetype kLongestRequest = 64;

// The display the environment names, in one spelling per display: the screen number and the
// "unix" of a local X display left out.
QString DisplayKey(QString x11, const QString& wayland) {
    if (!x11.isEmpty()) {
        if (x11.startsWith(QLatin1String("unix:")))
            x11.remove(0, 4);
        const qsizetype colon = x11.lastIndexOf(QLatin1Char(':'));
        const qsizetype dot = x11.indexOf(QLatin1Char('.'), colon < 0 ? 0 : colon);
        if (colon >= 0 && dot > colon)
            x11.truncate(dot);
        return QStringLiteral("x11 ") + x11;
    }
    if (!wayland.isEmpty())
        return QStringLiteral("wayland ") + wayland;
    return QStringLiteral("none");
}

QString NameOf(const QString& identity) {
    const QByteArray digest =
        QCryptographicHash::hash(identity.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("zelk-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

// A name in the abstract namespace: a zero byte, then the name's bytes without a terminator
// (the form that Qt's local sockets use too, so either side may be one).
struct AbstractAddress {
    sockaddr_un Address{};
    socklen_t Size = 0;
};

std::optional<AbstractAddress> AddressOf(const QString& name) {
    const QByteArray bytes = name.toUtf8();
    AbstractAddress a;
    if (static_cast<std::size_t>(bytes.size()) + 1 > sizeof(a.Address.sun_path))
        return std::nullopt;
    a.Address.sun_family = AF_UNIX;
    std::memcpy(a.Address.sun_path + 1, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    a.Size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + bytes.size());
    return a;
}

// A descriptor that is closed when it goes out of scope.
class OwnedFd {
public:
    explicit OwnedFd(int fd) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int Get() const { return fd_; }

private:
    int fd_;
};

int NewSocket() {
    return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
}

// Only a process of the same user may ask, and be asked: the abstract namespace is shared by all.
bool PeerIsSameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == getuid();
}

// Until the socket is ready for `events` or the deadline has passed.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd watched{fd, events, 0};
        const int ready = ::poll(&watched, 1, static_cast<int>(deadline.remainingTime()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool Connect(int fd, const AbstractAddress& address, const QDeadlineTimer& deadline) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address.Address), address.Size) == 0)
        return true;
    // A full backlog (EAGAIN) or no listener yet: the caller tries again.
    if (errno != EINPROGRESS || !WaitFor(fd, POLLOUT, deadline))
        return false;
    int error = 0;
    socklen_t size = sizeof(error);
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

bool SendAll(int fd, QByteArrayView bytes, const QDeadlineTimer& deadline) {
    while (!bytes.isEmpty()) {
        const ssize_t sent =
            ::send(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), MSG_NOSIGNAL);
        if (sent > 0) {
            bytes = bytes.sliced(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno == EAGAIN && WaitFor(fd, POLLOUT, deadline))
            continue;
        return false;
    }
    return true;
}

// The first line the peer sends (with its line end); empty if none comes in time.
QByteArray ReceiveLine(int fd, const QDeadlineTimer& deadline) {
    QByteArray received;
    while (!received.contains('\n')) {
        if (received.size() > kLongestRequest)
            return {};
        char buffer[64];
        const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
        if (got > 0) {
            received.append(buffer, got);
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && errno == EAGAIN) {
            if (!WaitFor(fd, POLLIN, deadline))
                return {};
        } else {
            return {};  // closed before a whole line came
        }
    }
    return received.left(received.indexOf('\n') + 1);
}

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() {
    while (!requests_.empty())
        Drop(requests_.begin()->first);
    incoming_.reset();
    if (serverFd_ >= 0)
        ::close(serverFd_);
}

QString SingleInstance::SocketName() const {
    if (!name_.isEmpty())
        return NameOf(QStringLiteral("name ") + name_);
    return NameOf(
        DisplayKey(qEnvironmentVariable("DISPLAY"), qEnvironmentVariable("WAYLAND_DISPLAY")));
}

QString SingleInstance::SocketNameOnDisplay(const QString& display) {
    return NameOf(DisplayKey(display, {}));
}

SingleInstance::Claim SingleInstance::ClaimInstance(std::chrono::milliseconds patience) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (Listen() != Bound::Taken)
            return Claim::First;
        if (AskRunningInstance())
            return Claim::HandedOver;
        // The holder may be starting and not listen yet, or may just have ended.
        if (waited.elapsed() >= patience.count())
            return Claim::NoAnswer;
        QThread::msleep(kRetryMs);
    }
}

SingleInstance::Bound SingleInstance::Listen() {
    const std::optional<AbstractAddress> address = AddressOf(SocketName());
    serverFd_ = NewSocket();
    const bool bound =
        address && serverFd_ >= 0 &&
        ::bind(serverFd_, reinterpret_cast<const sockaddr*>(&address->Address), address->Size) == 0;
    if (!bound && serverFd_ >= 0 && errno == EADDRINUSE) {
        // Another instance holds the name, or one that is just ending.
        ::close(serverFd_);
        serverFd_ = -1;
        return Bound::Taken;
    }
    if (!bound || ::listen(serverFd_, 50) != 0) {
        // Without the socket there is no way to tell; run rather than refuse to start.
        qWarning("zelk: later starts cannot reach this instance: %s", std::strerror(errno));
        return Bound::Failed;
    }
    incoming_ = std::make_unique<QSocketNotifier>(serverFd_, QSocketNotifier::Read);
    connect(incoming_.get(), &QSocketNotifier::activated, this, &SingleInstance::OnNewConnection);
    return Bound::Listening;
}

bool SingleInstance::AskRunningInstance() {
    const std::optional<AbstractAddress> address = AddressOf(SocketName());
    const OwnedFd socket(NewSocket());
    const QDeadlineTimer deadline(kAnswerMs);
    if (!address || socket.Get() < 0 || !Connect(socket.Get(), *address, deadline) ||
        !PeerIsSameUser(socket.Get()) || !SendAll(socket.Get(), kActivate, deadline))
        return false;
    // The answer comes once the running instance has acted on the request.
    return ReceiveLine(socket.Get(), deadline) == QByteArrayView(kDone);
}

void SingleInstance::OnNewConnection() {
    for (;;) {
        const int fd = ::accept4(serverFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            return;  // none left (EAGAIN), or one that gave up while waiting
        if (!PeerIsSameUser(fd)) {
            ::close(fd);
            continue;
        }
        auto* readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        requests_[fd] = Request{readable, {}};
        connect(readable, &QSocketNotifier::activated, this, [this, fd] { OnReadable(fd); });
    }
}

void SingleInstance::OnReadable(int fd) {
    const auto found = requests_.find(fd);
    if (found == requests_.end())
        return;
    QByteArray& received = found->second.Received;
    char buffer[64];
    const ssize_t got = ::recv(fd, buffer, sizeof(buffer), 0);
    if (got < 0 && (errno == EAGAIN || errno == EINTR))
        return;
    if (got <= 0) {
        Drop(fd);
        return;
    }
    received.append(buffer, got);
    if (!received.contains('\n')) {
        if (received.size() > kLongestRequest)
            Drop(fd);
        return;
    }
    if (received != QByteArrayView(kActivate)) {
        Drop(fd);
        return;
    }
    emit ActivationRequested();
    // A few bytes into an empty socket buffer: they go at once.
    ::send(fd, kDone, std::strlen(kDone), MSG_NOSIGNAL | MSG_DONTWAIT);
    Drop(fd);
}

void SingleInstance::Drop(int fd) {
    const auto found = requests_.find(fd);
    if (found == requests_.end())
        return;
    // The watch may be the sender of the signal being handled: it goes once that has returned.
    found->second.Readable->setEnabled(false);
    found->second.Readable->deleteLater();
    requests_.erase(found);
    ::close(fd);
}

}  // namespace zelk
