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
#if defined(_WIN32)
#include <process.h>
#include <windows.h>
#endif

#include "platform/code_page.h"

namespace storage_test {

namespace fs = std::filesystem;

// A device that reads as empty: what no reader of a file must take for one.
#if defined(_WIN32)
inline const fs::path kNullDevice = "NUL";
#else
inline const fs::path kNullDevice = "/dev/null";
#endif

// A new directory below the system's temporary one, its name beginning with the prefix; empty
// when none can be made.
inline fs::path MakeScratchDirectory(const std::string& prefix) {
#if defined(_WIN32)
    // No mkdtemp: a name of the process and a counter, made only if nothing has it.
    static int made = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / (prefix + std::to_string(_getpid()) +
                                                                "-" + std::to_string(made++));
        std::error_code error;
        if (fs::create_directory(candidate, error))
            return candidate;
    }
    return {};
#else
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
#endif
}

// A new directory below the system's temporary one, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() : Path(MakeScratchDirectory("zelk-storage-")) {
        if (Path.empty())
            ADD_FAILURE() << "cannot create a scratch directory";
    }
    ~ScratchDir() {
        std::error_code error;
        fs::remove_all(Path, error);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    fs::path operator/(const std::string& name) const { return Path / zelk::FilePath(name); }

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
#if defined(_WIN32)
        _putenv_s(Name.c_str(), value ? value->c_str() : "");  // "" removes it
#else
        if (value)
            setenv(Name.c_str(), value->c_str(), 1);
        else
            unsetenv(Name.c_str());
#endif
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
#if defined(_WIN32)
// The suite's key below HKEY_LOCAL_MACHINE as a test sets it: removed at the start, and at the end
// removed again and given back the directories it named before.
class ScratchRegistry {
public:
    ScratchRegistry() {
        for (const char* value : {"OlxSys", "OlxUse"})
            if (char text[1024]; Query(value, text))
                saved_.emplace_back(value, text);
        existed_ = Exists();
        Remove();
    }
    ~ScratchRegistry() {
        Remove();
        if (existed_)
            CreateKey();
        for (const auto& [value, text] : saved_)
            Set(value.c_str(), text);
    }
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

    void CreateKey() const {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_64KEY,
                            nullptr, &key, nullptr) != ERROR_SUCCESS) {
            ADD_FAILURE() << "cannot make the registry key";
            return;
        }
        RegCloseKey(key);
    }
    // A string value of the type given (REG_SZ, REG_EXPAND_SZ, …), its bytes as they are.
    void Set(const char* value, const std::string& bytes, DWORD type = REG_SZ) const {
        CreateKey();
        if (RegSetKeyValueA(HKEY_LOCAL_MACHINE, kKey, value, type, bytes.c_str(),
                            static_cast<DWORD>(bytes.size() + 1)) != ERROR_SUCCESS)
            ADD_FAILURE() << "cannot set the registry value " << value;
    }
    void Remove() const { RegDeleteKeyExA(HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY, 0); }

private:
    static constexpr const char* kKey = "SOFTWARE\\Quorvane\\Oxlinix\\OlxMain";

    static bool Exists() {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ | KEY_WOW64_64KEY, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    static bool Query(const char* value, char (&text)[1024]) {
        DWORD size = sizeof text - 1;
        const bool read =
            RegGetValueA(HKEY_LOCAL_MACHINE, kKey, value, RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY,
                         nullptr, text, &size) == ERROR_SUCCESS;
        text[sizeof text - 1] = '\0';
        return read;
    }

    bool existed_ = false;
    std::vector<std::pair<std::string, std::string>> saved_;
};

// A scratch directory whose folders the registry names for the length of the test.
class ScratchInstall : public ScratchDir {
public:
    // Names the system and the user directory in the registry; an empty one is left out.
    void NameDirectories(const fs::path& system, const fs::path& user = {}) const {
        registry_.Remove();
        registry_.CreateKey();
        if (!system.empty())
            registry_.Set("OlxSys", system.string());
        if (!user.empty())
            registry_.Set("OlxUse", user.string());
    }

private:
    ScratchRegistry registry_;
};
#else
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

#endif

}  // namespace storage_test
