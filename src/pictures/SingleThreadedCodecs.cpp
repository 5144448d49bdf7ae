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
#include <unistd.h>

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
    // The library of the name the build read is not loaded: the codec that asks is another, whose
    // settings may be laid out otherwise, and nothing is written into them. The decoder said when
    // it started that it does not find its codec, and asks for no AV1 picture (HeifReader); a
    // request that comes all the same ends the process before the codec opens with settings it was
    // never given.
    if (!own) {
        static constexpr char said[] = "The AV1 codec asking for its settings is not " OVRIN_DAV1D_SONAME ": the decoder ends\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof(said) - 1);
        ::_exit(1);
    }
    own(settings);
    settings->n_threads = 1;
    settings->max_frame_delay = 1;
}
}
