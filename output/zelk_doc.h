// The print window's document. It holds nothing: the view draws from the calculation dialog.
// It exists so that the print window has a document to name its print jobs after.
#pragma once

#include <QObject>
#include <QString>

class CZelkDoc : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The name of an untitled document: "无标题", also the print job's name.
    QString Title() const;
};
