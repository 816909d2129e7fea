// MarkInbox: what makes a Python process one of the suite's programs for the
// marker. It registers in the roster under kPythonSignature, which holds the
// suite's pattern, so that markdesk's broadcast of the marks reaches it as it
// reaches the plotters, and keeps what came: every marks message in order, for
// the iterators (each reads all of them from the first), and each record
// key's latest status, for a table's rows.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/app/Clock.h"
#include "platform/support/BMessage.h"

class RosterListener;

inline constexpr char kPythonSignature[] = "application/x-KT.Quorvel.Python";

// One marks message as markdesk sends it.
struct SMarks
{
	std::vector<int64> keys;
	int32 status = 0;
	// Packed as the message carries it (ColorToValue).
	int32 color = 0;
};

class MarkInbox
{
public:
	// The process's one inbox, registered on first use.
	static MarkInbox& Shared();

	~MarkInbox();
	MarkInbox(const MarkInbox&) = delete;
	MarkInbox& operator=(const MarkInbox&) = delete;

	// Registers once; B_OK when the process is in the roster, else the
	// failure with `whyNot` filled (tried again on the next call).
	status_t Register(std::string* whyNot);
	// Leaves the roster and stops listening, as the process ends; what came
	// is kept.
	void Unregister();

	// Marks message `index` (from 0, in the order they came), waiting up to
	// `timeout` microseconds (negative: as long as it takes) for it to come;
	// false when it did not.
	bool At(size_t index, bigtime_t timeout, SMarks* marks);
	// The status the latest marks gave each key, eDataNormal for a key no
	// marks named.
	void Statuses(const int64* keys, size_t count, int32* statuses) const;
	// Takes a marks message as if the roster had brought it; false, keeping
	// nothing, for a message that is not one.
	bool Take(const BMessage& message);

private:
	MarkInbox() = default;

	mutable std::mutex fLock;
	std::condition_variable fArrived;
	std::vector<SMarks> fReceived;
	std::unordered_map<int64, int32> fStatus;
	std::unique_ptr<RosterListener> fListener;
	std::string fFolder;
};
