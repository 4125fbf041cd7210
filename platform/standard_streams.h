// The standard descriptors 0, 1 and 2 as the program's start finds them.
#pragma once

// Puts /dev/null on each of them that is closed (a launcher or a service
// manager may start the program so), so that no file the program opens later
// (the log, the folder's lock, the display's connection) is taken for standard
// input, output or error and written over by the lines meant for them.
void platform_open_closed_standard_streams();
