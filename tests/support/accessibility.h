// What a screen reader says of a window's controls, read through Qt's accessibility interfaces as
// an assistive technology reads them.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

namespace zelk::test {

inline QString AccessibleName(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
}

inline QString AccessibleDescription(QWidget* control) {
    return QAccessible::queryAccessibleInterface(control)->text(QAccessible::Description);
}

// The names of the labels a control is labelled by (its label relations).
inline QStringList LabelsOf(QWidget* control) {
    QStringList labels;
    for (const auto& [label, relation] :
         QAccessible::queryAccessibleInterface(control)->relations(QAccessible::Label))
        labels.append(label->text(QAccessible::Name));
    return labels;
}

// The controls of a window a user can act on or read (buttons, fields, lists, text views, the
// window's own controls by id, a pane among them) that a screen reader would have no name for:
// each as its object name and class.
inline QStringList UnnamedControls(QWidget* window) {
    QStringList unnamed;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const bool acts = qobject_cast<QAbstractButton*>(control) != nullptr ||
                          qobject_cast<QLineEdit*>(control) != nullptr ||
                          qobject_cast<QComboBox*>(control) != nullptr ||
                          qobject_cast<QAbstractScrollArea*>(control) != nullptr ||
                          control->objectName().startsWith(QLatin1String("id"));
        if (!acts || qobject_cast<QAbstractScrollArea*>(control->parentWidget()) != nullptr)
            continue;  // the scroll bars' and views' own parts are named by Qt
        if (control->inherits("QLabel") || control->inherits("QGroupBox"))
            continue;  // they show what they say
        if (AccessibleName(control).trimmed().isEmpty())
            unnamed.append(control->objectName() + QLatin1Char(' ') +
                           QString::fromLatin1(control->metaObject()->className()));
    }
    return unnamed;
}

}  // namespace zelk::test
