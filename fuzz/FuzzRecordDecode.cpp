// Any bytes of any length into RecordCodec::Decode: the record changes only
// as the length rules allow, and every replaced field holds exactly the
// little-endian bytes of the input.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzCheck.h"
#include "RecordCodec.h"
#include "SimParameters.h"

namespace {

constexpr std::size_t FIELD_SIZE = 4;
constexpr std::size_t FIELD_COUNT = 8;
constexpr std::size_t RECORD_SIZE = FIELD_SIZE * FIELD_COUNT;

// The record's fields in file order, written out here rather than taken from
// the codec, so that a codec that mixes up the order is caught.
constexpr std::int32_t SimParameters::*FIELDS[FIELD_COUNT] = {
    &SimParameters::nFoodRaiseSpeed,    &SimParameters::nHungryLevel,    &SimParameters::nReproductionLevel,
    &SimParameters::nSegmentationLevel, &SimParameters::nStepsPerSecond, &SimParameters::nAnimalPopulation,
    &SimParameters::nFoodPopulation,    &SimParameters::bRandomize,
};

// Field nIndex as the input spells it; bytes past the end count as zero.
std::int32_t FieldFromBytes(std::span<const std::uint8_t> bytes, std::size_t nIndex)
{
    std::uint32_t u = 0;
    for (std::size_t b = 0; b < FIELD_SIZE; ++b) {
        const std::size_t at = nIndex * FIELD_SIZE + b;
        if (at < bytes.size())
            u |= static_cast<std::uint32_t>(bytes[at]) << (8 * b);
    }
    return static_cast<std::int32_t>(u);
}

// A starting record whose every field differs in every bit from what the
// input could write into it, so that any field written against the rules shows.
SimParameters RecordUnlike(std::span<const std::uint8_t> bytes)
{
    SimParameters record;
    for (std::size_t i = 0; i < FIELD_COUNT; ++i)
        record.*FIELDS[i] = ~FieldFromBytes(bytes, i);
    return record;
}

void CheckUnchanged(const DecodeResult& result, const SimParameters& before, const SimParameters& after,
                    DecodeResult::Status expected)
{
    FuzzCheck(result.status == expected, "status of an input that changes nothing");
    FuzzCheck(result.nFieldsReplaced == 0, "no field counted as replaced");
    FuzzCheck(after == before, "the record is left as it was");
}

void CheckApplied(std::span<const std::uint8_t> bytes, const DecodeResult& result, const SimParameters& before,
                  const SimParameters& after)
{
    const std::size_t nFields = std::min(bytes.size(), RECORD_SIZE) / FIELD_SIZE;
    FuzzCheck(result.status == DecodeResult::Status::Applied, "an accepted length is applied");
    FuzzCheck(result.Ok(), "an applied input is Ok");
    FuzzCheck(result.strError.empty(), "an applied input carries no error text");
    FuzzCheck(result.nFieldsReplaced == static_cast<int>(nFields), "the count of replaced fields");
    for (std::size_t i = 0; i < FIELD_COUNT; ++i) {
        const std::int32_t expected = i < nFields ? FieldFromBytes(bytes, i) : before.*FIELDS[i];
        FuzzCheck(after.*FIELDS[i] == expected, "a replaced field holds its bytes, a kept one its old value");
    }
    if (bytes.size() >= RECORD_SIZE) {
        const auto encoded = RecordCodec::Encode(after);
        FuzzCheck(std::equal(encoded.begin(), encoded.end(), bytes.begin()),
                  "a full record encodes back to the first 32 bytes read");
    }
}

// Whatever was decoded survives a trip through Encode and Decode unchanged.
void CheckRoundTrip(const SimParameters& record)
{
    const auto encoded = RecordCodec::Encode(record);
    SimParameters decoded = RecordUnlike(encoded);
    const DecodeResult result = RecordCodec::Decode(encoded, decoded);
    FuzzCheck(result.status == DecodeResult::Status::Applied, "an encoded record is applied");
    FuzzCheck(result.nFieldsReplaced == static_cast<int>(FIELD_COUNT), "an encoded record replaces every field");
    FuzzCheck(decoded == record, "Decode(Encode(record)) == record");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    const SimParameters before = RecordUnlike(bytes);
    SimParameters record = before;
    const DecodeResult result = RecordCodec::Decode(bytes, record);

    if (bytes.empty()) {
        CheckUnchanged(result, before, record, DecodeResult::Status::Empty);
        FuzzCheck(result.Ok(), "an empty input is not an error");
    } else if (bytes.size() < RECORD_SIZE && bytes.size() % FIELD_SIZE != 0) {
        CheckUnchanged(result, before, record, DecodeResult::Status::RefusedLength);
        FuzzCheck(!result.Ok(), "a refused length is not Ok");
        FuzzCheck(!result.strError.empty(), "a refused length says why");
    } else {
        CheckApplied(bytes, result, before, record);
    }
    CheckRoundTrip(record);
    return 0;
}
