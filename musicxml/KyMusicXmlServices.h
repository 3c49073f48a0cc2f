#pragma once

// The MusicXML converters that the engine and the score view ask for through
// TranslateServices::musicXml. The program installs the one object at start-up.

#include "translate/TranslateServices.h"

class KyMusicXmlServices : public MusicXmlServices {
public:
    std::unique_ptr<MusicXmlConverter> makeConverter(bool exportMode, bool autoLayout) override;
};

namespace musicxml_services {

// The object to install in TranslateServices::musicXml; it holds no state.
KyMusicXmlServices& converters();

} // namespace musicxml_services
