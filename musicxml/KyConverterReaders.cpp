#include "musicxml/KyConverter.h"

// The element readers that the handler tables name, and the steps of the walk
// that belong to the part-list, measure and body writers and readers. Each
// reader takes one element; until its element is read here it is passed over,
// as an element no table names is.

void KyConverter::readWordFull(XmlElement*) {}
void KyConverter::readWordAbbr(XmlElement*) {}
void KyConverter::readString(XmlElement*) {}
void KyConverter::readPosition(XmlElement*) {}
void KyConverter::readSeparateNotes(XmlElement*) {}
void KyConverter::readStopped(XmlElement*) {}
void KyConverter::readSnapPizzicato(XmlElement*) {}
void KyConverter::readArtificialHarmonic(XmlElement*) {}
void KyConverter::readOpenString(XmlElement*) {}
void KyConverter::readHarmonic(XmlElement*) {}
void KyConverter::readTremoloSingle(XmlElement*) {}
void KyConverter::readTremoloDouble(XmlElement*) {}
void KyConverter::readFalloff(XmlElement*) {}
void KyConverter::readDoit(XmlElement*) {}
void KyConverter::readDuration(XmlElement*) {}
void KyConverter::readStaff(XmlElement*) {}
void KyConverter::readVoice(XmlElement*) {}
void KyConverter::readBeam(XmlElement*) {}

void KyConverter::skipElement(XmlElement*) {}
