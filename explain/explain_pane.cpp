/*
 * Fills the host control with a pane and the pane with a view, and opens a page in the document
 * behind that view; CreateView must run before OpenFile.
 */
#include "explain/explain_pane.h"

#include <QPaintEvent>
#include <QTextCursor>
#include <QVBoxLayout>

#include "explain/shuo_ming_doc.h"
#include "explain/shuo_ming_view.h"

namespace {

QVBoxLayout* FillingLayout(QWidget* widget) {
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

CExplainPane::CExplainPane(QWidget* host) : QWidget(host) {
    FillingLayout(host)->addWidget(this);
}

void CExplainPane::CreateView() {
    // A second call keeps the view and document already made.
    if (view_ != nullptr)
        return;
    view_ = new CShuoMingView(this);
    FillingLayout(this)->addWidget(view_);
    document_ = new CShuoMingDoc(view_);
    view_->AttachDocument(document_);
}

bool CExplainPane::OpenFile(const QString& path, QWidget* messageOwner) {
    if (document_ == nullptr)
        return false;
    // The cursor moves to the start even when opening fails.
    const bool opened = document_->OnOpenDocument(path, messageOwner);
    // The page is read from its beginning.
    view_->moveCursor(QTextCursor::Start);
    return opened;
}

void CExplainPane::paintEvent(QPaintEvent* event) {
    event->accept();
}
