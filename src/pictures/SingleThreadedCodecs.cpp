// Linked into the decoder programs alone, which export these names (ovrin_decoder_program): the
// video codecs libheif decodes HEIF and AVIF pictures with are asked here, before their own
// functions, for the threads they would start, and start none. A decoder decodes on its one
// thread: once its filter is set it can start no other (DecoderSandbox), and a codec that waits for
// a worker it could not start waits for ever. The AV1 codec is opened here too, held to the size of
// the picture it decodes.
#include "pictures/SingleThreadedCodecs.h"

#include <dav1d/dav1d.h>
#include <libde265/de265.h>

#include <atomic>

#include <dlfcn.h>
#include <unistd.h>

namespace {

using DefaultSettings = void (*)(Dav1dSettings*);
using Open = int (*)(Dav1dContext**, const Dav1dSettings*);

// dav1d's own, never this program's, once found.
std::atomic<DefaultSettings> foundDefaults = nullptr;
std::atomic<Open> foundOpen = nullptr;

// dav1d's own function `name`, looked for in its library as loaded, by the name the build read
// from the library whose settings it knows: libheif links it, or loads it with a plugin of its own
// in a scope that neither libheif's handle nor the program's reaches. RTLD_NOLOAD loads nothing;
// the handle is kept, as the library is while libheif decodes. Null where it is not loaded.
template<typename Function>
Function dav1dOwn(std::atomic<Function>& found, const char* name)
{
    if (const Function own = found.load())
        return own;
    void* const codec = ::dlopen(OVRIN_DAV1D_SONAME, RTLD_LAZY | RTLD_NOLOAD);
    const auto own = codec ? reinterpret_cast<Function>(::dlsym(codec, name)) : nullptr;
    found = own;
    return own;
}

DefaultSettings dav1dDefaultSettings() { return dav1dOwn(foundDefaults, "dav1d_default_settings"); }

// The library of the name the build read is not loaded: the codec that asks is another, whose
// settings may be laid out otherwise, and nothing is written into them nor read from them. The
// decoder said when it started that it does not find its codec, and asks for no AV1 picture
// (HeifReader); a request that comes all the same ends the process before the codec opens with
// settings it was never given.
[[noreturn]] void endForAnotherAv1Codec()
{
    static constexpr char said[] = "The AV1 codec asking for its settings is not " OVRIN_DAV1D_SONAME ": the decoder ends\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, said, sizeof(said) - 1);
    ::_exit(1);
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
    if (!own)
        endForAnotherAv1Codec();
    own(settings);
    settings->n_threads = 1;
    settings->max_frame_delay = 1;
}

// libheif opens dav1d held to the largest frame it decodes at all, whatever its settings said; the
// codec is held instead to the pixels the decode was weighed against where they are fewer. A frame
// header coding a larger frame then fails, before its frame is allocated.
DAV1D_API int dav1d_open(Dav1dContext** context, const Dav1dSettings* settings)
{
    const Open own = dav1dOwn(foundOpen, "dav1d_open");
    if (!own)
        endForAnotherAv1Codec();
    Dav1dSettings held = *settings;
    const unsigned most = ovrin::SingleThreadedCodecs::av1FramePixels;
    if (most != 0 && (held.frame_size_limit == 0 || held.frame_size_limit > most))
        held.frame_size_limit = most;
    return own(context, &held);
}
}
