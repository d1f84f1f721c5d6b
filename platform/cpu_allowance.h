// The processors this process may use: the CPUs of its affinity mask
// (taskset, a container's cpuset), and fewer where a cgroup's CPU quota
// gives it less time than those CPUs have (a container started with a
// limit of CPUs, a systemd unit's CPUQuota). The worker pool takes its
// default number of threads from it: more threads than the allowance only
// take turns on the same processors.
//
// The reading of the system's texts is kept apart from the reading of the
// files, so that every layout (cgroup v2, v1, both, a container's view) can
// be tried on fixture texts.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cx {

// The CPUs a quota of `quota` microseconds every `period` allows, rounded
// up (half a CPU is one thread), at least 1; nothing where the quota sets
// no limit (negative: v1's -1) or the period is not positive.
std::optional<int> quotaCpus(long long quota, long long period);

// cgroup v2's cpu.max ("max 100000" or "50000 100000").
std::optional<int> cpuMaxCpus(std::string_view cpuMax);

// cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us.
std::optional<int> cfsQuotaCpus(std::string_view quotaUs, std::string_view periodUs);

// The folders whose CPU quota holds for this process: its own cgroup's and
// those of the cgroups above it, as far as the mount shows them, in the
// cgroup v2 hierarchy and in the v1 hierarchy of the cpu controller. Read
// from /proc/self/cgroup and /proc/self/mountinfo.
struct CgroupFolders {
    std::vector<std::string> v2, v1;
};
CgroupFolders cgroupCpuFolders(std::string_view procSelfCgroup, std::string_view mountInfo);

// The allowance from `affinityCpus` and the smallest quota set in any of
// `folders`, at least 1. `read` gives a file's text, nothing for a file that
// cannot be read (a missing file sets no quota).
int cpuAllowance(int affinityCpus, const CgroupFolders& folders,
                 const std::function<std::optional<std::string>(const std::string&)>& read);

// The CPUs of the calling thread's affinity mask, at least 1.
int affinityCpus();

// This process's allowance (the calling thread's affinity mask, its
// cgroups' quotas), at least 1.
int processCpuAllowance();

} // namespace cx
