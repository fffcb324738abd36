#pragma once
// The client library's answer to SIGINT and SIGTERM. Once a process has
// attached anything, the library handles both signals itself: it cuts off
// every connection of the process (fb_shutdown) and goes on, so a program
// asked to end by the desktop session or `kill` never hears it, and its
// connections are gone under it.
namespace fb {

// Refuses the library's shutdown on a signal. A program that ends in order
// on these signals calls it once and installs its own handlers: the library
// calls a handler that was there before its own, and its own one, which
// would otherwise shut the connections down, is refused. Shutdowns for
// other reasons (the process ending) go on as before.
void RefuseShutdownOnSignal();

}  // namespace fb
