#pragma once

namespace ovrin::SingleThreadedCodecs {

// Looks for the AV1 codec libheif decodes AVIF pictures with (dav1d) where it is loaded, by the
// name of its library, whoever loaded it: libheif itself, or a plugin of libheif's in a scope of its
// own. Whether it is found: where it is not, no AVIF picture decodes. Asked as a decoder starts,
// before its filter is set; defined in each decoder program (SingleThreadedCodecs.cpp).
bool findAv1Codec();

} // namespace ovrin::SingleThreadedCodecs
