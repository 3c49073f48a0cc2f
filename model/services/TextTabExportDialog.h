#pragma once

// What the text tablature export dialog offers the options record: the
// dialog's current choices. The dialogs room implements it.
class TextTabExportDialog {
public:
    virtual ~TextTabExportDialog() = default;

    virtual int getTargetPart() const = 0;
    virtual int getInstrument() const = 0;
    virtual bool isTuningOn() const = 0;
    virtual int getTuning(int string) const = 0;  // string 0-5
    virtual bool isChordLineOn() const = 0;
    virtual int getChordLine() const = 0;
    virtual bool isNotePitchOn() const = 0;
    virtual int getNotePitch() const = 0;
    virtual bool isLyricOn() const = 0;
    virtual bool isFingerOn() const = 0;
    virtual int getFinger() const = 0;
    virtual int getLineChange() const = 0;
    virtual int getDelimiter() const = 0;
    virtual int getMeasure() const = 0;
    virtual int getNoteValue() const = 0;
    virtual int getChordFormat() const = 0;
    virtual int getTie() const = 0;
    virtual int getSlur() const = 0;
    virtual int getStringFret() const = 0;
};
