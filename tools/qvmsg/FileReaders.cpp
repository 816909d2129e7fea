// Version-2 data files in qvmsg. The reader arrives with the version-2 data
// model; until then such a file is named for what it is and refused.
#include "FileReaders.h"

bool IsDataFile(const std::string& bytes)
{
	return bytes.size() >= 4 && bytes.compare(0, 4, "DFv2") == 0;
}

bool ShowDataFile(const std::string&, bool, FILE*, std::string* whyNot)
{
	*whyNot = "a version-2 data file, which this qvmsg cannot read";
	return false;
}
