// The team of threads: steps in order, every part once, a team of one on the
// calling thread, and a team started from a part of another.
#include "stats/WorkTeam.h"

#include <atomic>
#include <numeric>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Each step reads what every part of the step before wrote.
TEST(WorkTeamTest, StepsFollowOneAnother)
{
	const size_t parts = 500;
	for (int members : {1, 4, WorkTeam::MembersFor(0, 0)}) {
		std::vector<size_t> first(parts), second(parts);
		std::atomic<size_t> calls{0};
		WorkTeam team(members);
		team.AddStep(parts, [&](size_t part) {
			first[part] = part + 1;
			calls++;
		});
		team.AddStep(0, [&](size_t) { calls += 1000000; });
		team.AddStep(parts, [&](size_t part) {
			second[part] = std::accumulate(first.begin(), first.end(), size_t(0)) + part;
			calls++;
		});
		team.Run();
		EXPECT_EQ(calls, 2 * parts) << members << " members";
		for (size_t part = 0; part < parts; part++)
			ASSERT_EQ(second[part], parts * (parts + 1) / 2 + part) << members << " members";
	}
}

TEST(WorkTeamTest, ATeamOfOneIsTheCallingThread)
{
	WorkTeam team(1);
	std::vector<std::thread::id> threads(50);
	team.AddStep(threads.size(), [&](size_t part) { threads[part] = std::this_thread::get_id(); });
	team.Run();
	for (std::thread::id id : threads)
		EXPECT_EQ(id, std::this_thread::get_id());
}

// A part may run a team of its own while the helpers are busy with the first.
TEST(WorkTeamTest, TeamsInsideTeams)
{
	const int members = WorkTeam::MembersFor(0, 0);
	std::vector<size_t> sums(8);
	WorkTeam outer(members);
	outer.AddStep(sums.size(), [&](size_t part) {
		std::vector<size_t> values(1000);
		WorkTeam inner(members);
		inner.AddStep(values.size(), [&](size_t i) { values[i] = i * part; });
		inner.Run();
		sums[part] = std::accumulate(values.begin(), values.end(), size_t(0));
	});
	outer.Run();
	for (size_t part = 0; part < sums.size(); part++)
		EXPECT_EQ(sums[part], part * 999 * 1000 / 2);
}

TEST(WorkTeamTest, PartsCoverTheItems)
{
	for (size_t count : {0, 1, 7, 100, 101}) {
		for (size_t parts : {1, 3, 8}) {
			EXPECT_EQ(WorkTeam::PartBegin(count, 0, parts), 0u);
			EXPECT_EQ(WorkTeam::PartBegin(count, parts, parts), count);
			for (size_t part = 0; part < parts; part++) {
				size_t length = WorkTeam::PartBegin(count, part + 1, parts) -
				                WorkTeam::PartBegin(count, part, parts);
				EXPECT_LE(length, count / parts + 1) << count << " in " << parts;
				EXPECT_GE(length, count / parts) << count << " in " << parts;
			}
		}
	}
	EXPECT_EQ(WorkTeam::MembersFor(10, 100), 1);
	EXPECT_GE(WorkTeam::MembersFor(0, 0), 1);
}

} // namespace
