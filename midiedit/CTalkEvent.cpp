#include "midiedit/CTalkEvent.h"

#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "midiedit/core/EventColumns.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/speech/Zorod.h"
#include "text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <initializer_list>
#include <utility>

using platform::Zorod;

namespace {

constexpr std::uint32_t kRequestGapMs = 100;
constexpr std::uint32_t kSpeechGapMs = 800;

// Kind names by record kind; every kind not listed is "other event".
using namespace AeKind;
constexpr auto kKindNames = std::to_array<std::pair<int, std::string_view>>({
    {Empty, "ノップ"}, {Note, "ノート"}, {NoteOffOnly, "Error MissingNoteOn"}, {NoteOnOnly, "Error MissingNoteOff"},
    {PolyPressure, "ポリフォニックアフタータッチ"}, {ProgramChange, "プログラムチェンジ"},
    {ChannelPressure, "チャンネルアフタータッチ"}, {PitchBend, "ピッチ"}, {SysEx, "システムエクスクルーシブ"},
    {Tempo, "テンポ"}, {SmpteOffset, "エスエムピーティーイー"}, {TimeSignature, "タイムシグネチャー"},
    {KeySignature, "キーシグネチャー"}, {SequencerSpecific, "シーケンサー定義イベント"}, {PortSelect, "ポートセレクト"},
    {ChannelMode, "モードメッセージ"}, {Staff, "スタッフ"}, {Beam, "れんこう"}, {BarLine, "小節線"},
    {TempoMarking, "テンポ表示"}, {Rest, "休符"}, {Dynamics, "強弱記号"}, {Ornament, "装飾記号"}, {Tie, "タイ"},
    {Slur, "スラー"}, {Bracket, "ブラケット"}, {Word, "文字"}, {Words, "標語"}, {Expression, "表情記号"},
    {OtherSymbol, "その他の記号"}, {SequenceNumber, "シーケンスナンバー"}, {TextMetaFirst, "テキスト"},
    {TextMetaFirst + 1, "コピーライト"}, {TextMetaFirst + 2, "シーケンストラック名"}, {TextMetaFirst + 3, "楽器名"},
    {TextMetaFirst + 4, "歌詞"}, {TextMetaFirst + 5, "マーカー"}, {TextMetaLast, "キューポイント"},
    {ChannelPrefix, "チャンネルプリフィックス"}, {OtherMeta, "その他のメタイベント"}, {EndOfTrack, "エンドオブデータ"},
});
constexpr std::string_view kOtherEvent = "その他のイベント";

// Controllers with names of their own; the LSB partners (32 above their
// MSB) and the numbered ones follow the rules of controllerTable.
constexpr auto kControllerNames = std::to_array<std::pair<int, std::string_view>>({
    {0, "バンクセレクト"}, {1, "モジュレーション"}, {2, "ブレスコントローラー"}, {4, "フットコントローラー"},
    {5, "ポルタメントタイム"}, {6, "データエントリー"}, {7, "ボリューム"}, {8, "バランス"}, {10, "パン"},
    {11, "エクスプレッション"}, {12, "エフェクトコントロール１"}, {13, "エフェクトコントロール２"},
    {16, "ジェネラルパーパスコントローラー１"}, {17, "ジェネラルパーパスコントローラー２"},
    {18, "ジェネラルパーパスコントローラー３"}, {19, "ジェネラルパーパスコントローラー４"},
    {64, "ダンパー"}, {65, "ポルタメントスイッチ"}, {66, "ソステヌート"}, {67, "ソフトペダル"},
    {68, "レガートフットスイッチ"}, {69, "ホールド２"}, {70, "サウンドバリエーション"},
    {71, "ティンバーハーモニックインテンシティ"}, {72, "リリースタイム"}, {73, "アタックタイム"},
    {74, "ブライトネス"}, {75, "ディケイタイム"}, {76, "ビブラートレイト"}, {77, "ビブラートデプス"},
    {78, "ビブラートディレイ"}, {79, "サウンドコントローラー１０"},
    {80, "ジェネラルパーパスコントローラー５"}, {81, "ジェネラルパーパスコントローラー６"},
    {82, "ジェネラルパーパスコントローラー７"}, {83, "ジェネラルパーパスコントローラー８"},
    {84, "ポルタメントコントロール"}, {91, "リバーブ"}, {92, "トレモロ"}, {93, "コーラス"}, {94, "セレステ"},
    {95, "フェイザー"}, {96, "インクリメント"}, {97, "デクリメント"}, {98, "NRPN LSB"}, {99, "NRPN"},
    {100, "RPN LSB"}, {101, "RPN"}, {120, "オールサウンドオフ"}, {121, "リセットオールコントローラー"},
    {122, "ローカルコントロール"}, {123, "オールノートオフ"}, {124, "オムニオフ"}, {125, "オムニオン"},
    {126, "モノモードオン"}, {127, "ポリモードオン"},
});

constexpr std::array<std::string_view, 128> kProgramNames{
    "アコースティックグランドピアノ", "ブライトアコースティックピアノ", "エレクトリックグランドピアノ", "ホンキートンクピアノ", "エレクトリックピアノ1", "エレクトリックピアノ2",
    "ハープシコード", "クラビ", "チェレスタ", "グロッケンシュピール", "ミュージックボックス", "ビブラフォーン",
    "マリンバ", "シロホン", "チューブラーベル", "ダルシマ", "ドローバーオルガン", "パーカッシブオルガン",
    "ロックオルガン", "チャーチオルガン", "リードオルガン", "アコーディオン", "ハーモニカ", "タンゴアコーディオン",
    "ナイロン弦ギター", "スチール弦ギター", "ジャズギター", "クリーンギター", "ミューテッドギター", "オーバードリブンギター",
    "ディストーションギター", "ギターハーモニクス", "アコースティックバス", "フィンガードバス", "ピックトバス", "フレットレスバス",
    "スラップバス1", "スラップバス2", "シンセバス1", "シンセバス2", "バイオリン", "ビオラ",
    "チェロ", "コントラバス", "トレモロストリングス", "ピッチカート", "ハープ", "ティンパニ",
    "ストリングス", "スローストリングス", "シンセストリングス1", "シンセストリングス2", "クワイアー アー", "ボイス オー",
    "シンセボイス", "オーケストラヒット", "トランペット", "トロンボーン", "チューバ", "ミューテッドトランペット",
    "フレンチホルン", "ブラスセクション", "シンセブラス1", "シンセブラス2", "ソプラノサックス", "アルトサックス",
    "テナーサックス", "バリトンサックス", "オーボエ", "イングリッシュホルン", "バスーン", "クラリネット",
    "ピッコロ", "フルート", "リコーダー", "パンフルート", "ブローウンボトル", "シャクハチ",
    "ホイッスル", "オカリナ", "スクウェアウェーブ", "ソウウェーブ", "シンセカリオペ", "チファー",
    "チャラング", "ボイスリード", "フィフスリード", "バス & リード", "ニューエージパッド", "ウォームパッド",
    "ポリシンセパッド", "クワイヤーパッド", "ボウドパッド", "メタリックパッド", "ハローパッド", "スイープパッド",
    "レイン", "サウンドトラック", "クリスタル", "アトモスフィー", "ブライトネス", "ゴブリン",
    "エコース", "サイエンスフィー", "シタール", "バンジョー", "三味線", "琴",
    "カリンバ", "バグパイプ", "フィドル", "シャナイ", "ティンクルベル", "アゴゴ",
    "スチールドラム", "ウッドブロック", "タイコ", "メロディックタム", "シンセドラム", "リバースシンバル",
    "ギターフレッドノイズ", "ブレスノイズ", "シーショアー", "バード", "テレホン", "ヘリコプター",
    "アプローズ", "ガンショット",
};

constexpr std::array<std::string_view, 12> kPitchClassNames{
    "C ", "Cシャープ", "D ", "Eフラット", "E ", "F ", "Fシャープ", "G ", "Gシャープ", "A ", "Bフラット", "B "};
constexpr std::string_view kMinusOneOctave = "マイナス1";

constexpr std::string_view kNumberedControl = "コントロール";
constexpr std::string_view kUndefinedControl = "未定義コントロール";
constexpr std::string_view kLsbSuffix = " LSB";

bool isLsbPartnerWithName(int controller)
{
    return (controller >= 32 && controller <= 34) || (controller >= 36 && controller <= 40)
        || (controller >= 42 && controller <= 45) || (controller >= 48 && controller <= 51);
}

// The number in full-width digits.
std::string fullWidth(int number)
{
    std::string text;
    for (char digit : std::to_string(number)) {
        text += "\xEF\xBC";
        text += static_cast<char>(0x90 + (digit - '0'));
    }
    return text;
}

std::array<std::string, 128> makeControllerTable()
{
    std::array<std::string, 128> names;
    for (const auto& [number, name] : kControllerNames)
        names[number] = name;
    for (int number = 0; number < 128; ++number) {
        if (!names[number].empty())
            continue;
        if (number >= 102 && number <= 119)
            names[number] = std::string(kUndefinedControl) + fullWidth(number);
        else if (!isLsbPartnerWithName(number))
            names[number] = std::string(kNumberedControl) + fullWidth(number);
    }
    for (int number = 0; number < 128; ++number) {
        if (isLsbPartnerWithName(number))
            names[number] = names[number - 32] + std::string(kLsbSuffix);
    }
    return names;
}

// The pattern with each "%d", "%s" or "%.3f" replaced by the next value, in order.
std::string fill(std::string_view pattern, std::initializer_list<std::string> values)
{
    std::string text;
    auto next = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        std::size_t length = 0;
        if (pattern.compare(i, 2, "%d") == 0 || pattern.compare(i, 2, "%s") == 0)
            length = 2;
        else if (pattern.compare(i, 4, "%.3f") == 0)
            length = 4;
        if (length != 0 && next != values.end()) {
            text += *next++;
            i += length - 1;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string number(long long value)
{
    return std::to_string(value);
}

std::string decimal3(double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

// A field of the record's event list columns as read there, from the show
// offset given and without a tick divisor.
double fieldValue(const tagAEFORM& r, int column, int showOffset = 0)
{
    using namespace event_list;
    return shownValue(r, fieldOf(displayGroupOf(&r), column), showOffset, 1.0);
}

long long fieldNumber(const tagAEFORM& r, int column, int showOffset = 0)
{
    return static_cast<long long>(fieldValue(r, column, showOffset));
}

std::string noteField(const tagAEFORM& r, int column)
{
    const int note = r.noteNumber();
    switch (column) {
    case 0:
        return fill("ノート %d %s %s", {number(note), CTalkEvent::noteName(note), CTalkEvent::octaveName(note)});
    case 2:
        return fill("ベロシティー %d", {number(r.velocity())});
    case 3:
        return fill("デュレーション %d", {number(r.gate())});
    default:
        return {};
    }
}

std::string controlChangeField(const tagAEFORM& r, int column)
{
    // Controller numbers from files may carry a high bit: only 7 bits name one.
    const int controller = r.u8(tagAEFORM::kPayloadOffset) & 0x7F;
    if (column > 1)
        return {};
    // The value and the LSB where a controller pair holds them.
    using namespace event_list;
    const auto msb = static_cast<int>(storedValue(r, fieldOf(Group::ControlPair, 0)));
    const auto lsb = static_cast<int>(storedValue(r, fieldOf(Group::ControlPair, 1)));
    if (controller == kPanController)
        return fill("%d", {number(static_cast<std::int8_t>(msb))});
    if (column == 1)
        return fill("%d LSB", {number(lsb)});
    return fill(CTalkEvent::controllerValueForm(controller) == 2 ? "%d MSB" : "%d", {number(msb)});
}

// One field "label %d" of the record at a column, or nothing.
std::string pick(const tagAEFORM& r, int column, std::initializer_list<std::string_view> patterns)
{
    if (column < 0 || column >= static_cast<int>(patterns.size()))
        return {};
    return fill(patterns.begin()[column], {number(fieldNumber(r, column))});
}

} // namespace

CTalkEvent::CTalkEvent(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return platform::MmTimer::timeGetTime(); };
    lastRequest = lastSpeech = m_clock();
}

void CTalkEvent::speak(std::string_view text)
{
    const std::uint32_t now = m_clock();
    if (now - lastRequest > kRequestGapMs || now - lastSpeech > kSpeechGapMs) {
        Zorod::cancel();
        Zorod::talk(text);
        lastSpeech = now;
    }
    lastRequest = now;
}

std::string_view CTalkEvent::kindName(int kind)
{
    for (const auto& [number, name] : kKindNames) {
        if (number == kind)
            return name;
    }
    return kOtherEvent;
}

const std::string& CTalkEvent::controllerName(int controller)
{
    static const std::array<std::string, 128> names = makeControllerTable();
    return names[static_cast<std::size_t>(controller & 0x7F)];
}

int CTalkEvent::controllerValueForm(int controller)
{
    controller &= 0x7F;
    if (controller == 0 || controller == 6 || controller == 99 || controller == 101)
        return 2;
    if (controller >= 32 && controller <= 63)
        return -1;
    return 1;
}

std::string_view CTalkEvent::programName(int program)
{
    return kProgramNames[static_cast<std::size_t>(program & 0x7F)];
}

std::string CTalkEvent::noteName(int note)
{
    return std::string(kPitchClassNames[static_cast<std::size_t>(note % 12)]);
}

std::string CTalkEvent::octaveName(int note)
{
    const int octave = note / 12;
    return octave == 0 ? std::string(kMinusOneOctave) : std::to_string(octave - 1);
}

std::string CTalkEvent::eventName(const tagAEFORM& record)
{
    if (record.kind() == AeKind::ControlChange)
        return controllerName(record.u8(tagAEFORM::kPayloadOffset));
    return std::string(kindName(record.kind()));
}

std::string CTalkEvent::eventField(const tagAEFORM& r, int column)
{
    if (column < 0)
        return {};
    switch (r.kind()) {
    case Note:
        return noteField(r, column);
    case PolyPressure:
        return pick(r, column, {"ノート %d", "バリュー %d"});
    case ControlChange:
        return controlChangeField(r, column);
    case ProgramChange: {
        const long long program = fieldNumber(r, 0);
        return fill("%d %s", {number(program + 1), std::string(programName(static_cast<int>(program)))});
    }
    case ChannelPressure:
    case PortSelect:
    case SequenceNumber:
        return fill("%d", {number(fieldNumber(r, 0))});
    case PitchBend:
    case Tempo:
        return fill("%.3f", {decimal3(fieldValue(r, 0))});
    case SmpteOffset:
        return pick(r, column, {"タイプ %d", "%d時", "%d分", "%d秒", "%dフレーム", "フラクショナルフレーム %d"});
    case TimeSignature:
        return pick(r, column, {"ニューメレーター %d", "デノミネーター %d"});
    case KeySignature:
        return pick(r, column, {"シャープフラット %d", "長短 %d"});
    case Staff:
        return pick(r, column, {"クレフ上段 %d", "クレフ下段 %d", "トップ %d", "ギャップ %d", "ボトム %d"});
    case Beam:
        return pick(r, column, {"開始位置 %d", "終了位置 %d"});
    case BarLine:
        return fill("タイプ %d", {number(fieldNumber(r, 0))});
    case Rest:
        return pick(r, column, {"位置 %d"});
    case Dynamics:
        return pick(r, column, {"タイプ %d", "位置 %d", "幅 %d"});
    case Ornament:
        return pick(r, column, {"タイプ %d", "アトリビュート %d", "位置 %d", "幅 %d"});
    case Tie:
    case Slur:
        return pick(r, column, {"幅 %d", "位置Y0 %d", "位置Y1 %d", "位置Y2 %d", "位置Y3 %d", "位置X0 %d", "位置X1 %d"});
    case Bracket:
        return pick(r, column, {"タイプ %d", "開始位置 %d", "終了位置 %d"});
    case Expression:
    case OtherSymbol:
        return pick(r, column, {"タイプ %d", "位置 %d"});
    case ChannelPrefix:
        return fill("%d", {number(fieldNumber(r, 0, 1))});
    default:
        return {};
    }
}

void CTalkEvent::talkEventName(const tagAEFORM& record, std::string_view prefix)
{
    speak(std::string(prefix) + eventName(record));
}

void CTalkEvent::talkControllerName(const tagAEFORM& record, std::string_view prefix)
{
    speak(std::string(prefix) + controllerName(record.u8(4)));
}

void CTalkEvent::talkEventField(const tagAEFORM& record, int column)
{
    const std::string text = eventField(record, column);
    if (!text.empty())
        speak(text);
}

void CTalkEvent::talkFirstChar(std::string_view text)
{
    // A text that starts with no whole character (a stray or cut-off byte
    // sequence) says nothing.
    const std::string_view first = utf8::firstChars(text, 1);
    if (!first.empty() && utf8::isValid(first))
        Zorod::talk(first);
}

void CTalkEvent::talkDoubleByteChar(std::string_view text)
{
    // Texts are UTF-8 inside, so the wide character is one code point, however many bytes it takes.
    talkFirstChar(text);
}

void CTalkEvent::talkHexByte(const std::uint8_t* byte)
{
    if (!byte) {
        Zorod::talk("??");
        return;
    }
    char buffer[3];
    std::snprintf(buffer, sizeof buffer, "%02x", *byte);
    Zorod::talk(buffer);
}
