#include "output/preview_pages.h"

#include <algorithm>
#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QWheelEvent>

#include "calc/load_calculation.h"
#include "output/report_accessible.h"
#include "output/report_geometry.h"
#include "output/report_pages.h"
#include "output/report_painter.h"

namespace {

// Screen pixels around the sheets, between two facing sheets, and of a sheet's shadow.
constexpr int kMargin = 12;
constexpr int kGap = 16;
constexpr int kShadow = 3;
// The larger zoom levels: 1.0 is the paper's own size on the screen.
constexpr double kZoomFactors[] = {0, 1.0, 2.0};
// One notch of a wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

const QColor kGround(128, 128, 128);
const QColor kShadowColor(64, 64, 64);

// A position along one axis of the content (screen pixels from its start) on sheets that grow
// from `sheet` to `newSheet` pixels long, `slotCount` of them side by side: a position on a sheet
// keeps its place on the paper, one in the margin or a gap keeps its distance from the sheet.
double ScaledPosition(double position, int sheet, int newSheet, int slotCount) {
    const double period = sheet + kGap;
    const double sheetsBefore = std::floor((position - kMargin) / period);
    const int slot = static_cast<int>(std::clamp(sheetsBefore, 0.0, slotCount - 1.0));
    const double within = position - kMargin - slot * period;
    const double start = kMargin + slot * static_cast<double>(newSheet + kGap);
    if (within < 0)
        return start + within;
    if (within > sheet)
        return start + newSheet + (within - sheet);
    return start + within * newSheet / std::max(sheet, 1);
}

// The preview: the rows whose text shows on the pages shown.
class PreviewTableAccessible : public zelk::ReportTableAccessible {
public:
    explicit PreviewTableAccessible(CPreviewPages* pages)
        : zelk::ReportTableAccessible(pages, pages->Calculation()), pages_(pages) {}

protected:
    zelk::report::RowSpan Rows() const override {
        int first = -1;
        int end = -1;
        for (int page = pages_->FirstShownPage(); page <= pages_->LastShownPage(); ++page) {
            const zelk::report::RowSpan rows = RowsOn(page);
            if (rows.Count == 0)
                continue;
            first = first < 0 ? rows.First : std::min(first, rows.First);
            end = std::max(end, rows.First + rows.Count);
        }
        first = std::max(first, zelk::report::kHeadingRowCount);
        return end <= first ? zelk::report::RowSpan{first, 0}
                            : zelk::report::RowSpan{first, end - first};
    }
    QRect CellOnScreen(int drawingRow, int column) const override {
        for (int page = pages_->FirstShownPage(); page <= pages_->LastShownPage(); ++page) {
            const zelk::report::RowSpan rows = RowsOn(page);
            if (drawingRow < rows.First || drawingRow >= rows.First + rows.Count)
                continue;
            const QPrinter& printer = pages_->Printer();
            const zelk::report::PageBand band = zelk::report::BandOfPage(page, printer.height());
            const QRectF cell = zelk::ReportCellRect(
                printer, QPointF(0, static_cast<double>(band.OriginY)), drawingRow, column);
            const QRect onScreen = pages_->PrintableToViewport(page, cell);
            QWidget* port = pages_->viewport();
            if ((onScreen & port->rect()).isEmpty())
                return {};
            return QRect(port->mapToGlobal(onScreen.topLeft()), onScreen.size());
        }
        return {};
    }

private:
    zelk::report::RowSpan RowsOn(int page) const {
        if (page < 1 || page > pages_->PageCount())
            return {};
        return zelk::ReportRowsOnPage(pages_->Printer(), pages_->Calculation(), page);
    }

    CPreviewPages* pages_;
};

QAccessibleInterface* PreviewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("CPreviewPages"))
        return new PreviewTableAccessible(static_cast<CPreviewPages*>(object));
    return nullptr;
}

}  // namespace

CPreviewPages::CPreviewPages(QPrinter* printer, const LoadCalculation& calc, QWidget* parent)
    : QAbstractScrollArea(parent), printer_(printer), calc_(calc) {
    zelk::MakeReportAccessible(this, &PreviewAccessible);
    setObjectName(QStringLiteral("PreviewPages"));
    setAccessibleName(QStringLiteral("打印预览"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    connect(this, &CPreviewPages::ShownPagesChanged, this,
            [this] { zelk::NotifyReportRowsChanged(this); });
}

void CPreviewPages::Refresh() {
    paper_ = printer_->paperRect(QPrinter::DevicePixel);
    printable_ = printer_->pageRect(QPrinter::DevicePixel);
    printerDpi_ = printer_->logicalDpiX();
    pageCount_ = zelk::ReportPageCount(*printer_, static_cast<int>(calc_.Groups.size()));
    currentPage_ = std::clamp(currentPage_, 1, std::max(pageCount_, 1));
    UpdateScrollBars();
    viewport()->update();
    emit ShownPagesChanged();
}

void CPreviewPages::SetCurrentPage(int page) {
    page = std::clamp(page, 1, std::max(pageCount_, 1));
    if (page == currentPage_)
        return;
    currentPage_ = page;
    ScrollToFirstShown();
    viewport()->update();
    emit ShownPagesChanged();
}

void CPreviewPages::ShowFirstPage() {
    currentPage_ = 1;
    ScrollToFirstShown();
    viewport()->update();
    emit ShownPagesChanged();
}

// New pages are shown from the top of the first of them: page 1 alone stands on the right.
void CPreviewPages::ScrollToFirstShown() {
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(FirstShownLeft());
}

// The horizontal scroll position that shows the first page shown from its left edge.
int CPreviewPages::FirstShownLeft() const {
    if (PageInSlot(0) != 0)
        return 0;
    return std::min(horizontalScrollBar()->maximum(), SheetSize().width() + kGap);
}

int CPreviewPages::FirstShownPage() const {
    if (!twoPages_ || currentPage_ <= 1)
        return currentPage_;
    return currentPage_ - currentPage_ % 2;
}

int CPreviewPages::LastShownPage() const {
    const int first = FirstShownPage();
    if (!twoPages_ || first <= 1)
        return first;
    return std::min(first + 1, pageCount_);
}

void CPreviewPages::ShowNext() {
    SetCurrentPage(LastShownPage() + 1);
}

void CPreviewPages::ShowPrevious() {
    const int before = FirstShownPage() - 1;
    SetCurrentPage(twoPages_ && before > 1 ? before - 1 : before);
}

void CPreviewPages::SetTwoPages(bool two) {
    if (two == twoPages_)
        return;
    twoPages_ = two;
    UpdateScrollBars();
    ScrollToFirstShown();
    viewport()->update();
    emit ShownPagesChanged();
}

void CPreviewPages::SetZoomLevel(int level) {
    level = std::clamp(level, 0, kMaxZoomLevel);
    if (level == zoomLevel_)
        return;
    // Where the pages were wholly in view, the view goes to the top of the first shown; where
    // they were scrolled, what was at the view's top and left edges stays there, so that the
    // table near the paper's top-left corner stays in sight.
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    const bool scrolledAcross = h->maximum() > 0;
    const bool scrolledDown = v->maximum() > 0;
    const QSize sheet = SheetSize();
    const int left = h->value();
    const int top = v->value();
    zoomLevel_ = level;
    UpdateScrollBars();
    const QSize newSheet = SheetSize();
    if (scrolledAcross) {
        h->setValue(static_cast<int>(
            std::lround(ScaledPosition(left, sheet.width(), newSheet.width(), SlotCount()))));
    } else {
        h->setValue(FirstShownLeft());
    }
    if (scrolledDown)
        v->setValue(static_cast<int>(
            std::lround(ScaledPosition(top, sheet.height(), newSheet.height(), 1))));
    else
        v->setValue(0);
    viewport()->update();
}

double CPreviewPages::Scale() const {
    if (printerDpi_ <= 0 || paper_.isEmpty())
        return 0;
    if (zoomLevel_ > 0)
        return kZoomFactors[zoomLevel_] * viewport()->logicalDpiX() / printerDpi_;
    // One pixel less than the room, so that rounding never calls for a scroll bar.
    const int slotCount = SlotCount();
    const double width = viewport()->width() - 2 * kMargin - (slotCount - 1) * kGap - 1;
    const double height = viewport()->height() - 2 * kMargin - 1;
    const double scale = std::min(width / (slotCount * paper_.width()), height / paper_.height());
    return std::max(scale, 1.0 / paper_.height());
}

QSize CPreviewPages::SheetSize() const {
    const double scale = Scale();
    return QSize(static_cast<int>(std::lround(paper_.width() * scale)),
                 static_cast<int>(std::lround(paper_.height() * scale)));
}

QSize CPreviewPages::ContentSize() const {
    const QSize sheet = SheetSize();
    const int slotCount = SlotCount();
    return QSize(2 * kMargin + slotCount * sheet.width() + (slotCount - 1) * kGap,
                 2 * kMargin + sheet.height());
}

// The content's top-left corner in the viewport: centred while it is smaller than the view,
// else after the scroll bars.
QPoint CPreviewPages::ContentOrigin() const {
    const QSize content = ContentSize();
    const QSize room = viewport()->size();
    const int x = content.width() <= room.width() ? (room.width() - content.width()) / 2
                                                  : -horizontalScrollBar()->value();
    const int y = content.height() <= room.height() ? (room.height() - content.height()) / 2
                                                    : -verticalScrollBar()->value();
    return QPoint(x, y);
}

// Two facing pages as in a book: even pages on the left, odd ones on the right.
int CPreviewPages::PageInSlot(int slot) const {
    if (pageCount_ == 0)
        return 0;
    if (!twoPages_)
        return slot == 0 ? currentPage_ : 0;
    for (int page = FirstShownPage(); page <= LastShownPage(); ++page) {
        if (page % 2 == slot)
            return page;
    }
    return 0;
}

QRect CPreviewPages::SheetRect(int page) const {
    const QSize sheet = SheetSize();
    const QPoint origin = ContentOrigin();
    for (int slot = 0; slot < SlotCount(); ++slot) {
        if (page >= 1 && PageInSlot(slot) == page) {
            return QRect(origin + QPoint(kMargin + slot * (sheet.width() + kGap), kMargin), sheet);
        }
    }
    return {};
}

QRect CPreviewPages::PrintableToViewport(int page, const QRectF& printable) const {
    const QRect sheet = SheetRect(page);
    if (sheet.isEmpty())
        return {};
    const double scale = Scale();
    const QPointF topLeft =
        QPointF(sheet.topLeft()) + (printable_.topLeft() + printable.topLeft()) * scale;
    return QRectF(topLeft, printable.size() * scale).toAlignedRect();
}

void CPreviewPages::UpdateScrollBars() {
    const QSize content = ContentSize();
    const QSize room = viewport()->size();
    const int line = std::max(1, static_cast<int>(std::lround(viewport()->logicalDpiY() / 5.0)));
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, std::max(0, content.width() - room.width()));
    h->setPageStep(room.width());
    h->setSingleStep(line);
    v->setRange(0, std::max(0, content.height() - room.height()));
    v->setPageStep(room.height());
    v->setSingleStep(line);
}

void CPreviewPages::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    painter.fillRect(event->rect(), kGround);
    for (int page = FirstShownPage(); pageCount_ > 0 && page <= LastShownPage(); ++page) {
        const QRect sheet = SheetRect(page);
        if (sheet.adjusted(-1, -1, kShadow, kShadow).intersects(event->rect()))
            PaintSheet(painter, page, sheet);
    }
}

// A white sheet with a frame and a shadow, and on it the page's band as the printer prints it:
// the painter's coordinates become the printer's pixels of the printable area.
void CPreviewPages::PaintSheet(QPainter& painter, int page, const QRect& sheet) {
    painter.fillRect(sheet.translated(kShadow, kShadow), kShadowColor);
    painter.setPen(Qt::black);
    painter.drawRect(sheet.adjusted(-1, -1, 0, 0));
    painter.fillRect(sheet, Qt::white);
    const double scale = Scale();
    painter.save();
    painter.setClipRect(sheet);
    painter.translate(QPointF(sheet.topLeft()) + printable_.topLeft() * scale);
    painter.scale(scale, scale);
    zelk::DrawReportPage(painter, *printer_, calc_, page);
    painter.restore();
}

void CPreviewPages::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

// While the pages fit the view, the wheel turns the pages; else it scrolls them.
void CPreviewPages::wheelEvent(QWheelEvent* event) {
    if (verticalScrollBar()->maximum() > 0) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    wheelDelta_ += event->angleDelta().y();
    while (wheelDelta_ <= -kWheelNotch) {
        wheelDelta_ += kWheelNotch;
        ShowNext();
    }
    while (wheelDelta_ >= kWheelNotch) {
        wheelDelta_ -= kWheelNotch;
        ShowPrevious();
    }
    event->accept();
}
