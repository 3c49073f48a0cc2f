#include "musicxml/MusicXmlStrings.h"

#include "platform/strings/StringTable.h"

#include <array>

namespace musicxml_strings {
namespace {

constexpr std::array<platform::StringEntry, 4> kStrings { {
    { kImportResultTitle, "MusicXMLインポート結果", "Result of Importing MusicXML " },
    { kJavaNeeded, "この機能を使うには、パソコンにJava Runtime Environment\nをインストールする必要があります。",
        "To use this function, Java Runtime Environment must be installed at first." },
    { kToolNotStarted, "変換ツールを起動できませんでした。\n", "The conversion tool could not be started.\n" },
    { kToolTimedOut, "変換ツールが制限時間内に終わらなかったため、中止しました。",
        "The conversion tool did not finish in its time limit and was stopped." },
} };

} // namespace

void registerStrings()
{
    platform::StringTable::registerStrings(kStrings);
}

std::string load(int id)
{
    return platform::StringTable::load(id);
}

} // namespace musicxml_strings
