/* Preloaded into the program (LD_PRELOAD) by a crash test that kills a job as its first file goes in
 * place: right after the first rename that succeeds into the folder TV_KILL_AFTER_RENAME_INTO names,
 * the program kills itself with SIGKILL, as the test's own kill would. A watcher in the test sees the
 * rename only once the scheduler lets it in, by when a job with the core to itself may have placed
 * every file; here the kill falls between the first rename and the next, on any machine.
 * The program places files with renameat2 and rename (renameat too is taken, should it use it); the
 * folder is compared by device and inode, whichever way the program spells the path. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

typedef int (*TRenameAt2)(int, const char*, int, const char*, unsigned int);

/* The C library's own call of that name, into `call` (null when there is none). */
static void TakeNext(const char* name, void* call, size_t size) {
    void* symbol = dlsym(RTLD_NEXT, name);
    memcpy(call, &symbol, size);
}

/* Kills the process when `to` (relative to `dirFd`) lies directly in the folder named. */
static void KillIfPlacedInFolder(int dirFd, const char* to) {
    const char* folder = getenv("TV_KILL_AFTER_RENAME_INTO");
    if (!folder || !*folder) return;
    char parent[4096];
    const char* slash = strrchr(to, '/');
    if (!slash)
        strcpy(parent, ".");
    else if (slash == to)
        strcpy(parent, "/");
    else if ((size_t)(slash - to) < sizeof parent)
        snprintf(parent, sizeof parent, "%.*s", (int)(slash - to), to);
    else
        return;
    const int error = errno; /* a rename that succeeded leaves errno as it found it */
    struct stat placed, watched;
    const int inFolder = fstatat(dirFd, parent, &placed, 0) == 0 && stat(folder, &watched) == 0 &&
                         placed.st_dev == watched.st_dev && placed.st_ino == watched.st_ino;
    errno = error;
    if (!inFolder) return;
    kill(getpid(), SIGKILL);
    for (;;) pause();
}

int renameat2(int fromDirFd, const char* from, int toDirFd, const char* to, unsigned int flags) {
    static TRenameAt2 real;
    if (!real) TakeNext("renameat2", &real, sizeof real);
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fromDirFd, from, toDirFd, to, flags);
    if (result == 0) KillIfPlacedInFolder(toDirFd, to);
    return result;
}

/* The plain renames are renameat2 without flags, so that one wrapper sees every file placed. */
int renameat(int fromDirFd, const char* from, int toDirFd, const char* to) {
    return renameat2(fromDirFd, from, toDirFd, to, 0);
}

int rename(const char* from, const char* to) {
    return renameat2(AT_FDCWD, from, AT_FDCWD, to, 0);
}
