/*
 * Walks tagged blocks in a memory buffer with one read position and a stack of open blocks.
 * Entering checks the block at the position, pushes it and steps over its header; reads then stop
 * at the end of the top block, or of the buffer when none is open. Leaving pops the block and
 * jumps to its end, so whatever was not read is skipped. Enters and exits must be paired,
 * innermost first.
 */
#include "l10n/iff_reader.h"


namespace {
const uint32_t kForm = IffTag("FORM");
}  // namespace

IffReader::IffReader(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0) {
  m_stack.reserve(64);
}

size_t IffReader::limit() const {
  if (m_stack.empty()) return m_size;
  size_t end = m_stack.back().end();
  return end < m_size ? end : m_size;
}

uint32_t IffReader::readBigEndian(size_t at) const {
  return (static_cast<uint32_t>(m_data[at]) << 24) | (static_cast<uint32_t>(m_data[at + 1]) << 16) |
         (static_cast<uint32_t>(m_data[at + 2]) << 8) | m_data[at + 3];
}

uint32_t IffReader::peekTag() const {
  size_t end = limit();
  if (m_pos >= end || end - m_pos < 4) return 0;
  return readBigEndian(m_pos);
}

bool IffReader::blockHere(size_t headerBytes, Block& block) const {
  size_t end = limit();
  // Callers ask for 8 or 12 header bytes, so the subtraction of 8 below cannot wrap: with 20 bytes
  // left, a body of up to 12 fits.
  if (m_pos >= end || end - m_pos < headerBytes) return false;
  block.start = m_pos;
  block.size = readBigEndian(m_pos + 4);
  // The body must fit in what is left of the open block (sizes are 32-bit, positions size_t).
  return block.size <= end - m_pos - 8;
}

bool IffReader::isForm(uint32_t type) const {
  Block block{};
  // A FORM's size counts its 4-byte type, so a block with a smaller size cannot be one.
  if (!blockHere(12, block) || block.size < 4 || readBigEndian(m_pos) != kForm) return false;
  return type == 0 || readBigEndian(m_pos + 8) == type;
}

bool IffReader::isChunk(uint32_t tag) const {
  Block block{};
  // peekTag gives 0 when too little is left, so 0 must not match.
  return tag != 0 && blockHere(8, block) && readBigEndian(m_pos) == tag;
}

bool IffReader::enterForm(uint32_t type) {
  if (!isForm(type)) return false;
  Block block{};
  blockHere(12, block);
  block.tag = readBigEndian(m_pos + 8);
  m_stack.push_back(block);
  m_lastFormSize = block.size;
  // The block's start stays at the header: a FORM of size 20 at 0 ends at 28, leaving 16 bytes
  // after the 12 stepped over.
  m_pos += 12;
  return true;
}

bool IffReader::enterChunk(uint32_t tag) {
  if (!isChunk(tag)) return false;
  Block block{};
  blockHere(8, block);
  block.tag = tag;
  m_stack.push_back(block);
  m_lastChunkSize = block.size;
  m_pos += 8;
  return true;
}

bool IffReader::pop(bool chunk) {
  if (m_stack.empty()) return false;
  Block block = m_stack.back();
  m_stack.pop_back();
  size_t end = block.end();
  // The pad byte after an odd chunk is skipped only where the parent still holds it.
  if (chunk && (block.size & 1u) && end < limit()) ++end;
  m_pos = end;
  return true;
}

bool IffReader::exitChunk(uint32_t) { return pop(true); }

bool IffReader::exitForm(uint32_t) { return pop(false); }

bool IffReader::atEnd() const { return m_pos >= limit(); }

size_t IffReader::remaining() const {
  if (m_stack.empty()) return 0;
  size_t end = limit();
  return m_pos < end ? end - m_pos : 0;
}

void IffReader::skip(size_t n) {
  size_t end = limit();
  if (m_pos >= end) return;
  m_pos += n < end - m_pos ? n : end - m_pos;
}

size_t IffReader::readString(char* destination, size_t size) {
  size_t end = limit();
  size_t copied = 0;
  while (m_pos < end) {
    char c = static_cast<char>(m_data[m_pos++]);
    if (c == '\0') break;
    // Bytes beyond the destination are still consumed, so the next read starts after the
    // terminator and not in the middle of this text.
    if (destination && copied + 1 < size) destination[copied++] = c;
  }
  if (destination && size) destination[copied] = '\0';
  return copied;
}

int32_t IffReader::readInt32() {
  size_t end = limit();
  if (m_pos >= end || end - m_pos < 4) {
    if (m_pos < end) m_pos = end;
    return 0;
  }
  uint32_t value = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
                   (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) |
                   (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
  m_pos += 4;
  return static_cast<int32_t>(value);
}
