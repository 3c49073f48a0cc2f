#pragma once

// The command files the program hands a conversion tool as its only argument:
// one "using-file" element naming the files of the run (UTF-8 paths) and the
// language of the log; for the import, the MusicXML elements to leave out;
// for the layout tool, the embosser's page and the measures per line. The
// program writes them and the tools read them, both here.

#include "text/xml/XmlDocument.h"

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zuvo {

// The text of a path or word in a command file: a text that is exactly one of
// the full-width marks "．" "，" "；" "：" "’" "“" "”" becomes its plain form
// ("." "," ";" ":" "'", and nothing for the quotes); any other text is taken
// whole, marks inside it included, as well-formed UTF-8, with U+FFFD for each
// control character XML cannot carry (all but tab, line feed and carriage
// return, which reach the tool as they are).
std::string toUtf8Text(std::string_view text);

inline constexpr std::string_view kUsingFile = "using-file";

// Parses a command file of any tool and returns its "using-file" root, or
// null with `error` set.
const XmlElement* readUsingFile(XmlDocument& document, const std::string& path, std::string& error);
// The trimmed text of the root's child `name`; empty when there is none.
std::string usingFileText(const XmlDocument& document, const XmlElement* root, const char* name);
// The exact text of the root's child `name`, for a path: a name may begin or
// end with blanks. Empty when there is none.
std::string usingFilePath(const XmlDocument& document, const XmlElement* root, const char* name);
// Makes `document` a command file that says whether the run is standalone and
// the log's language, and returns its root to take the rest.
XmlElement* startUsingFile(XmlDocument& document, bool standalone, bool japanese);
// Writes it; false, with `error` set, when it cannot be written.
bool finishUsingFile(XmlDocument& document, const std::string& path, std::string& error);

// The command file of the import tool (MusicXML to the intermediate document)
// and of the export tool (the other way).
struct CommandFile {
    std::string musicXml;
    std::string zuvo;
    std::string log;
    bool japanese = false;
    // Written as "standalone": the run is not on line.
    bool standalone = true;
    // MusicXML element names whose elements the import leaves out.
    std::set<std::string> deleteTags;

    // Reads the file; false, with `error` set, when it is unreadable, is no
    // "using-file" document or lacks a file the run needs.
    static bool read(const std::string& path, CommandFile& command, std::string& error);
    // Writes the file the tools read; false, with `error` set, when it
    // cannot be written.
    bool write(const std::string& path, std::string& error) const;
};

} // namespace zuvo
