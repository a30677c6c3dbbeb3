// Helpers of the window tests: answering message boxes as a user would, finding controls by id.
#pragma once

#include <ostream>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '"' << texts.join(QStringLiteral("\", \"")).toStdString() << '"';
}

namespace zelk::test {

// Watches for message boxes while alive; each one that appears is read and answered with its
// button at index `answer` (0: the first, e.g. 确定 or 是).
class MessageBoxAnswerer {
public:
    explicit MessageBoxAnswerer(int answer = 0) : answer_(answer) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
        timer_.start();
    }

    const QStringList& Texts() const { return texts_; }
    const QStringList& Captions() const { return captions_; }
    const QStringList& ButtonTexts() const { return buttons_; }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        texts_.append(box->text());
        captions_.append(box->windowTitle());
        const QList<QAbstractButton*> buttons = box->buttons();
        QStringList names;
        for (QAbstractButton* b : buttons)
            names.append(b->text());
        buttons_.append(names.join(QLatin1Char('|')));
        // Buttons are listed by role; pick by the order they were added in.
        QList<QPushButton*> ordered = box->findChildren<QPushButton*>();
        QAbstractButton* target = answer_ < ordered.size() ? ordered[answer_] : buttons.front();
        target->click();
    }

    int answer_;
    QTimer timer_;
    QStringList texts_;
    QStringList captions_;
    QStringList buttons_;
};

template <class W>
W* ById(QWidget* dialog, int id) {
    return dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
}

}  // namespace zelk::test
