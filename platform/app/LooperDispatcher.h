// LooperDispatcher: the QObject through which a looper's queue is woken on the
// Qt GUI thread. Posting an event to it is safe from any thread.
#pragma once

#include <atomic>

#include <QObject>

class BLooper;

class LooperDispatcher : public QObject
{
public:
	explicit LooperDispatcher(BLooper* looper) : fLooper(looper) {}

	// Posts one wake-up event unless one is already waiting.
	void Wake();

	bool event(QEvent* event) override;

private:
	BLooper* fLooper;
	std::atomic<bool> fWakePending{false};
};
