#include "subprocess.h"

#include <scratch_folder.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velmoor::testing {

ProcessResult runProcess(const std::vector<std::string> &argv, const std::string &outputFolder) {
    const std::string outPath = outputFolder + "/stdout.txt";
    const std::string errPath = outputFolder + "/stderr.txt";
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    ProcessResult result;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(127);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ScratchFolder::read(outPath);
    result.err = ScratchFolder::read(errPath);
    return result;
}

} // namespace velmoor::testing
