// The helper threads, started when first wanted and kept for the process, and
// the steps a team's members go through.
#include "stats/WorkTeam.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <vector>

namespace {

// More members gain nothing on a pass that memory limits.
const int kMostMembers = 16;

int Cores()
{
	cpu_set_t cores;
	if (sched_getaffinity(0, sizeof(cores), &cores) == 0)
		return std::max(1, CPU_COUNT(&cores));
	return std::max(1, int(std::thread::hardware_concurrency()));
}

struct SStep
{
	size_t parts;
	std::function<void(size_t)> work;
	std::atomic<size_t> next{0};
	std::atomic<size_t> done{0};
};

void WaitUntilDone(SStep& step)
{
	for (size_t done = step.done.load(std::memory_order_acquire); done < step.parts;
	     done = step.done.load(std::memory_order_acquire))
		step.done.wait(done, std::memory_order_acquire);
}

} // namespace

struct WorkTeam::SJob
{
	std::vector<std::unique_ptr<SStep>> steps;
	// Helpers that may still join.
	int wanted = 0;

	// What every member does: the steps in order, each part it can take.
	void Take()
	{
		for (size_t s = 0; s < steps.size(); s++) {
			if (s > 0)
				WaitUntilDone(*steps[s - 1]);
			SStep& step = *steps[s];
			for (size_t part = step.next.fetch_add(1, std::memory_order_relaxed); part < step.parts;
			     part = step.next.fetch_add(1, std::memory_order_relaxed)) {
				step.work(part);
				if (step.done.fetch_add(1, std::memory_order_acq_rel) + 1 == step.parts)
					step.done.notify_all();
			}
		}
	}
};

namespace {

// The helper threads and the jobs they may join. Never destroyed: a helper
// may be waiting for work when the process ends.
class Helpers
{
public:
	static Helpers& Get()
	{
		static Helpers* helpers = new Helpers;
		return *helpers;
	}

	void Start(int helpers)
	{
		std::lock_guard<std::mutex> lock(fLock);
		_Start(helpers);
	}

	void Offer(const std::shared_ptr<WorkTeam::SJob>& job, int helpers)
	{
		std::lock_guard<std::mutex> lock(fLock);
		_Start(helpers);
		job->wanted = helpers;
		fJobs.push_back(job);
		// As many as are wanted: waking every helper for a team of two
		// would have the others queue for the lock for nothing.
		for (int i = 0; i < helpers; i++)
			fWake.notify_one();
	}

	void Withdraw(const std::shared_ptr<WorkTeam::SJob>& job)
	{
		std::lock_guard<std::mutex> lock(fLock);
		fJobs.erase(std::remove(fJobs.begin(), fJobs.end(), job), fJobs.end());
	}

private:
	void _Start(int helpers)
	{
		for (; fStarted < helpers; fStarted++)
			std::thread(&Helpers::_Serve, this).detach();
	}

	void _Serve()
	{
		for (;;) {
			std::shared_ptr<WorkTeam::SJob> job;
			{
				std::unique_lock<std::mutex> lock(fLock);
				fWake.wait(lock, [this] { return !fJobs.empty(); });
				job = fJobs.back();
				if (--job->wanted <= 0)
					fJobs.pop_back();
			}
			job->Take();
		}
	}

	std::mutex fLock;
	std::condition_variable fWake;
	std::vector<std::shared_ptr<WorkTeam::SJob>> fJobs;
	int fStarted = 0;
};

} // namespace

WorkTeam::WorkTeam(int members)
    : fMembers(std::clamp(members, 1, kMostMembers)), fJob(std::make_shared<SJob>())
{
}

WorkTeam::~WorkTeam() = default;

int WorkTeam::MembersFor(size_t count, size_t leastEach)
{
	static const int cores = std::min(Cores(), kMostMembers);
	if (leastEach == 0)
		return cores;
	size_t worth = count / leastEach;
	return int(std::clamp<size_t>(worth, 1, size_t(cores)));
}

void WorkTeam::StartHelpers()
{
	Helpers::Get().Start(MembersFor(0, 0) - 1);
}

void WorkTeam::AddStep(size_t parts, std::function<void(size_t part)> work)
{
	auto step = std::make_unique<SStep>();
	step->parts = parts;
	step->work = std::move(work);
	fJob->steps.push_back(std::move(step));
}

// Helpers keep the job alive after Run returns; by then every part is taken,
// so none of them calls a step's work again.
void WorkTeam::Run()
{
	if (fMembers > 1)
		Helpers::Get().Offer(fJob, fMembers - 1);
	fJob->Take();
	if (!fJob->steps.empty())
		WaitUntilDone(*fJob->steps.back());
	if (fMembers > 1)
		Helpers::Get().Withdraw(fJob);
}
