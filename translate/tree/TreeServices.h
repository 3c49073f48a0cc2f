#pragma once

// What the interpretation tree needs from the rooms above it: the user's
// translation message level and the translation-information window that
// collects the report of every analysed leaf. The application installs the
// real services; without them nothing is reported (level 0).

#include "platform/seams/ServiceSlot.h"

#include <string>

class Leaf;

class TreeServices {
public:
    virtual ~TreeServices() = default;

    // The "TransMessageLevel" setting: 0 shows nothing, else 1, 3 or 9.
    virtual int translationMessageLevel() const = 0;
    // Adds (or relabels) the item of `leaf` under the item of `parent` (top
    // level when null) in the translation-information window, which stores
    // the line in the leaf with Leaf::setText.
    virtual void addTranslationItem(Leaf* parent, Leaf& leaf, const std::string& text, int level) = 0;

    static seams::ServiceSlot<TreeServices>& slot();
    // The installed services, or the silent default.
    static TreeServices& get();
};
