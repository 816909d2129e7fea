// QVTableQuestions: the questions freqchart's table sets wait on, asked of
// their servers on a thread of its own so that the window goes on answering.
// When they are answered (or one failed), `done` is posted to the looper;
// giving them up (deleting the object) cancels the query running on the
// server and waits for the thread.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "freqchart/model/DistGrouping.h"

class BLooper;

class QVTableQuestions
{
public:
	QVTableQuestions(std::vector<STableQuestions> questions, BLooper* looper, uint32 done);
	~QVTableQuestions();
	QVTableQuestions(const QVTableQuestions&) = delete;
	QVTableQuestions& operator=(const QVTableQuestions&) = delete;

	// Once `done` arrived: the answers of the sets that had them, and false
	// when a set's failed, with why not (a line for each, naming the server
	// and the table).
	bool Take(std::vector<STableQuestions>* answers, std::string* whyNot);

private:
	void _Run(uint32 done);

	std::vector<STableQuestions> fQuestions;
	TableAnswering fAnswering;
	bool fAnswered = false;
	std::string fWhyNot;
	std::mutex fLock;
	BLooper* fLooper;
	std::thread fThread;
};
