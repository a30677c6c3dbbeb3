// A dialog built from one of the program's templates: its controls made, placed in dialog units
// and named id<number>; notifications connected per control id; field exchange; modal runs with
// the dialogs' end codes.
#pragma once

#include <functional>
#include <optional>

#include <QDialog>
#include <QHash>
#include <QList>

#include "platform/field_exchange.h"
#include "res/dialog_template.h"

class QAbstractButton;
class QPushButton;

namespace zelk {

class KillFocusNotifier;

class TemplateDialog : public QDialog, public DialogControls {
    Q_OBJECT
public:
    TemplateDialog(int templateId, QWidget* owner);
    ~TemplateDialog() override;

    const res::DialogTemplate& Template() const { return *template_; }
    QWidget* Control(int id) const override;
    template <class W>
    W* ControlAs(int id) const {
        return qobject_cast<W*>(Control(id));
    }
    // The button that Enter presses: the last push button with the default-button style.
    QPushButton* DefaultButton() const { return defaultButton_; }

    // Reads all fields into the members (true) or shows all members in the fields (false).
    // A read stops at the first field that fails, after telling the user; returns false then.
    bool UpdateData(bool saveAndValidate = true);
    // While an exchange runs, the dialog's own notifications are not handled.
    bool InExchange() const { return exchangeDepth_ > 0; }
    // From now on no notification is handled: the dialog is going away, and the focus it gives
    // up on the way must not validate its fields.
    void StopNotifications() { stopped_ = true; }

    // Runs the dialog modally and returns its end code: kIdOk, kIdCancel or what EndDialog got.
    // A dialog that ends itself while it initialises is never shown.
    int DoModal();
    void EndDialog(int code);

protected:
    virtual void DoDataExchange(DataExchange& dx);
    // Shows all fields; returns true to put the focus on the first tab stop.
    virtual bool OnInitDialog();
    // The standard OK action: read all fields and end with kIdOk when that succeeds.
    virtual void OnOK();
    // The standard cancel action (cancel button, Esc, close box): end with kIdCancel.
    virtual void OnCancel();

    // Runs OnInitDialog once; modeless dialogs call it when they are created, DoModal by itself.
    void InitialiseOnce();

    // The dialog's message map: each connects one control's notification to a handler, which is
    // not called while an exchange runs.
    template <class D>
    void OnClicked(int id, void (D::*handler)()) {
        ConnectClicked(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    template <class D>
    void OnKillFocus(int id, void (D::*handler)()) {
        ConnectKillFocus(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    template <class D>
    void OnDeltaPos(int id, void (D::*handler)(int)) {
        ConnectDeltaPos(id,
                        [this, handler](int delta) { (static_cast<D*>(this)->*handler)(delta); });
    }
    // A combo box's or list's selection changed by the user.
    template <class D>
    void OnSelChange(int id, void (D::*handler)()) {
        ConnectSelChange(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    // An edit's text changed (EN_CHANGE).
    template <class D>
    void OnChange(int id, void (D::*handler)()) {
        ConnectChange(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    // A mouse click in a list (NM_CLICK), on a row or beside them, once the click has selected;
    // a selection moved by the keyboard is no click.
    template <class D>
    void OnListClick(int id, void (D::*handler)()) {
        ConnectListClick(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }
    template <class D>
    void OnDoubleClicked(int id, void (D::*handler)()) {
        ConnectDoubleClicked(id, [this, handler] { (static_cast<D*>(this)->*handler)(); });
    }

    void accept() override;
    void reject() override;
    bool event(QEvent* event) override;

private:
    void BuildControls();
    QWidget* MakeControl(const res::ControlTemplate& t, QWidget* previous);
    void FinishTabOrder();
    void SetButtonKeys();
    void ConnectClicked(int id, std::function<void()> handler);
    void ConnectKillFocus(int id, std::function<void()> handler);
    void ConnectDeltaPos(int id, std::function<void(int)> handler);
    void ConnectSelChange(int id, std::function<void()> handler);
    void ConnectDoubleClicked(int id, std::function<void()> handler);
    void ConnectChange(int id, std::function<void()> handler);
    void ConnectListClick(int id, std::function<void()> handler);
    std::function<void()> Guarded(std::function<void()> handler);
    void ReleaseHeldButtons();
    bool Handling() const { return !InExchange() && !stopped_; }

    friend class ExchangeGuard;
    QWidget* MessageOwner() override { return this; }

    const res::DialogTemplate* template_;
    QHash<int, QWidget*> controls_;
    QList<QWidget*> ordered_;  // every control, in template order
    QHash<QWidget*, std::function<void()>> killFocusHandlers_;
    KillFocusNotifier* killFocus_;
    QPushButton* defaultButton_ = nullptr;
    int exchangeDepth_ = 0;
    bool initialised_ = false;
    bool initialising_ = false;
    std::optional<int> endedWhileInitialising_;
    bool stopped_ = false;
};

}  // namespace zelk
