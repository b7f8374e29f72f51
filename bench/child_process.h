// Starting a benchmarked program and collecting its end: standard input from
// /dev/null, standard output and error into unlinked temporary files that are
// emptied before each run, and the peak resident memory that wait4 reports.
// The program inherits the environment (QT_QPA_PLATFORM, DISPLAY).
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

namespace bench {

// Prints "<tool>: message" to standard error and exits with status 1.
[[noreturn]] void Fail(const std::string& message);

class ChildOutput {
public:
    ChildOutput();
    ~ChildOutput();
    ChildOutput(const ChildOutput&) = delete;
    ChildOutput& operator=(const ChildOutput&) = delete;

    void Empty();
    std::string Out() const;
    std::string Err() const;
    int OutFd() const { return fileno(out_); }
    int ErrFd() const { return fileno(err_); }

private:
    std::FILE* out_;
    std::FILE* err_;
};

// Starts `program` (looked up on PATH when it has no slash) with no arguments.
pid_t Spawn(const std::string& program, ChildOutput& output);

struct Ended {
    int status = 0;  // as waitpid gives it
    double peakKibibytes = 0;
};

// Waits for `pid` to end.
Ended Reap(pid_t pid);

}  // namespace bench
