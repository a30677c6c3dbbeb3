// One running instance of the program per user and display. The first start binds a local socket
// in the abstract namespace under a name made of the user's id and the display, and listens on
// it; a later start finds the name taken, asks the running instance through the socket to come to
// the front, and ends. A name is bound by one socket only, so the bind decides between two starts
// at the same moment, and the kernel drops it with the process, so a crashed instance leaves
// nothing stale. Nothing depends on the runtime directory or any other file: a shell without
// XDG_RUNTIME_DIR (su) finds the same instance. The socket is a plain Unix stream socket watched
// by the event loop, so that start-up loads no network library.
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
        NoAnswer,    // the name is taken, but no instance of this user answered in time
    };

    // name: empty for the user's instance on the display of the environment (DISPLAY, else
    // WAYLAND_DISPLAY); any other text gives an instance of its own under it (tests).
    explicit SingleInstance(QString name = {}, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the instance or hands over to the running one. A running instance that is still
    // starting up gets until `patience` is over to answer.
    Claim ClaimInstance(std::chrono::milliseconds patience = std::chrono::seconds(10));

    // The socket's name: the user's id and a digest of the display, or of the name given.
    QString SocketName() const;
    // The socket's name of the user's instance on the display, as DISPLAY names it (":0", ":0.0"
    // and "unix:0" are one display).
    static QString SocketNameOnDisplay(const QString& display);

signals:
    // A later start asked this instance to come to the front.
    void ActivationRequested();

private:
    // A later start's connection: what it has sent so far, and the watch on its socket.
    struct Request {
        QSocketNotifier* Readable = nullptr;  // a child of this object
        QByteArray Received;
    };

    enum class Bound { Listening, Taken, Failed };
    Bound Listen();
    bool AskRunningInstance();
    void OnNewConnection();
    void OnReadable(int fd);
    void Drop(int fd);

    QString name_;
    int serverFd_ = -1;
    std::unique_ptr<QSocketNotifier> incoming_;
    std::map<int, Request> requests_;
};

}  // namespace zelk
