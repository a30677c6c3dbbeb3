// The cells of the tables in a help topic's markup, as a reader sees them.
#pragma once

#include <string>
#include <vector>

#include "explain/help_book.h"

namespace zelk::test {

// The texts of the data cells (<td>) of every row in some markup, row by row; rows of header
// cells only (<th>) are left out.
inline std::vector<std::vector<std::string>> HtmlTableRows(const std::string& html) {
    std::vector<std::vector<std::string>> rows;
    for (std::size_t row = html.find("<tr>"); row != std::string::npos;
         row = html.find("<tr>", row + 1)) {
        const std::size_t rowEnd = html.find("</tr>", row);
        std::vector<std::string> cells;
        for (std::size_t cell = html.find("<td>", row); cell < rowEnd;
             cell = html.find("<td>", cell + 1)) {
            const std::size_t cellEnd = html.find("</td>", cell);
            cells.push_back(zelk::MarkupText(html.substr(cell + 4, cellEnd - cell - 4)));
        }
        if (!cells.empty())
            rows.push_back(cells);
    }
    return rows;
}

}  // namespace zelk::test
