#pragma once

// Files for tests: the hand-made fixtures in tests/data, and a fresh
// temporary folder that is removed with the object.

#include <filesystem>
#include <string>
#include <string_view>

// The fixture file tests/data/<name> of the source tree.
std::filesystem::path testDataPath(std::string_view name);

// The whole content of a file as bytes ("" when it cannot be read).
std::string readFileBytes(const std::filesystem::path& file);
void writeFileBytes(const std::filesystem::path& file, std::string_view bytes);

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path file(std::string_view name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};
