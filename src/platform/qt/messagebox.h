#pragma once

#include <QString>

// The boxes for a Qt text: a plain one, and one with the critical icon.
void ShowMessage(const QString& Text);
void ShowCriticalMessage(const QString& Text);
