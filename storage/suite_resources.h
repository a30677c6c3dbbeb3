// The suite's files as the program carries them (Qt resources below ":/suite", from res/suite/),
// and their installation and repair at each start.
#pragma once

#include <vector>

#include <QString>

#include "storage/suite_install.h"

namespace zelk {

inline constexpr const char* kSuiteResourceRoot = ":/suite";

// Every file below root, named by its place below it: ":/suite/Hlp/Olx30.Hlp" is "\Hlp\Olx30.Hlp".
// In name order, so that the result does not depend on how the resources were listed.
std::vector<SuiteFile> ReadSuiteResources(
    const QString& root = QString::fromLatin1(kSuiteResourceRoot));

// At start-up, before any window: installs the carried files (below root) into the system
// directory (the registry's OlxSys, or "C:\Olx30") if it does not exist yet, else puts back the
// missing ones and brings the help and the pages up to date (RepairSuite).
SuiteInstall InstallOrRepairSuite(const QString& root = QString::fromLatin1(kSuiteResourceRoot));

// The message shown when the first-start installation failed; %1 is the directory.
inline constexpr const char* kSuiteInstallFailed =
    "无法建立系统目录%1，需用系数库、说明页和帮助暂不可用。下次启动时将再次安装。";

// At start-up: InstallOrRepairSuite, and when the first-start installation fails a message that
// says so (the reason goes to the log, as does a failed repair). The program goes on either way.
SuiteInstall InstallSuiteAtStart(const QString& root = QString::fromLatin1(kSuiteResourceRoot));

}  // namespace zelk
