#include "platform/leak_check.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>

#if defined(KV_LEAK_SUPPRESSIONS)
#include "platform/leak_suppressions.h"
// What libraries not ours leak, left out of the report (platform/leak_suppressions.txt).
extern "C" const char* __lsan_default_suppressions() { return kv_leak_suppressions; }
#endif

void platform_check_leaks() { __lsan_do_leak_check(); }
#else
void platform_check_leaks() {}
#endif
