#pragma once

// Qt's messages as the program passes them on to the handler that prints them: each
// text once, however often it comes. While the platform starts they are held, and a
// start that fails says one line that names why; until the window has painted, a
// message that tells of exhausted memory or descriptors ends the start so. A lost
// display connection is one line and the end, whenever it comes.
void InstallMessageHandler();
void HoldMessages();
void ReleaseMessages();

// The window paints with a raster painter into shared memory, so on Wayland no EGL
// client buffer integration is loaded, unless the user asks for one.
void ChooseNoWaylandClientBuffers();
