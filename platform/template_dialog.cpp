#include "platform/template_dialog.h"

#include <stdexcept>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include "platform/dialog_units.h"
#include "platform/field_exchange.h"
#include "platform/kill_focus.h"
#include "platform/message_box.h"
#include "platform/mnemonic.h"
#include "platform/up_down.h"
#include "res/menu.h"
#include "res/resource_ids.h"

namespace zelk {
namespace {

using res::ControlKind;

bool Has(std::uint32_t style, std::uint32_t bit) {
    return (style & bit) != 0;
}

const res::DialogTemplate& TemplateOrThrow(int id) {
    const res::DialogTemplate* t = res::FindDialogTemplate(id);
    if (t == nullptr)
        throw std::invalid_argument("no dialog template " + std::to_string(id));
    return *t;
}

Qt::WindowFlags WindowFlagsOf(std::uint32_t style) {
    Qt::WindowFlags flags = Has(style, res::kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (Has(style, res::kCaption))
        flags |= Qt::WindowTitleHint;
    if (Has(style, res::kSystemMenu))
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    return flags;
}

QWidget* MakeStatic(const res::ControlTemplate& t, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(t.Text), parent);
    Qt::Alignment alignment = Qt::AlignLeft;
    if (Has(t.Style, res::kAlignRight))
        alignment = Qt::AlignRight;
    if (Has(t.Style, res::kAlignCenter))
        alignment = Qt::AlignHCenter;
    label->setAlignment(alignment | Qt::AlignVCenter);
    return label;
}

QWidget* MakeEdit(const res::ControlTemplate& t, QWidget* parent) {
    if (Has(t.Style, res::kMultiLine)) {
        auto* edit = new QPlainTextEdit(parent);
        edit->setReadOnly(Has(t.Style, res::kReadOnly));
        return edit;
    }
    auto* edit = new QLineEdit(QString::fromUtf8(t.Text), parent);
    edit->setFrame(Has(t.Style, res::kBorder));
    edit->setReadOnly(Has(t.Style, res::kReadOnly));
    return edit;
}

QWidget* MakeCombo(const res::ControlTemplate& t, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setEditable(Has(t.Style, res::kEditable));
    if (t.Items != nullptr) {
        combo->addItems(QString::fromUtf8(t.Items).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    }
    combo->setCurrentIndex(-1);
    return combo;
}

QWidget* MakeListView(const res::ControlTemplate&, QWidget* parent) {
    auto* view = new QTreeWidget(parent);
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSortingEnabled(false);
    view->header()->setSectionsClickable(false);
    return view;
}

QWidget* MakeListBox(const res::ControlTemplate& t, QWidget* parent) {
    auto* list = new QListWidget(parent);
    list->setSortingEnabled(Has(t.Style, res::kSort));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// A button's mnemonic or key acts as a click does: the button takes the focus first, so that the
// field left runs its check and stores its value before the button acts; when the check keeps
// the focus in the field (its message came up), the button does not act, as a click whose release
// the message took. Qt's own shortcut clicks without moving the focus.
class ShortcutTakesFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto* button = static_cast<QAbstractButton*>(watched);
        button->setFocus(Qt::ShortcutFocusReason);
        return !button->hasFocus();
    }
};

// A radio button without the auto style: a click (or an arrow key moving through its group)
// only notifies the dialog, which alone sets the buttons.
class NotifyingRadioButton : public QRadioButton {
public:
    using QRadioButton::QRadioButton;

protected:
    void nextCheckState() override {}
};

// No accessible name is fixed here: a control with a text of its own is announced by that text,
// as it changes (a group box's caption, a button's text); one without, such as a field, by the
// label before it, which becomes its buddy and so also gives it the label's mnemonic.
bool TakesItsNameFromALabel(const res::ControlTemplate& t) {
    switch (t.Kind) {
        case ControlKind::Static:
        case ControlKind::GroupBox:
        case ControlKind::UpDown:
            return false;
        case ControlKind::PushButton:
        case ControlKind::RadioButton:
        case ControlKind::CheckBox:
            return QString::fromUtf8(t.Text).isEmpty();
        default:
            return true;
    }
}

// The label names the control and gives it its mnemonic. A list's accessible interface says only
// the list's own accessible name, never its label's: the list is given the label's text.
void TieLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    if (qobject_cast<QAbstractItemView*>(control) != nullptr)
        control->setAccessibleName(
            QString::fromStdString(WithoutMnemonic(label->text().toStdString())));
}

Qt::FocusPolicy FocusPolicyOf(const res::ControlTemplate& t) {
    switch (t.Kind) {
        case ControlKind::Static:
        case ControlKind::GroupBox:
        case ControlKind::UpDown:
            return Qt::NoFocus;
        default:
            return Has(t.Style, res::kTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
    }
}

}  // namespace

// Counts the exchanges that run, so that notifications they cause are not handled.
class ExchangeGuard {
public:
    explicit ExchangeGuard(TemplateDialog& dialog) : dialog_(dialog) { ++dialog_.exchangeDepth_; }
    ~ExchangeGuard() { --dialog_.exchangeDepth_; }
    ExchangeGuard(const ExchangeGuard&) = delete;
    ExchangeGuard& operator=(const ExchangeGuard&) = delete;

private:
    TemplateDialog& dialog_;
};

TemplateDialog::TemplateDialog(int templateId, QWidget* owner)
    : QDialog(owner),
      template_(&TemplateOrThrow(templateId)),
      killFocus_(new KillFocusNotifier(this)) {
    setWindowFlags(WindowFlagsOf(template_->Style));
    setWindowTitle(QString::fromUtf8(template_->Title));
    setFont(TemplateFont(template_->FontName, template_->FontPointSize));
    const DialogBaseUnits base = BaseUnitsOf(font());
    setFixedSize(DialogUnitsToPixels(base, 0, 0, template_->Width, template_->Height).size());
    BuildControls();
    connect(killFocus_, &KillFocusNotifier::KillFocus, this, [this](QWidget* field) {
        auto handler = killFocusHandlers_.find(field);
        if (handler != killFocusHandlers_.end())
            handler.value()();
    });
    // The standard buttons, as every dialog has them.
    if (auto* ok = ControlAs<QAbstractButton>(res::IDOK)) {
        connect(ok, &QAbstractButton::clicked, this, Guarded([this] { OnOK(); }));
    }
    if (auto* cancel = ControlAs<QAbstractButton>(res::IDCANCEL)) {
        connect(cancel, &QAbstractButton::clicked, this, Guarded([this] { OnCancel(); }));
    }
}

TemplateDialog::~TemplateDialog() {
    // Hiding a dialog that goes away moves the focus; no handler may run on what is left of it.
    delete killFocus_;
    killFocus_ = nullptr;
}

void TemplateDialog::BuildControls() {
    const DialogBaseUnits base = BaseUnitsOf(font());
    QWidget* previous = nullptr;
    QLabel* pendingLabel = nullptr;
    bool pendingLabelsAnyKind = false;
    for (const res::ControlTemplate& t : template_->Controls) {
        QWidget* control = MakeControl(t, previous);
        QRect geometry = DialogUnitsToPixels(base, t.X, t.Y, t.Width, t.Height);
        // A combo box's height in the template is that of its open list; closed it is one line.
        if (t.Kind == ControlKind::ComboBox)
            geometry.setHeight(control->sizeHint().height());
        control->setGeometry(geometry);
        control->setObjectName(QStringLiteral("id%1").arg(t.Id));
        control->setFocusPolicy(FocusPolicyOf(t));
        control->setEnabled(!Has(t.Style, res::kDisabled));
        control->setVisible(!Has(t.Style, res::kHidden));
        if (t.Kind == ControlKind::Static) {
            auto* label = qobject_cast<QLabel*>(control);
            if (Has(t.Style, res::kLabelsPrevious) && previous != nullptr) {
                TieLabel(label, previous);
                pendingLabel = nullptr;
            } else {
                pendingLabel = label;
                pendingLabelsAnyKind = Has(t.Style, res::kLabelsNext);
            }
        } else {
            const bool wantsLabel = TakesItsNameFromALabel(t);
            if (pendingLabel != nullptr && (wantsLabel || pendingLabelsAnyKind)) {
                TieLabel(pendingLabel, control);
            } else if (wantsLabel) {
                // Without a label of its own (a dialog's one list) it is what the dialog is for.
                control->setAccessibleName(windowTitle());
            }
            pendingLabel = nullptr;
        }
        if (t.Name != nullptr)
            control->setAccessibleName(QString::fromUtf8(t.Name));
        // A frame lies under the controls it surrounds, wherever the template lists it, and
        // takes no clicks: they belong to the controls inside.
        if (t.Kind == ControlKind::GroupBox) {
            control->lower();
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        if (t.Id != res::kNoId)
            controls_.insert(t.Id, control);
        ordered_.append(control);
        previous = control;
    }
    FinishTabOrder();
    SetButtonKeys();
}

// The keys of the accelerator table that has the template's number press the buttons whose ids
// the table names.
void TemplateDialog::SetButtonKeys() {
    const res::AcceleratorTable* keys = res::FindAcceleratorTable(template_->Id);
    if (keys == nullptr)
        return;
    for (const res::Accelerator& key : keys->Keys) {
        auto* button = ControlAs<QAbstractButton>(key.Command);
        if (button == nullptr)
            continue;
        button->setShortcut(QKeySequence(static_cast<int>(key.Modifiers) | key.Key));
        if (!MnemonicOf(button->text().toStdString()))
            button->installEventFilter(new ShortcutTakesFocus(button));
    }
}

QWidget* TemplateDialog::MakeControl(const res::ControlTemplate& t, QWidget* previous) {
    switch (t.Kind) {
        case ControlKind::Static:
            return MakeStatic(t, this);
        case ControlKind::Edit:
            return MakeEdit(t, this);
        case ControlKind::PushButton: {
            auto* button = new QPushButton(QString::fromUtf8(t.Text), this);
            button->setAutoDefault(true);
            if (MnemonicOf(t.Text))
                button->installEventFilter(new ShortcutTakesFocus(button));
            if (Has(t.Style, res::kDefaultButton)) {
                if (defaultButton_ != nullptr)
                    defaultButton_->setDefault(false);
                defaultButton_ = button;
                button->setDefault(true);
            }
            return button;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(QString::fromUtf8(t.Text), this);
        case ControlKind::RadioButton: {
            // Exclusive through its button group, which the field exchange can open to clear
            // every button; auto-exclusive too, so that it is announced as a radio button.
            const QString text = QString::fromUtf8(t.Text);
            QRadioButton* radio = Has(t.Style, res::kAuto) ? new QRadioButton(text, this)
                                                           : new NotifyingRadioButton(text, this);
            auto* previousRadio = qobject_cast<QRadioButton*>(previous);
            QButtonGroup* group = previousRadio != nullptr && !Has(t.Style, res::kGroupStart)
                                      ? previousRadio->group()
                                      : nullptr;
            if (group == nullptr)
                group = new QButtonGroup(this);
            group->addButton(radio);
            return radio;
        }
        case ControlKind::CheckBox:
            return new QCheckBox(QString::fromUtf8(t.Text), this);
        case ControlKind::ComboBox:
            return MakeCombo(t, this);
        case ControlKind::ListBox:
            return MakeListBox(t, this);
        case ControlKind::ListView:
            return MakeListView(t, this);
        case ControlKind::UpDown: {
            auto* upDown = new UpDownControl(this);
            if (Has(t.Style, res::kArrowKeys))
                upDown->SetBuddy(previous);
            return upDown;
        }
        case ControlKind::Custom:
            return new QWidget(this);
    }
    return new QWidget(this);
}

void TemplateDialog::FinishTabOrder() {
    QWidget* previous = nullptr;
    for (QWidget* control : ordered_) {
        if (control->focusPolicy() == Qt::NoFocus)
            continue;
        if (previous != nullptr)
            setTabOrder(previous, control);
        previous = control;
    }
}

QWidget* TemplateDialog::Control(int id) const {
    return controls_.value(id, nullptr);
}

bool TemplateDialog::UpdateData(bool saveAndValidate) {
    ExchangeGuard guard(*this);
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

void TemplateDialog::DoDataExchange(DataExchange&) {}

bool TemplateDialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void TemplateDialog::InitialiseOnce() {
    if (initialised_)
        return;
    initialised_ = true;
    initialising_ = true;
    const bool focusFirst = OnInitDialog();
    initialising_ = false;
    if (focusFirst) {
        for (QWidget* control : ordered_) {
            if (control->focusPolicy() & Qt::TabFocus && control->isEnabled()) {
                control->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}

int TemplateDialog::DoModal() {
    InitialiseOnce();
    if (endedWhileInitialising_)
        return *endedWhileInitialising_;
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

void TemplateDialog::EndDialog(int code) {
    // Before the run there is no event loop to end: the run is not started at all.
    if (initialising_) {
        endedWhileInitialising_ = code;
        return;
    }
    done(code);
}

void TemplateDialog::OnOK() {
    if (UpdateData(true))
        EndDialog(kIdOk);
}

void TemplateDialog::OnCancel() {
    EndDialog(kIdCancel);
}

void TemplateDialog::accept() {
    OnOK();
}

void TemplateDialog::reject() {
    OnCancel();
}

// A message or another modal window that comes up while a button is held takes the button's
// release: the button would stay drawn pressed, and an arrow would go on stepping by itself.
// Whatever is down when the window is blocked, and after it is free again (the press that
// brought the window up is delivered only then), is let go.
bool TemplateDialog::event(QEvent* event) {
    if (event->type() == QEvent::WindowBlocked) {
        ReleaseHeldButtons();
    } else if (event->type() == QEvent::WindowUnblocked) {
        ReleaseHeldButtons();
        QTimer::singleShot(0, this, [this] { ReleaseHeldButtons(); });
    }
    return QDialog::event(event);
}

void TemplateDialog::ReleaseHeldButtons() {
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->isDown())
            button->setDown(false);
    }
}

std::function<void()> TemplateDialog::Guarded(std::function<void()> handler) {
    return [this, handler = std::move(handler)] {
        if (Handling())
            handler();
    };
}

void TemplateDialog::ConnectClicked(int id, std::function<void()> handler) {
    if (auto* button = ControlAs<QAbstractButton>(id)) {
        connect(button, &QAbstractButton::clicked, this, Guarded(std::move(handler)));
    }
}

void TemplateDialog::ConnectKillFocus(int id, std::function<void()> handler) {
    QWidget* field = Control(id);
    if (field == nullptr)
        return;
    killFocus_->Watch(field);
    killFocusHandlers_.insert(field, Guarded(std::move(handler)));
}

void TemplateDialog::ConnectDeltaPos(int id, std::function<void(int)> handler) {
    auto* upDown = ControlAs<UpDownControl>(id);
    if (upDown == nullptr)
        return;
    connect(upDown, &UpDownControl::DeltaPos, this, [this, handler = std::move(handler)](int d) {
        if (Handling())
            handler(d);
    });
}

void TemplateDialog::ConnectSelChange(int id, std::function<void()> handler) {
    QWidget* control = Control(id);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::activated, this, Guarded(std::move(handler)));
    } else if (auto* list = qobject_cast<QListWidget*>(control)) {
        connect(list, &QListWidget::currentRowChanged, this, Guarded(std::move(handler)));
    } else if (auto* view = qobject_cast<QTreeWidget*>(control)) {
        connect(view, &QTreeWidget::currentItemChanged, this, Guarded(std::move(handler)));
    }
}

void TemplateDialog::ConnectDoubleClicked(int id, std::function<void()> handler) {
    QWidget* control = Control(id);
    if (auto* list = qobject_cast<QListWidget*>(control)) {
        connect(list, &QListWidget::itemDoubleClicked, this, Guarded(std::move(handler)));
    } else if (auto* view = qobject_cast<QTreeWidget*>(control)) {
        connect(view, &QTreeWidget::itemDoubleClicked, this, Guarded(std::move(handler)));
    }
}

void TemplateDialog::ConnectChange(int id, std::function<void()> handler) {
    if (auto* edit = ControlAs<QLineEdit>(id)) {
        connect(edit, &QLineEdit::textChanged, this, Guarded(std::move(handler)));
    }
}

namespace {

// Reports a left-button release in a list's viewport: the click is done and has selected.
class ListClickFilter : public QObject {
public:
    ListClickFilter(QAbstractItemView* list, std::function<void()> handler)
        : QObject(list), handler_(std::move(handler)) {
        list->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            handler_();
        }
        return false;
    }

private:
    std::function<void()> handler_;
};

}  // namespace

void TemplateDialog::ConnectListClick(int id, std::function<void()> handler) {
    if (auto* list = ControlAs<QAbstractItemView>(id))
        new ListClickFilter(list, Guarded(std::move(handler)));
}

}  // namespace zelk
