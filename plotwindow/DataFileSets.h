// The sets of a version-2 data file built straight as the plotters' own, with
// no message between: for a file too large for one (sets sent by reference).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "datamodel/QVData.h"

// The file's sets in its order, as ReadDataFileDocument gives them (see
// there). B_BAD_DATA with `whyNot` when the bytes are not a whole data file;
// `sets` is left empty then.
status_t ReadDataFileSets(const void* data, size_t size, std::vector<std::unique_ptr<QVData>>* sets,
                          std::string* whyNot);
