// Helpers of the storage tests: a scratch directory, environment settings undone at the end of a
// test, whole-file reads and writes.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <stdlib.h>
#include <string>
#include <vector>

namespace storage_test {

namespace fs = std::filesystem;

// A new directory below the system's temporary one, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "zelk-storage-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            ADD_FAILURE() << "cannot create a scratch directory";
        Path = pattern;
    }
    ~ScratchDir() {
        std::error_code error;
        fs::remove_all(Path, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    fs::path operator/(const std::string& name) const { return Path / name; }

    fs::path Path;
};

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value) : Name(std::move(name)) {
        if (const char* old = getenv(Name.c_str()))
            Old = old;
        Apply(value);
    }
    ~ScopedEnv() { Apply(Old); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void Apply(const std::optional<std::string>& value) {
        if (value)
            setenv(Name.c_str(), value->c_str(), 1);
        else
            unsetenv(Name.c_str());
    }

    std::string Name;
    std::optional<std::string> Old;
};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::vector<std::string> FileNamesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory))
        names.push_back(fs::relative(entry.path(), directory).generic_string());
    std::sort(names.begin(), names.end());
    return names;
}

// A scratch directory holding the registry file the program reads (OXLINIX_REGISTRY names it for
// the life of the object), so that a test chooses the install directories the program finds.
class ScratchInstall : public ScratchDir {
public:
    // Writes the registry file naming the system and the user directory; an empty one is left out.
    void NameDirectories(const fs::path& system, const fs::path& user = {}) const {
        std::string text = "[SOFTWARE\\Quorvane\\Oxlinix\\OlxMain]\n";
        if (!system.empty())
            text += "OlxSys=" + system.string() + "\n";
        if (!user.empty())
            text += "OlxUse=" + user.string() + "\n";
        WriteFile(RegistryFile(), text);
    }
    fs::path RegistryFile() const { return Path / "Oxlinix.ini"; }

private:
    ScopedEnv registry_{"OXLINIX_REGISTRY", RegistryFile().string()};
};

}  // namespace storage_test
