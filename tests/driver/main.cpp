// cerulox-drive: the scenario driver's command line.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/thread_option.h"
#include "tests/driver/driver.h"

// Parses the options into DriverOptions and takes the script from the one plain argument, or from
// standard input when there is none. It then builds a Driver and feeds it the script line by line.
// The exit code is 2 for a bad option or an unreadable script, 1 when the driver cannot start or a
// line fails, 3 when a run was stopped as a runaway, and 0 otherwise.
int main(int argc, char** argv) {
    cx::DriverOptions opts;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the next argument as this option's value and moves i past it; a missing value
        // exits with 2 from inside the lambda.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "cerulox-drive: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // stoull, stoi and stol throw on text that is not a number or is out of range; the catch
        // turns that into exit 2 naming the option.
        try {
            if (a == "--help" || a == "-h") {
                std::cout << cx::driverHelp();
                return 0;
            } else if (a == "--folder") {
                opts.folder = next();
            } else if (a == "--seed") {
                opts.seed = std::stoull(next());
            } else if (a == "--canvas") {
                // --canvas takes two values, width then height, as in "--canvas 640 480".
                opts.canvasW = std::stoi(next());
                opts.canvasH = std::stoi(next());
            } else if (a == "--max-yields") {
                opts.maxYields = std::stol(next());
            } else if (a == "--threads") {
                const std::optional<int> n = cx::threadOptionValue(next());
                if (!n) {
                    std::fprintf(stderr, "cerulox-drive: %s\n", cx::threadOptionError);
                    return 2;
                }
                opts.threads = *n;
            } else if (!a.empty() && a[0] == '-') {
                std::fprintf(stderr, "cerulox-drive: unknown option %s\n", a.c_str());
                return 2;
            } else {
                // A later plain argument replaces an earlier one, so the last one names the
                // script.
                script = a;
            }
        } catch (const std::exception&) {
            std::fprintf(stderr, "cerulox-drive: bad value for %s\n", a.c_str());
            return 2;
        }
    }
    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "cerulox-drive: cannot read %s\n", script.c_str());
            return 2;
        }
    }
    std::istream& in = script.empty() ? std::cin : file;
    // the program starts with the canvas size asked for, which may be more
    // than memory allows: a failed command like any other
    std::unique_ptr<cx::Driver> driver;
    try {
        driver = std::make_unique<cx::Driver>(opts);
    } catch (const std::exception& e) {
        if (opts.canvasW >= 0 && opts.canvasH >= 0)
            std::fprintf(stderr, "cerulox-drive: --canvas %d %d: %s\n", opts.canvasW, opts.canvasH, e.what());
        else
            std::fprintf(stderr, "cerulox-drive: %s\n", e.what());
        return 1;
    }
    cx::Driver& d = *driver;
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        if (!d.execLine(line, std::cout)) {
            // Flushing first puts the output of the lines already run ahead of the error message
            // when both streams share a terminal.
            std::cout.flush();
            std::fprintf(stderr, "cerulox-drive: line %d: %s\n", n, d.error().c_str());
            return 1;
        }
        std::cout.flush();
    }
    return d.runawayStopped() ? 3 : 0;
}
