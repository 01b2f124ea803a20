#pragma once
// The program as an operator installs it: its default scripts (data/scripts), a company of the
// integration kit's stand-in made with adkctl, and a settings root pointed at it by the
// provisioning run; with helpers to set a setting, read the company's registers and list a work
// folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/adk/adk_test_support.h"
#include "tests/app/installed_program_fixture.h"

namespace tv::test {

namespace fs = std::filesystem;

inline std::string Fixture(const std::string& relative) {
    return std::string(TV_FIXTURES_DIR) + "/" + relative;
}

// Writes `bytes` to the file at `path`, creating its folder.
inline void WriteFile(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Occurrences of `part` in `text`.
inline size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class InstallationFixture : public InstalledProgramFixture {
protected:
    // Sets `key` of the settings section `section`, which the provisioning run has written.
    void Set(const std::string& section, const std::string& key, const std::string& value) {
        const std::string path = Root("tollvane.ini");
        std::string ini = dir.Read(path), out;
        bool inside = false, found = false;
        for (size_t at = 0; at < ini.size();) {
            size_t end = ini.find("\r\n", at);
            end = end == std::string::npos ? ini.size() : end + 2;
            std::string line = ini.substr(at, end - at);
            at = end;
            if (line.starts_with("[")) inside = line.starts_with("[" + section + "]");
            if (inside && line.starts_with(key + "=")) {
                line = key + "=" + value + "\r\n";
                found = true;
            }
            out += line;
        }
        ASSERT_TRUE(found) << section << "." << key;
        WriteFile(path, out);
    }

    // The records of a kit table of the company (by default the installed one) as adkctl prints
    // them.
    std::string Dump(const std::string& table, const std::string& company = "") {
        const std::string log = dir.Path("dump.txt");
        EXPECT_EQ(RunAdkctl({"dump", company.empty() ? Company() : company, table}, log), 0) << table;
        return dir.Read(log);
    }
    // The number of records of a kit table (rows of documents are indented).
    size_t Records(const std::string& table) {
        std::istringstream dump(Dump(table));
        size_t n = 0;
        for (std::string line; std::getline(dump, line);)
            if (!line.empty() && line[0] != ' ') ++n;
        return n;
    }

    // The names of the files in a work folder below the settings root.
    std::vector<std::string> Files(const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(Root(folder)))
            names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

}  // namespace tv::test
