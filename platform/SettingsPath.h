#pragma once
#include <string>

namespace snaplark {

// The settings file: the executable's path with its extension replaced by
// ".INI" (snaplark -> snaplark.INI beside it) when that file exists or its
// folder can be written; otherwise, for an installed read-only program,
// $XDG_CONFIG_HOME/snaplark/snaplark.INI (~/.config when unset). The
// executable is found through /proc/self/exe, else through argv0.
std::string SettingsPath(const char* argv0 = nullptr);

// The executable path with its extension (if any) replaced by ".INI".
std::string IniPathBesideExecutable(const std::string& executable);

// The rule above with its inputs given: `xdgConfigHome` and `home` as the
// environment holds them (nullptr when unset).
std::string ChooseSettingsPath(const std::string& executable, const char* xdgConfigHome,
                               const char* home);

}  // namespace snaplark
