/*
 * Turns clicks on two stacked arrows, and Up and Down presses in the buddy field, into one
 * DeltaPos signal. SetBuddy installs an event filter on the field, so its keys pass through here
 * first. The same call names the arrows after the sibling label tied to that field, so the label
 * needs its own buddy set beforehand, or NameArrowsAfterField must run again.
 */
#include "platform/up_down.h"

#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

#include "platform/mnemonic.h"

namespace zelk {

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    // While an arrow is held down, auto-repeat emits clicked again and again, one step each time.
    // Without focus of their own, the arrows leave it in the field when clicked.
    for (QToolButton* arrow : {up_, down_}) {
        arrow->setAutoRepeat(true);
        arrow->setFocusPolicy(Qt::NoFocus);
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("增加"));
    down_->setAccessibleName(QStringLiteral("减少"));
    setAccessibleName(QStringLiteral("增减"));
    connect(up_, &QToolButton::clicked, this, [this] { emit DeltaPos(-1); });
    connect(down_, &QToolButton::clicked, this, [this] { emit DeltaPos(+1); });
    setFocusPolicy(Qt::NoFocus);
}

namespace {

// The text of the label that names `field` among its siblings, without its mnemonic and its
// colon; empty when none names it.
QString FieldName(const QWidget* field) {
    if (field == nullptr || field->parentWidget() == nullptr)
        return {};
    for (const QLabel* label : field->parentWidget()->findChildren<QLabel*>()) {
        if (label->buddy() != field)
            continue;
        QString name =
            QString::fromStdString(WithoutMnemonic(label->text().toStdString())).trimmed();
        // Drops trailing colons, ASCII or full-width, so "组数：" gives "组数".
        while (name.endsWith(QLatin1Char(':')) || name.endsWith(QChar(0xFF1A)))
            name.chop(1);
        return name;
    }
    return {};
}

}  // namespace

void UpDownControl::SetBuddy(QWidget* buddy) {
    if (buddy_ != nullptr)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (buddy_ != nullptr)
        buddy_->installEventFilter(this);
    NameArrowsAfterField();
}

void UpDownControl::NameArrowsAfterField() {
    // A screen reader names the arrows with the field they step: "用电设备组数 增加".
    const QString field = FieldName(buddy_);
    const QString prefix = field.isEmpty() ? QString() : field + QLatin1Char(' ');
    up_->setAccessibleName(prefix + QStringLiteral("增加"));
    down_->setAccessibleName(prefix + QStringLiteral("减少"));
    setAccessibleName(field.isEmpty() ? QStringLiteral("增减") : field);
}

// Returning true consumes the key, so the field does not act on it as well. While this control is
// disabled, the keys reach the field as usual.
bool UpDownControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            emit DeltaPos(key == Qt::Key_Up ? -1 : +1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // With an odd height the lower arrow takes the spare pixel: 25 splits into 12 and 13.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace zelk
