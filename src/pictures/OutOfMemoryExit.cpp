// Linked into the decoder program alone: an allocation that fails there (the process's address
// space is held to its limit) ends the process at once with a status that says so, before a
// library that does not check what it was given reads through nothing. Ovrin then shows the
// picture as too large rather than damaged. Under AddressSanitizer, whose allocator this would
// bypass, Ovrin watches the process's resident size instead.
#include "pictures/PictureDecoderProgram.h"

#ifndef __SANITIZE_ADDRESS__

#include <cerrno>
#include <cstddef>

#include <unistd.h>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* block);

namespace {

void* orEnd(void* block, size_t size)
{
    if (!block && size != 0)
        ::_exit(ovrin::PictureDecoderProgram::outOfMemoryStatus);
    return block;
}

} // namespace

void* malloc(size_t size) { return orEnd(__libc_malloc(size), size); }
void* calloc(size_t count, size_t size)
{
    // An overflowing product is no allocation a decoder could make: it fails as asked.
    if (size != 0 && count > size_t(-1) / size) {
        errno = ENOMEM;
        return nullptr;
    }
    return orEnd(__libc_calloc(count, size), count * size);
}
void* realloc(void* block, size_t size) { return orEnd(__libc_realloc(block, size), size); }
void free(void* block) { __libc_free(block); }
void* memalign(size_t alignment, size_t size) { return orEnd(__libc_memalign(alignment, size), size); }
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** result, size_t alignment, size_t size)
{
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    *result = memalign(alignment, size);
    return 0;
}
void* valloc(size_t size) { return memalign(size_t(::sysconf(_SC_PAGESIZE)), size); }
void* pvalloc(size_t size)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    return memalign(page, (size + page - 1) / page * page);
}
}

#endif
