#pragma once

// Status codes of the song store; 0 is success.
namespace MmsStatus {
inline constexpr int Ok = 0;
inline constexpr int BadStructure = -100;    // inconsistent page or event structure
inline constexpr int NoMemory = -102;        // memory could not be obtained
inline constexpr int BadPage = -103;         // a page id given back is not a valid page
inline constexpr int BadDenominator = -106;  // time-signature denominator not in the table
inline constexpr int BadData = -108;         // bad SysEx, meta or text data
inline constexpr int NoStream = -120;        // no stream attached
inline constexpr int StoreUnavailable = -200;
inline constexpr int StoreFull = -201;
inline constexpr int NotOnHead = -207;       // cursor not on the head of a multi-record event
inline constexpr int EmptyStream = -208;
inline constexpr int OffTop = -209;
inline constexpr int OffBottom = -210;
}  // namespace MmsStatus
