#include "platform/cpu_allowance.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <fstream>
#include <iterator>
#include <thread>

namespace cx {

namespace {

// The whole of `text` as a decimal integer, nothing else.
std::optional<long long> integer(std::string_view text) {
    long long v = 0;
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || at != end || text.empty()) return std::nullopt;
    return v;
}

// `text` without the blanks and line ends around it.
std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

// The words of `text` split at `sep` (empty words kept).
std::vector<std::string_view> split(std::string_view text, char sep) {
    std::vector<std::string_view> out;
    for (;;) {
        const size_t at = text.find(sep);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + 1);
    }
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (std::string_view l : split(text, '\n'))
        if (!l.empty()) out.push_back(l);
    return out;
}

bool hasWord(std::string_view list, std::string_view word) {
    const auto words = split(list, ',');
    return std::find(words.begin(), words.end(), word) != words.end();
}

// mountinfo writes a blank, a tab, a line end and a backslash in a path as
// \040, \011, \012 and \134.
std::string unescaped(std::string_view s) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && s.size() - i >= 4 && octal(s[i + 1]) && octal(s[i + 2]) && octal(s[i + 3])) {
            out += static_cast<char>((s[i + 1] - '0') * 64 + (s[i + 2] - '0') * 8 + (s[i + 3] - '0'));
            i += 3;
        } else {
            out += s[i];
        }
    }
    return out;
}

struct CgroupMount {
    std::string root, point; // the cgroup the mount shows at `point`
};

// The cgroup mounts of `mountInfo`: cgroup2 ones (v1 false), or v1 ones of
// the cpu controller.
std::vector<CgroupMount> cgroupMounts(std::string_view mountInfo, bool v1) {
    std::vector<CgroupMount> out;
    for (std::string_view line : lines(mountInfo)) {
        // id parent major:minor root point options [optional...] - type source super-options
        const auto f = split(line, ' ');
        const auto dash = std::find(f.begin(), f.end(), "-");
        if (f.size() < 6 || dash - f.begin() < 6 || f.end() - dash < 4) continue;
        const std::string_view type = dash[1], super = dash[3];
        if (v1 ? (type == "cgroup" && hasWord(super, "cpu")) : type == "cgroup2")
            out.push_back({unescaped(f[3]), unescaped(f[4])});
    }
    return out;
}

std::string parentOf(const std::string& path) {
    const size_t at = path.find_last_of('/');
    return at == 0 || at == std::string::npos ? "/" : path.substr(0, at);
}

// The folders of cgroup `path` and the cgroups above it as `m` shows them,
// the cgroup's own first; none where the mount does not show it.
std::vector<std::string> foldersOf(std::string path, const CgroupMount& m) {
    std::vector<std::string> out;
    const std::string& root = m.root;
    const bool under = root == "/" || path == root || path.starts_with(root + "/");
    if (!under || path.empty() || path[0] != '/') return out;
    for (;;) {
        const std::string rel = root == "/" ? path : path.substr(root.size());
        out.push_back(m.point + (rel == "/" ? "" : rel));
        if (path == root || path == "/") return out;
        path = parentOf(path);
    }
}

std::optional<std::string> readText(const std::string& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

std::optional<int> quotaCpus(long long quota, long long period) {
    if (quota < 0 || period <= 0) return std::nullopt;
    const long long cpus = quota / period + (quota % period != 0);
    return static_cast<int>(std::clamp(cpus, 1LL, static_cast<long long>(INT_MAX)));
}

std::optional<int> cpuMaxCpus(std::string_view cpuMax) {
    const auto words = split(trimmed(cpuMax), ' ');
    if (words.size() != 2 || words[0] == "max") return std::nullopt;
    const auto quota = integer(words[0]), period = integer(words[1]);
    if (!quota || !period) return std::nullopt;
    return quotaCpus(*quota, *period);
}

std::optional<int> cfsQuotaCpus(std::string_view quotaUs, std::string_view periodUs) {
    const auto quota = integer(trimmed(quotaUs)), period = integer(trimmed(periodUs));
    if (!quota || !period) return std::nullopt;
    return quotaCpus(*quota, *period);
}

CgroupFolders cgroupCpuFolders(std::string_view procSelfCgroup, std::string_view mountInfo) {
    CgroupFolders out;
    const auto v2Mounts = cgroupMounts(mountInfo, false), v1Mounts = cgroupMounts(mountInfo, true);
    for (std::string_view line : lines(procSelfCgroup)) {
        // hierarchy:controllers:path, the path possibly holding colons
        const size_t a = line.find(':'), b = a == std::string_view::npos ? a : line.find(':', a + 1);
        if (b == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1);
        const std::string path(line.substr(b + 1));
        const bool v2 = id == "0" && controllers.empty();
        if (!v2 && !hasWord(controllers, "cpu")) continue;
        // the first mount that shows the cgroup (a hierarchy can be mounted
        // more than once)
        for (const CgroupMount& m : v2 ? v2Mounts : v1Mounts) {
            std::vector<std::string> folders = foldersOf(path, m);
            if (folders.empty()) continue;
            auto& to = v2 ? out.v2 : out.v1;
            to.insert(to.end(), folders.begin(), folders.end());
            break;
        }
    }
    return out;
}

int cpuAllowance(int affinityCpus, const CgroupFolders& folders,
                 const std::function<std::optional<std::string>(const std::string&)>& read) {
    int n = std::max(1, affinityCpus);
    auto limit = [&](std::optional<int> cpus) {
        if (cpus) n = std::min(n, *cpus);
    };
    for (const std::string& f : folders.v2)
        if (const auto text = read(f + "/cpu.max")) limit(cpuMaxCpus(*text));
    for (const std::string& f : folders.v1) {
        const auto quota = read(f + "/cpu.cfs_quota_us"), period = read(f + "/cpu.cfs_period_us");
        if (quota && period) limit(cfsQuotaCpus(*quota, *period));
    }
    return std::max(1, n);
}

int affinityCpus() {
    // a set large enough for the machine's CPUs: the call refuses one too
    // small with EINVAL
    for (int size = 1024; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        const bool got = sched_getaffinity(0, bytes, set) == 0;
        const int err = errno;
        const int count = got ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (got) return std::max(1, count);
        if (err != EINVAL) break;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int processCpuAllowance() {
    const CgroupFolders folders =
        cgroupCpuFolders(readText("/proc/self/cgroup").value_or(""), readText("/proc/self/mountinfo").value_or(""));
    return cpuAllowance(affinityCpus(), folders, readText);
}

} // namespace cx
