// Field exchange between a dialog's controls and its members, with the dialogs' reading rules and
// messages. Reading stops at the first field that fails: its message is shown, the focus goes back
// into that field, and every later call does nothing.
#pragma once

#include <string>

#include <QString>

class QWidget;

namespace zelk {

// A dialog's controls by id, as an exchange finds them; the dialog also owns its messages.
class DialogControls {
public:
    virtual QWidget* Control(int id) const = 0;
    virtual QWidget* MessageOwner() = 0;

protected:
    ~DialogControls() = default;
};

class DataExchange {
public:
    DataExchange(DialogControls& dialog, bool saveAndValidate)
        : dialog_(dialog), save_(saveAndValidate) {}

    bool SaveAndValidate() const { return save_; }
    bool Failed() const { return failed_; }

    void Integer(int id, int& value);
    void Double(int id, double& value);
    // A field with an input rule: a number read outside the rule's range never becomes the
    // member's value; the member keeps its value, and the field shows it again, without a word.
    void Integer(int id, int& value, bool (*accepts)(int));
    void Double(int id, double& value, bool (*accepts)(double));
    // A field that only shows its member (a result): reading leaves the member and the field
    // alone, so that whatever it shows can never stop a read.
    void ShownDouble(int id, double value);
    // A double that must lie in [low, high] when read.
    void DoubleInRange(int id, double& value, double low, double high);
    void Text(int id, std::string& value);
    // A drop-down list's text; showing selects the first item that begins with the text.
    void ComboText(int id, std::string& value);
    // The index of the checked radio button in the group that starts at firstId; -1 for none.
    void Radio(int firstId, int& index);
    // The selected row of a list box; -1 for none.
    void ListIndex(int id, int& index);

private:
    bool Skip() const { return failed_; }
    void Fail(int id, const QString& message);

    template <class W>
    W* ControlAs(int id) const {
        return qobject_cast<W*>(dialog_.Control(id));
    }

    DialogControls& dialog_;
    bool save_;
    bool failed_ = false;
};

// The text of an edit, a combo box, a button, a label or a group box, and setting it; a
// control's accessible name follows it. A drop-down list shows a text that none of
// its items begins with without selecting an item, and gives that text back.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);

}  // namespace zelk
