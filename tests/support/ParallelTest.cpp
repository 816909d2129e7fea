// The parallel passes: every index once however a loop is cut, loops inside
// loops, and as many threads as the processors the process may run on.
#include "platform/support/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

namespace {

TEST(ParallelTest, EveryIndexOnceHoweverTheLoopIsCut)
{
	const struct
	{
		size_t begin, end, grain;
	} cases[] = {
	    {0, 0, 1},       {5, 5, 1},         {7, 3, 1},
	    {0, 1, 0},       {0, 100, 1000},    {0, 100, 100},
	    {0, 1000003, 1}, {3, 200000, 4096}, {0, 1 << 20, 1 << 14},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(std::to_string(c.begin) + ".." + std::to_string(c.end) + " by " +
		             std::to_string(c.grain));
		std::vector<std::atomic<int>> hits(std::max(c.begin, c.end));
		std::atomic<bool> badRange = false;
		std::atomic<int> calls = 0;
		ParallelFor(c.begin, c.end, c.grain, [&](size_t from, size_t to) {
			calls++;
			// A range is never cut from one of `grain` indices or fewer, so
			// none but the whole loop holds fewer than half as many.
			const bool whole = from == c.begin && to == c.end;
			if (from >= to || from < c.begin || to > c.end || (!whole && 2 * (to - from) < c.grain))
				badRange = true;
			for (size_t i = from; i < to; i++)
				hits[i]++;
		});
		EXPECT_FALSE(badRange);
		for (size_t i = 0; i < hits.size(); i++)
			ASSERT_EQ(hits[i].load(), i >= c.begin && i < c.end ? 1 : 0) << "index " << i;
		if (c.end <= c.begin) {
			EXPECT_EQ(calls.load(), 0);
		} else if (c.end - c.begin <= std::max<size_t>(c.grain, 1)) {
			EXPECT_EQ(calls.load(), 1) << "a short loop stays in one call";
		}
	}
}

// A pass inside a pass, and two side by side each with a pass of its own, as
// the fit and the statistics of a set are worked out.
TEST(ParallelTest, PassesInsidePasses)
{
	std::vector<std::atomic<long>> sums(200);
	ParallelForEach(sums.size(), [&](size_t row) {
		ParallelFor(0, 10000, 100, [&](size_t from, size_t to) {
			for (size_t i = from; i < to; i++)
				sums[row] += long(i);
		});
	});
	for (const std::atomic<long>& sum : sums)
		ASSERT_EQ(sum.load(), 10000L * 9999 / 2);

	std::atomic<long> first = 0, second = 0;
	ParallelInvoke([&] { ParallelForEach(1000, [&](size_t i) { first += long(i); }); },
	               [&] { ParallelForEach(2000, [&](size_t i) { second += long(i); }); });
	EXPECT_EQ(first.load(), 1000L * 999 / 2);
	EXPECT_EQ(second.load(), 2000L * 1999 / 2);
}

// The probe started on the first two processors of this process's own (or
// the one, when there is only one): its passes use as many threads, and
// no more took part in its loop.
TEST(ParallelTest, ThreadsFollowTheProcessorsTheProcessMayRunOn)
{
	cpu_set_t own;
	ASSERT_EQ(sched_getaffinity(0, sizeof(own), &own), 0);
	cpu_set_t two;
	CPU_ZERO(&two);
	int chosen = 0;
	for (int cpu = 0; cpu < CPU_SETSIZE && chosen < 2; cpu++) {
		if (CPU_ISSET(cpu, &own)) {
			CPU_SET(cpu, &two);
			chosen++;
		}
	}
	int out[2];
	ASSERT_EQ(pipe(out), 0);
	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		dup2(out[1], STDOUT_FILENO);
		close(out[0]);
		close(out[1]);
		sched_setaffinity(0, sizeof(two), &two);
		execl(QV_PARALLEL_PROBE, QV_PARALLEL_PROBE, static_cast<char*>(nullptr));
		_exit(127);
	}
	close(out[1]);
	std::string said;
	char bytes[64];
	for (ssize_t got; (got = read(out[0], bytes, sizeof(bytes))) > 0;)
		said.append(bytes, size_t(got));
	close(out[0]);
	int status = 0;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
	int threads = 0, tookPart = 0;
	ASSERT_EQ(sscanf(said.c_str(), "%d %d", &threads, &tookPart), 2) << said;
	EXPECT_EQ(threads, chosen);
	EXPECT_GE(tookPart, 1);
	EXPECT_LE(tookPart, chosen);
}

} // namespace
