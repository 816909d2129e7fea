// An X server of the test's own (Xvfb), so that whole programs show their
// windows where the test can find and click them, and DISPLAY pointing at it
// for as long as it runs.
#pragma once

#include <memory>
#include <string>

#include <sys/types.h>

#include "tests/common/ScopedVariable.h"
#include "tests/common/TempFolder.h"

class PrivateDisplay
{
public:
	PrivateDisplay();
	~PrivateDisplay();
	PrivateDisplay(const PrivateDisplay&) = delete;
	PrivateDisplay& operator=(const PrivateDisplay&) = delete;

	bool IsRunning() const { return !fName.empty(); }
	// ":N", empty when no server could be started.
	const std::string& Name() const { return fName; }

private:
	void _Start();
	bool _TryStart();

	TempFolder fLogFolder;
	std::string fName;
	pid_t fServer = -1;
	std::unique_ptr<ScopedVariable> fDisplayVariable;
};
