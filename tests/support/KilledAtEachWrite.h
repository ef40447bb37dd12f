#pragma once
// Kills a change to the store at each of its write points in turn and hands over what each kill
// left in the file, so a test can say that a group of writes lands whole or not at all.
//
// For n = 1, 2, ...: a child process opens a SqliteStore on a fresh file, installs it, runs
// `prepare`, arms the store to kill the process at its n-th write point from then on, runs `act`
// and exits. The parent opens the file the child left and calls `check(store, killed)`. It stops
// at the first n whose child ran to the end. Needs a build with FOOTFALL_FAULT_INJECTION.
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

struct KillRuns {
    int killed = 0;        // children killed at a write point
    bool finished = false;  // a child ran to the end
};

inline KillRuns KilledAtEachWrite(const std::function<void()>& prepare, const std::function<void()>& act,
                                  const std::function<void(engine::store::SqliteStore&, bool killed)>& check,
                                  int maxPoints = 64) {
    KillRuns runs;
#ifdef FOOTFALL_FAULT_INJECTION
    for (int n = 1; n <= maxPoints && !runs.finished; ++n) {
        TempDir dir("footfall-kill");
        const std::filesystem::path file = dir / "footfall.db";
        const pid_t pid = fork();
        if (pid == 0) {
            engine::store::SqliteStore store(file);
            engine::store::Store::Scope scope(store);
            prepare();
            engine::store::SqliteStore::KillAtWritePoint(n);
            act();
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!killed && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
            ADD_FAILURE() << "write point " << n << ": the child ended with status " << status;
            break;
        }
        if (killed) ++runs.killed;
        runs.finished = !killed;
        SCOPED_TRACE("killed at write point " + std::to_string(n));
        engine::store::SqliteStore after(file);
        check(after, killed);
    }
#else
    (void)prepare, (void)act, (void)check, (void)maxPoints;
#endif
    return runs;
}

}  // namespace test
