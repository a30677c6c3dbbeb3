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

// The reader that lives now, if any.
IconImageReader*& LiveReader() {
    static IconImageReader* reader = nullptr;
    return reader;
}

void SetProgramIcon() {
    if (!QApplication::windowIcon().isNull())
        return;
    std::vector<QImage> images;
    if (IconImageReader* reader = LiveReader())
        images = reader->Take();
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

IconImageReader::IconImageReader() : reading_(std::async(std::launch::async, &ReadIconImages)) {
    LiveReader() = this;
}

IconImageReader::~IconImageReader() {
    if (LiveReader() == this)
        LiveReader() = nullptr;
    if (reading_.valid())
        reading_.wait();
}

std::vector<QImage> IconImageReader::Take() {
    return reading_.valid() ? reading_.get() : std::vector<QImage>();
}

void SetUpApplication(QApplication& app) {
    InstallFontSubstitutions();
    QApplication::setApplicationName(QStringLiteral("zelk"));
    // The desktop matches the windows to the launcher entry com.quorvane.zelk.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quorvane.zelk"));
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
