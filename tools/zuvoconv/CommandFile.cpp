#include "CommandFile.h"

#include "musicxml/XmlDocument.h"

namespace zuvoconv {

namespace {

std::string childText(const XmlDocument& document, const XmlNode* root, const char* name)
{
    const XmlElement* element = document.getChildElement(root, name);
    return element ? document.getText(element) : std::string();
}

} // namespace

bool CommandFile::read(const std::string& path, CommandFile& command, std::string& error)
{
    XmlDocument document;
    if (!document.parseFile(path)) {
        error = document.lastError();
        return false;
    }
    const XmlElement* root = document.getRootElement();
    if (!root || document.getNodeName(root) != "using-file") {
        error = "The command file holds no \"using-file\" element.";
        return false;
    }
    command.musicXml = childText(document, root, "MusicXML");
    command.zuvo = childText(document, root, "ZUVO");
    command.log = childText(document, root, "Log");
    command.japanese = childText(document, root, "Lang") == "jp";
    if (const XmlElement* tags = document.getChildElement(root, "delete-tags")) {
        XmlNodeList children;
        document.getChildElements(tags, children);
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
