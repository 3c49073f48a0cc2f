#include "midiedit/CTalkEvent.h"

#include "libs/dwmms/MmsUtil.h"
#include "libs/dwmms/tagAEFORM.h"
#include "platform/mmtimer/MmTimer.h"
#include "platform/speech/Zorod.h"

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
constexpr auto kKindNames = std::to_array<std::pair<int, std::string_view>>({
    {0, "ノップ"}, {1, "ノート"}, {2, "Error MissingNoteOn"}, {3, "Error MissingNoteOff"},
    {10, "ポリフォニックアフタータッチ"}, {12, "プログラムチェンジ"}, {13, "チャンネルアフタータッチ"},
    {14, "ピッチ"}, {15, "システムエクスクルーシブ"}, {16, "テンポ"}, {17, "エスエムピーティーイー"},
    {18, "タイムシグネチャー"}, {19, "キーシグネチャー"}, {20, "シーケンサー定義イベント"}, {21, "ポートセレクト"},
    {27, "モードメッセージ"}, {64, "スタッフ"}, {65, "れんこう"}, {66, "小節線"}, {67, "テンポ表示"},
    {68, "休符"}, {71, "強弱記号"}, {72, "装飾記号"}, {73, "タイ"}, {74, "スラー"}, {75, "ブラケット"},
    {76, "文字"}, {77, "標語"}, {78, "表情記号"}, {79, "その他の記号"}, {80, "シーケンスナンバー"},
    {81, "テキスト"}, {82, "コピーライト"}, {83, "シーケンストラック名"}, {84, "楽器名"}, {85, "歌詞"},
    {86, "マーカー"}, {87, "キューポイント"}, {88, "チャンネルプリフィックス"}, {95, "その他のメタイベント"},
    {127, "エンドオブデータ"},
});
constexpr std::string_view kOtherEvent = "その他のイベント";
constexpr int kControlChangeKind = 11;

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

// One field "label %d" of the record at a column, or nothing.
struct Field {
    std::string_view pattern;
    long long value;
};

std::string noteField(const tagAEFORM& r, int column)
{
    const int note = r.u8(8);
    switch (column) {
    case 0:
        return fill("ノート %d %s %s", {number(note), CTalkEvent::noteName(note), CTalkEvent::octaveName(note)});
    case 2:
        return fill("ベロシティー %d", {number(r.u8(9))});
    case 3:
        return fill("デュレーション %d", {number(r.i32(4))});
    default:
        return {};
    }
}

std::string controlChangeField(const tagAEFORM& r, int column)
{
    // Controller numbers from files may carry a high bit: only 7 bits name one.
    const int controller = r.u8(4) & 0x7F;
    constexpr int kPan = 10;
    if (column > 1)
        return {};
    if (controller == kPan)
        return fill("%d", {number(r.i8(8))});
    if (column == 1)
        return fill("%d LSB", {number(r.u8(9))});
    return fill(CTalkEvent::controllerValueForm(controller) == 2 ? "%d MSB" : "%d", {number(r.u8(8))});
}

std::string pick(int column, std::initializer_list<Field> fields)
{
    if (column < 0 || column >= static_cast<int>(fields.size()))
        return {};
    const Field& field = fields.begin()[column];
    return field.pattern.empty() ? std::string() : fill(field.pattern, {number(field.value)});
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
    const int kind = record.u8(0);
    if (kind == kControlChangeKind)
        return controllerName(record.u8(4));
    return std::string(kindName(kind));
}

std::string CTalkEvent::eventField(const tagAEFORM& r, int column)
{
    if (column < 0)
        return {};
    switch (r.u8(0)) {
    case 1:
        return noteField(r, column);
    case 10:
        return pick(column, {{"ノート %d", r.u8(4)}, {"バリュー %d", r.u8(8)}});
    case 11:
        return controlChangeField(r, column);
    case 12:
        return fill("%d %s", {number(r.u8(4) + 1), std::string(programName(r.u8(4)))});
    case 13:
        return fill("%d", {number(r.u8(8))});
    case 14:
    case 16:
        return fill("%.3f", {decimal3(r.f64(4))});
    case 17:
        return pick(column, {{"タイプ %d", r.u8(6)}, {"%d時", r.u8(7)}, {"%d分", r.u8(8)}, {"%d秒", r.u8(9)},
                                {"%dフレーム", r.u8(10)}, {"フラクショナルフレーム %d", r.u8(11)}});
    case 18: {
        unsigned short denominator = 0;
        DenomZET2Staff(r.u16(10), &denominator);
        return pick(column, {{"ニューメレーター %d", r.u8(8)}, {"デノミネーター %d", denominator}});
    }
    case 19:
        return pick(column, {{"シャープフラット %d", r.i8(4)}, {"長短 %d", r.u8(5)}});
    case 21:
        return fill("%d", {number(r.u8(4))});
    case 64:
        return pick(column, {{"クレフ上段 %d", r.u8(12)}, {"クレフ下段 %d", r.u8(13)}, {"トップ %d", r.u16(6)},
                                {"ギャップ %d", r.u16(8)}, {"ボトム %d", r.u16(10)}});
    case 65:
        return pick(column, {{"開始位置 %d", r.i16(8)}, {"終了位置 %d", r.i16(10)}});
    case 66:
        return fill("タイプ %d", {number(r.u8(4))});
    case 68:
        return pick(column, {{"位置 %d", r.u8(8)}});
    case 71:
        return pick(column, {{"タイプ %d", r.u8(12)}, {"位置 %d", r.i16(8)}, {"幅 %d", r.i32(4)}});
    case 72:
        return pick(column, {{"タイプ %d", r.u8(12)}, {"アトリビュート %d", r.u8(13)}, {"位置 %d", r.i16(8)},
                                {"幅 %d", r.i32(4)}});
    case 73:
    case 74:
        return pick(column, {{"幅 %d", r.i32(4)}, {"位置Y0 %d", r.u8(8)}, {"位置Y1 %d", r.u8(9)},
                                {"位置Y2 %d", r.u8(10)}, {"位置Y3 %d", r.u8(11)}, {"位置X0 %d", r.u8(12)},
                                {"位置X1 %d", r.u8(13)}});
    case 75:
        return pick(column, {{"タイプ %d", r.u16(12)}, {"開始位置 %d", r.u16(4)}, {"終了位置 %d", r.u16(6)}});
    case 78:
    case 79:
        return pick(column, {{"タイプ %d", r.u16(12)}, {"位置 %d", r.i16(8)}});
    case 80:
        return fill("%d", {number(r.u16(4))});
    case 88:
        return fill("%d", {number(r.u8(4) + 1)});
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

namespace {
// The length of the UTF-8 character the text starts with; 0 when the text
// starts with no whole character (a stray or cut-off byte sequence).
std::size_t firstCharLength(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 0;
    if (lead < 0x80)
        length = 1;
    else if (lead >= 0xC2 && lead < 0xE0)
        length = 2;
    else if (lead >= 0xE0 && lead < 0xF0)
        length = 3;
    else if (lead >= 0xF0 && lead < 0xF5)
        length = 4;
    if (length == 0 || length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}
} // namespace

void CTalkEvent::talkFirstChar(std::string_view text)
{
    if (text.empty())
        return;
    if (const std::size_t length = firstCharLength(text); length > 0)
        Zorod::talk(text.substr(0, length));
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
