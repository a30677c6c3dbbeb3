/*
 * Fills a text document from an RTF page. Opening clears the old content first, so a failed read
 * leaves it empty. Pictures are registered under numbered names before the HTML is set, so that
 * they are there when the text asks for them.
 */
#include "explain/shuo_ming_doc.h"

#include <iostream>

#include <QImage>
#include <QTextDocument>
#include <QUrl>

#include "explain/page_file.h"
#include "explain/rtf_html.h"
#include "platform/file_choice.h"
#include "platform/message_box.h"

// The text document is a child of this object and is deleted with it.
CShuoMingDoc::CShuoMingDoc(QObject* parent) : QObject(parent), text_(new QTextDocument(this)) {}

bool CShuoMingDoc::OnNewDocument() {
    text_->clear();
    return true;
}

bool CShuoMingDoc::OnOpenDocument(const QString& path, QWidget* messageOwner) {
    OnNewDocument();
    QString html;
    {
        // The page read and its HTML are let go before the text document is built from it: a
        // large page holds tens of megabytes in each.
        const zelk::ExplanationPage page = zelk::ReadExplanationPage(zelk::ToFilePath(path));
        if (page.Error) {
            // A refusal with no failed file step skips the log; the message box appears either
            // way.
            if (page.Error.Step != zelk::FileStep::None)
                std::cerr << "zelk: page " << path.toStdString()
                          << " not read: " << page.Error.Reason() << '\n';
            zelk::ShowMessage(
                messageOwner,
                QString::fromStdString(zelk::PageFileMessage(page.Error, path.toStdString())),
                zelk::MessageButtons::Ok, zelk::MessageIcon::Warning);
            return false;
        }
        const std::string scheme(zelk::kRtfPictureScheme);
        for (std::size_t i = 0; i < page.Document.Pictures.size(); ++i) {
            const std::string& bytes = page.Document.Pictures[i].Bytes;
            // fromRawData copies nothing, so the decoding must finish while page still owns the
            // bytes.
            const QImage image = QImage::fromData(
                QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
            // A picture that cannot be decoded leaves its number unused; the later ones keep
            // theirs.
            if (!image.isNull()) {
                text_->addResource(QTextDocument::ImageResource,
                                   QUrl(QString::fromStdString(scheme + std::to_string(i))), image);
            }
        }
        html = QString::fromStdString(zelk::RtfToHtml(page.Document));
    }
    text_->setHtml(html);
    return true;
}
