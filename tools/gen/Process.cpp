/*
 * Starts a program with its standard output sent to /dev/null, blocks until it ends, and turns
 * anything but a zero exit into false plus one line on stderr.
 */
#include "Process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <cstdio>

extern char** environ;

namespace gen {

bool run(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // The spawn call finds the end of the argument list by this null pointer.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    // No child exists after a failed spawn, so waitpid is skipped; death by a signal also counts
    // as failure.
    const bool ok = rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) {
        std::fprintf(stderr, "tbgen: command failed:");
        for (const std::string& a : argv) std::fprintf(stderr, " '%s'", a.c_str());
        std::fprintf(stderr, "\n");
    }
    return ok;
}

}  // namespace gen
