/*
 * Runs one modal QFileDialog for both opening and saving, with the mode, filter and proposed name
 * set before it is executed, and turns a chosen name into a std::filesystem path.
 */
#include "platform/file_choice.h"

#include <QFileDialog>

namespace zelk {
namespace {

QString RunFileDialog(QWidget* owner, const FileChoice& choice, bool save) {
    QFileDialog dialog(owner, QString::fromUtf8(choice.Title));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile accepts only a file
    // that is there.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(choice.Filter));
    if (choice.DefaultSuffix != nullptr)
        dialog.setDefaultSuffix(QString::fromUtf8(choice.DefaultSuffix));
    if (choice.DefaultName != nullptr)
        dialog.selectFile(QString::fromUtf8(choice.DefaultName));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString ChooseFileToSave(QWidget* owner, const FileChoice& choice) {
    return RunFileDialog(owner, choice, true);
}

QString ChooseFileToOpen(QWidget* owner, const FileChoice& choice) {
    return RunFileDialog(owner, choice, false);
}

// Passes UTF-16, so std::filesystem makes the host's form itself.
std::filesystem::path ToFilePath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

}  // namespace zelk
