/*
 * Scrolls the report in a scroll area and draws it from the referenced calculation, keeping no
 * copy of the results. Each paint first refits the scroll bars to the current number of groups,
 * then passes their negated values to OnDraw as the drawing's origin. The accessible table places
 * its cells from the same scroll values, so that a screen reader finds them where they are drawn.
 * The calculation does not announce its changes here: ResultsChanged has to be called after them.
 */
#include "output/zelk_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "calc/load_calculation.h"
#include "output/report_accessible.h"
#include "output/report_geometry.h"
#include "output/report_painter.h"

namespace {

// The print window's view: every row, where the view has scrolled it.
class ViewTableAccessible : public zelk::ReportTableAccessible {
public:
    explicit ViewTableAccessible(CZelkView* view)
        : zelk::ReportTableAccessible(view, view->Calculation()), view_(view) {}

protected:
    zelk::report::RowSpan Rows() const override {
        const int groups = static_cast<int>(view_->Calculation().Groups.size());
        return {zelk::report::kHeadingRowCount, groups + 1};
    }
    QRect CellOnScreen(int drawingRow, int column) const override {
        QWidget* port = view_->viewport();
        const QPointF origin(-view_->horizontalScrollBar()->value(),
                             -view_->verticalScrollBar()->value());
        const QRect cell = zelk::ReportCellRect(*port, origin, drawingRow, column).toAlignedRect();
        // The intersection only decides whether the cell is visible; a partly scrolled-out cell is
        // still reported at its full size, and one wholly outside gives an empty rectangle.
        const QRect shown = cell & port->rect();
        return shown.isEmpty() ? QRect() : QRect(port->mapToGlobal(cell.topLeft()), cell.size());
    }

private:
    CZelkView* view_;
};

QAccessibleInterface* ViewAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String("CZelkView"))
        return new ViewTableAccessible(static_cast<CZelkView*>(object));
    // Null leaves objects of other classes to Qt's remaining accessibility factories.
    return nullptr;
}

}  // namespace

CZelkView::CZelkView(const LoadCalculation& calc, QWidget* parent)
    : QAbstractScrollArea(parent), calc_(calc) {
    zelk::MakeReportAccessible(this, &ViewAccessible);
    setObjectName(QStringLiteral("CZelkView"));
    setAccessibleName(QString::fromUtf8(zelk::report::kTitle).chopped(1));
    setFocusPolicy(Qt::StrongFocus);
    // Qt fills the viewport with its Window colour before each paint event, so the ground is white
    // wherever the report draws nothing.
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
}

void CZelkView::ResultsChanged() {
    viewport()->update();
    zelk::NotifyReportRowsChanged(this);
}

void CZelkView::OnDraw(QPainter& painter, QPointF origin, const QRectF& exposed) {
    // These three stay 0 until the first drawing, and a changed number of groups reaches RowCount
    // only with the next one.
    RowCount = static_cast<int>(calc_.Groups.size()) + zelk::report::kHeadingRowCount + 1;
    RowHeight = zelk::report::kRowHeight;
    ColumnWidth = zelk::report::kColumnWidth;
    zelk::DrawReport(painter, calc_, origin, exposed);
}

int CZelkView::PageCount(const QPaintDevice& device) const {
    return zelk::ReportPageCount(device, static_cast<int>(calc_.Groups.size()));
}

void CZelkView::paintEvent(QPaintEvent* event) {
    // The number of groups may have changed since the last painting.
    UpdateScrollSizes();
    QPainter painter(viewport());
    // Read after UpdateScrollSizes: a range that shrinks can clamp the values and so move the
    // origin.
    const QPointF origin(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    OnDraw(painter, origin, event->rect());
}

void CZelkView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
}

void CZelkView::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    UpdateScrollSizes();
}

void CZelkView::UpdateScrollSizes() {
    const QSizeF size = zelk::ReportSize(*viewport(), static_cast<int>(calc_.Groups.size()));
    const QSize page = viewport()->size();
    // The row height counts in hundredths of an inch: a height of 25 at 96 dpi would give a step
    // of 24 pixels.
    const int line = qRound(zelk::report::kRowHeight * viewport()->logicalDpiY() / 100.0);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    // The range is what does not fit: a report 1000.4 pixels wide in a viewport of 600 scrolls
    // from 0 to 401, and one that fits gets 0.
    h->setRange(0, qMax(0, qCeil(size.width()) - page.width()));
    h->setPageStep(page.width());
    h->setSingleStep(line);
    v->setRange(0, qMax(0, qCeil(size.height()) - page.height()));
    v->setPageStep(page.height());
    v->setSingleStep(line);
}
