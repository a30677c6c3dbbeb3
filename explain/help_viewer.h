// The help window: the help book one topic at a time, opened by the topic's context number, with
// 目录 (the list of topics), 后退 and 前进. Links between topics follow in the window.
#pragma once

#include <memory>

#include <QString>
#include <QWidget>

class QPushButton;
class QTextBrowser;

namespace zelk {
struct HelpBook;
}

class CHelpViewer : public QWidget {
    Q_OBJECT
public:
    // A window of its own, owned by owner and closed with it.
    explicit CHelpViewer(QWidget* owner);
    ~CHelpViewer() override;

    // Reads the help book at a host path. A file that cannot be read is named in a message over
    // messageOwner; returns false then, and the window keeps what it had.
    bool OpenBook(const QString& path, QWidget* messageOwner);
    // Shows the topic with this context number, or, when the book has none, says so and shows
    // the contents.
    void ShowTopic(int number);
    void ShowContents();

    QTextBrowser* Browser() const;
    QPushButton* ContentsButton() const { return contents_; }
    QPushButton* BackButton() const { return back_; }
    QPushButton* ForwardButton() const { return forward_; }

private:
    class TopicBrowser;
    std::unique_ptr<zelk::HelpBook> book_;
    TopicBrowser* browser_;
    QPushButton* contents_;
    QPushButton* back_;
    QPushButton* forward_;
};

// 帮助: the owner's help window (made when it has none), with the book at a host path read anew,
// at the topic; raised to the front. A book that cannot be read gives its message and no window.
CHelpViewer* ShowHelp(QWidget* owner, const QString& bookPath, int topic);
