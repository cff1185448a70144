#include "platform/process_memory.h"

#include <malloc.h>

namespace pagemoor {

void ReturnLargeBlocksToTheSystem() {
    // A fixed threshold also stops the C library from raising it after every large free.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
}

}  // namespace pagemoor
