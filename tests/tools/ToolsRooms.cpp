// The conversion tool tests run on the MusicXML room and the rooms below it.
#include "musicxml/MusicXmlState.h"
#include "support/GlobalStateListener.h"

namespace {
[[maybe_unused]] const bool kRooms =
    useSuiteRooms({&musicxml_state::registerStrings, &musicxml_state::reset, &musicxml_state::leftovers});
}
