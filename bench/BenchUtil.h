// Resident-memory figures for the benchmarks, from /proc/self/status, and the
// lines a step of a whole path and its target print.
#pragma once

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>

namespace bench {

// A figure of a process's /proc/…/status in bytes ("VmRSS", "VmHWM"): of
// this process by default; 0 when the process is gone.
inline size_t StatusBytes(const char* key, const std::string& process = "self")
{
	std::ifstream status("/proc/" + process + "/status");
	std::string line;
	size_t keyLength = strlen(key);
	while (std::getline(status, line)) {
		if (line.compare(0, keyLength, key) == 0 && line[keyLength] == ':')
			return size_t(std::stoull(line.substr(keyLength + 1))) * 1024;
	}
	return 0;
}

inline size_t StatusBytes(pid_t pid, const char* key)
{
	return StatusBytes(key, std::to_string(pid));
}

// The processor time a process has used, in clock ticks; -1 when it is gone.
inline long long CpuTicks(pid_t pid)
{
	std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
	std::string all((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
	size_t close = all.rfind(')');
	if (close == std::string::npos)
		return -1;
	// After the name: the state, then fields 4 on; utime and stime are 14 and 15.
	long long utime = 0, stime = 0;
	if (sscanf(all.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lld %lld",
	           &utime, &stime) != 2)
		return -1;
	return utime + stime;
}

inline size_t ResidentBytes()
{
	return StatusBytes("VmRSS");
}

// Starts a new peak: the kernel's high-water mark drops to what is resident now.
inline void ResetPeak()
{
	std::ofstream("/proc/self/clear_refs") << "5";
}

inline size_t PeakBytes()
{
	return StatusBytes("VmHWM");
}

inline double MiB(size_t bytes)
{
	return double(bytes) / (1024.0 * 1024.0);
}

// One step of a whole path, as the report script reads it: tab-separated
// "step", the step's name, the record count and the milliseconds.
inline void Step(const char* name, long records, double ms)
{
	printf("step\t%s\t%ld\t%.1f\n", name, records, ms);
	fflush(stdout);
}

// The target of a step at this record count (the targets are set for a
// million records and more), on a line of its own in the same form: "target", the step's name, the
// record count and the milliseconds.
inline void Target(const char* name, long records, double ms)
{
	printf("target\t%s\t%ld\t%.1f\n", name, records, ms);
	fflush(stdout);
}

} // namespace bench
