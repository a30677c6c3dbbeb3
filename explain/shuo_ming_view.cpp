#include "explain/shuo_ming_view.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "explain/shuo_ming_doc.h"
#include "res/resource_ids.h"

CShuoMingView::CShuoMingView(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("id%1").arg(zelk::res::IDW_PANE_FIRST));
    setLineWrapMode(QTextEdit::NoWrap);
    setReadOnly(true);
    // Read-only text keeps its caret keys: the page is read by keyboard too.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setTabChangesFocus(true);
    setUndoRedoEnabled(false);
}

void CShuoMingView::AttachDocument(CShuoMingDoc* document) {
    document_ = document;
    document->setParent(this);
    setDocument(document->TextDocument());
    setUndoRedoEnabled(false);
}

void CShuoMingView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || (event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
    // Like the multi-line control it stands for, the view keeps the keys it was given: Enter
    // in the page does not press the dialog's default button. Tab still moves on.
    if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
        event->accept();
}

void CShuoMingView::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}
