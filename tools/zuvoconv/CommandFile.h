#pragma once

// The command file the program hands a conversion tool as its only argument:
// one "using-file" element naming the files of the run (UTF-8 paths), the
// language of the log and, for the import, the MusicXML elements to leave out.

#include <set>
#include <string>

namespace zuvoconv {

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
