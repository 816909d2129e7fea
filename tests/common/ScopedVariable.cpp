// An environment variable set for the length of a scope.
#include "tests/common/ScopedVariable.h"

#include <cstdlib>

ScopedVariable::ScopedVariable(const char* name, const std::string& value) : fName(name)
{
	const char* old = getenv(name);
	fHad = old != nullptr;
	fOld = fHad ? old : "";
	setenv(name, value.c_str(), 1);
}

ScopedVariable::~ScopedVariable()
{
	if (fHad)
		setenv(fName, fOld.c_str(), 1);
	else
		unsetenv(fName);
}
