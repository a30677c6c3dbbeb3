// Reading the program's windows as a screen reader does, for tests on an X server: a D-Bus session
// bus of the test's own, on which at-spi2-core's bus launcher (started by D-Bus activation)
// brings up the accessibility bus that Qt's bridge and the screen reader share; and a client
// (atspi_table.py, Python with GObject introspection's Atspi) that reads a table through it.
// Start the bus before the QApplication: Qt's bridge connects as the application starts.
#pragma once

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/types.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace zelk::test {

class AtSpiBus {
public:
    AtSpiBus() = default;
    AtSpiBus(const AtSpiBus&) = delete;
    AtSpiBus& operator=(const AtSpiBus&) = delete;
    // Ends the session bus; the launcher and the accessibility bus end with it.
    ~AtSpiBus() {
        if (daemon_ > 0)
            kill(daemon_, SIGTERM);
    }

    // Starts the buses and points this process's environment at them (Qt's bridge is switched
    // on as for a screen reader); empty when they run, else why not.
    std::string Start() {
        // The launcher puts the accessibility bus's socket in the runtime folder: one of our own,
        // so that tests running side by side do not share it.
        char folder[] = "/tmp/zelk-atspi-XXXXXX";
        if (mkdtemp(folder) == nullptr)
            return "no runtime folder for the buses";
        setenv("XDG_RUNTIME_DIR", folder, 1);
        FILE* daemon =
            popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        if (daemon == nullptr)
            return "dbus-daemon cannot be run";
        char address[512] = {};
        char pid[32] = {};
        const bool read = std::fgets(address, sizeof address, daemon) != nullptr &&
                          std::fgets(pid, sizeof pid, daemon) != nullptr;
        pclose(daemon);
        if (!read)
            return "dbus-daemon (package dbus-daemon) did not start a session bus";
        daemon_ = static_cast<pid_t>(std::atoi(pid));
        setenv("DBUS_SESSION_BUS_ADDRESS", QByteArray(address).trimmed().constData(), 1);
        unsetenv("AT_SPI_BUS_ADDRESS");
        // Asking for the accessibility bus starts the launcher.
        if (std::system("timeout 20 dbus-send --session --print-reply --dest=org.a11y.Bus "
                        "/org/a11y/bus org.a11y.Bus.GetAddress >/dev/null 2>&1") != 0)
            return "at-spi2-core's bus launcher did not start the accessibility bus";
        setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1", 1);
        return {};
    }

private:
    pid_t daemon_ = -1;
};

// Runs the client `script` (a Python program of tests/support) with `arguments` and this
// process's id, while the event loop runs so that the program's bridge can answer it; its
// output is JSON. Returns the object, or one with "error" saying what went wrong.
inline QJsonObject RunAtSpiClient(const QString& script, QStringList arguments, int seconds = 60) {
    QProcess client;
    client.setProcessChannelMode(QProcess::SeparateChannels);
    arguments.prepend(QString::number(QCoreApplication::applicationPid()));
    arguments.prepend(script);
    QEventLoop loop;
    QObject::connect(&client, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&client, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    client.start(QStringLiteral(ZELK_SYSTEM_PYTHON3), arguments);
    loop.exec();
    if (client.state() != QProcess::NotRunning) {
        client.kill();
        client.waitForFinished();
        return {{QStringLiteral("error"), QStringLiteral("the client did not end")}};
    }
    const QByteArray out = client.readAllStandardOutput();
    const QJsonDocument json = QJsonDocument::fromJson(out);
    if (client.exitCode() != 0 || !json.isObject()) {
        return {{QStringLiteral("error"),
                 QString::fromUtf8(out + client.readAllStandardError()).trimmed()}};
    }
    return json.object();
}

// The table named `name` in this program as a screen reader reads it: "rows", "columns",
// "headers" (the column headers' names), "descriptions" (the columns'), "cells" (rows of names),
// "roles" (the roles of the table and its cells).
inline QJsonObject ReadAtSpiTable(const QString& name) {
    return RunAtSpiClient(QStringLiteral(ZELK_TEST_SUPPORT_DIR "/atspi_table.py"), {name});
}

}  // namespace zelk::test
