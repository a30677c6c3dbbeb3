/*
 * Shows the help book in a window with a text browser that gets its pages from memory instead of
 * from files. ShowHelp finds or makes the owner's window, OpenBook reads the book into book_, and
 * ShowTopic sets a "topic:" address as the browser's source. The browser then asks loadResource
 * for that address, and the page is built from the current book. Links, history and the buttons go
 * through the same addresses, so a page visited earlier is also built from the book last read.
 */
#include "explain/help_viewer.h"

#include <iostream>

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "explain/help_book.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kWindowTitle = "负荷计算 帮助";
constexpr const char* kTopicScheme = "topic";
constexpr const char* kContentsName = "contents";
constexpr const char* kNoSuchTopic = "帮助文件中没有编号为 %1 的主题，现显示目录。";

QUrl TopicUrl(const QString& name) {
    QUrl url;
    url.setScheme(QString::fromLatin1(kTopicScheme));
    url.setPath(name);
    return url;
}

// A fragment that is a topic number: "#906" in the book's links.
int FragmentTopic(const QUrl& url) {
    // An empty or non-numeric fragment gives -1, which the caller treats as an ordinary address.
    bool ok = false;
    const int number = url.fragment().toInt(&ok);
    return ok && number >= 0 ? number : -1;
}

}  // namespace

// Pages of the book by their names "topic:906" and "topic:contents"; a link "#906" goes to the
// topic, whatever page it is on.
class CHelpViewer::TopicBrowser : public QTextBrowser {
public:
    // The browser keeps a reference to the viewer's pointer, not to a book, so it sees the book
    // that OpenBook puts there later without being told.
    TopicBrowser(QWidget* parent, const std::unique_ptr<zelk::HelpBook>& book)
        : QTextBrowser(parent), book_(book) {
        setOpenExternalLinks(false);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        if (name.scheme() != QLatin1String(kTopicScheme) || !book_)
            return QTextBrowser::loadResource(type, name);
        // Only pages come from the book; a request for an image or a style sheet gets an empty
        // value.
        if (type != QTextDocument::HtmlResource)
            return {};
        if (name.path() == QLatin1String(kContentsName))
            return QString::fromStdString(book_->ContentsPage());
        bool ok = false;
        // A path that is not a number converts to 0, which a topic may really have, so ok is
        // tested along with the pointer.
        const zelk::HelpTopic* topic = book_->Find(name.path().toInt(&ok));
        if (!ok || topic == nullptr)
            return QString::fromStdString(book_->ContentsPage());
        return QString::fromStdString(book_->TopicPage(*topic));
    }

protected:
    void doSetSource(const QUrl& name, QTextDocument::ResourceType type) override {
        // A link "#918" clicked on topic:906 arrives here as topic:906#918 and is changed to
        // topic:918. Left as it is, it would only look for an anchor within the page of topic 906.
        // A fragment that names no topic of the book is passed on unchanged.
        const int number = FragmentTopic(name);
        if (name.scheme() == QLatin1String(kTopicScheme) && number >= 0 && book_ &&
            book_->Find(number) != nullptr) {
            QTextBrowser::doSetSource(TopicUrl(QString::number(number)), type);
            return;
        }
        QTextBrowser::doSetSource(name, type);
    }

private:
    const std::unique_ptr<zelk::HelpBook>& book_;
};

CHelpViewer::CHelpViewer(QWidget* owner)
    : QWidget(owner, Qt::Window),
      browser_(new TopicBrowser(this, book_)),
      contents_(new QPushButton(QStringLiteral("目录(&C)"), this)),
      back_(new QPushButton(QStringLiteral("后退(&B)"), this)),
      forward_(new QPushButton(QStringLiteral("前进(&F)"), this)) {
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    setObjectName(QStringLiteral("helpViewer"));
    contents_->setAccessibleName(QStringLiteral("目录"));
    back_->setAccessibleName(QStringLiteral("后退"));
    forward_->setAccessibleName(QStringLiteral("前进"));
    browser_->setAccessibleName(QStringLiteral("帮助主题"));
    // The history is empty at first; from then on the browser's signals connected below switch
    // these two buttons.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(contents_);
    buttons->addWidget(back_);
    buttons->addWidget(forward_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(browser_);
    resize(680, 560);

    connect(contents_, &QPushButton::clicked, this, &CHelpViewer::ShowContents);
    connect(back_, &QPushButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QPushButton::clicked, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QPushButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QPushButton::setEnabled);
    auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
}

CHelpViewer::~CHelpViewer() = default;

QTextBrowser* CHelpViewer::Browser() const {
    return browser_;
}

bool CHelpViewer::OpenBook(const QString& path, QWidget* messageOwner) {
    zelk::HelpBookFile file = zelk::ReadHelpBook(zelk::ToFilePath(path));
    if (file.Error) {
        // Only a fault that carries a file step is also written to the error output, with its
        // reason; the message box appears for every fault.
        if (file.Error.Step != zelk::FileStep::None)
            std::cerr << "zelk: help book " << path.toStdString()
                      << " not read: " << file.Error.Reason() << '\n';
        zelk::ShowMessage(
            messageOwner,
            QString::fromStdString(zelk::PageFileMessage(file.Error, path.toStdString())),
            zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
        return false;
    }
    // The old book is replaced only after the new one was read. The page on screen does not change
    // until a source is set or reloaded, as ShowTopic does.
    book_ = std::make_unique<zelk::HelpBook>(std::move(file.Book));
    // A book without a title leaves the window's present title, which may be that of the book
    // before.
    if (!book_->Title.empty())
        setWindowTitle(QString::fromStdString(book_->Title));
    return true;
}

void CHelpViewer::ShowTopic(int number) {
    if (!book_)
        return;
    if (book_->Find(number) == nullptr) {
        zelk::ShowMessage(this, QString::fromUtf8(kNoSuchTopic).arg(number),
                          zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
        ShowContents();
        return;
    }
    const QUrl url = TopicUrl(QString::number(number));
    // The book is read anew for every 帮助: the page shown may have changed with it.
    if (browser_->source() == url)
        browser_->reload();
    else
        browser_->setSource(url, QTextDocument::HtmlResource);
}

void CHelpViewer::ShowContents() {
    if (book_)
        browser_->setSource(TopicUrl(QString::fromLatin1(kContentsName)),
                            QTextDocument::HtmlResource);
}

CHelpViewer* ShowHelp(QWidget* owner, const QString& bookPath, int topic) {
    // The search among the owner's children keeps it to one help window. Without an owner there is
    // nothing to search, and each call makes a new window.
    CHelpViewer* viewer = owner != nullptr ? owner->findChild<CHelpViewer*>() : nullptr;
    const bool made = viewer == nullptr;
    if (made)
        viewer = new CHelpViewer(owner);
    if (!viewer->OpenBook(bookPath, owner)) {
        // Only a window made by this call is deleted. One that was already open stays with its
        // earlier book, though the result is null here too.
        if (made)
            delete viewer;
        return nullptr;
    }
    viewer->show();
    viewer->raise();
    viewer->activateWindow();
    // The topic comes after the window is shown, so that a message about a missing number stands
    // over a visible window.
    viewer->ShowTopic(topic);
    return viewer;
}
