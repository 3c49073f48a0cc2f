#pragma once

namespace platform {

// True when the user's locale is Japanese: the first of LC_ALL, LC_MESSAGES
// and LANG that is set and not empty starts with "ja". Every bilingual text
// written in the code is chosen by this test.
bool isJapaneseLocale();

} // namespace platform
