/*
 * Holds the Japanese and English instrument names for the program lists and picks one by program
 * number. The two tables run in parallel: the same index means the same program in both, and name
 * relies on this when it offers both texts to localeText. Index 0 is the "no program" choice,
 * which makes the index equal to the number printed at the start of each name. The data is
 * constant, so the lookup needs no set-up and has no order of calls.
 */
#include "dialogs/tables/InstrumentNames.h"

#include "platform/strings/StringTable.h"

namespace instrument_names {

// Position is meaning here: a name inserted or dropped in the middle shifts every later program by
// one. The array is declared with kCount elements, so an extra name fails to compile, while a
// missing one compiles and leaves an empty view at the end. The number inside the text is for the
// reader only; no code here parses it, so it has to be kept in step by hand.
const std::array<std::string_view, kCount> kJapanese = {
    "0(設定なし)", "1(アコースティックピアノ)", "2(ブライトピアノ)", "3(エレクトリックグランドピアノ)", "4(ホンキートンクピアノ)", "5(エレクトリックピアノ)",
    "6(エレクトリックピアノ 2)", "7(ハープシコード)", "8(クラビネット)", "9(チェレスタ)", "10(グロッケンシュピール)", "11(オルゴール)", "12(ヴィブラフォン)",
    "13(マリンバ)", "14(シロフォン)", "15(チューブラーベル)", "16(ダルシマー)", "17(ドローバーオルガン)", "18(パーカッシブオルガン)", "19(ロックオルガン)",
    "20(チャーチオルガン)", "21(リードオルガン)", "22(アコーディオン)", "23(ハーモニカ)", "24(タンゴアコーディオン)", "25(ナイロン弦アコースティックギター)",
    "26(スチール弦アコースティックギター)", "27(ジャズギター)", "28(クリーンギター)", "29(ミュートギター)", "30(オーバードライブギター)", "31(ディストーションギター)",
    "32(ギターハーモニクス)", "33(アコースティックベース)", "34(フィンガー・ベース)", "35(ピック・ベース)", "36(フレットレスベース)", "37(スラップベース 1)",
    "38(スラップベース 2)", "39(シンセベース 1)", "40(シンセベース 2)", "41(バイオリン)", "42(ヴィオラ)", "43(チェロ)", "44(コントラバス)", "45(トレモロ)",
    "46(ピッチカート)", "47(ハープ)", "48(ティンパニ)", "49(ストリングアンサンブル 1)", "50(ストリングアンサンブル 2)", "51(シンセストリングス 1)",
    "52(シンセストリングス 2)", "53(声　あー)", "54(声　おー)", "55(シンセヴォイス)", "56(オーケストラヒット)", "57(トランペット)", "58(トロンボーン)", "59(チューバ)",
    "60(ミュートトランペット)", "61(フレンチ･ホルン)", "62(ブラスセクション)", "63(シンセブラス 1)", "64(シンセブラス 2)", "65(ソプラノサックス)", "66(アルトサックス)",
    "67(テナーサックス)", "68(バリトンサックス)", "69(オーボエ)", "70(イングリッシュホルン)", "71(ファゴット)", "72(クラリネット)", "73(ピッコロ)", "74(フルート)",
    "75(リコーダー)", "76(パンフルート)", "77(瓶口)", "78(尺八)", "79(口笛)", "80(オカリナ)", "81(矩形波)", "82(ノコギリ歯状波)", "83(カリオペ)",
    "84(チフ)", "85(チャラング)", "86(声)", "87(5度和音付)", "88(シンセベース付)", "89(ファンタジア)", "90(ウォーム)", "91(ポリシンセ)", "92(クワイア)",
    "93(ボウ)", "94(メタリック)", "95(ハロー)", "96(スウィープ)", "97(雨)", "98(サウンドトラック)", "99(クリスタル)", "100(アトモスフィア)",
    "101(ブライトネス)", "102(ゴブリン)", "103(エコー)", "104(サイファイ)", "105(シタール)", "106(バンジョー)", "107(三味線)", "108(琴)",
    "109(カリンバ)", "110(バグパイプ)", "111(フィドル)", "112(シャハナーイ)", "113(ティンクルベル)", "114(アゴゴ)", "115(スチールドラム)", "116(ウッドブロック)",
    "117(太鼓)", "118(メロディックタム)", "119(シンセドラム)", "120(逆シンバル)", "121(ギターフレットノイズ)", "122(ブレスノイズ)", "123(海岸)",
    "124(鳥のさえずり)", "125(電話のベル)", "126(ヘリコプター)", "127(拍手)", "128(銃声)",
};

// Must keep the order of kJapanese. The names alone do not identify a program: 82 and 87 are both
// "Saw Wave", and only the number in front tells them apart.
const std::array<std::string_view, kCount> kEnglish = {
    "0(None)", "1(Piano 1)", "2(Piano 2)", "3(Piano 3)", "4(Honky-tonk)", "5(E.Piano 1)", "6(E.Piano 2)",
    "7(Harpsichord)", "8(Clav.)", "9(Celesta)", "10(Glockenspiel)", "11(Music Box)", "12(Vibraphone)", "13(Marimba)",
    "14(Xylophone)", "15(Tubular-bell)", "16(Santur)", "17(Organ 1)", "18(Organ 2)", "19(Organ 3)",
    "20(Church Org.1)", "21(Reed Organ)", "22(Accordion)", "23(Harmonica)", "24(Bandoneon)", "25(Nylon-str.Gt)",
    "26(Steel-str.Gt)", "27(Jazz Gt.)", "28(Clean Gt.)", "29(Muted Gt.)", "30(Overdrive Gt)", "31(DistortionGt)",
    "32(Gt.Harmonics)", "33(Acoustic Bs.)", "34(Fingered Bs.)", "35(Picked Bs.)", "36(Fretless Bs.)",
    "37(Slap Bass 1)", "38(Slap Bass 2)", "39(Synth Bass 1)", "40(Synth Bass 2)", "41(Violin)", "42(Viola)",
    "43(Cello)", "44(Contrabass)", "45(Tremolo Str)", "46(PizzicatoStr)", "47(Harp)", "48(Timpani)", "49(Strings)",
    "50(Slow Strings)", "51(Syn.Strings1)", "52(Syn.Strings2)", "53(Choir Aahs)", "54(Voice Oohs)", "55(SynVox)",
    "56(OrchestraHit)", "57(Trumpet)", "58(Trombone)", "59(Tuba)", "60(MutedTrumpet)", "61(French Horn)", "62(Brass)",
    "63(Synth Brass1)", "64(Synth Brass2)", "65(Soprano Sax)", "66(Alto Sax)", "67(Tenor Sax)", "68(Baritone Sax)",
    "69(Oboe)", "70(English Horn)", "71(Bassoon)", "72(Clarinet)", "73(Piccolo)", "74(Flute)", "75(Recorder)",
    "76(Pan Flute)", "77(Bottle Blow)", "78(Shakuhachi)", "79(Whistle)", "80(Ocarina)", "81(Square Wave)",
    "82(Saw Wave)", "83(Syn.Calliope)", "84(Chiffer Lead)", "85(Charang)", "86(Solo Vox)", "87(Saw Wave)",
    "88(Bass & Lead)", "89(Fantasia)", "90(Warm Pad)", "91(Polysynth)", "92(Space Voice)", "93(Bowed Glass)",
    "94(Metal Pad)", "95(Halo Pad)", "96(Sweep Pad)", "97(Ice Rain)", "98(Soundtrack)", "99(Crystal)",
    "100(Atmosphere)", "101(Brightness)", "102(Goblin)", "103(Echo Drops)", "104(Star Theme)", "105(Sitar)",
    "106(Banjo)", "107(Shamisen)", "108(Koto)", "109(Kalimba)", "110(Bag Pipe)", "111(Fiddle)", "112(Shanai)",
    "113(Tinkle Bell)", "114(Agogo)", "115(Steel Drums)", "116(Woodblock)", "117(Taiko)", "118(Melo. Tom 1)",
    "119(Synth Drum)", "120(Reverse Cym.)", "121(Gt.FretNoise)", "122(Breath Noise)", "123(Seashore)", "124(Bird)",
    "125(Telephone)", "126(Helicopter)", "127(Applause)", "128(Gun Shot)",
};

// The result is a view of a string literal, so it stays valid for the whole run and the caller
// need not copy it.
std::string_view name(int program)
{
    // Both ends are tested before the cast below, because a negative program would turn into a
    // huge index. With kCount at 129 the last accepted program is 128, "Gun Shot".
    if (program < 0 || program >= kCount)
        return {};
    const auto index = static_cast<std::size_t>(program);
    return platform::localeText(kJapanese[index], kEnglish[index]);
}

} // namespace instrument_names
