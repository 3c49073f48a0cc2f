// The operations of Score that reshape it: the part table of a new score or
// of one converted from MIDI tracks, measures appended and part content
// shifted over the measures, header lines merged, page changes repaired after
// reading, the whole content restored from an undo capture, and the settings
// written from it.

#include "model/score/CurrentScore.h"
#include "model/dictionary/DiWord.h"
#include "model/score/Score.h"
#include "model/score/SharedUtilities.h"
#include "model/symbols/Symbol.h"
#include "model/symbols/SymbolAccess.h"
#include "model/symbols/SymbolDescription.h"
#include "model/dictionary/SymbolDictionary.h"

#include "platform/profile/Profile.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/strings/StringTable.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace symbol_access;

namespace {

// Each slot owns two neighbouring entries in the counts given to initFromTracks: slot 1 uses
// entries 0 and 1, slot 34 uses entries 66 and 67.
constexpr int kMidiSlotCount = 34;

} // namespace

// ---- part tables ----

void Score::setupParts(int keep, const PartTypeVector& oldPartTypes, const std::vector<PartDefinition>& parts,
                       int layoutMode)
{
    // The score and its layout 1 become current even when the definitions are empty; in that case
    // the part table and the layout ranges stay as they were.
    CurrentScore::set(this, 1, &m_layouts[1]);
    const int count = static_cast<int>(parts.size());
    if (count <= 0)
        return;
    m_partCount = count;
    // The old table must be a separate vector held by the caller. Passing the score's own table
    // would empty it here, before the sound settings are carried over below.
    m_partTypes.clear();
    for (int i = 0; i < count; ++i)
        m_partTypes.push_back(std::make_unique<ScPartType>());

    // Tracks follow position, so part index i gets track i + 2. The loop advances the track for
    // every definition, including one whose kind is not handled.
    int track = 2;
    int rightHands = 0;
    int ordinal = 0;
    int rightHandOrdinal = 0;
    // Left hands are left out of this count, so a piano pair uses up one number. With staff, right
    // hand, left hand, lyric, the lyric part has two named parts before it and is labelled with 3.
    auto earlierNamedParts = [&](int i) {
        int n = 0;
        for (int j = 0; j < i; ++j) {
            const int k = parts[static_cast<std::size_t>(j)].kind;
            if (k == kStaffPart || k == kPianoRightHand || isLyricOrChordNameKind(k))
                ++n;
        }
        return n;
    };
    for (int i = 0; i < count; ++i, ++track) {
        const PartDefinition& def = parts[static_cast<std::size_t>(i)];
        ScPartType& type = *m_partTypes[static_cast<std::size_t>(i)];
        // Unless channel 10 is allowed, the tenth part and those after it move up by one: index 8
        // gets channel 9, index 9 gets channel 11. Position alone decides here, so lyric and
        // chord-name parts use up channels too, unlike in assignMidiChannels.
        const int channel = (!m_channel10 && i + 1 >= 10) ? i + 2 : i + 1;
        std::string label;
        switch (def.kind) {
        case kStaffPart:
            formatPartLabel(label, kStaffPart, def.clef, def.chordDirection, 1 + earlierNamedParts(i), def.finger,
                            def.strings);
            type.setup(kStaffPart, def.clef, def.chordDirection, label, 1, track, channel, def.finger, def.strings, -1, -1);
            break;
        case kPianoRightHand:
            ++rightHands;
            formatPartLabel(label, kPianoRightHand, def.clef, 1, rightHands, def.finger, 1);
            type.setup(kPianoRightHand, def.clef, 1, label, 1, track, channel, def.finger, def.strings, -1, -1);
            break;
        case kPianoLeftHand:
            formatPartLabel(label, kPianoLeftHand, def.clef, 0, rightHands, def.finger, 1);
            type.setup(kPianoLeftHand, def.clef, 0, label, 1, track, channel, def.finger, def.strings, -1, -1);
            break;
        case kLyricPart: {
            int attached = i;
            int lyricsPassed = 0;
            for (int j = i - 1; j >= 0; --j) {
                const int k = parts[static_cast<std::size_t>(j)].kind;
                if (isStaffPartKind(k) || k == kPianoRightHand) {
                    attached = j;
                    break;
                }
                if (k == kLyricPart)
                    ++lyricsPassed;
            }
            formatPartLabel(label, kLyricPart, def.clef, 0, 1 + earlierNamedParts(i), def.finger, 1);
            type.setup(kLyricPart, def.clef, 0, label, 1, track, channel, def.finger, 0, attached, 1 + lyricsPassed);
            break;
        }
        case kChordNamePart:
            formatPartLabel(label, kChordNamePart, def.clef, 0, 1 + earlierNamedParts(i), def.finger, 1);
            type.setup(kChordNamePart, def.clef, 0, label, 1, track, channel, def.finger, def.strings, -1, -1);
            break;
        default:
            // A kind not listed leaves the entry as constructed and skips the default names below,
            // so it uses up no ordinal.
            continue;
        }
        // A left hand reuses the ordinal of the latest right hand so that both carry the same
        // number. Staff, right hand, left hand, staff get 1, 2, 2, 3. A left hand with no right
        // hand before it gets 0.
        if (def.kind == kPianoLeftHand) {
            type.m_info.setDefaultNames(kPianoLeftHand, rightHandOrdinal);
        } else {
            ++ordinal;
            if (def.kind == kPianoRightHand)
                rightHandOrdinal = ordinal;
            type.m_info.setDefaultNames(def.kind, ordinal);
        }
    }

    // An unchanged part keeps its MIDI sound.
    for (int i = 0; i < keep && i < count && i < static_cast<int>(oldPartTypes.size()); ++i) {
        // Parts are matched by index, and kind, label and track must all agree. The label is built
        // from the clef, finger and numbering among other things, so changing those can also make
        // the part count as new and leave it with the sound settings from setup.
        const ScPartType& old = *oldPartTypes[static_cast<std::size_t>(i)];
        ScPartType& type = *m_partTypes[static_cast<std::size_t>(i)];
        if (old.m_kind == type.m_kind && old.m_label == type.m_label && old.m_track == type.m_track)
            type.copySoundSettings(old);
    }
    m_layouts[0].setRange(1, m_partCount, layoutMode);
    m_layouts[1].setRange(1, m_partCount, layoutMode);
}

// Builds the part table from the slots that have a count, packed in slot order, then turns
// unpaired piano hands into staff parts and gives the score its first header line and measure.
void Score::initFromTracks(int count, const std::vector<int>& counts, const PartTypeVector& prepared)
{
    std::vector<int> slotCounts = counts;
    // Short input is padded with zeros, which mark unused slots, and longer input is cut, so the
    // reads for all 34 slots stay in range.
    slotCounts.resize(2 * kMidiSlotCount, 0);
    // With no parts asked for, the score still gets one. The count of 1 keeps slot 1 from being
    // skipped as unused, so the first prepared entry supplies that part.
    if (count == 0) {
        count = 1;
        slotCounts[0] = 1;
        slotCounts[1] = 0;
    }
    m_partCount = count;
    m_partTypes.clear();
    for (int i = 0; i < count; ++i)
        m_partTypes.push_back(std::make_unique<ScPartType>());
    std::size_t next = 0;
    for (int slot = 1; slot <= kMidiSlotCount; ++slot) {
        const int first = slotCounts[static_cast<std::size_t>(2 * (slot - 1))];
        const int second = slotCounts[static_cast<std::size_t>(2 * (slot - 1) + 1)];
        const std::size_t index = static_cast<std::size_t>(slot - 1);
        // A skipped slot does not advance the target index. If only slots 1 and 4 have counts,
        // they fill parts 0 and 1, and each part remembers its slot as its track.
        if ((first == 0 && second == 0) || index >= prepared.size() || next >= m_partTypes.size())
            continue;
        // The track and the resolved clef are written into the caller's prepared entry as well as
        // into the score's part, because the vector is const but the objects it points to are not.
        ScPartType& type = *prepared[index];
        type.m_track = slot;
        // The larger of the slot's two counts decides an automatic clef: 3 and 5 give clef 1,
        // while 5 and 3, or a tie of 4 and 4, give clef 0.
        if (type.m_clef == ScPartType::kAutomaticClef)
            type.m_clef = first < second ? 1 : 0;
        m_partTypes[next++]->assign(type);
    }
    // This needs the packed table, since a pair is a right hand directly followed by a left hand.
    // Kinds change during the walk: in right, right, left the first becomes a staff part and the
    // other two stay a pair.
    for (std::size_t i = 0; i < m_partTypes.size(); ++i) {
        ScPartType& type = *m_partTypes[i];
        const bool pairedRight = type.m_kind == kPianoRightHand && i + 1 < m_partTypes.size()
                              && m_partTypes[i + 1]->m_kind == kPianoLeftHand;
        const bool pairedLeft = type.m_kind == kPianoLeftHand && i > 0 && m_partTypes[i - 1]->m_kind == kPianoRightHand;
        if ((type.m_kind == kPianoRightHand && !pairedRight) || (type.m_kind == kPianoLeftHand && !pairedLeft)) {
            type.m_kind = kStaffPart;
            type.m_chord_direction = 0;
        }
    }
    m_layouts[0].setRange(1, m_partCount, 1);
    m_layouts[1].setRange(1, m_partCount, 1);
    CurrentScore::setLayout(1, &m_layouts[1]);
    auto& headers = m_header.getHeaderParts();
    headers.insert(headers.begin(), std::make_unique<ScPart>(HeaderMeasure, 0));
    m_measures.push_back(std::make_unique<ScMeasure>(getMeasureCount(), 0, 0, 2, *this));
    adoptMeasure(*m_measures.back());
}

// Only ever enlarges: existing entries keep their settings, and a smaller count changes neither
// the table nor the part count.
void Score::growPartTypes(int count)
{
    while (static_cast<int>(m_partTypes.size()) < count)
        m_partTypes.push_back(std::make_unique<ScPartType>());
    m_partCount = std::max(m_partCount, count);
}

void Score::setPartClef(int part, int clef)
{
    ScPartType* type = getPartType(part);
    if (!type)
        return;
    type->m_clef = clef;
    const bool pianoHand = isPianoHandKind(type->m_kind);
    int ordinal = 0;
    // The label number is worked out again the way setupParts does it. Piano hands count right
    // hands up to this part, so both hands share a number; other kinds count everything except
    // left hands. For staff, right hand, left hand, staff, the numbers are 1, 1, 1, 3.
    for (int p = 0; p <= part; ++p) {
        const int kind = getPartType(p)->m_kind;
        if (pianoHand ? kind == kPianoRightHand : kind != kPianoLeftHand)
            ++ordinal;
    }
    formatPartLabel(type->m_label, type->m_kind, clef, type->m_chord_direction, ordinal, type->m_finger,
                    type->m_strings);
}

// Numbers the sounding parts without gaps for lyric and chord-name parts, which keep the channel
// they had. The result is the last channel given, not a count: ten sounding parts return 11 when
// channel 10 is not allowed. It is 0 when no part sounds.
int Score::assignMidiChannels()
{
    int channel = 0;
    for (int p = 0; p < m_partCount; ++p) {
        ScPartType* type = getPartType(p);
        if (!type || isLyricOrChordNameKind(type->m_kind))
            continue;
        ++channel;
        if (channel == 10 && !m_channel10)
            channel = 11;
        type->m_channel = channel;
    }
    return channel;
}

void Score::setBPrinterLayout(const ScBPrinterLayout& layout)
{
    m_bprinterLayout.copyFrom(layout);
    // The shared settings and the profile are filled from the score's own copy, so all three hold
    // the same values after the call.
    BPrinterSettings& settings = currentBPrinterSettings();
    settings.model = m_bprinterLayout.m_model;
    settings.paper = m_bprinterLayout.m_paper;
    settings.cells = m_bprinterLayout.m_cells;
    settings.lines = m_bprinterLayout.m_lines;
    platform::Profile::WriteProfileString(
        "Settings", "BPrinterLayout", formatText("%d:%d", m_bprinterLayout.m_model, m_bprinterLayout.m_paper));
    platform::Profile::WriteProfileString(
        "Settings", "BPrinterColLine", formatText("%d:%d", m_bprinterLayout.m_cells, m_bprinterLayout.m_lines));
}

void Score::updateFirstMeasureLength()
{
    if (m_measures.empty())
        return;
    for (const auto& part : m_header.getHeaderParts())
        for (const auto& symbol : part->getSymbols()) {
            // The first translated time signature in header order decides, and the search ends
            // there. Without one, the start offset of the first measure is left alone.
            if (symbol->kind() != eDTime || !isTranslated(*symbol))
                continue;
            double offset = symbol->getMeasureGroupSteps();
            if (m_pickupFlag) {
                // A pickup measure starts late by what it lacks. If a full measure spans 96 steps
                // and the longest part in measure 0 ends at 24, the offset is 72. Lyric and
                // chord-name parts are not measured.
                double longest = 0.0;
                for (int p = 0; p < m_partCount; ++p) {
                    const ScPartType* type = getPartType(p);
                    if (type && isLyricOrChordNameKind(type->m_kind))
                        continue;
                    if (const ScPart* first = getPart(0, p))
                        longest = std::max(longest, first->getEndStep());
                }
                offset -= longest;
            }
            m_measures.front()->setStartOffset(static_cast<int>(std::lround(offset)));
            return;
        }
}

void Score::repairNonOutputPageBreaks()
{
    auto isNonOutputPageChange = [](const Symbol& s) { return isPageChange(s) && !isOutput(s); };
    const bool japanese = isJapaneseLocale();
    int n = 0;
    for (const auto& part : m_header.getHeaderParts()) {
        // Counted before empty lines are skipped, so the number in the message is the line's real
        // position.
        ++n;
        if (part->getSymbolCount() == 0)
            continue;
        // In a header line only the last symbol is examined, whereas the loop over the measures
        // below examines each symbol of each part.
        Symbol& last = *part->getSymbols().back();
        if (!isNonOutputPageChange(last))
            continue;
        platform::MsgBox::show(formatText(
            japanese ? "ヘッダ部%d行目　非出力の改ページを出力に変更します。\nページ番号がずれますのでご確認ください。"
                     : "%dth Header Line Non-Output New Page symbol was repaired to Output New Page symbol.\n"
                       "Please check the page number.",
            n));
        last.m_output_mask |= 0x3;
    }
    for (int m = 0; m < getMeasureCount(); ++m)
        for (int p = 0; p < m_measures[static_cast<std::size_t>(m)]->getPartCount(); ++p)
            for (const auto& symbol : getPart(m, p)->getSymbols()) {
                if (!isNonOutputPageChange(*symbol))
                    continue;
                const std::string text = japanese
                    ? formatText("五線部 %dパート行目 %d小節目　非出力の改ページを出力に変更します。\n"
                                 "ページ番号がずれますのでご確認ください。",
                                 p + 1, m + 1)
                    : formatText("%dth part %dth measure Non-Output New Page symbol was repaired to Output New Page "
                                 "symbol.\nPlease check the page number.",
                                 p + 1, m + 1);
                platform::MsgBox::show(text);
                symbol->m_output_mask |= 0x3;
            }
}

// ---- undo capture of the whole content ----

Score::Contents Score::captureContents() const
{
    Contents contents;
    contents.chordMethod = m_chordMethod;
    contents.pickupFlag = m_pickupFlag;
    contents.partCount = m_partCount;
    for (const auto& type : m_partTypes)
        contents.partTypes.push_back(copyPartType(*type));
    contents.optionA = m_optionA;
    contents.optionB = m_optionB;
    contents.language = m_language;
    contents.texts = m_texts;
    for (const auto& measure : m_measures)
        contents.measures.push_back(measure->copy());
    for (const auto& record : m_midiRecords)
        contents.midiRecords.push_back(std::make_unique<ScMMSRecord>(*record));
    contents.tempLineNames = m_tempLineNames->copy();
    return contents;
}

// Everything is copied again rather than moved out, so the same capture can be restored more than
// once. The capture must hold template lines, since they are dereferenced without a check.
void Score::restoreContents(const Contents& contents)
{
    m_chordMethod = contents.chordMethod;
    m_pickupFlag = contents.pickupFlag;
    m_partCount = contents.partCount;
    m_partTypes.clear();
    for (const auto& type : contents.partTypes)
        m_partTypes.push_back(copyPartType(*type));
    m_optionA = contents.optionA;
    m_optionB = contents.optionB;
    m_language = contents.language;
    m_texts = contents.texts;
    m_measures.clear();
    for (const auto& measure : contents.measures) {
        m_measures.push_back(measure->copy());
        // The copied measures are new objects, so each one has to be adopted by the score again.
        adoptMeasure(*m_measures.back());
    }
    m_midiRecords.clear();
    for (const auto& record : contents.midiRecords)
        m_midiRecords.push_back(std::make_unique<ScMMSRecord>(*record));
    const ScTempLineName& names = *contents.tempLineNames;
    restoreTempLineNames(names.m_assignmentFlag, names.m_blankLineWord, names.m_partTypes, names.m_lines);
}

// ---- header lines ----

void Score::appendHeaderPart(int headerType, std::unique_ptr<ScPart> part)
{
    part->setHeaderType(headerType);
    m_header.getHeaderParts().push_back(std::move(part));
}

void Score::mergeHeaderLines(int index)
{
    auto& headers = m_header.getHeaderParts();
    if (index < 0 || index + 1 >= static_cast<int>(headers.size()))
        return;
    ScPart& a = *headers[static_cast<std::size_t>(index)];
    ScPart& b = *headers[static_cast<std::size_t>(index + 1)];
    // Both facts about the second line are read before its symbols are taken away. Afterwards it
    // would be empty, and an empty line counts as output.
    const bool secondIsOutput = b.getSymbolCount() == 0 || isOutput(*b.getSymbols().back());
    const bool secondInAllLayouts = b.isInAllLayouts();

    auto moved = b.takeAllSymbols();
    if (a.getSymbolCount() > 0) {
        // The moved symbols go in before the first line's last symbol, which is then removed, so
        // the second line's ending closes the merged line. With x y E and z F, the steps give x y
        // z F E and then x y z F.
        int at = a.getSymbolCount() - 1;
        for (auto& symbol : moved)
            a.insertSymbol(std::move(symbol), at++);
        a.removeSymbolAt(a.getSymbolCount() - 1);
    } else {
        for (auto& symbol : moved)
            a.addSymbol(std::move(symbol));
    }

    if (!secondIsOutput) {
        platform::MsgBox::show("削除後に統合される行は非出力行です。全体が非出力行に変わります。");
        // The whole merged line takes over the state of the second line, so bit 0 is cleared in
        // every symbol and not just in the moved ones.
        for (const auto& symbol : a.getSymbols())
            symbol->m_output_mask &= static_cast<std::uint16_t>(~1u);
    }
    // While a layout above 1 is current, merging a line found in all layouts into one that is not
    // makes the result belong to all layouts.
    if (CurrentScore::layoutIndex() > 1 && !a.isInAllLayouts() && secondInAllLayouts) {
        if (a.getSymbolCount() > 0)
            a.getSymbols().back()->m_tag = -1;
        a.setLayoutMask(ScPart::kAllLayouts);
    }

    // The emptied second line is dropped: its symbols now belong to the first.
    headers.erase(headers.begin() + index + 1);
    // The lines behind the erased one move up by one, and their index is stored both in the part
    // and in each symbol's id. Only the bits under the part mask are replaced, so the other bits
    // of the word survive.
    for (std::size_t i = static_cast<std::size_t>(index + 1); i < headers.size(); ++i) {
        ScPart& part = *headers[i];
        const auto word = static_cast<std::uint16_t>((part.getId().m_part & ~SymbolID::kPartMask) | i);
        part.setPartWord(word);
        for (const auto& symbol : part.getSymbols())
            symbol->m_id.m_part = word;
    }
}

// ---- measures ----

void Score::appendNewMeasure(bool withLineChange)
{
    // The count is taken before the measure is stored, so it equals the index the new measure will
    // have.
    auto measure = std::make_unique<ScMeasure>(getMeasureCount(), 0, 0, 2, *this);
    if (withLineChange) {
        const DiWord* lineChange = SymbolDictionary::instance().getEntry(eDChangeLine, 0, 0);
        for (auto& part : measure->parts())
            part->createSymbol(lineChange);
    }
    adoptMeasure(*measure);
    m_measures.push_back(std::move(measure));
}

ScMeasure& Score::appendMeasureLikeLast()
{
    if (m_measures.empty())
        throw std::out_of_range("Score::appendMeasureLikeLast: the score has no measure");
    m_measures.push_back(std::make_unique<ScMeasure>(getMeasureCount(), *m_measures.back(), *this));
    return adoptMeasure(*m_measures.back());
}

namespace {

// Appends after whatever the target already holds and leaves the source empty, so callers must
// have the target cleared or vacated first.
void moveSymbols(ScPart& from, ScPart& to)
{
    for (auto& symbol : from.takeAllSymbols())
        to.addSymbol(std::move(symbol));
}

} // namespace

// Moves one part's content from measure `from` onward by delta measures while the other parts stay
// put. For a negative delta, from + delta must be 0 or more, because getPart takes negative
// measures as header and page top lines. Removing 3 measures at 2 arrives here as from 5 and delta
// -3.
void Score::shiftPart(int part, int from, int delta)
{
    if (delta == 0 || part < 0 || part >= m_partCount)
        return;
    const int count = getMeasureCount();
    if (delta < 0) {
        // Walks upward so that each source is read before a later step clears it as a target. With
        // from 5 and delta -3, measure 5 replaces measure 2, then 6 replaces 3.
        for (int m = std::max(from, 0); m < count; ++m) {
            ScPart* source = getPart(m, part);
            ScPart* target = getPart(m + delta, part);
            if (!source || !target)
                continue;
            target->removeAllSymbols();
            moveSymbols(*source, *target);
            target->markChanged();
        }
        // The last -delta measures have nothing behind them to move in, so this part is cleared
        // there.
        for (int m = std::max(count + delta, 0); m < count; ++m)
            if (ScPart* p = getPart(m, part))
                p->removeAllSymbols();
        auto isEmptyMeasure = [](const ScMeasure& measure) {
            for (const auto& p : measure.parts())
                if (p->getSymbolCount() > 0)
                    return false;
            return true;
        };
        // Trailing measures go only while every part in them is empty, and at most -delta of them.
        // Content in another part stops the trimming, so no other part loses symbols.
        for (int removed = 0; removed < -delta && !m_measures.empty() && isEmptyMeasure(*m_measures.back());
             ++removed)
            m_measures.pop_back();
        return;
    }
    // Empty measures of this part at the end of the score absorb some of the shift. With 5
    // measures, from 1, delta 2 and the last content in measure 3, measure 4 saves one, so a
    // single measure is appended and measure 3 moves to 5.
    int toAdd = delta;
    int lastWithContent = -1;
    for (int m = count - 1; m >= 0; --m) {
        const ScPart* p = getPart(m, part);
        if (p && p->getSymbolCount() > 0) {
            lastWithContent = m;
            break;
        }
        if (m >= from && toAdd > 0)
            --toAdd;
    }
    for (int i = 0; i < toAdd; ++i)
        appendMeasureLikeLast();
    // Walks downward because moveSymbols appends: with delta 2, measure 3 must be moved out to 5
    // before measure 1 moves into 3, or their symbols would run together.
    for (int m = lastWithContent; m >= from && m >= 0; --m) {
        ScPart* source = getPart(m, part);
        ScPart* target = getPart(m + delta, part);
        if (!source || !target)
            continue;
        moveSymbols(*source, *target);
        target->markChanged();
    }
}
