/*
 * Hands out talkers that write a line of text for a call instead of speaking it. The talkers of
 * one recorder share its list of lines and its language value, so calls made through different
 * talkers end up in one sequence. Each talker also holds a weak reference to the recorder's
 * m_alive, and both setLanguage and add check it before they write to the recorder.
 */
#include "support/RecordingTalker.h"

#include "model/dictionary/DiWord.h"
#include "model/ModelServices.h"

namespace {

class LineTalker : public Talker {
public:
    LineTalker(RecordingTalker& owner, std::weak_ptr<const bool> ownerAlive)
        : m_owner(owner)
        , m_ownerAlive(std::move(ownerAlive))
    {
    }

    void setLanguage(int japanese) override
    {
        // The language is stored in the recorder, not in the talker, so a change made through one
        // talker holds for the others of that recorder. No line is logged for it.
        if (!m_ownerAlive.expired())
            m_owner.language = japanese;
    }
    // The tone becomes part of the label: talk("C", 2) logs "talk2: C".
    void talk(std::string_view text, int tone) override { add("talk" + std::to_string(tone) + ": " + std::string(text)); }
    void talkLang(std::string_view japanese, std::string_view english, int) override
    {
        add("lang: " + std::string(m_owner.language == 1 ? japanese : english));
    }
    void talkPlain(std::string_view text) override { add("plain: " + std::string(text)); }
    void talkTypedCell(const DotsRecord&, int, const DiWord* entry) override
    {
        // A cell without a dictionary entry is logged as "typed: ?"; the dots are not recorded.
        add("typed: " + (entry ? entry->name : std::string("?")));
    }
    void talkSymbol(const ViewSymbol* placed, int detail, std::string_view prefix) override
    {
        // Only the presence of the symbol shows: detail 1 with prefix "x " logs "symbol1: x " for
        // a placed symbol and "symbol1: x (none)" for null.
        add("symbol" + std::to_string(detail) + ": " + std::string(prefix) + (placed ? "" : "(none)"));
    }
    void talkCutCopy(int count, std::span<const SymbolCode>, bool cut) override
    {
        // The symbol codes are left out, so cutting three symbols logs just "cut: 3".
        add(std::string(cut ? "cut: " : "copy: ") + std::to_string(count));
    }
    void talkPart(const ScPart*) override { add("part"); }
    void talkBlankLine() override { add("blank line"); }
    void talkCaretPosition(const CaretMan&, int, int) override { add("position"); }
    // The three line calls log which one was made, but neither the line's content nor the caret.
    void talkLine(const ViewLine&, const CaretMan&) override { add("line"); }
    void talkLineFromCaret(const ViewLine&, const CaretMan&) override { add("line from caret"); }
    void talkLineToCaret(const ViewLine&, const CaretMan&) override { add("line to caret"); }
    void toggleEchoDots() override { add("toggle echo dots"); }
    void toggleReadDots() override { add("toggle read dots"); }
    void setPositionMode(int mode) override { add("position mode " + std::to_string(mode)); }

private:
    void add(std::string line)
    {
        if (!m_ownerAlive.expired())
            m_owner.lines.push_back(std::move(line));
    }
    RecordingTalker& m_owner;
    // An engine can outlive the test's recorder (a view that speaks while the
    // program closes): then its talker records nothing.
    std::weak_ptr<const bool> m_ownerAlive;
};

} // namespace

RecordingTalker::RecordingTalker() : m_guard(TranslateServices::talker, this) {}

std::unique_ptr<Talker> RecordingTalker::createTalker()
{
    // The talker receives m_alive as a weak pointer, so holding a talker does not keep the flag
    // alive and its expiry can signal the end of the recorder.
    return std::make_unique<LineTalker>(*this, m_alive);
}
