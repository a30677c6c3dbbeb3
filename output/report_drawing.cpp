/*
 * Joins a grid laid out once, from the group count at construction, with cell texts read from the
 * calculation on each call. The number of groups must therefore stay the same while the drawing is
 * used.
 */
#include "output/report_drawing.h"

namespace zelk::report {

CalculationDrawing::CalculationDrawing(const LoadCalculation& calc)
    : calc_(calc), frame_(LayOutReport(static_cast<int>(calc.Groups.size()))) {}

DrawingPart CalculationDrawing::Meeting(int top, int bottom) const {
    DrawingPart part;
    part.Frames.push_back(frame_.Frame);
    part.Lines = frame_.Lines;
    std::vector<Cell> cells = CellsMeeting(calc_, frame_, top, bottom);
    part.Texts.reserve(cells.size() + 1);
    // Title, frame and lines go out for every band; only the cells are filtered.
    part.Texts.push_back({{frame_.TitleTopLeft.X, frame_.TitleTopLeft.Y, frame_.TitleTopLeft.X,
                           frame_.TitleTopLeft.Y},
                          kTitle,
                          TextPlace::TopLeft});
    for (Cell& cell : cells)
        part.Texts.push_back({cell.Box, std::move(cell.Text), TextPlace::Centre});
    return part;
}

std::string CalculationDrawing::Title() const {
    const std::string title = kTitle;
    // One byte is enough, since the colon is ASCII.
    return title.substr(0, title.size() - 1);  // without the colon
}

}  // namespace zelk::report
