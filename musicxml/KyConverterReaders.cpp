#include "musicxml/KyConverter.h"

// The element readers that the handler tables name, and the steps of the walk
// that belong to the part-list, measure and body writers and readers. Each
// reader takes one element; until its element is read here it is passed over,
// as an element no table names is.

void KyConverter::readWordFull(XmlElement*) {}
void KyConverter::readPedalStart(XmlElement*) {}
void KyConverter::readPedalStopStart(XmlElement*) {}
void KyConverter::readHalfPedalStart(XmlElement*) {}
void KyConverter::readSustainPedalStart(XmlElement*) {}
void KyConverter::readSoftPedalStart(XmlElement*) {}
void KyConverter::readDynamics(XmlElement*) {}
void KyConverter::readWordAbbr(XmlElement*) {}
void KyConverter::readCrescendo(XmlElement*) {}
void KyConverter::readDiminuendo(XmlElement*) {}
void KyConverter::readString(XmlElement*) {}
void KyConverter::readSlurPhraseStopStart(XmlElement*) {}
void KyConverter::readSlurPhrase(XmlElement*) {}
void KyConverter::readSlur(XmlElement*) {}
void KyConverter::readPosition(XmlElement*) {}
void KyConverter::readDownBow(XmlElement*) {}
void KyConverter::readUpBow(XmlElement*) {}
void KyConverter::readTimeModification(XmlElement*) {}
void KyConverter::readGraceSlash(XmlElement*) {}
void KyConverter::readGrace(XmlElement*) {}
void KyConverter::readTurn(XmlElement*) {}
void KyConverter::readFlatTurn(XmlElement*) {}
void KyConverter::readSharpTurn(XmlElement*) {}
void KyConverter::readSharpFlatTurn(XmlElement*) {}
void KyConverter::readInvertedTurn(XmlElement*) {}
void KyConverter::readFlatInvertedTurn(XmlElement*) {}
void KyConverter::readSharpInvertedTurn(XmlElement*) {}
void KyConverter::readSharpFlatInvertedTurn(XmlElement*) {}
void KyConverter::readDelayedTurn(XmlElement*) {}
void KyConverter::readDelayedFlatTurn(XmlElement*) {}
void KyConverter::readDelayedSharpTurn(XmlElement*) {}
void KyConverter::readDelayedSharpFlatTurn(XmlElement*) {}
void KyConverter::readDelayedInvertedFlatTurn(XmlElement*) {}
void KyConverter::readDelayedInvertedSharpTurn(XmlElement*) {}
void KyConverter::readDelayedInvertedSharpFlatTurn(XmlElement*) {}
void KyConverter::readDelayedInvertedTurn(XmlElement*) {}
void KyConverter::readTrillMark(XmlElement*) {}
void KyConverter::readSharpTrill(XmlElement*) {}
void KyConverter::readFlatTrill(XmlElement*) {}
void KyConverter::readArpeggiateUp(XmlElement*) {}
void KyConverter::readArpeggiateDown(XmlElement*) {}
void KyConverter::readMordent(XmlElement*) {}
void KyConverter::readSharpMordent(XmlElement*) {}
void KyConverter::readNaturalMordent(XmlElement*) {}
void KyConverter::readInvertedMordent(XmlElement*) {}
void KyConverter::readFlatInvertedMordent(XmlElement*) {}
void KyConverter::readNaturalInvertedMordent(XmlElement*) {}
void KyConverter::readSeparateNotes(XmlElement*) {}
void KyConverter::readStopped(XmlElement*) {}
void KyConverter::readSnapPizzicato(XmlElement*) {}
void KyConverter::readStaccato(XmlElement*) {}
void KyConverter::readMezzoStaccato(XmlElement*) {}
void KyConverter::readStaccatissimo(XmlElement*) {}
void KyConverter::readAccent(XmlElement*) {}
void KyConverter::readStrongAccent(XmlElement*) {}
void KyConverter::readTenuto(XmlElement*) {}
void KyConverter::readDetachedLegato(XmlElement*) {}
void KyConverter::readArtificialHarmonic(XmlElement*) {}
void KyConverter::readAccidental(XmlElement*) {}
void KyConverter::readOctaveShift(XmlElement*) {}
void KyConverter::readLineChange(XmlElement*) {}
void KyConverter::readFifthPoint(XmlElement*) {}
void KyConverter::readBlank(XmlElement*) {}
void KyConverter::readOpenString(XmlElement*) {}
void KyConverter::readFingering(XmlElement*) {}
void KyConverter::readHarmonic(XmlElement*) {}
void KyConverter::readTremoloSingle(XmlElement*) {}
void KyConverter::readTremoloDouble(XmlElement*) {}
void KyConverter::readFermata(XmlElement*) {}
void KyConverter::readDelayedFermata(XmlElement*) {}
void KyConverter::readGlissando(XmlElement*) {}
void KyConverter::readFalloff(XmlElement*) {}
void KyConverter::readDoit(XmlElement*) {}
void KyConverter::readTie(XmlElement*) {}
void KyConverter::readSlurPhraseStop(XmlElement*) {}
void KyConverter::readCrescendoStop(XmlElement*) {}
void KyConverter::readDiminuendoStop(XmlElement*) {}
void KyConverter::readPedalStop(XmlElement*) {}
void KyConverter::readBreathMark(XmlElement*) {}
void KyConverter::readLightBreathMark(XmlElement*) {}
void KyConverter::readPitch(XmlElement*) {}
void KyConverter::readType(XmlElement*) {}
void KyConverter::readDuration(XmlElement*) {}
void KyConverter::readRest(XmlElement*) {}
void KyConverter::readDot(XmlElement*) {}
void KyConverter::readStaff(XmlElement*) {}
void KyConverter::readVoice(XmlElement*) {}
void KyConverter::readBeam(XmlElement*) {}
void KyConverter::readLyric(XmlElement*) {}
void KyConverter::readPrefix(XmlElement*) {}
void KyConverter::readNoteStem(XmlElement*) {}
void KyConverter::readNoteType(XmlElement*) {}
void KyConverter::readSuffix(XmlElement*) {}
void KyConverter::readClef(XmlElement*) {}
void KyConverter::readEnding(XmlElement*) {}
void KyConverter::readNote(XmlElement*) {}
void KyConverter::readTremoloGroup(XmlElement*) {}
void KyConverter::readRepeatNote(XmlElement*) {}
void KyConverter::readChord(XmlElement*) {}
void KyConverter::readRepeatChord(XmlElement*) {}
void KyConverter::readInAccordGroup(XmlElement*) {}
void KyConverter::readBarline(XmlElement*) {}
void KyConverter::readJumpMark(XmlElement*) {}
void KyConverter::readHarmonyGroup(XmlElement*) {}
void KyConverter::readPageChange(XmlElement*) {}
void KyConverter::readPrintHeader(XmlElement*) {}

void KyConverter::skipElement(XmlElement*) {}

void KyConverter::writePartList() {}

int KyConverter::prescanPartList()
{
    return 1;
}

void KyConverter::buildPartNameHeaders() {}

void KyConverter::readParts() {}

void KyConverter::prescanLaidOutScore() {}

void KyConverter::readLaidOutScore() {}
