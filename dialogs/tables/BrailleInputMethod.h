#pragma once

// The six-key input methods: which six letter keys stand for the six dots.
// A method is stored by its code (0-8, the "InputDotsMode" setting); the
// choices are listed in another order, the position. Code 8 is the user's
// own six keys ("InputDotsFreeKey").

#include <string>
#include <string_view>

inline constexpr int kBrailleInputMethodCount = 9;
inline constexpr int kUserKeysMethod = 8;
// Letters with keys of their own in the score window, never given to a dot.
inline constexpr std::string_view kReservedInputKeys = "BTWXRP";

// The letter keys of dots 1-6 of a method's code; methods 4 and 5 use their
// three keys for dots 1-3 in the first stroke and for dots 4-6 in the
// second. "" for the user's own keys and an unknown code.
std::string_view brailleInputMethodKeys(int code);

// The position whose method has the code; -1 when none has.
int brailleInputMethodPosition(int code);
// The code of the method at a position 0-8; the first method outside it.
int brailleInputMethodAt(int position);
// The method's name in the user's language; "" for an unknown code.
std::string brailleInputMethodName(int code);

// The user's six keys checked as typed: blanks removed, capitals, counted in
// the bytes of their Shift-JIS form. On success `keys` holds the six
// letters and the answer is 0; otherwise `keys` is untouched and the answer
// is the number of the message that refuses them.
int checkBrailleInputKeys(std::string_view typed, std::string& keys);
