// WorkTeam: one large piece of work, such as a pass over the ten million
// values of a set, cut into steps and each step into parts, shared by the
// calling thread and a few helper threads kept for the purpose. A thread takes
// the next part not yet taken; no part of a step begins before every part of
// the step before it is done. The calling thread never waits for a helper to
// arrive, only for parts already taken to be done: a helper that starts late
// or is held up leaves its parts to the others, and with no helper at all the
// calling thread does every part itself.
#pragma once

#include <cassert>
#include <cstddef>
#include <functional>
#include <memory>

class WorkTeam
{
public:
	// At most `members` threads, the calling one included, take part.
	explicit WorkTeam(int members);
	~WorkTeam();
	WorkTeam(const WorkTeam&) = delete;
	WorkTeam& operator=(const WorkTeam&) = delete;

	// The members worth asking for `count` items when each should have at
	// least `leastEach` of them: 1 up to the cores this process may run on
	// (all of those when `leastEach` is 0).
	static int MembersFor(size_t count, size_t leastEach);

	// Starts the helpers a team of MembersFor's most members would have now,
	// rather than when a team first asks for them: a program calls it at
	// launch so that its first large set does not wait for threads to start.
	static void StartHelpers();

	int Members() const { return fMembers; }
	// Appends a step of `parts` parts; part i is done by work(i).
	void AddStep(size_t parts, std::function<void(size_t part)> work);
	// Does every step and returns when the last part is done. A team runs once.
	void Run();

	// Where part `part` of `count` items cut into `parts` parts begins; it
	// ends where the next one begins.
	static size_t PartBegin(size_t count, size_t part, size_t parts)
	{
		assert(parts > 0 && "work cut into no parts");
		size_t most = count % parts;
		return count / parts * part + (part < most ? part : most);
	}

	struct SJob;

private:
	int fMembers;
	std::shared_ptr<SJob> fJob;
};
