#pragma once

// A document the tools write: a small tree of elements built in order and
// written out as UTF-8 XML through a temporary file that replaces the target
// only when complete. Much lighter than a library DOM for documents that are
// only ever written. Indented with CR LF line ends for people, or compact for
// a document only programs read (half the nodes for their parser).

#include "text/xml/XmlDocument.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>


class XmlOutput {
public:
    struct Element {
        std::string name;
        std::string text;
        std::vector<std::pair<std::string, std::string>> attributes;
        std::vector<Element*> children;
    };

    explicit XmlOutput(std::string_view rootName, bool indented = true);
    XmlOutput(const XmlOutput&) = delete;
    XmlOutput& operator=(const XmlOutput&) = delete;

    Element* root() { return &m_elements.front(); }
    // Appends a new last child of `parent`.
    Element* add(Element* parent, std::string_view name);
    Element* add(Element* parent, std::string_view name, std::string_view text);
    // Sets an attribute, replacing one of the same name.
    static void set(Element* element, std::string_view name, std::string_view value);

    std::string text() const;
    // False, with `error` set, when the file cannot be written, or when it
    // would be larger than `maxBytes` (by default what the program reads).
    bool writeFile(const std::string& path, std::string& error,
                   std::uint64_t maxBytes = XmlDocument::kMaxDocumentBytes) const;

private:
    // False, with `out` left unfinished, once `out` grows past `maxBytes`.
    bool write(const Element& element, int depth, std::string& out, std::uint64_t maxBytes) const;

    std::deque<Element> m_elements; // stable addresses; the first is the root
    bool m_indented;
};

