#pragma once
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace snaplark::test {

// Raised when the literal string table's probe sequence runs too long: its
// probe step visits only half the slots and can cycle without end.
struct ProbeLimitReached : std::runtime_error {
  ProbeLimitReached() : std::runtime_error("literal string table probe limit reached") {}
};

// A deliberately plain LZW encoder written step by step from the encoder's
// written description, with the original 8,009-slot string table and its
// secondary probe step (8009 - h). Used only to check the real encoder byte
// for byte. Returns code size byte, data sub-blocks and terminator.
std::vector<std::uint8_t> LiteralLzwEncode(const std::vector<std::uint8_t>& indices,
                                           int bitsPerPixel, int colorLimit);

// An index sequence of 4 colours (code size 2) built so that more than 4,004
// of the strings that get codes hash into one half of the literal table: its
// probe step (doubling the slot modulo the prime 8009) never leaves that
// half, so the literal table cycles for ever on it. Empty if the search fails.
std::vector<std::uint8_t> IndicesThatCycleTheLiteralTable();

}  // namespace snaplark::test
