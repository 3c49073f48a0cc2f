#pragma once

// The process-wide record of the settings the program keeps in memory, with
// the keys and value formats of the section "Settings" of the application's
// profile. The start-up chain that fills it (CDotwenApp::readSettings) writes
// each value straight back in its normal form; other keys are read where they
// are used and written by the command that changes them.

#include "platform/profile/IniFile.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class ApplicationShell;

// One serial port as its settings dialog stores it: selection indices.
struct SerialPortSetting {
    int baud = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;
    int flowControl = 0;
};

class AppSettings {
public:
    static constexpr const char* kSection = "Settings";
    static constexpr int kViewColorCount = 12;
    static constexpr int kSerialPortCount = 10;
    // 0x00BBGGRR: untranslated underline, braille, music symbols,
    // abbreviations, top, header, staff and blank-line rules, braille not
    // translated, not output, neither, highlight.
    static constexpr std::array<std::uint32_t, kViewColorCount> kDefaultViewColors{
        0xFF, 0, 0, 0, 0x6464C8, 0xFF6464, 0xFF00, 0xFF80FF, 0x6464FF, 0xFF00, 0xFF0000, 0xFF};

    static AppSettings& instance();
    // Back to the values before the first read (tests).
    static void reset();

    ApplicationShell* app = nullptr;
    std::uint16_t messageLevel = 3;
    std::int32_t messageLevelOption = 1;
    std::int32_t inputDotsMode = 0;
    std::string inputDotsFreeKey;
    std::string backupName = "_backup";
    std::uint16_t backupNumber = 0;
    std::uint16_t backupInterval = 10;
    std::int32_t transHeaderAuto = 1;
    std::int32_t embosserPort = 0;
    std::array<std::uint32_t, kViewColorCount> viewColors = kDefaultViewColors;
    std::array<SerialPortSetting, kSerialPortCount> serialPorts{};
    std::int32_t pinOn = 0;
    std::string pinName;                  // empty: not read yet
    std::string pinSpeed;                 // empty: not read yet
    std::int32_t pinShift = -1;           // below 0: not read yet
    std::int32_t pinRealtimeMove = 1;
    std::uint16_t minStep = 0;
    std::int32_t pinKeyOn = 0;
    std::int32_t pinPortNo = 0;           // 0: not read yet
    std::int32_t alarm = 1;
    std::int32_t doubleSlurNotesOption = 4;
    std::int32_t toolBarSmall = 1;

    // The embosser settings live with the score model, which starts every new
    // embosser layout from them.
    int embosserModel() const;
    int embosserPaper() const;
    int embosserCells() const;
    int embosserLines() const;
    // Stores the four values and writes BPrinterLayout and BPrinterColLine.
    bool writeBPrinterLayout(int model, int paper, int cells, int lines);

    // Reads the braille display keys still holding their not-read-yet value,
    // and PinKeyOn and PinRealtimeMove every time.
    void readPinSettings();
    // Writes the six braille display keys and PinRealtimeMove.
    bool writePinSettings();
    // Reads ToolBarSmall (default 1) into the record and answers it.
    int readToolBarSmall();
    bool writeToolBarSmall(int value);
    bool writeMinStep(int ticks);
};

// The profile of the section "Settings". Each write answers false when the
// store refused it; `writeOrReport` variants also tell the user.
namespace settings {
std::string readString(std::string_view key, std::string_view defaultValue = {});
int readInt(std::string_view key, int defaultValue);
bool writeString(std::string_view key, std::string_view value);
bool writeInt(std::string_view key, int value);
// Several values in one write of the settings file.
bool writeStrings(std::span<const platform::IniFile::Entry> entries);
// Tells the user once that the settings could not be saved.
void reportWriteFailure();
} // namespace settings
