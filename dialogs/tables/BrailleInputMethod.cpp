/*
 * Converts between the stored code of a six-key input method, its place in the choice list, its
 * keys and its name, and checks keys that the user types. Codes and list follow different orders,
 * and kMethodOrder is the one link between them: brailleInputMethodAt indexes it and
 * brailleInputMethodPosition searches it. Names are reached through the position, so a change to
 * that table must be matched in the name table. No state is kept between calls.
 */
#include "dialogs/tables/BrailleInputMethod.h"

#include "dialogs/tables/DialogTexts.h"
#include "model/score/ConstantTables.h"
#include "platform/encoding/Cp932.h"

#include <array>
#include <cctype>

namespace {

// Position -> code.
constexpr std::array<int, kBrailleInputMethodCount> kMethodOrder = {0, 6, 1, 2, 7, 3, 4, 5, 8};
constexpr std::size_t kKeyCount = 6;
// Code -> the keys of dots 1-6.
constexpr std::array<std::string_view, kUserKeysMethod> kMethodKeys{"FDSJKL", "OKMEFV", "IJNEFV", "LKJSDF", "JKL",
    "FDS", "SDFLKJ", "JKLFDS"};

} // namespace

std::string_view brailleInputMethodKeys(int code)
{
    if (code < 0 || code >= kUserKeysMethod)
        return {};
    return kMethodKeys[static_cast<std::size_t>(code)];
}

int brailleInputMethodPosition(int code)
{
    // Code 7 stands at index 4 of kMethodOrder, so it gives position 4.
    for (int position = 0; position < kBrailleInputMethodCount; ++position)
        if (kMethodOrder[static_cast<std::size_t>(position)] == code)
            return position;
    return -1;
}

int brailleInputMethodAt(int position)
{
    if (position < 0 || position >= kBrailleInputMethodCount)
        return kMethodOrder[0];
    return kMethodOrder[static_cast<std::size_t>(position)];
}

std::string brailleInputMethodName(int code)
{
    const int position = brailleInputMethodPosition(code);
    if (position < 0)
        return {};
    // The names are kept in position order.
    return std::string(pick(kBrailleInputMethodNames[static_cast<std::size_t>(position)]));
}

int checkBrailleInputKeys(std::string_view typed, std::string& keys)
{
    std::string bytes;
    for (const char c : platform::utf8ToCp932Lenient(typed))
        if (c != ' ')
            bytes.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    if (bytes.size() != kKeyCount)
        return dialog_texts::kKeyCountWrong;
    // The order of the checks decides which message wins. Three kana such as "あいう" make six bytes
    // and pass the count, but share a lead byte and are refused here as duplicates.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        for (std::size_t j = i + 1; j < bytes.size(); ++j)
            if (bytes[i] == bytes[j])
                return dialog_texts::kKeysDuplicated;
    for (const char reserved : kReservedInputKeys)
        if (bytes.find(reserved) != std::string::npos)
            return dialog_texts::kKeysReserved;
    for (const char c : bytes)
        if (c < 'A' || c > 'Z')
            return dialog_texts::kKeysNotLetters;
    // Written only after the last check, so a refusal leaves the caller's keys alone.
    keys = bytes;
    return 0;
}
