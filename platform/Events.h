#pragma once

#include <QObject>

#include <functional>

// The control that raised an event; handlers take it as their only argument.
using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* sender)>;
