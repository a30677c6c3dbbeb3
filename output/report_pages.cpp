#include "output/report_pages.h"

#include <algorithm>
#include <cmath>

#include "output/report_geometry.h"

namespace zelk::report {
namespace {

long long BandHeight(int printableHeight) {
    return static_cast<long long>(printableHeight) - 2 * kPageBandInset;
}

// The drawing's depth below its origin, in hundredths of an inch: the frame and its top margin.
long long DrawingDepth(int groupCount) {
    return -static_cast<long long>(kFrameTop) +
           static_cast<long long>(kRowHeight) * (std::max(groupCount, 0) + kHeadingRowCount + 1);
}

}  // namespace

PageBand BandOfPage(int page, int printableHeight) {
    PageBand band;
    band.OriginY = kPageBandInset - BandHeight(printableHeight) * (page - 1);
    band.ClipTop = kPageBandInset;
    band.ClipBottom = printableHeight - kPageBandInset;
    return band;
}

PageCountResult CountPages(int groupCount, int dpiY, int printableHeight) {
    return CountPagesOfDepth(DrawingDepth(groupCount), dpiY, printableHeight);
}

PageCountResult CountPagesOfDepth(long long drawingDepth, int dpiY, int printableHeight) {
    const long long band = BandHeight(printableHeight);
    if (band <= 0 || dpiY <= 0)
        return {0, PagesFault::NoBand};
    // Device pixels, rounded up, so that the last part of a pixel still gets its page.
    const long long depth = (drawingDepth * dpiY + 99) / 100;
    const long long pages = std::max((depth + band - 1) / band, 1LL);
    return {static_cast<int>(std::min<long long>(pages, kMaxPageCount)), PagesFault::None};
}

RowSpan RowsShownOnPage(int groupCount, int dpiY, int printableHeight, int page) {
    const long long band = BandHeight(printableHeight);
    if (band <= 0 || dpiY <= 0 || page < 1)
        return {};
    // The band's top and bottom in hundredths of an inch below the drawing's origin.
    const double top = static_cast<double>(band) * (page - 1) * 100 / dpiY;
    const double bottom = static_cast<double>(band) * page * 100 / dpiY;
    // Row r's line of text lies from lineTop(r) to lineTop(r) + kFontHeight below the origin.
    const double firstLineTop = -kFrameTop + (kRowHeight - kFontHeight) / 2.0;
    const double rowsAbove = (top - kFontHeight - firstLineTop) / kRowHeight;
    const double rowsToBottom = (bottom - firstLineTop) / kRowHeight;
    const int rowCount = std::max(groupCount, 0) + kHeadingRowCount + 1;
    const int first = std::max(0, static_cast<int>(std::floor(rowsAbove)) + 1);
    const int last = std::min(rowCount - 1, static_cast<int>(std::ceil(rowsToBottom)) - 1);
    return last < first ? RowSpan{first, 0} : RowSpan{first, last - first + 1};
}

std::vector<int> PrintSequence(int first, int last, int count, int copies, bool collate) {
    first = std::max(first, 1);
    last = std::min(last, count);
    copies = std::max(copies, 1);
    std::vector<int> pages;
    if (first > last)
        return pages;
    pages.reserve(static_cast<std::size_t>(last - first + 1) * copies);
    if (collate) {
        for (int copy = 0; copy < copies; ++copy) {
            for (int page = first; page <= last; ++page)
                pages.push_back(page);
        }
    } else {
        for (int page = first; page <= last; ++page)
            pages.insert(pages.end(), copies, page);
    }
    return pages;
}

}  // namespace zelk::report
