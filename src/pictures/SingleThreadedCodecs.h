#pragma once

#include <atomic>

namespace ovrin::SingleThreadedCodecs {

// Looks for the AV1 codec libheif decodes AVIF pictures with (dav1d) where it is loaded, by the
// name of its library, whoever loaded it: libheif itself, or a plugin of libheif's in a scope of its
// own. Whether it is found: where it is not, no AVIF picture decodes. Asked as a decoder starts,
// before its filter is set; defined in each decoder program (SingleThreadedCodecs.cpp).
bool findAv1Codec();

// The most pixels a frame the AV1 codec opens for from now on may code, 0 for any: told before
// each decode by the sizes it was weighed against (HeifReader), as a frame header may code a frame
// larger than its sequence header lets it. Heeded where the decoder programs open the codec; in
// another program it holds nothing back.
inline std::atomic<unsigned> av1FramePixels = 0;

} // namespace ovrin::SingleThreadedCodecs
