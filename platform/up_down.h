// An up-down control: two arrows beside a buddy field. It proposes a step and leaves the value to
// its owner: the up arrow (or Up in the buddy) reports delta −1, the down arrow (or Down) +1.
// It never writes into its buddy.
#pragma once

#include <QWidget>

class QToolButton;

namespace zelk {

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    // The field whose Up and Down keys step through this control; null for none. The arrows are
    // named after the label that names the field.
    void SetBuddy(QWidget* buddy);
    // Names the arrows anew after the field's label: for when that label's text changes.
    void NameArrowsAfterField();
    QWidget* Buddy() const { return buddy_; }
    QToolButton* UpArrow() const { return up_; }
    QToolButton* DownArrow() const { return down_; }

signals:
    void DeltaPos(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    QWidget* buddy_ = nullptr;
};

}  // namespace zelk
