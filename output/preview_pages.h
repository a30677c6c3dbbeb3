// The pages of the print preview: the printer's sheets of paper on a grey ground, one page or two
// facing as in a book (page 1 alone on the right, then 2 and 3, 4 and 5), each drawn only when
// painted, straight from the calculation, at the printer's geometry scaled to the screen. Showing
// a page costs the same for any number of groups; nothing is recorded beforehand.
#pragma once

#include <QAbstractScrollArea>
#include <QRect>
#include <QRectF>

class LoadCalculation;
class QPrinter;

class CPreviewPages : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxZoomLevel = 2;

    // The pages of the report of `calc` as they print on `printer`; neither is owned, and both
    // outlive the preview.
    CPreviewPages(QPrinter* printer, const LoadCalculation& calc, QWidget* parent = nullptr);

    // Takes the page count and the paper from the current results and the printer's current
    // set-up; the current page stays where it was as far as the pages reach.
    void Refresh();

    int PageCount() const { return pageCount_; }
    // From 1; 1 also while there are no pages.
    int CurrentPage() const { return currentPage_; }
    // Makes `page` (cut to the pages there are) the current one, shown from its top; of a pair,
    // the left page first.
    void SetCurrentPage(int page);
    // The pages shown: the current one, or the facing pair that holds it.
    int FirstShownPage() const;
    int LastShownPage() const;
    // Page 1 (or the pair that holds it) from its top: what a preview opened anew shows.
    void ShowFirstPage();
    // The next or the previous page or pair of pages.
    void ShowNext();
    void ShowPrevious();

    bool ShowsTwoPages() const { return twoPages_; }
    void SetTwoPages(bool two);
    // 0: the whole page or pair fits in the view; 1: the paper at its own size on the screen;
    // 2: twice that.
    int ZoomLevel() const { return zoomLevel_; }
    void SetZoomLevel(int level);

    // Screen pixels per printer pixel at the current zoom level and view size.
    double Scale() const;
    // The sheet of `page` in the viewport's coordinates; empty when the page is not shown.
    QRect SheetRect(int page) const;
    // A rectangle of `page`'s printable area in printer pixels, in the viewport's coordinates.
    QRect PrintableToViewport(int page, const QRectF& printable) const;

    const QPrinter& Printer() const { return *printer_; }
    const LoadCalculation& Calculation() const { return calc_; }

signals:
    // The current page, the number of pages or the one/two-page view changed.
    void ShownPagesChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int SlotCount() const { return twoPages_ ? 2 : 1; }
    // The page in slot 0 (left) or 1 (right); 0 when the slot is empty.
    int PageInSlot(int slot) const;
    QSize SheetSize() const;
    QSize ContentSize() const;
    QPoint ContentOrigin() const;
    void UpdateScrollBars();
    void ScrollToFirstShown();
    int FirstShownLeft() const;
    void PaintSheet(QPainter& painter, int page, const QRect& sheet);

    QPrinter* printer_;
    const LoadCalculation& calc_;
    int pageCount_ = 0;
    int currentPage_ = 1;
    bool twoPages_ = false;
    int zoomLevel_ = 0;
    int wheelDelta_ = 0;  // wheel turned towards the next page change, in eighths of a degree
    QRectF paper_;        // the sheet, in printer pixels
    QRectF printable_;    // the printable area within it, in printer pixels
    int printerDpi_ = 0;
};
