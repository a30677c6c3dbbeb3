// The main board's panel beside the table: the active and reactive simultaneity factors KΣp and
// KΣq, reactive compensation (target cosφ, capacitor step) and the transformer (load-rate limit,
// one or two units, losses estimated or from its data), and the board's figures as the reports
// print them.
#pragma once

#include <QWidget>

#include "calc/load_schedule.h"
#include "output/schedule_figures.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace zelk {

class CBoardPanel : public QWidget {
    Q_OBJECT
public:
    explicit CBoardPanel(QWidget* parent = nullptr);

    // True when a setting goes beyond the main dialog's Kt: the board is calculated as a
    // schedule then.
    bool HasSettings() const;
    // Puts the fields' settings into `board`. A field that is no number is named in the result
    // (UTF-8, empty when every field reads); the ranges are the schedule's own rules.
    std::string ReadSettings(Board& board) const;
    // The fields show the board's settings (the board shown, a board read back), and the panel
    // is named after it; no SettingsChanged is signalled.
    void ShowSettings(const Board& board);
    // The board's figures (totals, compensation, transformer); a message instead where the
    // settings or the groups cannot be calculated with.
    void ShowResults(const Board& board, const BoardResults& results);
    void ShowProblem(const QString& message);
    void ClearResults();

    QTableWidget* Results() const { return results_; }

signals:
    // A field was left changed, or a choice made.
    void SettingsChanged();

private:
    QLineEdit* AddField(QFormLayout* form, int id, const char* label, char key, const char* value);
    void UpdateEnabled();
    void AddFigures(const std::vector<ScheduleFigure>& figures);

    QLineEdit* kp_;
    QLineEdit* kq_;
    QCheckBox* compensation_;
    QLineEdit* targetCosPhi_;
    QLineEdit* capacitorStep_;
    QCheckBox* transformer_;
    QComboBox* units_;
    QLineEdit* loadRate_;
    QCheckBox* lossesFromData_;
    QLineEdit* activeLoss_;
    QLineEdit* reactiveLoss_;
    QLineEdit* rated_;
    QLineEdit* noLoadLoss_;
    QLineEdit* loadLoss_;
    QLineEdit* noLoadCurrent_;
    QLineEdit* impedanceVoltage_;
    QLabel* message_;
    QTableWidget* results_;
};

}  // namespace zelk
