#pragma once

// The structural editor of the current score: header lines built from texts,
// language, chord writing method and part structure. One instance serves the
// process and acts on the current score; the caller opens the undo step before
// calling. The score-wide commands of the editing engine use the operations
// below. Rebuilding headers and parts from the settings dialogs and
// converting the chord writing method are filled by the structural editor;
// until then those operations leave the score as it is and report success.

class DgEditStart;
class DgFileNew;
class Trans;

class EditScore {
public:
    static EditScore& instance();

    // The editing engine of the score's view, which `refresh` has translate
    // the score; null when no view is open.
    void setEngine(Trans* engine) { m_engine = engine; }
    Trans* getEngine() const { return m_engine; }

    // General settings of the new-score wizard and the settings command; 1.
    int applyGeneralSettings(const DgEditStart& start, const DgFileNew& parts);
    // Stores the language (1 Japanese, 0 English) in the score, the
    // application's settings record and the "Language" setting when it differs.
    void setLanguage(int language);
    // Re-marks the first part-measure of every part, which renews the kana
    // mode of lyric parts.
    void renewKanaModeOfParts();
    // 0 when a conversion fails.
    int changeChordMethod(int method, int applyToBraille);
    // 1.
    int applyScoreStructure(const DgFileNew& parts);
    // Sets the changed flag of every part-measure of each chosen group.
    void markPartsChanged(bool pageTopLines, bool headerLines, bool musicParts, bool lyricParts);
    // Brings translation, layout, caret and view up to date.
    void refresh();

private:
    EditScore() = default;

    Trans* m_engine = nullptr;
};
