#include "editorlink/Limits.h"

#include <QTimer>

#if defined(__SANITIZE_ADDRESS__)
extern "C" void __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessark::editorlink {

void releaseRefusedMemory()
{
    static bool planned = false;
    if (planned)
        return;
    planned = true;
    QTimer::singleShot(0, [] {
        planned = false;
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's own allocator keeps freed blocks aside; what the program sees.
        __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}

} // namespace tessark::editorlink
