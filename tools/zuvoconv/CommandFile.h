#pragma once

// The command file the program hands a conversion tool as its only argument:
// one "using-file" element naming the files of the run (UTF-8 paths), the
// language of the log and, for the import, the MusicXML elements to leave out.

#include "text/xml/XmlDocument.h"

#include <set>
#include <string>

namespace zuvoconv {

// Parses a command file of any tool and returns its "using-file" root, or
// null with `error` set.
const XmlElement* readUsingFile(XmlDocument& document, const std::string& path, std::string& error);
// The trimmed text of the root's child `name`; empty when there is none.
std::string usingFileText(const XmlDocument& document, const XmlElement* root, const char* name);
// The exact text of the root's child `name`, for a path: a name may begin or
// end with blanks. Empty when there is none.
std::string usingFilePath(const XmlDocument& document, const XmlElement* root, const char* name);

struct CommandFile {
    std::string musicXml;
    std::string zuvo;
    std::string log;
    bool japanese = false;
    // MusicXML element names whose elements the import leaves out.
    std::set<std::string> deleteTags;

    // Reads the file; false, with `error` set, when it is unreadable, is no
    // "using-file" document or lacks a file the run needs.
    static bool read(const std::string& path, CommandFile& command, std::string& error);
};

} // namespace zuvoconv
