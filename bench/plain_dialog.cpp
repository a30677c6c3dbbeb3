// The frame for the program's start-up: the main dialog's controls made with Qt widgets directly,
// with the texts, font and pixel positions the program's dialog shows at its start (宋体 9 pt
// stands for Noto Serif CJK SC; positions are the template's dialog units in that font's base
// units, 8 × 17 pixels at 96 dpi, worked out once). No template, no field exchange, no handlers:
// shown the same way and ended the same way once it is on the screen.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "app/shown_probe.h"

namespace {

// Builds a fixed dialog from one table: main walks kControls in order, Make turns an entry into
// one widget, AddArrows turns an up-down entry into two buttons, and main then places the widgets
// Make returned and shows the dialog. The dialog is the parent of every widget and deletes them
// when main ends. The order of the table decides the stacking, the tab order and which field has
// the focus at the start.
enum class Kind { Label, Unit, Field, Result, Combo, UpDown, Button, Default, Radio, Frame };

// Text is UTF-8 and goes unused for Combo and UpDown, whose entries leave it empty. The position
// and size are pixels inside the dialog.
struct Control {
    Kind What;
    const char* Text;
    int X, Y, Width, Height;
    // Left out by entries that start enabled; the table turns off the two group buttons, both
    // radio buttons and the four results. AddArrows does not look at it.
    bool Enabled = true;
};

// In the dialog's order, frames first so that they lie under the controls inside them.
constexpr Control kControls[] = {
    {Kind::Frame, "第1组计算结果", 16, 285, 496, 102},
    {Kind::Frame, "第1组设备参数", 16, 136, 496, 145},
    {Kind::Label, "用电设备组数:", 8, 21, 112, 17},
    {Kind::Field, "1", 124, 13, 58, 34},
    {Kind::UpDown, "", 184, 15, 22, 30},
    {Kind::Label, "用电设备额定电压Ue:", 8, 64, 160, 17},
    {Kind::Combo, "", 172, 60, 84, 26},
    {Kind::Unit, "kV", 260, 64, 24, 17},
    {Kind::Label, "同时系数Kt:", 292, 64, 96, 17},
    {Kind::Field, "1", 392, 55, 64, 34},
    {Kind::UpDown, "", 456, 57, 20, 30},
    {Kind::Label, "改变组数:", 24, 102, 80, 17},
    {Kind::Button, "-", 108, 98, 76, 26, false},
    {Kind::Button, "+", 184, 98, 76, 26, false},
    {Kind::Label, "设备容量Ps:", 24, 166, 92, 17},
    {Kind::Field, "0", 120, 157, 96, 34},
    {Kind::Unit, "kW", 220, 166, 24, 17},
    {Kind::Button, "<-容量计算", 248, 162, 84, 30},
    {Kind::Button, "?容量计算说明", 356, 162, 136, 30},
    {Kind::Label, "需用系数Kx:", 24, 204, 92, 17},
    {Kind::Field, "1", 120, 196, 64, 34},
    {Kind::UpDown, "", 182, 198, 20, 30},
    {Kind::Label, "功率因数Cosφ:", 224, 204, 116, 17},
    {Kind::Field, "1", 344, 196, 68, 34},
    {Kind::UpDown, "", 412, 198, 20, 30},
    {Kind::Button, "<-", 436, 200, 56, 30},
    {Kind::Label, "用电设备:", 24, 242, 80, 17},
    {Kind::Radio, "三相", 108, 238, 68, 26, false},
    {Kind::Radio, "单相", 180, 238, 64, 26, false},
    {Kind::Button, "?单相设备负荷确定说明", 280, 238, 212, 30},
    {Kind::Label, "有功计算负荷Pjs:", 20, 312, 128, 17},
    {Kind::Result, "0", 152, 306, 80, 30, false},
    {Kind::Unit, "kW", 236, 312, 24, 17},
    {Kind::Label, "无功计算负荷Qjs:", 260, 312, 128, 17},
    {Kind::Result, "0", 392, 306, 80, 30, false},
    {Kind::Unit, "kVar", 476, 312, 34, 17},
    {Kind::Label, "视在计算负荷Sjs:", 20, 351, 128, 17},
    {Kind::Result, "0", 152, 344, 80, 30, false},
    {Kind::Unit, "kVA", 236, 351, 28, 17},
    {Kind::Label, "计算电流Ijs:", 276, 351, 112, 17},
    {Kind::Result, "0", 392, 344, 80, 30, false},
    {Kind::Unit, "A", 476, 351, 16, 17},
    {Kind::Button, "计算", 26, 404, 104, 30},
    {Kind::Button, "清除计算", 142, 404, 104, 30},
    {Kind::Button, "打印详细结果", 258, 404, 104, 30},
    {Kind::Button, "读入计算参数", 26, 446, 104, 30},
    {Kind::Button, "保存计算参数", 142, 446, 104, 30},
    {Kind::Button, "退出", 370, 404, 90, 72},
    {Kind::Default, "帮助", 470, 438, 42, 38},
    {Kind::Button, "输出计算文件", 258, 446, 104, 30},
};

// The inside of the window in pixels. It must hold the whole table, whose entries reach 16 + 496 =
// 512 across and 446 + 30 = 476 down.
constexpr int kWidth = 528;
constexpr int kHeight = 487;

// The two arrows of an up-down control, one above the other.
void AddArrows(QDialog& dialog, const Control& c) {
    // The lower arrow gets the height less this half, so an odd height loses no pixel: 30 splits
    // into 15 and 15, 31 would split into 15 and 16.
    const int half = c.Height / 2;
    for (const bool up : {true, false}) {
        auto* arrow = new QToolButton(&dialog);
        arrow->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        arrow->setAutoRepeat(true);
        // Keeps the arrows out of the tab order and leaves the focus in the field when one is
        // clicked.
        arrow->setFocusPolicy(Qt::NoFocus);
        arrow->setGeometry(c.X, up ? c.Y : c.Y + half, c.Width, up ? half : c.Height - half);
    }
}

// Returns a widget owned by the dialog, not yet placed or enabled by its entry, or null for
// UpDown, which has no single widget.
QWidget* Make(QDialog& dialog, const Control& c) {
    const QString text = QString::fromUtf8(c.Text);
    switch (c.What) {
        case Kind::Label:
        case Kind::Unit: {
            auto* label = new QLabel(text, &dialog);
            // A label ends against the field to its right, a unit starts against the field to its
            // left.
            label->setAlignment((c.What == Kind::Label ? Qt::AlignRight : Qt::AlignLeft) |
                                Qt::AlignVCenter);
            return label;
        }
        // A result is the same widget as a field; it differs only by the Enabled flag in its
        // entry.
        case Kind::Field:
        case Kind::Result:
            return new QLineEdit(text, &dialog);
        case Kind::Combo: {
            auto* combo = new QComboBox(&dialog);
            combo->addItems({QStringLiteral("0.38"), QStringLiteral("0.22")});
            return combo;
        }
        case Kind::Button:
        case Kind::Default: {
            auto* button = new QPushButton(text, &dialog);
            // A button with autoDefault becomes the default while it has the focus; otherwise
            // Enter goes to the one Default entry, 帮助.
            button->setAutoDefault(true);
            button->setDefault(c.What == Kind::Default);
            return button;
        }
        case Kind::Radio: {
            auto* radio = new QRadioButton(text, &dialog);
            // Both radio buttons have the dialog as parent, so Qt treats them as one exclusive
            // group, with 三相 checked.
            radio->setChecked(text == QStringLiteral("三相"));
            return radio;
        }
        case Kind::Frame:
            return new QGroupBox(text, &dialog);
        case Kind::UpDown:
            break;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // CustomizeWindowHint turns off the default decorations, so just the title, system menu and
    // close button are asked for, without minimize or maximize.
    QDialog dialog(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(QStringLiteral("需用系数法负荷计算"));
    dialog.setFont(QFont(QStringLiteral("Noto Serif CJK SC"), 9));
    dialog.setFixedSize(kWidth, kHeight);
    QWidget* first = nullptr;
    for (const Control& c : kControls) {
        // Must come before Make, which returns null for this kind and would leave setGeometry
        // below without a widget.
        if (c.What == Kind::UpDown) {
            AddArrows(dialog, c);
            continue;
        }
        QWidget* control = Make(dialog, c);
        control->setGeometry(c.X, c.Y, c.Width, c.Height);
        control->setEnabled(c.Enabled);
        // The first Field entry is the group count at 124, 13; later fields leave it as it is.
        if (first == nullptr && c.What == Kind::Field)
            first = control;
    }
    // Never null here, as the table has Field entries. Set before show, so that the field takes
    // the focus once the window becomes active.
    first->setFocus();
    dialog.show();
    zelk::ExitWhenShownIfAsked(dialog);
    return app.exec();
}
