#include "app/shell/ServiceRegistration.h"

#include "app/common/AppSettings.h"
#include "app/shell/CDotwenApp.h"
#include "app/shell/AppViewDialogs.h"
#include "app/shell/TextTabExport.h"
#include "app/documents/CDotwenDoc.h"
#include "app/voice/CDwTalker.h"
#include "dialogs/DialogServices.h"
#include "model/files/CStreamSong.h"
#include "layout/page/ModelLayoutAdapter.h"
#include "layout/ui/QtPrinterPages.h"
#include "app/output/Playback.h"
#include "app/output/QtInkPrinters.h"
#include "midiedit/convert/ConvertLayoutHooks.h"
#include "musicxml/KyMusicXmlServices.h"
#include "model/ModelServices.h"
#include "translate/TranslateServices.h"

#include <memory>

namespace {

// The song of the current document, which the automatic backup writes with
// the score: the score document's stream while it exists.
class CurrentDocumentSong final : public SongServices {
public:
    explicit CurrentDocumentSong(CDotwenApp& app) : m_app(app) {}

    void seekTop() override
    {
        if (SongServices* song = current())
            song->seekTop();
    }
    bool nextEvent(tagAEFORM& record, std::vector<std::uint8_t>& payload) override
    {
        SongServices* song = current();
        return song && song->nextEvent(record, payload);
    }
    int insertRecord(const tagAEFORM& record) override
    {
        SongServices* song = current();
        return song ? song->insertRecord(record) : 0;
    }
    int insertSysEx(int line, int track, std::int32_t tick, const std::uint8_t* bytes, std::size_t length) override
    {
        SongServices* song = current();
        return song ? song->insertSysEx(line, track, tick, bytes, length) : 0;
    }
    int insertMeta(const tagAEFORM& record, const std::uint8_t* bytes, std::size_t length) override
    {
        SongServices* song = current();
        return song ? song->insertMeta(record, bytes, length) : 0;
    }
    int insertWords(const std::uint8_t* text, std::size_t length, std::uint16_t word, int track,
        std::int32_t tick) override
    {
        SongServices* song = current();
        return song ? song->insertWords(text, length, word, track, tick) : 0;
    }

private:
    SongServices* current()
    {
        CDotwenDoc* document = m_app.scoreDocument.get();
        if (!document)
            return nullptr;
        if (!m_song || m_document != document) {
            m_song = std::make_unique<CStreamSong>(document->stream);
            m_document = document;
        }
        return m_song.get();
    }

    CDotwenApp& m_app;
    CDotwenDoc* m_document = nullptr;
    std::unique_ptr<CStreamSong> m_song;
};

// The model reaches a score's view through its document, which only the
// application knows to be a CDotwenDoc.
class DocumentViews final : public ViewServices {
public:
    ScoreView* viewOf(const ScoreDocument& document) const override
    {
        return static_cast<const CDotwenDoc&>(document).getView();
    }
};

// Notices of the layout (an octave shift that cannot be drawn) reach the user
// in the translation-information window: relayout runs on every edit, so a
// modal box would interrupt typing.
class TranslationWindowNotices final : public LayoutNotices {
public:
    void notice(const std::string& text) override { addTranslationInfoItem(nullptr, nullptr, text, 1); }
};

// The settings record as the translation reads it: the message level chosen
// with the level command (none while the score's messages are switched off)
// and its "(L%d)" switch, the language and the double-slur option.
class RecordEditorSettings final : public EditorSettings {
public:
    explicit RecordEditorSettings(CDotwenApp& app) : m_app(app) {}

    int translationMessageLevel() const override
    {
        const CDotwenDoc* document = m_app.scoreDocument.get();
        if (document && document->translationMessagesOn == 0)
            return 0;
        return AppSettings::instance().messageLevel;
    }
    bool levelSuffix() const override { return AppSettings::instance().messageLevelOption != 0; }
    void setLanguageSetting(int language) override
    {
        if (!settings::writeInt("Language", language))
            settings::reportWriteFailure();
    }
    void setDoubleSlurOption(int value) override { AppSettings::instance().doubleSlurNotesOption = value; }

private:
    CDotwenApp& m_app;
};

// What the dialogs open of the program's own: the braille printer settings.
class AppDialogHost final : public DialogHost {
public:
    explicit AppDialogHost(AppViewDialogs& dialogs) : m_dialogs(dialogs) {}
    void braillePrinterSettings() override { m_dialogs.braillePrinterSettings(); }

private:
    AppViewDialogs& m_dialogs;
};

std::unique_ptr<CurrentDocumentSong> s_song;
std::unique_ptr<RecordEditorSettings> s_editorSettings;
TranslationWindowNotices s_layoutNotices;
AppViewDialogs s_dialogs;
AppDialogHost s_dialogHost{s_dialogs};
DocumentTextTab s_textTab;
DocumentViews s_views;
ModelLayoutAdapter s_layout;
QtPrinterPages s_printerPages;
ConvertLayoutHooks s_convertHooks;
playback::DocumentTransposer s_transposer;
CDwTalkerFactory s_talkers;

} // namespace

void registerServices(CDotwenApp& app)
{
    s_song = std::make_unique<CurrentDocumentSong>(app);
    s_editorSettings = std::make_unique<RecordEditorSettings>(app);
    // Settings already installed (a test's recorder) keep their place.
    if (!TranslateServices::settings.installed())
        TranslateServices::settings.install(s_editorSettings.get());
    ModelServices::currentSong.install(s_song.get());
    ModelServices::views.install(&s_views);
    ModelServices::layout.install(&s_layout);
    layout_services::printer().install(&s_printerPages);
    QtInkPrinters::system().usePrinterChoice(&s_printerPages);
    layout_services::notices().install(&s_layoutNotices);
    s_dialogs.useApplication(&app);
    AppServices::dialogs.install(&s_dialogs);
    DialogHost::slot.install(&s_dialogHost);
    layout_services::converter().install(&s_convertHooks);
    TranslateServices::songConverter.install(&s_transposer);
    TranslateServices::textTab.install(&s_textTab);
    // A converter already installed (a test's recorder) keeps its place.
    if (!TranslateServices::musicXml.installed())
        TranslateServices::musicXml.install(&musicxml_services::converters());
    // A talker already installed (a test's recorder) keeps its place.
    if (!TranslateServices::talker.installed())
        TranslateServices::talker.install(&s_talkers);
}

void unregisterServices()
{
    if (s_song && ModelServices::currentSong.get() == s_song.get())
        ModelServices::currentSong.reset();
    if (ModelServices::views.get() == &s_views)
        ModelServices::views.reset();
    if (ModelServices::layout.get() == &s_layout)
        ModelServices::layout.reset();
    if (layout_services::printer().get() == &s_printerPages)
        layout_services::printer().reset();
    QtInkPrinters::system().usePrinterChoice(nullptr);
    s_printerPages.forgetChoice();
    if (layout_services::notices().get() == &s_layoutNotices)
        layout_services::notices().reset();
    if (AppServices::dialogs.get() == &s_dialogs)
        AppServices::dialogs.reset();
    s_dialogs.useApplication(nullptr);
    if (DialogHost::slot.get() == &s_dialogHost)
        DialogHost::slot.reset();
    if (layout_services::converter().get() == &s_convertHooks)
        layout_services::converter().reset();
    if (TranslateServices::songConverter.get() == &s_transposer)
        TranslateServices::songConverter.reset();
    if (TranslateServices::textTab.get() == &s_textTab)
        TranslateServices::textTab.reset();
    if (TranslateServices::musicXml.get() == &musicxml_services::converters())
        TranslateServices::musicXml.reset();
    if (TranslateServices::talker.get() == &s_talkers)
        TranslateServices::talker.reset();
    if (TranslateServices::settings.get() == s_editorSettings.get())
        TranslateServices::settings.reset();
    s_editorSettings.reset();
    s_song.reset();
}

QtPrinterPages& programPrinter()
{
    return s_printerPages;
}
