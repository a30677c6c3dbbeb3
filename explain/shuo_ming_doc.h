// The document of an explanation page: the rich text that its only view, CShuoMingView, shows.
// It is opened from an RTF file; its pictures are resources of the text document.
#pragma once

#include <QObject>
#include <QString>

class QTextDocument;
class QWidget;

class CShuoMingDoc : public QObject {
    Q_OBJECT
public:
    // The document lives as long as its parent, the view.
    explicit CShuoMingDoc(QObject* parent);

    QTextDocument* TextDocument() const { return text_; }

    // Empties the document.
    bool OnNewDocument();
    // Reads the RTF file at a host path into the document. A file that cannot be read, or that
    // is no RTF, is named in a message over messageOwner and leaves the document empty; returns
    // false then.
    bool OnOpenDocument(const QString& path, QWidget* messageOwner);

private:
    QTextDocument* text_;
};
