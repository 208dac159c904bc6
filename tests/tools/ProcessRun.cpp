/*
 * Spawns the program and waits for it to finish. Standard input comes from /dev/null, and standard
 * output and error go to files. Run makes a temporary file for standard output and reads it back;
 * RunWithStdoutTo writes standard output to the caller's path. Each capture file is removed once
 * it has been read.
 */
#include "ProcessRun.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string MakeCaptureFile()
{
    std::string path = "/tmp/zolvane-sim-capture-XXXXXX";
    // mkstemp creates the file and fills in the XXXXXX; only the path is kept, and the file stays
    // for the child to write into.
    const int fd = ::mkstemp(path.data());
    if (fd < 0)
        throw std::runtime_error("cannot create a capture file");
    ::close(fd);
    return path;
}

} // namespace

ProcessRun::ProcessRun(std::string program) : m_program(std::move(program)) {}

ProcessResult ProcessRun::Run(const std::vector<std::string>& args) const
{
    const std::string outPath = MakeCaptureFile();
    ProcessResult result = RunWithStdoutTo(args, outPath);
    result.out = ReadWhole(outPath);
    ::unlink(outPath.c_str());
    return result;
}

ProcessResult ProcessRun::RunWithStdoutTo(const std::vector<std::string>& args, const std::string& stdoutPath) const
{
    const std::string errPath = MakeCaptureFile();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(m_program.c_str()));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // O_CREAT is not given, so the path must already exist, as the capture files and /dev/full do.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath.c_str(), O_WRONLY | O_TRUNC, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_TRUNC, 0);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so m_program must be a path to the executable; the child
    // inherits this process's environment.
    const int spawnError = posix_spawn(&pid, m_program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0)
        throw std::runtime_error("cannot start " + m_program);

    int status = 0;
    // The wait is retried when a signal interrupts it.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ProcessResult result;
    // The status is -1 when the child did not end through a normal exit, for example when a signal
    // killed it.
    result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.err = ReadWhole(errPath);
    ::unlink(errPath.c_str());
    return result;
}
