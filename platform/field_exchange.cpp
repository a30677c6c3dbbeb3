/*
 * Moves values between a dialog's controls and its members, in the one direction that save_ fixes
 * for the whole exchange. A dialog calls the field methods in turn on one DataExchange; they look
 * up the control by id, and most go through ControlText and SetControlText, which pick the right
 * accessor for the widget's class. Numbers pass through the text helpers on the way, so a read can
 * fail, and Fail then sets failed_, the state that Skip() tests at the head of the later calls.
 * Drop-down lists need extra care, since a member's text may match none of their items.
 */
#include "platform/field_exchange.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTimer>

#include "platform/message_box.h"
#include "platform/number_text.h"
#include "platform/up_down.h"

namespace zelk {

// Tries the widget classes in turn. A null control fails each cast as an unhandled class does, so
// both read as the empty text.
QString ControlText(const QWidget* control) {
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(control))
        return plain->toPlainText();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    return {};
}

namespace {

constexpr int kNotListedRole = Qt::UserRole + 1;

// Finds the extra item by its role rather than by position, since items added later would leave it
// somewhere other than last; -1 while the list has none.
int NotListedRow(const QComboBox* combo) {
    return combo->findData(true, kNotListedRole);
}

// A drop-down list shows a text that none of its items holds as an item of its own that the list
// hides and the keys and the wheel pass over: the selector draws it, reads it back and announces
// it as its text, and the user can only choose the listed items.
void ShowTextNotListed(QComboBox* combo, const QString& text) {
    int row = NotListedRow(combo);
    if (text.isEmpty()) {
        // Index -1 makes currentText() empty, so an empty text reads back as empty without an
        // extra item. One made earlier stays hidden in the list for reuse.
        combo->setCurrentIndex(-1);
        return;
    }
    if (row < 0) {
        // The item is made at most once per combo box: addItem appends, so with 3 listed items it
        // becomes row 3, and the role set on it lets the next call find it and only change its
        // text.
        combo->addItem(text);
        row = combo->count() - 1;
        combo->setItemData(row, true, kNotListedRole);
        if (auto* model = qobject_cast<QStandardItemModel*>(combo->model()))
            model->item(row)->setEnabled(false);
        if (auto* list = qobject_cast<QListView*>(combo->view()))
            list->setRowHidden(row, true);
    } else {
        combo->setItemText(row, text);
    }
    combo->setCurrentIndex(row);
}

}  // namespace

// The counterpart of ControlText, with the same order of casts; a null control or an unhandled
// class is left alone.
void SetControlText(QWidget* control, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        edit->setText(text);
        // setText leaves the cursor at the end, which would scroll a long text so that its
        // beginning is out of sight.
        edit->setCursorPosition(0);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        if (combo->isEditable()) {
            combo->setEditText(text);
        } else {
            ShowTextNotListed(combo, text);
        }
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(control)) {
        plain->setPlainText(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(text);
        // The arrows that step the field this label names are named after it too.
        if (label->buddy() != nullptr && label->parentWidget() != nullptr) {
            for (auto* upDown : label->parentWidget()->findChildren<UpDownControl*>()) {
                if (upDown->Buddy() == label->buddy())
                    upDown->NameArrowsAfterField();
            }
        }
    } else if (auto* box = qobject_cast<QGroupBox*>(control)) {
        box->setTitle(text);
    }
}

namespace {

// Selects an edit's whole text once the focus has come back to it: after a message box the
// window is activated again later, and the edit's text would otherwise lose its selection.
class SelectAllOnFocusIn : public QObject {
public:
    explicit SelectAllOnFocusIn(QLineEdit* edit) : QObject(edit), edit_(edit) {
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) {
            QTimer::singleShot(0, edit_, [edit = edit_] { edit->selectAll(); });
            deleteLater();
        }
        return false;
    }

private:
    QLineEdit* edit_;
};

}  // namespace

// Records the failure before the message box runs its own event loop, so the exchange already
// counts as failed while the box is open. The focus moves only after the box has closed. A missing
// control still gives the message and the failure, just no focus change.
void DataExchange::Fail(int id, const QString& message) {
    failed_ = true;
    ShowMessage(dialog_.MessageOwner(), message, MessageButtons::Ok, MessageIcon::Warning);
    QWidget* control = dialog_.Control(id);
    if (control == nullptr)
        return;
    control->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->selectAll();
}

void DataExchange::Integer(int id, int& value) {
    Integer(id, value, nullptr);
}

// When saving there are three outcomes: unreadable text fails the exchange; a number that accepts
// refuses puts the member's old value back in the field and lets the exchange go on; otherwise the
// member takes the number. The member is assigned last, so it is unchanged in the first two cases.
void DataExchange::Integer(int id, int& value, bool (*accepts)(int)) {
    if (Skip())
        return;
    QWidget* control = dialog_.Control(id);
    const auto show = [control](int v) {
        SetControlText(control, QString::fromStdString(ShowInteger(v)));
    };
    if (!save_)
        return show(value);
    const std::optional<int> read = ReadIntegerText(ControlText(control).toStdString());
    if (!read)
        return Fail(id, QString::fromUtf8(kNotAnInteger));
    if (accepts != nullptr && !accepts(*read))
        return show(value);
    value = *read;
}

void DataExchange::Double(int id, double& value) {
    Double(id, value, nullptr);
}

// Follows the same steps as the Integer overload, with the double's own text rules and message.
void DataExchange::Double(int id, double& value, bool (*accepts)(double)) {
    if (Skip())
        return;
    QWidget* control = dialog_.Control(id);
    const auto show = [control](double v) {
        SetControlText(control, QString::fromStdString(ShowDouble(v)));
    };
    if (!save_)
        return show(value);
    const std::optional<double> read = ReadDoubleText(ControlText(control).toStdString());
    if (!read)
        return Fail(id, QString::fromUtf8(kNotANumber));
    if (accepts != nullptr && !accepts(*read))
        return show(value);
    value = *read;
}

void DataExchange::ShownDouble(int id, double value) {
    if (Skip() || save_)
        return;
    SetControlText(dialog_.Control(id), QString::fromStdString(ShowDouble(value)));
}

// Double has already stored the number when the range is tested, so after an out-of-range entry
// the member holds it and the caller must go by Failed(). Both bounds are allowed: for 0 to 10, 10
// passes and 10.5 fails.
void DataExchange::DoubleInRange(int id, double& value, double low, double high) {
    Double(id, value);
    // Skip() is asked again because Double may just have failed; without it the user could get a
    // second message for the same field.
    if (Skip() || !save_)
        return;
    if (value < low || value > high)
        Fail(id, QString::fromStdString(RangeMessage(low, high)));
}

void DataExchange::Text(int id, std::string& value) {
    if (Skip())
        return;
    QWidget* control = dialog_.Control(id);
    if (save_) {
        value = ControlText(control).toStdString();
    } else {
        SetControlText(control, QString::fromStdString(value));
    }
}

// Showing can change what is read back: with the value "ab" and an item "ABC", the item is
// selected and the next save stores "ABC". A control that is no combo box is exchanged as plain
// text.
void DataExchange::ComboText(int id, std::string& value) {
    if (Skip())
        return;
    auto* combo = ControlAs<QComboBox>(id);
    if (combo == nullptr)
        return Text(id, value);
    if (save_) {
        value = ControlText(combo).toStdString();
        return;
    }
    const QString text = QString::fromStdString(value);
    // The hidden item is left out of the search: if it still held "abc" from an earlier call,
    // showing "ab" would select that old text. Passed over here, it is given the new text by
    // SetControlText below.
    const int notListed = NotListedRow(combo);
    for (int i = 0; i < combo->count(); ++i) {
        if (i != notListed && combo->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo->setCurrentIndex(i);
            return;
        }
    }
    SetControlText(combo, text);
}

// The index is a position in the group's button list, not a button id. If firstId names no button,
// or one without a group, index keeps its value in both directions.
void DataExchange::Radio(int firstId, int& index) {
    if (Skip())
        return;
    auto* first = ControlAs<QAbstractButton>(firstId);
    QButtonGroup* buttons = first != nullptr ? first->group() : nullptr;
    if (buttons == nullptr)
        return;
    const QList<QAbstractButton*> group = buttons->buttons();
    if (save_) {
        // Starts from "none", so a group with nothing checked gives -1 rather than the member's
        // previous value.
        index = -1;
        for (int i = 0; i < group.size(); ++i) {
            if (group[i]->isChecked())
                index = i;
        }
        return;
    }
    // An exclusive group keeps one button checked; -1 must clear them all.
    buttons->setExclusive(false);
    for (int i = 0; i < group.size(); ++i)
        group[i]->setChecked(i == index);
    buttons->setExclusive(true);
}

void DataExchange::ListIndex(int id, int& index) {
    if (Skip())
        return;
    auto* list = ControlAs<QListWidget>(id);
    if (list == nullptr)
        return;
    if (save_) {
        // A list's current row and its selection are separate in Qt: a row can be current without
        // being selected, and that counts as none.
        index = list->currentItem() != nullptr && list->currentItem()->isSelected()
                    ? list->currentRow()
                    : -1;
    } else {
        list->setCurrentRow(index);
    }
}

}  // namespace zelk
