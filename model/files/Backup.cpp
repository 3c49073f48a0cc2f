/*
 * Keeps one backup file of the score being edited and finds those left behind by earlier runs.
 * applyStoredSetting() reads the saved choices, advances the generation and fixes the path; until
 * setPath() has run, ticks write nothing and the delete calls delete nothing. Each tick() counts
 * towards the interval and may call write(), which saves through a CDWArchive and leaves the lock
 * in m_held. That lock lets findLatest() pass over a live backup, and deleteCurrent() gives it up
 * after removing the file.
 */
#include "model/files/Backup.h"

#include "model/files/CDWArchive.h"
#include "model/score/CurrentScore.h"
#include "model/score/Score.h"
#include "model/ModelServices.h"
#include "platform/files/DataFile.h"
#include "platform/paths/Paths.h"
#include "platform/profile/Profile.h"

#include <charconv>
#include <cstdio>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kBackupFolderName = "backup";
constexpr std::string_view kExtension = ".tdm";

// The whole text must be a decimal number up to 65535: from_chars takes no sign, space or empty
// text here, and the end check refuses a tail as in "10x". On failure value is untouched.
bool parseNumber(std::string_view text, std::uint16_t& value)
{
    unsigned number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end != text.data() + text.size() || number > 0xffff)
        return false;
    value = static_cast<std::uint16_t>(number);
    return true;
}

// A name that stays inside the backup folder: no folder part, not "." or "..".
bool isPlainFileName(std::string_view name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

} // namespace

std::optional<BackupSetting> BackupSetting::parse(std::string_view text)
{
    const auto first = text.find(':');
    if (first == std::string_view::npos)
        return std::nullopt;
    const auto second = text.find(':', first + 1);
    if (second == std::string_view::npos)
        return std::nullopt;
    BackupSetting setting;
    if (!parseNumber(text.substr(0, first), setting.generation)
        || !parseNumber(text.substr(first + 1, second - first - 1), setting.interval))
        return std::nullopt;
    // Only the first two colons split, so the base name may hold more: "3:10:a:b" gives generation
    // 3, interval 10 and the name "a:b".
    setting.baseName = std::string(text.substr(second + 1));
    return setting;
}

std::string BackupSetting::format() const
{
    return std::to_string(generation) + ":" + std::to_string(interval) + ":" + baseName;
}

Backup& Backup::instance()
{
    static Backup backup;
    return backup;
}

void Backup::reset()
{
    m_held.release();
    m_folder.clear();
    m_path.clear();
    m_baseName.clear();
    m_generation = 0;
    m_counter = 0;
    m_interval = kDefaultInterval;
}

void Backup::applyStoredSetting()
{
    const std::string stored =
        platform::Profile::GetProfileString(BackupSetting::kSection, BackupSetting::kEntry, "");
    BackupSetting setting = BackupSetting::parse(stored).value_or(BackupSetting{});
    // With "3:10:_backup" stored, this run gets generation 4, the file _backup_004.tdm and the
    // text "4:10:_backup" back in the profile.
    setting.generation = setting.nextGeneration();
    setPath(setting.baseName, setting.generation);
    // setPath() may have replaced the name by the default, so the name really in use is the one
    // stored.
    setting.baseName = m_baseName;
    m_interval = setting.interval;
    platform::Profile::WriteProfileString(BackupSetting::kSection, BackupSetting::kEntry, setting.format());
}

void Backup::storeInterval(int interval)
{
    m_interval = interval;
    BackupSetting setting;
    setting.baseName = m_baseName.empty() ? BackupSetting::kDefaultBaseName : m_baseName;
    setting.generation = static_cast<std::uint16_t>(m_generation);
    setting.interval = static_cast<std::uint16_t>(interval);
    platform::Profile::WriteProfileString(BackupSetting::kSection, BackupSetting::kEntry, setting.format());
}

void Backup::setPath(std::string_view baseName, int generation)
{
    m_baseName = isPlainFileName(baseName) ? std::string(baseName) : BackupSetting::kDefaultBaseName;
    m_generation = generation;
    // The user's own folder, open to nobody else: a shared temporary folder
    // would let other users read the score or plant files we later delete.
    m_folder = platform::userDataFolder() / kBackupFolderName;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%03d", generation);
    m_path = m_folder / (m_baseName + suffix + std::string(kExtension));
}

void Backup::tick()
{
    Score* score = CurrentScore::score();
    if (m_path.empty() || !score || !score->getView() || m_interval == 0)
        return;
    ++m_counter;
    std::error_code error;
    // With interval 10, ticks 10, 20 and so on write; a tick between them writes only while the
    // file does not exist, so the first edit can already make a backup. The test for a zero
    // interval above also keeps this remainder defined.
    if (m_counter % m_interval != 0 && fs::exists(m_path, error))
        return;
    write();
}

bool Backup::write()
{
    if (!platform::ensurePrivateFolder(m_folder))
        return false;
    CDWArchive archive(nullptr);
    archive.setSongStream(ModelServices::currentSong.get());
    if (!archive.createMusicFile(m_path))
        return false;
    try {
        if (!archive.writeScore(*CurrentScore::score()))
            return false;
    } catch (const ArchiveWriteError&) {
        return false;  // a text the format cannot hold: editing goes on, the old backup stays
    }
    return archive.flushAndClose(&m_held);
}

bool Backup::isBackupName(std::string_view name) const
{
    // The length test stops base name and extension from overlapping: with base name "a.tdm" the
    // file "a.tdm" starts and ends rightly but has 5 characters, not the 9 needed.
    return name.size() >= m_baseName.size() + kExtension.size() && name.starts_with(m_baseName)
        && name.ends_with(kExtension);
}

bool Backup::exists() const
{
    std::error_code error;
    return !m_folder.empty() && !m_baseName.empty() && fs::exists(m_path, error);
}

std::optional<fs::path> Backup::findLatest()
{
    if (m_folder.empty() || m_baseName.empty())
        return std::nullopt;
    // Saves of backups killed in the middle, of this run's name or another's.
    platform::removeStaleTemporaries(m_folder, [this](std::string_view name) { return isBackupName(name); });
    std::optional<fs::path> kept;
    fs::file_time_type keptTime{};
    std::error_code error;
    // A folder that cannot be opened sets the error at once and gives nothing; an error later on
    // ends the loop with the best file found so far.
    for (fs::directory_iterator it(m_folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path file = it->path();
        if (!isBackupName(file.filename().string()))
            continue;
        // Only our own regular files are candidates, and only they are ever
        // deleted; a backup that a running program holds is its live work.
        if (!platform::isOwnRegularFile(file) || platform::isHeldByLiveProcess(file))
            continue;
        std::error_code timeError;
        const fs::file_time_type time = fs::last_write_time(file, timeError);
        if (timeError)
            continue;
        std::error_code removeError;
        // Of two candidates the older is deleted, and on equal times the one met later. Times 5,
        // 3, 8 delete 3, then 5, and keep 8.
        if (kept && time <= keptTime) {
            fs::remove(file, removeError);
            continue;
        }
        if (kept)
            fs::remove(*kept, removeError);
        kept = file;
        keptTime = time;
    }
    return kept;
}

void Backup::deleteFile(std::string_view fileName)
{
    if (m_folder.empty() || !isPlainFileName(fileName))
        return;
    const fs::path file = m_folder / fileName;
    std::error_code error;
    if (platform::isOwnRegularFile(file))
        fs::remove(file, error);
}

void Backup::deleteCurrent()
{
    if (!m_path.empty())
        deleteFile(m_path.filename().string());
    // Released only after the delete, so that no other run sees the file unheld in between and
    // takes it for a leftover.
    m_held.release();
}
