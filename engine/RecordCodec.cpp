/*
 * Turns the parameter record into its 32-byte file form and back, and reads that form from disk.
 * Encode and Decode both go through FieldAt, so bytes i*4 to i*4+3 always hold the i-th field of
 * its list. ReadFile screens the path, reads at most 32 bytes and passes them to Decode, which
 * writes the caller's record only after the length is accepted.
 */
#include "RecordCodec.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>

namespace {

constexpr std::size_t FIELD_COUNT = RecordCodec::RECORD_SIZE / RecordCodec::FIELD_SIZE;

// The file's field order, shared by Encode and Decode; index must be below FIELD_COUNT, as the
// array is read without a check.
std::int32_t* FieldAt(SimParameters& record, std::size_t index)
{
    std::int32_t* fields[FIELD_COUNT] = {
        &record.nFoodRaiseSpeed, &record.nHungryLevel,      &record.nReproductionLevel, &record.nSegmentationLevel,
        &record.nStepsPerSecond, &record.nAnimalPopulation, &record.nFoodPopulation,    &record.bRandomize,
    };
    return fields[index];
}

// Low byte first: bytes 01 00 00 00 give 1, and FF FF FF FF give 4294967295, which the cast turns
// into -1.
std::int32_t ReadLittleEndian(const std::uint8_t* p)
{
    const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    return static_cast<std::int32_t>(u);
}

void WriteLittleEndian(std::int32_t value, std::uint8_t* p)
{
    const auto u = static_cast<std::uint32_t>(value);
    p[0] = static_cast<std::uint8_t>(u);
    p[1] = static_cast<std::uint8_t>(u >> 8);
    p[2] = static_cast<std::uint8_t>(u >> 16);
    p[3] = static_cast<std::uint8_t>(u >> 24);
}

DecodeResult ReadFailure(const std::string& path, const std::string& why)
{
    return {DecodeResult::Status::ReadError, 0, "Cannot read \"" + path + "\": " + why + "."};
}

} // namespace

std::array<std::uint8_t, RecordCodec::RECORD_SIZE> RecordCodec::Encode(const SimParameters& record)
{
    std::array<std::uint8_t, RECORD_SIZE> bytes{};
    SimParameters copy = record;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i)
        WriteLittleEndian(*FieldAt(copy, i), bytes.data() + i * FIELD_SIZE);
    return bytes;
}

DecodeResult RecordCodec::Decode(std::span<const std::uint8_t> bytes, SimParameters& record)
{
    if (bytes.empty())
        return {DecodeResult::Status::Empty, 0, {}};
    // Only lengths below 32 are checked: 12 bytes pass as three fields, 10 are refused, and 40
    // pass with their first 32 used.
    if (bytes.size() < RECORD_SIZE && bytes.size() % FIELD_SIZE != 0) {
        return {DecodeResult::Status::RefusedLength, 0,
                "The file holds " + std::to_string(bytes.size()) +
                    " bytes; a parameter file holds 32 bytes, or a multiple of 4 bytes below that."};
    }
    const std::size_t fields = std::min(bytes.size(), RECORD_SIZE) / FIELD_SIZE;
    // Fields the bytes do not reach keep the caller's values: 12 bytes give min(12, 32) / 4 = 3
    // fields, and fields 4 to 8 stay as they were.
    SimParameters decoded = record;
    for (std::size_t i = 0; i < fields; ++i)
        *FieldAt(decoded, i) = ReadLittleEndian(bytes.data() + i * FIELD_SIZE);
    record = decoded;
    return {DecodeResult::Status::Applied, static_cast<int>(fields), {}};
}

std::string RecordCodec::RefusalToRead(const std::string& path)
{
    std::error_code ec;
    // A failed status call gives a type other than these three, so the path is not refused here
    // and the later checks report it.
    const std::filesystem::file_type type = std::filesystem::status(path, ec).type();
    if (type != std::filesystem::file_type::fifo && type != std::filesystem::file_type::socket &&
        type != std::filesystem::file_type::block)
        return {};
    return "Cannot open \"" + path + "\": it is not a regular file.";
}

DecodeResult RecordCodec::ReadFile(const std::string& path, SimParameters& record)
{
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return ReadFailure(path, "no such file");
    if (std::filesystem::is_directory(path, ec))
        return ReadFailure(path, "it is a folder");
    if (std::string refusal = RefusalToRead(path); !refusal.empty())
        return {DecodeResult::Status::ReadError, 0, std::move(refusal)};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return ReadFailure(path, "permission denied or not readable");
    // At most 32 bytes are read; gcount says how many came, so a short file becomes a short span
    // for Decode.
    std::array<std::uint8_t, RECORD_SIZE> buffer{};
    in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(buffer.size()));
    // Running out of file sets eof and fail but not bad, so only a true read error stops here.
    if (in.bad())
        return ReadFailure(path, "read error");
    const auto got = static_cast<std::size_t>(in.gcount());
    return Decode(std::span<const std::uint8_t>(buffer.data(), got), record);
}
