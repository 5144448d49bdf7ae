// Linked into the decoder programs alone, which export these names (ovrin_decoder_program): the
// video codecs libheif decodes HEIF and AVIF pictures with are asked here, before their own
// functions, for the threads they would start, and start none. A decoder decodes on its one
// thread: once its filter is set it can start no other (DecoderSandbox), and a codec that waits for
// a worker it could not start waits for ever.
#include <dav1d/dav1d.h>
#include <libde265/de265.h>

#include <dlfcn.h>

extern "C" {

// libheif asks for one worker for every picture it decodes; with none, libde265 decodes on the
// calling thread.
LIBDE265_API de265_error de265_start_worker_threads(de265_decoder_context*, int) { return DE265_OK; }

// Left to its defaults, dav1d starts a thread for each processor and keeps frames in flight
// among them; with one thread and one frame it decodes on the calling thread.
DAV1D_API void dav1d_default_settings(Dav1dSettings* settings)
{
    // dav1d's own, as libheif reaches it (the libraries it depends on), never this one: only
    // libheif calls this, so it is loaded by then.
    static const auto own = [] {
        void* const libheif = ::dlopen(OVRIN_LIBHEIF_SONAME, RTLD_LAZY | RTLD_NOLOAD);
        return libheif ? reinterpret_cast<void (*)(Dav1dSettings*)>(::dlsym(libheif, "dav1d_default_settings")) : nullptr;
    }();
    // Without them, settings that dav1d refuses to open with (no allocator): the picture does not decode.
    *settings = Dav1dSettings{};
    if (own)
        own(settings);
    settings->n_threads = 1;
    settings->max_frame_delay = 1;
}
}
