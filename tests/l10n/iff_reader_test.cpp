/*
 * Builds small IFF images byte by byte in memory and checks that IffReader keeps each move and
 * read inside the block it has entered. Form, Chunk and Cat nest into one another to compose an
 * image, and their size and pad arguments let a case carry a damaged header. Walk then drives the
 * reader over a whole image and hands back the tags it met, while the later tests call the reader
 * step by step. A form has to be entered before its chunks, and each entry is paired with an exit
 * that moves to the block's end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "datagen/iff.h"
#include "l10n/iff_reader.h"

namespace {

const uint32_t kForm = IffTag("FORM");
const uint32_t kTest = IffTag("TEST");
const uint32_t kAaaa = IffTag("AAAA");
const uint32_t kBbbb = IffTag("BBBB");

// Most significant byte first, as IFF stores its sizes, whatever the host's byte order: 16 becomes
// 0, 0, 0, 16.
std::vector<uint8_t> BigEndian(uint32_t value) {
  return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value)};
}

// "FORM" size "TEST" then the body; the size is the body's plus 4 unless given.
std::vector<uint8_t> Form(const std::vector<uint8_t>& body, int64_t size = -1) {
  std::vector<uint8_t> out = {'F', 'O', 'R', 'M'};
  // The size counts the four-byte type but not the eight bytes of tag and size before it, so a
  // 10-byte body gives 14. A negative argument means "not given", which leaves 0 usable as a real
  // size.
  std::vector<uint8_t> s = BigEndian(static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(body.size()) + 4));
  out.insert(out.end(), s.begin(), s.end());
  out.insert(out.end(), {'T', 'E', 'S', 'T'});
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The stated size leaves the pad byte out: three data bytes give size 3 but take 12 bytes in the
// image. The tag is copied by count, not as a C string, so four zero bytes work as a tag too.
std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& data, int64_t size = -1, bool pad = true) {
  std::vector<uint8_t> out(tag, tag + 4);
  std::vector<uint8_t> s = BigEndian(static_cast<uint32_t>(size >= 0 ? size : static_cast<int64_t>(data.size())));
  out.insert(out.end(), s.begin(), s.end());
  out.insert(out.end(), data.begin(), data.end());
  // The pad is not zero, so a reader that failed to step over it would see a wrong tag starting
  // with 0xEE.
  if (pad && (data.size() & 1)) out.push_back(0xEE);
  return out;
}

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// Walks the TEST form as the language loaders do: every block entered as a chunk and left;
// returns the tags met in order.
std::vector<uint32_t> Walk(const std::vector<uint8_t>& bytes) {
  // A copy of exactly the file's size, so reading one byte past it is caught by the sanitizer.
  std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size()]);
  // An empty vector may give a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
  IffReader reader(exact.get(), bytes.size());
  std::vector<uint32_t> tags;
  if (!reader.enterForm(kTest)) return tags;
  int guard = 0;
  // The guard turns a reader that stops advancing into a failed expectation instead of an endless
  // loop. No case holds more than three blocks, so a working reader stays far below 1000.
  while (!reader.atEnd() && ++guard < 1000) {
    uint32_t tag = reader.peekTag();
    // Entering with the tag just peeked treats a nested FORM like a plain chunk, so exitChunk
    // passes all its contents in one step. A refused entry ends the walk before the tag is
    // recorded.
    if (!reader.enterChunk(tag)) break;
    tags.push_back(tag);
    reader.exitChunk(tag);
  }
  EXPECT_LT(guard, 1000);
  return tags;
}

TEST(IffReader, Walks) {
  std::vector<uint8_t> odd = {1, 2, 3};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> tags;
  } cases[] = {
      {"two chunks", Form(Cat({Chunk("AAAA", {1, 2}), Chunk("BBBB", {})})), {kAaaa, kBbbb}},
      {"odd chunk with its pad byte", Form(Cat({Chunk("AAAA", odd), Chunk("BBBB", {9})})), {kAaaa, kBbbb}},
      {"a nested FORM skipped whole", Form(Cat({Form(Chunk("AAAA", {1})), Chunk("BBBB", {})})), {kForm, kBbbb}},
      {"1025-byte chunk skipped", Form(Cat({Chunk("AAAA", std::vector<uint8_t>(1025, 7)), Chunk("BBBB", {})})),
       {kAaaa, kBbbb}},
      {"a zero tag ends the walk", Form(Cat({Chunk("AAAA", {}), Chunk("\0\0\0\0", {1, 2}), Chunk("BBBB", {})})),
       {kAaaa}},
      {"a size past the parent ends the walk", Form(Cat({Chunk("AAAA", {}), Chunk("BBBB", {1, 2}, 100)})), {kAaaa}},
      {"a size of 0xFFFFFFFF", Form(Cat({Chunk("AAAA", {1, 2}, 0xFFFFFFFFll)})), {}},
      {"a chunk header cut by the parent's end", Form(Cat({Chunk("AAAA", {}), {'B', 'B', 'B'}})), {kAaaa}},
      // The last chunk's pad byte is missing: the walk still ends cleanly at the FORM's end.
      {"missing final pad byte", Form(Cat({Chunk("AAAA", odd, -1, false)})), {kAaaa}},
      {"form cut by the file's end", [&] {
         // The whole form is 12 + 10 + 8 = 30 bytes and its header says 22 after the first eight.
         // With three bytes removed only 27 are left, so enterForm itself refuses and no tag is
         // returned, not even the intact AAAA.
         auto f = Form(Cat({Chunk("AAAA", {1, 2}), Chunk("BBBB", {})}));
         return std::vector<uint8_t>(f.begin(), f.end() - 3);
       }(), {}},
      {"form size below its type", Form({}, 2), {}},
      {"empty file", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.bytes), c.tags) << c.name;
}

TEST(IffReader, FailedEntryMovesNothing) {
  std::vector<uint8_t> bytes = Form(Chunk("AAAA", {1, 2, 3, 4}));
  IffReader reader(bytes.data(), bytes.size());
  EXPECT_FALSE(reader.enterForm(IffTag("XXXX")));
  EXPECT_FALSE(reader.enterChunk(kAaaa));
  EXPECT_EQ(reader.position(), bytes.data());
  // Zero passes here although the form's type is TEST, while enterChunk(0) below is refused.
  EXPECT_TRUE(reader.isForm(0));
  EXPECT_TRUE(reader.enterForm(kTest));
  // 4 bytes of type, 8 of chunk header and 4 of data.
  EXPECT_EQ(reader.lastFormSize(), 16u);
  EXPECT_FALSE(reader.enterChunk(0));
  EXPECT_FALSE(reader.enterChunk(kBbbb));
  EXPECT_EQ(reader.peekTag(), kAaaa);
  EXPECT_TRUE(reader.enterChunk(kAaaa));
  EXPECT_EQ(reader.lastChunkSize(), 4u);
  EXPECT_EQ(reader.remaining(), 4u);
  // Chunk data is read least significant byte first, the opposite of the block sizes.
  EXPECT_EQ(reader.readInt32(), 0x04030201);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.readInt32(), 0);  // nothing left in the chunk
  EXPECT_TRUE(reader.exitChunk());
  EXPECT_TRUE(reader.exitForm());
  EXPECT_FALSE(reader.exitForm());  // depth 0
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_TRUE(reader.atEnd());
}

TEST(IffReader, ReadsStayInTheChunk) {
  // A chunk of 6 bytes followed by more data: reads must not run into what follows.
  std::vector<uint8_t> bytes = Form(Cat({Chunk("AAAA", {'a', 'b', 'c', 'd', 'e', 'f'}), Chunk("BBBB", {'g', 0})}));
  IffReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(reader.enterForm(kTest));
  ASSERT_TRUE(reader.enterChunk(kAaaa));
  char small[4];
  // Three letters and the terminator fill the buffer, yet the read consumes all six bytes.
  EXPECT_EQ(reader.readString(small, sizeof small), 3u);  // cut to the destination
  EXPECT_STREQ(small, "abc");
  EXPECT_TRUE(reader.atEnd());  // the unterminated text ended at the chunk's end, not in BBBB
  EXPECT_EQ(reader.readString(small, sizeof small), 0u);
  EXPECT_STREQ(small, "");
  ASSERT_TRUE(reader.exitChunk());
  EXPECT_EQ(reader.peekTag(), kBbbb);
}

TEST(IffReader, ReadIntCutShortEndsTheBlock) {
  std::vector<uint8_t> bytes = Form(Chunk("AAAA", {1, 2, 3}));
  IffReader reader(bytes.data(), bytes.size());
  ASSERT_TRUE(reader.enterForm(kTest));
  ASSERT_TRUE(reader.enterChunk(kAaaa));
  // Three bytes cannot make an integer, so the result is 0 and the leftover bytes are used up. A
  // later read therefore cannot start in the middle of a value.
  EXPECT_EQ(reader.readInt32(), 0);
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(reader.remaining(), 0u);
}

TEST(IffReader, ManyNestedForms) {
  // Deeper than the stack's first room of 64 entries.
  std::vector<uint8_t> bytes = Chunk("AAAA", {5});
  for (int i = 0; i < 100; ++i) bytes = Form(bytes);
  IffReader reader(bytes.data(), bytes.size());
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(reader.enterForm(kTest)) << i;
  EXPECT_EQ(reader.depth(), 100);
  ASSERT_TRUE(reader.enterChunk(kAaaa));
  EXPECT_EQ(*reader.position(), 5);
  // One call more than there are forms: the first leaves the AAAA chunk, since exitForm closes the
  // innermost block, and the other 100 leave the forms.
  for (int i = 0; i <= 100; ++i) EXPECT_TRUE(reader.exitForm());
  EXPECT_EQ(reader.position(), bytes.data() + bytes.size());
}

}  // namespace
