/*
 * Finds fixtures, moves whole files in and out as bytes, and makes temporary folders.
 */
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace fs = std::filesystem;

fs::path testDataPath(std::string_view name)
{
    return fs::path(DOTWEN_TEST_DATA_DIR) / name;
}

std::string readFileBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const fs::path& file, std::string_view bytes)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Marks the running test as failed but lets it go on, as ADD_FAILURE does not return or throw.
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

TempFolder::TempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "dotwen-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real folder name. On
    // failure m_path stays empty, and the destructor removes nothing.
    if (::mkdtemp(pattern.data()))
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    if (!m_path.empty())
        fs::remove_all(m_path, error);
}
