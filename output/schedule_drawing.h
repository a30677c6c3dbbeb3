// The printed load schedule (负荷计算书): its title, then a block per board in the reports' order
// with the board's caption, a ruled table of its groups (序号, 设备名称, 台数, Pe, Kx, cosφ, tanφ,
// Pjs, Qjs, Sjs, Ijs) with the Σ row and the loads with KΣp/KΣq, and the board's figures (its
// cosφ, and at the board that has them the compensation and the transformer) as ruled rows of
// label, figure and unit. The same texts as the text report; drawn, previewed and printed by
// the report painter like the calculation's report.
#pragma once

#include <string>
#include <vector>

#include "calc/load_schedule.h"
#include "output/report_drawing.h"

namespace zelk::report {

class ScheduleDrawing : public Drawing {
public:
    // The texts are taken when the drawing is made: the schedule may change afterwards.
    // `results` is what CalculateSchedule returned for it, without a fault.
    ScheduleDrawing(const LoadSchedule& schedule, const ScheduleResults& results);

    int Width() const override { return width_; }
    int Height() const override { return height_; }
    DrawingPart Meeting(int top, int bottom) const override;
    std::string Title() const override;

    // One row of the drawing: the cells ruled round, and the texts.
    struct Row {
        int Top = 0;
        int Bottom = 0;
        std::vector<Rect> Frames;
        std::vector<DrawnText> Texts;
    };
    const std::vector<Row>& Rows() const { return rows_; }

private:
    std::vector<Row> rows_;  // from the top down
    int width_ = 0;
    int height_ = 0;
};

}  // namespace zelk::report
