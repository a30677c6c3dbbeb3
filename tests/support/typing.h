// Typing text into a widget as a user does: ASCII by key presses, other characters as an input
// method commits them (QTest's key clicks know ASCII only).
#pragma once

#include <QApplication>
#include <QInputMethodEvent>
#include <QString>
#include <QTest>

namespace zelk::test {

inline void TypeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
            QTest::keyClicks(widget, QString(c));
            continue;
        }
        // A character beyond the BMP is one commit of its two halves.
        const qsizetype length = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QInputMethodEvent commit;
        commit.setCommitString(text.mid(i, length));
        QApplication::sendEvent(widget, &commit);
        i += length - 1;
    }
}

}  // namespace zelk::test
