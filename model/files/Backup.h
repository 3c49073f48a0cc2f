#pragma once

// The automatic backup: while the user edits, the current score and its song
// are saved every few edits as a music file in the user's own backup folder.
// A normal exit deletes the backup; after a crash it stays, and the first
// score of the next run finds the newest one and offers it. One process-wide
// object; every undo step begun, every undo and every redo is one tick.

#include "platform/files/DataFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The stored form of the backup choices: "%d:%d:%s" with the generation
// number, the interval and the base name, as the value "BackupFile" of the
// section "Settings".
struct BackupSetting {
    static constexpr const char* kDefaultBaseName = "_backup";
    static constexpr const char* kSection = "Settings";
    static constexpr const char* kEntry = "BackupFile";

    std::string baseName = kDefaultBaseName;
    std::uint16_t generation = 0;
    std::uint16_t interval = 10;

    // Nothing when the text is not of that form (the defaults then stand).
    static std::optional<BackupSetting> parse(std::string_view text);
    std::string format() const;
    // The generation of the next run: one more, from 100 back to 0.
    std::uint16_t nextGeneration() const { return generation < 100 ? static_cast<std::uint16_t>(generation + 1) : 0; }
};

class Backup {
public:
    static constexpr int kDefaultInterval = 10;

    static Backup& instance();
    // Back to the state at construction (tests).
    void reset();

    // Applies the stored setting at start-up: the next generation, the path and
    // the interval, and writes the setting back with the new generation.
    void applyStoredSetting();
    // Stores a new interval (0 switches backups off) with the same generation and name.
    void storeInterval(int interval);

    // Chooses the per-user backup folder and the file path. A base name that
    // is not a plain file name is replaced by the default.
    void setPath(std::string_view baseName, int generation);
    const std::filesystem::path& folder() const { return m_folder; }
    const std::filesystem::path& path() const { return m_path; }
    const std::string& baseName() const { return m_baseName; }
    int interval() const { return m_interval; }
    void setInterval(int interval) { m_interval = interval; }
    int counter() const { return m_counter; }

    // Counts one edit and writes the backup when due.
    void tick();
    // The folder and base name are set and the backup file exists.
    bool exists() const;
    // The newest backup of the base name; older ones (of this user only) are
    // deleted. A backup that a running program still holds (its own current
    // backup) is neither offered nor deleted. The leftovers of backup saves
    // killed in the middle are removed. Nothing when there is none.
    std::optional<std::filesystem::path> findLatest();
    // Deletes the named file in the backup folder (a plain file name only).
    void deleteFile(std::string_view fileName);
    // Deletes the current backup file (a normal exit).
    void deleteCurrent();

private:
    Backup() = default;
    bool write();
    // The base name followed by anything and ".tdm".
    bool isBackupName(std::string_view name) const;

    std::filesystem::path m_folder;
    std::filesystem::path m_path;
    std::string m_baseName;
    int m_generation = 0;
    int m_counter = 0;
    int m_interval = kDefaultInterval;
    // Held on the current backup file while this program runs, so that
    // another running program's look for crash leftovers passes it by.
    platform::FileLock m_held;
};
