#pragma once

// The application on Linux, beyond what every platform has: the QApplication, which
// tests make for themselves, and the title as Qt's text.

#include <QString>

#include <memory>

class QApplication;

QString ApplicationTitleText();

// Called once the QApplication exists: reads the title and the decimal separator,
// follows later locale changes, and tells screen readers what the windows are.
void InitApplication();

// Creates the application object. Where no display can be had, it says so in one
// line and ends the program with exit code 1. An exception that escapes Qt's own
// event code is reported, and the program goes on. Tests make theirs with it, and
// so do not end on the failures that they make on purpose.
std::unique_ptr<QApplication> CreateApplication(int& Argc, char** Argv);
