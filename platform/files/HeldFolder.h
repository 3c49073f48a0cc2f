#pragma once

// A working folder of one run of the program: made fresh, open to nobody
// else, and held (locked) while the object lives, so that a program starting
// meanwhile knows it is in use. What a killed run left, no running program
// holds: removeStaleFolders finds and removes it.

#include <filesystem>
#include <string_view>

namespace platform {

class HeldFolder {
public:
    HeldFolder() = default;
    // Removes the folder and everything in it.
    ~HeldFolder() { remove(); }
    HeldFolder(const HeldFolder&) = delete;
    HeldFolder& operator=(const HeldFolder&) = delete;

    // Makes the folder below `parent`: its name is `prefix` and six random
    // characters, its mode 0700. False when it cannot be made.
    bool create(const std::filesystem::path& parent, std::string_view prefix);
    // Empty until made.
    const std::filesystem::path& path() const { return path_; }
    void remove();

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

// Removes the folders below `parent` named `prefix` and six characters that
// are this user's own (not links) and that no running program holds, with
// everything in them. Answers the number removed.
int removeStaleFolders(const std::filesystem::path& parent, std::string_view prefix);

} // namespace platform
