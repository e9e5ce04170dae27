#pragma once

// What screen readers are told of the program's own windows: the main window is a
// frame named by its title, and a message box is an alert.
void InstallAccessibility();
