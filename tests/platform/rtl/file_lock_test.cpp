/*
 * Checks the lock taken around replacing a file: two processes that update one counter file under
 * it lose no update, and a second lock that waits past its limit raises an input/output error
 * naming the file. The first test forks, so it relies on the lock holding between processes, not
 * only between threads.
 */
#include "platform/rtl/file_lock.h"

#include <gtest/gtest.h>

#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "platform/rtl/exception.h"
#include "platform/rtl/text_file.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

// Reads the count in the file, adds one and replaces the file, `times` times, each under the lock.
void CountUnderTheLock(const std::string& file, int times) {
    for (int i = 0; i < times; ++i) {
        TReplacedFileLock lock(file);
        const std::string text = ReadFileBytes(file);
        // An empty file, as made by the first lock, counts as zero.
        const int count = text.empty() ? 0 : std::stoi(text);
        WriteFileBytesReplacing(file, std::to_string(count + 1), TReplaceSync::Lazy);
    }
}

TEST(ReplacedFileLock, TwoProcessesChangingOneFileNeverLoseAChange) {
    test::TempDir dir;
    const std::string file = dir.Path("count.txt");  // made by the first lock
    constexpr int kTimes = 300;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child turns any exception into a nonzero status and leaves through _exit, so it runs
    // none of the parent copy's test code or exit handlers.
    if (child == 0) {
        int status = 0;
        try {
            CountUnderTheLock(file, kTimes);
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    CountUnderTheLock(file, kTimes);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Both processes add 300 each; any lost update would leave a count below 600.
    EXPECT_EQ(ReadFileBytes(file), std::to_string(2 * kTimes));
}

TEST(ReplacedFileLock, ALockHeldTooLongIsRefusedNamingTheFile) {
    test::TempDir dir;
    const std::string file = dir.Write("settings.ini", "[a]\r\n");
    TReplacedFileLock held(file);
    try {
        TReplacedFileLock second(file, std::chrono::milliseconds(50));
        ADD_FAILURE() << "locked twice";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Kan inte låsa filen \"" + file + "\". En annan process har hållit den för länge");
    }
    EXPECT_THROW(TReplacedFileLock(dir.Path("no/folder/settings.ini")), EInOutError);
}

}  // namespace
}  // namespace tv
