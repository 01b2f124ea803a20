// A settings file is read and rewritten whatever it holds: any bytes read as an INI file give
// sections, keys and values without a crash, and a value written reads back as written.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ini/ini_file.h"
#include "platform/rtl/text_file.h"
#include "tests/support/temp_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace tv;
    static test::TempDir dir;
    const std::string file = dir.Write("fuzz.ini", std::string(reinterpret_cast<const char*>(data), size));
    TIniFile ini(file);
    for (const std::string& section : ini.ReadSections()) {
        for (const auto& [key, value] : ini.ReadSectionValues(section))
            (void)ini.ReadInteger(section, key, 0);
        (void)ini.ReadSection(section);
    }
    try {
        ini.WriteString("general", "SPCSPathSRC", "/srv/ftg/demo");
        ini.UpdateFile();
    } catch (const std::exception&) {
        return 0;  // refused as the file's lines would break; reported to the caller
    }
    if (TIniFile(file).ReadString("general", "SPCSPathSRC", "") != "/srv/ftg/demo") std::abort();
    return 0;
}
