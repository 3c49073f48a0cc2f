#pragma once

// The kinds of files the score window reads and writes, by extension.

#include <filesystem>
#include <string>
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
// The extension of a path: scanning from its end, the three characters after
// the first '.' that has at least three characters after it ("a.tdm.x" gives
// "tdm", "a.xmlz" gives "xml"); empty when there is none.
std::string extensionOf(std::string_view path);
// The kind of a path by its extension, any case.
FileKind fileKindOfPath(const std::filesystem::path& path);
// The kinds the score window opens: .tdo, .bse, .nab, .mid, .tdm and .xml
// (braille and plain text are only written).
bool isReadableKind(FileKind kind);
