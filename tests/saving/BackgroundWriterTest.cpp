#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/Exceptions.h"
#include "imaging/Stream.h"
#include "saving/BackgroundWriter.h"

namespace snaplark {
namespace {

// Blocks of several sizes, each of its own bytes.
std::vector<std::vector<std::uint8_t>> Blocks() {
  std::vector<std::vector<std::uint8_t>> blocks;
  for (std::size_t i = 0; i < 40; ++i) {
    std::vector<std::uint8_t> block(1 + (i * 7919) % 70000);
    for (std::size_t j = 0; j < block.size(); ++j) block[j] = static_cast<std::uint8_t>(i * 31 + j);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

TEST(BackgroundWriter, TheTargetGetsEveryByteInOrder) {
  TMemoryStream direct;
  TMemoryStream target;
  BackgroundWriter writer(target);
  for (const auto& block : Blocks()) {
    direct.WriteBuffer(block.data(), block.size());
    writer.WriteBuffer(block.data(), block.size());
  }
  writer.Finish();
  EXPECT_EQ(target.Bytes(), direct.Bytes());
}

// Takes 100 KiB, then nothing.
class FullDisk final : public TStream {
 public:
  std::size_t Write(const void*, std::size_t count) override {
    const std::size_t taken = count < room_ ? count : room_;
    room_ -= taken;
    return taken;
  }

 private:
  std::size_t room_ = 100 << 10;
};

// The target's failure comes back to the writer's caller, from a later write
// or from Finish, and nothing waits for ever.
TEST(BackgroundWriter, ATargetsFailureIsRaisedToTheCaller) {
  FullDisk disk;
  BackgroundWriter writer(disk);
  EXPECT_THROW(
      {
        for (const auto& block : Blocks()) writer.WriteBuffer(block.data(), block.size());
        writer.Finish();
      },
      EWriteError);
}

}  // namespace
}  // namespace snaplark
