#pragma once

// The answers of modal dialogs and message boxes, with the values callers and
// stored results rely on. windows.h defines the same names and values as macros.

namespace platform {

#ifndef IDOK
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
#endif

} // namespace platform
