// The read-only rich-text view of an explanation page. Lines are not wrapped; the text cannot be
// changed; Esc and every key pressed with Ctrl are dropped, so that neither closes the dialog nor
// edits; a double click selects nothing. Caret keys, selection and scrolling work as usual; the
// view keeps every key but Tab, which moves to the dialog's button.
#pragma once

#include <QTextEdit>

class CShuoMingDoc;

class CShuoMingView : public QTextEdit {
    Q_OBJECT
public:
    explicit CShuoMingView(QWidget* parent);

    // Shows the document; the view is its only view, and the document ends with the view.
    void AttachDocument(CShuoMingDoc* document);
    CShuoMingDoc* GetDocument() const { return document_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CShuoMingDoc* document_ = nullptr;
};
