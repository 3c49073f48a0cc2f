#pragma once

// The speech library: one class of static functions, called on the UI thread,
// that hands texts to the speech engine and keeps the reading state shared by
// every speaking window (speech on or off, the line mode, the key echo).
// Texts are UTF-8. The engine behind it is a SpeechBackend: speech-dispatcher
// in the program, a recorder in tests.

#include <memory>
#include <string_view>

namespace platform {

class SpeechBackend;

// How a line is read.
enum eLineMode : int {
    LineHeadToCaret = 0, // from the head of the line to the caret
    LineCaretToEnd = 1,  // from the caret to the end of the line
};

// The screen reader in use; a negative value is none of the named ones.
enum ETalker : int {
    TalkerNone = -1,
    TalkerPcTalker = 0,
    Talker98Reader = 1,
    TalkerFocusTalk = 2,
    TalkerTNVDAj32 = 3,
};

// Our own key echo state: typed keys echoed or not, or as the reader itself is set.
enum class KeyEcho { ReaderSetting, On, Off };

class Zorod {
public:
    Zorod() = delete;

    // Speaks a text in the ordinary voice. 1 when handed to the engine, 0 when
    // speech is off or no engine is available (callers ignore the result).
    static int talk(std::string_view text);
    // Flag 1 speaks the text in a different tone, 0 in the ordinary voice.
    static int talk(std::string_view text, int differentTone);
    // Speaks in the given tone (1, -1, 3, -3 are used); nonzero when spoken.
    static int talkInDifferentTone(std::string_view text, long tone);
    // Stops the phrase being spoken.
    static int cancel();

    static eLineMode getLineMode();
    // Flips the line mode; answers the new mode.
    static int changeLineMode();
    // speech-dispatcher is none of the named screen readers: always TalkerNone.
    static ETalker getTalker();

    // Switches all speech on or off; switching off silences the current phrase.
    static void toggleTalkState();
    static bool isTalkOn();
    // False when no speech engine answers (connecting on first use): every
    // text is then dropped, whether speech is on or off.
    static bool isAvailable();
    // True while the engine is still speaking the last phrase.
    static bool isSpeaking();

    static int setKeyEchoON();
    static int setKeyEchoOFF();
    static int resetKeyEcho();
    static KeyEcho keyEcho();

    // Resets the library for a new talker: drops queued speech and gives the key
    // echo back to the reader. Speech on/off and the line mode are the user's
    // choices and are kept.
    static void init();

    // Chooses the engine and answers the one it replaces. Until one is chosen,
    // the first call that speaks connects to speech-dispatcher.
    static std::shared_ptr<SpeechBackend> useBackend(std::shared_ptr<SpeechBackend> backend);
    // Back to the state at start: speech on, line mode LineCaretToEnd, key echo
    // as the reader is set. The engine is kept.
    static void resetState();
};

} // namespace platform
