/*
 * Builds the form for one board's settings with a message and a table of figures below it, and
 * carries values between these widgets and a Board. The panel keeps no Board and calculates
 * nothing: ShowSettings fills the fields, ReadSettings copies them into the caller's board, and
 * SettingsChanged tells the owner that a reading is due. The owner then answers with ShowResults,
 * ShowProblem or ClearResults, which replace what the lower part showed before. Check boxes decide
 * which fields are enabled and whether the board gets compensation or transformer settings at all.
 */
#include "schedule/board_panel.h"

#include <algorithm>
#include <optional>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include "output/schedule_figures.h"
#include "platform/number_text.h"
#include "res/strings.h"
#include "res/templates/wnd_129_ids.h"

namespace zelk {
namespace {

using namespace res::wnd129;

// The object name under which a control can be found: 1211 gives id1211.
QString Name(int id) {
    return QStringLiteral("id%1").arg(id);
}

// AddField stores the label here without the Alt letter and the colon, so a message names the
// field by its plain label.
std::string LabelText(const QLineEdit* field) {
    return field->accessibleName().toStdString();
}

// A field's number; an empty field is none. False after a text that is no number.
bool ReadNumber(const QLineEdit* field, std::optional<double>& value, std::string& message) {
    const std::string text = field->text().trimmed().toStdString();
    if (text.empty()) {
        // An empty field counts as read: the result is true with no value, and the caller decides
        // what that means.
        value.reset();
        return true;
    }
    value = ReadDoubleText(text);
    // Only the first fault is kept. A later bad field still returns false but does not replace the
    // message.
    if (!value && message.empty())
        message = LabelText(field) + "：" + res::kNotANumber;
    return value.has_value();
}

// A field that must hold a number: empty reads as the default shown beside it.
void ReadRequired(const QLineEdit* field, double& into, std::string& message) {
    // The target must hold its default before the call, because an empty field and a text that is
    // no number both leave it untouched. Only the second gives a message.
    std::optional<double> value;
    if (ReadNumber(field, value, message) && value)
        into = *value;
}

QString NumberText(double value) {
    return QString::fromStdString(ShowDouble(value));
}

// No value is shown as an empty field, which ReadNumber reads back as no value.
QString NumberText(const std::optional<double>& value) {
    return value ? NumberText(*value) : QString();
}

// Every label the board's figures can have: the totals, compensation, and a transformer with
// its losses estimated and from its data.
std::vector<std::string> FigureLabels() {
    // The board and results are made up only to switch on each optional part. Their figures are
    // thrown away and the labels kept.
    Board board;
    board.Compensation = CompensationSettings{};
    board.Transformer = TransformerSettings{};
    BoardResults results;
    results.Compensated = true;
    results.HasTransformer = true;
    std::vector<ScheduleFigure> figures = BoardTotalFigures(results);
    // The transformer's figures are asked for with both ways of finding the losses. Labels that
    // come twice do no harm, as only the widest one is looked for.
    for (bool fromData : {false, true}) {
        board.Transformer->LossesFromData = fromData;
        for (const auto& more :
             {CompensationFigures(board, results), TransformerFigures(board, results)})
            figures.insert(figures.end(), more.begin(), more.end());
    }
    std::vector<std::string> labels;
    for (const ScheduleFigure& f : figures)
        labels.push_back(f.Label);
    return labels;
}

}  // namespace

// The fields are made in the order of their rows, which is also the order Tab visits them. Signals
// are connected only after every widget exists, because UpdateEnabled touches nearly all of the
// fields and filling the combo box already changes its index.
CBoardPanel::CBoardPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(Name(kBoardPanel));
    // The main board's name stands until ShowSettings puts another board's name in its place.
    setAccessibleName(QStringLiteral("%1的设置").arg(QString::fromUtf8(kMainBoardName)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    kp_ = AddField(form, kKpEdit, "有功同时系数KΣp", 'K', "");
    kq_ = AddField(form, kKqEdit, "无功同时系数KΣq", 'Q', "");
    // An empty factor is a valid choice and not a missing entry: ReadSettings passes it on as no
    // value, and the grey text tells the user what applies then.
    kp_->setPlaceholderText(QStringLiteral("同Kt"));
    kq_->setPlaceholderText(QStringLiteral("同Kt"));

    compensation_ = new QCheckBox(QStringLiteral("无功补偿(&B)"), this);
    compensation_->setObjectName(Name(kCompensationCheck));
    form->addRow(compensation_);
    targetCosPhi_ = AddField(form, kTargetCosPhiEdit, "补偿后功率因数cosφ2", 'C', "0.92");
    capacitorStep_ = AddField(form, kCapacitorStepEdit, "电容器级差(kvar)", 'S', "10");

    transformer_ = new QCheckBox(QStringLiteral("变压器(&T)"), this);
    transformer_->setObjectName(Name(kTransformerCheck));
    form->addRow(transformer_);
    units_ = new QComboBox(this);
    units_->setObjectName(Name(kUnitsCombo));
    units_->addItems({QStringLiteral("1"), QStringLiteral("2")});
    units_->setAccessibleName(QStringLiteral("变压器台数"));
    units_->setMaximumWidth(units_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    form->addRow(QStringLiteral("变压器台数(&N):"), units_);
    loadRate_ = AddField(form, kLoadRateEdit, "负荷率上限β", 'L', "0.85");
    rated_ = AddField(form, kRatedCapacityEdit, "额定容量Sr(kVA)", 'A', "");
    rated_->setPlaceholderText(QStringLiteral("自动选择"));
    lossesFromData_ = new QCheckBox(QStringLiteral("按变压器参数计算损耗(&D)"), this);
    lossesFromData_->setObjectName(Name(kLossesFromDataCheck));
    form->addRow(lossesFromData_);
    activeLoss_ = AddField(form, kActiveLossEdit, "有功损耗系数(ΔP/S)", 'Y', "0.01");
    reactiveLoss_ = AddField(form, kReactiveLossEdit, "无功损耗系数(ΔQ/S)", 'W', "0.05");
    noLoadLoss_ = AddField(form, kNoLoadLossEdit, "空载损耗P0(kW)", 'O', "");
    loadLoss_ = AddField(form, kLoadLossEdit, "负载损耗Pk(kW)", 'G', "");
    noLoadCurrent_ = AddField(form, kNoLoadCurrentEdit, "空载电流I0(%)", 'I', "");
    impedanceVoltage_ = AddField(form, kImpedanceVoltageEdit, "阻抗电压uk(%)", 'U', "");

    message_ = new QLabel(this);
    message_->setObjectName(Name(kBoardMessage));
    // Named 母线提示 while empty; a screen reader reads a message itself as the name.
    message_->setAccessibleName(QStringLiteral("母线提示"));
    message_->setWordWrap(true);
    message_->setStyleSheet(QStringLiteral("QLabel { color: #800000; }"));
    // Hidden, the label takes no room in the layout; ShowProblem brings it back.
    message_->hide();
    layout->addWidget(message_);

    results_ = new QTableWidget(0, 3, this);
    results_->setObjectName(Name(kBoardResults));
    results_->setAccessibleName(QStringLiteral("母线计算结果"));
    results_->setHorizontalHeaderLabels(
        {QStringLiteral("项目"), QStringLiteral("数值"), QStringLiteral("单位")});
    results_->verticalHeader()->hide();
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    results_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    results_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The three columns share the table's width: it has room for the longest label beside a
    // figure of ten digits, so that the large totals of many groups do not cut the labels short.
    const QFontMetrics metrics(results_->font());
    // One digit's width on either side of a cell's text, counted below for each of the three
    // columns.
    const int margin = 2 * metrics.horizontalAdvance(QLatin1Char('0'));
    int labelWidth = 0;
    for (const std::string& label : FigureLabels())
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(QString::fromStdString(label)));
    // The scroll bar is counted even while it is not shown, so that its appearance does not narrow
    // the columns. The frame is counted for the left and the right edge.
    results_->setMinimumWidth(
        labelWidth + metrics.horizontalAdvance(QStringLiteral("00000000.00")) +
        metrics.horizontalAdvance(QStringLiteral("kvar")) + 3 * margin +
        results_->verticalScrollBar()->sizeHint().width() + 2 * results_->frameWidth());
    layout->addWidget(results_, 1);

    // The fields are enabled or disabled before the signal goes out, so a listener finds the panel
    // already in its new state. A check box sends toggled for changes made by code too, which is
    // why ShowSettings blocks it.
    for (QCheckBox* box : {compensation_, transformer_, lossesFromData_}) {
        connect(box, &QCheckBox::toggled, this, [this] {
            UpdateEnabled();
            emit SettingsChanged();
        });
    }
    connect(units_, &QComboBox::currentIndexChanged, this, &CBoardPanel::SettingsChanged);
    UpdateEnabled();
}

// Adds a labelled row and returns its field, which the panel owns as parent. Each key letter must
// differ from the others in the panel, the check boxes and the combo box included, since Qt treats
// a shortcut used twice as ambiguous and then activates neither control directly.
QLineEdit* CBoardPanel::AddField(QFormLayout* form, int id, const char* label, char key,
                                 const char* value) {
    auto* field = new QLineEdit(QString::fromUtf8(value), this);
    field->setObjectName(Name(id));
    field->setMaximumWidth(field->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 10);
    field->setAccessibleName(QString::fromUtf8(label));
    // Alt with the letter goes to the field, as in the main dialog.
    auto* caption =
        new QLabel(QStringLiteral("%1(&%2):").arg(QString::fromUtf8(label), QChar(key)), this);
    // Without a buddy the letter after the ampersand would not move the focus to the field.
    caption->setBuddy(field);
    form->addRow(caption, field);
    connect(field, &QLineEdit::editingFinished, this, [this, field] {
        // Qt sends editingFinished on Enter and again when the focus leaves, also when nothing was
        // typed. The modified flag lets only real edits through, and setText clears it, so values
        // put in by ShowSettings do not count as edits.
        if (field->isModified()) {
            // Cleared before the signal, so that a listener that takes the focus away, for example
            // by opening a dialog, does not cause a second signal for the same edit.
            field->setModified(false);
            emit SettingsChanged();
        }
    });
    return field;
}

// Disabled fields keep their text, so switching a box off and on again brings the earlier entries
// back.
void CBoardPanel::UpdateEnabled() {
    const bool compensated = compensation_->isChecked();
    targetCosPhi_->setEnabled(compensated);
    capacitorStep_->setEnabled(compensated);
    const bool transformer = transformer_->isChecked();
    // The tick for the transformer's data counts only while the transformer itself is on. With it
    // on, either the two coefficients or the four data fields are open, not both.
    const bool fromData = transformer && lossesFromData_->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{units_, loadRate_, rated_, lossesFromData_})
        w->setEnabled(transformer);
    activeLoss_->setEnabled(transformer && !fromData);
    reactiveLoss_->setEnabled(transformer && !fromData);
    for (QLineEdit* w : {noLoadLoss_, loadLoss_, noLoadCurrent_, impedanceVoltage_})
        w->setEnabled(fromData);
}

// Any text in a factor field counts, even one that is no number, so that it gets as far as
// ReadSettings and is reported. Compensation and transformer fields do not count while their boxes
// are off.
bool CBoardPanel::HasSettings() const {
    return !kp_->text().trimmed().isEmpty() || !kq_->text().trimmed().isEmpty() ||
           compensation_->isChecked() || transformer_->isChecked();
}

// Replaces only the factors, compensation and transformer of the board; its name and groups stay.
// Reading goes on after a fault, so the board is filled even when a message is returned, with
// defaults where a field could not be read. The caller has to look at the message before
// calculating.
std::string CBoardPanel::ReadSettings(Board& board) const {
    std::string message;
    std::optional<double> kp;
    std::optional<double> kq;
    ReadNumber(kp_, kp, message);
    ReadNumber(kq_, kq, message);
    board.Kp = kp;
    board.Kq = kq;
    // Dropped first, so that a board which had compensation loses it when the box is off.
    board.Compensation.reset();
    if (compensation_->isChecked()) {
        CompensationSettings c;
        ReadRequired(targetCosPhi_, c.TargetCosPhi, message);
        ReadRequired(capacitorStep_, c.CapacitorStep, message);
        board.Compensation = c;
    }
    board.Transformer.reset();
    if (transformer_->isChecked()) {
        TransformerSettings t;
        // The list holds 1 and 2 in that order, so index 0 is one unit and index 1 is two.
        t.Units = units_->currentIndex() + 1;
        ReadRequired(loadRate_, t.LoadRateLimit, message);
        std::optional<double> rated;
        ReadNumber(rated_, rated, message);
        t.RatedCapacity = rated;
        t.LossesFromData = lossesFromData_->isChecked();
        // The coefficients and the transformer's data are both read, whichever way is chosen, so
        // the values of the way not in use stay with the board.
        ReadRequired(activeLoss_, t.ActiveLossCoefficient, message);
        ReadRequired(reactiveLoss_, t.ReactiveLossCoefficient, message);
        ReadRequired(noLoadLoss_, t.NoLoadLoss, message);
        ReadRequired(loadLoss_, t.LoadLoss, message);
        ReadRequired(noLoadCurrent_, t.NoLoadCurrentPercent, message);
        ReadRequired(impedanceVoltage_, t.ImpedanceVoltagePercent, message);
        board.Transformer = t;
    }
    return message;
}

void CBoardPanel::ShowSettings(const Board& board) {
    // The blockers last until the end of the method. Without them the first setChecked would
    // signal a change while half the fields still belong to the previous board. The text fields
    // need none, as setText does not send editingFinished.
    const QSignalBlocker blockCompensation(compensation_);
    const QSignalBlocker blockTransformer(transformer_);
    const QSignalBlocker blockFromData(lossesFromData_);
    const QSignalBlocker blockUnits(units_);
    setAccessibleName(QStringLiteral("%1的设置").arg(QString::fromStdString(board.Name)));
    kp_->setText(NumberText(board.Kp));
    kq_->setText(NumberText(board.Kq));
    // A board without compensation shows the default values behind an unticked box, so they are
    // ready when the box is ticked. The transformer is handled alike.
    const CompensationSettings compensation = board.Compensation.value_or(CompensationSettings{});
    compensation_->setChecked(board.Compensation.has_value());
    targetCosPhi_->setText(NumberText(compensation.TargetCosPhi));
    capacitorStep_->setText(NumberText(compensation.CapacitorStep));
    const TransformerSettings t = board.Transformer.value_or(TransformerSettings{});
    transformer_->setChecked(board.Transformer.has_value());
    // Any number of units other than two is shown as one.
    units_->setCurrentIndex(t.Units == 2 ? 1 : 0);
    loadRate_->setText(NumberText(t.LoadRateLimit));
    rated_->setText(NumberText(t.RatedCapacity));
    lossesFromData_->setChecked(t.LossesFromData);
    activeLoss_->setText(NumberText(t.ActiveLossCoefficient));
    reactiveLoss_->setText(NumberText(t.ReactiveLossCoefficient));
    // The data fields stand empty until the transformer's data are given.
    const auto data = [&t](double value) {
        // With estimated losses a stored 0 shows as an empty field, while a stored 1.5 is shown.
        // Once the losses come from the data, 0 is shown as a number too.
        return t.LossesFromData || value != 0 ? NumberText(value) : QString();
    };
    noLoadLoss_->setText(data(t.NoLoadLoss));
    loadLoss_->setText(data(t.LoadLoss));
    noLoadCurrent_->setText(data(t.NoLoadCurrentPercent));
    impedanceVoltage_->setText(data(t.ImpedanceVoltagePercent));
    // The blocked check boxes did not trigger this, so the fields are brought in line with them
    // here.
    UpdateEnabled();
}

// Rows are added below those already there, so the callers empty the table first and can then
// append several lists. The table owns the items it is given.
void CBoardPanel::AddFigures(const std::vector<ScheduleFigure>& figures) {
    for (const ScheduleFigure& f : figures) {
        const int row = results_->rowCount();
        results_->insertRow(row);
        results_->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(f.Label)));
        auto* value = new QTableWidgetItem(QString::fromStdString(f.Value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        results_->setItem(row, 1, value);
        results_->setItem(row, 2, new QTableWidgetItem(QString::fromStdString(f.Unit)));
    }
}

void CBoardPanel::ShowResults(const Board& board, const BoardResults& results) {
    message_->hide();
    message_->clear();
    message_->setAccessibleName(QStringLiteral("母线提示"));
    // Setting the count to zero also deletes the old items; without it the new figures would
    // follow those of the last calculation.
    results_->setRowCount(0);
    AddFigures(BoardTotalFigures(results));
    AddFigures(CompensationFigures(board, results));
    AddFigures(TransformerFigures(board, results));
}

void CBoardPanel::ShowProblem(const QString& message) {
    // The old figures go, so that none stand beside a message saying that the board cannot be
    // calculated.
    results_->setRowCount(0);
    message_->setText(message);
    message_->setAccessibleName(message);
    message_->show();
}

// Leaves neither figures nor a message, for a time when there is nothing to show.
void CBoardPanel::ClearResults() {
    message_->hide();
    message_->clear();
    message_->setAccessibleName(QStringLiteral("母线提示"));
    results_->setRowCount(0);
}

}  // namespace zelk
