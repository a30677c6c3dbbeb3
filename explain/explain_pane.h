// The host of an explanation page's view inside control 1065 of the explanation dialog. It draws
// nothing itself, so the control's frame is never seen; the view fills it.
#pragma once

#include <QWidget>

class CShuoMingDoc;
class CShuoMingView;

class CExplainPane : public QWidget {
    Q_OBJECT
public:
    // The pane fills its host control.
    explicit CExplainPane(QWidget* host);

    // Creates the view, child of the pane, and its document, and shows the document in the view.
    void CreateView();
    // Opens the RTF file at a host path in the document; see CShuoMingDoc::OnOpenDocument.
    bool OpenFile(const QString& path, QWidget* messageOwner);

    CShuoMingView* View() const { return view_; }
    CShuoMingDoc* Document() const { return document_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CShuoMingView* view_ = nullptr;
    CShuoMingDoc* document_ = nullptr;
};
