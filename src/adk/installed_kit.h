#pragma once
// Where an installation of the program keeps the integration kit's stand-in. The installation puts
// the program in <prefix>/lib/tollvane and the kit in the folder "kit" beside it, so an installed
// program finds its kit from its own location, wherever the prefix lies, without an "Adk.ini".

#include <string>
#include <string_view>

namespace tv {

inline constexpr std::string_view kInstalledKitFolderName = "kit";

// The installation's kit folder of a program in `programFolder`, with a trailing delimiter, when
// it holds "Adk.dll"; else an empty text.
std::string InstalledKitFolder(std::string_view programFolder);

}  // namespace tv
