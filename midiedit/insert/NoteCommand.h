#pragma once

// The typed notes of the note insertion dialog: a command such as "c4 e g"
// names notes by letter (c d e f g a b), an octave by a digit n (the octave
// base (n + 1) x 12, so 4 is middle C's) and raises or lowers a note with
// "+" or "-". A blank or the end of the command ends a note; the notes of one
// command sound together. The letter and the octave carry over to the next
// note and the next command; the accidental belongs to one note.

#include <string_view>
#include <vector>

class NoteCommand {
public:
    // Middle C.
    static constexpr int kStartOctaveBase = 60;

    // The note numbers of a command, in order.
    std::vector<int> read(std::string_view command);

    int octaveBase = kStartOctaveBase;
    int pitchClass = 0;
};
