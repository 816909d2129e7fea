// Asking a table set's server on a thread of its own.
#include "freqchart/QVTableQuestions.h"

#include "platform/app/BLooper.h"

QVTableQuestions::QVTableQuestions(std::vector<STableQuestions> questions, BLooper* looper,
                                   uint32 done)
    : fQuestions(std::move(questions)), fLooper(looper)
{
	fThread = std::thread(&QVTableQuestions::_Run, this, done);
}

QVTableQuestions::~QVTableQuestions()
{
	{
		std::lock_guard<std::mutex> lock(fLock);
		fLooper = nullptr;
	}
	fAnswering.Cancel();
	if (fThread.joinable())
		fThread.join();
}

bool QVTableQuestions::Take(std::vector<STableQuestions>* answers, std::string* whyNot)
{
	// The thread posted `done` as its last act: it ends at once.
	if (fThread.joinable())
		fThread.join();
	*whyNot = fWhyNot;
	*answers = std::move(fQuestions);
	return fAnswered;
}

void QVTableQuestions::_Run(uint32 done)
{
	fAnswered = fAnswering.Answer(&fQuestions, &fWhyNot);
	std::lock_guard<std::mutex> lock(fLock);
	if (fLooper != nullptr)
		fLooper->PostMessage(done);
}
