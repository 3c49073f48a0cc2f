#pragma once

// The speech of the MIDI event lists: the kind of a song event record, one of
// its fields, a controller or program name, or one character or byte. Fast
// scrolling through a list does not queue up phrases: while requests come
// less than 100 ms apart only one phrase in 800 ms is spoken, and the one
// where the cursor comes to rest always is. The phrases are Japanese whatever
// the locale.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

struct tagAEFORM;

class CTalkEvent {
public:
    using Clock = std::function<std::uint32_t()>;

    // The millisecond clock is the system's unless a test gives its own.
    explicit CTalkEvent(Clock clock = {});
    virtual ~CTalkEvent() = default;

    // The throttle: speaks the text (cutting off the phrase in progress) when
    // the last request is more than 100 ms ago or the last phrase more than 800 ms.
    void speak(std::string_view text);

    void talkEventName(const tagAEFORM& record, std::string_view prefix = {});
    void talkControllerName(const tagAEFORM& record, std::string_view prefix = {});
    void talkEventField(const tagAEFORM& record, int column);
    // The first character of a UTF-8 text; nothing for no text.
    void talkFirstChar(std::string_view text);
    void talkDoubleByteChar(std::string_view text);
    // "%02x" of the byte, "??" for none.
    void talkHexByte(const std::uint8_t* byte);

    // The texts themselves, for the list windows and tests.
    static std::string eventName(const tagAEFORM& record);
    static std::string_view kindName(int kind);
    static const std::string& controllerName(int controller);
    // 2: MSB and LSB values, 1: one value, -1: the LSB partner of a 14-bit controller.
    static int controllerValueForm(int controller);
    static std::string_view programName(int program);
    static std::string noteName(int note);
    static std::string octaveName(int note);
    // The spoken field; empty when the kind or the column has none.
    static std::string eventField(const tagAEFORM& record, int column);

    std::uint32_t lastRequest = 0;
    std::uint32_t lastSpeech = 0;

private:
    Clock m_clock;
};
