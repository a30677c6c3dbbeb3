/*
 * Puts a toolbar and key bindings around the preview pages and keeps them in step with what is
 * shown. A toolbar click runs its command through the same CommandActions object that the keys are
 * bound to, so both end in the handlers set by ConnectCommands. Those handlers act on pages_, or
 * emit a signal that leaves printing and closing to the owner. When the pages report a change,
 * UpdateControls reads their state back, sets buttons and actions and sends out the new page
 * description.
 */
#include "output/preview_view.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "output/preview_pages.h"
#include "platform/command_actions.h"
#include "res/menu.h"
#include "res/resource_ids.h"
#include "res/strings.h"

namespace {

using namespace zelk::res;

QString ResourceText(int id) {
    return QString::fromUtf8(LoadResourceString(id));
}

// Each number takes the place of the first "%u" still left, so {2, 3} in "第 %u 页-第 %u 页" gives "第
// 2 页-第 3 页". The text must hold at least as many "%u" as there are numbers.
QString WithPages(QString text, std::initializer_list<int> pages) {
    for (int page : pages)
        text.replace(text.indexOf(QStringLiteral("%u")), 2, QString::number(page));
    return text.trimmed();
}

}  // namespace

CPreviewView::CPreviewView(QPrinter* printer, const LoadCalculation& calc, QWidget* parent)
    : QWidget(parent),
      pages_(new CPreviewPages(printer, calc, this)),
      commands_(new zelk::CommandActions(this)) {
    setObjectName(QStringLiteral("CPreviewView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MakeToolbar());
    layout->addWidget(pages_, 1);
    commands_->BindKeys(IDR_PREVIEW_ACCEL);
    ConnectCommands();
    connect(pages_, &CPreviewPages::ShownPagesChanged, this, &CPreviewView::UpdateControls);
    // Focus given to the view goes on to the pages, so that they get the keys that scroll them.
    setFocusProxy(pages_);
}

QWidget* CPreviewView::MakeToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("id%1").arg(IDD_PREVIEW_BAR));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 4, 4);
    // Without a template the bar stays empty and so does buttons_; UpdateControls looks buttons up
    // by command and passes over those it does not find.
    if (const ToolbarTemplate* toolbar = FindToolbar(IDD_PREVIEW_BAR)) {
        for (const ToolbarButton& b : toolbar->Buttons) {
            auto* button = new QPushButton(QString::fromUtf8(b.Text), bar);
            button->setObjectName(QStringLiteral("id%1").arg(b.Command));
            button->setAutoDefault(false);
            // Copied so that the lambda keeps the number itself and no reference to the loop's
            // template entry.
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
    commands_->SetHandler(ID_PREVIEW_NEXT, [this] { pages_->ShowNext(); });
    commands_->SetHandler(ID_PREVIEW_PREV, [this] { pages_->ShowPrevious(); });
    commands_->SetHandler(ID_PREVIEW_NUMPAGE, [this] { OnNumPage(); });
    commands_->SetHandler(ID_PREVIEW_ZOOMIN, [this] { OnZoom(+1); });
    commands_->SetHandler(ID_PREVIEW_ZOOMOUT, [this] { OnZoom(-1); });
    commands_->SetHandler(ID_PREVIEW_CLOSE, [this] { emit CloseRequested(); });
}

void CPreviewView::Refresh() {
    pages_->Refresh();
}

void CPreviewView::ShowFirstPage() {
    pages_->ShowFirstPage();
}

int CPreviewView::CurrentPage() const {
    return pages_->CurrentPage();
}

int CPreviewView::PageCount() const {
    return pages_->PageCount();
}

bool CPreviewView::ShowsTwoPages() const {
    return pages_->ShowsTwoPages();
}

QString CPreviewView::PageDescription() const {
    // The resource holds two forms on separate lines: the first for a single page, the second for
    // a pair.
    const QStringList forms = ResourceText(IDS_PREVIEW_PAGEDESC).split(QLatin1Char('\n'));
    const int first = pages_->FirstShownPage();
    const int last = pages_->LastShownPage();
    if (last > first)
        return WithPages(forms.value(1), {first, last});
    return WithPages(forms.value(0), {first});
}

void CPreviewView::OnNumPage() {
    pages_->SetTwoPages(!pages_->ShowsTwoPages());
}

void CPreviewView::OnZoom(int step) {
    pages_->SetZoomLevel(pages_->ZoomLevel() + step);
    // ShownPagesChanged does not cover the zoom level, so the zoom buttons are brought up to date
    // here.
    UpdateControls();
}

// With 5 pages and the pair 2 and 3 shown, 3 < 5 leaves "next" on and 2 > 1 leaves "previous" on.
// The action is switched along with the button, so that a key cannot do what the greyed button
// refuses.
void CPreviewView::UpdateControls() {
    const bool hasNext = pages_->LastShownPage() < PageCount();
    const bool hasPrev = pages_->FirstShownPage() > 1;
    auto enable = [this](int command, bool on) {
        if (QPushButton* b = buttons_.value(command))
            b->setEnabled(on);
        if (QAction* a = commands_->Action(command))
            a->setEnabled(on);
    };
    enable(ID_PREVIEW_NEXT, hasNext);
    enable(ID_PREVIEW_PREV, hasPrev);
    enable(ID_PREVIEW_ZOOMIN, pages_->ZoomLevel() < CPreviewPages::kMaxZoomLevel);
    enable(ID_PREVIEW_ZOOMOUT, pages_->ZoomLevel() > 0);
    // The button names the view it would switch to, not the one shown.
    if (QPushButton* b = buttons_.value(ID_PREVIEW_NUMPAGE))
        b->setText(ResourceText(ShowsTwoPages() ? IDS_PREVIEW_ONEPAGE : IDS_PREVIEW_TWOPAGE));
    emit PageDescriptionChanged(PageDescription());
}
