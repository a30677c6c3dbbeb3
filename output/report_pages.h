// The printed report's pages: each page prints one horizontal band of the drawing, the printable
// height less 200 device pixels at the top and at the bottom. Page 1 shows the band that starts at
// the drawing's origin, each further page the band directly below; rows are cut at band edges.
#pragma once

#include <cstdint>
#include <vector>

namespace zelk::report {

// Device pixels kept free above and below the band on every page.
inline constexpr int kPageBandInset = 200;
// The page count is kept in an unsigned 16-bit number.
inline constexpr int kMaxPageCount = 0xFFFF;

// One page's band on the device, in device pixels with y downward from the printable area's
// top: the drawing's origin lies at OriginY (negative from page 2 on), and only ClipTop to
// ClipBottom is printed.
struct PageBand {
    long long OriginY = 0;
    int ClipTop = 0;
    int ClipBottom = 0;
};

// Band of page `page` (from 1) on a printable area `printableHeight` device pixels high.
PageBand BandOfPage(int page, int printableHeight);

// Why a report cannot be put on pages.
enum class PagesFault {
    None,
    NoBand,  // the printable height leaves no band between the two insets
};

struct PageCountResult {
    int Pages = 0;  // 1 … kMaxPageCount when Fault is None
    PagesFault Fault = PagesFault::None;

    bool Ok() const { return Fault == PagesFault::None; }
};

// How many bands cover the drawing of `groupCount` groups, whose depth of 50 + 20 × (N + 3)
// hundredths of an inch is `dpiY` device pixels per inch. A count past kMaxPageCount is cut to it.
PageCountResult CountPages(int groupCount, int dpiY, int printableHeight);
// The same for a drawing `depth` hundredths of an inch deep below its origin.
PageCountResult CountPagesOfDepth(long long depth, int dpiY, int printableHeight);

// Consecutive rows of the drawing: `Count` rows from row `First` (0: the first heading row).
struct RowSpan {
    int First = 0;
    int Count = 0;
    friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// The rows whose text shows on page `page` (from 1) of the drawing of `groupCount` groups: those
// whose line of text (the font's height about the row's middle) meets the page's band. A row that
// the band's edge cuts through its text shows on both pages.
RowSpan RowsShownOnPage(int groupCount, int dpiY, int printableHeight, int page);

// The pages of a print job in print order: `first` to `last`, cut to 1 … `count`, `copies` times
// over; collated copies come whole one after the other, uncollated ones repeat each page.
std::vector<int> PrintSequence(int first, int last, int count, int copies, bool collate);

}  // namespace zelk::report
