// Runs one measurement in a child process of this executable, so that every client has a
// process of its own (its own libtorrent session, globals, memory and CPU time), and reads
// back what it reports.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

// What a child reported: the key=value words of its result line.
using Report = std::map<std::string, std::string>;

// Runs this executable with `arguments` and waits for it. Throws when it cannot start, fails
// or reports nothing. Its error output passes through. The report gains "process_cpu": the
// CPU seconds (user and system) of the whole child process.
Report RunChild(const std::vector<std::string>& arguments);

// Written by a child, once, as its last line: "RESULT key=value key=value ...".
void PrintReport(const Report& report);

// A number of a report; throws when it is missing.
double Number(const Report& report, const std::string& key);

} // namespace bench
