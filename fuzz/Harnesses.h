#pragma once

#include <cstddef>
#include <cstdint>

// The package reader's and the picture decoder's fuzz harnesses. Each takes one input and returns 0; a clear error
// (an ovrin::Error) is an expected outcome, anything else (a crash, a sanitizer report, an
// exception of another kind) is a finding. The same functions run under libFuzzer and in
// the replay test of the ordinary build.
namespace ovrin::fuzz {

// Once per process, before the first input: a private folder of the harnesses' own,
// standard output silenced (the reader's lines would only slow the fuzzer down).
void setUp();

// The input is a package file as it stands: the archive layer and everything behind it.
int package(const uint8_t* data, size_t size);
// The input lists entries (see entriesFromText); they are written as a sound archive, so
// the fuzzer reaches the records and the unpacking without having to mend CRC-32s.
int entries(const uint8_t* data, size_t size);
// The input is an archive read through the archive component alone: every entry listed
// and extracted.
int zip(const uint8_t* data, size_t size);
// The first byte picks one of the package's JSON records, the rest is its text.
int records(const uint8_t* data, size_t size);
// The input is a picture file: measured, weighed and decoded small, from bytes and from a file.
int picture(const uint8_t* data, size_t size);

struct Harness {
    const char* name;
    int (*run)(const uint8_t* data, size_t size);
};
inline constexpr Harness harnesses[] = {
    {"package", package},
    {"entries", entries},
    {"zip", zip},
    {"records", records},
    {"picture", picture},
};

} // namespace ovrin::fuzz
