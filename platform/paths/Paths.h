#pragma once

// Folders the program uses: where its shipped data lies, and the user's own
// data, configuration and temporary folders (XDG base directories).

#include <filesystem>

namespace platform {

// The folder of the running executable; Dictionary.csv, explain/ and the other
// shipped data lie beside the program (the build copies them there too).
std::filesystem::path programFolder();

// $XDG_DATA_HOME/Dotwen, else ~/.local/share/Dotwen. Missing folders are created with mode 0700.
std::filesystem::path userDataFolder();

// $XDG_CONFIG_HOME/Dotwen, else ~/.config/Dotwen. Missing folders are created with mode 0700.
std::filesystem::path configFolder();

// $TMPDIR when it is an absolute path to a folder, else /tmp, the folder for temporary files.
std::filesystem::path tempFolder();

} // namespace platform
