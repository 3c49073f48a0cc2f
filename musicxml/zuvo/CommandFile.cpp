/*
 * Writes and reads the small XML files that tell a conversion tool which files to work on. The
 * free functions do what every kind of command file shares: the reader parses and checks the root
 * before children are fetched by name, and the writer starts a root, takes further children and
 * then saves. `CommandFile` builds on them for the import and export tools. Failures come back as
 * false or null with a message in `error`.
 */
#include "musicxml/zuvo/CommandFile.h"

#include "text/Utf8.h"

#include <array>
#include <utility>

namespace zuvo {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kFullWidthMarks { {
    { "．", "." },
    { "，", "," },
    { "；", ";" },
    { "：", ":" },
    { "’", "'" },
    { "“", "" },
    { "”", "" },
} };

// The control characters XML cannot carry.
constexpr std::string_view kUncarried { "\x01\x02\x03\x04\x05\x06\x07\x08\x0B\x0C\x0E\x0F"
                                        "\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F" };

} // namespace

std::string toUtf8Text(std::string_view text)
{
    for (const auto& [mark, plain] : kFullWidthMarks)
        if (text == mark)
            return std::string(plain);
    std::string carried = utf8::wellFormed(text);
    // The search resumes three bytes on because U+FFFD takes three bytes in UTF-8, so the mark
    // just put in is stepped over.
    for (std::size_t at = carried.find_first_of(kUncarried); at != std::string::npos;
         at = carried.find_first_of(kUncarried, at + 3))
        carried.replace(at, 1, "\uFFFD");
    return carried;
}

const XmlElement* readUsingFile(XmlDocument& document, const std::string& path, std::string& error)
{
    // `document` must not hold a document yet, since `parseFile` refuses then. The returned root
    // is borrowed from it and is valid only until it is closed.
    if (!document.parseFile(path)) {
        error = document.lastError();
        return nullptr;
    }
    const XmlElement* root = document.getRootElement();
    if (!root || document.getNodeName(root) != kUsingFile) {
        error = "The command file holds no \"using-file\" element.";
        return nullptr;
    }
    return root;
}

std::string usingFileText(const XmlDocument& document, const XmlElement* root, const char* name)
{
    const XmlElement* element = document.getChildElement(root, name);
    // Trimming lets a word such as "jp" match even when the file has blanks or line breaks around
    // it.
    return element ? XmlDocument::trimText(document.getText(element)) : std::string();
}

std::string usingFilePath(const XmlDocument& document, const XmlElement* root, const char* name)
{
    const XmlElement* element = document.getChildElement(root, name);
    return element ? element->textContent() : std::string();
}

XmlElement* startUsingFile(XmlDocument& document, bool standalone, bool japanese)
{
    // The caller passes a `document` that holds nothing, as `createDocument` does not replace one
    // already held.
    document.createDocument(kUsingFile);
    XmlElement* root = document.getRootElement();
    // The element's presence is the whole message: `CommandFile::read` tests only whether it
    // exists and ignores its content.
    if (standalone)
        document.addElement(root, "standalone");
    document.addElement(root, "Lang", japanese ? "jp" : "en");
    return root;
}

bool finishUsingFile(XmlDocument& document, const std::string& path, std::string& error)
{
    if (document.writeFile(path))
        return true;
    error = document.lastError();
    return false;
}

bool CommandFile::read(const std::string& path, CommandFile& command, std::string& error)
{
    XmlDocument document;
    const XmlElement* root = readUsingFile(document, path, error);
    if (!root)
        return false;
    const auto childPath = [&](const char* name) { return usingFilePath(document, root, name); };
    command.musicXml = childPath("MusicXML");
    command.zuvo = childPath("ZUVO");
    command.log = childPath("Log");
    command.japanese = usingFileText(document, root, "Lang") == "jp";
    command.standalone = document.getChildElement(root, "standalone") != nullptr;
    // `command` may be reused, so names from an earlier read must go even when this file has no
    // "delete-tags".
    command.deleteTags.clear();
    if (const XmlElement* tags = document.getChildElement(root, "delete-tags")) {
        XmlNodeList children;
        document.getChildElements(tags, children);
        // The child's element name is the value, not its text; the set drops repeats.
        for (const XmlNode* child : children)
            command.deleteTags.insert(document.getNodeName(child));
    }
    // Checked after the fields are filled, so on this failure `command` already holds the new
    // values. When parsing fails it is left untouched.
    if (command.musicXml.empty() || command.zuvo.empty() || command.log.empty()) {
        error = "The command file does not name the MusicXML, ZUVO and log files.";
        return false;
    }
    return true;
}

bool CommandFile::write(const std::string& path, std::string& error) const
{
    // All three paths should be filled in beforehand: nothing here checks them, but `read` refuses
    // a file in which one is empty.
    XmlDocument document;
    XmlElement* root = startUsingFile(document, standalone, japanese);
    document.addElement(root, "MusicXML", toUtf8Text(musicXml));
    document.addElement(root, "ZUVO", toUtf8Text(zuvo));
    document.addElement(root, "Log", toUtf8Text(log));
    if (!deleteTags.empty()) {
        XmlElement* tags = document.addElement(root, "delete-tags");
        // Each tag is written as an empty element of that name, so it has to be usable as an XML
        // element name.
        for (const std::string& tag : deleteTags)
            document.addElement(tags, tag);
    }
    return finishUsingFile(document, path, error);
}

} // namespace zuvo
