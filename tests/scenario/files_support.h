// Shared pieces of the settings-file and dialog tests: file helpers, a
// started program, saving and loading through the program's own routines,
// and a fingerprint of everything a load may change.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/canvas.h"
#include "files/settings.h"
#include "tests/driver/driver.h"

namespace filestest {

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "(no file)";
    std::ostringstream os;
    os << in.rdbuf();
    return os.str();
}

inline void writeFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// The lines of a text file whose every line ends with CR LF; a line end of
// any other form shows up as "(bad line end)".
inline std::vector<std::string> fileLines(const std::string& path) {
    const std::string s = readFile(path);
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < s.size()) {
        size_t e = s.find("\r\n", pos);
        if (e == std::string::npos) {
            out.push_back("(bad line end)");
            break;
        }
        out.push_back(s.substr(pos, e - pos));
        pos = e + 2;
    }
    return out;
}

// A folder of its own, removed afterwards.
struct TempFolder {
    TempFolder() {
        char tmpl[] = "/tmp/cerulox-files-XXXXXX";
        if (!mkdtemp(tmpl)) throw std::runtime_error("no temporary folder");
        path = tmpl;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

inline std::string crlf(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
}

inline std::string fixture(const std::string& name) {
    return (std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures" / "files" / name).string();
}

// Everything a settings load can change: the saved settings, every fine
// label, the planes and the canvas, the drawing file and the run controls.
inline std::string fingerprint(cx::Program& p) {
    std::ostringstream os;
    for (const std::string& l : cx::settingsLines(p)) os << l << ' ';
    os << '\n';
    for (int n = 0; n < cx::FineCount; ++n) {
        const cx::Label& l = p.f1.lblfine[n];
        os << n << ':' << l.caption() << '|' << p.Fine[n] << '|' << l.backColor() << '|' << l.backStyle() << ' ';
    }
    os << "\nDrawGrid " << p.DrawGrid.xmin() << ' ' << p.DrawGrid.xmax() << ' ' << p.DrawGrid.ymin() << ' '
       << p.DrawGrid.ymax() << ' ' << p.DrawGrid.hash();
    uint64_t h = 0xcbf29ce484222325ull;
    for (int32_t px : p.canvas().pixels()) h = (h ^ static_cast<uint32_t>(px)) * 0x100000001b3ull;
    os << "\ncanvas " << p.canvas().width() << 'x' << p.canvas().height() << ' ' << h << ' '
       << p.canvas().foreColor() << ' ' << p.canvas().fillColor();
    os << "\ndraw.dat " << readFile(cx::drawFilePath(p));
    os << "\nIdle " << p.Idle << ' ' << p.f1.cmdStart->caption() << ' ' << p.f2.form.caption() << ' '
       << p.CurrentFile << ' ' << p.f1.Frame3->backColor();
    return os.str();
}

class FilesTest : public ::testing::Test {
protected:
    explicit FilesTest(cx::DriverOptions o = {}) : d(o), p(d.program()) {}
    void SetUp() override { d.run("load\n"); }

    std::string folder() const { return p.programFolder; }
    std::string myFiles() const { return p.programFolder + "/MyFiles"; }
    std::string run(const std::string& script) { return d.run(script); }
    // The message boxes shown since the last call, one a line.
    std::string messages() { return d.run("messages\n"); }

    // Saves the settings to path through the writer.
    void save(const std::string& path, int32_t mode = 0) {
        p.CurrentFile = path;
        p.SaveMode = mode;
        d.run("call SaveDummy\n");
    }
    // Loads path; the run that the load starts is stopped at its first
    // yield. Returns true when that run started.
    bool load(const std::string& path) {
        p.CurrentFile = path;
        return d.run("at 1 echo started\nat 1 click cmdStart\ncall TryDummy\n") == "started\n";
    }
    // Loads a file that must fail: no run may start.
    void loadFailing(const std::string& path) {
        p.CurrentFile = path;
        d.run("call TryDummy\n");
    }

    cx::Driver d;
    cx::Program& p;
};

} // namespace filestest
