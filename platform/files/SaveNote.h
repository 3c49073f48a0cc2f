#pragma once

// A note, in the user's own data folder, of a save in progress whose target
// lies in a folder of the user's choosing (a Standard MIDI File, a text
// tablature, an exported MusicXML file). The save puts a temporary file
// beside its target (AtomicOutputFile); when the program is killed in the
// middle, the note stays, and the next start removes the temporaries the
// save left (removeTemporariesOfKilledSaves), which nothing else would look
// for. A note is held while its save runs and removed when it ends.

#include <filesystem>

namespace platform {

class SaveNote {
public:
    explicit SaveNote(const std::filesystem::path& target);
    ~SaveNote();
    SaveNote(const SaveNote&) = delete;
    SaveNote& operator=(const SaveNote&) = delete;

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// The folder of the notes (in the user's data folder).
std::filesystem::path saveNotesFolder();

// For each note that no running program holds: removes the unheld
// temporaries beside its target, then the note. Answers the number of
// temporaries removed.
int removeTemporariesOfKilledSaves();

} // namespace platform
