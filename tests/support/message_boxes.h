// Helpers of the window tests: answering message boxes, finding controls by id. NextAnswers
// answers the program's boxes at once without showing them; MessageBoxAnswerer answers the real
// boxes as a user would, for the tests that look at the box itself.
#pragma once

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "platform/message_box.h"

// Failure messages show texts, not their bytes.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* os) {
    *os << '"' << texts.join(QStringLiteral("\", \"")).toStdString() << '"';
}

namespace zelk::test {

// While alive, the program's message boxes are answered at once and none is shown: each takes the
// next of the answers given (end codes: zelk::kIdYes, kIdNo, ...), or, with none left, the answer
// of its close box (确定 where that is the only button); what each asked is kept. An answer given
// for a box that never came fails the test.
class NextAnswers {
public:
    explicit NextAnswers(std::initializer_list<int> answers = {}) {
        zelk::SetNextMessageAnswers(QList<int>(answers));
    }
    ~NextAnswers() {
        EXPECT_EQ(zelk::PendingMessageAnswers(), 0) << "answers given for boxes that never came";
        zelk::StopAnsweringMessages();
    }
    NextAnswers(const NextAnswers&) = delete;
    NextAnswers& operator=(const NextAnswers&) = delete;

    // The answer of the box after those already given answers.
    void SetNextAnswer(int answer) { zelk::SetNextMessageAnswers({answer}); }

    // The boxes asked so far, oldest first.
    QList<zelk::AnsweredMessage> Asked() const { return zelk::AnsweredMessages(); }
    QStringList Texts() const {
        QStringList texts;
        for (const zelk::AnsweredMessage& asked : zelk::AnsweredMessages())
            texts.append(asked.Text);
        return texts;
    }
};

// Watches for real message boxes while alive; each one that appears is read and answered with its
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
    const QList<QMessageBox::Icon>& Icons() const { return icons_; }

private:
    void Answer() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        texts_.append(box->text());
        captions_.append(box->windowTitle());
        icons_.append(box->icon());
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
    QList<QMessageBox::Icon> icons_;
};

template <class W>
W* ById(QWidget* dialog, int id) {
    return dialog->findChild<W*>(QStringLiteral("id%1").arg(id));
}

}  // namespace zelk::test
