#pragma once
// Runs a shell command for a test: its exit code (-1 when it could not run or was killed), with
// what it printed on standard output appended to *out. Redirect standard error in the command
// itself ("2>&1" or "2>/dev/null") as the test needs.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace glimmo_test {

inline int RunCommand(const std::string& command, std::string* out) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        if (out) out->append(buffer, n);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace glimmo_test
