#pragma once

// Folders the program uses: where its shipped data lies, and the user's own
// data, configuration and temporary folders (XDG base directories).

#include <filesystem>

namespace platform {

// The folder of the running executable; Dictionary.csv, explain/ and the other
// shipped data lie beside the program (the build copies them there too).
std::filesystem::path programFolder();

// $XDG_DATA_HOME/Dotwen, else ~/.local/share/Dotwen. Created (mode 0700) when missing.
std::filesystem::path userDataFolder();

// $XDG_CONFIG_HOME/Dotwen, else ~/.config/Dotwen. Created (mode 0700) when missing.
std::filesystem::path configFolder();

// $TMPDIR, else /tmp (the place of the TEMP folder of the original program).
std::filesystem::path tempFolder();

} // namespace platform
