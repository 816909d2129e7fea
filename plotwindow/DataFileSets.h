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

// Writes the sets as the version-2 data file at `path`, every record with its
// key, name, status, mark colour and values (with their use flags), each
// set's fields and roles: what ReadDataFileSets reads back as the same sets,
// whatever their size. B_OK, or the status with `whyNot` saying why.
status_t WritePlotSetsFile(const std::vector<const QVData*>& sets, const std::string& path,
                           std::string* whyNot);

// Saves the sets as the data file `directory`/`name` through a TemporaryFile,
// typed as a version-2 data file with the program `signature` as its
// preferred application: a failure at any step leaves the old file as it
// was, and says why in `whyNot`.
status_t SaveDataFile(const char* directory, const char* name,
                      const std::vector<const QVData*>& sets, const char* signature,
                      std::string* whyNot);
