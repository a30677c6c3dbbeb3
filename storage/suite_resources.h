// The suite's files as the program carries them (Qt resources below ":/suite", from res/suite/),
// and the first-start installation of them.
#pragma once

#include <QString>
#include <vector>

#include "storage/suite_install.h"

namespace zelk {

inline constexpr const char* kSuiteResourceRoot = ":/suite";

// Every file below root, named by its place below it: ":/suite/Hlp/Olx30.Hlp" is "\Hlp\Olx30.Hlp".
// In name order, so that the result does not depend on how the resources were listed.
std::vector<SuiteFile> ReadSuiteResources(
    const QString& root = QString::fromLatin1(kSuiteResourceRoot));

// At start-up, before any window: installs the carried files (below root) into the system
// directory (the registry's OlxSys, or "C:\Olx30") if it does not exist yet.
SuiteInstall InstallSuiteOnFirstStart(
    const QString& root = QString::fromLatin1(kSuiteResourceRoot));

}  // namespace zelk
