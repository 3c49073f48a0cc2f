#pragma once

// Saving and opening the score document by file kind: the untitled-name rule,
// the kinds the score can be written as (archives, the song, braille text,
// MusicXML) and the refusals of unknown kinds. The braille text is painted by
// the score view's page layout and MusicXML comes from the converter, so both
// writers are handed in by whoever owns them; a kind whose writer is missing
// fails with a message instead of being reported saved.

#include "app/documents/FileKinds.h"
#include "layout/print/BrailleTextFile.h"
#include "libs/dwmms/CSongLd.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class CDotwenDoc;
class GlLayout;
class Score;

namespace score_files {

inline constexpr int kSetFileName = 2758;
inline constexpr int kChooseSuffix = 2759;
inline constexpr int kIncorrectFileType = 2774;
inline constexpr int kMusicXmlNotWritten = 61041;
inline constexpr int kMusicXmlNotStarted = 61042;
inline constexpr int kMusicXmlNotRead = 61043;
inline constexpr int kSongTooManyTracks = 61044;
// What is wrong with a Standard MIDI File that could not be read.
inline constexpr int kSongDamaged = 61045;
inline constexpr int kSongNotMidi = 61046;
inline constexpr int kSongHeaderCutOff = 61047;
inline constexpr int kSongBadHeader = 61048;
inline constexpr int kSongTracksMissing = 61049;
inline constexpr int kSongNoTrackChunk = 61050;
inline constexpr int kSongTrackCutOff = 61051;
inline constexpr int kSongEventCutOff = 61052;
inline constexpr int kSongBadEvent = 61053;
inline constexpr int kSongTooLarge = 61054;

struct SaveServices {
    // The global check before a braille file is written; true when the score
    // passes (a failing check shows its own message).
    std::function<bool()> globalCheck;
    // Writes the laid-out braille; false with the system's reason when the file was not written.
    std::function<bool(const std::string& path, BrailleTextKind kind, std::string& reason)> writeBrailleText;
    // Exports MusicXML; false with a reason when nothing was written.
    std::function<bool(const std::string& path, std::string& reason)> writeMusicXml;
};

// The braille text writer over a page layout of the score.
std::function<bool(const std::string&, BrailleTextKind, std::string&)> brailleTextWriter(GlLayout& layout,
    const Score& score);

// A path that must be given a name before it is saved: empty, or ending in
// the untitled name "無題.tdm" or "noname.tdm" (compared by characters).
bool isUntitledPath(std::string_view path);

// Writes the document to the path by the path's kind. Archives and the song
// become the document's file (its path name, modified flag cleared); braille
// text and MusicXML are exports that leave both as they were. False, after a
// message, when nothing was saved: the old file is kept.
bool saveByKind(CDotwenDoc& document, const std::string& path, const SaveServices& services);

// The one decision on a path to open: its kind, when it is a kind the
// program reads and the file exists and is not empty; otherwise nothing,
// after the message that says why (an unknown kind, a missing file, an empty
// one, a kind that is only written).
std::optional<FileKind> openableKind(const std::string& path);

// Opens a path into the document: the kind decided once, then the reader of
// that kind. False, after its message, when nothing was opened.
bool openPath(CDotwenDoc& document, const std::string& path);

// A MusicXML file chosen in the open dialog first asks for the import options (any case).
bool needsImportOptions(std::string_view path);

// The name the save dialog proposes: for an empty or untitled path the
// document's title up to the first character that cannot start a file name
// part (space, '#', '%', ';', '/', '\'), else the path; without ".tdm", which
// the dialog adds again.
std::string proposedSaveName(const std::string& path, const std::string& title);

// Why a Standard MIDI File could not be read, for the reader's status and,
// for damaged data, what the reader found wrong and where.
std::string songReadFailure(int status, const CSongLd::Fault& fault = {});

void registerStrings();

} // namespace score_files
