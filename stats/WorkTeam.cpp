// Starting the members of a team and their meetings.
#include "WorkTeam.h"

#include <algorithm>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

// A team larger than this gains nothing on a pass that memory limits.
const int kMostMembers = 16;

int Cores()
{
	cpu_set_t cores;
	if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
		return std::max(1, CPU_COUNT(&cores));
	return std::max(1, int(std::thread::hardware_concurrency()));
}

} // namespace

WorkTeam::WorkTeam(int members) : fMembers(std::max(1, members)), fMeeting(fMembers)
{
}

int WorkTeam::MembersFor(size_t count, size_t leastEach)
{
	static const int cores = std::min(Cores(), kMostMembers);
	size_t worth = leastEach > 0 ? count / leastEach : count;
	return int(std::clamp<size_t>(worth, 1, size_t(cores)));
}

void WorkTeam::Run(const std::function<void(int member)>& work)
{
	std::vector<std::thread> started;
	started.reserve(size_t(fMembers - 1));
	for (int member = 1; member < fMembers; member++)
		started.emplace_back(work, member);
	work(0);
	for (std::thread& thread : started)
		thread.join();
}

void WorkTeam::Meet()
{
	if (fMembers > 1)
		fMeeting.arrive_and_wait();
}
