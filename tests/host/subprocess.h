// Runs a program and collects what it prints.
#pragma once

#include <string>
#include <vector>

namespace velmoor::testing {

struct ProcessResult {
    int exitCode = -1; // -1 when it did not exit normally
    std::string out;
    std::string err;
};

// Runs argv[0] with the arguments, standard output and error going to files
// in outputFolder, and waits for it.
ProcessResult runProcess(const std::vector<std::string> &argv, const std::string &outputFolder);

} // namespace velmoor::testing
