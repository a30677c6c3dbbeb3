#include "platform/app_setup.h"

#include <future>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QWidget>
#include <QWindow>

#include "platform/dialog_units.h"

namespace zelk {
namespace {

// Should the first window never be exposed (started minimized), the icon comes this much later.
constexpr int kIconAtTheLatestMs = 1000;

std::vector<QImage> ReadIconImages() {
    std::vector<QImage> images;
    for (int size : {16, 32, 48, 256})
        images.emplace_back(QStringLiteral(":/icons/%1.png").arg(size));
    return images;
}

// The icon's images, decoded on a thread of their own (the image plugins looked up, four PNG files
// read) while the first window is made. Owned by the application, which waits for the thread.
class IconImages : public QObject {
public:
    explicit IconImages(QObject* application)
        : QObject(application), reading_(std::async(std::launch::async, &ReadIconImages)) {}
    ~IconImages() override {
        if (reading_.valid())
            reading_.wait();
    }
    // The images, once; empty after that.
    std::vector<QImage> Take() { return reading_.valid() ? reading_.get() : std::vector<QImage>(); }

private:
    std::future<std::vector<QImage>> reading_;
};

QPointer<IconImages>& ImagesBeingRead() {
    static QPointer<IconImages> images;
    return images;
}

void SetProgramIcon() {
    if (!QApplication::windowIcon().isNull())
        return;
    std::vector<QImage> images = ImagesBeingRead() ? ImagesBeingRead()->Take() : ReadIconImages();
    if (images.empty())
        images = ReadIconImages();
    QIcon icon;
    for (const QImage& image : images) {
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    QApplication::setWindowIcon(icon);
}

// Once the events waiting now have been handled (a zero timer fires when the queue is empty), so
// that the window's first drawing goes to the screen before the icon's images are read.
void SetProgramIconWhenIdle() {
    auto* idle = new QTimer(QCoreApplication::instance());
    idle->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, idle, [idle] {
        SetProgramIcon();
        idle->deleteLater();
    });
    idle->start(0);
}

// Gives the program its icon once the watched window has been exposed (and so drawn).
class IconAfterExpose : public QObject {
public:
    explicit IconAfterExpose(QWindow* window) : QObject(window) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            SetProgramIconWhenIdle();
            deleteLater();
        }
        return false;
    }
};

}  // namespace

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("zelk"));
    // The desktop matches the windows to the launcher entry com.quorvane.zelk.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvane.zelk"));
    ImagesBeingRead() = new IconImages(&app);
    // The results are shown in disabled fields: their text must stay readable, grey as on the
    // desktop the designers know rather than the style's pale grey.
    QPalette palette = QApplication::palette();
    const QColor grayText(109, 109, 109);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, grayText);
    QApplication::setPalette(palette);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // qt_zh_CN gathers every Qt module's catalogue; qtbase_zh_CN alone serves where it is missing.
    for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
        auto* translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), dir)) {
            QApplication::installTranslator(translator);
            break;
        }
        delete translator;
    }
}

void SetWindowIconOnceShown(QWidget& first) {
    QTimer::singleShot(kIconAtTheLatestMs, QCoreApplication::instance(), &SetProgramIcon);
    QWindow* handle = first.windowHandle();
    if (handle == nullptr || handle->isExposed()) {
        SetProgramIconWhenIdle();
        return;
    }
    new IconAfterExpose(handle);
}

}  // namespace zelk
