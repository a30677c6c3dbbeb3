#include "storage/suite_resources.h"

#include <algorithm>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "platform/message_box.h"
#include "storage/host_path.h"
#include "storage/install_path.h"

namespace zelk {

std::vector<SuiteFile> ReadSuiteResources(const QString& root) {
    std::vector<SuiteFile> files;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;  // not for resources built into the program; a directory root may deny one
        const QByteArray bytes = file.readAll();
        QString name = QLatin1Char('\\') + base.relativeFilePath(path);
        name.replace(QLatin1Char('/'), QLatin1Char('\\'));
        files.push_back({name.toStdString(), bytes.toStdString()});
    }
    std::sort(files.begin(), files.end(),
              [](const SuiteFile& a, const SuiteFile& b) { return a.Name < b.Name; });
    return files;
}

SuiteInstall InstallOrRepairSuite(const QString& root) {
    const std::string directory = SuiteDirectory(kSystemDirectoryValue);
    const std::optional<SuiteInstall> found = FoundSuiteDirectory(directory);
    if (found == SuiteInstall::Failed)
        return *found;
    // The carried files are small and built into the program; a later start reads of the
    // installed ones only their sizes and the stamp, unless they differ.
    const std::vector<SuiteFile> files = ReadSuiteResources(root);
    // An empty system directory made now would keep a later build from ever installing its files.
    if (files.empty())
        return found ? *found : SuiteInstall::NothingCarried;
    if (found)
        return RepairSuite(directory, files);
    return InstallSuiteIfMissing(directory, files);
}

SuiteInstall InstallSuiteAtStart(const QString& root) {
    const SuiteInstall outcome = InstallOrRepairSuite(root);
    if (outcome == SuiteInstall::Failed) {
        const QString directory =
            QString::fromStdString(HostPath(SuiteDirectory(kSystemDirectoryValue)));
        ShowMessage(nullptr, QString::fromUtf8(kSuiteInstallFailed).arg(directory),
                    MessageButtons::Ok, MessageIcon::Warning);
    }
    return outcome;
}

}  // namespace zelk
