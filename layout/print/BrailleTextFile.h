#pragma once

// Saving the laid-out braille as a text file, by the file's kind:
//   .brl        the NABCC text alone;
//   .bse, .nab  a header of 504 spaces and "%04d%2d%2d" (pages, cells per
//               line, lines per page) and a newline, then the NABCC text;
//   .txt        EF BB BF, then the name of every output sign followed by ","
//               or, after a line or block change, a newline.
// The file is a text stream: each newline is stored as CR LF. The bytes go to
// a temporary file that replaces the old file only once everything is
// written, so a failed save (a full disk) keeps the old file.

#include <filesystem>
#include <string>

class GlLayout;
class ScBPrinterLayout;

enum class BrailleTextKind { Brl, Bse, Nab, Txt };

// True when the file now holds the document; otherwise the system's reason is
// in `failureReason` and the file is as it was.
bool saveBrailleText(const std::filesystem::path& file, BrailleTextKind kind, GlLayout& layout,
    const ScBPrinterLayout& printerLayout, int pageCount, std::string& failureReason);
