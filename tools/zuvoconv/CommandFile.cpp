/*
 * Reads a command file, an XML document whose root is "using-file", into a `CommandFile`. The root
 * is checked first, then its child elements are looked up by name. The document lives only inside
 * `read`, so what is kept has to be copied out of it.
 */
#include "CommandFile.h"

#include "text/xml/XmlDocument.h"

namespace zuvoconv {

// The element returned is borrowed from `document` and is valid only while that stays open.
const XmlElement* readUsingFile(XmlDocument& document, const std::string& path, std::string& error)
{
    if (!document.parseFile(path)) {
        error = document.lastError();
        return nullptr;
    }
    const XmlElement* root = document.getRootElement();
    if (!root || document.getNodeName(root) != "using-file") {
        error = "The command file holds no \"using-file\" element.";
        return nullptr;
    }
    return root;
}

std::string usingFileText(const XmlDocument& document, const XmlElement* root, const char* name)
{
    const XmlElement* element = document.getChildElement(root, name);
    return element ? XmlDocument::trimText(document.getText(element)) : std::string();
}

std::string usingFilePath(const XmlDocument& document, const XmlElement* root, const char* name)
{
    const XmlElement* element = document.getChildElement(root, name);
    // Paths are taken untrimmed and with CDATA included, unlike the values from `usingFileText`.
    return element ? element->textContent() : std::string();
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
    // Only "jp" exactly counts, after trimming; "JP" or no element gives false.
    command.japanese = usingFileText(document, root, "Lang") == "jp";
    if (const XmlElement* tags = document.getChildElement(root, "delete-tags")) {
        XmlNodeList children;
        document.getChildElements(tags, children);
        // Only the names of the children count, not what they contain.
        for (const XmlNode* child : children)
            command.deleteTags.insert(document.getNodeName(child));
    }
    if (command.musicXml.empty() || command.zuvo.empty() || command.log.empty()) {
        error = "The command file does not name the MusicXML, ZUVO and log files.";
        return false;
    }
    return true;
}

} // namespace zuvoconv
