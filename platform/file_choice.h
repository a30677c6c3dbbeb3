// The program's file dialogs: asking for a file to write or to read, and the host path of the
// file chosen.
#pragma once

#include <filesystem>

#include <QString>

class QWidget;

namespace zelk {

// Texts are UTF-8; the filter as QFileDialog takes it ("名称 (*.txt)").
struct FileChoice {
    const char* Title;
    const char* Filter;
    const char* DefaultName = nullptr;    // proposed in a save dialog
    const char* DefaultSuffix = nullptr;  // added to a typed name without one
};

// Qt's own dialog rather than the desktop's, so that it speaks Chinese with the program's
// translations whatever language the desktop speaks. A save dialog asks before an existing file
// is replaced. Both return the empty text when the user leaves the dialog other than by its OK
// button.
QString ChooseFileToSave(QWidget* owner, const FileChoice& choice);
QString ChooseFileToOpen(QWidget* owner, const FileChoice& choice);

// The path of a file named in a window, as the file functions of the core take it.
std::filesystem::path ToFilePath(const QString& path);

}  // namespace zelk
