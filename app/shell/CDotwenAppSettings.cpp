// The start-up chain of the settings: each key group is read into the settings
// record, and the chain's values are written back in their normal form at once.

#include "app/common/AppSettings.h"
#include "app/shell/CDotwenApp.h"
#include "model/files/Backup.h"
#include "model/lines/ScBPrinterLayout.h"
#include "model/symbols/SymbolDescription.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Counted in bytes, and applied in readBackupFile after the name has been cut at its first white
// space.
constexpr std::size_t kMaxBackupNameLength = 199;

// The numbers of a value "a:b:c" as the run-time scan reads them: the
// missing ones keep their defaults, a number that does not parse reads as 0
// and ends the scan.
std::vector<long> scanNumbers(const std::string& text, std::vector<long> values)
{
    const char* p = text.c_str();
    for (std::size_t i = 0; i < values.size() && *p != '\0'; ++i) {
        char* end = nullptr;
        const long number = std::strtol(p, &end, 10);
        // strtol leaves `end` at the start when it finds no digits. The 0 stored here replaces the
        // default, unlike a number that is simply absent.
        if (end == p) {
            values[i] = 0;
            break;
        }
        values[i] = number;
        p = end;
        // Anything but a colon after a number ends the scan, so "7abc:4" yields 7 and leaves the
        // second default in place.
        if (*p != ':')
            break;
        ++p;
    }
    return values;
}

// Gathers the chain's values for one write of the settings file after it.
class ChainWriter {
public:
    void string(std::string_view key, std::string_view value)
    {
        // Both views are copied into owned strings, because callers pass temporaries from
        // formatText that are gone before write() runs.
        m_entries.push_back({std::string(key), std::string(value)});
    }
    bool write() const { return settings::writeStrings(m_entries); }

private:
    std::vector<platform::IniFile::Entry> m_entries;
};

// Set only while readSettings runs, and points to a local object there. Null means that no chain
// is collecting values.
ChainWriter* s_writer = nullptr;

// Inside the chain the value is only queued, and a failure shows up at the final write. Outside
// it, as when writeBackupFile or writeDefaultViewColors is called on its own, the value is written
// and a failure reported at once.
void writeBack(std::string_view key, std::string_view value)
{
    if (s_writer)
        s_writer->string(key, value);
    else if (!settings::writeString(key, value))
        settings::reportWriteFailure();
}

} // namespace

// Each reader parses its key, fills the settings record and queues the normalized text through
// writeBack, and one write at the end stores the whole batch. The result is true even when that
// write fails, since the failure is only reported.
bool CDotwenApp::readSettings()
{
    ChainWriter writer;
    s_writer = &writer;
    AppSettings::instance().app = this;
    readBPrinterLayout();
    readTransMessageLevel();
    readInputDotsMode();
    readBackupFile();
    readTransHeaderAuto();
    readBPrinterPortNo();
    readViewColors();
    readSerialPorts();
    // Must be cleared before `writer` goes out of scope, or a later writeBack would use a dangling
    // pointer.
    s_writer = nullptr;
    if (!writer.write())
        settings::reportWriteFailure();
    return true;
}

void CDotwenApp::readBPrinterLayout()
{
    const std::vector<long> layout = scanNumbers(settings::readString("BPrinterLayout"), {3, 1});
    const std::vector<long> size = scanNumbers(settings::readString("BPrinterColLine"), {32, 22});
    BPrinterSettings& embosser = currentBPrinterSettings();
    embosser.model = static_cast<int>(layout[0]);
    embosser.paper = static_cast<int>(layout[1]);
    embosser.cells = static_cast<int>(size[0]);
    embosser.lines = static_cast<int>(size[1]);
    // Stored values outside the embosser table read as the nearest consistent set.
    ScBPrinterLayout::normalize(embosser.model, embosser.paper, embosser.cells, embosser.lines);
    writeBack("BPrinterLayout", formatText("%d:%d", embosser.model, embosser.paper));
    writeBack("BPrinterColLine", formatText("%d:%d", embosser.cells, embosser.lines));
}

void CDotwenApp::readTransMessageLevel()
{
    AppSettings& s = AppSettings::instance();
    const std::vector<long> values = scanNumbers(settings::readString("TransMessageLevel"), {3, 1});
    // The cast keeps the low 16 bits, so a stored 65539 becomes 3, and the write-back below then
    // stores the reduced value.
    s.messageLevel = static_cast<std::uint16_t>(values[0]);
    s.messageLevelOption = static_cast<std::int32_t>(values[1]);
    writeBack("TransMessageLevel", formatText("%d:%d", s.messageLevel, s.messageLevelOption));
}

void CDotwenApp::readInputDotsMode()
{
    AppSettings& s = AppSettings::instance();
    s.inputDotsMode = static_cast<std::int32_t>(scanNumbers(settings::readString("InputDotsMode"), {0})[0]);
    // Taken as raw text, without scanNumbers, and written back unchanged.
    s.inputDotsFreeKey = settings::readString("InputDotsFreeKey");
    writeBack("InputDotsMode", formatText("%d", s.inputDotsMode));
    writeBack("InputDotsFreeKey", s.inputDotsFreeKey);
}

// The setting has the form number:interval:name. "7:15:song two" gives 7, 15 and "song", and
// writeBackupFile then moves the number on to 8, so every run of the chain advances it. An empty
// setting gives 0, 10 and "_backup".
void CDotwenApp::readBackupFile()
{
    const std::string text = settings::readString("BackupFile");
    const std::vector<long> numbers = scanNumbers(text, {0, 10});
    std::string name = "_backup";
    const auto first = text.find(':');
    // Only the first two colons separate fields; later ones stay part of the name.
    const auto second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
    if (second != std::string::npos) {
        std::string rest = text.substr(second + 1);
        // The unsigned char parameter matters: std::isspace is undefined for negative values,
        // which bytes of non-ASCII names can be where char is signed.
        const auto blank = std::find_if(rest.begin(), rest.end(), [](unsigned char c) { return std::isspace(c); });
        rest.erase(blank, rest.end());
        if (rest.size() > kMaxBackupNameLength)
            rest.resize(kMaxBackupNameLength);
        // A name that is empty or starts with white space leaves the default in place.
        if (!rest.empty())
            name = rest;
    }
    writeBackupFile(name, static_cast<int>(numbers[0]), static_cast<int>(numbers[1]));
}

bool CDotwenApp::writeBackupFile(const std::string& baseName, int number, int interval)
{
    // 99 goes to 100 and 100 wraps to 0, so the numbers cycle through 0 to 100.
    const int next = number <= 99 ? number + 1 : 0;
    Backup& backup = Backup::instance();
    backup.setPath(baseName, next);
    backup.setInterval(interval);
    AppSettings& s = AppSettings::instance();
    // The backup keeps only a plain file name; the setting stores what it kept.
    s.backupName = backup.baseName();
    s.backupNumber = static_cast<std::uint16_t>(next);
    s.backupInterval = static_cast<std::uint16_t>(interval);
    writeBack("BackupFile", formatText("%d:%d:%s", next, interval, s.backupName.c_str()));
    return true;
}

void CDotwenApp::readTransHeaderAuto()
{
    AppSettings& s = AppSettings::instance();
    s.transHeaderAuto = static_cast<std::int32_t>(scanNumbers(settings::readString("TransHeaderAuto"), {1})[0]);
    writeBack("TransHeaderAuto", formatText("%d", s.transHeaderAuto));
}

void CDotwenApp::readBPrinterPortNo()
{
    AppSettings& s = AppSettings::instance();
    s.embosserPort = static_cast<std::int32_t>(scanNumbers(settings::readString("BPrinterPortNo"), {0})[0]);
    writeBack("BPrinterPortNo", formatText("%d", s.embosserPort));
}

void CDotwenApp::readViewColors()
{
    const std::string text = settings::readString("ViewColors");
    // Only a wholly empty setting brings in the default colours. A short list such as "255" sets
    // the first colour and leaves the others at 0.
    if (text.empty()) {
        writeDefaultViewColors();
        return;
    }
    AppSettings& s = AppSettings::instance();
    const std::vector<long> colors = scanNumbers(text, std::vector<long>(AppSettings::kViewColorCount, 0));
    std::string stored;
    for (int i = 0; i < AppSettings::kViewColorCount; ++i) {
        s.viewColors[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(colors[static_cast<std::size_t>(i)]);
        // The colon goes before every value except the first, which gives the form scanNumbers
        // reads back.
        stored += (i ? ":" : "") + formatText("%ld", colors[static_cast<std::size_t>(i)]);
    }
    writeBack("ViewColors", stored);
}

// Replaces all view colours in the settings record as well as the stored text, so it also works as
// a reset outside the start-up chain.
bool CDotwenApp::writeDefaultViewColors()
{
    AppSettings& s = AppSettings::instance();
    s.viewColors = AppSettings::kDefaultViewColors;
    std::string stored;
    for (std::size_t i = 0; i < s.viewColors.size(); ++i)
        stored += (i ? ":" : "") + formatText("%ld", static_cast<long>(s.viewColors[i]));
    writeBack("ViewColors", stored);
    return true;
}

// Keys count from COM1 while the array counts from 0, hence the n - 1. A port without a setting
// reads as five zeros and is written back as "0:0:0:0:0", so each key exists after a successful
// write.
void CDotwenApp::readSerialPorts()
{
    AppSettings& s = AppSettings::instance();
    for (int n = 1; n <= AppSettings::kSerialPortCount; ++n) {
        const std::string key = "COM" + std::to_string(n);
        // Stored as baud, data bits, flow control, parity, stop bits.
        const std::vector<long> v = scanNumbers(settings::readString(key), {0, 0, 0, 0, 0});
        SerialPortSetting& port = s.serialPorts[static_cast<std::size_t>(n - 1)];
        port.baud = static_cast<int>(v[0]);
        port.dataBits = static_cast<int>(v[1]);
        port.flowControl = static_cast<int>(v[2]);
        port.parity = static_cast<int>(v[3]);
        port.stopBits = static_cast<int>(v[4]);
        writeBack(key, formatText("%d:%d:%d:%d:%d", port.baud, port.dataBits, port.flowControl, port.parity,
                           port.stopBits));
    }
}
