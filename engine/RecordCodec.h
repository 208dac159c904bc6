#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "SimParameters.h"

// What became of a decoded file.
struct DecodeResult {
    enum class Status {
        Applied,       // whole fields replaced (all eight, or the leading ones of a short file)
        Empty,         // an empty file: nothing changed, not an error
        RefusedLength, // a length below 32 that is not a multiple of 4: nothing changed
        ReadError,     // the file could not be read: nothing changed
    };
    Status status = Status::Empty;
    int nFieldsReplaced = 0;
    std::string strError; // a sentence for the user when the file was refused

    bool Ok() const { return status == Status::Applied || status == Status::Empty; }
};

// The ".sim" file: the record's eight fields as little-endian two's-complement
// 32-bit integers, no header. A file of 32 bytes or more gives its first 32;
// a shorter file whose length is a multiple of 4 replaces the fields it holds
// whole and keeps the rest; any other short length is refused, so that no
// field is ever left half old and half new.
class RecordCodec {
public:
    static constexpr std::size_t RECORD_SIZE = 32;
    static constexpr std::size_t FIELD_SIZE = 4;

    static std::array<std::uint8_t, RECORD_SIZE> Encode(const SimParameters& record);

    // Decodes into a copy and assigns it to record only when the bytes are accepted.
    static DecodeResult Decode(std::span<const std::uint8_t> bytes, SimParameters& record);

    // Reads a file and decodes it; a missing, unreadable, folder or refused
    // path (see RefusalToRead) changes nothing.
    static DecodeResult ReadFile(const std::string& path, SimParameters& record);

    // The sentence refusing to read path when it names a pipe, a socket or a
    // block device, else empty. Reading a pipe would wait for a writer that
    // may never come, and the others are no parameter files; regular files
    // and character devices (/dev/null reads as an empty file) are read.
    // Both programs that read ".sim" files ask this first.
    static std::string RefusalToRead(const std::string& path);
};
