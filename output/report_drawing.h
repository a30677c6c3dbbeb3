// What the printed reports draw, as plain data: a drawing in hundredths of an inch (x to the
// right, y upward, the origin at its top-left corner) that gives the frames, lines and texts that
// meet a horizontal band. The painter (output/report_painter.h) draws any drawing the same way on
// the screen, the preview, a printer or a PDF; the calculation's report and the load schedule are
// two drawings.
#pragma once

#include <string>
#include <vector>

#include "calc/load_calculation.h"
#include "output/report_geometry.h"

namespace zelk::report {

enum class TextPlace {
    Centre,   // centred both ways, cut at the box's edges
    Left,     // from the box's left edge, centred upright, cut at the box's edges
    TopLeft,  // from the box's top-left corner, never cut (the box may be empty)
};

struct DrawnText {
    Rect Box;
    std::string Text;
    TextPlace Place = TextPlace::Centre;
};

// Drawn in this order: frames, lines, then texts.
struct DrawingPart {
    std::vector<Rect> Frames;
    std::vector<Line> Lines;
    std::vector<DrawnText> Texts;
};

class Drawing {
public:
    virtual ~Drawing() = default;
    // The whole drawing with its margins.
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // What meets the band from y = `top` down to y = `bottom` (top ≥ bottom); what lies wholly
    // outside may be left out, so that the cost follows the band, not the drawing.
    virtual DrawingPart Meeting(int top, int bottom) const = 0;
    // The document's title, as a PDF names it.
    virtual std::string Title() const = 0;
};

// The calculation's printed report (output/report_geometry.h) as a drawing. `calc` is not owned
// and must outlive the drawing.
class CalculationDrawing : public Drawing {
public:
    explicit CalculationDrawing(const LoadCalculation& calc);

    int Width() const override { return frame_.Width; }
    int Height() const override { return frame_.Height; }
    DrawingPart Meeting(int top, int bottom) const override;
    std::string Title() const override;

private:
    const LoadCalculation& calc_;
    ReportFrame frame_;
};

}  // namespace zelk::report
