// The sets of a version-2 data file built straight as the plotters' own, with
// no message between: for a file too large for one (sets sent by reference, a
// large file opened).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"

class BPositionIO;

// The file's sets in its order, as ReadDataFileDocument gives them (see
// there), read from `file` in large reads straight into the plotters' records,
// which are made on several threads (its ReadAt is called from them at once).
// B_BAD_DATA with `whyNot` when the bytes are not a whole data file; `sets`
// is left empty then.
status_t ReadDataFileSets(BPositionIO* file, std::vector<std::unique_ptr<QVData>>* sets,
                          std::string* whyNot);
