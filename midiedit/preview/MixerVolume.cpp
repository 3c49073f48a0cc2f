/*
 * Reads and sets mixer line volumes and shows a warning when the mixer refuses. A successful read
 * stores the line's control with its range, which later bounds what setVolume sends. The stored
 * controls and the read marks share one index, the line's enum value.
 */
#include "midiedit/preview/MixerVolume.h"

#include "midiedit/preview/PreviewState.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>

namespace {

std::size_t indexOf(platform::MixerLine line)
{
    return static_cast<std::size_t>(line);
}

void show(int id)
{
    platform::MsgBox::show(platform::StringTable::load(id), platform::MbButtons::Ok, platform::MbIcon::Warning);
}

// WaveOut leaves the switch to reach the common return, which also gives any other value a
// message.
int setFailureOf(platform::MixerLine line)
{
    switch (line) {
    case platform::MixerLine::Synthesizer:
        return preview_state::kCannotSetMidiVolume;
    case platform::MixerLine::Speakers:
        return preview_state::kCannotSetMixerVolume;
    case platform::MixerLine::WaveOut:
        break;
    }
    return preview_state::kCannotSetVoiceVolume;
}

} // namespace

MixerVolume::MixerVolume() : m_mixer(platform::Mixer::open()) {}

MixerVolume::~MixerVolume() = default;

bool MixerVolume::readVolume(platform::MixerLine line)
{
    platform::MixerControl control;
    switch (m_mixer->volume(line, control)) {
    case platform::MixerStatus::Ok:
        // Stored only on success, so a failed read leaves the values of an earlier one in place.
        m_controls[indexOf(line)] = control;
        m_read[indexOf(line)] = true;
        return true;
    case platform::MixerStatus::NoLine:
        show(preview_state::kNoMixerLine);
        return false;
    case platform::MixerStatus::NoControl:
        show(preview_state::kNoMixerControl);
        return false;
    case platform::MixerStatus::NoDetails:
        break;
    }
    show(preview_state::kNoMixerDetails);
    return false;
}

const platform::MixerControl& MixerVolume::volume(platform::MixerLine line) const
{
    return m_controls[indexOf(line)];
}

bool MixerVolume::setVolume(platform::MixerLine line, long value)
{
    platform::MixerControl& control = m_controls[indexOf(line)];
    // Before a first successful read no range is known and the value goes out as given. The inner
    // max is there because std::clamp is undefined when the upper bound is below the lower.
    if (m_read[indexOf(line)])
        value = std::clamp(value, control.minimum, std::max(control.minimum, control.maximum));
    if (!m_mixer->setVolume(line, value)) {
        show(setFailureOf(line));
        return false;
    }
    // Changed only after the mixer took the value, so volume() does not report a refused one.
    control.value = value;
    return true;
}
