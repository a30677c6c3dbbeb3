// The print window's view: the printed report on screen, scrolling, drawn from the calculation
// each time it is painted. Printing and the preview draw its pages through the same
// routine (output/report_painter.h).
#pragma once

#include <QAbstractScrollArea>

class LoadCalculation;
class QPagedPaintDevice;
class QPainter;

class CZelkView : public QAbstractScrollArea {
    Q_OBJECT
public:
    // calc: the calculation whose report the view shows; not owned, and it outlives the view.
    explicit CZelkView(const LoadCalculation& calc, QWidget* parent = nullptr);

    const LoadCalculation& Calculation() const { return calc_; }
    // Shows the calculation's current results, and tells a screen reader that the rows changed.
    void ResultsChanged();

    // Draws the report in `painter` with the drawing's origin at `origin` (device pixels); only
    // the rows meeting `exposed` are drawn.
    void OnDraw(QPainter& painter, QPointF origin, const QRectF& exposed);
    // The number of pages on `device`; 0 when the page holds no band.
    int PageCount(const QPaintDevice& device) const;

    // The table's rows (N + 3), their height and the columns' width, set at every drawing.
    int RowCount = 0;
    int RowHeight = 0;
    int ColumnWidth = 0;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void UpdateScrollSizes();

    const LoadCalculation& calc_;
};
