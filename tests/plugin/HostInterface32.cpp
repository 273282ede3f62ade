// Compiled with -m32 by CTest: the header's own checks hold the editor's exact layout.
#include "HostInterface.h"

static_assert(sizeof(void*) == 4, "this check must be compiled with -m32");
