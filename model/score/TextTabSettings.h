#pragma once

// The text tablature options kept from one run to the next in the section
// "Settings" of the profile.

class TextTabOption;

// Writes every option (the 18 keys); false when the store refused a value.
bool saveTextTabOptions(const TextTabOption& option);
// Reads the stored options over `option`; an absent key gives its default.
// The chord-line and note-name switches are not read back: they start off.
void loadTextTabOptions(TextTabOption& option);
