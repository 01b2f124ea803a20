// The lock that keeps a second process's job out while one runs: waiting, saying who holds it,
// giving up after the wait, a folder locked as well as a file, and a second hold within one process.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "core/job_lock.h"
#include "tests/support/other_process_lock.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace tv {
namespace {

using namespace std::chrono_literals;

// The same checks run for a lock file and for a folder. With another process holding the path, a
// 200 ms Acquire gives up with false and calls its pump callback more than once; for the file the
// holder text begins "process <pid> sedan ", for the folder it is empty. Once released, a zero
// wait succeeds at once and JobLockHeld follows Acquire and Release.
TEST(JobLock, AnotherProcessHoldingTheLockIsWaitedForThenGivenUpOn) {
    test::TempDir dir;
    for (const std::string& path : {dir.Path("job.lock"), dir.MakeFolder("rules/Skicka")}) {
        test::TOtherProcessLock other(path);
        ASSERT_TRUE(other.Held()) << path;
        TJobLock lock(path);
        // Starts as "-", which neither expected holder text equals, so the checks also show the
        // holder callback was called.
        std::string toldHolder = "-";
        int tries = 0;
        EXPECT_FALSE(lock.Acquire(
            200ms, [&](const std::string& holder) { toldHolder = holder; }, [&] { ++tries; }))
            << path;
        EXPECT_FALSE(lock.Held());
        EXPECT_GT(tries, 1) << "the waiting pumps between tries";
        if (path.ends_with("job.lock"))
            EXPECT_TRUE(toldHolder.starts_with("process " + std::to_string(other.Pid()) + " sedan "))
                << toldHolder;
        else
            EXPECT_EQ(toldHolder, "") << "a folder names no holder";

        other.Release();
        EXPECT_TRUE(lock.Acquire(0ms)) << path;
        EXPECT_TRUE(JobLockHeld(path));
        lock.Release();
        EXPECT_FALSE(JobLockHeld(path));
    }
}

// SIGKILL leaves the holder no chance to release the lock itself; a new Acquire still gets it
// within 2 s.
TEST(JobLock, AProcessEndingInAnyWayLetsItsLockGo) {
    test::TempDir dir;
    const std::string path = dir.Path("job.lock");
    {
        test::TOtherProcessLock other(path);
        ASSERT_TRUE(other.Held());
        ::kill(other.Pid(), SIGKILL);
        other.Release();
    }
    TJobLock lock(path);
    EXPECT_TRUE(lock.Acquire(2s));
}

// Two holds on one path in one process: the inner Acquire succeeds with a zero wait, and when the
// inner lock ends the path stays held, so another process trying for 100 ms gets nothing.
TEST(JobLock, ASecondHoldWithinTheProcessIsGrantedAtOnceAndTheOuterDecides) {
    test::TempDir dir;
    const std::string path = dir.Path("job.lock");
    TJobLock outer(path);
    ASSERT_TRUE(outer.Acquire(0ms));
    {
        TJobLock inner(path);
        EXPECT_TRUE(inner.Acquire(0ms));
    }
    EXPECT_TRUE(JobLockHeld(path)) << "the inner hold's end leaves the outer one";
    test::TOtherProcessLock other(path, 100ms);
    EXPECT_FALSE(other.Held()) << "another process still waits";
}

// The lock path lies beneath a regular file, so making it fails, and the error's text carries the
// system's reason "Not a directory".
TEST(JobLock, ALockFileThatCannotBeMadeIsAnErrorWithItsReason) {
    test::TempDir dir;
    dir.Write("afile", "x");
    TJobLock lock(dir.Path("afile/job.lock"));
    try {
        lock.Acquire(0ms);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Not a directory"), std::string::npos) << e.what();
    }
}

// JobWaitLimit reads TOLLVANE_JOB_WAIT as a count of seconds, "5" giving 5 s; with the variable
// unset it is 600 s.
TEST(JobLock, TheWaitComesFromTheEnvironmentOrIsTenMinutes) {
    {
        test::ScopedEnv wait("TOLLVANE_JOB_WAIT", nullptr);
        EXPECT_EQ(JobWaitLimit(), 600s);
    }
    test::ScopedEnv wait("TOLLVANE_JOB_WAIT", "5");
    EXPECT_EQ(JobWaitLimit(), 5s);
}

}  // namespace
}  // namespace tv
