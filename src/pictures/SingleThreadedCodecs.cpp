// Linked into the decoder programs alone, which export these names (ovrin_decoder_program): the
// video codecs libheif decodes HEIF and AVIF pictures with are asked here, before their own
// functions, for the threads they would start, and start none. A decoder decodes on its one
// thread: once its filter is set it can start no other (DecoderSandbox), and a codec that waits for
// a worker it could not start waits for ever.
#include "pictures/SingleThreadedCodecs.h"

#include <dav1d/dav1d.h>
#include <libde265/de265.h>

#include <atomic>

#include <dlfcn.h>

namespace {

using DefaultSettings = void (*)(Dav1dSettings*);

// dav1d's own, never this one, once found.
std::atomic<DefaultSettings> found = nullptr;

// dav1d's own defaults, looked for in its library as loaded, by the name the build read from the
// library whose settings it knows: libheif links it, or loads it with a plugin of its own in a scope
// that neither libheif's handle nor the program's reaches. RTLD_NOLOAD loads nothing; the handle is
// kept, as the library is while libheif decodes. Null where it is not loaded.
DefaultSettings dav1dDefaultSettings()
{
    if (const DefaultSettings own = found.load())
        return own;
    void* const codec = ::dlopen(OVRIN_DAV1D_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    const auto own = codec ? reinterpret_cast<DefaultSettings>(::dlsym(codec, "dav1d_default_settings")) : nullptr;
    found = own;
    return own;
}

} // namespace

bool ovrin::SingleThreadedCodecs::findAv1Codec() { return dav1dDefaultSettings() != nullptr; }

extern "C" {

// libheif asks for one worker for every picture it decodes; with none, libde265 decodes on the
// calling thread.
LIBDE265_API de265_error de265_start_worker_threads(de265_decoder_context*, int) { return DE265_OK; }

// Left to its defaults, dav1d starts a thread for each processor and keeps frames in flight
// among them; with one thread and one frame it decodes on the calling thread.
DAV1D_API void dav1d_default_settings(Dav1dSettings* settings)
{
    const DefaultSettings own = dav1dDefaultSettings();
    // Without them, settings that dav1d refuses to open with (no allocator): the picture does not
    // decode, as the decoder said when it started.
    *settings = Dav1dSettings{};
    if (own)
        own(settings);
    settings->n_threads = 1;
    settings->max_frame_delay = 1;
}
}
