// Plot documents on disk: one flattened message in a file typed as the
// program's document. Saving never loses the document already there. No
// toolkit: the importer writes documents too.
#pragma once

#include <functional>
#include <string>

#include "platform/support/BMessage.h"
#include "platform/support/entry_ref.h"
#include "plotwindow/PlotProgram.h"

// Writes `document` as `directory`/`name`, through a TemporaryFile: into a
// new file beside it (beside the file a link there names), flushed to the
// disk, typed and given its preferred application, then renamed over the old
// one, so that the file holds exactly this message and a failure at any step
// leaves the old file as it was (and no new file behind). Only a folder that
// cannot be flushed after the rename fails the save with the new file whole
// under the name, since the name may not survive a crash. The new file keeps
// the old one's permissions. A file system without extended attributes still
// saves: the name's pattern types the file then.
status_t SaveDocument(const char* directory, const char* name, const BMessage& document,
                      const SPlotProgram& program);

// The file's type, from its attribute or else its name and first bytes;
// B_ENTRY_NOT_FOUND when it cannot be read, B_BAD_TYPE when it has no type.
status_t GetDocumentType(const entry_ref& ref, std::string* type);

// Whether a file of `type` opens as the program's document: its own type, a
// plot document that only its content tells (either plotter's, copied without
// its name and attributes), or a version-2 data file.
bool IsDocumentOf(const std::string& type, const SPlotProgram& program);

// Reads the whole file as one flattened message; a version-2 data file as the
// message of a document of its sets (DataFileDocument.h), B_BAD_VALUE with
// `whyNot` (when given) saying why ("set 0 does not read whole: …") when it
// does not read whole.
status_t ReadDocument(const entry_ref& ref, BMessage* document, std::string* whyNot = nullptr);

// Whether a document read whole has a data set to show: its first
// "qvdataset" is a set's archive.
bool HoldsDataSet(const BMessage& document);

// Reads a file the program was given as its document: B_OK, or why it cannot
// be opened, in a few words that do not name the file ("No such file or
// directory", "it holds no data set"): B_ENTRY_NOT_FOUND when it cannot be
// read, B_BAD_TYPE when it is of another type, B_BAD_VALUE when it does not
// read as a plot document, B_BAD_DATA when it holds no set.
status_t ReadGivenDocument(const entry_ref& ref, const SPlotProgram& program, BMessage* document,
                           std::string* why);
// Its first checks, before anything is read: B_OK when the file is there and
// of a type the program opens; B_ENTRY_NOT_FOUND or B_BAD_TYPE with `why` as
// it gives them.
status_t CheckGivenDocument(const entry_ref& ref, const SPlotProgram& program, std::string* why);
