// An environment variable set for the length of a scope, then given back its
// old value (or removed when it had none).
#pragma once

#include <string>

class ScopedVariable
{
public:
	ScopedVariable(const char* name, const std::string& value);
	~ScopedVariable();
	ScopedVariable(const ScopedVariable&) = delete;
	ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
	const char* fName;
	std::string fOld;
	bool fHad;
};
