#pragma once

// Where tests leave the pictures and documents they render, for a person to
// look at: the test program's build folder, never the source tree.

#include <filesystem>

inline const std::filesystem::path& renderFolder()
{
#ifdef QT_TESTCASE_BUILDDIR
    static const std::filesystem::path folder = QT_TESTCASE_BUILDDIR;
#else
    static const std::filesystem::path folder = std::filesystem::temp_directory_path();
#endif
    return folder;
}
