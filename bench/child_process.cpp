/*
 * Starts a child whose output lands in a pair of reusable temporary files, then waits for it. The
 * order is Empty, Spawn, Reap, with Out and Err read once the child has ended, because parent and
 * child share each file's position. Spawn and Reap return no errors: they end the whole program
 * through Fail.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

extern char** environ;

namespace bench {
namespace {

std::string ReadAll(int fd) {
    std::string text;
    // The child's writes moved this same offset, so it stands at the end of the text until
    // rewound.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    return text;
}

}  // namespace

void Fail(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, message.c_str());
    std::exit(1);
}

ChildOutput::ChildOutput() : out_(std::tmpfile()), err_(std::tmpfile()) {
    if (!out_ || !err_)
        Fail("cannot create temporary files");
}

ChildOutput::~ChildOutput() {
    std::fclose(out_);
    std::fclose(err_);
}

void ChildOutput::Empty() {
    for (std::FILE* file : {out_, err_}) {
        // Truncating leaves the offset alone: after 100 bytes of output the next child would start
        // writing at byte 100, behind a hole of zeros.
        if (ftruncate(fileno(file), 0) != 0 || lseek(fileno(file), 0, SEEK_SET) != 0)
            Fail("cannot empty a temporary file");
    }
}

std::string ChildOutput::Out() const {
    return ReadAll(OutFd());
}

std::string ChildOutput::Err() const {
    return ReadAll(ErrFd());
}

pid_t Spawn(const std::string& program, ChildOutput& output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.OutFd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output.ErrFd(), STDERR_FILENO);
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself, so strerror below takes that value and not
    // errno.
    const int spawned =
        posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        Fail("cannot start " + program + ": " + std::strerror(spawned));
    return pid;
}

Ended Reap(pid_t pid) {
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        Fail("lost a child process: " + std::string(std::strerror(errno)));
    // Linux gives ru_maxrss in kibibytes, so no conversion is needed.
    return {status, static_cast<double>(usage.ru_maxrss)};
}

}  // namespace bench
