#pragma once

// The kinds of files the score window reads and writes, by extension.

#include <filesystem>
#include <string_view>

enum FileKind : int {
    kFileTdo = 0,
    kFileBrl = 1,
    kFileBse = 2,
    kFileNab = 3,
    kFileMid = 4,
    kFileTdm = 5,
    kFileXml = 6,
    kFileTxt = 7,
    kFileOther = 9,
};

// The kind of an extension given without its dot ("tdm"), any case.
FileKind fileKindOf(std::string_view extension);
// The kind of a path by its last four characters (".tdm", any case).
FileKind fileKindOfPath(const std::filesystem::path& path);
