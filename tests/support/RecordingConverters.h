#pragma once

// Recording stand-ins for the converters and windows above the editing
// engine: the score-to-song converter, the MusicXML converter, the text
// tablature export, the translation information window and the settings
// record. Each installs itself into its TranslateServices slot while it lives.

#include "translate/TranslateServices.h"

#include <string>
#include <vector>

class RecordingSongConverter : public SongConverter {
public:
    RecordingSongConverter() : m_guard(TranslateServices::songConverter, this) {}
    void transpose(ScoreDocument* document, int semitones) override
    {
        documents.push_back(document);
        transposes.push_back(semitones);
    }
    std::vector<ScoreDocument*> documents;
    std::vector<int> transposes;

private:
    seams::ServiceSlot<SongConverter>::Scoped m_guard;
};

// Makes converters that record into `calls`; the pre-export check answers
// `exportable`, the export writes a small file when `writes`, the import
// succeeds when `reads`.
class RecordingMusicXml : public MusicXmlServices {
public:
    RecordingMusicXml() : m_guard(TranslateServices::musicXml, this) {}
    std::unique_ptr<MusicXmlConverter> makeConverter(bool exportMode, bool autoLayout) override;

    // Writes a small file on export, or fails with a reason.
    bool writeFile(const std::string& path) const;

    bool exportable = true;
    bool writes = true; // the export writes its file
    bool reads = true;  // the import succeeds
    std::vector<PartNameEntry> partNames{{"Piano", 2, 0, true}};
    std::vector<std::string> calls;

private:
    seams::ServiceSlot<MusicXmlServices>::Scoped m_guard;
};

class RecordingTextTab : public TextTabServices {
public:
    RecordingTextTab() : m_guard(TranslateServices::textTab, this) {}
    void exportScore(Score& score, const TextTabExportDialog& dialog) override
    {
        scores.push_back(&score);
        dialogs.push_back(&dialog);
    }
    std::vector<Score*> scores;
    std::vector<const TextTabExportDialog*> dialogs;

private:
    seams::ServiceSlot<TextTabServices>::Scoped m_guard;
};

class Leaf;

// Records every item and clear the translation reaches the window with.
class RecordingTranslationInfo : public TransInfoSink {
public:
    struct Item {
        Leaf* parent;
        Leaf* leaf;
        std::string text;
        int level;
    };
    RecordingTranslationInfo() : m_guard(TranslateServices::translationInfo, this) {}
    void addItem(Leaf* parent, Leaf* object, std::string text, int level) override
    {
        items.push_back({parent, object, std::move(text), level});
    }
    void clear() override { ++clears; }
    std::vector<Item> items;
    int clears = 0;

private:
    seams::ServiceSlot<TransInfoSink>::Scoped m_guard;
};

class RecordingEditorSettings : public EditorSettings {
public:
    RecordingEditorSettings() : m_guard(TranslateServices::settings, this) {}
    int translationMessageLevel() const override { return messageLevel; }
    bool levelSuffix() const override { return suffix; }
    void setLanguageSetting(int language) override { languages.push_back(language); }
    void setDoubleSlurOption(int value) override { doubleSlurOptions.push_back(value); }

    int messageLevel = 3;
    bool suffix = true;
    std::vector<int> languages;
    std::vector<int> doubleSlurOptions;

private:
    seams::ServiceSlot<EditorSettings>::Scoped m_guard;
};
