// Real input for window tests under an X server: xdotool moves the pointer, presses and releases
// its buttons and types, so that the events come from the server as a user's do (focus, mouse
// grabs, a modal window taking a release). Tests that use it skip without an X server.
#pragma once

#include <functional>

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace zelk::test {

class RealInput {
public:
    // Why real input cannot be given here; empty when it can.
    static QString Missing() {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return QStringLiteral("no X server (platform %1)").arg(QGuiApplication::platformName());
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return QStringLiteral("xdotool is not installed");
        return {};
    }

    static bool MoveTo(const QWidget* widget) {
        const QPoint at = widget->mapToGlobal(widget->rect().center());
        return Run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
    }
    static bool MoveToPoint(const QPoint& global) {
        return Run({QStringLiteral("mousemove"), QString::number(global.x()),
                    QString::number(global.y())});
    }
    // Two clicks of the left button in quick succession, where the pointer is.
    static bool DoubleClick() {
        return Run({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    }
    static bool Press() { return Run({QStringLiteral("mousedown"), QStringLiteral("1")}); }
    static bool Release() { return Run({QStringLiteral("mouseup"), QStringLiteral("1")}); }
    static bool Click(const QWidget* widget) {
        return MoveTo(widget) && Run({QStringLiteral("click"), QStringLiteral("1")});
    }
    // One notch of the wheel where the pointer is: towards the user (down) or away (up).
    static bool Wheel(bool down) {
        return Run({QStringLiteral("click"), down ? QStringLiteral("5") : QStringLiteral("4")});
    }
    // A click at a point of the screen, for a place inside a widget (a list's row).
    static bool ClickAt(const QPoint& global) {
        return Run({QStringLiteral("mousemove"), QString::number(global.x()),
                    QString::number(global.y()), QStringLiteral("click"), QStringLiteral("1")});
    }
    static bool Type(const QString& text) {
        return Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"),
                    QStringLiteral("--"), text});
    }
    static bool Key(const QString& keys) { return Run({QStringLiteral("key"), keys}); }

private:
    static bool Run(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
    }
};

// Watches for message boxes while alive and answers each with a real click on its first button.
// `beforeAnswer` runs first, while the box is up (e.g. to let go of a held mouse button).
class RealMessageBoxAnswerer {
public:
    explicit RealMessageBoxAnswerer(std::function<void()> beforeAnswer = {})
        : beforeAnswer_(std::move(beforeAnswer)) {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

    const QStringList& Texts() const { return texts_; }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible() || box == answered_)
            return;
        answered_ = box;
        texts_.append(box->text());
        if (beforeAnswer_)
            beforeAnswer_();
        const QList<QPushButton*> buttons = box->findChildren<QPushButton*>();
        if (!buttons.isEmpty())
            RealInput::Click(buttons.front());
    }

    std::function<void()> beforeAnswer_;
    QTimer timer_;
    QStringList texts_;
    QPointer<QMessageBox> answered_;
};

}  // namespace zelk::test
