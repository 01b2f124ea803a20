#pragma once
// The default job scripts of an installation. They are shipped as data in
// <prefix>/share/tollvane/scripts, found from the program's own folder (<prefix>/lib/tollvane), and
// the provisioning run copies them into the settings root's "scripts" folder where they are
// missing. They are never put beside the program: a "scripts" folder there would be the script
// folder of every instance and hide the operator's own.

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kDefaultScriptsFromProgram = "../../share/tollvane/scripts/";

// The installation's folder of default scripts for a program in `programFolder`, with a trailing
// delimiter; a program that is not installed has none there.
std::string InstalledDefaultScriptsFolder(std::string_view programFolder);

// Copies every file below `source` that is missing at the same place below `target`, making the
// folders it needs, and logs each copy; a file already there stays as the operator left it. A
// `source` that does not exist copies nothing; a copy that fails raises.
void CopyMissingDefaultScripts(const std::string& source, const std::string& target);

}  // namespace tv
