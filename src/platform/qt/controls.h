#pragma once

// The components on Linux: the field and the button are widgets of their own, the
// timer a Qt timer that the form's widget owns.

#include "platform/qt/button.h"
#include "platform/qt/edit.h"

#include <QTimer>

#include <functional>

class TNativeTimer : public QTimer {
public:
  TNativeTimer(QObject& Owner, int Milliseconds, std::function<void()> Handler);
};
