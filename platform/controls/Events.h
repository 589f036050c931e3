#pragma once

#include <QObject>

#include <exception>
#include <functional>

// The control that raised an event; handlers take it as their only argument.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;

// Where an error that leaves a handler goes: the application object installs the error
// box here. Until one is installed, errors are dropped.
using TErrorSink = std::function<void(std::exception_ptr error)>;
void SetErrorSink(TErrorSink sink);
void HandOverError(std::exception_ptr error) noexcept;

// Every event handed to a handler of ours goes through here: any error that leaves the
// handler goes to the error sink, and the event loop goes on. No exception crosses a Qt frame.
template <class Handler>
void Dispatch(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        HandOverError(std::current_exception());
    }
}
