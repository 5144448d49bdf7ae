#pragma once

#include "pictures/DecoderProtocol.h"

#include <functional>

namespace ovrin {

// The decoder process: reads requests from its end of the socket pair (DecoderProtocol), reads
// each picture from the descriptor handed over with the readers (PictureReading), and answers a
// decode with the pixels written into the memfd handed over beside it. It gives up what no decoder
// needs (DecoderSandbox) before it reads a byte of a picture. It ends when Ovrin closes its end,
// or with Ovrin.
class PictureDecoderProgram {
public:
    // Run before each request is read, with the picture's descriptor: a test build of the program
    // acts on what the picture says (crash, hang, eat memory). Gives true where it answered the
    // request itself with `answer`, a size of 1 x 1 for yes and nothing for no.
    using BeforeEach = std::function<bool(int descriptor, bool* answer)>;
    // Run next, with the request, the picture's descriptor and the memfd for a decode's pixels (-1
    // for none): a test build of the program answers as no decoder should (another request's id,
    // another size, pixels laid out otherwise). Gives true where it answered the request itself,
    // on DecoderProtocol::socketDescriptor.
    using AnswerInstead = std::function<bool(const DecoderProtocol::Request& request, int descriptor, int memfd)>;

    // Never returns but by ending the process.
    [[noreturn]] static void run(const BeforeEach& beforeEach = {}, const AnswerInstead& answerInstead = {});

    // The exit status of a decoder whose memory ran out: its picture is too large to show.
    static constexpr int outOfMemoryStatus = 86;
};

} // namespace ovrin
