#pragma once

// Reader dispatch tables: each entry names an element and the reader of its
// owner that takes it. Names match exactly (same length, same bytes, so
// letter case counts) and the first matching entry wins.

#include "text/xml/XmlDocument.h"

#include <span>
#include <string_view>

template <class Owner>
struct BasicElementHandler {
    using Reader = void (Owner::*)(XmlElement* element);
    std::string_view name;
    Reader reader;
};

// The first entry of the table with exactly that name, or null.
template <class Owner>
const BasicElementHandler<Owner>* findHandler(std::span<const BasicElementHandler<Owner>> table, std::string_view name)
{
    for (const BasicElementHandler<Owner>& entry : table)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Hands each element child of `parent`, in document order, to the first
// entry with its name; children that no entry names are skipped. Answers how
// many children were handled.
template <class Owner>
int dispatchChildren(Owner& owner, std::span<const BasicElementHandler<Owner>> table, const XmlDocument& document,
    const XmlNode* parent)
{
    XmlNodeList children;
    document.getChildElements(parent, children);
    int handled = 0;
    for (XmlNode* child : children) {
        if (const BasicElementHandler<Owner>* entry = findHandler(table, document.getNodeName(child))) {
            (owner.*entry->reader)(static_cast<XmlElement*>(child));
            ++handled;
        }
    }
    return handled;
}

// The other nesting: for each entry in table order, the first element child
// of `parent` with the entry's name is handed to it.
template <class Owner>
int dispatchFirstChildren(Owner& owner, std::span<const BasicElementHandler<Owner>> table,
    const XmlDocument& document, const XmlNode* parent)
{
    int handled = 0;
    for (const BasicElementHandler<Owner>& entry : table) {
        if (XmlElement* child = document.getChildElement(parent, entry.name)) {
            (owner.*entry.reader)(child);
            ++handled;
        }
    }
    return handled;
}
