// QVDataConversion: upgrader's application. Each old data file it receives is
// converted in place: the old file is kept under its name followed by ".old",
// and a version-2 data file takes its former name. Then it quits; started
// without files, it shows a window that takes them instead, and quits when
// that window is closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "datamodel/Generation.h"
#include "platform/app/BApplication.h"

class QVDropWindow;
class QVOldData;
class QVOldDataRec;
class QVOldDataType;
struct entry_ref;

class QVDataConversion : public BApplication
{
public:
	QVDataConversion();
	~QVDataConversion() override;

	void RefsReceived(BMessage* refs) override;
	// No files came with the start: the window that takes them.
	void ReadyToRun() override;

	void ConvertFile(const entry_ref* ref);
	void ConvertData(const entry_ref* ref);

	// The caller owns the results.
	static QVData* ConvertSet(QVOldData* old);
	static QVDataType* ConvertType(QVOldDataType* old);
	static QVDataRec* ConvertRec(QVOldDataRec* old);

	// Whether a file could not be converted: the program then exits with 1.
	bool Failed() const { return fFailed; }
	// The path of the file being converted, empty between files.
	const std::string& CurrentFile() const { return fCurrentFile; }
	// The window shown when the program was started without files, or nullptr.
	QVDropWindow* DropWindow() const { return fWindow; }

private:
	// Converts one dropped entry; an exception out of it fails only that file.
	void _ConvertEntry(const entry_ref* ref);
	// An alert naming the file, and the same line on stderr; a failure also
	// makes the exit status 1.
	void _Tell(const entry_ref* ref, const std::string& text, bool failure);
	// A file that is not converted: its line on stderr, the alert titled
	// `title` saying `shown`, exit status 1.
	void _Refuse(const entry_ref* ref, const std::string& why, const char* title,
	             const char* shown);

	// The sets of the file being converted; empty between files.
	std::vector<std::unique_ptr<QVOldData>> fSets;
	std::string fCurrentFile;
	// What became of each file of the refs being converted, for the window.
	std::vector<std::string> fReport;
	bool fFailed = false;
	bool fGotFiles = false;
	QVDropWindow* fWindow = nullptr;
};
