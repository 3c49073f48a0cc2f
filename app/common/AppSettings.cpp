/*
 * Keeps the settings record in memory and moves its values to and from one section of the profile.
 * The methods go through the settings functions, which add the section name to each Profile call.
 * Writers that take a value change memory first and the profile second, so a refused write leaves
 * the new value in force for this run. The embosser values sit outside the record, in
 * currentBPrinterSettings().
 */
#include "app/common/AppSettings.h"

#include "app/common/AppStrings.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/SymbolDescription.h"
#include "platform/profile/Profile.h"
#include "platform/msgbox/MsgBox.h"

#include <cstdlib>

namespace {

// Shared by all callers of reportWriteFailure(); only AppSettings::reset() clears it.
bool s_failureReported = false;

} // namespace

AppSettings& AppSettings::instance()
{
    static AppSettings settings;
    return settings;
}

void AppSettings::reset()
{
    // Assigns into the existing object, so references from instance() stay valid. The embosser
    // values are not part of it and keep what they hold.
    instance() = AppSettings();
    s_failureReported = false;
}

int AppSettings::embosserModel() const
{
    return currentBPrinterSettings().model;
}

int AppSettings::embosserPaper() const
{
    return currentBPrinterSettings().paper;
}

int AppSettings::embosserCells() const
{
    return currentBPrinterSettings().cells;
}

int AppSettings::embosserLines() const
{
    return currentBPrinterSettings().lines;
}

bool AppSettings::writeBPrinterLayout(int model, int paper, int cells, int lines)
{
    BPrinterSettings& embosser = currentBPrinterSettings();
    embosser.model = model;
    embosser.paper = paper;
    embosser.cells = cells;
    embosser.lines = lines;
    const platform::IniFile::Entry entries[] = {
        {"BPrinterLayout", formatText("%d:%d", model, paper)},
        {"BPrinterColLine", formatText("%d:%d", cells, lines)},
    };
    // Both entries go out in one call. A refusal is only returned, with no message, so telling the
    // user is left to the caller.
    return settings::writeStrings(entries);
}

void AppSettings::readPinSettings()
{
    // A value already in the record wins over the stored one: with pinPortNo at 3 the key is not
    // read, while at 0 it is, and a missing key gives 1.
    if (pinName.empty())
        pinName = settings::readString("PinName");
    if (pinPortNo == 0)
        pinPortNo = settings::readInt("PinPortNo", 1);
    if (pinSpeed.empty())
        pinSpeed = settings::readString("PinSpeed");
    if (pinShift < 0)
        pinShift = settings::readInt("PinShift", 5);
    pinKeyOn = settings::readInt("PinKeyOn", 1);
    // A stored choice holds from start-up on, with the member's own default.
    pinRealtimeMove = settings::readInt("PinRealtimeMove", 1);
}

bool AppSettings::writePinSettings()
{
    // Each later write stands to the left of && ok, so every key is still tried after one has
    // failed; with ok first, the short circuit would skip the rest. readPinSettings() does not
    // load pinOn, so the record must already hold it here.
    bool ok = settings::writeString("PinOn", formatText("%d", pinOn));
    ok = settings::writeString("PinName", pinName) && ok;
    ok = settings::writeInt("PinPortNo", pinPortNo) && ok;
    ok = settings::writeString("PinSpeed", pinSpeed) && ok;
    ok = settings::writeInt("PinShift", pinShift) && ok;
    ok = settings::writeInt("PinKeyOn", pinKeyOn) && ok;
    ok = settings::writeInt("PinRealtimeMove", pinRealtimeMove) && ok;
    if (!ok)
        settings::reportWriteFailure();
    return ok;
}

int AppSettings::readToolBarSmall()
{
    toolBarSmall = settings::readInt("ToolBarSmall", 1);
    return toolBarSmall;
}

bool AppSettings::writeToolBarSmall(int value)
{
    toolBarSmall = value;
    if (settings::writeInt("ToolBarSmall", value))
        return true;
    settings::reportWriteFailure();
    return false;
}

bool AppSettings::writeMinStep(int ticks)
{
    minStep = static_cast<std::uint16_t>(ticks);
    if (settings::writeInt("MinStep", ticks))
        return true;
    settings::reportWriteFailure();
    return false;
}

namespace settings {

std::string readString(std::string_view key, std::string_view defaultValue)
{
    return platform::Profile::GetProfileString(AppSettings::kSection, key, defaultValue);
}

int readInt(std::string_view key, int defaultValue)
{
    return platform::Profile::GetProfileInt(AppSettings::kSection, key, defaultValue);
}

bool writeString(std::string_view key, std::string_view value)
{
    return platform::Profile::WriteProfileString(AppSettings::kSection, key, value);
}

bool writeInt(std::string_view key, int value)
{
    return platform::Profile::WriteProfileInt(AppSettings::kSection, key, value);
}

bool writeStrings(std::span<const platform::IniFile::Entry> entries)
{
    return platform::Profile::WriteProfileStrings(AppSettings::kSection, entries);
}

void reportWriteFailure()
{
    // Once: a folder that cannot be written stays so for the whole run.
    if (s_failureReported)
        return;
    // Set before the box opens, so a failure reported while it is showing returns at once instead
    // of opening a second one.
    s_failureReported = true;
    platform::MsgBox::show(formatMessage(app_strings::load(app_strings::kSettingsNotSaved),
                               {platform::Profile::applicationFile().string()}),
        platform::MbButtons::Ok, platform::MbIcon::Warning);
}

} // namespace settings
