// The codecs' requests for threads as a decoder program answers them, in a process where the AV1
// codec is loaded as a plugin of libheif's loads it: in a scope of its own, with libheif nowhere.
#include "pictures/SingleThreadedCodecs.h"

#include <dav1d/dav1d.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// dav1d's settings as the program gives them: those libheif or its plugin would decode with.
Dav1dSettings settingsGiven()
{
    Dav1dSettings settings;
    dav1d_default_settings(&settings);
    return settings;
}

// A key frame of 64 x 64 of one colour as libheif's AV1 encoder codes it: a temporal delimiter, the
// sequence header and the frame, each an OBU with its size.
constexpr unsigned char kKeyFrameOf64[] = {0x12, 0x00, 0x0a, 0x06, 0x18, 0x15, 0x7f, 0xfd, 0x81, 0x08, 0x32,
                                           0x14, 0x18, 0x00, 0x0a, 0x28, 0xa2, 0x84, 0x00, 0xb4, 0xdb, 0x7a,
                                           0xab, 0x6f, 0x99, 0xf6, 0xc4, 0x9f, 0x78, 0x85, 0x21, 0x56};

// The same frame behind a full sequence header that lets frames be coded at most at 64 x 64, whose
// frame header overrides that: it codes 4096 x 2304, in a single tile.
constexpr unsigned char kKeyFrameOverriding[] = {
    0x12, 0x00, 0x0a, 0x0b, 0x10, 0x00, 0x00, 0x05, 0xd8, 0x1f, 0x81, 0xf9, 0x83, 0x02, 0x10, 0x32, 0x18, 0x13, 0xff, 0xf1, 0xfe,
    0xc8, 0x00, 0x0a, 0x28, 0xa2, 0x84, 0x00, 0xb4, 0xdb, 0x7a, 0xab, 0x6f, 0x99, 0xf6, 0xc4, 0x9f, 0x78, 0x85, 0x21, 0x56};

} // namespace

// Not loaded, the codec that asks is another, whose settings may be laid out otherwise: nothing is
// written into them, and the process ends. Loaded in a scope of its own, they are its own
// defaults, on one thread with one frame in flight, and it opens with them.
TEST(SingleThreadedCodecsTest, TheAv1CodecsOwnSettingsAreFoundWhereverItIsLoaded)
{
    ASSERT_EQ(::dlopen(OVRIN_LIBHEIF_SONAME, RTLD_LAZY | RTLD_NOLOAD), nullptr) << "libheif is loaded here";
    ASSERT_EQ(::dlopen(OVRIN_DAV1D_SONAME, RTLD_LAZY | RTLD_NOLOAD), nullptr) << "the codec is loaded already";
    // Settings the process that ends shares with this one, in a pattern that tells any byte written.
    void* const shared = ::mmap(nullptr, sizeof(Dav1dSettings), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    std::memset(shared, 0xa5, sizeof(Dav1dSettings));
    // Asked in a process of its own, whose standard error is read here.
    int said[2];
    ASSERT_EQ(::pipe(said), 0);
    const pid_t asking = ::fork();
    ASSERT_GE(asking, 0);
    if (asking == 0) {
        ::dup2(said[1], STDERR_FILENO);
        dav1d_default_settings(static_cast<Dav1dSettings*>(shared));
        ::_exit(0);
    }
    ::close(said[1]);
    std::string told;
    char buffer[256];
    for (ssize_t got; (got = ::read(said[0], buffer, sizeof(buffer))) > 0;)
        told.append(buffer, size_t(got));
    ::close(said[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(asking, &status, 0), asking);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
    EXPECT_NE(told.find("is not " OVRIN_DAV1D_SONAME), std::string::npos) << told;
    const auto* const bytes = static_cast<const unsigned char*>(shared);
    EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(Dav1dSettings), [](unsigned char byte) { return byte == 0xa5; }))
        << "the settings were written";
    ::munmap(shared, sizeof(Dav1dSettings));

    void* const codec = ::dlopen(OVRIN_DAV1D_SONAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(codec, nullptr) << ::dlerror();
    const auto ownDefaults = reinterpret_cast<void (*)(Dav1dSettings*)>(::dlsym(codec, "dav1d_default_settings"));
    const auto open = reinterpret_cast<int (*)(Dav1dContext**, const Dav1dSettings*)>(::dlsym(codec, "dav1d_open"));
    const auto close = reinterpret_cast<void (*)(Dav1dContext**)>(::dlsym(codec, "dav1d_close"));
    ASSERT_TRUE(ownDefaults && open && close);
    ASSERT_NE(ownDefaults, &dav1d_default_settings);
    Dav1dSettings own;
    ownDefaults(&own);

    const Dav1dSettings given = settingsGiven();
    EXPECT_EQ(given.n_threads, 1);
    EXPECT_EQ(given.max_frame_delay, 1);
    EXPECT_EQ(given.allocator.alloc_picture_callback, own.allocator.alloc_picture_callback);
    EXPECT_EQ(given.allocator.release_picture_callback, own.allocator.release_picture_callback);
    EXPECT_EQ(given.logger.callback, own.logger.callback);
    EXPECT_EQ(given.apply_grain, own.apply_grain);
    EXPECT_EQ(given.all_layers, own.all_layers);
    EXPECT_EQ(given.frame_size_limit, own.frame_size_limit);
    Dav1dContext* context = nullptr;
    EXPECT_EQ(open(&context, &given), 0);
    if (context)
        close(&context);
}

// libheif opens the codec held to the largest frame it decodes at all; the program holds it to the
// pixels it was last told, where fewer: a frame past them fails as too large (ERANGE), as its frame
// header is read and before it is allocated, even where that codes more than its sequence header
// lets it (which, else, fails as damaged only once its frame is allocated).
TEST(SingleThreadedCodecsTest, TheAv1CodecDecodesNoFramePastThePixelsItWasTold)
{
    void* const codec = ::dlopen(OVRIN_DAV1D_SONAME, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(codec, nullptr) << ::dlerror();
    const auto create = reinterpret_cast<uint8_t* (*)(Dav1dData*, size_t)>(::dlsym(codec, "dav1d_data_create"));
    const auto unrefData = reinterpret_cast<void (*)(Dav1dData*)>(::dlsym(codec, "dav1d_data_unref"));
    const auto send = reinterpret_cast<int (*)(Dav1dContext*, Dav1dData*)>(::dlsym(codec, "dav1d_send_data"));
    const auto get = reinterpret_cast<int (*)(Dav1dContext*, Dav1dPicture*)>(::dlsym(codec, "dav1d_get_picture"));
    const auto unrefPicture = reinterpret_cast<void (*)(Dav1dPicture*)>(::dlsym(codec, "dav1d_picture_unref"));
    const auto close = reinterpret_cast<void (*)(Dav1dContext**)>(::dlsym(codec, "dav1d_close"));
    ASSERT_TRUE(create && unrefData && send && get && unrefPicture && close);

    using Frame = std::pair<const unsigned char*, size_t>;
    const Frame honest{kKeyFrameOf64, sizeof(kKeyFrameOf64)}, overriding{kKeyFrameOverriding, sizeof(kKeyFrameOverriding)};
    const struct {
        Frame frame;
        unsigned told;
        int result;
    } cases[] = {{honest, 0, 0}, {honest, 64 * 64, 0}, {honest, 64 * 64 - 1, -ERANGE}, {overriding, 64 * 64, -ERANGE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame.second << " bytes, " << c.told << " pixels told");
        ovrin::SingleThreadedCodecs::av1FramePixels = c.told;
        Dav1dSettings settings = settingsGiven();
        // As libheif opens it.
        settings.frame_size_limit = 1u << 30;
        settings.logger.callback = nullptr;
        Dav1dContext* context = nullptr;
        ASSERT_EQ(dav1d_open(&context, &settings), 0);
        Dav1dData data{};
        uint8_t* const bytes = create(&data, c.frame.second);
        ASSERT_NE(bytes, nullptr);
        std::memcpy(bytes, c.frame.first, c.frame.second);
        int result = send(context, &data);
        Dav1dPicture picture{};
        if (result == 0)
            result = get(context, &picture);
        EXPECT_EQ(result, c.result);
        if (result == 0) {
            EXPECT_EQ(picture.p.w, 64);
            unrefPicture(&picture);
        }
        unrefData(&data);
        close(&context);
    }
    ovrin::SingleThreadedCodecs::av1FramePixels = 0;
}
