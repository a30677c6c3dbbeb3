#include "output/zelk_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include "calc/load_calculation.h"
#include "output/report_geometry.h"
#include "output/report_painter.h"

CZelkView::CZelkView(const LoadCalculation& calc, QWidget* parent)
    : QAbstractScrollArea(parent), calc_(calc) {
    setObjectName(QStringLiteral("CZelkView"));
    setAccessibleName(QString::fromUtf8(zelk::report::kTitle).chopped(1));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(true);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::white);
    viewport()->setPalette(palette);
}

void CZelkView::OnDraw(QPainter& painter, QPointF origin, const QRectF& exposed) {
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
    const int line = qRound(zelk::report::kRowHeight * viewport()->logicalDpiY() / 100.0);
    QScrollBar* h = horizontalScrollBar();
    QScrollBar* v = verticalScrollBar();
    h->setRange(0, qMax(0, qCeil(size.width()) - page.width()));
    h->setPageStep(page.width());
    h->setSingleStep(line);
    v->setRange(0, qMax(0, qCeil(size.height()) - page.height()));
    v->setPageStep(page.height());
    v->setSingleStep(line);
}
