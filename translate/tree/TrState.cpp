/*
 * Starts, copies and advances the state that each leaf takes over from the one before it. The
 * current voice is kept as a packed key, not a pointer, so a copied state finds the voice in its
 * own part mode.
 */
#include "translate/tree/TrState.h"

void TrState::init(const ScPartMode& mode, std::uint16_t tempo, std::uint32_t modes, std::uint32_t lines,
                   std::uint32_t measureRepeat)
{
    // The voices arrive with the assignment, so they can only be emptied after it.
    partMode.assign(mode);
    partMode.clearAttrModes();
    tempoState = tempo;
    modeFlags = modes;
    lineFlags = lines;
    measureRepeatState = measureRepeat;
    voiceKey = 0;
}

void TrState::copyFrom(const TrState& other)
{
    modeFlags = other.modeFlags;
    lineFlags = other.lineFlags;
    measureRepeatState = other.measureRepeatState;
    partMode.assign(other.partMode);
    tempoState = other.tempoState;
    voiceKey = other.voiceKey;
    divisionCodes = other.divisionCodes;
}

SNoteAttrMode* TrState::currentAttrMode()
{
    if (voiceKey != 0)
        return partMode.findAttrMode(voiceKey1(), voiceKey2(), true);
    if (partMode.getAttrModeCount() == 0)
        return nullptr;
    SNoteAttrMode& first = partMode.getAttrMode(0);
    // Keys 1 and 2 pack to 0x10020; 0 is kept for "no current voice".
    voiceKey = makeVoiceKey(first.m_voice_key1, first.m_voice_key2);
    return &first;
}

void TrState::afterGroupClosed()
{
    tempoState = 0;
    diMode().pendingSigns = 0;
    diMode().pendingSigns2 = 0;
    if (SNoteAttrMode* voice = currentAttrMode())
        voice->stepAfterNote();
}
