// WorkTeam: a few threads sharing one large piece of work, such as a pass over
// the ten million values of a set, and meeting between its steps. Each member
// takes a share of the items in order, so that a result built from the shares
// one after another is the one a single thread would build.
#pragma once

#include <algorithm>
#include <barrier>
#include <cstddef>
#include <functional>

class WorkTeam
{
public:
	// A team of `members` (at least 1); with one, the work runs on the calling
	// thread alone.
	explicit WorkTeam(int members);
	WorkTeam(const WorkTeam&) = delete;
	WorkTeam& operator=(const WorkTeam&) = delete;

	// The members worth starting for `count` items when each member should
	// have at least `leastEach` of them: 1 up to the cores this process may
	// run on.
	static int MembersFor(size_t count, size_t leastEach);

	int Members() const { return fMembers; }
	// Runs work(member) once for every member, member 0 on the calling thread,
	// and returns when every member has returned.
	void Run(const std::function<void(int member)>& work);
	// Called by every member of a running team: returns once all of them have
	// called it, so that what each wrote before is there for all.
	void Meet();

	// Where member `member`'s share of `count` items begins; it ends where
	// the next member's begins, the last one's at `count`.
	size_t ShareBegin(size_t count, int member) const { return PartBegin(count, member, fMembers); }
	size_t ShareEnd(size_t count, int member) const
	{
		return PartBegin(count, member + 1, fMembers);
	}
	// The same for `count` items cut into `parts` parts.
	static size_t PartBegin(size_t count, int part, int parts)
	{
		return count / size_t(parts) * size_t(part) + std::min(count % size_t(parts), size_t(part));
	}

private:
	int fMembers;
	std::barrier<> fMeeting;
};
