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

// The user's private folder for what lives only while programs run (the
// shared song store): $XDG_RUNTIME_DIR/Dotwen when $XDG_RUNTIME_DIR is an
// absolute path to a folder of this user open to nobody else, else
// runtime/ in the user's data folder. No other user can make or replace a
// file in it. Empty when no such folder can be had.
std::filesystem::path runtimeFolder();

} // namespace platform
