// A reader of IFF data held whole in memory: nested FORMs and chunks with big-endian sizes and
// little-endian contents, as the language files are written. Every read stays inside the buffer and
// inside the innermost open block; a block whose size runs past its parent cannot be entered, so a
// damaged file ends a walk early instead of leading it astray. Failures are silent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A 4-character tag as a 32-bit value whose most significant byte is the first character.
constexpr uint32_t IffTag(const char (&text)[5]) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8) | static_cast<uint8_t>(text[3]);
}

// The FORMs a language file opens with: DATA, and in it LANG.
constexpr uint32_t kDataForm = IffTag("DATA");
constexpr uint32_t kLangForm = IffTag("LANG");

class IffReader {
 public:
  IffReader(const void* data, size_t size);

  void setName(const char* name) { m_name = name ? name : ""; }
  const std::string& name() const { return m_name; }

  // The tag at the read position without moving; 0 when fewer than 4 bytes are left in the block.
  uint32_t peekTag() const;
  // The read position holds a FORM of the type (any type for 0) that fits in the open block.
  bool isForm(uint32_t type) const;
  // The read position holds a block with that non-zero tag that fits in the open block.
  bool isChunk(uint32_t tag) const;
  // Enter the FORM or chunk at the read position; false, with nothing moved, when it is not there
  // or does not fit in the open block.
  bool enterForm(uint32_t type);
  bool enterChunk(uint32_t tag);
  // Leave the innermost block: the read position moves to its end (a chunk's pad byte included).
  bool exitChunk(uint32_t tag = 0);
  bool exitForm(uint32_t type = 0);
  // At or past the end of the innermost block; at depth 0, at or past the end of the buffer.
  bool atEnd() const;
  // Bytes from the read position to the end of the innermost block (0 at depth 0 or past it).
  size_t remaining() const;
  // Copies the terminated text at the read position into the destination (at most size - 1 bytes,
  // always terminated) and moves past its terminator; a text without one ends at the block's end.
  // Returns the bytes copied.
  size_t readString(char* destination, size_t size);
  // The little-endian value at the read position; 0, with the read position moved to the block's
  // end, when fewer than 4 bytes are left.
  int32_t readInt32();
  // The read position, for reading a chunk's data in place (remaining() bytes may be read).
  const uint8_t* position() const { return m_data + m_pos; }
  // Moves the read position on by up to n bytes within the block.
  void skip(size_t n);

  int depth() const { return static_cast<int>(m_stack.size()); }
  uint32_t lastFormSize() const { return m_lastFormSize; }
  uint32_t lastChunkSize() const { return m_lastChunkSize; }

 private:
  struct Block {
    size_t start;
    uint32_t size;
    uint32_t tag;
    size_t end() const { return start + 8 + size; }
  };
  // The end of the innermost block, or of the buffer at depth 0.
  size_t limit() const;
  uint32_t readBigEndian(size_t at) const;
  // The block at the read position when its header and body fit in the open block.
  bool blockHere(size_t headerBytes, Block& block) const;
  bool pop(bool chunk);

  const uint8_t* m_data;
  size_t m_size;
  size_t m_pos = 0;
  std::vector<Block> m_stack;
  uint32_t m_lastFormSize = 0;
  uint32_t m_lastChunkSize = 0;
  std::string m_name;
};
