// The table's paper is a matter of its columns alone: the same in a build without the XLSX writer.
#include <cmath>

#include "lists/load_table_xlsx.h"

namespace zelk {

TablePaper LoadTablePaper(const std::vector<double>& widths) {
    // A column of w characters is w × 7 + 5 pixels at 96 per inch in the default font.
    double pixels = 0;
    for (double width : widths)
        pixels += std::floor(width * 7 + 5);
    const double millimetres = pixels * 25.4 / 96;
    // A4 across, less the default margins of 0.7 inch on either side.
    constexpr double kA4PrintedWidth = 297 - 2 * 0.7 * 25.4;
    return millimetres > kA4PrintedWidth ? TablePaper::A3 : TablePaper::A4;
}

}  // namespace zelk
