// One running instance of the program per user. The first start holds a lock on a file in the
// user's runtime directory and listens on a local socket in the abstract namespace; a later start
// finds the lock taken, asks the running instance through the socket to come to the front, and
// ends. The kernel drops both with the process, so a crashed instance leaves nothing stale, and
// the lock decides between two starts at the same moment. The socket is a plain Unix stream
// socket watched by the event loop, so that start-up loads no network library.
#pragma once

#include <chrono>
#include <map>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zelk {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        First,       // this process is the instance; ActivationRequested tells of later starts
        HandedOver,  // another instance runs and has been asked to come to the front
        NoAnswer,    // another instance holds the lock but did not answer in time
    };

    // lockPath: the lock file; empty for zelk.lock in the user's runtime directory.
    explicit SingleInstance(QString lockPath = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the instance or hands over to the running one. A running instance that is still
    // starting up gets until `patience` is over to answer.
    Claim ClaimInstance(std::chrono::milliseconds patience = std::chrono::seconds(10));

    QString LockPath() const { return lockPath_; }
    // The socket's name: the user's id and a digest of the lock file's path, so that one user
    // with another runtime directory (a test) has an instance of its own.
    QString SocketName() const;

signals:
    // A later start asked this instance to come to the front.
    void ActivationRequested();

private:
    // A later start's connection: what it has sent so far, and the watch on its socket.
    struct Request {
        QSocketNotifier* Readable = nullptr;  // a child of this object
        QByteArray Received;
    };

    bool TryLock();
    void Listen();
    bool AskRunningInstance();
    void OnNewConnection();
    void OnReadable(int fd);
    void Drop(int fd);

    QString lockPath_;
    int lockFd_ = -1;
    int serverFd_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::map<int, Request> requests_;
};

}  // namespace zelk
