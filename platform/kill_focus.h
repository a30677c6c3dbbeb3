// Kill-focus notification: a field that loses the input focus tells its dialog, as the dialogs'
// validation rules expect. Focus that moves into the field's own pop-up (a drop-down list, a
// context menu) is no loss.
#pragma once

#include <QObject>

namespace zelk {

class KillFocusNotifier : public QObject {
    Q_OBJECT
public:
    explicit KillFocusNotifier(QObject* parent = nullptr) : QObject(parent) {}
    // Watches a field; KillFocus is emitted with the field.
    void Watch(QWidget* field);

signals:
    void KillFocus(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace zelk
