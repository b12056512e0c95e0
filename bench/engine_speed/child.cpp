/*
 * Re-runs this executable through /proc/self/exe with posix_spawn, its standard output sent into a
 * pipe, reads until that pipe closes, reaps the child with wait4 for its resource usage, and turns
 * the last RESULT line into a Report. PrintReport writes exactly the line that ParseReport reads,
 * and Number takes values back out of the Report for the parent.
 */
#include "child.h"

#include "measures.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace bench {

namespace {

constexpr char kResultTag[] = "RESULT";

// Each RESULT line clears what was gathered, so only the last one counts; words without '=' are
// skipped, a repeated key keeps its last value, and values cannot hold spaces.
Report ParseReport(const std::string& output) {
    Report report;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != kResultTag)
            continue;
        report.clear();
        while (words >> word) {
            auto equals = word.find('=');
            if (equals != std::string::npos)
                report[word.substr(0, equals)] = word.substr(equals + 1);
        }
    }
    return report;
}

} // namespace

Report RunChild(const std::vector<std::string>& arguments) {
    std::vector<std::string> all{"/proc/self/exe"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // O_CLOEXEC keeps both pipe ends out of the child; the dup2 onto its standard output makes a
    // copy without that flag, so only that copy survives the exec.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for a child");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    pid_t child = 0;
    int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must close its write end, or read below would never see end-of-file after the
    // child exits.
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start a child");
    }
    std::string output;
    char buffer[4096];
    ssize_t count;
    // Reading everything before wait4 keeps a child that writes more than the pipe holds from
    // blocking forever.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        output.append(buffer, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);

    Report report = ParseReport(output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || report.empty())
        throw std::runtime_error("child " + arguments.front() + " failed");
    // Set after parsing, so it overrides any "process_cpu" the child wrote itself.
    report["process_cpu"] = std::to_string(ProcessCpuSeconds(usage));
    return report;
}

void PrintReport(const Report& report) {
    std::string line = kResultTag;
    for (const auto& [key, value] : report)
        line += " " + key + "=" + value;
    std::printf("%s\n", line.c_str());
    // The flush pushes the line into the pipe now, because stdout into a pipe is fully buffered.
    std::fflush(stdout);
}

double Number(const Report& report, const std::string& key) {
    auto found = report.find(key);
    if (found == report.end())
        throw std::runtime_error("a child did not report " + key);
    // stod throws when the value is not a number, just as a missing key throws above.
    return std::stod(found->second);
}

} // namespace bench
