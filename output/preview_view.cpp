#include "output/preview_view.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/zelk_view.h"
#include "platform/command_actions.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/strings.h"

namespace {

using namespace zelk::res;

constexpr int kMaxZoomLevel = 2;
// Zoom factors of the two larger levels; 1.0 is the paper's own size on the screen.
constexpr double kZoomFactors[] = {0, 1.0, 2.0};

QString ResourceText(int id) {
    return QString::fromUtf8(LoadResourceString(id));
}

QString WithPages(QString text, std::initializer_list<int> pages) {
    for (int page : pages)
        text.replace(text.indexOf(QStringLiteral("%u")), 2, QString::number(page));
    return text.trimmed();
}

}  // namespace

CPreviewView::CPreviewView(QPrinter* printer, CZelkView* view, QWidget* parent)
    : QWidget(parent),
      printer_(printer),
      view_(view),
      pages_(new QPrintPreviewWidget(printer, this)),
      commands_(new zelk::CommandActions(this)) {
    setObjectName(QStringLiteral("CPreviewView"));
    pages_->setObjectName(QStringLiteral("PreviewPages"));
    pages_->setAccessibleName(QStringLiteral("打印预览"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeToolbar());
    layout->addWidget(pages_, 1);
    commands_->BindKeys(IDR_PREVIEW_ACCEL);
    ConnectCommands();
    connect(pages_, &QPrintPreviewWidget::paintRequested, this, &CPreviewView::PaintPages);
    connect(pages_, &QPrintPreviewWidget::previewChanged, this, &CPreviewView::UpdateControls);
    pages_->setViewMode(QPrintPreviewWidget::SinglePageView);
    pages_->setZoomMode(QPrintPreviewWidget::FitInView);
    setFocusProxy(pages_);
}

QWidget* CPreviewView::MakeToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("id%1").arg(IDD_PREVIEW_BAR));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    if (const ToolbarTemplate* toolbar = FindToolbar(IDD_PREVIEW_BAR)) {
        for (const ToolbarButton& b : toolbar->Buttons) {
            auto* button = new QPushButton(QString::fromUtf8(b.Text), bar);
            button->setObjectName(QStringLiteral("id%1").arg(b.Command));
            button->setAutoDefault(false);
            const int command = b.Command;
            connect(button, &QPushButton::clicked, this,
                    [this, command] { commands_->Run(command); });
            row->addWidget(button);
            buttons_.insert(command, button);
        }
    }
    row->addStretch(1);
    return bar;
}

void CPreviewView::ConnectCommands() {
    commands_->SetHandler(ID_PREVIEW_PRINT, [this] { emit PrintRequested(); });
    commands_->SetHandler(ID_PREVIEW_NEXT, [this] { OnNextPage(); });
    commands_->SetHandler(ID_PREVIEW_PREV, [this] { OnPrevPage(); });
    commands_->SetHandler(ID_PREVIEW_NUMPAGE, [this] { OnNumPage(); });
    commands_->SetHandler(ID_PREVIEW_ZOOMIN, [this] { OnZoomIn(); });
    commands_->SetHandler(ID_PREVIEW_ZOOMOUT, [this] { OnZoomOut(); });
    commands_->SetHandler(ID_PREVIEW_CLOSE, [this] { emit CloseRequested(); });
}

void CPreviewView::Refresh() {
    // Every page is drawn before the first shows: some seconds for the most groups.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    pages_->updatePreview();
    QApplication::restoreOverrideCursor();
    UpdateControls();
}

void CPreviewView::PaintPages(QPrinter* printer) {
    const int count = view_->PageCount(*printer);
    QPainter painter;
    if (count == 0 || !painter.begin(printer))
        return;
    for (int page = 1; page <= count; ++page) {
        if (page > 1)
            printer->newPage();
        view_->OnPrint(painter, page);
    }
}

int CPreviewView::CurrentPage() const {
    return pages_->currentPage();
}

int CPreviewView::PageCount() const {
    return pages_->pageCount();
}

// Two pages face each other as in a book: page 1 stands alone on the right, then come 2 and 3,
// 4 and 5 and so on.
int CPreviewView::FirstShownPage() const {
    const int page = CurrentPage();
    if (!twoPages_ || page <= 1)
        return page;
    return page - page % 2;
}

int CPreviewView::LastShownPage() const {
    const int first = FirstShownPage();
    if (!twoPages_ || first <= 1)
        return first;
    return std::min(first + 1, PageCount());
}

QString CPreviewView::PageDescription() const {
    const QStringList forms = ResourceText(IDS_PREVIEW_PAGEDESC).split(QLatin1Char('\n'));
    const int first = FirstShownPage();
    const int last = LastShownPage();
    if (last > first)
        return WithPages(forms.value(1), {first, last});
    return WithPages(forms.value(0), {first});
}

void CPreviewView::GoTo(int page) {
    pages_->setCurrentPage(std::clamp(page, 1, std::max(PageCount(), 1)));
    UpdateControls();
}

void CPreviewView::OnNextPage() {
    GoTo(LastShownPage() + 1);
}

void CPreviewView::OnPrevPage() {
    const int before = FirstShownPage() - 1;
    GoTo(twoPages_ && before > 1 ? before - 1 : before);
}

void CPreviewView::OnNumPage() {
    twoPages_ = !twoPages_;
    pages_->setViewMode(twoPages_ ? QPrintPreviewWidget::FacingPagesView
                                  : QPrintPreviewWidget::SinglePageView);
    ApplyZoom();
    UpdateControls();
}

void CPreviewView::OnZoomIn() {
    zoomLevel_ = std::min(zoomLevel_ + 1, kMaxZoomLevel);
    ApplyZoom();
    UpdateControls();
}

void CPreviewView::OnZoomOut() {
    zoomLevel_ = std::max(zoomLevel_ - 1, 0);
    ApplyZoom();
    UpdateControls();
}

void CPreviewView::ApplyZoom() {
    if (zoomLevel_ == 0)
        pages_->setZoomMode(QPrintPreviewWidget::FitInView);
    else
        pages_->setZoomFactor(kZoomFactors[zoomLevel_]);
}

void CPreviewView::UpdateControls() {
    const bool hasNext = LastShownPage() < PageCount();
    const bool hasPrev = FirstShownPage() > 1;
    auto enable = [this](int command, bool on) {
        if (QPushButton* b = buttons_.value(command))
            b->setEnabled(on);
        if (QAction* a = commands_->Action(command))
            a->setEnabled(on);
    };
    enable(ID_PREVIEW_NEXT, hasNext);
    enable(ID_PREVIEW_PREV, hasPrev);
    enable(ID_PREVIEW_ZOOMIN, zoomLevel_ < kMaxZoomLevel);
    enable(ID_PREVIEW_ZOOMOUT, zoomLevel_ > 0);
    if (QPushButton* b = buttons_.value(ID_PREVIEW_NUMPAGE))
        b->setText(ResourceText(twoPages_ ? IDS_PREVIEW_ONEPAGE : IDS_PREVIEW_TWOPAGE));
    emit PageDescriptionChanged(PageDescription());
}
