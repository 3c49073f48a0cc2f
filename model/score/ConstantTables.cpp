/*
 * Defines the constant tables that the header declares extern, along with the few small functions
 * that read them. The text entries are views of string literals, so nothing is allocated or freed
 * and a returned view stays valid for the whole run. A position in a table is its key, so
 * reordering or inserting entries changes what existing indexes mean. The header include is needed
 * here because a const object at namespace scope would otherwise be local to this file.
 */
#include "model/score/ConstantTables.h"

#include "libs/dwmms/CEventBit.h"
#include "platform/strings/StringTable.h"

#include <cmath>

std::string_view pick(const TextPair& pair)
{
    // The choice is made again on each call and nothing is cached here.
    return platform::localeText(pair.ja, pair.en);
}

// An entry too many fails to compile, but one too few would silently leave the last clef with
// empty texts.
const std::array<TextPair, 17> kClefNames = {{
    {"ト音記号", "G Clef"},
    {"ヘ音記号", "F Clef"},
    {"ハ音記号(アルト)", "C Clef(alto)"},
    {"第1線上ハ音記号(ソプラノ)", "C Clef(soprano)"},
    {"第2線上ハ音記号(メゾソプラノ)", "C Clef(mezzo-soprano)"},
    {"第4線上ハ音記号(テノール)", "C Clef(tenor)"},
    {"第5線上ハ音記号(バリトン)", "C Clef(baryton)"},
    {"第1線上ト音記号(小バイオリン)", "G Clef(small-violin)"},
    {"ト音記号(上に8)", "G Clef(with upper8)"},
    {"ト音記号(下に8)", "G Clef(with lower8)"},
    {"第3線上へ音記号(バリトン)", "F Clef(baryton)"},
    {"第5線上へ音記号(低バス)", "F Clef(lower bass)"},
    {"へ音記号(上に8)", "F Clef(with upper8)"},
    {"へ音記号(下に8)", "F Clef(with lower8)"},
    {"パーカッション", "Percussion"},
    {"左手譜表のト音記号", "G Clef in Left Hand"},
    {"右手譜表のヘ音記号", "F Clef in Right Hand"},
}};

const TextPair kBlankLineName = {"空行", "BLANK LINE"};
const TextPair kHeaderLineName = {"ヘッダ行", "HEADER LINE"};
const TextPair kTopLineName = {"トップ行", "TOP LINE"};

const std::array<std::string_view, 7> kSolfegeNames = {"ド", "レ", "ミ", "ファ", "ソ", "ラ", "シ"};

// Plain strings rather than pairs, so the last name is Japanese in either language.
const std::array<std::string_view, 6> kEmbosserModelNames = {"Juliet",        "TZ100",   "ESA721",
                                                             "ESA721 Ver'95", "TEN-100", "未定"};

const std::array<TextPair, 4> kMessageLevelNames = {{
    {"表示しない", "No Message"},
    {"エラー表示のみ", "Only Error Message"},
    {"通常表示", "Normal Message"},
    {"詳しく表示", "Detail Message"},
}};

std::string_view NoteValueNames::byForm(int form) const
{
    // Any form other than 0 and 1, negative ones included, gives the short name: kNoteNames[2]
    // with form 2 gives "4n".
    switch (form) {
    case 0: return japanese;
    case 1: return english;
    default: return shortName;
    }
}

const std::array<NoteValueNames, 8> kNoteNames = {{
    {"全音符", "whole note", "1n"},
    {"二分音符", "half note", "2n"},
    {"四分音符", "quarter note", "4n"},
    {"八分音符", "8th note", "8n"},
    {"16分音符", "16th note", "16n"},
    {"32分音符", "32th note", "32n"},
    {"64分音符", "64th note", "64n"},
    {"128分音符", "128th note", "128n"},
}};

// Runs parallel to kNoteNames, so one index serves both: index n is the value 1/2^n, and index 3
// gives "8th note" there and "8th rest" here.
const std::array<NoteValueNames, 8> kRestNames = {{
    {"全休符", "whole rest", "1r"},
    {"二分休符", "half rest", "2r"},
    {"四分休符", "quarter rest", "4r"},
    {"八分休符", "8th rest", "8r"},
    {"16分休符", "16th rest", "16r"},
    {"32分休符", "32th rest", "32r"},
    {"64分休符", "64th rest", "64r"},
    {"128分休符", "128th rest", "128r"},
}};

const std::array<TextPair, 9> kBrailleInputMethodNames = {{
    {"両手パーキンス法", "Parkins"},
    {"両手パーキンス法2", "Parkins2"},
    {"カニタイプ", "kani-type"},
    {"カニタイプ2", "kani-type2"},
    {"直線カニタイプ", "straight kani-type"},
    {"直線カニタイプ2", "straight kani-type2"},
    {"右手パーキンス法", "right type parkins"},
    {"左手パーキンス法", "left type parkins"},
    {"その他", "other"},
}};

// Same order as kSolfegeNames: index 5 is "${a}" here and "ラ" there.
const std::array<std::string_view, 7> kPitchPlaceholders = {"${c}", "${d}", "${e}", "${f}",
                                                            "${g}", "${a}", "${b}"};

const std::array<std::string_view, 4> kConverterPartKinds = {"melody", "grace", "voice", "hand"};

// The control ids are neither sorted nor contiguous, so an entry has to be found by searching for
// its id, not by computing an index. Only the addresses of the filter constants are stored, so the
// table does not depend on their being constructed first.
const std::array<EventFilterPair, 40> kEventFilterPairs = {{
    {1966, &EventBit_Note},       {1968, &EventBit_Rest},        {1991, &EventBit_SysEx},
    {1974, &EventBit_Pitch},      {1980, &EventBit_Program},     {1956, &EventBit_Pressure},
    {1976, &EventBit_ModeMessage}, {1995, &EventBit_OtherEv},    {1992, &EventBit_Tempo},
    {1987, &EventBit_SMPTE},      {1989, &EventBit_PortSel},     {1993, &EventBit_TextMeta},
    {1994, &EventBit_TimeSig},    {1964, &EventBit_KeySig},      {1973, &EventBit_Score},
    {1971, &EventBit_OtherMeta},  {1958, &EventBit_BankSelect},  {1965, &EventBit_Moduration},
    {1970, &EventBit_BreathCont}, {1978, &EventBit_FootCont},    {1975, &EventBit_Portamento},
    {1950, &EventBit_DataEntry},  {1997, &EventBit_Volume},      {1998, &EventBit_Balance},
    {1972, &EventBit_PanPot},     {1962, &EventBit_Expression},  {1963, &EventBit_Hold1},
    {1990, &EventBit_Sostenuto},  {1988, &EventBit_Soft},        {1999, &EventBit_Legato},
    {2000, &EventBit_Freeze},     {1982, &EventBit_Reverb},      {1984, &EventBit_Tremolo},
    {1959, &EventBit_Chorus},     {1961, &EventBit_Celeste},     {1986, &EventBit_Phaser},
    {2001, &EventBit_IncDec},     {1967, &EventBit_NRPN},        {1983, &EventBit_RPN},
    {1996, &EventBit_OtherCC},
}};

double scaleOffset()
{
    // Computed on the first call and then kept: 60 x 0.015625 is 0.9375, whose base-2 logarithm is
    // about -0.093, so the offset is slightly negative.
    static const double offset = std::log2(60 * 0.015625);
    return offset;
}
