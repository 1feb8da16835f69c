#pragma once

#include <QString>
#include <QtGlobal>

// Top-level windows of other processes on the test's X display (no window
// manager under Xvfb, so they are children of the root window).
namespace x11windows {

// The viewable window of process `pid` whose title starts with `title`,
// waited for up to timeoutMs; 0 when none appeared.
unsigned long find(const QString& title, qint64 pid, int timeoutMs);

// Asks the window to close, as a window manager's close button does.
bool requestClose(unsigned long window);

} // namespace x11windows
