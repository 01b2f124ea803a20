// Numbers the kit hands out when two processes add to one company at once: each counts the next
// number while its write holds the company, so neither is refused a number the kit chose.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "kit_library.h"

namespace tv::kit_test {
namespace {

constexpr int kAddsPerProcess = 150;

// In a child process: opens the company, waits for the start signal, adds customers without a
// number (each on its own, or held with the given AdkHoldWrites mode) and ends with the number of
// refused adds.
[[noreturn]] void AddCustomers(const std::string& folder, int startSignal, int process, int hold) {
    int refused = 0;
    if (K().Open("", folder.c_str()).lRc != 0) ::_exit(100);
    char go;
    if (::read(startSignal, &go, 1) != 1) ::_exit(101);
    if (hold && K().HoldWrites(hold).lRc != 0) ::_exit(102);
    AdkHandle h = K().CreateData(0);
    for (int i = 0; i < kAddsPerProcess; ++i) {
        K().ResetStruct(h);
        // Appended: GCC 12 took a text put before a temporary string for a copy of impossible size.
        const std::string name =
            std::string("P").append(std::to_string(process)).append("-").append(std::to_string(i));
        K().SetStr(h, 1, name.c_str());
        if (K().Add(h).lRc != 0) ++refused;
    }
    if (hold && K().HoldWrites(0).lRc != 0) ++refused;
    K().DeleteStruct(h);
    K().Close();
    ::_exit(refused);
}

TEST(KitNumbering, TwoProcessesAddingToOneCompanyNeverGetANumberTheOtherTook) {
    // Each on its own; held and committed now and then; held until the end (an import's journal).
    for (int hold : {0, 1, 2}) {
        TempDir dir;
        const std::string folder = dir / "company";
        std::string output;
        ASSERT_EQ(RunAdkctl({"create", folder}, &output), 0) << output;
        ASSERT_EQ(RunAdkctl({"seed", folder, DemoFixture()}, &output), 0) << output;
        const std::string before = QueryText(folder + "/company.sqlite", "SELECT count(*) FROM kund");

        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        std::vector<pid_t> children;
        for (int process = 0; process < 2; ++process) {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                ::close(start[1]);
                AddCustomers(folder, start[0], process, hold);
            }
            children.push_back(pid);
        }
        ::close(start[0]);
        ASSERT_EQ(::write(start[1], "gg", 2), 2);  // both start at once
        ::close(start[1]);
        for (pid_t pid : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0) << "adds refused (hold mode " << hold << ")";
        }
        const std::string database = folder + "/company.sqlite";
        EXPECT_EQ(QueryText(database, "SELECT count(*) - " + before + " FROM kund"),
                  std::to_string(2 * kAddsPerProcess))
            << hold;
        EXPECT_EQ(QueryText(database, "SELECT count(DISTINCT kundnr) = count(*) FROM kund"), "1") << hold;
    }
}

}  // namespace
}  // namespace tv::kit_test
