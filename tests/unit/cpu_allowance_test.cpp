// The processors the program may use: the quota files' texts, the cgroup
// folders that /proc/self/cgroup and /proc/self/mountinfo name on the
// layouts a machine or a container shows (cgroup v2 alone, v1, both, a
// container's view with and without a cgroup namespace), the allowance from
// the affinity mask and the smallest quota, and the worker pool's default
// under a real affinity mask of one and two CPUs.
#include <sched.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/cpu_allowance.h"
#include "platform/workers.h"

using namespace cx;

// Tests the pieces that bound how many processors the program uses, each fed plain text so no real
// /proc or cgroup file is read. cpuMaxCpus and cfsQuotaCpus turn v2 and v1 quota texts into a CPU
// count rounded up, or no limit; cgroupCpuFolders maps the /proc/self/cgroup and mountinfo texts
// to the v2 and v1 folders whose quotas apply; cpuAllowance takes an affinity count and reads
// those folders through a reader passed in. The last test instead narrows the calling thread's
// real affinity mask with sched_setaffinity to check the worker pool's default, putting the mask
// back after each change.
TEST(CpuAllowance, QuotaTextsGiveTheirCpusRoundedUp) {
    // A cpu.max text is quota then period, and the count is quota over period rounded up: 300000 /
    // 50000 = 6, 100001 / 100000 gives 2, and 1000 / 100000 still gives 1. The largest 64-bit
    // quota over a period of 1 is held to 2147483647. "max" is no limit, as is each rejected text
    // below: a missing field, a third field, a letter, an exponent, a negative quota or a zero
    // period.
    const struct {
        const char* cpuMax;
        std::optional<int> cpus;
    } v2[] = {
        {"max 100000\n", std::nullopt}, {"50000 100000\n", 1},  {"1000 100000", 1},       {"100000 100000", 1},
        {"100001 100000", 2},           {"150000 100000\n", 2}, {"800000 100000", 8},     {"300000 50000", 6},
        {"9223372036854775807 1", 2147483647},
        // no limit read from a text that names none
        {"", std::nullopt}, {"50000", std::nullopt}, {"abc 100000", std::nullopt}, {"50000 0", std::nullopt},
        {"-5 100000", std::nullopt}, {"50000 100000 7", std::nullopt}, {"5e4 100000", std::nullopt},
    };
    for (const auto& c : v2) EXPECT_EQ(cpuMaxCpus(c.cpuMax), c.cpus) << "cpu.max '" << c.cpuMax << "'";

    // The v1 quota and period come from two files' texts: -1 means no limit, and 250000 over
    // 100000 rounds 2.5 up to 3. A quota that is not a number, a zero period or an empty period
    // gives no limit.
    const struct {
        const char *quota, *period;
        std::optional<int> cpus;
    } v1[] = {
        {"-1\n", "100000\n", std::nullopt}, {"50000\n", "100000\n", 1}, {"250000", "100000", 3},
        {"100000", "100000", 1},            {"x", "100000", std::nullopt}, {"50000", "0", std::nullopt},
        {"50000", "", std::nullopt},
    };
    for (const auto& c : v1)
        EXPECT_EQ(cfsQuotaCpus(c.quota, c.period), c.cpus) << "cfs quota '" << c.quota << "', period '" << c.period << "'";
}

TEST(CpuAllowance, TheFoldersAreTheProcesssCgroupAndThoseAboveItThatTheMountShows) {
    // A single cgroup2 mount at /sys/fs/cgroup whose root is /, so a cgroup path is appended to
    // the mount point as it stands.
    const std::string v2Mount = "30 23 0:26 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 "
                                "rw,nsdelegate,memory_recursiveprot\n";
    const std::string hybridMounts =
        "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
        "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime shared:9 - cgroup cgroup rw,cpu,cpuacct\n"
        "35 32 0:32 / /sys/fs/cgroup/cpuset rw,relatime - cgroup cgroup rw,cpuset\n"
        "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";
    // Each case gives the two /proc texts and the folders expected, innermost first and ending at
    // the mount point.
    const struct {
        const char* name;
        std::string cgroup, mounts;
        std::vector<std::string> v2, v1;
    } cases[] = {
        {"v2, a user's session",
         "0::/user.slice/user-1000.slice/session-2.scope\n",
         "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n" + v2Mount,
         {"/sys/fs/cgroup/user.slice/user-1000.slice/session-2.scope", "/sys/fs/cgroup/user.slice/user-1000.slice",
          "/sys/fs/cgroup/user.slice", "/sys/fs/cgroup"},
         {}},
        {"v2, a container in a cgroup namespace", "0::/\n", v2Mount, {"/sys/fs/cgroup"}, {}},
        // without a namespace the container's cgroup is the mount's root:
        // the cgroups above it are not there to read
        {"v2, a container without a cgroup namespace",
         "0::/docker/4f1c\n",
         "600 590 0:26 /docker/4f1c /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
         {"/sys/fs/cgroup"},
         {}},
        {"v2, a cgroup below the container's",
         "0::/docker/4f1c/job\n",
         "600 590 0:26 /docker/4f1c /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
         {"/sys/fs/cgroup/job", "/sys/fs/cgroup"},
         {}},
        {"v2, a cgroup the mount does not show (a sibling of its root)",
         "0::/docker/4f1c0\n",
         "600 590 0:26 /docker/4f1c /sys/fs/cgroup ro,nosuid - cgroup2 cgroup rw\n",
         {},
         {}},
        {"v1 and v2 side by side, the cpu controller on v1",
         "12:cpuset:/\n4:cpu,cpuacct:/system.slice/cerulox.service\n1:name=systemd:/system.slice/cerulox.service\n"
         "0::/system.slice/cerulox.service\n",
         hybridMounts,
         {"/sys/fs/cgroup/unified/system.slice/cerulox.service", "/sys/fs/cgroup/unified/system.slice",
          "/sys/fs/cgroup/unified"},
         {"/sys/fs/cgroup/cpu,cpuacct/system.slice/cerulox.service", "/sys/fs/cgroup/cpu,cpuacct/system.slice",
          "/sys/fs/cgroup/cpu,cpuacct"}},
        // a blank in a mount point is written \040
        {"an escaped mount point", "0::/a\n", "30 23 0:26 / /mnt/c\\040g rw - cgroup2 cgroup2 rw\n",
         {"/mnt/c g/a", "/mnt/c g"}, {}},
        // a colon in a cgroup's name
        {"a colon in the path", "0::/a:b\n", v2Mount, {"/sys/fs/cgroup/a:b", "/sys/fs/cgroup"}, {}},
        {"no cgroup mounted", "0::/a\n", "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n", {}, {}},
        {"no cgroup texts (no /proc)", "", "", {}, {}},
        {"the v1 cpu controller unmounted", "4:cpu,cpuacct:/a\n", hybridMounts.substr(0, hybridMounts.find("33 ")),
         {}, {}},
    };
    // Trace for the cgroup below the container's: the mount's root is /docker/4f1c, so
    // /docker/4f1c/job becomes /sys/fs/cgroup/job, then its parent, the mount point. /docker/4f1c0
    // begins with the same characters but is not under that root, so it gets no folders. In the
    // mixed layout only the line naming the cpu controller gives v1 folders.
    for (const auto& c : cases) {
        const CgroupFolders f = cgroupCpuFolders(c.cgroup, c.mounts);
        EXPECT_EQ(f.v2, c.v2) << c.name;
        EXPECT_EQ(f.v1, c.v1) << c.name;
    }
}

TEST(CpuAllowance, TheAffinityMaskLessTheSmallestQuota) {
    using Files = std::map<std::string, std::string>;
    // Two levels per version, so a quota on a parent cgroup limits as much as one on the process's
    // own.
    const CgroupFolders folders{{"/cg/own", "/cg"}, {"/v1/own", "/v1"}};
    // Worked cases: a quota of 16 CPUs under an affinity of 4 gives 4; with 5 CPUs on the v2
    // parent and 3 on the v1 parent, affinity 8 gives min(8, 5, 3) = 3; an affinity of 0 still
    // gives 1. A v1 quota without its period file, and an unreadable cpu.max, set no limit.
    const struct {
        const char* name;
        int affinity;
        Files files;
        int allowance;
    } cases[] = {
        {"no quota files", 6, {}, 6},
        {"v2 quota max", 6, {{"/cg/own/cpu.max", "max 100000\n"}, {"/cg/cpu.max", "max 100000\n"}}, 6},
        {"v2 quota below one CPU", 6, {{"/cg/own/cpu.max", "20000 100000\n"}}, 1},
        {"v2 quota of 2.5 CPUs", 6, {{"/cg/own/cpu.max", "250000 100000\n"}}, 3},
        {"v2 quota above the affinity mask", 4, {{"/cg/own/cpu.max", "1600000 100000\n"}}, 4},
        {"v2 quota on the cgroup above", 6, {{"/cg/own/cpu.max", "max 100000\n"}, {"/cg/cpu.max", "200000 100000\n"}}, 2},
        {"v1 quota -1", 6, {{"/v1/own/cpu.cfs_quota_us", "-1\n"}, {"/v1/own/cpu.cfs_period_us", "100000\n"}}, 6},
        {"v1 quota of 1.5 CPUs", 6,
         {{"/v1/own/cpu.cfs_quota_us", "150000\n"}, {"/v1/own/cpu.cfs_period_us", "100000\n"}}, 2},
        {"v1 quota without its period", 6, {{"/v1/own/cpu.cfs_quota_us", "150000\n"}}, 6},
        {"v1 and v2 quotas, the smaller taken", 8,
         {{"/cg/cpu.max", "500000 100000\n"}, {"/v1/cpu.cfs_quota_us", "300000\n"}, {"/v1/cpu.cfs_period_us", "100000\n"}},
         3},
        {"an unreadable quota", 6, {{"/cg/own/cpu.max", "garbage"}}, 6},
        {"no affinity mask read", 0, {}, 1},
    };
    for (const auto& c : cases) {
        // Files come from the case's map, not the disk; a path not in it reads as nullopt, as a
        // missing file would.
        const auto read = [&](const std::string& file) -> std::optional<std::string> {
            const auto it = c.files.find(file);
            if (it == c.files.end()) return std::nullopt;
            return it->second;
        };
        EXPECT_EQ(cpuAllowance(c.affinity, folders, read), c.allowance) << c.name;
    }
}

// The calling thread's mask is the one the allowance reads: set to one CPU
// (as `taskset -c N` starts the program) the pool's default is one thread,
// set to two it is two, unless a quota allows less.
TEST(CpuAllowance, ThePoolsDefaultFollowsTheAffinityMask) {
    // The starting mask is saved so each change below can be undone.
    cpu_set_t before;
    CPU_ZERO(&before);
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    // The CPUs in the mask in increasing order; the first one or two form the narrowed masks.
    std::vector<int> cpus;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &before)) cpus.push_back(i);
    ASSERT_FALSE(cpus.empty());
    // Read under the full mask; it caps every count checked below.
    const int allowance = processCpuAllowance();
    EXPECT_EQ(WorkerPool::machineThreads(), std::min(allowance, WorkerPool::DefaultCap));

    for (size_t n : {size_t{1}, size_t{2}}) {
        // Skipped when the mask holds fewer CPUs than n.
        if (n > cpus.size()) continue;
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < n; ++i) CPU_SET(cpus[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(affinityCpus(), static_cast<int>(n));
        // A quota below n still wins: with an allowance of 1 both masks give 1 thread.
        EXPECT_EQ(WorkerPool::machineThreads(), std::min(static_cast<int>(n), allowance)) << n << " CPUs";
        EXPECT_EQ(WorkerPool().threads(), std::min(static_cast<int>(n), allowance)) << n << " CPUs";
        // Restored before the next n, so each step narrows the full mask.
        ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    }
    // The allowance read after restoring matches the first, so the changes left nothing behind.
    EXPECT_EQ(processCpuAllowance(), allowance);
}
