// The platform's accessibility bridge: AT-SPI 2 over D-Bus on Linux
// (atspi.cpp), none elsewhere yet (bridge_portable.cpp;
// docs/accessibility.md says how UI Automation and NSAccessibility would
// map the same tree). module.cpp starts it once accessibility may be
// wanted.
#pragma once

namespace bouton::a11y {

// Starts the bridge (a second call does nothing). `forced`: join the
// accessibility bus whatever the desktop says; otherwise follow the
// desktop's setting and join only while it is on. Nothing happens before
// the program's first picture is on screen, and never on the calling path:
// the work runs from the runtime's wait.
void start_bridge(bool forced);
// Leaves every bus and forgets the tree (the runtime stopped).
void stop_bridge();

// Registers the module with the runtime as a window observer (once): from
// then on each window opened may start the bridge, and the runtime
// stopping stops it; windows already open count as opened now. Button
// creation calls it.
void follow_windows();

}  // namespace bouton::a11y
